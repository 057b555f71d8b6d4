// Tests of the display device: start-up in both modes and formats, the pixel-format analysis, the
// 3D set-up and its registry values, presentation, lost surfaces and the shadow-buffer copies.
#include <gtest/gtest.h>

#include "TestSupport/DisplayCoreFixture.h"
#include "Platform/Text.h"

using displaytest::DisplayCoreTest;
using displaytest::Pixel;

namespace {

uint32_t Reg(const char* name) {
  uint32_t value = 0xFFFFFFFF;
  plat::RegReadDword("", name, value);
  return value;
}

}  // namespace

TEST_P(DisplayCoreTest, BlitModeComesUpAt16BitsWithTheScreensDepthAndAShadowBuffer) {
  DisplayManager& manager = StartManager();
  ASSERT_EQ(m_initResult, 1);
  Display* display = Device();
  EXPECT_EQ(display->GetBitDepth(), Format() == plat::PixelFormat::Rgb555 ? 15 : 16);
  EXPECT_EQ(display->GetWidth(), 800);
  EXPECT_EQ(display->GetHeight(), 600);
  ASSERT_NE(display->GetShadowBuffer(), nullptr);
  EXPECT_FALSE(display->IsFlipMode());
  // The headless desktop is 32-bit: windowed blit mode switches it to the same size at 16 bits.
  plat::DisplayMode mode;
  ASSERT_EQ(display->GetDirectDraw()->GetDisplayMode(mode), plat::DD_OK);
  EXPECT_EQ(mode.bitCount, 16);
  EXPECT_EQ(mode.width, 800);
  // The first frame is presented black; a second initialisation is refused.
  EXPECT_GE(display->GetDirectDraw()->GetPresentCount(), 1u);
  EXPECT_EQ(display->InitBlitMode(nullptr, 800, 600, 16, 0), DISPLAY_ERR_NODEVICE);
  EXPECT_EQ(g_pDisplayManager, &manager);
  EXPECT_EQ(g_pDisplay, display);
}

TEST_P(DisplayCoreTest, ASixteenBitDesktopIsLeftAloneInWindowedMode) {
  Configure([](plat::VideoConfig& c) { c.desktop = plat::DisplayMode{1024, 768, 16}; });
  StartManager();
  ASSERT_EQ(m_initResult, 1);
  plat::DisplayMode mode;
  Device()->GetDirectDraw()->GetDisplayMode(mode);
  EXPECT_EQ(mode.width, 1024);
  EXPECT_EQ(mode.height, 768);
}

TEST_P(DisplayCoreTest, WithoutADeviceTheManagerFailsAfterTellingThePlayer) {
  Configure([](plat::VideoConfig& c) { c.available = false; });
  StartManager();
  EXPECT_EQ(m_initResult, 0);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0], std::string("Error at DirectDrawCreateEx|") + plat::Lit("DirectX Ver8.1 이상을 설치하세요."));
}

TEST(DisplayPixelFormat, AnalysisOfFormatDescriptions) {
  struct Case {
    plat::PixelFormatDesc desc;
    int result, bitCount, redMax, redShift;
  };
  const Case cases[] = {
      {{plat::DDPF_RGB, 16, 0x7C00, 0x03E0, 0x001F, 0, 0}, 1, 15, 31, 10},
      {{plat::DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F, 0, 0}, 1, 16, 31, 11},
      {{plat::DDPF_RGB, 32, 0xFF0000, 0xFF00, 0xFF, 0, 0}, 1, 32, 255, 16},
      {{plat::DDPF_RGB, 24, 0xFF0000, 0xFF00, 0xFF, 0, 0}, 1, 24, 255, 16},
      {{plat::DDPF_RGB, 8, 0, 0, 0, 0, 0}, 1, 8, 0, 0},              // palettised: no masks
      {{plat::DDPF_LUMINANCE, 16, 0xFF, 0, 0, 0, 0}, 0, 0, 255, 0},  // not RGB
      {{plat::DDPF_RGB, 12, 0xF00, 0xF0, 0xF, 0, 0}, 1, 0, 15, 8},   // other counts become 0
  };
  for (const Case& c : cases) {
    PixelFormatRecord record;
    EXPECT_EQ(Display::AnalyzePixelFormat(c.desc, &record), c.result) << c.desc.bitCount;
    EXPECT_EQ(record.bitCount, c.bitCount) << c.desc.bitCount;
    EXPECT_EQ(record.redMax, c.redMax) << c.desc.bitCount;
    EXPECT_EQ(record.redShift, c.redShift) << c.desc.bitCount;
  }
}

TEST_P(DisplayCoreTest, FirstRunWrites3DModeAndAllowsNoEffectLevel) {
  StartManager();
  ASSERT_EQ(m_initResult, 1);
  EXPECT_EQ(Reg(kReg3DMode), 3u);
  EXPECT_TRUE(Device()->Is3DActive());
  EXPECT_EQ(Device()->GetMaxEffectLevel(), 0);
  EXPECT_FALSE(Device()->IsEffectLevelSupported(1));
}

TEST_P(DisplayCoreTest, FirstRunWithoutTheHardwareDeviceWritesTwo) {
  Configure([](plat::VideoConfig& c) { c.hal.present = false; });
  StartManager();
  ASSERT_EQ(m_initResult, 1);
  EXPECT_EQ(Reg(kReg3DMode), 2u);
  EXPECT_NE(Device()->GetD3DDevice(), nullptr);
}

TEST_P(DisplayCoreTest, EffectLevelFollowsTheDriversThreeDCapability) {
  plat::RegWriteDword("", kReg3DMode, 3);
  StartManager();
  EXPECT_EQ(Device()->GetMaxEffectLevel(), 2);
  EXPECT_TRUE(Device()->IsEffectLevelSupported(2));
  EXPECT_FALSE(Device()->IsEffectLevelSupported(3));
  m_manager.reset();

  Configure([](plat::VideoConfig& c) { c.caps = 0; });
  StartManager();
  EXPECT_EQ(Device()->GetMaxEffectLevel(), 0);

  Device()->Write3DEffectLevel(3);
  EXPECT_EQ(Reg(kReg3DEffectLevel), 0xFFFFFFFFu);
  Device()->Write3DEffectLevel(2);
  EXPECT_EQ(Display::Read3DEffectLevel(), 2);
}

// Without any z-buffer format the 3D set-up fails: the player is told once, 3D_Mode becomes 0 and
// the game goes on (it does not end through the error box).
TEST_P(DisplayCoreTest, ThreeDFailureAtStartUpGoesOnWithout3D) {
  Configure([](plat::VideoConfig& c) {
    c.hal.zBufferFormats.clear();
    c.rgb.zBufferFormats.clear();
  });
  DisplayManager& manager = StartManager();
  ASSERT_EQ(m_initResult, 1);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0], std::string(plat::Lit("주의")) + "|" + plat::Lit("3D 가속을 지원하지 않습니다."));
  EXPECT_FALSE(manager.Is3DActive());
  EXPECT_EQ(Device()->GetD3DDevice(), nullptr);
  EXPECT_EQ(Reg(kReg3DMode), 0u);
  const uint32_t presents = Device()->GetDirectDraw()->GetPresentCount();
  EXPECT_EQ(manager.RenderFrame(), 1);
  EXPECT_EQ(Device()->GetDirectDraw()->GetPresentCount(), presents + 1);
}

TEST_P(DisplayCoreTest, PageFlipFlipsOnlyWhileFlipIsAllowedAndCopiesOtherwise) {
  StartManager(DISPLAYMODE_FULLSCREEN | DISPLAYMODE_PAGEFLIP);
  ASSERT_EQ(m_initResult, 1);
  ASSERT_TRUE(Device()->IsFlipMode());
  const uint16_t red = Pixel(Format(), 31, 0, 0);
  Back().ColorFill(nullptr, red);
  // Flip not allowed (its start value): the back buffer is copied and keeps its pixels.
  Device()->Present(1, 1);
  EXPECT_EQ(Read(Primary(), 5, 5), red);
  EXPECT_EQ(Read(Back(), 5, 5), red);
  EXPECT_EQ(Presented(5, 5), 0xFF0000u);
  // Flip allowed: front and back swap.
  Back().ColorFill(nullptr, 0);
  Device()->SetFlipAllowed(1);
  Device()->Present(0, 1);
  EXPECT_EQ(Read(Primary(), 5, 5), 0);
  EXPECT_EQ(Read(Back(), 5, 5), red);
}

TEST_P(DisplayCoreTest, LostSurfacesAreRestoredAtPresentABoundedNumberOfTimes) {
  StartManager();
  m_video.LoseSurfaces();
  ASSERT_TRUE(Back().IsLost() || Primary().IsLost());
  Device()->Present(0, 1);
  EXPECT_FALSE(Back().IsLost());
  EXPECT_FALSE(Primary().IsLost());
  EXPECT_EQ(Device()->GetFailedRestores(), 0);

  // While the device refuses restores every present costs one attempt and the frame, nothing more.
  m_video.LoseSurfaces();
  m_video.SetRestoreBlocked(true);
  for (int i = 0; i < 10; ++i) Device()->Present(0, 1);
  EXPECT_EQ(Device()->GetFailedRestores(), 10);
  EXPECT_TRUE(Primary().IsLost());
  m_video.SetRestoreBlocked(false);
  Device()->Present(0, 1);
  Device()->Present(0, 1);
  EXPECT_FALSE(Primary().IsLost());
  EXPECT_FALSE(Back().IsLost());
}

// A block copied into the shadow buffer is clipped to the shadow buffer and to the image: a
// rectangle reaching past either touches nothing outside them.
TEST_P(DisplayCoreTest, ShadowCopiesClipToTheShadowBufferAndTheImage) {
  StartManager();
  const uint16_t green = Pixel(Format(), 0, 31, 0);
  DXSurface image;
  ASSERT_EQ(image.CreateSurface(20, 10, MEMORY_SYSTEM, 0), 0);
  image.Fill(green, nullptr);
  // Larger than the image and hanging over the bottom-right corner of the screen.
  const plat::Rect over{790, 595, 900, 700};
  EXPECT_EQ(Device()->CopySurfaceToShadow(&image, &over, 0), 1);
  const plat::SurfaceView shadow = Device()->GetShadowView();
  EXPECT_EQ(shadow.Row(595)[790], green);
  EXPECT_EQ(shadow.Row(599)[799], green);
  EXPECT_EQ(shadow.Row(594)[790], 0);
  // Off the top-left: the image's visible part lands at the corner.
  const plat::Rect before{-15, -5, 5, 5};
  EXPECT_EQ(Device()->CopySurfaceToShadow(&image, &before, 0), 1);
  EXPECT_EQ(shadow.Row(0)[0], green);
  EXPECT_EQ(shadow.Row(4)[4], green);
  EXPECT_EQ(shadow.Row(5)[0], 0);
  EXPECT_EQ(shadow.Row(0)[5], 0);
  // A keyed image leaves its key pixels out.
  const uint16_t key = Pixel(Format(), 31, 0, 31);
  DXSurface keyed;
  ASSERT_EQ(keyed.CreateSurface(4, 1, MEMORY_SYSTEM, key), 0);
  keyed.Fill(green, nullptr);
  keyed.FillRect(1, 0, 2, 1, key);
  const plat::Rect at{100, 100, 104, 101};
  EXPECT_EQ(Device()->CopySurfaceToShadow(&keyed, &at, 0), 1);
  EXPECT_EQ(shadow.Row(100)[100], green);
  EXPECT_EQ(shadow.Row(100)[101], 0);
  EXPECT_EQ(shadow.Row(100)[102], green);
  image.ReleaseAll();
  keyed.ReleaseAll();
}

INSTANTIATE_TEST_SUITE_P(Formats, DisplayCoreTest,
                         ::testing::Values(plat::PixelFormat::Rgb555, plat::PixelFormat::Rgb565), [](const auto& info) {
                           return info.param == plat::PixelFormat::Rgb555 ? "Rgb555" : "Rgb565";
                         });
