// Sprite sheets from 24-bit data and the program image resource.
#include <gtest/gtest.h>

#include "Display/ProgramImage.h"
#include "Display/SpriteSheet.h"
#include "TestSupport/ImageFixture.h"

namespace displaytest {
namespace {

class SpriteSheetTest : public ImageTest {};

TEST_P(SpriteSheetTest, ColumnFramesRepeatTheirRow) {
  std::vector<uint8_t> data(10 * 8 * 3);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  SpriteSheet sheet;
  ASSERT_EQ(sheet.CreateColumnFrames(10, 8, 20, data.data(), -1), plat::DD_OK);
  EXPECT_EQ(sheet.GetFrameCount(), 10);
  SpriteSheetCell* cell = sheet.GetCell(9);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->GetRect().bottom, 20);
  EXPECT_FALSE(cell->HasColorKey());
  const uint8_t* p = data.data() + 9 * 8 * 3 + 2 * 3;
  const uint16_t want = Rgb24ToPixel(p[0], p[1], p[2], Depth());
  EXPECT_EQ(Read(*cell->GetSurface(), 2, 0), want);
  EXPECT_EQ(Read(*cell->GetSurface(), 2, 19), want);

  EXPECT_EQ(sheet.CreateFrames(0, 8, 8, data.data(), -1), E_INVALIDARG);
  EXPECT_EQ(sheet.CreateFrames(1, 8, 8, nullptr, -1), E_INVALIDARG);
  EXPECT_EQ(sheet.GetFrameCount(), 10);  // refused before the sheet is released
  sheet.Release();
  EXPECT_EQ(sheet.DrawToBackBuffer(0, 0, nullptr), DDERR_NOTINITIALIZED);
  EXPECT_EQ(sheet.GetFirstFrameRect(), nullptr);
}

TEST_P(SpriteSheetTest, CellsDrawClippedAndKeyed) {
  // A 4 x 2 cell: left column black (the key), the rest a colour that differs per column.
  std::vector<uint8_t> data;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      data.push_back(x == 0 ? 0 : static_cast<uint8_t>(60 * x));
      data.push_back(x == 0 ? 0 : 128);
      data.push_back(0);
    }
  SpriteSheet sheet;
  ASSERT_EQ(sheet.CreateFrames(1, 4, 2, data.data(), 0x000000), plat::DD_OK);
  EXPECT_TRUE(sheet.GetCell(0)->HasColorKey());
  FillBack(0x0001);
  // Left half off the screen: columns 2 and 3 land at x 0 and 1.
  ASSERT_EQ(sheet.DrawToBackBuffer(-2, 5, nullptr), plat::DD_OK);
  EXPECT_EQ(Read(Back(), 0, 5), Rgb24ToPixel(120, 128, 0, Depth()));
  EXPECT_EQ(Read(Back(), 1, 6), Rgb24ToPixel(180, 128, 0, Depth()));
  EXPECT_EQ(Read(Back(), 2, 5), 0x0001);
  // The key column is skipped; a stretched copy stays inside the target.
  ASSERT_EQ(sheet.DrawToBackBuffer(10, 10, nullptr), plat::DD_OK);
  EXPECT_EQ(Read(Back(), 10, 10), 0x0001);
  ASSERT_EQ(sheet.Draw(nullptr, 100, 100, nullptr, 4, 2), plat::DD_OK);  // 8 x 4
  EXPECT_EQ(Read(Back(), 107, 103), Rgb24ToPixel(180, 128, 0, Depth()));
  EXPECT_EQ(Read(Back(), 108, 103), 0x0001);
  EXPECT_EQ(sheet.Draw(nullptr, 796, 598, nullptr, 20, 20), plat::DD_OK);  // clipped at the corner
  EXPECT_EQ(sheet.DrawToBackBuffer(900, 10, nullptr), 0);

  // Lost surfaces come back with their pixels.
  m_video.LoseSurfaces();
  EXPECT_EQ(sheet.RestoreSurfaces(), plat::DD_OK);
  EXPECT_EQ(Read(*sheet.GetCell(0)->GetSurface(), 3, 1), Rgb24ToPixel(180, 128, 0, Depth()));
}

TEST_P(SpriteSheetTest, ProgramImageHasTheBlocksThePlayScreenReads) {
  uint32_t size = 0;
  const uint8_t* image = FindProgramResource("BINARY", 153, &size);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(size, 151914u);
  EXPECT_EQ(kIndicatorOffset + kIndicatorSize, kMeasureOffset);
  EXPECT_EQ(kNotesOffset + kNotesSize, size);
  EXPECT_EQ(FindProgramResource("BINARY", 154, &size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(FindProgramResource("RCDATA", 153, nullptr), nullptr);
  // The indicator's corners are transparent; its sheet loads with the key.
  image = FindProgramResource("BINARY", 153, &size);
  SpriteSheet indicator;
  ASSERT_EQ(indicator.CreateFrames(8, 17, 25, image + kIndicatorOffset, kProgramImageKey), plat::DD_OK);
  SpriteSheet glow;
  EXPECT_EQ(glow.CreateFrames(3, 190, 73, image + kGlowOffset, -1), plat::DD_OK);
  SpriteSheet bodies;
  EXPECT_EQ(bodies.CreateColumnFrames(3, 28, 480, image + kNotesOffset + 1764 + 1386 + 2016, kProgramImageKey),
            plat::DD_OK);
}

INSTANTIATE_TEST_SUITE_P(Formats, SpriteSheetTest,
                         ::testing::Values(plat::PixelFormat::Rgb565, plat::PixelFormat::Rgb555), FormatName);

}  // namespace
}  // namespace displaytest
