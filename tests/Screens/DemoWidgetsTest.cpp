// The demo's art in the widgets: the avatar of the demo items drawn part over part in the order of
// each instrument's row, compared pixel for pixel with the sprites the item manager holds, and a
// lobby-like scene of rows and cards in the placeholder pictures. With RIVVA_TEST_SHOTS set, the
// frames are also written as PNG files to look at.
#include "Avatar/AvatarView.h"
#include "Display/DXSurface.h"
#include "Screens/ChannelWidgets.h"
#include "Screens/PlayerCard.h"
#include "Screens/RoomRow.h"
#include "Screens/ShopRows.h"
#include "Screens/SongRow.h"
#include "TestSupport/PngShot.h"
#include "WidgetsFixture.h"
#include "assets/AvatarArt.h"
#include "assets/DemoItems.h"
#include "assets/PlaceholderArt.h"
#include "assets/WidgetArt.h"

namespace widgetstest {
namespace {

// The demo items the tests dress the avatar in.
constexpr uint32_t kCap = 100, kGlasses = 102, kStageTop = 103, kJeans = 105, kSneakers = 106, kKeyboard = 107,
                   kGuitar = 108, kCat = 109, kWings = 110;

class DemoWidgetsTest : public WidgetsTest {
 protected:
  void InstallDemoItems() {
    g_ItemMgr.ClearSprites();
    ASSERT_TRUE(assets::WriteAvatarArchive(Core().Dir().Join("install/Image/Avatar.vqa")));
    ASSERT_EQ(g_ItemMgr.CheckData("Image\\Avatar.vqa"), 0);
  }
  static PlayerInfo Dressed(uint8_t modelKind, uint32_t instrument) {
    PlayerInfo player;
    player.SetModelKind(modelKind);
    for (uint32_t id : {kCap, kGlasses, kStageTop, kJeans, kSneakers, kCat, kWings, instrument})
      if (id != 0) player.SetEquip(g_ItemMgr.GetItemCategory(id), id, 0);
    player.m_nActiveItem = {instrument, 0};
    return player;
  }
  // What the view must show at a point of the sprites' space: the pixel of the last layer of its
  // row that covers the point with a pixel of its own, inside the clip rectangle; 0 elsewhere.
  uint16_t Expected(const AvatarView& view, int x, int y) const {
    const Rect& clip = view.GetClipRect();
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return 0;
    const uint8_t* order =
        AvatarView::LayerOrder(AvatarView::OrderRow(AvatarView::CategoryOf(view.GetActiveItem().m_nId)));
    uint16_t result = 0;
    for (int i = 0; i < AvatarView::kLayers; ++i) {
      const DXSurface* sprite = order[i] < AvatarView::kLayers ? view.GetLayer(order[i]) : nullptr;
      const ImageFrameEntry* e = sprite != nullptr ? sprite->GetFrameEntry(-1) : nullptr;
      if (e == nullptr || x < e->x || y < e->y || x >= e->x + e->width || y >= e->y + e->height) continue;
      const std::vector<uint16_t>* pixels = sprite->GetPixels(sprite->GetCurrentFrame());
      if (pixels == nullptr) continue;
      const uint16_t p = (*pixels)[static_cast<size_t>(y - e->y) * e->width + static_cast<size_t>(x - e->x)];
      if (sprite->GetHeader().colorKey != 0 && p == sprite->GetHeader().colorKey) continue;
      result = Core().ScreenPixel(p);
    }
    return result;
  }
  // Every pixel around the view's space agrees with Expected; returns how many the avatar covers.
  int CompareAvatar(const AvatarView& view) {
    int covered = 0;
    for (int y = 40; y < 230; ++y)
      for (int x = 70; x < 230; ++x) {
        const uint16_t want = Expected(view, x, y);
        const uint16_t got = At(view.GetOriginX() + 1 + x, view.GetOriginY() + y);
        if (got != want) {
          ADD_FAILURE() << "at " << x << "," << y << ": " << got << " instead of " << want;
          return covered;
        }
        covered += want != 0;
      }
    return covered;
  }
  testsupport::ClientCore& Core() const { return *m_pCore; }
};

TEST_P(DemoWidgetsTest, TheDemoAvatarIsDrawnPartOverPartInItsRowsOrder) {
  WidgetLayout layout;
  const uint32_t viewId = layout.AddControl(KIND_AVATAR, {300, 200, 423, 350});
  Build(layout);
  InstallDemoItems();
  auto* view = Widget<AvatarView>(viewId);
  ASSERT_NE(view, nullptr);
  view->SetOriginFromRect();
  struct Case {
    uint8_t modelKind;
    uint32_t instrument;
    const char* shot;
  };
  for (const Case& c :
       {Case{0, 0, "avatar-bare"}, Case{1, kGuitar, "avatar-guitar"}, Case{0, kKeyboard, "avatar-keyboard"}}) {
    const PlayerInfo player = Dressed(c.modelKind, c.instrument);
    view->SetAvatar(&player);
    for (int step = 0; step < 2; ++step) {
      Core().ClearBack();
      view->Draw(nullptr);
      EXPECT_GT(CompareAvatar(*view), 4000) << c.shot;
      Core().Frame(200);  // three frames on: the avatar has bobbed
    }
    // Each worn part shows at its own point, unless a later layer of the row lies over it.
    for (uint32_t id : {kCap, kGlasses, kStageTop, kJeans, kSneakers, kCat}) {
      int x = 0, y = 0;
      ASSERT_TRUE(assets::AvatarPartPoint(static_cast<uint8_t>(g_ItemMgr.GetItemCategory(id)), x, y));
      EXPECT_NE(Expected(*view, x, y), 0) << id;
    }
    testsupport::SaveShot(Core(), c.shot);
  }
}

TEST_P(DemoWidgetsTest, RowsAndCardsShowTheDemoPictures) {
  WidgetLayout layout;
  layout.AddFile("Row.kxs", assets::RowBackgroundPictures(300, 30));
  layout.AddFile("Digit.kxs", assets::DigitPictures(10, 14, assets::Rgb555(255, 230, 80)));
  layout.AddFile("Lamp.kxs", assets::LampPictures(12, 10));
  layout.AddFile("Planet.kxs", assets::LabelPictures(24, 14, {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "-"},
                                                     assets::Rgb555(160, 200, 255)));
  layout.AddFile("Full.kxs", assets::LabelPictures(36, 14, {"FULL"}, assets::Rgb555(255, 80, 64)));
  std::vector<Child> channel = {Area(0, 0, 300, 30, "Row.kxs"), Area(10, 8, 20, 22, "Digit.kxs"),
                                Area(20, 8, 30, 22, "Digit.kxs"), Area(40, 8, 64, 22, "Planet.kxs")};
  for (int i = 0; i < 5; ++i) channel.push_back(Area(180 + 14 * i, 10, 192 + 14 * i, 20, "Lamp.kxs"));
  channel.push_back(Area(252, 8, 288, 22, "Full.kxs"));
  const uint32_t row1 = layout.Add(WIDGET_CHANNEL_ROW, {40, 40, 340, 70}, channel);
  const uint32_t row2 = layout.Add(WIDGET_CHANNEL_ROW, {40, 72, 340, 102});
  const uint32_t row3 = layout.Add(WIDGET_CHANNEL_ROW, {40, 104, 340, 134});
  layout.AddFile("Mode.kxs",
                 assets::LabelPictures(40, 14, {"SOLO", "VS", "ALBUM", "DUO"}, assets::Rgb555(255, 255, 255)));
  std::vector<Child> room(17);
  for (int i = 0; i < 17; ++i) room[i] = Area(0, 0, 0, 0);
  room[0] = Text(50, 2, 200);
  room[1] = Text(250, 2, 60);
  room[2] = Text(50, 18, 240);
  room[3] = Text(50, 18, 240);
  room[7] = Area(4, 4, 44, 18, "Mode.kxs");
  room[10] = Text(250, 18, 80);
  for (int i : {13, 14, 15}) room[i] = Area(330 - 10 * (i - 13), 4, 340 - 10 * (i - 13), 18, "Digit.kxs");
  const uint32_t roomId = layout.Add(WIDGET_ROOM_ROW, {380, 40, 760, 80}, room);
  const uint32_t cardId = layout.Add(WIDGET_PLAYER_CARD, {40, 180, 240, 400},
                                     {Area(0, 0, 0, 0), Text(10, 4, 180), Avatar(30, 30), Area(0, 0, 0, 0),
                                      Area(0, 0, 0, 0), Area(0, 0, 0, 0), Area(0, 0, 0, 0)});
  std::vector<Child> avatarCard = {Area(0, 0, 0, 0), Avatar(10, 10), Text(140, 10, 150)};
  for (int k = 0; k < 5; ++k) avatarCard.push_back(Text(140, 30 + 14 * k, 150));
  for (int k = 0; k < 3; ++k) avatarCard.push_back(Area(0, 0, 0, 0));
  const uint32_t avatarCardId = layout.Add(WIDGET_AVATAR_CARD, {300, 200, 600, 400}, avatarCard);
  const uint32_t songId =
      layout.Add(WIDGET_SONG_ROW, {380, 100, 760, 114}, {Text(0, 0, 250), Text(260, 0, 30), Text(300, 0, 60)});
  Build(layout);
  InstallDemoItems();
  g_GameData.m_vSongs = {Song(101, "Morning Glory"), Song(102, "A Title That Is Rather Too Long To Show")};
  g_GameData.m_nPlanet = 2;

  auto* channel1 = Widget<ChannelRowWidget>(row1);
  auto* channel2 = Widget<ChannelRowWidget>(row2);
  auto* channel3 = Widget<ChannelRowWidget>(row3);
  ASSERT_TRUE(channel1 && channel2 && channel3);
  ChannelRow entries[3];
  const uint32_t users[3] = {45, 100, 0};
  ChannelRowWidget* rows[3] = {channel1, channel2, channel3};
  for (int i = 0; i < 3; ++i) {
    entries[i].m_wChannelId = static_cast<uint16_t>(11 + i);
    entries[i].m_nUsers = users[i];
    entries[i].m_byOpen = 1;
    rows[i]->SetChannel(entries[i]);
  }
  channel1->SetSelected(1);

  RoomEntry room1;
  room1.m_nNumber = 42;
  room1.m_byState = 1;
  std::snprintf(room1.m_szTitle, sizeof room1.m_szTitle, "Come and play");
  room1.m_nSong = 101;
  room1.m_byMode = 1;
  room1.m_byMaxPlayers = 8;
  room1.m_byPlayers = 3;
  room1.m_byLevelLow = 3;
  room1.m_byLevelHigh = 12;
  Widget<RoomRow>(roomId)->SetRoom(&room1);

  auto* card = Widget<PlayerCard>(cardId);
  ASSERT_NE(card, nullptr);
  const PlayerInfo player = Dressed(1, kGuitar);
  card->SetPlayer("DemoPlayer", 7);
  card->SetAvatar(&player);
  const SetRecord* set = g_ItemMgr.GetSet(2);
  ASSERT_NE(set, nullptr);
  const AvatarCardInfo info = AvatarCardInfo::FromSet(*set);
  Widget<AvatarCard>(avatarCardId)->SetInfo(&info, 0);
  Widget<SongRow>(songId)->SetSong(&g_GameData.m_vSongs[1], 1);

  Core().ClearBack();
  m_pScreen->Draw();
  Core().ClearBack();
  m_pScreen->Draw();
  // The selected row on planet 2 in its look; the lit lamps of 45 users; the full channel's mark.
  EXPECT_EQ(At(45, 45), Core().ScreenPixel(assets::Rgb555(168, 96, 40)));
  EXPECT_EQ(At(40 + 180 + 6, 40 + 15), Core().ScreenPixel(assets::Rgb555(64, 224, 96)));
  EXPECT_EQ(At(40 + 180 + 14 * 3 + 6, 40 + 15), At(45, 45));
  // Every row of the sub-kind has the children of its group: the full channel shows its mark.
  EXPECT_EQ(At(40 + 252, 72 + 8), Core().ScreenPixel(assets::Rgb555(255, 80, 64)));
  EXPECT_EQ(At(40 + 252, 104 + 8), At(41, 105));
  EXPECT_EQ(TextOf(Widget<SongRow>(songId), 0), "A Title That Is Rather Too Long To..");
  EXPECT_EQ(Widget<AvatarCard>(avatarCardId)->GetOwnerKey(), 2u);
  EXPECT_EQ(TextOf(Widget<AvatarCard>(avatarCardId), 3), "sneakers");
  testsupport::SaveShot(Core(), "widgets");
}

INSTANTIATE_TEST_SUITE_P(Formats, DemoWidgetsTest,
                         ::testing::Values(plat::PixelFormat::Rgb565, plat::PixelFormat::Rgb555), FormatName);

}  // namespace
}  // namespace widgetstest
