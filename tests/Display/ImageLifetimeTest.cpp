// Images that outlive what they were made on or from: loads that fail through the surface manager
// leave nothing behind (a LeakSanitizer test: run it in the sanitizer build).
#include <gtest/gtest.h>

#include "Display/DXSprite.h"
#include "Display/DXSurface.h"
#include "ImageFixture.h"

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

INSTANTIATE_TEST_SUITE_P(Formats, ImageLifetimeTest,
                         ::testing::Values(plat::PixelFormat::Rgb565, plat::PixelFormat::Rgb555), FormatName);

}  // namespace
}  // namespace displaytest
