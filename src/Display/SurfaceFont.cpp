// SurfaceFont and the text operations of DXSurface: text out, text in a rectangle, fitted and
// outlined text, and frame lines, all on the surface's device context.
#include "Display/SurfaceFont.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "Display/DXSurface.h"

// Makes fonts and draws text and frame lines through a surface's device context. A text call opens
// the context with BeginText, which sets font and colour, then draws and closes it with EndText,
// which puts the old font back and releases the context. The old font sits in a single member, so
// these pairs can't nest: a method that calls another text method must close its own pair first.
SurfaceFont::~SurfaceFont() { Release(); }

int SurfaceFont::Release() {
  m_hFont.reset();
  return 0;
}

// A face name longer than 255 characters is cut. If both tries fail, the face reads as the default
// while GetFont returns null.
int SurfaceFont::Create(const char* face, int width, int height, int weight) {
  Release();
  m_szFace[0] = '\0';
  const char* use = face != nullptr && face[0] != '\0' ? face : kDefaultFontFace;
  std::snprintf(m_szFace, sizeof(m_szFace), "%s", use);
  m_hFont = plat::Font::Create(m_szFace, width, height, weight);
  if (!m_hFont) {
    std::snprintf(m_szFace, sizeof(m_szFace), "%s", kDefaultFontFace);
    m_hFont = plat::Font::Create(m_szFace, width, height, weight);
  }
  return m_hFont ? 0 : 1;
}

// The object is returned and kept in m_Fonts even when Create fails, so a non-null result doesn't
// prove that it holds a font.
SurfaceFont* DXSurface::CreateFont(const char* face, int width, int height, int weight) {
  SurfaceFont* font = new SurfaceFont();
  font->Create(face, width, height, weight);
  m_Fonts.push_back(font);
  return font;
}

void DXSurface::DeleteFont(SurfaceFont** font) {
  if (font == nullptr || *font == nullptr) return;
  auto it = std::find(m_Fonts.begin(), m_Fonts.end(), *font);
  // A font that isn't in this surface's list is left alone, and so is the caller's pointer.
  if (it == m_Fonts.end()) return;
  (*it)->Release();
  delete *it;
  m_Fonts.erase(it);
  *font = nullptr;
}

// On false no context is held, so the caller must return without EndText.
bool DXSurface::BeginText(uint32_t colour, SurfaceFont* font, plat::DeviceContext*& dc) {
  if (GetDC(dc) != plat::DD_OK || dc == nullptr) {
    // No context (lost or busy): the surface is restored and this call's text is lost.
    Restore();
    return false;
  }
  dc->transparent = true;
  m_pPrevFont = dc->font;
  if (font != nullptr) dc->font = font->GetFont();
  dc->textColor = colour;
  return true;
}

void DXSurface::EndText(plat::DeviceContext* dc) {
  dc->font = m_pPrevFont;
  m_pPrevFont = nullptr;
  ReleaseDC();
}

int DXSurface::DrawText(const char* text, int x, int y, uint32_t colour, SurfaceFont* font) {
  if (text == nullptr) return -1;
  plat::DeviceContext* dc;
  if (!BeginText(colour, font, dc)) return 0;
  plat::DrawTextAt(*dc, x, y, text);
  EndText(dc);
  return 1;
}

int DXSurface::DrawTextRect(const char* text, const plat::Rect& rect, uint32_t colour, SurfaceFont* font,
                            uint32_t format) {
  if (text == nullptr) return -1;
  plat::DeviceContext* dc;
  if (!BeginText(colour, font, dc)) return -1;
  plat::Rect r = rect;
  const int height = plat::DrawTextInRect(*dc, text, r, format);
  EndText(dc);
  return height <= 0 ? -1 : height;
}

// Only the width decides: in a rectangle 100 wide, text 101 wide is wrapped and text 100 wide goes
// to DrawText. A success therefore returns a height in the first case and 1 in the second.
int DXSurface::DrawTextFit(const char* text, const plat::Rect& rect, uint32_t colour, SurfaceFont* font) {
  if (text == nullptr) return -1;
  plat::TextSize size;
  {
    plat::DeviceContext* dc;
    if (!BeginText(colour, font, dc)) return 0;
    size = plat::MeasureText(*dc, text);
    EndText(dc);
  }
  if (size.cx > rect.Width()) return DrawTextRect(text, rect, colour, font, plat::DT_WORDBREAK);
  return DrawText(text, rect.left, rect.top, colour, font);
}

int DXSurface::DrawTextOutlined(const char* text, int x, int y, uint32_t colour, uint32_t outline, int width,
                                int height, SurfaceFont* font) {
  if (text == nullptr) return -1;
  if (width < 3 || height < 3) return DrawText(text, x, y, colour, font);
  plat::DeviceContext* dc;
  if (!BeginText(outline, font, dc)) return 0;
  auto copy = [&](int i, int j) { plat::DrawTextAt(*dc, plat::AddClamped(x, i), plat::AddClamped(y, j), text); };
  // Width 4 and height 5 give 20 outline copies here; the second pass then lays 4 copies in the
  // text colour over them, at offsets 1 and 2 each way.
  for (int i = 0; i < width; ++i)
    for (int j = 0; j < height; ++j) copy(i, j);
  dc->textColor = colour;
  for (int i = 1; i <= width - 2; ++i)
    for (int j = 1; j <= height - 3; ++j) copy(i, j);
  EndText(dc);
  return 1;
}

int DXSurface::DrawTextRectOutlined(const char* text, const plat::Rect& rect, uint32_t colour, uint32_t outline,
                                    int width, int height, SurfaceFont* font) {
  if (text == nullptr) return -1;
  if (width < 3 || height < 3) return DrawTextRect(text, rect, colour, font, 0);
  plat::DeviceContext* dc;
  if (!BeginText(outline, font, dc)) return 0;
  auto copy = [&](int i, int j) {
    // The right edge moves by i - 2, so each copy's rectangle is 2 narrower than rect: 10 to 110
    // becomes 10 to 108 at i = 0 and 13 to 111 at i = 3.
    plat::Rect r{plat::AddClamped(rect.left, i), plat::AddClamped(rect.top, j), plat::AddClamped(rect.right, i - 2),
                 plat::AddClamped(rect.bottom, j)};
    plat::DrawTextInRect(*dc, text, r, 0);
  };
  for (int i = 0; i < width; ++i)
    for (int j = 0; j < height; ++j) copy(i, j);
  dc->textColor = colour;
  for (int i = 1; i <= width - 2; ++i)
    for (int j = 1; j <= height - 3; ++j) copy(i, j);
  EndText(dc);
  return 1;
}

int DXSurface::DrawFrameLines(int left, int top, int right, int bottom) {
  plat::DeviceContext* dc;
  if (GetDC(dc) != plat::DD_OK || dc == nullptr) {
    Restore();
    return 0;
  }
  plat::MoveTo(*dc, left, top);
  plat::LineTo(*dc, right, top);
  plat::MoveTo(*dc, left, top);
  plat::LineTo(*dc, left, bottom);
  // A GDI line leaves out its end point, so the bottom and right lines run one further to fill
  // their shared corner.
  plat::MoveTo(*dc, left, bottom);
  plat::LineTo(*dc, plat::AddClamped(right, 1), bottom);
  plat::MoveTo(*dc, right, top);
  plat::LineTo(*dc, right, plat::AddClamped(bottom, 1));
  ReleaseDC();
  return 1;
}
