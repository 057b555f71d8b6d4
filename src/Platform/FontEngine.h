// The text engine: fonts by face, height and weight with cached glyph coverage, and the text, line
// and rectangle drawing of a device context (Video.h) on 16-bit pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/Video.h"

namespace plat {

// Format flags of DrawTextInRect (their published values). Left and top alignment are 0.
constexpr uint32_t DT_TOP = 0x0000;
constexpr uint32_t DT_LEFT = 0x0000;
constexpr uint32_t DT_CENTER = 0x0001;
constexpr uint32_t DT_RIGHT = 0x0002;
constexpr uint32_t DT_VCENTER = 0x0004;     // single-line texts only
constexpr uint32_t DT_WORDBREAK = 0x0010;   // wrap at blanks and between double-byte characters
constexpr uint32_t DT_SINGLELINE = 0x0020;  // line breaks do not break the line
constexpr uint32_t DT_CALCRECT = 0x0400;    // measure only: the rectangle gets the text's size

// Font weights (their published values).
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

struct TextMetrics {
  int height = 0;        // cell height: the distance between two lines
  int ascent = 0;        // from the cell top to the base line
  int descent = 0;       // from the base line to the cell bottom
  int aveCharWidth = 0;  // average width of a narrow character
  int maxCharWidth = 0;  // widest character (a double-byte one)
};

struct TextSize {
  int cx = 0, cy = 0;
};

// The glyph source of every font made from now on: the built-in fixed-cell font (every narrow
// character 6 x 12, every double-byte character 12 x 12, whatever the face and size asked for) or
// the installed fonts through FreeType. The default is the fixed-cell font when the environment
// variable RIVVA_TEST is set, else the installed fonts.
void SetFixedCellFonts(bool on);
bool UsesFixedCellFonts();

// A font of a face, size and weight. Glyphs are rendered once, as coverage bitmaps, and kept.
// Main thread only.
class Font {
 public:
  // A font of the face (in the game's code page) with the average character width (0 = the face's
  // own proportions; negative counts as positive) and the cell height (negative: the character
  // height without the internal leading; 0 = 12). Null when the face is unknown or a size is above
  // kMaxFontSize: the caller then tries another face.
  static std::unique_ptr<Font> Create(std::string_view face, int width, int height, int weight);
  // The built-in fixed-cell font under a face name, whatever the glyph source in use.
  static std::unique_ptr<Font> CreateFixedCell(std::string_view face);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  static constexpr int kMaxFontSize = 256;

  const TextMetrics& GetMetrics() const { return m_metrics; }
  const std::string& GetFace() const { return m_face; }
  bool IsFixedCell() const { return m_source == nullptr; }

  // One rendered character: where its coverage lies relative to the pen and the cell top.
  struct Glyph {
    int16_t dx = 0, dy = 0;  // top-left of the coverage from the pen position and cell top
    uint16_t width = 0, height = 0;
    int16_t advance = 0;  // pen step
    uint32_t offset = 0;  // first coverage byte in the font's store
  };
  // The glyph of one character given by its cache key (see FontEngine.cpp); rendered on first use.
  Glyph GetGlyph(uint32_t key);
  // Its coverage rows (width bytes each); valid until the next GetGlyph.
  const uint8_t* Coverage(const Glyph& glyph) const { return m_coverage.data() + glyph.offset; }

 private:
  struct Source;  // the FreeType face and size behind a font of installed glyphs
  explicit Font(std::string_view face);
  Glyph Render(uint32_t key);
  Glyph RenderFixedCell(uint32_t key);
  Glyph RenderInstalled(uint32_t key);

  std::string m_face;  // the face as asked for
  TextMetrics m_metrics;
  std::unique_ptr<Source> m_source;                    // null: the fixed-cell font
  std::vector<Glyph> m_glyphs;                         // every glyph rendered so far
  std::vector<uint8_t> m_coverage;                     // their coverage bytes, 0 to 255
  int32_t m_byteGlyphs[256];                           // single-byte characters: index into m_glyphs, or -1
  std::unordered_map<uint32_t, int32_t> m_wideGlyphs;  // multi-byte characters
};

// The font a context draws with when none is selected (the stock system font): the fixed-cell font,
// or "MS Goth" 16 pixels high in bold with the installed fonts.
Font& SystemFont();

// COLORREF 0x00BBGGRR to a pixel of the format: each channel cut to its 5 or 6 high bits.
uint16_t ColorToPixel(uint32_t colorRef, PixelFormat format);

// Text in the game's code page (GB18030), drawn with the context's font, text colour and background
// mode; nothing outside the context's view is written. In opaque mode the cells of the text are
// filled with the background colour first.
//
// Draws a line of text with the top-left of its first cell at (x, y); line breaks are characters.
void DrawTextAt(DeviceContext& dc, int x, int y, std::string_view text);
// Lays the text out in rect with DT_* flags and draws it clipped to rect; returns the height of the
// text (with DT_VCENTER the distance from rect's top to the text's bottom), 0 for an empty text.
// With DT_CALCRECT nothing is drawn and rect's right and bottom become the text's extent.
int DrawTextInRect(DeviceContext& dc, std::string_view text, Rect& rect, uint32_t format);
// Width of the text on one line (line breaks measured as characters) and the font's height.
TextSize MeasureText(const DeviceContext& dc, std::string_view text);
TextMetrics GetTextMetrics(const DeviceContext& dc);

// Lines in the pen colour from the current position, leaving out their end point, which becomes the
// current position.
void MoveTo(DeviceContext& dc, int x, int y);
void LineTo(DeviceContext& dc, int x, int y);
// A rectangle covering left..right - 1 and top..bottom - 1: outlined in the pen colour, its inside
// filled with the brush colour.
void DrawRectangle(DeviceContext& dc, const Rect& rect);

}  // namespace plat
