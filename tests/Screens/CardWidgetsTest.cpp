// The cards that show avatars: the waiting room's player card (name fitting, marks, avatar, double
// clicks), the item shop's avatar card (a set worn by an avatar, its item names, the two inner
// buttons, a record that claims more items than it holds) and a screen's own avatar view set up
// with a player record.
#include "Avatar/AvatarView.h"
#include "Screens/PlayerCard.h"
#include "Screens/ShopRows.h"
#include "WidgetsFixture.h"

namespace widgetstest {
namespace {

using testsupport::AvatarItem;
using testsupport::TestSprite;

constexpr uint32_t kTopId = 40, kGuitarId = 41, kHatId = 43;
constexpr uint16_t kTopColour = 0x7C00, kGuitarColour = 0x03E0, kHatColour = 0x4210;

std::vector<std::pair<int, std::string>> Poses(const std::string& file) {
  std::vector<std::pair<int, std::string>> sprites;
  for (int i = 2; i <= 11; ++i) sprites.push_back({i, file});
  return sprites;
}

class CardWidgetsTest : public WidgetsTest {
 protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    // The player card at (400, 50): the team picture, the name, the avatar view, four marks.
    m_nCard = m_Layout.Add(WIDGET_PLAYER_CARD, {400, 50, 600, 250},
                           {Picture(0, 150), Text(10, 0, 190), Avatar(20, 20), Picture(130, 150), Picture(140, 150),
                            Picture(150, 150), Picture(160, 150)});
    // The avatar card at (100, 300): frame, avatar, name, five item names, the information area
    // and the two inner buttons.
    std::vector<Child> card = {Picture(0, 0), Avatar(10, 10), Text(140, 10, 150)};
    for (int k = 0; k < 5; ++k) card.push_back(Text(140, 30 + 14 * k, 150));
    card.push_back(Area(140, 110, 290, 150));
    card.push_back(Area(140, 160, 200, 180));
    card.push_back(Area(210, 160, 270, 180));
    m_nAvatarCard = m_Layout.Add(WIDGET_AVATAR_CARD, {100, 300, 400, 500}, card);
    // A screen's own avatar view.
    m_nView = m_Layout.AddControl(KIND_AVATAR, {500, 300, 623, 450});
    Build(m_Layout);
    m_pCard = Widget<PlayerCard>(m_nCard);
    m_pAvatarCard = Widget<AvatarCard>(m_nAvatarCard);
    const std::vector<TestSprite> sprites = {
        {"Top.bmp", 100, 100, 20, 20, {kTopColour}},
        {"Guitar.bmp", 110, 110, 20, 20, {kGuitarColour}},
        {"Hat.bmp", 170, 70, 10, 10, {kHatColour}},
    };
    testsupport::InstallAvatarItems(Core().Dir().Join("install/Image"),
                                    {AvatarItem(kTopId, 19, "stage top", Poses("Top.bmp")),
                                     AvatarItem(kGuitarId, 16, "red guitar", Poses("Guitar.bmp")),
                                     AvatarItem(kHatId, 6, "blue cap", Poses("Hat.bmp"))},
                                    sprites);
  }

  WidgetLayout m_Layout;
  uint32_t m_nCard = 0, m_nAvatarCard = 0, m_nView = 0;
  PlayerCard* m_pCard = nullptr;
  AvatarCard* m_pAvatarCard = nullptr;
};

std::string Wide(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "\xB0\xA1";
  return text;
}

TEST_P(CardWidgetsTest, APlayerCardFitsLevelAndNameIntoItsWidth) {
  ASSERT_NE(m_pCard, nullptr);
  struct Case {
    std::string name;
    uint32_t level;
    std::string shown, kept;
  };
  const Case cases[] = {
      {"Tester", 5, "Lv: 5 Tester", "Tester"},
      // 26 characters are 156 pixels: cut until the text with "...." is below 137.
      {"ABCDEFGHIJKLMNOPQRST", 12, "Lv:12 ABCDEFGHIJKL....", "ABCDEFGHIJKLMNOPQRST"},
      // Names keep 20 bytes, never half a double-byte character.
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1, "Lv: 1 ABCDEFGHIJKL....", "ABCDEFGHIJKLMNOPQRST"},
      {"A" + Wide(10), 1, "Lv: 1 A" + Wide(9), "A" + Wide(9)},
      {Wide(10), 1, "Lv: 1 " + Wide(6) + "....", Wide(10)},
  };
  for (const Case& c : cases) {
    m_pCard->SetPlayer(c.name.c_str(), c.level);
    EXPECT_EQ(TextOf(m_pCard, 1), c.shown) << c.name;
    ASSERT_NE(m_pCard->GetName(), nullptr);
    EXPECT_EQ(std::string(m_pCard->GetName()), c.kept) << c.name;
    const bool shortened = c.shown.size() >= 4 && c.shown.compare(c.shown.size() - 4, 4, "....") == 0;
    EXPECT_LE(GetTextWidth(TextOf(m_pCard, 1).c_str()), shortened ? 136 : 150) << c.name;
  }
  EXPECT_EQ(GetTextWidth("ABC", 2), 12);
  EXPECT_EQ(GetTextWidth(nullptr), 0);

  // Drawn one pixel lower and two to the right of its rectangle, white on a black outline.
  m_pCard->SetPlayer("Tester", 5);
  Core().ClearBack();
  m_pCard->Draw(nullptr);
  EXPECT_EQ(At(414, 54), Core().ScreenColor(0xFFFFFF));
  EXPECT_EQ(At(413, 53), 0);
}

TEST_P(CardWidgetsTest, APlayerCardShowsItsMarksAndClearsAllButTwo) {
  ASSERT_NE(m_pCard, nullptr);
  m_pCard->SetPlayer("Tester", 5);
  m_pCard->SetTeamFrame(3);
  m_pCard->SetReadyFrame(2);
  m_pCard->SetMasterMark(1);
  m_pCard->SetNoSongMark(5);
  m_pCard->SetGemMark(1);
  EXPECT_EQ(m_pCard->GetNoSongMark(), 5);
  Core().ClearBack();
  m_pCard->Draw(nullptr);
  // The team picture 22 pixels below its rectangle, the ready picture 5 pixels below.
  EXPECT_EQ(At(401, 50 + 150 + 22 + 1), FramePixel(3));
  EXPECT_EQ(At(401, 50 + 150 + 21), 0);
  EXPECT_EQ(At(541, 50 + 150 + 5 + 1), FramePixel(2));
  // The three marks stay where their pictures' own offsets put them (here the screen's corner).
  for (int child : {3, 5, 6}) EXPECT_EQ(FrameOf(m_pCard, child), 1) << child;
  EXPECT_EQ(At(1, 1), FramePixel(1));

  m_pCard->Clear();
  EXPECT_EQ(m_pCard->GetName(), nullptr);
  EXPECT_EQ(m_pCard->GetLevel(), 0u);
  EXPECT_EQ(TextOf(m_pCard, 1), "");
  for (int child : {0, 3, 4}) EXPECT_EQ(FrameOf(m_pCard, child), 0) << child;
  for (int child : {5, 6}) EXPECT_EQ(FrameOf(m_pCard, child), 1) << child;
  EXPECT_EQ(m_pCard->GetNoSongMark(), 5);
}

TEST_P(CardWidgetsTest, APlayerCardShowsTheAvatarAndReportsDoubleClicks) {
  ASSERT_NE(m_pCard, nullptr);
  PlayerInfo player;
  player.m_aEquip[19] = {kTopId, 0};
  m_pCard->SetAvatar(&player);
  auto* view = dynamic_cast<AvatarView*>(m_pCard->GetChild(2));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetOriginX(), 420 - 90);
  EXPECT_EQ(view->GetOriginY(), 70 - 60);
  Core().ClearBack();
  m_pCard->Draw(nullptr);
  EXPECT_EQ(At(330 + 1 + 105, 10 + 105), Core().ScreenPixel(kTopColour));
  m_pCard->Clear();
  EXPECT_EQ(view->GetLayer(19), nullptr);
  EXPECT_EQ(g_ItemMgr.GetItem(kTopId)->m_nHolders, 0u);

  for (int32_t kind : {CN_PRESS, CN_CLICK, CN_HOVER, CN_MOVE, CN_DOUBLECLICK}) Mouse(m_pCard, kind, 500, 100);
  EXPECT_EQ(g_Calls, std::vector<std::string>{"double 13015001 0 0"});
}

TEST_P(CardWidgetsTest, AnAvatarCardDressesItsAvatarInTheSet) {
  ASSERT_NE(m_pAvatarCard, nullptr);
  SetRecord set;
  set.m_nId = 6;
  set.m_aItems[0] = kTopId;
  set.m_aItems[1] = kGuitarId;
  set.m_aItems[2] = kHatId;
  set.m_aItems[3] = 9999;  // not in the catalogue
  set.m_byItemCount = 4;
  set.m_strName = "band set";
  const AvatarCardInfo info = AvatarCardInfo::FromSet(set);
  m_pAvatarCard->SetInfo(&info, 1);
  EXPECT_TRUE(m_pAvatarCard->IsFilled());
  EXPECT_EQ(m_pAvatarCard->GetOwnerKey(), 6u);
  EXPECT_EQ(TextOf(m_pAvatarCard, 2), "band set");
  const char* names[5] = {"stage top", "red guitar", "blue cap", "", ""};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(TextOf(m_pAvatarCard, 3 + k), names[k]) << k;
  EXPECT_EQ(FrameOf(m_pAvatarCard, 0), 1);

  auto* view = dynamic_cast<AvatarView*>(m_pAvatarCard->GetChild(1));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetClipRect().right, AvatarView::kCardClip.right);
  // The guitar is the instrument in hand, in a male avatar's pose.
  EXPECT_EQ(view->GetActiveItem().m_nId, kGuitarId);
  EXPECT_EQ(view->GetPoseCode(), 128u + 0x08);
  EXPECT_EQ(view->GetShownItem(5).m_nId, 35u);  // the male body
  Core().ClearBack();
  m_pAvatarCard->Draw(nullptr);
  const int ox = 110 - 90 + 1, oy = 310 - 60;
  EXPECT_EQ(At(ox + 105, oy + 105), Core().ScreenPixel(kTopColour));
  EXPECT_EQ(At(ox + 115, oy + 115), Core().ScreenPixel(kGuitarColour));
  EXPECT_EQ(At(ox + 175, oy + 75), Core().ScreenPixel(kHatColour));
  EXPECT_EQ(m_pAvatarCard->GetInfoRect().left, 240);
  EXPECT_EQ(m_pAvatarCard->GetInfoRect().bottom, 450);

  // Null empties the card.
  m_pAvatarCard->SetInfo(nullptr, 0);
  EXPECT_FALSE(m_pAvatarCard->IsFilled());
  EXPECT_EQ(m_pAvatarCard->GetOwnerKey(), 0u);
  EXPECT_EQ(TextOf(m_pAvatarCard, 2), "");
  EXPECT_EQ(FrameOf(m_pAvatarCard, 0), 0);
  EXPECT_EQ(view->GetLayer(19), nullptr);
  for (uint32_t id : {kTopId, kGuitarId, kHatId}) EXPECT_EQ(g_ItemMgr.GetItem(id)->m_nHolders, 0u) << id;
}

TEST_P(CardWidgetsTest, AnAvatarCardReadsNoMoreThanTheFifteenItemsItsRecordHolds) {
  ASSERT_NE(m_pAvatarCard, nullptr);
  // The count says 40, the number of the top: a sixteenth item read past the fifteen would be
  // the count itself, and the avatar would wear the top.
  AvatarCardInfo info;
  info.m_nKey = 3;
  info.m_aItems[14] = kHatId;
  info.m_nItemCount = kTopId;
  m_pAvatarCard->SetInfo(&info, 0);
  auto* view = dynamic_cast<AvatarView*>(m_pAvatarCard->GetChild(1));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetShownItem(6).m_nId, kHatId);
  EXPECT_EQ(view->GetShownItem(19).m_nId, 0u);
  EXPECT_EQ(g_ItemMgr.GetItem(kTopId)->m_nHolders, 0u);
}

TEST_P(CardWidgetsTest, AnAvatarCardsInnerButtonsPressAndClick) {
  ASSERT_NE(m_pAvatarCard, nullptr);
  AvatarCardInfo info;
  info.m_nKey = 1;
  m_pAvatarCard->SetInfo(&info, 0);
  // The first button: 240..299 x 460..479; the second 310..369; the avatar 110..232 x 310..459.
  Mouse(m_pAvatarCard, CN_PRESS, 250, 470);
  EXPECT_EQ(m_pAvatarCard->GetPressedButton(), 1);
  DrawTwice(m_pAvatarCard);
  EXPECT_EQ(FrameOf(m_pAvatarCard, 9), 2);
  EXPECT_EQ(FrameOf(m_pAvatarCard, 10), 0);
  EXPECT_EQ(At(241, 461), FramePixel(2));
  Mouse(m_pAvatarCard, CN_CLICK, 250, 470);
  DrawTwice(m_pAvatarCard);
  EXPECT_EQ(FrameOf(m_pAvatarCard, 9), 1);
  Mouse(m_pAvatarCard, CN_PRESS, 320, 470);
  EXPECT_EQ(m_pAvatarCard->GetPressedButton(), 2);
  Mouse(m_pAvatarCard, CN_CLICK, 380, 470);  // released outside: not a click
  DrawTwice(m_pAvatarCard);
  EXPECT_EQ(FrameOf(m_pAvatarCard, 10), 0);
  Mouse(m_pAvatarCard, CN_PRESS, 10, 10);  // outside both buttons
  Mouse(m_pAvatarCard, CN_HOVER, 200, 400, 500);
  Mouse(m_pAvatarCard, CN_HOVER, 300, 400, 500);  // not over the avatar
  Mouse(m_pAvatarCard, CN_MOVE, 10, 10);
  Mouse(m_pAvatarCard, CN_DOUBLECLICK, 250, 470);
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"press 1301d009 0 0", "command 1301d009 0 0", "press 1301d009 0 0",
                                               "hover 1301d009 0 0", "move 1301d009 0 0"}));

  // An empty card leaves its buttons alone.
  m_pAvatarCard->SetInfo(nullptr, 0);
  Core().input->SetMousePos(250, 470);
  DrawTwice(m_pAvatarCard);
  EXPECT_EQ(FrameOf(m_pAvatarCard, 9), 0);
}

TEST_P(CardWidgetsTest, AScreensAvatarViewIsSetUpWithAPlayerRecord) {
  // Built from the layout, the view shows nothing and takes no input.
  auto* view = dynamic_cast<AvatarView*>(m_pScreen->FindControl(m_nView));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetDrawable(), nullptr);
  PlayerInfo player;
  player.m_aEquip[6] = {kHatId, 0};
  ControlDef record;
  record.id = 0x12345678;
  std::snprintf(record.text, sizeof record.text, "left over");
  record.player = &player;
  EXPECT_EQ(m_pScreen->SetupAvatarView(m_nView, record), view);
  EXPECT_EQ(record.id, m_nView);
  EXPECT_STREQ(record.text, "");
  EXPECT_NE(view->GetDrawable(), nullptr);
  EXPECT_EQ(view->GetMouseQueue(), nullptr);
  EXPECT_EQ(view->GetOriginX(), 410);
  EXPECT_EQ(view->GetOriginY(), 240);
  Core().ClearBack();
  m_pScreen->Draw();
  EXPECT_EQ(At(410 + 1 + 175, 240 + 75), Core().ScreenPixel(kHatColour));
  // An id that names no avatar view sets nothing up.
  EXPECT_EQ(m_pScreen->SetupAvatarView(m_nCard, record), nullptr);
  EXPECT_EQ(m_pScreen->SetupAvatarView(0x13700099, record), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Formats, CardWidgetsTest,
                         ::testing::Values(plat::PixelFormat::Rgb565, plat::PixelFormat::Rgb555), FormatName);

}  // namespace
}  // namespace widgetstest
