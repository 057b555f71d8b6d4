// The tooltip, the message toast and the notice popup: their sizes and places, drawn pixel for
// pixel in display layer 1 with the fixed-cell font, their time-outs.
#include <string>

#include "Controls/NoticePopup.h"
#include "Controls/TextPopup.h"
#include "ControlsFixture.h"
#include "Display/Drawable.h"
#include "Interface/ScreenFactory.h"
#include "Interface/StateBase.h"
#include "Vocabulary/StateIds.h"

namespace controlstest {
namespace {

class PlainScreen : public StateBase {
 public:
  int OnNotify(int32_t, uint32_t, intptr_t, intptr_t) override { return 0; }
};

class TextPopupTest : public ControlsTest {
 protected:
  static constexpr uint16_t kGround = 0x0421;

  void SetUp() override {
    ControlsTest::SetUp();
    Core().input->SetMode(0x30C);  // the mouse is read, as on every screen
    Core().Frame();                // the tick clock reads the manual clock from here on
    m_Tip.Init(TOOLTIP_GROUP, 0);
  }
  void TearDown() override {
    m_Tip.Release();
    g_MessageToast.Release();
    g_NoticePopup.Release();
    RegisterScreen(SCREEN_LOBBY, nullptr);
    ControlsTest::TearDown();
  }

  // The frame as layer 1 draws it over a plain ground.
  void Render() {
    Core().Back()->Fill(kGround, nullptr);
    Core().display->RenderFrame();
  }
  // Whether a fixed-cell text of n narrow characters starting in cell (cx, cy) inks (x, y).
  static bool Inked(int x, int y, int cx, int cy, int n) {
    if (y < cy + 2 || y > cy + 10 || x < cx) return false;
    const int col = (x - cx) % 6;
    return (x - cx) / 6 < n && col >= 1 && col <= 4;
  }
  // Checks a framed box at (bx, by), w x h, on the back buffer: the black frame, the fill, and a
  // text of n characters in black from (4, 3) of the box; one pixel around it is left alone.
  void ExpectFramedBox(int bx, int by, int w, int h, uint16_t fill, int n) {
    for (int y = by - 1; y <= by + h; ++y)
      for (int x = bx - 1; x <= bx + w; ++x) {
        uint16_t want = kGround;
        if (x >= bx && x < bx + w && y >= by && y < by + h) {
          const bool frame = x == bx || x == bx + w - 1 || y == by || y == by + h - 1;
          want = frame || Inked(x, y, bx + 4, by + 3, n) ? 0 : fill;
        }
        ASSERT_EQ(Core().BackPixel(x, y), want) << x << "," << y;
      }
  }
  uint16_t White() { return Core().Format() == plat::PixelFormat::Rgb565 ? 0xFFFF : 0x7FFF; }

  Tooltip m_Tip;
};

TEST_P(TextPopupTest, TheTooltipOpensNearTheCursorAtItsSize) {
  EXPECT_EQ(g_pTooltip, &m_Tip);
  EXPECT_FALSE(m_Tip.IsVisible());
  struct Case {
    int x, y;
    const char* text;
    int boxX, boxY, w, h;
  };
  const std::string wide(40, 'A');  // 260 estimated pixels: one extra line
  // 194 estimated pixels, so it wraps, but its byte widths sum to 186.5: no extra line, and it is
  // still placed as a wrapped tooltip.
  std::string justOver = "A";
  for (int i = 0; i < 15; ++i) justOver += "\xB0\xA1";
  const Case cases[] = {
      {100, 200, "ABCDEFGHIJ", 110, 230, 68, 17},
      {750, 200, "ABCDEFGHIJ", 560, 230, 68, 17},  // at the right edge: 200 pixels to the left
      {100, 560, "ABCDEFGHIJ", 110, 540, 68, 17},  // at the bottom: one line up
      {100, 200, wide.c_str(), 110, 230, 190, 29},
      {100, 570, wide.c_str(), 110, 500, 190, 29},  // wrapped at the bottom: 100 up
      {750, 200, justOver.c_str(), 560, 230, 190, 17},
      {100, 570, justOver.c_str(), 110, 600, 190, 17},  // not near enough the bottom to move up
  };
  for (const Case& c : cases) {
    Core().MoveTo(c.x, c.y);
    m_Tip.ShowAtCursor(c.text, 0, 0xFFFF);  // white on a 16-bit screen, converted on a 15-bit one
    ASSERT_TRUE(m_Tip.IsVisible());
    EXPECT_EQ(m_Tip.GetDrawable()->GetX(), c.boxX) << c.text;
    EXPECT_EQ(m_Tip.GetDrawable()->GetY(), c.boxY) << c.text;
    EXPECT_EQ(m_Tip.GetBoxRect().right, c.w);
    EXPECT_EQ(m_Tip.GetBoxRect().bottom, c.h);
    EXPECT_EQ(m_Tip.GetBoxHeight(), c.h == 29 ? 34 : 17);
  }
  // The first case drawn: a 68 x 17 frame with the ten characters inside.
  Core().MoveTo(100, 200);
  m_Tip.ShowAtCursor("ABCDEFGHIJ", 0, 0xFFFF);
  Render();
  ExpectFramedBox(110, 230, 68, 17, White(), 10);
  // Null shows the stored text again; hidden, nothing is drawn.
  m_Tip.Hide(1);
  Render();
  EXPECT_EQ(Core().BackPixel(120, 240), kGround);
  m_Tip.ShowAtCursor(nullptr, 0, 0xFFFF);
  EXPECT_TRUE(m_Tip.IsVisible());
  EXPECT_STREQ(m_Tip.GetText(), "ABCDEFGHIJ");

  // On the lobby without a popup it sits 22 pixels further right and down.
  RegisterScreen(SCREEN_LOBBY, [] { return static_cast<StateBase*>(new PlainScreen()); });
  Core().states->RequestScreen(SCREEN_LOBBY);
  Core().Frame();
  ASSERT_EQ(Core().states->GetCurrentScreenId(), SCREEN_LOBBY);
  m_Tip.ShowAtCursor("ABCDEFGHIJ", 0, 0xFFFF);
  EXPECT_EQ(m_Tip.GetDrawable()->GetX(), 132);
  EXPECT_EQ(m_Tip.GetDrawable()->GetY(), 252);
}

TEST_P(TextPopupTest, TheInformationBoxKeepsToTheLinesThatFit) {
  EXPECT_EQ(m_Tip.ShowTextBox("", 50, 100, 145, 0, 0xFFFF), 0);
  EXPECT_GT(m_Tip.ShowTextBox("one\ntwo\nthree\nfour\nfive", 50, 100, 145, 0, 0xFFFF), 0);
  EXPECT_EQ(m_Tip.GetBoxHeight(), 45);  // three lines of 15 fit between 100 and 145
  EXPECT_EQ(m_Tip.GetBoxRect().right, 352);
  Render();
  EXPECT_EQ(Core().BackPixel(50 + 351, 100 + 44), White());
  EXPECT_EQ(Core().BackPixel(50 + 352, 100), kGround);
  EXPECT_EQ(Core().BackPixel(50, 145), kGround);        // the fourth line is cut off by the box
  EXPECT_EQ(Core().BackPixel(50 + 5, 100 + 3 + 2), 0);  // "o" of the first line
}

TEST_P(TextPopupTest, TheToastIsCentredAndGoesAfterItsTimeOut) {
  g_MessageToast.Init(MESSAGE_TOAST_GROUP, 0);
  EXPECT_EQ(g_MessageToast.Show("", 0, 0xFFFF), 0u);
  EXPECT_NE(g_MessageToast.Show("ABCDEFGHIJKLMNOPQRST", 0, 0xFFFF), 0u);
  EXPECT_EQ(g_MessageToast.GetDrawable()->GetX(), 336);
  EXPECT_EQ(g_MessageToast.GetDrawable()->GetY(), 291);
  Render();
  // The back colour as given: no conversion on a 15-bit screen.
  ExpectFramedBox(336, 291, 128, 17, 0xFFFF, 20);

  // Never wider than 400: a long text wraps, centred as if 17 high per line.
  g_MessageToast.Show(std::string(100, 'A').c_str(), 0, 0xFFFF);
  EXPECT_EQ(g_MessageToast.GetBoxRect().right, 400);
  EXPECT_EQ(g_MessageToast.GetBoxRect().bottom, 29);
  EXPECT_EQ(g_MessageToast.GetDrawable()->GetY(), (600 - 34) / 2);

  g_MessageToast.SetTimeout(1500);
  g_MessageToast.SetTimeout(0);
  EXPECT_EQ(g_MessageToast.GetTimeout(), 15000u);
  Core().Frame(0);  // the frame's time catches up with the clock (presenting waited 5 ms)
  g_MessageToast.Show("A", 0, 0xFFFF);
  Core().Frame(15000);
  g_MessageToast.Process();
  EXPECT_TRUE(g_MessageToast.IsVisible());
  Core().Frame(1);
  g_MessageToast.Process();
  EXPECT_FALSE(g_MessageToast.IsVisible());
}

TEST_P(TextPopupTest, TheNoticeShowsItsPanelAndTextAndKeepsTheLatestText) {
  g_NoticePopup.Init(NOTICE_POPUP_GROUP, 0);
  g_MessageToast.Init(MESSAGE_TOAST_GROUP, 0);
  EXPECT_FALSE(g_NoticePopup.IsVisible());
  EXPECT_FALSE(g_NoticePopup.GetAnimation()->IsVisible());
  Core().Frame(0);
  g_NoticePopup.Show("FIRST", 0xFFFFFF, 0);
  Core().Frame(10000);
  g_NoticePopup.Show("AB", 0xFFFFFF, 0);
  g_MessageToast.Show("ABCDEFGHIJKLMNOPQRST", 0, 0xFFFF);
  Render();
  // The panel (the frame picture) at (312, 228), the text from (21, 55) of it; only the second.
  const uint16_t panel = Core().ScreenPixel(kFrameColors[0]), white = Core().ScreenColor(0xFFFFFF);
  EXPECT_EQ(Core().BackPixel(312, 228), panel);
  EXPECT_EQ(Core().BackPixel(312 + 175, 228 + 143), panel);
  EXPECT_EQ(Core().BackPixel(312 + 176, 228), kGround);
  for (int x = 312 + 21; x < 312 + 21 + 30; ++x)
    EXPECT_EQ(Core().BackPixel(x, 228 + 55 + 5), Inked(x, 228 + 55 + 5, 312 + 21, 228 + 55, 2) ? white : panel) << x;
  // The toast keeps its own place over it.
  EXPECT_EQ(g_MessageToast.GetDrawable()->GetY(), 291);
  EXPECT_EQ(Core().BackPixel(336, 291), 0);
  // The animation plays in layer 1 over the panel, at its frames' own places.
  EXPECT_TRUE(g_NoticePopup.GetAnimation()->IsVisible());
  EXPECT_EQ(Core().BackPixel(312 + 150, 228 + 10),
            Core().ScreenPixel(kFrameColors[g_NoticePopup.GetAnimation()->GetCurrentFrame() - 1]));

  // 15 seconds after the second text, not the first.
  Core().Frame(6000);
  g_NoticePopup.Process();
  EXPECT_TRUE(g_NoticePopup.IsVisible());
  Core().Frame(9001);
  g_NoticePopup.Process();
  EXPECT_FALSE(g_NoticePopup.IsVisible());
  EXPECT_FALSE(g_NoticePopup.GetAnimation()->IsVisible());
}

TEST_P(TextPopupTest, AScreenModeChangeMakesThePopupsAgainOnTheNewDevice) {
  g_NoticePopup.Init(NOTICE_POPUP_GROUP, 0);
  g_MessageToast.Init(MESSAGE_TOAST_GROUP, 0);
  for (TextPopup* popup : {static_cast<TextPopup*>(&m_Tip), static_cast<TextPopup*>(&g_MessageToast),
                           static_cast<TextPopup*>(&g_NoticePopup)})
    Core().display->AddDeviceClient(popup);
  g_MessageToast.Show("ABCDEFGHIJKLMNOPQRST", 0, 0xFFFF);
  ASSERT_EQ(Core().display->ChangeScreenMode(DISPLAYMODE_FULLSCREEN), 1);
  EXPECT_FALSE(g_MessageToast.IsVisible());       // made again, hidden
  EXPECT_EQ(Core().display->GetLayerSize(1), 4);  // the tooltip, the panel, its animation, the toast
  g_MessageToast.Show("ABCDEFGHIJKLMNOPQRST", 0, 0xFFFF);
  Render();
  ExpectFramedBox(336, 291, 128, 17, 0xFFFF, 20);
  g_NoticePopup.Show("AB", 0xFFFFFF, 0);  // its picture was loaded again
  Render();
  EXPECT_EQ(Core().BackPixel(312, 228), Core().ScreenPixel(kFrameColors[0]));
  for (TextPopup* popup : {static_cast<TextPopup*>(&m_Tip), static_cast<TextPopup*>(&g_MessageToast),
                           static_cast<TextPopup*>(&g_NoticePopup)})
    Core().display->RemoveDeviceClient(popup);
}

INSTANTIATE_TEST_SUITE_P(Formats, TextPopupTest,
                         ::testing::Values(plat::PixelFormat::Rgb565, plat::PixelFormat::Rgb555), FormatName);

}  // namespace
}  // namespace controlstest
