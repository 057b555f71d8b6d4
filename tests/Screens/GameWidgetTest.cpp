// The widget family as a whole: the class of every sub-kind, widgets whose layout left out some or
// all of their fixed children (or put another kind in their place), and the two container widgets.
#include "Avatar/AvatarView.h"
#include "Screens/ChannelWidgets.h"
#include "Screens/ControlBuilder.h"
#include "Screens/PlayerCard.h"
#include "Screens/RoomRow.h"
#include "Screens/ShopRows.h"
#include "Screens/SongRow.h"
#include "WidgetsFixture.h"

namespace widgetstest {
namespace {

// The tests build widgets from generated layouts, run them through their setters, mouse events and
// draws, and compare what the widget tree and the screen hold afterwards. Exercise is the shared
// driver: it asks a control for its class by dynamic_cast and feeds it the matching data, so one
// loop can serve the whole list of sub-kinds below. Layouts are built first and the controls are
// then fetched by the ids the layout gave out. The suite is instantiated over two pixel formats,
// so each test runs once in either.
constexpr uint32_t kSubKinds[] = {WIDGET_CHANNEL_BUTTON, WIDGET_ROOM_ROW,      WIDGET_PLAYER_CARD, WIDGET_SONG_ROW,
                                  WIDGET_SEGMENT_BAR,    WIDGET_STATUS_BUTTON, WIDGET_CHANNEL_ROW, WIDGET_PRICE_ROW,
                                  WIDGET_ITEM_ROW,       WIDGET_AVATAR_CARD};

class GameWidgetTest : public WidgetsTest {
 protected:
  // Every setter of the widget with data that reaches every child, three draws and every kind of
  // mouse event.
  void Exercise(Control* widget) {
    // The song's id 101 is also what the room's m_nSong names, and the song is put into g_GameData
    // before the setters run, so a lookup by that id has something to find.
    SongEntry song = Song(101, "Blue Sky");
    g_GameData.m_vSongs = {song};
    g_GameData.m_nPlanet = 0;
    RoomEntry room;
    room.m_byState = 1;
    room.m_nSong = 101;
    room.m_byLevelLow = 1;
    room.m_vRowValues = {1};
    ChannelRow channel;
    channel.m_byOpen = 1;
    channel.m_nUsers = 100;
    AlbumRecord album;
    album.m_byMark = 1;
    PlayerInfo player;
    AvatarCardInfo info;
    info.m_nItemCount = 99;
    TransferRecord transfer;
    // A failed cast gives null and skips its block, so a widget receives only the setters of its
    // own class. A segment bar or status button matches none of these casts and goes straight to
    // the mouse events and draws.
    if (auto* w = dynamic_cast<ChannelButton*>(widget)) w->SetChannel(1, 2, 3);
    if (auto* w = dynamic_cast<ChannelRowWidget*>(widget)) {
      w->SetChannel(channel);
      w->SetSelected(1);
    }
    if (auto* w = dynamic_cast<RoomRow*>(widget)) w->SetRoom(&room);
    if (auto* w = dynamic_cast<PlayerCard*>(widget)) {
      w->SetPlayer("a rather long name of a player", 99);
      w->SetAvatar(&player);
      w->SetMasterMark(1);
      w->SetGemMark(1);
    }
    // One SongRow serves as both a song row and an album row: the AlbumRow functions take the row
    // as an argument, and here they write over what SetSong has just put in.
    if (auto* w = dynamic_cast<SongRow*>(widget)) {
      w->SetSong(&song, 1);
      AlbumRow::SetAlbum(w, album);
      AlbumRow::SetText(w, "x");
    }
    if (auto* w = dynamic_cast<PriceRow*>(widget)) w->SetEntry(CartEntry{}, 1);
    if (auto* w = dynamic_cast<ItemRow*>(widget)) w->SetItem(transfer, 1);
    if (auto* w = dynamic_cast<AvatarCard*>(widget)) {
      w->SetInfo(&info, 1);
      // The caller lays the card out with no children or with a picture and a label only; in both
      // cases the info rectangle must keep a right edge of 0.
      EXPECT_EQ(w->GetInfoRect().right, 0);
    }
    // The point (0, 0) lies inside the first widget only, since the caller stacks the widgets 40
    // pixels apart; the others receive the same events at a point outside their rectangle.
    for (int32_t kind : {CN_PRESS, CN_CLICK, CN_DOUBLECLICK, CN_HOVER, CN_MOVE, 11, 12}) Mouse(widget, kind, 0, 0, 500);
    for (int i = 0; i < 3; ++i) widget->Draw(nullptr);
    // Clearing comes after the draws, so that these have filled widgets to work on, and before the
    // local records passed by address above go out of scope.
    if (auto* w = dynamic_cast<PlayerCard*>(widget)) w->Clear();
    if (auto* w = dynamic_cast<RoomRow*>(widget)) w->SetRoom(nullptr);
    if (auto* w = dynamic_cast<HighlightRow*>(widget)) w->Clear();
    if (auto* w = dynamic_cast<AvatarCard*>(widget)) w->SetInfo(nullptr, 0);
  }
};

TEST_P(GameWidgetTest, EachSubKindMakesItsClassAndNoOtherMakesOne) {
  struct Case {
    uint32_t subKind;
    bool (*is)(Control*);
  };
  const Case cases[] = {
      {WIDGET_CHANNEL_BUTTON, [](Control* c) { return dynamic_cast<ChannelButton*>(c) != nullptr; }},
      {WIDGET_ROOM_ROW, [](Control* c) { return dynamic_cast<RoomRow*>(c) != nullptr; }},
      {WIDGET_PLAYER_CARD, [](Control* c) { return dynamic_cast<PlayerCard*>(c) != nullptr; }},
      {WIDGET_SONG_ROW, [](Control* c) { return dynamic_cast<SongRow*>(c) != nullptr; }},
      {WIDGET_SEGMENT_BAR, [](Control* c) { return dynamic_cast<SegmentBarWidget*>(c) != nullptr; }},
      {WIDGET_STATUS_BUTTON, [](Control* c) { return dynamic_cast<StatusButtonWidget*>(c) != nullptr; }},
      {WIDGET_CHANNEL_ROW, [](Control* c) { return dynamic_cast<ChannelRowWidget*>(c) != nullptr; }},
      {WIDGET_PRICE_ROW, [](Control* c) { return dynamic_cast<PriceRow*>(c) != nullptr; }},
      {WIDGET_ITEM_ROW, [](Control* c) { return dynamic_cast<ItemRow*>(c) != nullptr; }},
      {WIDGET_AVATAR_CARD, [](Control* c) { return dynamic_cast<AvatarCard*>(c) != nullptr; }},
  };
  for (bool dialog : {false, true}) {
    for (const Case& c : cases) {
      // The id is put together by OR from owner, kind, sub-kind and the number 1, so only the
      // sub-kind changes between cases. The control belongs to the caller. Should creation give
      // null, both casts give null and delete does nothing, so the loop still reports the
      // remaining sub-kinds.
      Control* control = NewLayoutControl(kOwner | KIND_WIDGET | c.subKind | 1, dialog);
      EXPECT_TRUE(c.is(control)) << std::hex << c.subKind;
      EXPECT_NE(dynamic_cast<Button*>(control), nullptr);
      delete control;
    }
    // These sub-kind values stand for no widget class, and creation must answer them with null
    // rather than with a plain button.
    for (uint32_t other : {0x0000u, 0x3000u, 0x4000u, 0x6000u, 0xE000u, 0xF000u})
      EXPECT_EQ(NewLayoutControl(kOwner | KIND_WIDGET | other | 1, dialog), nullptr) << std::hex << other;
    Control* view = NewLayoutControl(kOwner | KIND_AVATAR | 1, dialog);
    EXPECT_NE(dynamic_cast<AvatarView*>(view), nullptr);
    delete view;
  }
  // A widget takes mouse input of its own and shows no image of its own.
  WidgetLayout layout;
  const uint32_t id = layout.Add(WIDGET_SONG_ROW, {0, 0, 10, 10});
  Build(layout);
  Control* row = m_pScreen->FindControl(id);
  ASSERT_NE(row, nullptr);
  EXPECT_NE(row->GetMouseQueue(), nullptr);
  EXPECT_EQ(row->GetKeyboardQueue(), nullptr);
  EXPECT_EQ(row->GetDrawable()->GetImage(), nullptr);
}

TEST_P(GameWidgetTest, WidgetsWorkWithTheChildrenTheLayoutSupplied) {
  // Every widget once without any child, once with only a picture and a label (each where the
  // widget expects something else in places).
  for (bool some : {false, true}) {
    WidgetLayout layout;
    std::vector<uint32_t> ids;
    int y = 0;
    for (uint32_t subKind : kSubKinds) {
      const std::vector<Child> children =
          some ? std::vector<Child>{Picture(0, 0), Text(10, 0, 100)} : std::vector<Child>{};
      ids.push_back(layout.Add(subKind, {0, y, 300, y + 40}, children));
      y += 40;
    }
    Build(layout);
    for (uint32_t id : ids) {
      Control* widget = m_pScreen->FindControl(id);
      ASSERT_NE(widget, nullptr) << std::hex << id;
      EXPECT_EQ(widget->GetChildCount(), some ? 2 : 0);
      // Index 2 is one past the picture and label, and past the end of an empty list too; like -1
      // it must give null, because widgets ask for fixed child indexes whatever the layout
      // supplied.
      EXPECT_EQ(widget->GetChild(2), nullptr);
      EXPECT_EQ(widget->GetChild(-1), nullptr);
      Exercise(widget);
    }
    m_pScreen->Draw();
  }
}

TEST_P(GameWidgetTest, TheContainerWidgetsPlaceTheirChildrenAndForwardTheirEvents) {
  WidgetLayout layout;
  std::vector<Child> bar;
  for (int i = 0; i < 13; ++i) bar.push_back(Picture(10 * i, 0));
  // Child 12 becomes an area at 200 to 260 within the bar, which is 300 to 360 on the screen. The
  // mouse points below are chosen around it: 310 is inside, 150 is not.
  bar[12] = Area(200, 0, 260, 20);
  const uint32_t barId = layout.Add(WIDGET_SEGMENT_BAR, {100, 100, 400, 130}, bar);
  std::vector<Child> status;
  for (int i = 0; i < 6; ++i) status.push_back(Picture(10 * i, 0));
  const uint32_t statusId = layout.Add(WIDGET_STATUS_BUTTON, {100, 200, 400, 230}, status);
  Build(layout);
  auto* segments = Widget<SegmentBarWidget>(barId);
  auto* button = Widget<StatusButtonWidget>(statusId);
  ASSERT_NE(segments, nullptr);
  ASSERT_NE(button, nullptr);

  // Child positions are the layout's plus a correction by the widget. Child 3 would lie at 100 +
  // 30 = 130 and is moved to 133; child 11 is raised from 100 to 99 while child 10 stays.
  EXPECT_EQ(segments->GetChild(3)->GetRect().left, 133);
  EXPECT_EQ(segments->GetChild(11)->GetDrawable()->GetY(), 99);
  EXPECT_EQ(segments->GetChild(10)->GetDrawable()->GetY(), 100);
  EXPECT_EQ(button->GetChild(1)->GetRect().left, 106);
  EXPECT_EQ(button->GetChild(1)->GetRect().right, 124);
  EXPECT_EQ(button->GetChild(2)->GetRect().left, 123);
  // Nothing shows until a frame is chosen.
  Core().ClearBack();
  segments->Draw(nullptr);
  button->Draw(nullptr);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(At(100 + 10 * i + 4, 102), 0) << i;

  // The press and click at 310 are reported as press and command. The same pair at 150 misses the
  // area and reports nothing, while the double click there is still told. The status button
  // reports its click and double click but not its press.
  Mouse(segments, CN_PRESS, 310, 110);
  Mouse(segments, CN_CLICK, 310, 110);
  Mouse(segments, CN_PRESS, 150, 110);
  Mouse(segments, CN_CLICK, 150, 110);
  Mouse(segments, CN_DOUBLECLICK, 150, 110);
  Mouse(segments, CN_MOVE, 210, 110);
  for (int32_t kind : {CN_PRESS, CN_CLICK, CN_DOUBLECLICK, CN_HOVER, CN_MOVE}) Mouse(button, kind, 150, 210, 500);
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"press 13018001 0 0", "command 13018001 0 0", "double 13018001 0 0",
                                               "command 1301900f 0 0", "double 1301900f 0 0"}));
}

INSTANTIATE_TEST_SUITE_P(Formats, GameWidgetTest,
                         ::testing::Values(plat::PixelFormat::Rgb565, plat::PixelFormat::Rgb555), FormatName);

}  // namespace
}  // namespace widgetstest
