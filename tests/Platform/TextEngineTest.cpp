// Tests of the text engine: fixed-cell placement, widths and cuts, word-break layout, alignment,
// clipping, lines without their end point, rectangles, colours on both pixel formats, real fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "Platform/FontEngine.h"
#include "Platform/Text.h"

namespace plat {
namespace {

constexpr uint16_t kBack = 0x1234;  // what the buffer holds before drawing
constexpr int kGuard = 8;           // untouchable pixels around the view

std::string Str(const Rect& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

// A view of width x height pixels inside a larger buffer whose border must never be written.
class Canvas {
 public:
  Canvas(int width, int height, PixelFormat format = PixelFormat::Rgb565)
      : m_pitch(width + 2 * kGuard),
        m_rows(height + 2 * kGuard),
        m_buffer(static_cast<size_t>(m_pitch) * m_rows, kBack) {
    dc.view = SurfaceView{m_buffer.data() + kGuard * m_pitch + kGuard, m_pitch, width, height, format};
    dc.font = m_font.get();
    dc.transparent = true;
    dc.textColor = 0x0000FF;
  }

  uint16_t At(int x, int y) const { return dc.view.Row(y)[x]; }
  bool Inked(int x, int y) const { return At(x, y) != kBack; }

  // True when nothing outside the view was written.
  bool GuardsIntact() const {
    for (int y = 0; y < m_rows; ++y)
      for (int x = 0; x < m_pitch; ++x) {
        const bool inside = x >= kGuard && y >= kGuard && x < kGuard + dc.view.width && y < kGuard + dc.view.height;
        if (!inside && m_buffer[static_cast<size_t>(y) * m_pitch + x] != kBack) return false;
      }
    return true;
  }

  // The bounding box of every written pixel (empty when none).
  Rect Written() const {
    Rect r{dc.view.width, dc.view.height, 0, 0};
    for (int y = 0; y < dc.view.height; ++y)
      for (int x = 0; x < dc.view.width; ++x)
        if (Inked(x, y))
          r = Rect{std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1), std::max(r.bottom, y + 1)};
    return r.IsEmpty() ? Rect{} : r;
  }

  int CountInked() const {
    int n = 0;
    for (int y = 0; y < dc.view.height; ++y)
      for (int x = 0; x < dc.view.width; ++x) n += Inked(x, y);
    return n;
  }

  // Reads back one line of fixed-cell text drawn from (x, y): 'n' a narrow character, 'W' a
  // double-byte one, ' ' an empty narrow cell; trailing blanks dropped.
  std::string ReadLine(int x, int y, int right) const {
    std::string line;
    while (x + 6 <= right) {
      if (Inked(x + 1, y + 5)) {
        const bool wide = x + 5 < dc.view.width && Inked(x + 5, y + 5);
        line += wide ? 'W' : 'n';
        x += wide ? 12 : 6;
      } else {
        line += ' ';
        x += 6;
      }
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
  }

  DeviceContext dc;

 private:
  std::unique_ptr<Font> m_font = Font::CreateFixedCell("MS Goth");
  int m_pitch, m_rows;
  std::vector<uint16_t> m_buffer;
};

const std::string kWide1 = Lit("中");
const std::string kWide2 = Lit("文");

TEST(ColorToPixel, CutsEachChannelToTheFormat) {
  struct Case {
    uint32_t colorRef;
    uint16_t rgb565, rgb555;
  } cases[] = {
      {0x000000, 0x0000, 0x0000}, {0x0000FF, 0xF800, 0x7C00}, {0x00FF00, 0x07E0, 0x03E0},
      {0xFF0000, 0x001F, 0x001F}, {0xFFFFFF, 0xFFFF, 0x7FFF}, {0x9CBADE, 0xDDD3, 0x6EF3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColorToPixel(c.colorRef, PixelFormat::Rgb565), c.rgb565) << std::hex << c.colorRef;
    EXPECT_EQ(ColorToPixel(c.colorRef, PixelFormat::Rgb555), c.rgb555) << std::hex << c.colorRef;
  }
}

class TextOnFormat : public ::testing::TestWithParam<PixelFormat> {};

TEST_P(TextOnFormat, FixedCellGlyphLandsPixelExactInTheTextColour) {
  Canvas canvas(64, 48, GetParam());
  canvas.dc.textColor = 0x30C0F0;
  DrawTextAt(canvas.dc, 10, 20, "A");
  const uint16_t ink = ColorToPixel(0x30C0F0, GetParam());
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool inCell = x >= 11 && x <= 14 && y >= 22 && y <= 30;
      ASSERT_EQ(canvas.At(x, y), inCell ? ink : kBack) << x << "," << y;
    }
}

TEST_P(TextOnFormat, OpaqueModeFillsTheCellsBehindTheText) {
  Canvas canvas(64, 32, GetParam());
  canvas.dc.transparent = false;
  canvas.dc.backColor = 0x00FF00;
  canvas.dc.textColor = 0x0000FF;
  DrawTextAt(canvas.dc, 2, 3, "a b");
  const uint16_t back = ColorToPixel(0x00FF00, GetParam()), ink = ColorToPixel(0x0000FF, GetParam());
  EXPECT_EQ(Str(canvas.Written()), Str(Rect{2, 3, 20, 15}));
  EXPECT_EQ(canvas.At(2, 3), back);
  EXPECT_EQ(canvas.At(3, 5), ink);    // 'a'
  EXPECT_EQ(canvas.At(10, 8), back);  // the blank
  EXPECT_EQ(canvas.At(15, 8), ink);   // 'b'
}

INSTANTIATE_TEST_SUITE_P(Formats, TextOnFormat, ::testing::Values(PixelFormat::Rgb565, PixelFormat::Rgb555));

TEST(TextMeasure, NarrowAndDoubleByteCharactersHaveTheirCellWidths) {
  Canvas canvas(8, 8);
  const std::string korean = Lit("한");  // four bytes in the game's code page
  ASSERT_EQ(korean.size(), 4u);
  struct Case {
    std::string text;
    int width;
  } cases[] = {
      {"", 0},
      {"abc", 18},
      {"a" + kWide1 + "b", 24},
      {kWide1 + kWide2, 24},
      {korean + "a", 18},
      {"ab\n", 18},                     // a line break is measured as a character
      {"a" + kWide1.substr(0, 1), 12},  // a lead byte cut off at the end is one narrow character
      {"a" + korean.substr(0, 3), 18},  // so is a cut-off four-byte character, as one wide one
  };
  for (const Case& c : cases) {
    const TextSize size = MeasureText(canvas.dc, c.text);
    EXPECT_EQ(size.cx, c.width) << c.text;
    EXPECT_EQ(size.cy, 12);
  }
  const TextMetrics m = GetTextMetrics(canvas.dc);
  EXPECT_EQ(m.height, 12);
  EXPECT_EQ(m.ascent, 10);
  EXPECT_EQ(m.descent, 2);
  EXPECT_EQ(m.aveCharWidth, 6);
  EXPECT_EQ(m.maxCharWidth, 12);
}

TEST(TextMeasure, CutsAtCharacterBoundariesMatchTheWidths) {
  // The game cuts texts to a pixel width by whole characters; with the fixed-cell font the widths
  // of the cut pieces follow from their bytes.
  Canvas canvas(8, 8);
  const std::string text = "ab" + kWide1 + "c" + kWide2;
  const int expected[] = {0, 6, 12, 12, 24, 30, 30, 42};
  for (size_t n = 0; n <= text.size(); ++n)
    EXPECT_EQ(MeasureText(canvas.dc, text.substr(0, CutAtCharBoundary(text, n))).cx, expected[n]) << n;
}

TEST(TextFont, FacesSizesAndFallback) {
  SetFixedCellFonts(true);
  EXPECT_NE(Font::Create("MS Goth", 6, 12, 400), nullptr);
  EXPECT_NE(Font::Create("ms goth", 0, 0, 700), nullptr);  // face names ignore letter case
  EXPECT_NE(Font::Create("Arial Black", 10, 20, 400), nullptr);
  EXPECT_NE(Font::Create("Trebuchet MS", 27, 65, 400), nullptr);
  EXPECT_EQ(Font::Create("No Such Face", 6, 12, 400), nullptr);  // the caller falls back
  EXPECT_EQ(Font::Create("", 6, 12, 400), nullptr);
  EXPECT_EQ(Font::Create("MS Goth", 6, Font::kMaxFontSize + 1, 400), nullptr);
  EXPECT_EQ(Font::Create("MS Goth", -(Font::kMaxFontSize + 1), 12, 400), nullptr);
  const auto font = Font::Create("Arial", 7, 14, 400);
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(font->IsFixedCell());
  EXPECT_EQ(font->GetMetrics().height, 12);  // the fixed-cell font keeps its cells at any size
}

// Word-break layout, read back cell by cell: 'n' narrow, 'W' double-byte, ' ' blank.
TEST(TextLayout, WordBreakWrapsAtBlanksAndBetweenDoubleByteCharacters) {
  const std::string w1 = kWide1, w2 = kWide2;
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"aaa bbb", 30, {"nnn", "nnn"}},
      {"aaa bbb", 42, {"nnn nnn"}},        // exactly as wide as the rectangle
      {"aaa   bbb", 30, {"nnn", "nnn"}},   // the blanks at a wrap are dropped
      {"aaaaaaaa", 30, {"nnnnn", "nnn"}},  // a word wider than the line is cut
      {w1 + w1 + w1 + w1, 30, {"WW", "WW"}},
      {"ab" + w1 + w2 + "cd", 36, {"nnWW", "nn"}},  // a break next to a double-byte character
      {"ab cdefgh", 36, {"nn", "nnnnnn"}},
      {"a\nb\r\nc", 60, {"n", "n", "n"}},
      {"a\n\nb", 60, {"n", "", "n"}},
      {" a", 60, {" n"}},           // a paragraph keeps its leading blanks
      {"abc", 3, {"n", "n", "n"}},  // every line takes at least one character
  };
  for (const Case& c : cases) {
    Canvas canvas(80, 64);
    Rect rect{4, 2, 4 + c.width, 60};
    const int height = DrawTextInRect(canvas.dc, c.text, rect, DT_WORDBREAK);
    EXPECT_EQ(height, static_cast<int>(c.lines.size()) * 12) << c.text;
    for (size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(canvas.ReadLine(4, 2 + 12 * static_cast<int>(i), 80), c.lines[i]) << c.text << " line " << i;
    EXPECT_EQ(canvas.ReadLine(4, 2 + 12 * static_cast<int>(c.lines.size()), 80), "") << c.text;
    EXPECT_TRUE(canvas.GuardsIntact());

    Rect calc{4, 2, 4 + c.width, 60};
    Canvas untouched(80, 64);
    EXPECT_EQ(DrawTextInRect(untouched.dc, c.text, calc, DT_WORDBREAK | DT_CALCRECT), height);
    EXPECT_EQ(calc.bottom, 2 + height);
    EXPECT_EQ(untouched.CountInked(), 0);
  }
}

TEST(TextLayout, CalcRectGivesTheWidestLine) {
  Canvas canvas(80, 40);
  Rect rect{10, 5, 40, 5};
  EXPECT_EQ(DrawTextInRect(canvas.dc, "aaa bb", rect, DT_WORDBREAK | DT_CALCRECT), 24);
  EXPECT_EQ(Str(rect), Str(Rect{10, 5, 28, 29}));
  Rect single{10, 5, 12, 6};
  EXPECT_EQ(DrawTextInRect(canvas.dc, "a" + kWide1 + "\n", single, DT_SINGLELINE | DT_CALCRECT), 12);
  EXPECT_EQ(Str(single), Str(Rect{10, 5, 28, 17}));  // line breaks take no room on a single line
  Rect empty{10, 5, 40, 30};
  EXPECT_EQ(DrawTextInRect(canvas.dc, "", empty, DT_CALCRECT), 0);
  EXPECT_EQ(Str(empty), Str(Rect{10, 5, 10, 5}));
  EXPECT_EQ(canvas.CountInked(), 0);
}

TEST(TextLayout, WithoutWordBreakOnlyLineBreaksEndALineAndTheRectangleClips) {
  Canvas canvas(80, 40);
  Rect rect{0, 0, 20, 40};
  EXPECT_EQ(DrawTextInRect(canvas.dc, "aaaaaa\nb", rect, 0), 24);
  EXPECT_EQ(canvas.ReadLine(0, 0, 20), "nnn");  // cut by the rectangle, not wrapped
  EXPECT_EQ(canvas.ReadLine(0, 12, 80), "n");
  EXPECT_LE(canvas.Written().right, 20);
}

TEST(TextLayout, SingleLineAlignmentAndVerticalCentre) {
  struct Case {
    uint32_t format;
    int inkX, inkY, result;
  } cases[] = {
      {DT_SINGLELINE, 1, 2, 12},
      {DT_SINGLELINE | DT_CENTER, 45, 2, 12},   // (0 + 100 - 12) / 2 = 44
      {DT_SINGLELINE | DT_RIGHT, 89, 2, 12},    // 100 - 12 = 88
      {DT_SINGLELINE | DT_VCENTER, 1, 16, 26},  // 40 / 2 - 12 / 2 = 14; 14 + 12
      {DT_SINGLELINE | DT_CENTER | DT_VCENTER, 45, 16, 26},
  };
  for (const Case& c : cases) {
    Canvas canvas(100, 40);
    Rect rect{0, 0, 100, 40};
    EXPECT_EQ(DrawTextInRect(canvas.dc, "ab", rect, c.format), c.result) << c.format;
    EXPECT_EQ(Str(canvas.Written()), Str(Rect{c.inkX, c.inkY, c.inkX + 10, c.inkY + 9})) << c.format;
  }
}

TEST(TextLayout, CentredWrappedLinesAreCentredEach) {
  Canvas canvas(60, 40);
  Rect rect{0, 0, 30, 40};
  DrawTextInRect(canvas.dc, "aaaa bb", rect, DT_WORDBREAK | DT_CENTER);
  EXPECT_EQ(canvas.ReadLine(3, 0, 60), "nnnn");  // (30 - 24) / 2
  EXPECT_EQ(canvas.ReadLine(9, 12, 60), "nn");   // (30 - 12) / 2
  EXPECT_FALSE(canvas.Inked(3, 5));
  EXPECT_FALSE(canvas.Inked(9, 5));
}

TEST(TextClip, NothingIsWrittenOutsideTheViewOrTheRectangle) {
  Canvas canvas(40, 30);
  const std::string text = "abc" + kWide1 + "def" + kWide2 + "\n" + kWide1 + "xyz";
  const int positions[][2] = {{-20, -5}, {-3, 25}, {35, 20}, {38, -11}, {-1000000, 5}, {5, 1000000}};
  for (const auto& p : positions) DrawTextAt(canvas.dc, p[0], p[1], text);
  canvas.dc.transparent = false;
  for (const auto& p : positions) {
    Rect rect{p[0], p[1], p[0] + 50, p[1] + 50};
    DrawTextInRect(canvas.dc, text, rect, DT_WORDBREAK | DT_CENTER);
  }
  EXPECT_TRUE(canvas.GuardsIntact());

  // Coordinates from outside data may be anything: nothing overflows, nothing is written outside.
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  DrawTextAt(canvas.dc, kMax - 3, kMin + 1, text);
  Rect huge{kMin, kMin, kMax, kMax};
  EXPECT_EQ(DrawTextInRect(canvas.dc, text, huge, DT_WORDBREAK | DT_CENTER | DT_VCENTER), 0);
  EXPECT_TRUE(canvas.GuardsIntact());

  // Opaque cells cover the text of each line, cut by the rectangle: "ab" of the first line.
  Canvas clipped(60, 40);
  clipped.dc.transparent = false;
  Rect rect{10, 10, 25, 18};
  DrawTextInRect(clipped.dc, text, rect, DT_WORDBREAK);
  EXPECT_EQ(Str(clipped.Written()), Str(Rect{10, 10, 22, 18}));
}

TEST(TextLines, LinesLeaveOutTheirEndPoint) {
  Canvas canvas(20, 20);
  canvas.dc.penColor = 0x0000FF;
  const uint16_t pen = ColorToPixel(0x0000FF, PixelFormat::Rgb565);
  MoveTo(canvas.dc, 2, 3);
  LineTo(canvas.dc, 7, 3);  // right
  LineTo(canvas.dc, 7, 0);  // up
  LineTo(canvas.dc, 3, 4);  // down-left diagonal
  EXPECT_EQ(canvas.dc.posX, 3);
  EXPECT_EQ(canvas.dc.posY, 4);
  std::vector<std::pair<int, int>> expected = {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3},
                                               {7, 2}, {7, 1}, {7, 0}, {6, 1}, {5, 2}, {4, 3}};
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool want = std::find(expected.begin(), expected.end(), std::make_pair(x, y)) != expected.end();
      EXPECT_EQ(canvas.At(x, y), want ? pen : kBack) << x << "," << y;
    }
  // Lines reaching far outside the view are clipped to it.
  MoveTo(canvas.dc, -100000, 10);
  LineTo(canvas.dc, 100000, 10);
  MoveTo(canvas.dc, 15, -5);
  LineTo(canvas.dc, 15, 40);
  MoveTo(canvas.dc, std::numeric_limits<int>::min(), 12);
  LineTo(canvas.dc, std::numeric_limits<int>::max(), 12);
  EXPECT_EQ(canvas.At(0, 12), pen);
  EXPECT_EQ(canvas.At(19, 12), pen);
  MoveTo(canvas.dc, -30, -30);
  LineTo(canvas.dc, 50, 50);
  EXPECT_TRUE(canvas.GuardsIntact());
  EXPECT_EQ(canvas.At(0, 10), pen);
  EXPECT_EQ(canvas.At(19, 10), pen);
  EXPECT_EQ(canvas.At(15, 19), pen);
  EXPECT_EQ(canvas.At(19, 19), pen);
}

TEST(TextLines, FourFrameLinesCloseAFrameOverLeftToRightAndTopToBottom) {
  // The frame the drawables draw: (l,t)-(r,t), (l,t)-(l,b), (l,b)-(r+1,b), (r,t)-(r,b+1).
  Canvas canvas(20, 20);
  const int l = 3, t = 4, r = 12, b = 9;
  auto line = [&](int x0, int y0, int x1, int y1) {
    MoveTo(canvas.dc, x0, y0);
    LineTo(canvas.dc, x1, y1);
  };
  line(l, t, r, t);
  line(l, t, l, b);
  line(l, b, r + 1, b);
  line(r, t, r, b + 1);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool edge = x >= l && x <= r && y >= t && y <= b && (x == l || x == r || y == t || y == b);
      EXPECT_EQ(canvas.Inked(x, y), edge) << x << "," << y;
    }
}

TEST(TextRectangles, OutlineInPenAndInsideInBrushOnBothFormats) {
  for (PixelFormat format : {PixelFormat::Rgb565, PixelFormat::Rgb555}) {
    Canvas canvas(16, 12, format);
    canvas.dc.penColor = 0xDEBA9C;
    canvas.dc.brushColor = 0x00FF00;
    const uint16_t pen = ColorToPixel(0xDEBA9C, format), brush = ColorToPixel(0x00FF00, format);
    DrawRectangle(canvas.dc, Rect{2, 3, 9, 8});
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool inside = x >= 2 && x < 9 && y >= 3 && y < 8;
        const bool edge = inside && (x == 2 || x == 8 || y == 3 || y == 7);
        EXPECT_EQ(canvas.At(x, y), edge ? pen : inside ? brush : kBack) << x << "," << y;
      }
    DrawRectangle(canvas.dc, Rect{std::numeric_limits<int>::min(), 0, std::numeric_limits<int>::max(), 4});
    EXPECT_EQ(canvas.At(0, 3), pen);  // the bottom edge, the rest of it far outside the view
    EXPECT_EQ(canvas.At(15, 1), brush);
    DrawRectangle(canvas.dc, Rect{-5, -5, 100, 100});
    DrawRectangle(canvas.dc, Rect{5, 5, 5, 9});  // no width: nothing
    EXPECT_TRUE(canvas.GuardsIntact());
  }
}

// The installed fonts: the CJK face stands in for "MS Goth" and carries Hangul as well.
class InstalledFonts : public ::testing::Test {
 protected:
  // The font comes with the project's packages (fonts-wqy-zenhei), so it is always there.
  void SetUp() override { SetFixedCellFonts(false); }
  void TearDown() override { SetFixedCellFonts(true); }
};

TEST_F(InstalledFonts, CjkAndHangulRenderAndMeasureLikeTheGameExpects) {
  auto font = Font::Create("MS Goth", 6, 12, 400);
  ASSERT_NE(font, nullptr);
  EXPECT_FALSE(font->IsFixedCell());
  EXPECT_EQ(font->GetMetrics().height, 12);
  EXPECT_EQ(font->GetMetrics().aveCharWidth, 6);
  for (PixelFormat format : {PixelFormat::Rgb565, PixelFormat::Rgb555}) {
    for (const char* utf8 : {"中文字体", "한국어", "Ver.1.00"}) {
      Canvas canvas(120, 30, format);
      canvas.dc.font = font.get();
      canvas.dc.textColor = 0xFFFFFF;
      const std::string text = Lit(utf8);
      const TextSize size = MeasureText(canvas.dc, text);
      DrawTextAt(canvas.dc, 4, 8, text);
      const Rect ink = canvas.Written();
      EXPECT_GT(canvas.CountInked(), 10) << utf8;
      EXPECT_GE(ink.left, 4 - 1) << utf8;  // a glyph may reach a pixel out of its cell
      EXPECT_LE(ink.right, 4 + size.cx + 1) << utf8;
      EXPECT_GE(ink.top, 8 - 2) << utf8;
      EXPECT_LE(ink.bottom, 8 + 12 + 2) << utf8;
      EXPECT_TRUE(canvas.GuardsIntact());
    }
  }
  Canvas canvas(8, 8);
  canvas.dc.font = font.get();
  EXPECT_EQ(MeasureText(canvas.dc, Lit("中文")).cx, 24);
  EXPECT_EQ(MeasureText(canvas.dc, Lit("한국")).cx, 24);
  EXPECT_EQ(MeasureText(canvas.dc, "abcd").cx, 24);

  auto bold = Font::Create("MS Goth", 6, 12, 700);
  ASSERT_NE(bold, nullptr);
  Canvas plain(60, 20), heavy(60, 20);
  plain.dc.font = font.get();
  heavy.dc.font = bold.get();
  DrawTextAt(plain.dc, 2, 2, Lit("中文"));
  DrawTextAt(heavy.dc, 2, 2, Lit("中文"));
  EXPECT_GT(heavy.CountInked(), plain.CountInked());
  EXPECT_EQ(MeasureText(heavy.dc, Lit("中文")).cx, 24);
}

TEST_F(InstalledFonts, OtherFacesScaleToTheAskedSize) {
  auto arial = Font::Create("Arial", 7, 14, 400);
  ASSERT_NE(arial, nullptr);
  EXPECT_EQ(arial->GetMetrics().height, 14);
  EXPECT_EQ(arial->GetMetrics().aveCharWidth, 7);
  auto big = Font::Create("Trebuchet MS", 27, 65, 400);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->GetMetrics().height, 65);
  Canvas canvas(400, 80);
  canvas.dc.font = big.get();
  const int width = MeasureText(canvas.dc, "0123456789").cx;
  EXPECT_GT(width, 10 * 15);
  EXPECT_LT(width, 10 * 40);
  DrawTextAt(canvas.dc, 0, 0, "0123456789");
  EXPECT_GT(canvas.Written().Height(), 30);
  EXPECT_EQ(Font::Create("No Such Face Anywhere", 6, 12, 400), nullptr);
}

}  // namespace
}  // namespace plat
