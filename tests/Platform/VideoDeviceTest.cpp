// Tests of the video device on both pixel formats: clipped blits against a per-pixel reference,
// colour keys, stretching, fills, locks and device contexts, flip and copy presentation with the
// gamma ramp, the video-memory budget, lost surfaces, and presenting on a real (dummy) window.
#include "Platform/Video.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Clock.h"
#include "Platform/Raster3D.h"
#include "Platform/VideoTest.h"
#include "Platform/WindowSdl.h"

namespace plat {
namespace {

class VideoTest : public ::testing::TestWithParam<PixelFormat> {
 protected:
  void SetUp() override {
    InstallTestVideo(&m_video);
    VideoConfig config = VideoConfig::Default(GetParam());
    config.waitForVerticalBlank = false;
    config.desktop = DisplayMode{800, 600, 16};
    Configure(config);
  }
  void TearDown() override {
    m_device.reset();
    InstallTestVideo(nullptr);
  }

  void Configure(const VideoConfig& config) {
    m_device.reset();
    m_video.SetConfig(config);
    m_device = VideoDevice::Create();
    ASSERT_NE(m_device, nullptr);
  }

  SurfacePtr Make(int w, int h, MemoryPlace memory = MemoryPlace::System) {
    SurfaceRequest req;
    req.width = w;
    req.height = h;
    req.memory = memory;
    SurfacePtr s;
    EXPECT_EQ(m_device->CreateSurface(req, s), DD_OK);
    return s;
  }

  // Every pixel gets a distinct value (never 0, so that copies show).
  static void Pattern(VideoSurface& s, uint16_t seed) {
    SurfaceView v;
    ASSERT_EQ(s.Lock(nullptr, v), DD_OK);
    for (int y = 0; y < v.height; ++y)
      for (int x = 0; x < v.width; ++x) v.Row(y)[x] = static_cast<uint16_t>(seed + y * 97 + x + 1);
    s.Unlock();
  }

  static std::vector<uint16_t> Pixels(VideoSurface& s) {
    SurfaceView v;
    EXPECT_EQ(s.Lock(nullptr, v), DD_OK);
    std::vector<uint16_t> out;
    for (int y = 0; y < v.height; ++y) out.insert(out.end(), v.Row(y), v.Row(y) + v.width);
    s.Unlock();
    return out;
  }

  TestVideo m_video;
  std::unique_ptr<VideoDevice> m_device;
};

INSTANTIATE_TEST_SUITE_P(Formats, VideoTest, ::testing::Values(PixelFormat::Rgb555, PixelFormat::Rgb565),
                         [](const auto& info) { return info.param == PixelFormat::Rgb555 ? "Rgb555" : "Rgb565"; });

TEST_P(VideoTest, ReportsItsPixelFormatAndPitch) {
  SurfacePtr s = Make(7, 3);
  const PixelFormatDesc f = s->GetPixelFormat();
  EXPECT_EQ(f.flags, DDPF_RGB);
  EXPECT_EQ(f.bitCount, 16u);
  if (GetParam() == PixelFormat::Rgb555) {
    EXPECT_EQ(f.redMask, 0x7C00u);
    EXPECT_EQ(f.greenMask, 0x03E0u);
  } else {
    EXPECT_EQ(f.redMask, 0xF800u);
    EXPECT_EQ(f.greenMask, 0x07E0u);
  }
  EXPECT_EQ(f.blueMask, 0x001Fu);
  SurfaceView v;
  ASSERT_EQ(s->Lock(nullptr, v), DD_OK);
  EXPECT_EQ(v.width, 7);
  EXPECT_EQ(v.height, 3);
  EXPECT_GE(v.pitch, 7);  // rows are padded: code must step by the pitch
  EXPECT_EQ(v.format, GetParam());
  s->Unlock();
}

// BltFast and Blt without stretching, against a reference that copies pixel by pixel and checks
// every coordinate on both sides.
TEST_P(VideoTest, UnscaledBlitsClipToTargetAndSource) {
  struct Case {
    int x, y;
    Rect src;
  };
  const Case cases[] = {
      {2, 3, {0, 0, 10, 6}},           {-4, -2, {0, 0, 10, 6}},
      {15, 9, {0, 0, 10, 6}},          {-20, 0, {0, 0, 10, 6}},
      {3, 2, {-3, -2, 12, 9}},         {0, 0, {8, 4, 30, 30}},
      {19, 11, {0, 0, 10, 6}},         {5, 5, {4, 4, 4, 6}},
      {-2147483000, 0, {0, 0, 10, 6}}, {2147483000, 2147483000, {0, 0, 10, 6}},
  };
  SurfacePtr src = Make(10, 6);
  Pattern(*src, 1000);
  const std::vector<uint16_t> srcPixels = Pixels(*src);
  for (const Case& c : cases) {
    for (int viaBlt = 0; viaBlt < 2; ++viaBlt) {
      SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y << " src " << c.src.left << "," << c.src.top << ","
                                      << c.src.right << "," << c.src.bottom << " blt " << viaBlt);
      SurfacePtr dst = Make(20, 12);
      ASSERT_EQ(dst->ColorFill(nullptr, 0), DD_OK);
      if (viaBlt) {
        if (static_cast<int64_t>(c.x) + c.src.Width() > INT32_MAX) continue;
        const Rect dr{c.x, c.y, c.x + c.src.Width(), c.y + c.src.Height()};
        ASSERT_EQ(dst->Blt(&dr, *src, &c.src, BlitKey::None), DD_OK);
      } else {
        ASSERT_EQ(dst->BltFast(c.x, c.y, *src, &c.src, BlitKey::None), DD_OK);
      }
      const std::vector<uint16_t> got = Pixels(*dst);
      for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) {
          const int64_t sx = static_cast<int64_t>(x) - c.x + c.src.left, sy = static_cast<int64_t>(y) - c.y + c.src.top;
          const bool inside = sx >= std::max(0, c.src.left) && sx < std::min(10, c.src.right) &&
                              sy >= std::max(0, c.src.top) && sy < std::min(6, c.src.bottom);
          const uint16_t want = inside ? srcPixels[sy * 10 + sx] : 0;
          ASSERT_EQ(got[y * 20 + x], want) << "at " << x << "," << y;
        }
    }
  }
}

// Rectangles and positions anywhere in the range of int: every blit, stretch, fill and lock stays
// inside both surfaces without overflowing (an UndefinedBehaviorSanitizer test), and a stretch
// over the whole range still takes each pixel from under its centre.
TEST_P(VideoTest, RectanglesAtTheLimitsOfIntAreSafe) {
  const int values[] = {INT32_MIN, INT32_MIN + 1, -1000000000, -1, 0, 3, 1000000000, INT32_MAX - 1, INT32_MAX};
  std::vector<Rect> rects;
  for (int a : values)
    for (int b : values) rects.push_back(Rect{a, a, b, b});
  SurfacePtr src = Make(10, 6);
  src->SetColorKey(0x1111);
  SurfacePtr dst = Make(20, 12);
  SurfaceView view;
  for (const Rect& s : rects) {
    for (int v : values) {
      dst->BltFast(v, v, *src, &s, BlitKey::Source);
      dst->BltFast(v, v / -2, *src, &s, BlitKey::None);
    }
    for (const Rect& d : rects) {
      dst->Blt(&d, *src, &s, BlitKey::None);
      dst->Blt(&d, *src, &s, BlitKey::Source);
    }
    dst->ColorFill(&s, 0x2222);
    if (dst->Lock(&s, view) == DD_OK) {
      EXPECT_LE(view.width, 20);
      dst->Unlock();
    }
  }
  // The whole range of int stretched onto the surface: the middle of the source lands in the
  // middle of the destination.
  Pattern(*src, 0);
  const Rect whole{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  const Rect all{0, 0, 10, 6};
  ASSERT_EQ(dst->ColorFill(nullptr, 0), DD_OK);
  ASSERT_EQ(dst->Blt(&whole, *src, &all, BlitKey::None), DD_OK);
  const std::vector<uint16_t> from = Pixels(*src), got = Pixels(*dst);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(got[x], from[3 * 10 + 5]) << x;
  // The same as twice the source around the origin.
  const Rect part{-10, -6, 10, 6};
  ASSERT_EQ(dst->Blt(&part, *src, &all, BlitKey::None), DD_OK);
  EXPECT_EQ(Pixels(*dst)[0], from[3 * 10 + 5]);
}

TEST_P(VideoTest, SourceKeySkipsKeyPixelsOnlyWhenTheSourceHasAKey) {
  SurfacePtr src = Make(4, 1);
  SurfaceView v;
  ASSERT_EQ(src->Lock(nullptr, v), DD_OK);
  const uint16_t row[4] = {5, 0x1234, 5, 7};
  std::memcpy(v.pixels, row, sizeof row);
  src->Unlock();
  SurfacePtr dst = Make(4, 1);

  // No key on the source: a keyed blit copies every pixel.
  dst->ColorFill(nullptr, 9);
  ASSERT_EQ(dst->BltFast(0, 0, *src, nullptr, BlitKey::Source), DD_OK);
  EXPECT_EQ(Pixels(*dst), (std::vector<uint16_t>{5, 0x1234, 5, 7}));

  src->SetColorKey(5);
  uint16_t key = 0;
  ASSERT_EQ(src->GetColorKey(key), DD_OK);
  EXPECT_EQ(key, 5);
  dst->ColorFill(nullptr, 9);
  ASSERT_EQ(dst->BltFast(0, 0, *src, nullptr, BlitKey::Source), DD_OK);
  EXPECT_EQ(Pixels(*dst), (std::vector<uint16_t>{9, 0x1234, 9, 7}));
  // Stretched keyed blit too.
  dst->ColorFill(nullptr, 9);
  const Rect wide{0, 0, 4, 1}, half{0, 0, 2, 1};
  ASSERT_EQ(dst->Blt(&wide, *src, &half, BlitKey::Source), DD_OK);
  EXPECT_EQ(Pixels(*dst), (std::vector<uint16_t>{9, 9, 0x1234, 0x1234}));
  // Without the key flag every pixel goes.
  ASSERT_EQ(dst->BltFast(0, 0, *src, nullptr, BlitKey::None), DD_OK);
  EXPECT_EQ(Pixels(*dst), (std::vector<uint16_t>{5, 0x1234, 5, 7}));

  src->ClearColorKey();
  EXPECT_EQ(src->GetColorKey(key), DDERR_NOCOLORKEY);
}

TEST_P(VideoTest, StretchTakesThePixelUnderEachCentreAndClips) {
  SurfacePtr src = Make(4, 2);
  Pattern(*src, 0);
  const std::vector<uint16_t> s = Pixels(*src);
  SurfacePtr dst = Make(8, 4);

  // Twice the size: every source pixel becomes a 2 x 2 block.
  ASSERT_EQ(dst->Blt(nullptr, *src, nullptr, BlitKey::None), DD_OK);
  std::vector<uint16_t> d = Pixels(*dst);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(d[y * 8 + x], s[(y / 2) * 4 + x / 2]) << x << "," << y;

  // Half the size: each destination centre falls on the odd source pixels 1, 3, 5, 7.
  SurfacePtr big = Make(8, 4);
  Pattern(*big, 300);
  const std::vector<uint16_t> b = Pixels(*big);
  SurfacePtr small = Make(4, 2);
  ASSERT_EQ(small->Blt(nullptr, *big, nullptr, BlitKey::None), DD_OK);
  d = Pixels(*small);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) ASSERT_EQ(d[y * 4 + x], b[(y * 2 + 1) * 8 + x * 2 + 1]);

  // Off the target's edges and with a source rectangle reaching past the source: only the
  // destination pixels over real source pixels change.
  dst->ColorFill(nullptr, 0);
  const Rect dr{-2, -2, 6, 2};  // 8 x 4 onto the top-left, half of it off the surface
  const Rect sr{-1, 0, 3, 2};   // 4 x 2, a column left of the source
  ASSERT_EQ(dst->Blt(&dr, *src, &sr, BlitKey::None), DD_OK);
  d = Pixels(*dst);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      uint16_t want = 0;
      if (x < 6 && y < 2) {
        const int sx = -1 + (x + 2) / 2, sy = (y + 2) / 2;
        if (sx >= 0) want = s[sy * 4 + sx];
      }
      ASSERT_EQ(d[y * 8 + x], want) << x << "," << y;
    }
}

TEST_P(VideoTest, OverlappingCopyWithinOneSurfaceActsLikeATemporary) {
  for (int dir = 0; dir < 4; ++dir) {
    SurfacePtr s = Make(16, 8);
    Pattern(*s, 7);
    const std::vector<uint16_t> before = Pixels(*s);
    const int dx = dir == 0 ? 3 : dir == 1 ? -3 : 0, dy = dir == 2 ? 2 : dir == 3 ? -2 : 0;
    const Rect sr{4, 2, 12, 6};
    ASSERT_EQ(s->BltFast(sr.left + dx, sr.top + dy, *s, &sr, BlitKey::None), DD_OK);
    const std::vector<uint16_t> after = Pixels(*s);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) {
        const int sx = x - dx, sy = y - dy;
        const bool moved = sx >= sr.left && sx < sr.right && sy >= sr.top && sy < sr.bottom;
        ASSERT_EQ(after[y * 16 + x], moved ? before[sy * 16 + sx] : before[y * 16 + x]) << dir << ": " << x << "," << y;
      }
  }
}

TEST_P(VideoTest, FillAndLockClipToTheSurface) {
  SurfacePtr s = Make(6, 4);
  s->ColorFill(nullptr, 1);
  const Rect fill{4, 2, 100, 100};
  ASSERT_EQ(s->ColorFill(&fill, 0x7FFF), DD_OK);
  const std::vector<uint16_t> p = Pixels(*s);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(p[y * 6 + x], (x >= 4 && y >= 2) ? 0x7FFF : 1);

  SurfaceView v;
  Rect locked;
  const Rect want{-3, 1, 3, 9};
  ASSERT_EQ(s->Lock(&want, v, &locked), DD_OK);
  EXPECT_EQ(locked.left, 0);
  EXPECT_EQ(locked.top, 1);
  EXPECT_EQ(locked.right, 3);
  EXPECT_EQ(locked.bottom, 4);
  EXPECT_EQ(v.width, 3);
  EXPECT_EQ(v.height, 3);
  v.Row(0)[0] = 0x4321;  // the view starts at the clipped rectangle

  // While locked: no second lock, no blit, no device context.
  SurfaceView other;
  DeviceContext* dc = nullptr;
  EXPECT_EQ(s->Lock(nullptr, other), DDERR_SURFACEBUSY);
  EXPECT_EQ(s->ColorFill(nullptr, 0), DDERR_SURFACEBUSY);
  EXPECT_EQ(s->GetDC(dc), DDERR_SURFACEBUSY);
  ASSERT_EQ(s->Unlock(), DD_OK);
  EXPECT_EQ(s->Unlock(), DDERR_NOTLOCKED);
  EXPECT_EQ(Pixels(*s)[1 * 6 + 0], 0x4321);

  const Rect outside{6, 0, 9, 4};
  EXPECT_EQ(s->Lock(&outside, v), DDERR_INVALIDRECT);
  const Rect inverted{3, 3, 1, 1};
  EXPECT_EQ(s->BltFast(0, 0, *s, &inverted, BlitKey::None), DDERR_INVALIDRECT);
}

TEST_P(VideoTest, DeviceContextExposesThePixelsUntilReleased) {
  SurfacePtr s = Make(10, 5);
  DeviceContext* dc = nullptr;
  ASSERT_EQ(s->GetDC(dc), DD_OK);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->view.width, 10);
  EXPECT_EQ(dc->view.height, 5);
  EXPECT_EQ(dc->view.format, GetParam());
  EXPECT_EQ(dc->font, nullptr);
  EXPECT_FALSE(dc->transparent);
  dc->view.Row(4)[9] = 0x0ABC;
  dc->transparent = true;
  SurfaceView v;
  EXPECT_EQ(s->Lock(nullptr, v), DDERR_SURFACEBUSY);
  DeviceContext* second = nullptr;
  EXPECT_EQ(s->GetDC(second), DDERR_SURFACEBUSY);
  DeviceContext stranger;
  EXPECT_EQ(s->ReleaseDC(&stranger), DDERR_NODC);
  ASSERT_EQ(s->ReleaseDC(dc), DD_OK);
  EXPECT_EQ(Pixels(*s)[4 * 10 + 9], 0x0ABC);
  // A new context starts from the defaults again.
  ASSERT_EQ(s->GetDC(dc), DD_OK);
  EXPECT_FALSE(dc->transparent);
  s->ReleaseDC(dc);
}

TEST_P(VideoTest, VideoMemoryBudgetFailsVideoAndFallsBackForEither) {
  VideoConfig config = m_video.Config();
  config.videoMemoryBytes = 100 * 1024;
  Configure(config);
  uint32_t total = 0, free = 0;
  m_device->GetAvailableVidMem(&total, &free);
  EXPECT_EQ(total, 100u * 1024);
  EXPECT_EQ(free, 100u * 1024);

  SurfacePtr a = Make(128, 256, MemoryPlace::Video);  // 64 KiB
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->IsInVideoMemory());
  m_device->GetAvailableVidMem(&total, &free);
  EXPECT_EQ(free, 36u * 1024);

  SurfaceRequest req;
  req.width = 128;
  req.height = 256;
  req.memory = MemoryPlace::Video;
  SurfacePtr b;
  EXPECT_EQ(m_device->CreateSurface(req, b), DDERR_OUTOFVIDEOMEMORY);
  EXPECT_FALSE(b);
  req.memory = MemoryPlace::Either;
  ASSERT_EQ(m_device->CreateSurface(req, b), DD_OK);
  EXPECT_FALSE(b->IsInVideoMemory());

  a.reset();  // its memory comes back
  m_device->GetAvailableVidMem(&total, &free);
  EXPECT_EQ(free, 100u * 1024);

  m_video.SetVideoMemoryBudget(0);
  req.memory = MemoryPlace::Video;
  EXPECT_EQ(m_device->CreateSurface(req, b), DDERR_OUTOFVIDEOMEMORY);

  // Sizes outside the limits are refused.
  req.memory = MemoryPlace::System;
  for (auto [w, h] : {std::pair{0, 4}, {4, -1}, {kMaxSurfaceSide + 1, 1}}) {
    req.width = w;
    req.height = h;
    EXPECT_EQ(m_device->CreateSurface(req, b), DDERR_INVALIDPARAMS) << w << "x" << h;
  }
}

// A surface whose pixels cannot be allocated takes nothing from the budget and gives nothing back,
// also when the back buffer of a flip chain is the one that fails.
TEST_P(VideoTest, FailedAllocationsLeaveTheBudgetExact) {
  VideoConfig config = m_video.Config();
  config.videoMemoryBytes = 4u << 20;
  Configure(config);
  SurfacePtr held = Make(128, 256, MemoryPlace::Video);  // 64 KiB
  uint32_t total = 0, free = 0;
  m_device->GetAvailableVidMem(&total, &free);
  const uint32_t expected = free;
  ASSERT_EQ(expected, (4u << 20) - 64 * 1024);

  struct Case {
    SurfaceKind kind;
    int backBuffers, after;  // allocations that succeed before the failing one
  };
  for (const Case& c : {Case{SurfaceKind::Offscreen, 0, 0}, Case{SurfaceKind::Primary, 0, 0},
                        Case{SurfaceKind::Primary, 1, 0}, Case{SurfaceKind::Primary, 1, 1}}) {
    SurfaceRequest req;
    req.kind = c.kind;
    req.width = 256;
    req.height = 256;
    req.memory = MemoryPlace::Video;
    req.backBufferCount = c.backBuffers;
    m_video.FailAllocations(1, c.after);
    SurfacePtr s;
    EXPECT_EQ(m_device->CreateSurface(req, s), DDERR_OUTOFMEMORY);
    EXPECT_FALSE(s);
    m_device->GetAvailableVidMem(&total, &free);
    EXPECT_EQ(free, expected) << static_cast<int>(c.kind) << " " << c.backBuffers << " " << c.after;
  }
  // The budget still counts what is made and given back afterwards.
  SurfacePtr chain;
  SurfaceRequest req;
  req.kind = SurfaceKind::Primary;
  req.backBufferCount = 1;
  ASSERT_EQ(m_device->CreateSurface(req, chain), DD_OK);
  chain.reset();
  held.reset();
  m_device->GetAvailableVidMem(&total, &free);
  EXPECT_EQ(free, 4u << 20);
}

TEST_P(VideoTest, LostSurfacesFailUntilRestoredAndComeBackBlack) {
  SurfacePtr vid = Make(8, 8, MemoryPlace::Video);
  SurfacePtr sys = Make(8, 8, MemoryPlace::System);
  Pattern(*vid, 1);
  m_video.LoseSurfaces();
  EXPECT_TRUE(vid->IsLost());
  EXPECT_FALSE(sys->IsLost());
  SurfaceView v;
  DeviceContext* dc = nullptr;
  EXPECT_EQ(vid->Lock(nullptr, v), DDERR_SURFACELOST);
  EXPECT_EQ(vid->GetDC(dc), DDERR_SURFACELOST);
  EXPECT_EQ(vid->BltFast(0, 0, *sys, nullptr, BlitKey::None), DDERR_SURFACELOST);
  EXPECT_EQ(sys->BltFast(0, 0, *vid, nullptr, BlitKey::None), DDERR_SURFACELOST);

  // A device that refuses restores (another program holds the screen) keeps it lost.
  m_video.SetRestoreBlocked(true);
  EXPECT_EQ(vid->Restore(), DDERR_WRONGMODE);
  EXPECT_TRUE(vid->IsLost());
  m_video.SetRestoreBlocked(false);
  ASSERT_EQ(vid->Restore(), DD_OK);
  EXPECT_FALSE(vid->IsLost());
  for (uint16_t p : Pixels(*vid)) ASSERT_EQ(p, 0);
  EXPECT_EQ(sys->Restore(), DD_OK);  // not lost: nothing to do
}

TEST_P(VideoTest, FlipChainSwapsAndPresentsAndRestoresWithItsPrimary) {
  SurfaceRequest req;
  req.kind = SurfaceKind::Primary;
  req.backBufferCount = 1;
  req.renderTarget = true;
  SurfacePtr primary;
  ASSERT_EQ(m_device->CreateSurface(req, primary), DD_OK);
  EXPECT_EQ(primary->GetWidth(), 800);
  SurfacePtr second;
  EXPECT_EQ(m_device->CreateSurface(req, second), DDERR_PRIMARYSURFACEALREADYEXISTS);
  SurfacePtr back = primary->GetAttachedBackBuffer();
  ASSERT_TRUE(back);

  const uint16_t white = GetParam() == PixelFormat::Rgb555 ? 0x7FFF : 0xFFFF;
  const Rect r{10, 20, 11, 21};
  back->ColorFill(nullptr, 0);
  back->ColorFill(&r, white);
  const uint32_t before = m_device->GetPresentCount();
  ASSERT_EQ(primary->Flip(FlipWait::NoWait), DD_OK);
  EXPECT_EQ(m_device->GetPresentCount(), before + 1);
  const std::vector<uint32_t>& frame = m_device->GetPresentedFrame();
  ASSERT_EQ(frame.size(), 800u * 600);
  EXPECT_EQ(frame[20 * 800 + 10], 0xFFFFFFu);
  EXPECT_EQ(frame[20 * 800 + 11], 0u);

  // The old front is now the back buffer.
  SurfaceView v;
  ASSERT_EQ(primary->Lock(nullptr, v), DD_OK);
  EXPECT_EQ(v.Row(20)[10], white);
  primary->Unlock();

  SurfacePtr plain = Make(4, 4);
  EXPECT_EQ(plain->Flip(FlipWait::NoWait), DDERR_NOTFLIPPABLE);

  m_video.LoseSurfaces();
  EXPECT_EQ(primary->Flip(FlipWait::NoWait), DDERR_SURFACELOST);
  EXPECT_EQ(back->Restore(), DDERR_IMPLICITLYCREATED);
  ASSERT_EQ(primary->Restore(), DD_OK);
  EXPECT_FALSE(back->IsLost());
  EXPECT_EQ(primary->Flip(FlipWait::NoWait), DD_OK);
}

TEST_P(VideoTest, CopyToThePrimaryPresentsThroughTheGammaRamp) {
  VideoConfig config = m_video.Config();
  config.desktop = DisplayMode{1024, 700, 32};  // a desktop larger than the frame
  Configure(config);
  SurfaceRequest req;
  req.kind = SurfaceKind::Primary;
  SurfacePtr primary;
  ASSERT_EQ(m_device->CreateSurface(req, primary), DD_OK);
  EXPECT_EQ(primary->GetWidth(), 1024);
  SurfacePtr back = Make(800, 600);

  // Pure channels at full strength and a mid grey.
  const bool is555 = GetParam() == PixelFormat::Rgb555;
  const uint16_t red = is555 ? 0x7C00 : 0xF800, grey = is555 ? (16 << 10 | 16 << 5 | 16) : (16 << 11 | 32 << 5 | 16);
  back->ColorFill(nullptr, red);
  const Rect g{0, 0, 1, 1};
  back->ColorFill(&g, grey);
  ASSERT_EQ(primary->Blt(nullptr, *back, nullptr, BlitKey::None), DD_OK);  // 800 x 600 onto the top-left
  const std::vector<uint32_t>& frame = m_device->GetPresentedFrame();
  const uint32_t greyOut = is555 ? 0x848484u : 0x848284u;
  EXPECT_EQ(frame[0], greyOut);
  EXPECT_EQ(frame[1], 0xFF0000u);

  GammaRamp ramp;
  ASSERT_EQ(m_device->GetGammaRamp(ramp), DD_OK);
  EXPECT_EQ(ramp.red[255], 255 * 256);  // the identity
  for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<uint16_t>(i * 128);
  ASSERT_EQ(m_device->SetGammaRamp(ramp), DD_OK);
  const Rect where{0, 0, 800, 600};
  ASSERT_EQ(primary->Blt(&where, *back, nullptr, BlitKey::None), DD_OK);
  EXPECT_EQ(frame[0], (greyOut >> 1) & 0x7F7F7Fu);
  EXPECT_EQ(frame[1], 0x7F0000u);

  for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = 0;
  m_device->SetGammaRamp(ramp);
  primary->Blt(&where, *back, nullptr, BlitKey::None);
  for (uint32_t p : frame) ASSERT_EQ(p, 0u);

  // Without the gamma capability there is no ramp.
  config.caps2 = 0;
  Configure(config);
  EXPECT_EQ(m_device->GetGammaRamp(ramp), DDERR_UNSUPPORTED);
  EXPECT_EQ(m_device->SetGammaRamp(ramp), DDERR_UNSUPPORTED);
}

// The frame as presented stays what was presented: pixels written into the primary afterwards
// (through a lock, a device context, a restore or the 3D device) and a later ramp do not reach it.
TEST_P(VideoTest, ThePresentedFrameIsWhatWasPresented) {
  SurfaceRequest req;
  req.kind = SurfaceKind::Primary;
  req.renderTarget = true;
  SurfacePtr primary;
  ASSERT_EQ(m_device->CreateSurface(req, primary), DD_OK);
  const bool is555 = GetParam() == PixelFormat::Rgb555;
  const uint16_t red = is555 ? 0x7C00 : 0xF800, blue = 0x001F;
  std::unique_ptr<Raster3D> d3d;
  ASSERT_EQ(m_device->CreateDevice3D(Device3DType::Hal, primary, d3d), DD_OK);
  const std::vector<TransformedVertex> quad = {
      {0, 0, 0, 1, 0xFF0000FF, 0, 0, 0}, {800, 0, 0, 1, 0xFF0000FF, 0, 0, 0}, {800, 600, 0, 1, 0xFF0000FF, 0, 0, 0}};
  d3d->SetColorOp(0, TextureOp::SelectArg2);
  d3d->SetColorArgs(0, TextureArg::Texture, TextureArg::Diffuse);
  d3d->SetCullMode(CullMode::None);

  const std::vector<std::function<void()>> writes = {
      [&] {
        SurfaceView v;
        ASSERT_EQ(primary->Lock(nullptr, v), DD_OK);
        v.Row(0)[0] = blue;
        primary->Unlock();
      },
      [&] {
        DeviceContext* dc = nullptr;
        ASSERT_EQ(primary->GetDC(dc), DD_OK);
        dc->view.Row(0)[0] = blue;
        primary->ReleaseDC(dc);
      },
      [&] {
        m_video.LoseSurfaces();
        ASSERT_EQ(primary->Restore(), DD_OK);
      },
      [&] {
        ASSERT_EQ(d3d->BeginScene(), DD_OK);
        ASSERT_EQ(d3d->DrawPrimitive(VertexFormat::Transformed, quad.data(), 3), DD_OK);
        d3d->EndScene();
      },
      [&] {
        GammaRamp dark;
        ASSERT_EQ(m_device->SetGammaRamp(dark), DD_OK);
      },
  };
  for (size_t i = 0; i < writes.size(); ++i) {
    SCOPED_TRACE(i);
    GammaRamp identity;
    for (int c = 0; c < 256; ++c)
      identity.red[c] = identity.green[c] = identity.blue[c] = static_cast<uint16_t>(c * 256);
    ASSERT_EQ(m_device->SetGammaRamp(identity), DD_OK);
    ASSERT_EQ(primary->ColorFill(nullptr, red), DD_OK);  // presented
    writes[i]();
    const std::vector<uint32_t>& frame = m_device->GetPresentedFrame();
    EXPECT_EQ(frame[0], 0xFF0000u);
    EXPECT_EQ(frame[599 * 800 + 799], 0xFF0000u);
  }
}

// A main window that is not shown (SDL's dummy driver gives one without a display).
WindowHandle HiddenWindow() {
  WindowDesc desc;
  desc.title = "video";
  desc.visible = false;
  desc.proc = DefWindowProc;
  return CreateMainWindow(desc);
}

// Presenting by copying a whole surface onto the primary: whatever happens to the source afterwards
// (written in part, written over whole, restored, drawn on in 3D, let go), the primary, anything
// copied from it and the presented frame hold what was presented, and the source what was drawn.
TEST_P(VideoTest, ThePrimaryKeepsWhatWasCopiedOntoIt) {
  VideoConfig config = m_video.Config();
  config.desktop = DisplayMode{1024, 700, 16};  // a primary larger than the frame
  Configure(config);
  SurfaceRequest req;
  req.kind = SurfaceKind::Primary;
  SurfacePtr primary;
  ASSERT_EQ(m_device->CreateSurface(req, primary), DD_OK);
  SurfaceRequest plain;
  plain.width = 800;
  plain.height = 600;
  plain.memory = MemoryPlace::Video;
  plain.renderTarget = true;
  const uint16_t red = GetParam() == PixelFormat::Rgb555 ? 0x7C00 : 0xF800, blue = 0x001F;
  const Rect part{10, 10, 20, 20};
  std::unique_ptr<Raster3D> d3d;
  struct Change {
    const char* what;
    std::function<void(SurfacePtr&)> apply;
    bool sourceStays;  // the source still exists and shows blue
  };
  const std::vector<Change> changes = {
      {"nothing", [](SurfacePtr&) {}, false},
      {"part filled", [&](SurfacePtr& s) { ASSERT_EQ(s->ColorFill(&part, blue), DD_OK); }, false},
      {"filled whole", [&](SurfacePtr& s) { ASSERT_EQ(s->ColorFill(nullptr, blue), DD_OK); }, true},
      {"copied over whole",
       [&](SurfacePtr& s) {
         SurfacePtr other = Make(800, 600);
         other->ColorFill(nullptr, blue);
         ASSERT_EQ(s->BltFast(0, 0, *other, nullptr, BlitKey::None), DD_OK);
       },
       true},
      {"locked and written",
       [&](SurfacePtr& s) {
         SurfaceView v;
         ASSERT_EQ(s->Lock(nullptr, v), DD_OK);
         v.Row(15)[15] = blue;
         s->Unlock();
       },
       false},
      {"lost and restored",
       [&](SurfacePtr& s) {
         m_video.LoseSurfaces();
         ASSERT_EQ(s->Restore(), DD_OK);
         ASSERT_EQ(primary->Restore(), DD_OK);  // lost too: the presented pixels come back black
       },
       false},
      {"drawn on in 3D",
       [&](SurfacePtr& s) {
         ASSERT_EQ(m_device->CreateDevice3D(Device3DType::Hal, s, d3d), DD_OK);
         const std::vector<TransformedVertex> tri = {{0, 0, 0, 1, 0xFF0000FF, 0, 0, 0},
                                                     {800, 0, 0, 1, 0xFF0000FF, 0, 0, 0},
                                                     {0, 600, 0, 1, 0xFF0000FF, 0, 0, 0}};
         d3d->SetColorOp(0, TextureOp::SelectArg2);
         d3d->SetColorArgs(0, TextureArg::Texture, TextureArg::Diffuse);
         d3d->SetCullMode(CullMode::None);
         ASSERT_EQ(d3d->BeginScene(), DD_OK);
         ASSERT_EQ(d3d->DrawPrimitive(VertexFormat::Transformed, tri.data(), 3), DD_OK);
         d3d->EndScene();
         d3d.reset();
       },
       false},
      {"let go", [](SurfacePtr& s) { s.reset(); }, false},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    SurfacePtr back;
    ASSERT_EQ(m_device->CreateSurface(plain, back), DD_OK);
    // Two frames presented, each written over whole first, as the screens draw theirs.
    for (uint16_t colour : {blue, red}) {
      ASSERT_EQ(back->ColorFill(nullptr, colour), DD_OK);
      const Rect where{0, 0, 800, 600};
      ASSERT_EQ(primary->Blt(&where, *back, nullptr, BlitKey::None), DD_OK);
    }
    c.apply(back);
    const bool restored = std::string(c.what) == "lost and restored";
    const uint16_t shown = restored ? 0 : red;
    SurfacePtr copy = Make(800, 600);
    ASSERT_EQ(copy->BltFast(0, 0, *primary, nullptr, BlitKey::None), DD_OK);
    for (const SurfacePtr* s : {&primary, &copy}) {
      SurfaceView v;
      ASSERT_EQ((*s)->Lock(nullptr, v), DD_OK);
      EXPECT_EQ(v.Row(15)[15], shown);
      EXPECT_EQ(v.Row(599)[799], shown);
      (*s)->Unlock();
    }
    if (!restored) EXPECT_EQ(m_device->GetPresentedFrame()[15 * 800 + 15], 0xFF0000u);
    if (c.sourceStays) EXPECT_EQ(Pixels(*back)[15 * 800 + 15], blue);
  }
}

// On SDL's dummy driver the window's picture can be read back: it is the presented frame, through
// the device's own 16-bit format with the identity ramp and through the ramp's table otherwise.
TEST(VideoDevice, TheWindowShowsThePresentedFrame) {
  WindowHandle window = HiddenWindow();
  ASSERT_NE(window, nullptr);
  for (PixelFormat format : {PixelFormat::Rgb565, PixelFormat::Rgb555}) {
    TestVideo video(VideoConfig::Default(format));
    video.Config().waitForVerticalBlank = false;
    video.Config().desktop = DisplayMode{800, 600, 16};
    InstallTestVideo(&video);
    auto device = VideoDevice::Create();
    ASSERT_EQ(device->SetCooperativeLevel(window, CooperativeLevel::Normal), DD_OK);
    SurfaceRequest req;
    req.kind = SurfaceKind::Primary;
    SurfacePtr primary;
    ASSERT_EQ(device->CreateSurface(req, primary), DD_OK);
    SurfaceRequest plain;
    plain.width = 800;
    plain.height = 600;
    SurfacePtr back;
    ASSERT_EQ(device->CreateSurface(plain, back), DD_OK);
    SurfaceView v;
    ASSERT_EQ(back->Lock(nullptr, v), DD_OK);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) v.Row(y)[x] = static_cast<uint16_t>(x * 83 + y * 7);
    back->Unlock();
    SDL_Renderer* renderer = SDL_GetRenderer(GetSdlWindow(window));
    ASSERT_NE(renderer, nullptr);
    for (int step : {256, 160}) {
      SCOPED_TRACE(testing::Message() << (format == PixelFormat::Rgb565 ? "565" : "555") << " ramp " << step);
      GammaRamp ramp;
      for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<uint16_t>(i * step);
      ASSERT_EQ(device->SetGammaRamp(ramp), DD_OK);
      ASSERT_EQ(primary->Blt(nullptr, *back, nullptr, BlitKey::None), DD_OK);
      std::vector<uint32_t> shown(800 * 600);
      ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, shown.data(), 800 * 4), 0)
          << SDL_GetError();
      const std::vector<uint32_t>& frame = device->GetPresentedFrame();
      // SDL widens 16-bit pixels by its own rounding: one step of 255 either way is the same colour.
      const int tolerance = step == 256 ? 1 : 0;
      int wrong = 0;
      for (size_t i = 0; i < shown.size(); ++i)
        for (int shift : {0, 8, 16}) {
          const int a = static_cast<int>(shown[i] >> shift & 0xFF), b = static_cast<int>(frame[i] >> shift & 0xFF);
          wrong += std::abs(a - b) > tolerance;
        }
      EXPECT_EQ(wrong, 0);
    }
  }
  InstallTestVideo(nullptr);
  DestroyWindow(window);
}

TEST_P(VideoTest, ADesktopSmallerThanTheFrameIsPaddedBlack) {
  VideoConfig config = m_video.Config();
  config.desktop = DisplayMode{640, 480, 16};
  Configure(config);
  SurfaceRequest req;
  req.kind = SurfaceKind::Primary;
  SurfacePtr primary;
  ASSERT_EQ(m_device->CreateSurface(req, primary), DD_OK);
  SurfacePtr back = Make(800, 600);
  back->ColorFill(nullptr, 0x001F);
  ASSERT_EQ(primary->Blt(nullptr, *back, nullptr, BlitKey::None), DD_OK);  // stretched onto 640 x 480
  const std::vector<uint32_t>& frame = m_device->GetPresentedFrame();
  EXPECT_EQ(frame[479 * 800 + 639], 0x0000FFu);
  EXPECT_EQ(frame[479 * 800 + 640], 0u);
  EXPECT_EQ(frame[480 * 800], 0u);
}

TEST_P(VideoTest, DisplayModesAreKeptAndRestored) {
  VideoConfig config = m_video.Config();
  config.desktop = DisplayMode{1280, 1024, 32};
  Configure(config);
  DisplayMode mode;
  m_device->GetDisplayMode(mode);
  EXPECT_EQ(mode.width, 1280);
  EXPECT_EQ(mode.bitCount, 32);
  ASSERT_EQ(m_device->SetDisplayMode(1280, 1024, 16), DD_OK);
  m_device->GetDisplayMode(mode);
  EXPECT_EQ(mode.bitCount, 16);
  EXPECT_EQ(m_device->SetDisplayMode(800, 600, 12), DDERR_UNSUPPORTEDMODE);
  EXPECT_EQ(m_device->SetDisplayMode(0, 600, 16), DDERR_UNSUPPORTEDMODE);
  m_device->RestoreDisplayMode();
  m_device->GetDisplayMode(mode);
  EXPECT_EQ(mode.bitCount, 32);
}

TEST_P(VideoTest, SurfacesOutlivingTheirDeviceStayLost) {
  SurfacePtr s = Make(8, 8, MemoryPlace::System);
  m_device.reset();
  EXPECT_TRUE(s->IsLost());
  EXPECT_EQ(s->Restore(), DDERR_WRONGMODE);
  SurfaceView v;
  EXPECT_EQ(s->Lock(nullptr, v), DDERR_SURFACELOST);
  s.reset();  // and can still be let go
}

TEST_P(VideoTest, CapabilitySetsAreWhatTheTestChose) {
  std::vector<PixelFormatDesc> formats;
  ASSERT_EQ(m_device->EnumTextureFormats(Device3DType::Hal, formats), DD_OK);
  ASSERT_FALSE(formats.empty());
  EXPECT_NE(formats.front().flags & DDPF_ALPHAPIXELS, 0u);  // alpha formats come first
  EXPECT_EQ(formats.back().redMask, PixelFormatDesc::Of(GetParam()).redMask);
  ASSERT_EQ(m_device->EnumZBufferFormats(Device3DType::Hal, formats), DD_OK);
  EXPECT_EQ(formats.at(0).flags, DDPF_ZBUFFER);
  EXPECT_NE(m_device->GetCaps() & DDCAPS_3D, 0u);

  VideoConfig config = m_video.Config();
  config.hal.present = false;
  config.caps = 0;
  config.rgb.desc.textureOpCaps = D3DTEXOPCAPS_SELECTARG1;
  Configure(config);
  EXPECT_EQ(m_device->EnumZBufferFormats(Device3DType::Hal, formats), DDERR_NOTFOUND);
  Device3DDesc desc;
  EXPECT_EQ(m_device->GetDevice3DDesc(Device3DType::Hal, desc), DDERR_NOTFOUND);
  ASSERT_EQ(m_device->GetDevice3DDesc(Device3DType::Rgb, desc), DD_OK);
  EXPECT_EQ(desc.textureOpCaps, D3DTEXOPCAPS_SELECTARG1);
  EXPECT_EQ(m_device->GetCaps(), 0u);

  // The 3D device needs a render target of this device.
  SurfacePtr plain = Make(16, 16);
  std::unique_ptr<Raster3D> d3d;
  EXPECT_EQ(m_device->CreateDevice3D(Device3DType::Rgb, plain, d3d), DDERR_INVALIDCAPS);
  EXPECT_EQ(m_device->CreateDevice3D(Device3DType::Hal, plain, d3d), DDERR_NOTFOUND);

  // Texture formats other than the plain 16-bit ones are refused.
  SurfaceRequest req;
  req.kind = SurfaceKind::Texture;
  req.width = req.height = 8;
  PixelFormatDesc alpha{DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x7C00, 0x03E0, 0x001F, 0x8000, 0};
  req.format = &alpha;
  SurfacePtr tex;
  EXPECT_EQ(m_device->CreateSurface(req, tex), DDERR_INVALIDPIXELFORMAT);
  const PixelFormatDesc other =
      PixelFormatDesc::Of(GetParam() == PixelFormat::Rgb555 ? PixelFormat::Rgb565 : PixelFormat::Rgb555);
  req.format = &other;
  ASSERT_EQ(m_device->CreateSurface(req, tex), DD_OK);
  EXPECT_NE(tex->GetFormat(), GetParam());
}

TEST(VideoDevice, UnavailableDeviceIsNotMade) {
  TestVideo video;
  video.Config().available = false;
  InstallTestVideo(&video);
  EXPECT_EQ(VideoDevice::Create(), nullptr);
  EXPECT_EQ(video.GetLiveDeviceCount(), 0);
  InstallTestVideo(nullptr);
}

TEST(VideoDevice, VerticalBlankWaitsForTheNextRefreshUnlessTurnedOff) {
  ManualClock clock;
  clock.ms = 1005;
  InstallManualClock(&clock);
  TestVideo video;
  InstallTestVideo(&video);
  auto device = VideoDevice::Create();
  ASSERT_EQ(device->WaitForVerticalBlank(), DD_OK);
  EXPECT_EQ(clock.ms.load(), 1016u);  // 61 x 1000 / 60
  video.Config().waitForVerticalBlank = false;
  device = VideoDevice::Create();
  device->WaitForVerticalBlank();
  EXPECT_EQ(clock.ms.load(), 1016u);
  InstallManualClock(nullptr);
  InstallTestVideo(nullptr);
}

// On SDL's dummy driver the window is real enough to carry a renderer and a streaming texture.
TEST(VideoDevice, PresentsOnTheMainWindowAndLetsItGo) {
  WindowHandle window = HiddenWindow();
  ASSERT_NE(window, nullptr);
  TestVideo video(VideoConfig::Default(PixelFormat::Rgb555));
  video.Config().waitForVerticalBlank = false;
  video.Config().desktop = DisplayMode{800, 600, 16};
  InstallTestVideo(&video);
  {
    auto device = VideoDevice::Create();
    EXPECT_TRUE(device->IsHeadless());
    ASSERT_EQ(device->SetCooperativeLevel(window, CooperativeLevel::Normal), DD_OK);
    EXPECT_FALSE(device->IsHeadless());
    SurfaceRequest req;
    req.kind = SurfaceKind::Primary;
    req.backBufferCount = 1;
    SurfacePtr primary;
    ASSERT_EQ(device->CreateSurface(req, primary), DD_OK);
    primary->GetAttachedBackBuffer()->ColorFill(nullptr, 0x7C00);
    ASSERT_EQ(primary->Flip(FlipWait::VerticalBlank), DD_OK);
    EXPECT_EQ(device->GetPresentedFrame()[0], 0xFF0000u);
    ASSERT_EQ(device->SetCooperativeLevel(window, CooperativeLevel::ExclusiveFullScreen), DD_OK);
    ASSERT_EQ(device->SetCooperativeLevel(window, CooperativeLevel::Normal), DD_OK);
  }
  // A second device takes the window over after the first one let it go.
  {
    auto device = VideoDevice::Create();
    EXPECT_EQ(device->SetCooperativeLevel(window, CooperativeLevel::Normal), DD_OK);
    int notAWindow = 0;
    EXPECT_EQ(device->SetCooperativeLevel(reinterpret_cast<WindowHandle>(&notAWindow), CooperativeLevel::Normal),
              DDERR_INVALIDPARAMS);
  }
  DestroyWindow(window);
  InstallTestVideo(nullptr);
}

}  // namespace
}  // namespace plat
