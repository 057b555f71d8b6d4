// The text engine: faces found through fontconfig and rendered with FreeType (or the built-in
// fixed-cell font), glyph coverage cached per font, and text, lines and rectangles on 16-bit pixels.
#include "Platform/FontEngine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Platform/Text.h"

namespace plat {

namespace {

// ---- characters ------------------------------------------------------------------------------

// Steps one character of a game text at i (i < text.size()), as the code page steps it: a lead byte
// and the byte after it form one character, four bytes when that byte is a digit (GB18030's
// four-byte form); a character cut off by the end of the text ends there. Gives the character's
// cache key: the byte itself, 0x10000 | lead << 8 | trail, or the four bytes (lead first).
inline size_t NextChar(std::string_view text, size_t i, uint32_t& key) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (!IsLeadByte(b0) || i + 1 >= text.size()) {
    key = b0;
    return 1;
  }
  const auto b1 = static_cast<unsigned char>(text[i + 1]);
  if (b1 >= 0x30 && b1 <= 0x39) {
    if (i + 4 <= text.size()) {
      key = static_cast<uint32_t>(b0) << 24 | static_cast<uint32_t>(b1) << 16 |
            static_cast<uint32_t>(static_cast<unsigned char>(text[i + 2])) << 8 |
            static_cast<unsigned char>(text[i + 3]);
      return 4;
    }
    key = 0x10000u | b0 << 8 | b1;  // a cut-off four-byte character: never decodes
    return text.size() - i;
  }
  key = 0x10000u | b0 << 8 | b1;
  return 2;
}

inline bool IsNarrowKey(uint32_t key) { return key < 0x100; }
inline bool IsBreakByte(char c) { return c == '\r' || c == '\n'; }

// The Unicode code point of a character key; 0 when it does not decode.
uint32_t DecodeKey(uint32_t key) {
  if (key < 0x80) return key;
  char bytes[4];
  size_t n = 0;
  if (key < 0x100) {
    bytes[n++] = static_cast<char>(key);
  } else if (key < 0x20000) {
    bytes[n++] = static_cast<char>(key >> 8);
    bytes[n++] = static_cast<char>(key);
  } else {
    for (int shift = 24; shift >= 0; shift -= 8) bytes[n++] = static_cast<char>(key >> shift);
  }
  const std::u16string units = Cp936ToUtf16(std::string_view(bytes, n), 2);
  if (units.empty()) return 0;
  const char16_t u = units[0];
  if (u >= 0xD800 && u <= 0xDBFF) {
    if (units.size() < 2 || units[1] < 0xDC00 || units[1] > 0xDFFF) return 0;
    return 0x10000 + ((static_cast<uint32_t>(u) - 0xD800) << 10) + (units[1] - 0xDC00);
  }
  return u;
}

// ---- faces -----------------------------------------------------------------------------------

// The faces the game names, and the installed families that stand in for them.
struct FaceAlias {
  const char* name;    // as the game asks for it (letter case does not matter)
  const char* family;  // the family asked of fontconfig
  int minWeight;       // a face that is heavy by nature
  bool fixedPitch;     // narrow characters half a cell, double-byte ones a whole cell of 1 em
};
constexpr FaceAlias kAliases[] = {
    {"MS Goth", "WenQuanYi Zen Hei Sharp", 0, true},
    {"Arial", "DejaVu Sans", 0, false},
    {"Arial Black", "DejaVu Sans", 900, false},
    {"Trebuchet MS", "DejaVu Sans", 0, false},
};

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

const FaceAlias* FindAlias(std::string_view face) {
  for (const FaceAlias& alias : kAliases)
    if (SameName(face, alias.name)) return &alias;
  return nullptr;
}

// The FreeType library, fontconfig and every face file opened so far. Made once and never freed:
// fonts may live in statics until the very end of the program.
class FreeTypeHost {
 public:
  static FreeTypeHost* Get() {
    static FreeTypeHost* host = [] {
      auto* h = new FreeTypeHost();
      if (!h->m_ok) {
        delete h;
        return static_cast<FreeTypeHost*>(nullptr);
      }
      return h;
    }();
    return host;
  }

  struct Match {
    std::string path;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;  // fontconfig's weight of the file found
    bool familyMatches = false;      // the file's family is the one asked for
    bool synthesizeBold = false;     // the file is lighter than asked: bold is drawn over
  };

  bool FindFace(const std::string& family, int weight, Match& out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(m_config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(m_config, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) return false;
    FcChar8* file = nullptr;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr;
    if (ok) {
      out.path = reinterpret_cast<const char*>(file);
      if (FcPatternGetInteger(match, FC_INDEX, 0, &out.index) != FcResultMatch) out.index = 0;
      if (FcPatternGetInteger(match, FC_WEIGHT, 0, &out.weight) != FcResultMatch) out.weight = FC_WEIGHT_REGULAR;
      FcBool embolden = FcFalse;
      out.synthesizeBold = FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden) == FcResultMatch && embolden;
      FcChar8* name = nullptr;
      for (int n = 0; FcPatternGetString(match, FC_FAMILY, n, &name) == FcResultMatch; ++n)
        if (name != nullptr && SameName(reinterpret_cast<const char*>(name), family)) out.familyMatches = true;
    }
    FcPatternDestroy(match);
    return ok;
  }

  // The face of a file, opened once and shared by every font of it.
  FT_Face OpenFace(const std::string& path, int index) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const OpenedFace& f : m_faces)
      if (f.index == index && f.path == path) return f.face;
    FT_Face face = nullptr;
    if (FT_New_Face(m_library, path.c_str(), index, &face) != 0) return nullptr;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
      FT_Done_Face(face);
      return nullptr;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    m_faces.push_back({path, index, face});
    return face;
  }

  std::mutex& Mutex() { return m_mutex; }

 private:
  FreeTypeHost() {
    if (FT_Init_FreeType(&m_library) != 0) return;
    m_config = FcInitLoadConfigAndFonts();
    m_ok = m_config != nullptr;
    // fontconfig keeps caches of its own that only FcFini gives back; nothing asks it for a face
    // once the program is ending.
    if (m_ok) {
      static FcConfig* config = m_config;
      std::atexit([] {
        FcConfigDestroy(config);
        FcFini();
      });
    }
  }

  struct OpenedFace {
    std::string path;
    int index;
    FT_Face face;
  };
  bool m_ok = false;
  FT_Library m_library = nullptr;
  FcConfig* m_config = nullptr;
  std::vector<OpenedFace> m_faces;
  std::mutex m_mutex;
};

// Coordinates beyond this are refused or clamped: no text, line or rectangle can reach a view
// from there, and sums of them stay far from overflowing.
constexpr int kCoordinateLimit = 1 << 28;

bool OutOfRange(int v) { return v < -kCoordinateLimit || v > kCoordinateLimit; }

int RoundDiv(int64_t a, int64_t b) { return static_cast<int>((a + b / 2) / b); }

std::atomic<int> g_fixedCellChoice{-1};  // -1: from the environment

// ---- pixels ----------------------------------------------------------------------------------

Rect Overlap(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.IsEmpty()) return Rect{};
  return r;
}

Rect ViewBounds(const SurfaceView& view) {
  if (view.pixels == nullptr || view.width <= 0 || view.height <= 0) return Rect{};
  return Rect{0, 0, view.width, view.height};
}

void Fill(const SurfaceView& view, const Rect& clip, Rect r, uint16_t pixel) {
  r = Overlap(r, clip);
  if (r.IsEmpty()) return;
  for (int y = r.top; y < r.bottom; ++y) std::fill(view.Row(y) + r.left, view.Row(y) + r.right, pixel);
}

// A text colour ready for blending: its pixel and its 8-bit channels.
struct Ink {
  uint16_t pixel;
  int r, g, b;
  PixelFormat format;
};

Ink MakeInk(uint32_t colorRef, PixelFormat format) {
  return Ink{ColorToPixel(colorRef, format), static_cast<int>(colorRef & 0xFF), static_cast<int>(colorRef >> 8 & 0xFF),
             static_cast<int>(colorRef >> 16 & 0xFF), format};
}

inline int Mix(int under, int over, int a) { return (under * (255 - a) + over * a + 127) / 255; }

inline uint16_t Blend(uint16_t p, const Ink& ink, int a) {
  if (ink.format == PixelFormat::Rgb565) {
    const int r = p >> 11, g = p >> 5 & 0x3F, b = p & 0x1F;
    const int r8 = Mix(r << 3 | r >> 2, ink.r, a), g8 = Mix(g << 2 | g >> 4, ink.g, a),
              b8 = Mix(b << 3 | b >> 2, ink.b, a);
    return static_cast<uint16_t>((r8 >> 3) << 11 | (g8 >> 2) << 5 | b8 >> 3);
  }
  const int r = p >> 10 & 0x1F, g = p >> 5 & 0x1F, b = p & 0x1F;
  const int r8 = Mix(r << 3 | r >> 2, ink.r, a), g8 = Mix(g << 3 | g >> 2, ink.g, a),
            b8 = Mix(b << 3 | b >> 2, ink.b, a);
  return static_cast<uint16_t>((r8 >> 3) << 10 | (g8 >> 3) << 5 | b8 >> 3);
}

// Everything one text call needs, set up once.
struct TextPainter {
  SurfaceView view;
  Rect clip;  // inside the view
  Font* font;
  Ink ink;
  bool opaque;
  uint16_t backPixel;

  TextPainter(DeviceContext& dc, const Rect& limit)
      : view(dc.view),
        clip(Overlap(limit, ViewBounds(dc.view))),
        font(dc.font != nullptr ? dc.font : &SystemFont()),
        ink(MakeInk(dc.textColor, dc.view.format)),
        opaque(!dc.transparent),
        backPixel(ColorToPixel(dc.backColor, dc.view.format)) {}

  int Height() const { return font->GetMetrics().height; }

  // Width of text[a, b); with skipBreaks, line-break bytes take no room.
  int Measure(std::string_view text, size_t a, size_t b, bool skipBreaks) {
    int64_t width = 0;
    uint32_t key = 0;
    for (size_t i = a; i < b;) {
      if (skipBreaks && IsBreakByte(text[i])) {
        ++i;
        continue;
      }
      i += NextChar(text, i, key);
      width += font->GetGlyph(key).advance;
    }
    return static_cast<int>(std::min<int64_t>(width, kCoordinateLimit));
  }

  void DrawGlyph(int penX, int cellY, const Font::Glyph& g) {
    if (g.width == 0 || g.height == 0) return;
    if (penX > clip.right) return;
    const int x0 = penX + g.dx, y0 = cellY + g.dy;
    const int left = std::max(x0, clip.left), right = std::min(x0 + g.width, clip.right);
    const int top = std::max(y0, clip.top), bottom = std::min(y0 + g.height, clip.bottom);
    if (left >= right || top >= bottom) return;
    const uint8_t* coverage = font->Coverage(g);
    for (int y = top; y < bottom; ++y) {
      const uint8_t* src = coverage + static_cast<size_t>(y - y0) * g.width + (left - x0);
      uint16_t* dst = view.Row(y) + left;
      for (int x = left; x < right; ++x, ++src, ++dst) {
        const int a = *src;
        if (a == 255)
          *dst = ink.pixel;
        else if (a != 0)
          *dst = Blend(*dst, ink, a);
      }
    }
  }

  // Draws text[a, b) with the top-left of its first cell at (x, y); returns the pen after it.
  int DrawRun(std::string_view text, size_t a, size_t b, int x, int y, bool skipBreaks) {
    const int height = Height();
    if (clip.IsEmpty() || y >= clip.bottom || y + height + height <= clip.top) {
      return x + Measure(text, a, b, skipBreaks);  // glyphs may reach a little outside the cell
    }
    if (opaque) Fill(view, clip, Rect{x, y, x + Measure(text, a, b, skipBreaks), y + height}, backPixel);
    uint32_t key = 0;
    for (size_t i = a; i < b;) {
      if (skipBreaks && IsBreakByte(text[i])) {
        ++i;
        continue;
      }
      i += NextChar(text, i, key);
      const Font::Glyph g = font->GetGlyph(key);
      DrawGlyph(x, y, g);
      x = std::min(x + g.advance, 2 * kCoordinateLimit);
    }
    return x;
  }

  // One laid-out line of a rectangle: text[start, end), the next line starting at next.
  struct Line {
    size_t start, end, next;
  };

  // The line that starts at pos; with wrap, it is cut to maxWidth at the last blank or the last
  // boundary next to a double-byte character, else after the last character that fits (a line
  // always holds at least one character). Blanks at a wrap are dropped; a line break ends a line.
  Line NextLine(std::string_view text, size_t pos, bool wrap, int maxWidth) {
    size_t paragraphEnd = pos;
    while (paragraphEnd < text.size() && !IsBreakByte(text[paragraphEnd])) ++paragraphEnd;
    Line line{pos, paragraphEnd, paragraphEnd};
    if (wrap) {
      int x = 0;
      size_t prevLen = 0;
      bool prevBlank = false;
      size_t breakAt = std::string_view::npos;  // the last break opportunity: the line's end there
      uint32_t key = 0;
      for (size_t i = pos; i < paragraphEnd;) {
        const size_t len = NextChar(text, i, key);
        const bool blank = text[i] == ' ';
        if (i > pos) {
          if (blank && !prevBlank)
            breakAt = i;
          else if (!blank && !prevBlank && (len > 1 || prevLen > 1))
            breakAt = i;
        }
        const int advance = font->GetGlyph(key).advance;
        if (i > pos && x + advance > maxWidth) {
          line.end = blank ? i : (breakAt != std::string_view::npos ? breakAt : i);
          line.next = line.end;
          while (line.next < paragraphEnd && text[line.next] == ' ') ++line.next;
          break;
        }
        x += advance;
        prevLen = len;
        prevBlank = blank;
        i += len;
      }
    }
    // A line that reaches the line break consumes it (CR LF counts as one break).
    if (line.next == paragraphEnd && paragraphEnd < text.size()) {
      line.next = paragraphEnd + 1;
      if (text[paragraphEnd] == '\r' && line.next < text.size() && text[line.next] == '\n') ++line.next;
    }
    return line;
  }
};

int AlignX(const Rect& rect, int width, uint32_t format) {
  if (format & DT_CENTER) return (rect.left + rect.right - width) / 2;
  if (format & DT_RIGHT) return rect.right - width;
  return rect.left;
}

void PlotSpan(DeviceContext& dc, Rect r, uint32_t colorRef) {
  Fill(dc.view, ViewBounds(dc.view), r, ColorToPixel(colorRef, dc.view.format));
}

}  // namespace

// ---- choice of glyph source ------------------------------------------------------------------

void SetFixedCellFonts(bool on) { g_fixedCellChoice = on ? 1 : 0; }

bool UsesFixedCellFonts() {
  const int choice = g_fixedCellChoice;
  if (choice >= 0) return choice == 1;
  const char* test = std::getenv("RIVVA_TEST");
  return test != nullptr && test[0] != '\0';
}

uint16_t ColorToPixel(uint32_t colorRef, PixelFormat format) {
  const uint32_t r = colorRef & 0xFF, g = colorRef >> 8 & 0xFF, b = colorRef >> 16 & 0xFF;
  if (format == PixelFormat::Rgb565) return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
  return static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
}

// ---- fonts -----------------------------------------------------------------------------------

struct Font::Source {
  FT_Face face = nullptr;  // shared with every font of the same file
  FT_Size size = nullptr;  // this font's own scale on it
  bool fixedPitch = false;
  int narrowAdvance = 0;  // fixed pitch: the step of a narrow character (double-byte: twice it)
  bool embolden = false;  // bold asked of a face that has no bold of its own

  ~Source() {
    if (size != nullptr) FT_Done_Size(size);
  }
};

Font::Font(std::string_view face) : m_face(face) { std::fill(std::begin(m_byteGlyphs), std::end(m_byteGlyphs), -1); }

Font::~Font() = default;

std::unique_ptr<Font> Font::CreateFixedCell(std::string_view face) {
  std::unique_ptr<Font> font(new Font(face));
  font->m_metrics = TextMetrics{12, 10, 2, 6, 12};
  return font;
}

std::unique_ptr<Font> Font::Create(std::string_view face, int width, int height, int weight) {
  if (face.empty()) return nullptr;
  const int64_t w = std::abs(static_cast<int64_t>(width));
  const int64_t h = height == 0 ? 12 : height;
  if (w > kMaxFontSize || h > kMaxFontSize || h < -kMaxFontSize) return nullptr;
  const FaceAlias* alias = FindAlias(face);

  std::unique_ptr<Font> font(new Font(face));
  FreeTypeHost* host = UsesFixedCellFonts() ? nullptr : FreeTypeHost::Get();
  if (host == nullptr) return alias != nullptr ? CreateFixedCell(face) : nullptr;

  const std::string family = alias != nullptr ? alias->family : Cp936ToUtf8(face);
  const int wantWeight = std::max(weight, alias != nullptr ? alias->minWeight : 0);
  FreeTypeHost::Match match;
  if (!host->FindFace(family, wantWeight, match)) return nullptr;
  if (alias == nullptr && !match.familyMatches) return nullptr;  // not installed: another face is tried
  FT_Face ftFace = host->OpenFace(match.path, match.index);
  if (ftFace == nullptr) return nullptr;

  auto source = std::make_unique<Source>();
  source->face = ftFace;
  {
    std::lock_guard<std::mutex> lock(host->Mutex());
    if (FT_New_Size(ftFace, &source->size) != 0) {
      source->size = nullptr;
      return nullptr;
    }
  }
  FT_Activate_Size(source->size);
  source->fixedPitch = alias != nullptr && alias->fixedPitch;
  source->embolden = wantWeight >= 600 && (match.weight < FC_WEIGHT_DEMIBOLD || match.synthesizeBold);

  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ftFace, FT_SFNT_OS2));
  const int64_t upem = ftFace->units_per_EM;
  int64_t winAscent = ftFace->ascender, winDescent = -static_cast<int64_t>(ftFace->descender);
  int64_t avgWidth = upem / 2;
  if (os2 != nullptr && os2->version != 0xFFFF) {
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      winAscent = os2->usWinAscent;
      winDescent = os2->usWinDescent;
    }
    if (os2->xAvgCharWidth > 0) avgWidth = os2->xAvgCharWidth;
  }
  if (winAscent + winDescent <= 0) {
    winAscent = upem * 4 / 5;
    winDescent = upem - winAscent;
  }

  TextMetrics& m = font->m_metrics;
  if (source->fixedPitch) {
    // A cell of one em: whole pixel sizes, so that the face's bitmap strikes are used.
    const int cell = static_cast<int>(h > 0 ? h : -h);
    source->narrowAdvance = w > 0 ? static_cast<int>(w) : std::max(1, cell / 2);
    const int xPpem = w > 0 ? source->narrowAdvance * 2 : cell;
    if (FT_Set_Pixel_Sizes(ftFace, static_cast<FT_UInt>(xPpem), static_cast<FT_UInt>(cell)) != 0) return nullptr;
    m.height = cell;
    m.ascent = RoundDiv(cell * winAscent, winAscent + winDescent);
    m.aveCharWidth = source->narrowAdvance;
    m.maxCharWidth = source->narrowAdvance * 2;
  } else {
    // A positive height is the cell (ascent plus descent), a negative one the em.
    const int64_t yPpem26 = h > 0 ? h * 64 * upem / (winAscent + winDescent) : -h * 64;
    const int64_t naturalAvg26 = std::max<int64_t>(1, avgWidth * yPpem26 / upem);
    const int64_t xPpem26 = w > 0 ? std::max<int64_t>(64, yPpem26 * w * 64 / naturalAvg26) : yPpem26;
    if (FT_Set_Char_Size(ftFace, static_cast<FT_F26Dot6>(xPpem26),
                         static_cast<FT_F26Dot6>(std::max<int64_t>(64, yPpem26)), 72, 72) != 0)
      return nullptr;
    m.height = h > 0 ? static_cast<int>(h) : RoundDiv(yPpem26 * (winAscent + winDescent), upem * 64);
    m.ascent = RoundDiv(winAscent * yPpem26, upem * 64);
    m.aveCharWidth = w > 0 ? static_cast<int>(w) : RoundDiv(naturalAvg26, 64);
    m.maxCharWidth = RoundDiv(static_cast<int64_t>(ftFace->max_advance_width) * xPpem26, upem * 64);
  }
  m.height = std::max(1, m.height);
  m.ascent = std::clamp(m.ascent, 0, m.height);
  m.descent = m.height - m.ascent;
  m.aveCharWidth = std::max(1, m.aveCharWidth);
  m.maxCharWidth = std::max(m.aveCharWidth, m.maxCharWidth);
  font->m_source = std::move(source);
  return font;
}

Font::Glyph Font::GetGlyph(uint32_t key) {
  if (key < 0x100) {
    int32_t& slot = m_byteGlyphs[key];
    if (slot < 0) {
      m_glyphs.push_back(Render(key));
      slot = static_cast<int32_t>(m_glyphs.size() - 1);
    }
    return m_glyphs[static_cast<size_t>(slot)];
  }
  auto it = m_wideGlyphs.find(key);
  if (it == m_wideGlyphs.end()) {
    m_glyphs.push_back(Render(key));
    it = m_wideGlyphs.emplace(key, static_cast<int32_t>(m_glyphs.size() - 1)).first;
  }
  return m_glyphs[static_cast<size_t>(it->second)];
}

Font::Glyph Font::Render(uint32_t key) { return m_source ? RenderInstalled(key) : RenderFixedCell(key); }

// The fixed-cell font: a narrow character is a 6 x 12 cell inked at columns 1 to 4 and rows 2 to 10;
// a double-byte one a 12 x 12 cell inked at columns 1 to 10, rows 2 to 10. Blanks and control
// characters leave no ink.
Font::Glyph Font::RenderFixedCell(uint32_t key) {
  Glyph g;
  const bool narrow = IsNarrowKey(key);
  g.advance = narrow ? 6 : 12;
  if (narrow && key <= 0x20) return g;
  g.dx = 1;
  g.dy = 2;
  g.width = narrow ? 4 : 10;
  g.height = 9;
  g.offset = static_cast<uint32_t>(m_coverage.size());
  m_coverage.resize(m_coverage.size() + static_cast<size_t>(g.width) * g.height, 255);
  return g;
}

Font::Glyph Font::RenderInstalled(uint32_t key) {
  Source& src = *m_source;
  Glyph g;
  FT_Activate_Size(src.size);
  const uint32_t code = DecodeKey(key);
  const FT_UInt index = code != 0 ? FT_Get_Char_Index(src.face, code) : 0;
  const bool control = IsNarrowKey(key) && key < 0x20;
  if (FT_Load_Glyph(src.face, index, FT_LOAD_DEFAULT) != 0) {
    g.advance = static_cast<int16_t>(src.fixedPitch ? src.narrowAdvance * (IsNarrowKey(key) ? 1 : 2) : 0);
    return g;
  }
  FT_GlyphSlot slot = src.face->glyph;
  const int natural = static_cast<int>((slot->advance.x + 32) >> 6);
  int dx = 0;
  if (src.fixedPitch) {
    const int cellAdvance = src.narrowAdvance * (IsNarrowKey(key) ? 1 : 2);
    dx = (cellAdvance - natural) / 2;  // a glyph narrower or wider than its cell sits in its middle
    g.advance = static_cast<int16_t>(cellAdvance);
  } else {
    g.advance = static_cast<int16_t>(std::clamp(natural, 0, 4 * kMaxFontSize));
  }
  if (control) return g;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
  const FT_Bitmap& bitmap = slot->bitmap;
  const int bw = static_cast<int>(bitmap.width), bh = static_cast<int>(bitmap.rows);
  if (bw <= 0 || bh <= 0 || bw > 4 * kMaxFontSize || bh > 4 * kMaxFontSize || bitmap.buffer == nullptr) return g;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return g;
  const int extra = src.embolden ? 1 : 0;  // bold drawn over itself one pixel to the right
  g.dx = static_cast<int16_t>(slot->bitmap_left + dx);
  g.dy = static_cast<int16_t>(m_metrics.ascent - slot->bitmap_top);
  g.width = static_cast<uint16_t>(bw + extra);
  g.height = static_cast<uint16_t>(bh);
  g.offset = static_cast<uint32_t>(m_coverage.size());
  m_coverage.resize(m_coverage.size() + static_cast<size_t>(g.width) * g.height, 0);
  uint8_t* out = m_coverage.data() + g.offset;
  const int grays = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
  for (int y = 0; y < bh; ++y) {
    const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    uint8_t* dst = out + static_cast<size_t>(y) * g.width;
    for (int x = 0; x < bw; ++x) {
      const int a = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255
                                                            : std::min(255, row[x] * 255 / grays);
      dst[x] = static_cast<uint8_t>(std::max<int>(dst[x], a));
      if (extra) dst[x + 1] = static_cast<uint8_t>(std::max<int>(dst[x + 1], a));
    }
  }
  return g;
}

Font& SystemFont() {
  static std::unique_ptr<Font> fixedCell = Font::CreateFixedCell("MS Goth");
  if (UsesFixedCellFonts() || FreeTypeHost::Get() == nullptr) return *fixedCell;
  static std::unique_ptr<Font> installed = Font::Create("MS Goth", 0, 16, FW_BOLD);
  return installed ? *installed : *fixedCell;
}

// ---- drawing ---------------------------------------------------------------------------------

void DrawTextAt(DeviceContext& dc, int x, int y, std::string_view text) {
  if (text.empty() || OutOfRange(x) || OutOfRange(y)) return;
  TextPainter painter(dc, ViewBounds(dc.view));
  painter.DrawRun(text, 0, text.size(), x, y, false);
}

int DrawTextInRect(DeviceContext& dc, std::string_view text, Rect& rect, uint32_t format) {
  const bool calc = (format & DT_CALCRECT) != 0;
  if (text.empty()) {
    if (calc) {
      rect.right = rect.left;
      rect.bottom = rect.top;
    }
    return 0;
  }
  if (OutOfRange(rect.left) || OutOfRange(rect.top) || OutOfRange(rect.right) || OutOfRange(rect.bottom)) return 0;
  TextPainter painter(dc, rect);
  const int lineHeight = painter.Height();

  if (format & DT_SINGLELINE) {
    const int width = painter.Measure(text, 0, text.size(), true);
    int y = rect.top;
    if (format & DT_VCENTER) y = rect.top + (rect.bottom - rect.top) / 2 - lineHeight / 2;
    if (calc) {
      rect.right = rect.left + width;
      rect.bottom = rect.top + lineHeight;
      return lineHeight;
    }
    painter.DrawRun(text, 0, text.size(), AlignX(rect, width, format), y, true);
    return (format & DT_VCENTER) ? y + lineHeight - rect.top : lineHeight;
  }

  const bool wrap = (format & DT_WORDBREAK) != 0;
  const int maxWidth = rect.right - rect.left;
  int y = rect.top, widest = 0;
  size_t pos = 0;
  do {
    const TextPainter::Line line = painter.NextLine(text, pos, wrap, maxWidth);
    if (calc || (format & (DT_CENTER | DT_RIGHT)) || painter.opaque) {
      const int width = painter.Measure(text, line.start, line.end, true);
      widest = std::max(widest, width);
      if (!calc) painter.DrawRun(text, line.start, line.end, AlignX(rect, width, format), y, true);
    } else if (y < painter.clip.bottom) {
      painter.DrawRun(text, line.start, line.end, rect.left, y, true);
    }
    y += lineHeight;
    pos = line.next;
  } while (pos < text.size());
  if (calc) {
    rect.right = rect.left + widest;
    rect.bottom = y;
  }
  return y - rect.top;
}

TextSize MeasureText(const DeviceContext& dc, std::string_view text) {
  Font& font = dc.font != nullptr ? *dc.font : SystemFont();
  int64_t width = 0;
  uint32_t key = 0;
  for (size_t i = 0; i < text.size();) {
    i += NextChar(text, i, key);
    width += font.GetGlyph(key).advance;
  }
  return TextSize{static_cast<int>(std::min<int64_t>(width, kCoordinateLimit)), font.GetMetrics().height};
}

TextMetrics GetTextMetrics(const DeviceContext& dc) {
  return (dc.font != nullptr ? *dc.font : SystemFont()).GetMetrics();
}

void MoveTo(DeviceContext& dc, int x, int y) {
  dc.posX = x;
  dc.posY = y;
}

void LineTo(DeviceContext& dc, int x, int y) {
  int x0 = dc.posX, y0 = dc.posY;
  dc.posX = x;
  dc.posY = y;
  const Rect bounds = ViewBounds(dc.view);
  if (bounds.IsEmpty() || (x0 == x && y0 == y)) return;
  if (y0 == y || x0 == x) {
    // Straight lines keep which of their pixels fall in the view when clamped just outside it.
    x0 = std::clamp(x0, -2, bounds.right + 2);
    x = std::clamp(x, -2, bounds.right + 2);
    y0 = std::clamp(y0, -2, bounds.bottom + 2);
    y = std::clamp(y, -2, bounds.bottom + 2);
  }
  if (y0 == y) {
    PlotSpan(dc, x > x0 ? Rect{x0, y, x, y + 1} : Rect{x + 1, y, x0 + 1, y + 1}, dc.penColor);
    return;
  }
  if (x0 == x) {
    PlotSpan(dc, y > y0 ? Rect{x, y0, x + 1, y} : Rect{x, y + 1, x + 1, y0 + 1}, dc.penColor);
    return;
  }
  // A slanted line: nothing to do when both ends lie beyond the same edge of the view.
  if ((x0 < 0 && x < 0) || (y0 < 0 && y < 0) || (x0 >= bounds.right && x >= bounds.right) ||
      (y0 >= bounds.bottom && y >= bounds.bottom))
    return;
  const uint16_t pixel = ColorToPixel(dc.penColor, dc.view.format);
  int64_t px = x0, py = y0;
  const int64_t dx = std::abs(static_cast<int64_t>(x) - x0), dy = -std::abs(static_cast<int64_t>(y) - y0);
  const int sx = x > x0 ? 1 : -1, sy = y > y0 ? 1 : -1;
  int64_t err = dx + dy;
  while (px != x || py != y) {
    if (px >= 0 && py >= 0 && px < bounds.right && py < bounds.bottom) dc.view.Row(static_cast<int>(py))[px] = pixel;
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      px += sx;
    }
    if (e2 <= dx) {
      err += dx;
      py += sy;
    }
  }
}

void DrawRectangle(DeviceContext& dc, const Rect& rect) {
  const Rect bounds = ViewBounds(dc.view);
  auto clampX = [&](int v) { return std::clamp(v, -2, bounds.right + 2); };
  auto clampY = [&](int v) { return std::clamp(v, -2, bounds.bottom + 2); };
  const int left = clampX(std::min(rect.left, rect.right)), right = clampX(std::max(rect.left, rect.right));
  const int top = clampY(std::min(rect.top, rect.bottom)), bottom = clampY(std::max(rect.top, rect.bottom));
  if (right <= left || bottom <= top) return;
  PlotSpan(dc, Rect{left + 1, top + 1, right - 1, bottom - 1}, dc.brushColor);
  PlotSpan(dc, Rect{left, top, right, top + 1}, dc.penColor);
  PlotSpan(dc, Rect{left, bottom - 1, right, bottom}, dc.penColor);
  PlotSpan(dc, Rect{left, top, left + 1, bottom}, dc.penColor);
  PlotSpan(dc, Rect{right - 1, top, right, bottom}, dc.penColor);
}

}  // namespace plat
