// The avatar view: the layers and pose chosen from a record's equipment, the draw order of each
// instrument's row, only changed items reloaded, the clip rectangle off the play screens, the frame
// clock, and hostile layer numbers and categories; drawn pixel for pixel on both pixel formats.
#include "Avatar/AvatarView.h"

#include "Display/DXSurface.h"
#include "Display/Drawable.h"
#include "Interface/ScreenFactory.h"
#include "TestSupport/AvatarItems.h"
#include "TestSupport/ClientCore.h"
#include "Vocabulary/StateIds.h"

namespace {

using testsupport::AvatarItem;
using testsupport::TestSprite;

// Equipment categories of the test items.
constexpr uint8_t kHat = 6, kKeyboard = 15, kGuitar = 16, kDrum = 17, kBass = 18, kTop = 19;
// The items.
constexpr uint32_t kTopId = 40, kGuitarId = 41, kBassId = 42, kHatId = 43, kCapId = 44, kOddId = 45, kClockId = 46,
                   kEdgeId = 47, kKeyboardId = 48, kDrumId = 49, kCornerId = 50;

// Colours (RGB555).
constexpr uint16_t kTopColour = 0x7C00, kGuitarColour = 0x03E0, kBassColour = 0x001F, kBackColour = 0x7FE0,
                   kHatColour = 0x4210, kEdgeColour = 0x5EF7;

// Every pose of a model kind and instrument (sprite indices 2 to 11) names the same file; the
// pose set of variant 3 (indices 32 to 41) names `back` when given.
std::vector<std::pair<int, std::string>> Poses(const std::string& file, const std::string& back = "") {
  std::vector<std::pair<int, std::string>> sprites;
  for (int i = 2; i <= 11; ++i) sprites.push_back({i, file});
  if (!back.empty())
    for (int i = 32; i <= 41; ++i) sprites.push_back({i, back});
  return sprites;
}

std::vector<uint16_t> ClockColours() {
  std::vector<uint16_t> colours;
  for (int k = 0; k < 12; ++k) colours.push_back(static_cast<uint16_t>((k + 1) << 10 | (20 - k) << 5 | 3));
  return colours;
}

class AvatarViewTest : public ::testing::TestWithParam<plat::PixelFormat> {
 protected:
  // Sprites in the sprites' own space (the clip rectangle is 89..212 x 60..210): the top, guitar
  // and the bass's second sprite overlap in steps of 10 pixels; the bass itself lies apart.
  void SetUp() override {
    m_pCore = std::make_unique<testsupport::ClientCore>(GetParam());
    m_pCore->StartStates(assets::LayoutScript{}, {});
    const std::vector<TestSprite> sprites = {
        {"Top.bmp", 100, 100, 20, 20, {kTopColour}},
        {"Guitar.bmp", 110, 110, 20, 20, {kGuitarColour}},
        {"Bass.bmp", 150, 150, 10, 10, {kBassColour}},
        {"BassBack.bmp", 120, 120, 20, 20, {kBackColour}},
        {"Hat.bmp", 170, 70, 10, 10, {kHatColour}},
        {"Clock.bmp", 95, 180, 4, 4, ClockColours()},
        // Beyond the clip rectangle's left and top edges, and beyond its right and bottom ones.
        {"Edge.bmp", 80, 50, 20, 20, {kEdgeColour}},
        {"Corner.bmp", 200, 200, 20, 20, {kEdgeColour}},
    };
    const std::vector<assets::ItemSpec> items = {
        AvatarItem(kTopId, kTop, "top", Poses("Top.bmp")),
        AvatarItem(kGuitarId, kGuitar, "guitar", Poses("Guitar.bmp")),
        AvatarItem(kBassId, kBass, "bass", Poses("Bass.bmp", "BassBack.bmp")),
        AvatarItem(kHatId, kHat, "hat", Poses("Hat.bmp")),
        AvatarItem(kCapId, kHat, "cap", Poses("Hat.bmp")),
        AvatarItem(kOddId, 30, "no category", Poses("Hat.bmp")),
        AvatarItem(kClockId, 22, "pet", Poses("Clock.bmp")),
        AvatarItem(kEdgeId, 9, "necklace", Poses("Edge.bmp")),
        AvatarItem(kCornerId, 10, "brooch", Poses("Corner.bmp")),
        AvatarItem(kKeyboardId, kKeyboard, "keyboard"),
        AvatarItem(kDrumId, kDrum, "drum"),
    };
    testsupport::InstallAvatarItems(m_pCore->Dir().Join("install/Image"), items, sprites);
    m_Record.Clear();
    // Made while the tick clock runs, as screens make their controls.
    m_pView = std::make_unique<AvatarView>();
  }
  void TearDown() override {
    View().Release();
    m_pView.reset();
    g_ItemMgr.ClearSprites();
    m_pCore.reset();
  }

  // The view with the origin at (200, 100): sprite point (x, y) lands at (x + 201, y + 100).
  void Show(const PlayerInfo* record) {
    View().SetRect(290, 160, 413, 310);
    View().SetOriginFromRect();
    View().SetAvatar(record);
  }
  void DrawFresh() {
    Core().ClearBack();
    View().Draw(nullptr);
  }
  uint16_t At(int x, int y) const { return m_pCore->BackPixel(x + 201, y + 100); }
  uint16_t Screen(uint16_t rgb555) const { return m_pCore->ScreenPixel(rgb555); }
  testsupport::ClientCore& Core() { return *m_pCore; }
  AvatarView& View() { return *m_pView; }

  std::unique_ptr<testsupport::ClientCore> m_pCore;
  PlayerInfo m_Record;
  std::unique_ptr<AvatarView> m_pView;
};

TEST_P(AvatarViewTest, EachInstrumentDrawsItsOwnRowOfLayers) {
  m_Record.m_aEquip[kTop] = {kTopId, 0};
  m_Record.m_aEquip[kGuitar] = {kGuitarId, 0};
  m_Record.m_aEquip[kBass] = {kBassId, 0};

  // The guitar in hand: the guitar goes over the top (16 after 19) and under the instrument's
  // second layer (25), which the bass fills, the last of the four instruments; the bass itself is
  // not in the guitar's row.
  m_Record.m_nActiveItem = {kGuitarId, 0};
  Show(&m_Record);
  EXPECT_EQ(View().GetPoseCode(), 64u + 0x08);
  EXPECT_EQ(View().GetLayer(kGuitar), g_ItemMgr.GetItemSprite(kGuitarId, 64 + 0x08));
  EXPECT_EQ(View().GetLayer(25), g_ItemMgr.GetItemSprite(kBassId, 64 + 0x08 + 1024));
  EXPECT_NE(View().GetLayer(25), nullptr);
  DrawFresh();
  EXPECT_EQ(At(105, 105), Screen(kTopColour));
  EXPECT_EQ(At(115, 115), Screen(kGuitarColour));
  EXPECT_EQ(At(125, 125), Screen(kBackColour));
  EXPECT_EQ(At(155, 155), 0);
  EXPECT_EQ(At(99, 105), 0);

  // No instrument: row 0 leaves the guitar and the bass out.
  m_Record.m_nActiveItem = {0, 0};
  Show(&m_Record);
  EXPECT_EQ(View().GetPoseCode(), 64u);
  DrawFresh();
  EXPECT_EQ(At(115, 115), Screen(kTopColour));
  EXPECT_EQ(At(112, 125), 0);
  EXPECT_EQ(At(125, 125), Screen(kBackColour));
  EXPECT_EQ(At(155, 155), 0);

  // The bass in hand: its own row draws it, and not the guitar.
  m_Record.m_nActiveItem = {kBassId, 0};
  Show(&m_Record);
  DrawFresh();
  EXPECT_EQ(At(155, 155), Screen(kBassColour));
  EXPECT_EQ(At(115, 115), Screen(kTopColour));
  EXPECT_EQ(At(112, 125), 0);
}

TEST_P(AvatarViewTest, ThePoseFollowsTheModelKindAndTheInstrument) {
  struct Case {
    uint8_t modelKind;
    uint32_t active;
    uint32_t pose;
    int row;
  };
  for (const Case& c :
       {Case{0, 0, 64, 0}, Case{1, 0, 128, 0}, Case{0, kKeyboardId, 64 + 0x18, 4}, Case{1, kGuitarId, 128 + 0x08, 1},
        Case{0, kDrumId, 64 + 0x20, 3}, Case{0, kBassId, 64 + 0x10, 2}, Case{0, kHatId, 64, 0},
        // An item whose category lies outside 0 to 24 is no instrument.
        Case{1, kOddId, 128, 0}, Case{0, 999, 64, 0}}) {
    m_Record.SetModelKind(c.modelKind);
    m_Record.m_nActiveItem = {c.active, 0};
    Show(&m_Record);
    EXPECT_EQ(View().GetPoseCode(), c.pose) << c.active;
    EXPECT_EQ(AvatarView::OrderRow(AvatarView::CategoryOf(c.active)), c.row) << c.active;
  }
  EXPECT_EQ(g_ItemMgr.GetItemCategory(kOddId), 30);
  EXPECT_EQ(AvatarView::CategoryOf(kOddId), -1);
  // The drum's row draws the drumsticks and the drum, which no other row does.
  for (int row = 0; row < AvatarView::kOrderRows; ++row) {
    const uint8_t* order = AvatarView::LayerOrder(row);
    const bool drum = std::find(order, order + AvatarView::kLayers, 17) != order + AvatarView::kLayers;
    const bool sticks = std::find(order, order + AvatarView::kLayers, 4) != order + AvatarView::kLayers;
    EXPECT_EQ(drum, row == 3);
    EXPECT_EQ(sticks, row == 3);
  }
}

TEST_P(AvatarViewTest, OnlyTheItemsThatChangedReload) {
  m_Record.m_aEquip[kTop] = {kTopId, 0};
  m_Record.m_aEquip[kHat] = {kHatId, 0};
  Show(&m_Record);
  auto holders = [](uint32_t id) { return g_ItemMgr.GetItem(id)->m_nHolders; };
  EXPECT_EQ(holders(kTopId), 1u);
  EXPECT_EQ(holders(kHatId), 1u);
  EXPECT_EQ(View().GetLayer(kHat), g_ItemMgr.GetItemSprite(kHatId, 64));

  // Only the hat changes: the old hat gives its hold back, the new one takes one, the top stays.
  m_Record.m_aEquip[kHat] = {kCapId, 0};
  Show(&m_Record);
  EXPECT_EQ(holders(kTopId), 1u);
  EXPECT_EQ(holders(kHatId), 0u);
  EXPECT_EQ(holders(kCapId), 1u);
  EXPECT_EQ(View().GetShownItem(kHat).m_nId, kCapId);
  // The same record again changes nothing; a changed extra value reloads that item.
  Show(&m_Record);
  EXPECT_EQ(holders(kCapId), 1u);
  m_Record.m_aEquip[kHat].m_nExtra = 7;
  Show(&m_Record);
  EXPECT_EQ(holders(kCapId), 1u);
  EXPECT_EQ(View().GetShownItem(kHat).m_nExtra, 7u);

  // Null empties the view; the release gives every hold back.
  Show(nullptr);
  EXPECT_EQ(holders(kTopId), 0u);
  EXPECT_EQ(holders(kCapId), 0u);
  EXPECT_EQ(View().GetLayer(kTop), nullptr);
  Show(&m_Record);
  View().Release();
  EXPECT_EQ(holders(kTopId), 0u);
}

TEST_P(AvatarViewTest, OffThePlayScreensOnlyTheClipRectangleIsDrawn) {
  m_Record.m_aEquip[9] = {kEdgeId, 0};
  Show(&m_Record);
  ASSERT_NE(View().GetLayer(9), nullptr);
  DrawFresh();
  // The edge sprite (80..99 x 50..69) keeps 89..99 x 60..69.
  for (int y = 45; y < 75; ++y)
    for (int x = 75; x < 105; ++x) {
      const bool inside = x >= 89 && x < 100 && y >= 60 && y < 70;
      ASSERT_EQ(At(x, y), inside ? Screen(kEdgeColour) : 0) << x << "," << y;
    }

  // On a play screen the sprite is drawn whole.
  Core().app.currentScreen = SCREEN_PLAY;
  DrawFresh();
  EXPECT_EQ(At(80, 50), Screen(kEdgeColour));
  EXPECT_EQ(At(99, 69), Screen(kEdgeColour));
  Core().app.currentScreen = SCREEN_LOBBY;
}

TEST_P(AvatarViewTest, TheCardsClipRectangleIsOnePixelWider) {
  // The corner sprite (200..219 x 200..219) keeps 200..211 x 200..209, on a card 200..212.
  m_Record.m_aEquip[10] = {kCornerId, 0};
  Show(&m_Record);
  DrawFresh();
  EXPECT_EQ(At(211, 209), Screen(kEdgeColour));
  EXPECT_EQ(At(212, 205), 0);
  EXPECT_EQ(At(205, 210), 0);
  View().SetClipRect(AvatarView::kCardClip);
  DrawFresh();
  EXPECT_EQ(At(212, 205), Screen(kEdgeColour));
  EXPECT_EQ(At(213, 205), 0);
  EXPECT_EQ(At(205, 210), 0);
}

TEST_P(AvatarViewTest, TheFramesAdvanceByTheTimePassed) {
  m_Record.m_aEquip[22] = {kClockId, 0};
  Show(&m_Record);
  const std::vector<uint16_t> colours = ClockColours();
  DrawFresh();
  EXPECT_EQ(View().GetCurrentFrame(), 0);
  EXPECT_EQ(At(95, 180), Screen(colours[0]));

  // 200 ms: 3.03 frames, rounded to 3, the rest kept.
  Core().Frame(200);
  DrawFresh();
  EXPECT_EQ(View().GetCurrentFrame(), 3);
  EXPECT_NEAR(View().GetFraction(), 200.0f / 66.0f - 3.0f, 1e-4);
  EXPECT_EQ(At(95, 180), Screen(colours[3]));
  // Exactly 66 ms is not more than the interval.
  Core().Frame(66);
  DrawFresh();
  EXPECT_EQ(View().GetCurrentFrame(), 3);
  Core().Frame(1);  // 67 ms since the last step
  DrawFresh();
  EXPECT_EQ(View().GetCurrentFrame(), 4);
  // Twelve frames' worth comes round to the same frame.
  Core().Frame(66 * 12);
  DrawFresh();
  EXPECT_EQ(View().GetCurrentFrame(), 4);
  EXPECT_EQ(At(95, 180), Screen(colours[4]));
}

TEST_P(AvatarViewTest, LayerNumbersOf30AndAboveNameNoLayer) {
  m_Record.m_aEquip[kTop] = {kTopId, 0};
  m_Record.m_aEquip[kHat] = {kHatId, 0};
  Show(&m_Record);
  const uint8_t order[] = {30, 31, 99, 200, AvatarView::kOrderEnd, kHat};
  Core().ClearBack();
  View().DrawOrder(order, static_cast<int>(sizeof order));
  EXPECT_EQ(At(175, 75), Screen(kHatColour));
  EXPECT_EQ(At(105, 105), 0);  // the top is not in this order
  // A row is read no further than its thirty entries.
  uint8_t longOrder[40];
  std::fill(std::begin(longOrder), std::end(longOrder), AvatarView::kOrderEnd);
  longOrder[35] = kTop;
  Core().ClearBack();
  View().DrawOrder(longOrder, 40);
  EXPECT_EQ(At(105, 105), 0);
}

TEST_P(AvatarViewTest, AViewFromALayoutRecordShowsNothingUntilFilled) {
  ControlDef layout;
  layout.id = 0x13700004;
  AvatarView view;
  view.SetRect(290, 160, 413, 310);
  EXPECT_EQ(view.Init(layout.id, reinterpret_cast<intptr_t>(&layout)), 0);
  EXPECT_EQ(view.GetGroupId(), 0x13700004u);
  EXPECT_EQ(view.GetDrawable(), nullptr);
  EXPECT_EQ(view.GetMouseQueue(), nullptr);
  Core().ClearBack();
  EXPECT_EQ(view.Draw(nullptr), 1);
  for (int layer = 0; layer < AvatarView::kLayers; ++layer) EXPECT_EQ(view.GetLayer(layer), nullptr);

  // SetPlayer takes the record's id and shows its player.
  m_Record.m_aEquip[kTop] = {kTopId, 0};
  ControlDef made;
  made.id = 0x13700009;
  made.player = &m_Record;
  view.SetPlayer(made);
  view.SetOriginFromRect();
  EXPECT_EQ(view.GetGroupId(), 0x13700009u);
  view.Draw(nullptr);
  EXPECT_EQ(At(105, 105), Screen(kTopColour));
  view.Release();

  // A record built in code carries its player: a drawable, no input, the player shown.
  AvatarView built;
  EXPECT_EQ(built.Init(made.id, reinterpret_cast<intptr_t>(&made)), 1);
  EXPECT_NE(built.GetDrawable(), nullptr);
  EXPECT_EQ(built.GetMouseQueue(), nullptr);
  EXPECT_FALSE(built.IsRegistered());
  EXPECT_NE(built.GetLayer(kTop), nullptr);
  built.Release();
  EXPECT_EQ(g_ItemMgr.GetItem(kTopId)->m_nHolders, 0u);
}

TEST_P(AvatarViewTest, TheSmallFactoryMakesAViewOfItsRecordsPlayer) {
  ASSERT_TRUE(RegisterControlKind(KIND_AVATAR, &CreateOwnedAvatarView));
  m_Record.m_aEquip[kTop] = {kTopId, 0};
  ControlDef made;
  made.id = 0xFF700001;
  made.player = &m_Record;
  Control* control = CreateControlOfKind(made, nullptr);
  auto* view = dynamic_cast<AvatarView*>(control);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetGroupId(), 0xFF700001u);
  EXPECT_EQ(view->GetRect().right, 0);
  EXPECT_NE(view->GetLayer(kTop), nullptr);
  control->Release();
  delete control;
  RegisterControlKind(KIND_AVATAR, nullptr);
  EXPECT_EQ(g_ItemMgr.GetItem(kTopId)->m_nHolders, 0u);
}

INSTANTIATE_TEST_SUITE_P(Formats, AvatarViewTest,
                         ::testing::Values(plat::PixelFormat::Rgb565, plat::PixelFormat::Rgb555), [](const auto& info) {
                           return info.param == plat::PixelFormat::Rgb565 ? "Rgb565" : "Rgb555";
                         });

}  // namespace
