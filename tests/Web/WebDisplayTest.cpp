// Tests of the browser windows in the game's frame: a shown page's picture is drawn over the game
// at its window's rectangle in either pixel format, and whether the display says that pages can
// show depends on the browser engine, while the screen preparations keep asking the device.
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport/DisplayCoreFixture.h"
#include "Utility/ScreenHooks.h"
#include "Platform/BrowserFake.h"
#include "Web/WebCtrl.h"
#include "Web/WebPage.h"

namespace {

using displaytest::DisplayCoreTest;
using displaytest::Pixel;

// A picture of w x h: red on its left half, blue on its right half.
plat::RgbImage TwoColours(int w, int h) {
  plat::RgbImage picture;
  picture.width = w;
  picture.height = h;
  picture.pixels.resize(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &picture.pixels[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = x < w / 2 ? 255 : 0;
      p[2] = x < w / 2 ? 0 : 255;
    }
  return picture;
}

class WebDisplayTest : public DisplayCoreTest {
 protected:
  void TearDown() override {
    WebCtrlModule::Shutdown();  // closes the windows, back to no engine
    DisplayCoreTest::TearDown();
  }
};

TEST_P(WebDisplayTest, PagesShowOnlyWithAnEngineThatHasWindows) {
  DisplayManager& manager = StartManager();
  ASSERT_EQ(m_initResult, 1);
  plat::InstallBrowserEngine(nullptr);
  EXPECT_FALSE(manager.CanRenderWindowed());
  // The screen preparations still see a device that renders windowed, so no screen switches the
  // display mode for want of a browser.
  ASSERT_NE(GetScreenDisplayHooks(), nullptr);
  EXPECT_TRUE(GetScreenDisplayHooks()->CanRenderWindowed());

  plat::InstallBrowserEngine(std::make_unique<plat::FakeBrowserEngine>());
  EXPECT_TRUE(manager.CanRenderWindowed());
}

TEST_P(WebDisplayTest, AShownPageIsDrawnOverTheGameAtItsRectangle) {
  DisplayManager& manager = StartManager();
  ASSERT_EQ(m_initResult, 1);
  auto engine = std::make_unique<plat::FakeBrowserEngine>();
  plat::FakeBrowserEngine* fake = engine.get();
  plat::InstallBrowserEngine(std::move(engine));
  const plat::Rect rect{200, 100, 400, 300};
  const WebCtrlHandle window = CreateWebCtrl(rect, "http://host/a.html", nullptr, new WebPage);
  ASSERT_NE(window, 0u);
  fake->SetPicture(1, TwoColours(200, 150));  // shorter than the window: white below

  const uint16_t green = Pixel(Format(), 0, 31, 0);
  Back().ColorFill(nullptr, green);
  manager.RenderFrame();
  const uint32_t game = Presented(10, 10);
  EXPECT_EQ(Presented(250, 150), game);  // hidden: the game's pixels

  ShowWebCtrl(window, true);
  Back().ColorFill(nullptr, green);
  manager.RenderFrame();
  EXPECT_EQ(Presented(199, 150), game);
  EXPECT_EQ(Presented(200, 100), 0xFF0000u);
  EXPECT_EQ(Presented(299, 249), 0xFF0000u);
  EXPECT_EQ(Presented(300, 249), 0x0000FFu);
  EXPECT_EQ(Presented(399, 100), 0x0000FFu);
  EXPECT_EQ(Presented(400, 100), game);
  EXPECT_EQ(Presented(250, 250), 0xFFFFFFu);  // below the picture
  EXPECT_EQ(Presented(250, 300), game);

  SendWebCtrlMessage(window, plat::WM_CLOSE, 0, 0);
  Back().ColorFill(nullptr, green);
  manager.RenderFrame();
  EXPECT_EQ(Presented(250, 150), game);
}

INSTANTIATE_TEST_SUITE_P(Formats, WebDisplayTest,
                         ::testing::Values(plat::PixelFormat::Rgb565, plat::PixelFormat::Rgb555));

}  // namespace
