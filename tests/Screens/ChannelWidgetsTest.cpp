// The channel button and the channel row built from the lobby's layout: digits, lamps, marks and
// looks pixel for pixel, the hover face, clicks, and a row that is not shown keeping its events.
#include "Screens/ChannelWidgets.h"

#include "WidgetsFixture.h"

namespace widgetstest {
namespace {

class ChannelWidgetsTest : public WidgetsTest {
 protected:
  // A channel button at (100, 100) with its face and nine digit pictures 10 pixels apart, and a
  // channel row at (100, 200) whose background spans the row.
  void SetUp() override {
    WidgetsTest::SetUp();
    std::vector<Child> buttonChildren;
    for (int i = 0; i < 10; ++i) buttonChildren.push_back(Picture(10 * i, 0));
    std::vector<Child> rowChildren = {Area(0, 0, 300, 30)};
    for (int i = 1; i < 10; ++i) rowChildren.push_back(Picture(10 * i + 20, 10));
    m_nButton = m_Layout.Add(WIDGET_CHANNEL_BUTTON, {100, 100, 300, 140}, buttonChildren);
    m_nRow = m_Layout.Add(WIDGET_CHANNEL_ROW, {100, 200, 400, 230}, rowChildren);
  }

  WidgetLayout m_Layout;
  uint32_t m_nButton = 0, m_nRow = 0;
};

TEST_P(ChannelWidgetsTest, AChannelButtonShowsItsNumbersInDigits) {
  Build(m_Layout);
  auto* button = Widget<ChannelButton>(m_nButton);
  ASSERT_NE(button, nullptr);
  ASSERT_EQ(button->GetChildCount(), 10);
  button->SetChannel(123, 45, 250);
  DrawTwice(button);
  // Units, tens, hundreds of both values, two marks, the third value in hundreds.
  const int expected[10] = {0, 4, 3, 2, 6, 5, 1, 1, 1, 3};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(FrameOf(button, i), expected[i]) << i;
    // Each picture one pixel above its rectangle.
    EXPECT_EQ(At(100 + 10 * i + 2, 99 + 2), FramePixel(expected[i])) << i;
    EXPECT_EQ(At(100 + 10 * i + 2, 99 + kPictureSize), 0) << i;
  }

  // The face lights while the cursor is on it.
  Core().MoveTo(102, 102);
  DrawTwice(button);
  EXPECT_EQ(At(102, 101), FramePixel(1));

  // While the face animates, the digits are blank.
  button->GetChild(0)->GetDrawable()->Play(1, 1000, 0, 0);
  DrawTwice(button);
  for (int i = 1; i < 10; ++i) EXPECT_EQ(FrameOf(button, i), 0) << i;

  // A click tells the screen; the press does not.
  Core().MoveTo(150, 120);
  Core().Button(true);
  Core().Button(false);
  EXPECT_EQ(g_Calls, std::vector<std::string>{"command 13011001 0 0"});
}

TEST_P(ChannelWidgetsTest, AChannelRowLightsItsLampsByFifths) {
  Build(m_Layout);
  auto* row = Widget<ChannelRowWidget>(m_nRow);
  ASSERT_NE(row, nullptr);
  struct Case {
    uint32_t users;
    int lit;  // -1: full
  };
  for (const Case& c : {Case{0, 0}, Case{19, 1}, Case{20, 2}, Case{39, 2}, Case{40, 3}, Case{79, 4}, Case{80, 5},
                        Case{99, 5}, Case{100, -1}, Case{250, -1}}) {
    ChannelRow entry;
    entry.m_nUsers = c.users;
    entry.m_byOpen = 1;
    row->SetChannel(entry);
    DrawTwice(row);
    for (int i = 0; i < 5; ++i) {
      const int segment = c.lit < 0 ? 2 : i < c.lit ? 1 : 0;
      EXPECT_EQ(row->GetSegment(i), segment) << c.users << " " << i;
      const int frame = c.lit < 0 ? 0 : segment;
      EXPECT_EQ(At(100 + 10 * (4 + i) + 22, 212), FramePixel(frame)) << c.users << " " << i;
    }
    EXPECT_EQ(At(100 + 10 * 9 + 22, 212), FramePixel(c.lit < 0 ? 1 : 0)) << c.users;  // the full mark
  }
}

TEST_P(ChannelWidgetsTest, AChannelRowShowsItsNumberPlanetAndLook) {
  Build(m_Layout);
  auto* row = Widget<ChannelRowWidget>(m_nRow);
  ASSERT_NE(row, nullptr);
  // Server 2, channel 5: channel 5 + 2 x 30 + 1 = 66; every channel holds 100.
  ChannelRow entry;
  entry.m_wServer = 2;
  entry.m_wChannelId = 5;
  entry.m_nCapacity = 777;
  entry.m_nUsers = 10;
  entry.m_byOpen = 1;
  struct Case {
    int32_t planet;
    int look;
  };
  for (const Case& c : {Case{0, 3}, Case{1, 3}, Case{2, 4}, Case{3, 5}, Case{7, 5}}) {
    g_GameData.m_nPlanet = c.planet;
    row->SetChannel(entry);
    EXPECT_EQ(entry.m_nCapacity, 100u);
    EXPECT_EQ(row->GetNumber(), 66u);
    row->SetSelected(0);
    DrawTwice(row);
    EXPECT_EQ(At(100, 200), FramePixel(1));
    EXPECT_EQ(FrameOf(row, 1), 7);
    EXPECT_EQ(FrameOf(row, 2), 7);
    EXPECT_EQ(At(100 + 30 + 22, 212), FramePixel(c.planet + 1));
    row->SetSelected(1);
    DrawTwice(row);
    EXPECT_EQ(At(100, 200), FramePixel(c.look)) << c.planet;
  }
  // The cursor over the row rectangle (the background's) lights it.
  row->SetSelected(0);
  Core().MoveTo(350, 225);
  DrawTwice(row);
  EXPECT_EQ(At(100, 200), FramePixel(2));
  EXPECT_EQ(row->GetRowRect().right, 400);

  // An empty row shows nothing at all.
  row->SetEmpty();
  DrawTwice(row);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(FrameOf(row, i), 0) << i;
}

TEST_P(ChannelWidgetsTest, AChannelRowThatIsNotShownKeepsItsEventsQueued) {
  Build(m_Layout);
  auto* row = Widget<ChannelRowWidget>(m_nRow);
  ASSERT_NE(row, nullptr);
  ChannelRow closed;
  closed.m_byOpen = 0;
  row->SetChannel(closed);
  Core().MoveTo(200, 215);
  Core().Button(true);
  Core().Button(false);
  EXPECT_TRUE(g_Calls.empty());
  EXPECT_GT(row->GetMouseQueue()->GetCount(), 0);
  DrawTwice(row);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(FrameOf(row, i), 0) << i;

  // Shown, it handles what waited: the release and, later, a double click; other kinds go nowhere.
  ChannelRow open;
  open.m_byOpen = 1;
  row->SetChannel(open);
  Core().Frame();
  EXPECT_EQ(g_Calls, std::vector<std::string>{"command 1301a00c 0 0"});
  EXPECT_EQ(row->GetMouseQueue()->GetCount(), 0);
  g_Calls.clear();
  Core().input->SetMode(Core().input->GetMode() | INPUT_MODE_DBLCLICK);
  Core().input->OnDoubleClick(200, 215);
  Core().Frame();
  EXPECT_EQ(g_Calls, std::vector<std::string>{"double 1301a00c 0 0"});
}

INSTANTIATE_TEST_SUITE_P(Formats, ChannelWidgetsTest,
                         ::testing::Values(plat::PixelFormat::Rgb565, plat::PixelFormat::Rgb555), FormatName);

}  // namespace
}  // namespace widgetstest
