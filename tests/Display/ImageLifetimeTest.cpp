// Images and everything else that outlives what it was made on: every kind of holder of the device
// drawn alike before and after a screen-mode change (an AddressSanitizer test: a stale pointer into
// the old device shows as a use after free in the sanitizer build), and loads that fail through the
// surface manager leave nothing behind (a LeakSanitizer test).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Display/DXSprite.h"
#include "Display/DXSurface.h"
#include "Display/Drawable.h"
#include "Display/SurfaceFont.h"
#include "Display/Texture.h"
#include "TestSupport/ImageFixture.h"

namespace displaytest {
namespace {

class ImageLifetimeTest : public ImageTest {};

// Every failed load hands out an image that draws nothing and is not cached; the manager deletes it
// with its group, so the caller neither frees it nor leaks it.
TEST_P(ImageLifetimeTest, FailedLoadsAreOwnedByTheManagerAndFreedWithTheirGroup) {
  assets::ImageFrame frame;
  frame.width = frame.height = 2;
  frame.pixels.assign(4, 0x1234);
  assets::ImageOptions badTag;
  badTag.tag = 0x1234;
  WriteArchive(
      1, {{"Bad.kxs", assets::WriteImage({frame}, badTag)}, {"Bad.kxi", assets::Bytes{0, 0, 0x11, 0x11, 1, 0, 0, 0}}});
  for (int group : {SURFACE_GROUP_SCREEN, SURFACE_GROUP_KEPT}) {
    SCOPED_TRACE(group);
    for (const char* name : {"Bad.kxs", "Missing.kxs"}) {
      DXSurface* image = nullptr;
      m_surfaces->LoadSurface(&image, name, 1, group);
      ASSERT_NE(image, nullptr) << name;
      EXPECT_FALSE(m_surfaces->Contains(image, group));
      EXPECT_EQ(image->Draw(nullptr, 0, 0), 0);
      DXSurface* again = nullptr;
      m_surfaces->LoadSurface(&again, name, 1, group);  // not cached: the archive is tried again
      EXPECT_NE(again, image);
      DXPictureSurface* picture = nullptr;
      m_surfaces->LoadPicture(&picture, name, 1, group);
      ASSERT_NE(picture, nullptr);
      EXPECT_FALSE(m_surfaces->Contains(picture, group));
    }
    for (const char* name : {"Bad.kxi", "Missing.kxi"}) {
      DXSprite* sprite = nullptr;
      m_surfaces->LoadSprite(&sprite, name, 1, group);
      ASSERT_NE(sprite, nullptr) << name;
      EXPECT_FALSE(m_surfaces->Contains(sprite, group));
      EXPECT_EQ(sprite->GetFrameCount(), 0);
      const plat::Rect all{0, 0, 8, 8};
      EXPECT_EQ(sprite->Draw(nullptr, 0, 0, &all), 0);
    }
  }
  EXPECT_EQ(m_surfaces->GetGroupSize(SURFACE_GROUP_SCREEN), 0);
  EXPECT_EQ(m_surfaces->GetGroupSize(SURFACE_GROUP_KEPT), 0);
  // Group 0 goes with every screen; both go at shutdown (the fixture's tear-down).
  m_surfaces->ReleaseGroup(SURFACE_GROUP_SCREEN);
}

// One of each kind that points into the device, made before the change and drawn after it exactly
// as before: a cached sprite over the shadow buffer, a colour box, a font made through the display
// manager, a quad and the drawable that places it, the play field's generated quads with the lane
// pass run from a draw hook, images outside the surface manager, and a drawable whose target is the
// back buffer itself.
TEST_P(ImageLifetimeTest, EveryHolderOfTheDeviceOutlivesAScreenModeChange) {
  if (Device()->GetD3DDevice() == nullptr) GTEST_SKIP() << "no 3D device";
  DisplayManager& manager = *m_manager;
  assets::SpriteFrame runs;
  runs.width = 6;
  runs.height = 2;
  runs.runs.push_back(assets::SpriteRunData{0, 0, {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x4210, 0x2108}, {}});
  runs.runs.push_back(assets::SpriteRunData{2, 1, {0x7FFF, 0x7FFF}, {}});
  const uint16_t white = assets::Rgb555(255, 255, 255);
  WriteArchive(1, {{"Note.kxi", assets::WriteSprite({runs})},
                   {"Tile.kxs", assets::WriteImage({assets::SolidFrame(8, 8, 0x3DEF, 0x7C00)})}});
  WriteArchive(2, {{"Flash.kxt", assets::WriteImage({assets::SolidFrame(16, 16, white, white)})}});

  DXSprite* sprite = nullptr;
  m_surfaces->LoadSprite(&sprite, "Note.kxi", 1, SURFACE_GROUP_SCREEN);
  ASSERT_TRUE(m_surfaces->Contains(sprite, SURFACE_GROUP_SCREEN));
  sprite->SetDrawMode(DRAWMODE_HALFSHADOW);
  DXSprite* box = nullptr;
  m_surfaces->LoadSprite(&box, nullptr, 1, SURFACE_GROUP_KEPT);
  box->SetAlpha(Screen(0x001F), 40);
  box->SetDrawMode(DRAWMODE_COLORBOX);
  SurfaceFont* font = manager.CreateFont(nullptr, 6, 12, 400);
  ASSERT_NE(font, nullptr);

  auto* quad = new DXTexture();
  ASSERT_EQ(quad->Create(2, "Flash.kxt"), plat::DD_OK);
  manager.AddTexture(quad);
  auto* placer = new Drawable();
  placer->SetTexture(quad, 40, 300);
  placer->SetFrame(1, 0);
  manager.AddDrawable(placer, 0);
  DXNTexture lanes, effect;
  ASSERT_EQ(lanes.Create(NTEX_MASK_A), plat::DD_OK);
  ASSERT_EQ(effect.Create(NTEX_MASK_C), plat::DD_OK);
  manager.AddNTexture(&lanes);
  manager.AddNTexture(&effect);
  auto* hook = new Drawable();
  hook->SetDrawCallback([&] {
    manager.DrawNTextures(0);
    return 1;
  });
  manager.AddDrawable(hook, 0);

  std::unique_ptr<DXSurface> blank(CreateBlank(512));
  ASSERT_TRUE(blank);
  DXSurface half;  // made on its own, outside the surface manager
  ASSERT_EQ(half.CreateSurface(8, 8, MEMORY_SYSTEM, 0), plat::DD_OK);
  half.SetDrawMode(DRAWMODE_HALF);
  DXSurface* tile = nullptr;
  m_surfaces->LoadSurface(&tile, "Tile.kxs", 1, SURFACE_GROUP_SCREEN);
  auto* onBack = new Drawable();
  onBack->SetSurface(tile, 700, 20, 1, DRAWMODE_OPAQUE, BackBuffer());
  onBack->SetFrame(1, 0);

  // Everything drawn on a grey back buffer over another grey in the shadow; the presented frame
  // sampled every third pixel.
  auto frame = [&] {
    FillBack(Screen(0x294A));
    FillShadow(Screen(0x294A));
    half.Fill(Screen(0x7C00), nullptr);
    EXPECT_EQ(sprite->Draw(nullptr, 10, 10), 1);
    const plat::Rect area{0, 0, 30, 10};
    EXPECT_EQ(box->Draw(nullptr, 10, 40, &area), 1);
    EXPECT_EQ(manager.DrawText("Ab", 10, 60, 0x0000FF, font), 1);
    EXPECT_EQ(blank->Draw(nullptr, 100, 100), 1);
    EXPECT_EQ(half.Draw(nullptr, 60, 10), 1);
    EXPECT_EQ(manager.RenderFrame(), 1);
    std::vector<uint32_t> samples;
    for (int y = 0; y < 600; y += 3)
      for (int x = 0; x < 800; x += 3) samples.push_back(Presented(x, y));
    return samples;
  };
  auto sample = [](const std::vector<uint32_t>& samples, int x, int y) { return samples[(y / 3) * 267 + x / 3]; };
  const std::vector<uint32_t> before = frame();
  // The quad adds white at its place, the lane pass multiplies its black bands in.
  int lit = 0;
  for (int y = 270; y < 330; y += 3)
    for (int x = 0; x < 120; x += 3) lit += sample(before, x, y) == 0xFFFFFFu;
  EXPECT_GT(lit, 0);
  EXPECT_EQ(sample(before, 201, 399), 0u);
  int text = 0;  // the font's red strokes
  for (int y = 60; y < 72; y += 3)
    for (int x = 9; x < 24; x += 3) text += sample(before, x, y) == 0xFF0000u;
  EXPECT_GT(text, 0);
  EXPECT_EQ(manager.ChangeScreenMode(DISPLAYMODE_FULLSCREEN), 1);
  EXPECT_EQ(frame(), before);
  EXPECT_EQ(manager.ChangeScreenMode(DISPLAYMODE_FULLSCREEN | DISPLAYMODE_PAGEFLIP), 1);
  EXPECT_EQ(frame(), before);

  // What the screen painted into the shadow buffer is still there for the blends to read.
  FillShadow(Screen(0x1234 & 0x7FFF));
  EXPECT_EQ(manager.ChangeScreenMode(DISPLAYMODE_FULLSCREEN), 1);
  EXPECT_EQ(ShadowAt(400, 300), Screen(0x1234 & 0x7FFF));

  manager.DeleteFont(&font);
  EXPECT_EQ(font, nullptr);
  manager.ClearNTextures();
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageLifetimeTest,
                         ::testing::Values(plat::PixelFormat::Rgb565, plat::PixelFormat::Rgb555), FormatName);

}  // namespace
}  // namespace displaytest
