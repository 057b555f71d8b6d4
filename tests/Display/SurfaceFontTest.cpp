// Fonts and text on image surfaces with the fixed-cell font: fallback faces, outlined text, fitted
// text and frame lines, pixel for pixel.
#include <gtest/gtest.h>

#include "Display/SurfaceFont.h"
#include "TestSupport/ImageFixture.h"

namespace displaytest {
namespace {

class SurfaceFontTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    ASSERT_EQ(m_surface.CreateSurface(64, 32, MEMORY_SYSTEM, 0), plat::DD_OK);
    m_surface.Fill(0, nullptr);
  }
  int CountColour(uint16_t colour, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += Read(*m_surface.GetDDS(), x, y) == colour;
    return n;
  }
  DXSurface m_surface;
};

TEST_P(SurfaceFontTest, FacesFallBackToTheDefault) {
  SurfaceFont font;
  EXPECT_EQ(font.Create(nullptr, 6, 12, 400), 0);
  EXPECT_STREQ(font.GetFace(), "MS Goth");
  EXPECT_EQ(font.Create("Arial", 6, 12, 700), 0);
  EXPECT_NE(font.GetFont(), nullptr);
  SurfaceFont* owned = m_surface.CreateFont("", 6, 12, 400);
  EXPECT_EQ(m_surface.GetFontCount(), 1);
  m_surface.DeleteFont(&owned);
  EXPECT_EQ(owned, nullptr);
  EXPECT_EQ(m_surface.GetFontCount(), 0);
}

TEST_P(SurfaceFontTest, OutlinedTextDrawsTheTextOnceInsideItsOutline) {
  SurfaceFont* font = m_surface.CreateFont(nullptr, 6, 12, 400);
  const uint16_t white = ColorRefToPixel(0xFFFFFF, Depth());
  const uint16_t red = ColorRefToPixel(0x0000FF, Depth());
  // The plain text's own pixels, for comparison.
  ASSERT_EQ(m_surface.DrawText("A", 1, 1, 0xFFFFFF, font), 1);
  const int plain = CountColour(white, 0, 0, 64, 32);
  ASSERT_GT(plain, 0);
  m_surface.Fill(0, nullptr);
  // w 3, h 4: the outline copies spread one pixel left, right and up and two down; the text itself
  // is drawn once at (1, 1) on top.
  ASSERT_EQ(m_surface.DrawTextOutlined("A", 0, 0, 0xFFFFFF, 0x0000FF, 3, 4, font), 1);
  EXPECT_EQ(CountColour(white, 0, 0, 64, 32), plain);
  EXPECT_GT(CountColour(red, 0, 0, 64, 32), 0);
  // w 3, h 3: outline copies only, no text.
  m_surface.Fill(0, nullptr);
  m_surface.DrawTextOutlined("A", 0, 0, 0xFFFFFF, 0x0000FF, 3, 3, font);
  EXPECT_EQ(CountColour(white, 0, 0, 64, 32), 0);
  // w 2: plain text.
  m_surface.Fill(0, nullptr);
  m_surface.DrawTextOutlined("A", 1, 1, 0xFFFFFF, 0x0000FF, 2, 4, font);
  EXPECT_EQ(CountColour(white, 0, 0, 64, 32), plain);
  EXPECT_EQ(CountColour(red, 0, 0, 64, 32), 0);
  EXPECT_EQ(m_surface.DrawText(nullptr, 0, 0, 0, font), -1);
}

TEST_P(SurfaceFontTest, FittedTextWrapsOnlyWhenWider) {
  SurfaceFont* font = m_surface.CreateFont(nullptr, 6, 12, 400);
  const uint16_t white = ColorRefToPixel(0xFFFFFF, Depth());
  // "ab cd" is 30 pixels wide: a 30-pixel rectangle keeps it on the first line.
  m_surface.DrawTextFit("ab cd", plat::Rect{0, 0, 30, 32}, 0xFFFFFF, font);
  EXPECT_EQ(CountColour(white, 0, 12, 64, 32), 0);
  m_surface.Fill(0, nullptr);
  m_surface.DrawTextFit("ab cd", plat::Rect{0, 0, 29, 32}, 0xFFFFFF, font);
  EXPECT_GT(CountColour(white, 0, 12, 64, 24), 0);
}

TEST_P(SurfaceFontTest, FrameLinesCloseTheRectangle) {
  m_surface.DrawFrameLines(2, 3, 10, 8);  // the default pen is black: draw on white
  m_surface.Fill(ColorRefToPixel(0xFFFFFF, Depth()), nullptr);
  ASSERT_EQ(m_surface.DrawFrameLines(2, 3, 10, 8), 1);
  for (auto [x, y] : {std::pair{2, 3}, {10, 3}, {2, 8}, {10, 8}, {6, 3}, {6, 8}, {2, 5}, {10, 5}})
    EXPECT_EQ(Read(*m_surface.GetDDS(), x, y), 0) << x << "," << y;
  EXPECT_NE(Read(*m_surface.GetDDS(), 11, 8), 0);
  EXPECT_NE(Read(*m_surface.GetDDS(), 6, 5), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, SurfaceFontTest,
                         ::testing::Values(plat::PixelFormat::Rgb565, plat::PixelFormat::Rgb555), FormatName);

}  // namespace
}  // namespace displaytest
