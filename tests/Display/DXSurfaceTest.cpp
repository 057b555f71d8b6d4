// Raw-frame images: loading through the archives on both pixel formats, drawing modes, damaged
// files, released and lost device surfaces, textures with an alpha plane.
#include <gtest/gtest.h>

#include "Display/DXSurface.h"
#include "TestSupport/ImageFixture.h"
#include "Platform/Text.h"

namespace displaytest {
namespace {

using assets::ImageFrame;
using assets::ImageOptions;

// A w x h frame whose pixel (x, y) is a distinct RGB555 colour.
ImageFrame Pattern(uint16_t w, uint16_t h, int16_t x = 0, int16_t y = 0) {
  ImageFrame f;
  f.x = x;
  f.y = y;
  f.width = w;
  f.height = h;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      f.pixels.push_back(static_cast<uint16_t>(((i * 3 + 1) & 31) << 10 | ((j * 5 + 2) & 31) << 5 | 7));
  return f;
}

class DXSurfaceTest : public ImageTest {};

TEST_P(DXSurfaceTest, LoadsConvertsAndDrawsKeyedFramesExactly) {
  ImageFrame f = Pattern(7, 3, 2, 1);
  f.pixels[1] = 0x7C1F;  // the key colour: skipped by keyed draws
  ImageOptions options;
  options.colorKey = 0x7C1F;
  WriteArchive(1, {{"Button.kxs", assets::WriteImage({f, Pattern(5, 5)}, options)}});

  DXSurface* image = nullptr;
  m_surfaces->LoadSurface(&image, "Button.kxs", 1, 0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetLoadState(), LOADSTATE_READY);
  EXPECT_TRUE(m_surfaces->Contains(image, 0));
  EXPECT_EQ(image->GetFrameCount(), 2);
  EXPECT_EQ(image->GetDrawMode(), DRAWMODE_KEYED);
  // 7 x 3 is made as 8 x 4 and still counts as 7 x 3.
  EXPECT_EQ(image->GetDDS()->GetWidth(), 8);
  EXPECT_EQ(image->GetDDS()->GetHeight(), 4);
  EXPECT_EQ(image->GetFrameWidth(), 7);
  EXPECT_EQ(image->GetFrameSourceRect().right, 7);
  EXPECT_EQ(image->GetColorKey(), Format() == plat::PixelFormat::Rgb565 ? 0xF81F : 0x7C1F);

  const uint16_t background = 0x0421;
  FillBack(background);
  ASSERT_EQ(image->Draw(nullptr, 10, 20), 1);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 7; ++i) {
      const uint16_t want = (i == 1 && j == 0) ? background : Screen(f.pixels[j * 7 + i]);
      EXPECT_EQ(Read(Back(), 12 + i, 21 + j), want) << i << "," << j;
    }
  EXPECT_EQ(Read(Back(), 19, 21), background);  // the padding column is not drawn

  // Without a key, mode 2 copies every pixel.
  WriteArchive(1, {{"Plain.kxs", assets::WriteImage({Pattern(4, 2)})}});
  DXSurface* plain = nullptr;
  m_surfaces->LoadSurface(&plain, "Plain.kxs", 1, 0);
  ASSERT_EQ(plain->GetLoadState(), LOADSTATE_READY);
  plain->SetDrawMode(DRAWMODE_KEYED);
  plain->Draw(nullptr, 0, 0);
  EXPECT_EQ(Read(Back(), 3, 1), Screen(Pattern(4, 2).pixels[7]));

  // Frames are chosen by index; an index past the count keeps the current frame.
  EXPECT_EQ(image->SetFrame(1), 2);
  EXPECT_EQ(image->SetFrame(5), 2);
  EXPECT_EQ(image->GetCurrentFrame(), 1);
  EXPECT_EQ(image->GetFrameRect(1).left, 2);
  EXPECT_EQ(image->GetFrameRect(3).left, -100);
}

TEST_P(DXSurfaceTest, DrawIsClippedToTargetAndSource) {
  WriteArchive(1, {{"Big.kxs", assets::WriteImage({Pattern(16, 16)})}});
  DXSurface* image = nullptr;
  m_surfaces->LoadSurface(&image, "Big.kxs", 1, 0);
  FillBack(0);
  // Half off the top-left corner: the lower-right part lands at (0, 0).
  EXPECT_EQ(image->Draw(nullptr, -10, -12), 1);
  EXPECT_EQ(Read(Back(), 0, 0), Screen(Pattern(16, 16).pixels[12 * 16 + 10]));
  EXPECT_EQ(Read(Back(), 6, 4), 0);
  // A source rectangle larger than the frame is cut to the frame.
  const plat::Rect huge{-5, -5, 100, 100};
  EXPECT_EQ(image->Draw(nullptr, 790, 590, &huge), 1);
  EXPECT_EQ(Read(Back(), 799, 599), Screen(Pattern(16, 16).pixels[4 * 16 + 4]));
}

TEST_P(DXSurfaceTest, HalfTransparentModeReadsTheShadowAndStaysInside) {
  WriteArchive(1, {{"Half.kxs", assets::WriteImage({Pattern(8, 8)})}});
  DXSurface* image = nullptr;
  m_surfaces->LoadSurface(&image, "Half.kxs", 1, 0);
  image->SetDrawMode(DRAWMODE_HALF);
  const uint16_t shadow = Format() == plat::PixelFormat::Rgb565 ? 0xF800 : 0x7C00;
  FillShadow(shadow);
  FillBack(0x1234);
  // Over the bottom-right corner of the screen: only the 3 x 2 part inside is written.
  ASSERT_EQ(image->Draw(nullptr, 797, 598), 1);
  const uint16_t m = HalfMask();
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) {
      const uint16_t s = Screen(Pattern(8, 8).pixels[j * 8 + i]);
      EXPECT_EQ(Read(Back(), 797 + i, 598 + j), static_cast<uint16_t>(((s >> 1) & m) + ((shadow >> 1) & m)));
    }
  EXPECT_EQ(Read(Back(), 796, 598), 0x1234);
  // Entirely off screen: nothing drawn.
  EXPECT_EQ(image->Draw(nullptr, -50, 700), 0);
}

struct DamagedCase {
  const char* what;
  assets::Bytes bytes;
};

TEST_P(DXSurfaceTest, DamagedFilesAreRefusedWithTheHeaderMessage) {
  assets::Bytes good = assets::WriteImage({Pattern(4, 4), Pattern(3, 2)});
  ImageOptions badTag;
  badTag.tag = 0x1234;
  ImageOptions noFrames;
  noFrames.frameCount = 0;
  ImageOptions manyFrames;
  manyFrames.frameCount = 60000;
  assets::Bytes truncated(good.begin(), good.end() - 3);
  ImageFrame empty;
  empty.width = 0;
  empty.height = 5;
  // 65535 x 65535 claimed by a few bytes.
  assets::Bytes huge = assets::WriteImage({Pattern(1, 1)});
  huge[12] = huge[13] = huge[14] = huge[15] = 0xFF;
  const std::vector<DamagedCase> cases = {
      {"tag", assets::WriteImage({Pattern(2, 2)}, badTag)},
      {"count 0", assets::WriteImage({Pattern(2, 2)}, noFrames)},
      {"count past the table", assets::WriteImage({Pattern(2, 2)}, manyFrames)},
      {"pixels cut short", truncated},
      {"header cut short", assets::Bytes(good.begin(), good.begin() + 5)},
      {"empty frame", assets::WriteImage({empty})},
      {"frame larger than the entry", huge},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteArchive(1, {{"Bad.kxs", c.bytes}});
    m_boxes.clear();
    DXSurface* image = nullptr;
    m_surfaces->LoadSurface(&image, "Bad.kxs", 1, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetLoadState(), LOADSTATE_NONE);
    EXPECT_FALSE(m_surfaces->Contains(image, 0));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find(plat::Lit("파일 해더 정보를 로딩하지 못했습니다")), std::string::npos);
    EXPECT_EQ(image->Draw(nullptr, 0, 0), 0);  // the manager still owns it
  }
  // A missing entry gets the archive's own message.
  WriteArchive(2, {});
  m_boxes.clear();
  DXSurface missing;
  EXPECT_EQ(missing.Load("Nothing.kxs", 2, 0), 0);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_NE(m_boxes[0].find(plat::Lit("게임 정보를 로딩하지 못했습니다")), std::string::npos);
}

TEST_P(DXSurfaceTest, ReleasedFreedAndLostSurfacesComeBackWithTheirPixels) {
  const ImageFrame f = Pattern(6, 6);
  WriteArchive(1, {{"Keep.kxs", assets::WriteImage({f})}});
  DXSurface* image = nullptr;
  m_surfaces->LoadSurface(&image, "Keep.kxs", 1, 1);
  ASSERT_EQ(image->GetLoadState(), LOADSTATE_READY);

  // Device surfaces dropped (screen-mode change): drawn again on demand from the pixel copies.
  image->ReleaseDevice();
  EXPECT_EQ(image->GetLoadState(), LOADSTATE_PIXELS);
  EXPECT_FALSE(image->GetDDS());
  FillBack(0);
  EXPECT_EQ(image->Draw(nullptr, 0, 0), 1);
  EXPECT_EQ(Read(Back(), 5, 5), Screen(f.pixels[35]));

  // Pixel copies freed: read again from the archive.
  image->FreePixels();
  EXPECT_EQ(image->GetLoadState(), LOADSTATE_FREED);
  EXPECT_EQ(image->GetPixels(0), nullptr);
  FillBack(0);
  EXPECT_EQ(image->Draw(nullptr, 1, 1), 1);
  EXPECT_EQ(Read(Back(), 6, 6), Screen(f.pixels[35]));
  EXPECT_EQ(image->GetLoadState(), LOADSTATE_READY);

  // Lost: a lock restores the surface and writes the pixels again.
  m_video.LoseSurfaces();
  ASSERT_EQ(image->Lock(nullptr), plat::DD_OK);
  EXPECT_EQ(image->GetSurfaceDesc().view.Row(2)[3], Screen(f.pixels[2 * 6 + 3]));
  ASSERT_EQ(image->Lock(nullptr), plat::DD_OK);  // counted
  EXPECT_EQ(image->GetLockCount(), 2);
  image->Unlock();
  EXPECT_TRUE(image->GetDDS()->IsLocked());
  image->Unlock();
  EXPECT_FALSE(image->GetDDS()->IsLocked());

  // A device that refuses restores: the lock gives up after a bounded number of tries.
  m_video.LoseSurfaces();
  m_video.SetRestoreBlocked(true);
  EXPECT_NE(image->Lock(nullptr), plat::DD_OK);
  EXPECT_EQ(image->GetLockCount(), 0);
  m_video.SetRestoreBlocked(false);
}

TEST_P(DXSurfaceTest, FillsAndPixelOnlyLoads) {
  WriteArchive(0, {{"Item.kxs", assets::WriteImage({Pattern(4, 4)})},
                   {"ItemAlpha.kxs", assets::WriteImage({Pattern(4, 4)}, ImageOptions{true, 0, {}, {}})}});
  DXSurface* item = new DXSurface();
  EXPECT_EQ(item->LoadPixels("Item.kxs", 0, 1), 1);
  EXPECT_EQ(item->GetLoadState(), LOADSTATE_PIXELS);
  EXPECT_FALSE(item->GetDDS());
  EXPECT_TRUE(m_surfaces->Contains(item, 1));
  m_boxes.clear();
  DXSurface alpha;
  EXPECT_EQ(alpha.LoadPixels("ItemAlpha.kxs", 0, 1), 0);  // the alpha tag is refused here
  EXPECT_EQ(m_boxes.size(), 1u);

  DXSurface own;
  ASSERT_EQ(own.CreateSurface(10, 10, MEMORY_SYSTEM, 0), plat::DD_OK);
  EXPECT_EQ(own.GetFrameCount(), 1);
  own.FillRGB(0x0000FF, nullptr);  // red
  plat::VideoSurface& s = *own.GetDDS();
  EXPECT_EQ(Read(s, 3, 3), Format() == plat::PixelFormat::Rgb565 ? 0xF800 : 0x7C00);
  EXPECT_EQ(own.FillRect(20, 20, 30, 30, 0), 1);  // outside the frame: nothing, success
  own.FillRect(-5, -5, 2, 2, 0x001F);
  EXPECT_EQ(Read(s, 1, 1), 0x001F);
  EXPECT_NE(Read(s, 2, 2), 0x001F);
}

TEST_P(DXSurfaceTest, TexturesGetAGreyAlphaSurface) {
  if (Device()->GetD3DDevice() == nullptr) GTEST_SKIP() << "no 3D device";
  ImageFrame f = Pattern(5, 3);
  f.alpha = {0, 8, 100, 200, 255, 0, 8, 100, 200, 255, 0, 8, 100, 200, 255};
  WriteArchive(2, {{"Glow.KXT", assets::WriteImage({f}, ImageOptions{true, 0, {}, {}})}});
  DXSurface* texture = nullptr;
  m_surfaces->LoadSurface(&texture, "Glow.KXT", 2, 0);
  ASSERT_EQ(texture->GetLoadState(), LOADSTATE_READY);
  EXPECT_TRUE(texture->IsTexture());
  ASSERT_TRUE(texture->GetDDSAlpha());
  EXPECT_EQ(texture->GetDDS()->GetKind(), plat::SurfaceKind::Texture);
  const int depth = texture->GetPixelFormatRecord().bitCount;
  for (int i = 0; i < 5; ++i) {
    const unsigned a = f.alpha[i];
    const uint16_t want =
        depth == 16 ? static_cast<uint16_t>((a >> 2) << 5 | (a >> 3) * 0x801) : static_cast<uint16_t>((a >> 3) * 0x421);
    EXPECT_EQ(Read(*texture->GetDDSAlpha(), i, 0), want) << i;
  }
  // Textures are drawn by the 3D pass, not blitted.
  texture->SetDrawMode(DRAWMODE_ALPHA);
  FillBack(0);
  texture->Draw(nullptr, 0, 0);
  EXPECT_EQ(Read(Back(), 0, 0), 0);
}

// Painted into the shadow buffer without a rectangle, a frame lands at its own rectangle: read from
// the whole surface, or from the caller's lock when it holds one.
TEST_P(DXSurfaceTest, ShadowPaintingWithoutARectangleUsesTheFramesOwnRectangle) {
  const ImageFrame f = Pattern(6, 4, 30, 40);
  WriteArchive(1, {{"Static.kxs", assets::WriteImage({f})}});
  DXSurface* image = nullptr;
  m_surfaces->LoadSurface(&image, "Static.kxs", 1, 0);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->GetLoadState(), LOADSTATE_READY);

  FillShadow(0);
  ASSERT_EQ(Device()->CopySurfaceToShadow(image, nullptr, 0), 1);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ShadowAt(30 + i, 40 + j), Screen(f.pixels[j * 6 + i])) << i << "," << j;
  EXPECT_EQ(ShadowAt(36, 40), 0);
  EXPECT_EQ(ShadowAt(30, 44), 0);

  // The caller holds a lock over columns 2..5 and rows 1..3: that part goes to the frame's corner.
  FillShadow(0);
  const plat::Rect part{2, 1, 6, 4};
  ASSERT_EQ(image->Lock(&part), plat::DD_OK);
  ASSERT_EQ(Device()->CopySurfaceToShadow(image, nullptr, 0), 1);
  image->Unlock();
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(ShadowAt(30 + i, 40 + j), Screen(f.pixels[(j + 1) * 6 + i + 2])) << i << "," << j;
  EXPECT_EQ(ShadowAt(34, 40), 0);
  EXPECT_EQ(ShadowAt(30, 43), 0);
  EXPECT_EQ(ShadowAt(0, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, DXSurfaceTest,
                         ::testing::Values(plat::PixelFormat::Rgb565, plat::PixelFormat::Rgb555), FormatName);

}  // namespace
}  // namespace displaytest
