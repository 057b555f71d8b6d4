// Tests of the display manager: the layers in their order, presentation, gamma fades, the
// video-memory check, screen-mode changes and screenshots.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Display/Drawable.h"
#include "TestSupport/DisplayCoreFixture.h"
#include "Platform/FontEngine.h"
#include "Platform/InputDevice.h"
#include "Platform/Picture.h"
#include "Platform/Window.h"
#include "TestSupport/RecordingApp.h"
#include "Vocabulary/StateIds.h"

using displaytest::DisplayCoreTest;
using displaytest::Pixel;

namespace {

// A drawable over its own plain image of one colour.
Drawable* Block(int x, int y, int w, int h, uint16_t colour) {
  auto* drawable = new Drawable();
  EXPECT_EQ(drawable->CreateOwnSurface(w, h, MEMORY_SYSTEM, 0), 1);
  drawable->GetSurface()->Fill(colour, nullptr);
  drawable->SetPos(x, y);
  drawable->SetFrame(1, 0);
  return drawable;
}

class RecordingClient : public DisplayDeviceClient {
 public:
  void ReleaseDeviceSurfaces() override { log += "release;"; }
  void RecreateDeviceSurfaces() override { log += "recreate;"; }
  std::string log;
};

}  // namespace

TEST_P(DisplayCoreTest, LayersDrawInOrderAndInvisibleDrawablesNeitherDrawNorAnimate) {
  DisplayManager& manager = StartManager();
  const uint16_t blue = Pixel(Format(), 0, 0, 31), green = Pixel(Format(), 0, 31, 0), red = Pixel(Format(), 31, 0, 0);
  // Layer 1 is added first but drawn after layer 0.
  manager.AddDrawable(Block(10, 10, 4, 4, green), 1);
  manager.AddDrawable(Block(0, 0, 800, 600, blue), 0);
  Drawable* hidden = Block(0, 0, 2, 2, red);
  hidden->SetPlayMode(PLAY_LOOP);
  hidden->SetFrame(0, 3);
  hidden->SetPlayMode(PLAY_LOOP);
  hidden->Play(0, 0, 0, 0);
  hidden->SetVisible(0);
  manager.AddDrawable(hidden, 1);
  const int frameBefore = hidden->GetCurrentFrame();
  m_clock.ms = m_clock.ms + 100;

  std::vector<std::string> order;
  auto* probe = new Drawable();
  probe->SetDrawCallback([&] {
    order.push_back("callback");
    return 7;
  });
  manager.AddDrawable(probe, 0);
  ASSERT_EQ(manager.GetLayerSize(0), 2);

  const uint32_t before = m_clock.ms;
  EXPECT_EQ(manager.RenderFrame(), 1);
  EXPECT_EQ(order.size(), 1u);
  EXPECT_EQ(Read(Back(), 11, 11), green);
  EXPECT_EQ(Read(Back(), 0, 0), blue);
  EXPECT_EQ(Read(Back(), 1, 1), blue);  // the hidden red block is not drawn
  EXPECT_EQ(hidden->GetCurrentFrame(), frameBefore);
  // Outside the play screens the frame is presented after a 5 ms pause.
  EXPECT_EQ(m_clock.ms - before, 5u);
  EXPECT_EQ(Presented(11, 11) & 0xFF00FFu, 0u);
  EXPECT_GE(Presented(11, 11) >> 8, 0xF8u);
  EXPECT_EQ(Presented(400, 300), 0x0000FFu);

  Drawable* first = manager.GetLayerEntry(1, 0);
  manager.DeleteDrawable(&first, 1);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(manager.GetLayerSize(1), 1);
  Drawable stranger;
  Drawable* outsider = &stranger;
  manager.DeleteDrawable(&outsider, 1);  // not in the layer: left alone
  EXPECT_EQ(outsider, &stranger);
  manager.DeleteLayerFrom(1, 0);
  EXPECT_EQ(manager.GetLayerSize(0), 1);
}

TEST_P(DisplayCoreTest, TextOnTheBackBufferIsPixelExactWithTheFixedCellFont) {
  DisplayManager& manager = StartManager();
  ASSERT_TRUE(plat::UsesFixedCellFonts());
  Back().ColorFill(nullptr, 0);
  EXPECT_GE(manager.DrawText("ab", 100, 50, 0x0000FF, nullptr), 0);
  // Every lit pixel lies in the two 6 x 12 cells and is pure red.
  const uint16_t red = Pixel(Format(), 31, 0, 0);
  int lit = 0;
  for (int y = 40; y < 70; ++y) {
    for (int x = 90; x < 120; ++x) {
      const uint16_t v = Read(Back(), x, y);
      if (v == 0) continue;
      EXPECT_EQ(v, red) << x << "," << y;
      EXPECT_TRUE(x >= 100 && x < 112 && y >= 50 && y < 62) << x << "," << y;
      ++lit;
    }
  }
  EXPECT_GT(lit, 0);
}

TEST_P(DisplayCoreTest, GammaStepsFadeThePresentedFrame) {
  DisplayManager& manager = StartManager();
  ASSERT_EQ(manager.IsGammaAvailable(), 1);
  Back().ColorFill(nullptr, Pixel(Format(), 31, 31, 31));
  manager.SetGamma(0);
  Device()->Present(0, 1);
  EXPECT_EQ(Presented(100, 100), 0u);
  manager.SetGamma(128);
  Device()->Present(0, 1);
  EXPECT_EQ(Presented(100, 100) >> 16, 0x7Fu);  // 255 x 128 >> 8
  EXPECT_EQ(Presented(100, 100) & 0xFFu, 0x7Fu);
  manager.SetGamma(256);
  Device()->Present(0, 1);
  EXPECT_EQ(Presented(100, 100) >> 16, 0xFFu);
  EXPECT_EQ(manager.GetGamma(), 256);
}

TEST_P(DisplayCoreTest, GammaIsUnavailableWithoutTheDriverCap) {
  Configure([](plat::VideoConfig& c) { c.caps2 = 0; });
  DisplayManager& manager = StartManager();
  EXPECT_EQ(manager.IsGammaAvailable(), 0);
  EXPECT_FALSE(manager.CanRenderWindowed());
  manager.SetGamma(0);  // no ramp to set: nothing changes
  Back().ColorFill(nullptr, Pixel(Format(), 31, 0, 0));
  Device()->Present(0, 1);
  EXPECT_EQ(Presented(1, 1), 0xFF0000u);
}

TEST_P(DisplayCoreTest, VideoMemoryCheckTrimsOnlyWhenAskedAndShort) {
  Configure([](plat::VideoConfig& c) { c.videoMemoryBytes = 8u << 20; });
  DisplayManager& manager = StartManager();
  int trims = 0;
  manager.SetVideoMemoryTrimHook([&] { ++trims; });
  EXPECT_EQ(manager.CheckVideoMemory(1), 8);
  EXPECT_EQ(trims, 0);  // the back buffer leaves plenty
  m_video.SetVideoMemoryBudget(Back().GetWidth() * Back().GetHeight() * 2 + 0x100000);
  EXPECT_EQ(manager.CheckVideoMemory(0), 1);  // 1.9 MB
  EXPECT_EQ(trims, 0);
  manager.CheckVideoMemory(1);
  EXPECT_EQ(trims, 1);
}

TEST_P(DisplayCoreTest, ScreenModeChangeRecreatesTheDeviceAndLetsGoOfTheOldOne) {
  DisplayManager& manager = StartManager();
  RecordingClient client;
  manager.AddDeviceClient(&client);
  // The back buffer's follower is told of it at once, of its end and of the new one.
  std::vector<DXSurface*> backBuffers;
  manager.SetBackBufferHook([&](DXSurface* back) { backBuffers.push_back(back); });
  ASSERT_EQ(backBuffers.size(), 1u);
  EXPECT_EQ(backBuffers[0], Device()->GetBackBuffer());
  uint32_t reported = 0;
  manager.SetFlagsCallback([&](uint32_t flags) { reported = flags; });
  EXPECT_EQ(manager.ChangeScreenMode(0), 0);  // the current flags: nothing
  EXPECT_EQ(client.log, "");

  auto* kept = new DXSurface();
  m_surfaces->Add(kept, SURFACE_GROUP_KEPT);
  ASSERT_EQ(kept->CreateSurface(8, 8, MEMORY_SYSTEM, 0), 0);
  Display* old = Device();
  EXPECT_EQ(manager.ChangeScreenMode(DISPLAYMODE_FULLSCREEN | DISPLAYMODE_PAGEFLIP), 1);
  EXPECT_EQ(reported, DISPLAYMODE_FULLSCREEN | DISPLAYMODE_PAGEFLIP);
  EXPECT_EQ(client.log, "release;recreate;");
  ASSERT_NE(Device(), nullptr);
  EXPECT_TRUE(Device()->IsFlipMode());
  EXPECT_EQ(g_pDisplay, Device());
  (void)old;
  EXPECT_EQ(kept->GetDDS(), nullptr);  // dropped with the old device
  EXPECT_EQ(manager.RenderFrame(), 1);
  ASSERT_EQ(backBuffers.size(), 3u);
  EXPECT_EQ(backBuffers[1], nullptr);
  EXPECT_EQ(backBuffers[2], Device()->GetBackBuffer());
  manager.RemoveDeviceClient(&client);
  manager.Release();
  EXPECT_EQ(backBuffers.back(), nullptr);
}

TEST(DisplayScreenShots, NumbersFromTheSaveFolderNames) {
  struct Case {
    const char* name;
    int number;
  };
  const Case cases[] = {
      {"ScreenShot005.jpg", 5},       {"screenshot999.jpg", 999},       {"SCREENSHOT012.JPG", 12},
      {"ScreenShot12.jpg", 0},        {"ScreenShot012.jpeg.jpg", 12},   {"ScreenShot1000.jpg", 1000},
      {"ScreenShot12345.jpg", 12345}, {"ScreenShot10a0.jpg", 0},        {"Shot005.jpg", 0},
      {"ScreenShot005.png", 0},       {"ScreenShot99999999999.jpg", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseScreenShotNumber(c.name), c.number) << c.name;
}

TEST_P(DisplayCoreTest, PrintScreenWritesNumberedJpegsThatDecodeToTheFrame) {
  m_dir.MakeFolder("install/Save");
  for (const char* name : {"ScreenShot005.jpg", "ScreenShot012.jpg", "ScreenShot12.jpg"})
    std::ofstream(m_dir.Join(std::string("install/Save/") + name)) << "x";
  // Written by someone else after the scan: kept, the number after it is used.
  DisplayManager& manager = StartManager();
  EXPECT_EQ(manager.GetNextScreenShotNumber(), 13);
  std::ofstream(m_dir.Join("install/Save/ScreenShot013.jpg")) << "keep";

  Back().ColorFill(nullptr, Pixel(Format(), 31, 0, 0));
  const plat::Rect right{400, 0, 800, 600};
  Back().ColorFill(&right, Pixel(Format(), 0, 0, 31));
  Device()->Present(0, 1);
  EXPECT_EQ(manager.TakeScreenShot(), 1);
  EXPECT_EQ(manager.GetNextScreenShotNumber(), 15);
  EXPECT_EQ(manager.GetScreenShotsLeft(), 99);
  {
    std::ifstream kept(m_dir.Join("install/Save/ScreenShot013.jpg"));
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "keep");
  }
  std::ifstream file(m_dir.Join("install/Save/ScreenShot014.jpg"), std::ios::binary);
  ASSERT_TRUE(file.good());
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  plat::RgbImage image;
  ASSERT_TRUE(plat::JpegDecode(bytes.data(), bytes.size(), image));
  ASSERT_EQ(image.width, 800);
  ASSERT_EQ(image.height, 600);
  auto at = [&](int x, int y, int c) { return image.pixels[(static_cast<size_t>(y) * 800 + x) * 3 + c]; };
  EXPECT_NEAR(at(100, 300, 0), 0xF8, 6);
  EXPECT_NEAR(at(100, 300, 2), 0, 6);
  EXPECT_NEAR(at(700, 300, 0), 0, 6);
  EXPECT_NEAR(at(700, 300, 2), 0xF8, 6);

  // A new run counts the four-digit numbers too.
  m_manager.reset();
  std::ofstream(m_dir.Join("install/Save/ScreenShot1000.jpg")) << "x";
  StartManager();
  EXPECT_EQ(m_manager->GetNextScreenShotNumber(), 1001);
  EXPECT_EQ(ScreenShotFileName(1001), "Save\\ScreenShot1001.jpg");
}

TEST_P(DisplayCoreTest, AUsedUpAllowanceWritesNothingAndTellsTheScreen) {
  testsupport::RecordingApp app;
  DisplayManager& manager = StartManager();
  manager.SetScreenShotLimit(1);
  EXPECT_EQ(manager.TakeScreenShot(), 1);
  EXPECT_EQ(manager.TakeScreenShot(), 0);
  EXPECT_TRUE(plat::FileExists("Save\\ScreenShot001.jpg"));
  EXPECT_FALSE(plat::FileExists("Save\\ScreenShot002.jpg"));
  ASSERT_EQ(app.messages.size(), 1u);
  EXPECT_EQ(app.messages[0].kind, MSG_PACKET);
  EXPECT_EQ(app.messages[0].a, EVT_SCREENSHOT_LIMIT);
  EXPECT_NE(app.messages[0].a, 103);  // never a play screen's code for leaving the game
}

// The room, album and couple play screens present at once; every other screen, the tutorial
// included, after its 5 ms pause.
TEST_P(DisplayCoreTest, PlayScreensPresentAtOnceAndOthersAfterThePause) {
  testsupport::RecordingApp app;
  DisplayManager& manager = StartManager();
  for (int screen : {SCREEN_LOBBY, SCREEN_PLAY, SCREEN_TUTORIAL, SCREEN_PLAY_ALBUM, SCREEN_PLAY_COUPLE}) {
    app.currentScreen = screen;
    const uint32_t before = m_clock.ms;
    EXPECT_EQ(manager.RenderFrame(), 1);
    const bool atOnce = screen == SCREEN_PLAY || screen == SCREEN_PLAY_ALBUM || screen == SCREEN_PLAY_COUPLE;
    EXPECT_EQ(m_clock.ms - before, atOnce ? 0u : 5u) << screen;
  }
}

// The waits of a frame take the events as they come: a key pressed during the pause before
// presenting, and one released while the frame waits for the vertical blank, carry the millisecond
// they arrived in, not the moment the frame was done waiting.
TEST_P(DisplayCoreTest, KeysArrivingWhileTheFrameWaitsAreStampedAsTheyCome) {
  ASSERT_TRUE(plat::InitVideo());
  Configure([](plat::VideoConfig& config) { config.waitForVerticalBlank = true; });
  testsupport::RecordingApp app;
  app.currentScreen = SCREEN_TUTORIAL;
  DisplayManager& manager = StartManager();
  std::unique_ptr<plat::KeyboardDevice> keyboard = plat::KeyboardDevice::Create();
  ASSERT_TRUE(keyboard && keyboard->Acquire());
  m_clock.ms = 1000;
  // The pause ends at 1005; the next refresh of 60 Hz after it comes at 1016.
  m_clock.onSleep = [](uint32_t ms) {
    if (ms == 1002) EXPECT_TRUE(plat::QueueKeyEvent(31, true));
    if (ms == 1011) EXPECT_TRUE(plat::QueueKeyEvent(31, false));
  };
  EXPECT_EQ(manager.RenderFrame(), 1);
  m_clock.onSleep = nullptr;
  EXPECT_EQ(m_clock.ms, 1016u);

  plat::KeyItem items[4];
  int count = 0;
  ASSERT_EQ(keyboard->GetData(items, 4, count), plat::DeviceResult::Ok);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(items[0].data, plat::KEY_DOWN_BIT);
  EXPECT_EQ(items[0].time, 1002u);
  EXPECT_EQ(items[1].data, 0);
  EXPECT_EQ(items[1].time, 1011u);
}
