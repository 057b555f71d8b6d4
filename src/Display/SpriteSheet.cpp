// Sprite sheets: cells made from 24-bit pixel data, their surfaces and pixel copies, and the
// clipped (optionally stretched) blits of the current cell.
#include "Display/SpriteSheet.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Display/DXSurface.h"
#include "Display/ImageFile.h"

// A depth of 16 packs 5-6-5 bits and any other depth 5-5-5; the low bits are dropped. Red 255,
// green 128, blue 0 becomes 0xFC00 at 16 and 0x7E00 at 15.
uint16_t Rgb24ToPixel(uint8_t r, uint8_t g, uint8_t b, int bitDepth) {
  if (bitDepth == 16) return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
  return static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

// ---------------------------------------------------------------------------------------------
// SpriteSheetFrame

SpriteSheetFrame::~SpriteSheetFrame() { SpriteSheetFrame::Release(); }

// The rectangle and pixel format keep their old values, so the surface pointer is what tells
// whether the frame is usable. A colour key of -1 means none.
void SpriteSheetFrame::Release() {
  m_pSurface.reset();
  m_nFlags = 0;
  m_nColorKey = -1;
}

// Brings back the surface memory but not its picture; a surface that isn't lost counts as success.
int32_t SpriteSheetFrame::Restore() {
  if (!m_pSurface) return DDERR_NOTINITIALIZED;
  return m_pSurface->IsLost() ? m_pSurface->Restore() : plat::DD_OK;
}

// Tries video memory first and falls back to system memory, so a full card doesn't stop the sheet
// from being made. Without a device it returns 1, which callers catch by comparing with DD_OK.
int32_t SpriteSheetFrame::CreateSurface(int width, int height) {
  Display* display = CurrentDisplay();
  if (display == nullptr || display->GetDirectDraw() == nullptr) return 1;  // no device: nothing made
  plat::SurfaceRequest request;
  request.kind = plat::SurfaceKind::Offscreen;
  request.width = width;
  request.height = height;
  request.memory = plat::MemoryPlace::Video;
  int32_t r = display->GetDirectDraw()->CreateSurface(request, m_pSurface);
  if (r != plat::DD_OK) {
    request.memory = plat::MemoryPlace::System;
    r = display->GetDirectDraw()->CreateSurface(request, m_pSurface);
    if (r != plat::DD_OK) return r;
  }
  // Callers convert pixels by this format, so a surface whose format can't be determined is given
  // up.
  if (!Display::AnalyzePixelFormat(m_pSurface.get(), &m_PixelFormat)) {
    m_pSurface.reset();
    return plat::DDERR_INVALIDPIXELFORMAT;
  }
  m_Rect = plat::Rect{0, 0, width, height};
  return plat::DD_OK;
}

// A lost surface is restored and locked once more, and its contents must then be written anew.
// After DD_OK the caller has to call UnlockWhole.
int32_t SpriteSheetFrame::LockWhole(plat::SurfaceView& view) {
  if (!m_pSurface) return DDERR_NOTINITIALIZED;
  int32_t r = m_pSurface->Lock(nullptr, view);
  if (r == plat::DDERR_SURFACELOST && Restore() == plat::DD_OK) r = m_pSurface->Lock(nullptr, view);
  return r;
}

int32_t SpriteSheetFrame::UnlockWhole() {
  if (!m_pSurface) return DDERR_NOTINITIALIZED;
  return m_pSurface->Unlock();
}

// ---------------------------------------------------------------------------------------------
// SpriteSheetCell

void SpriteSheetCell::Release() {
  // Swapping with an empty vector gives the memory back at once, where clear() would keep the
  // capacity.
  SpriteSheetFrame::Release();
  std::vector<uint16_t>().swap(m_Pixels);
}

// Uploads the pixel copy even if the surface was not lost, because restored memory has no defined
// contents. This is why m_Pixels is kept after the build.
int32_t SpriteSheetCell::Restore() {
  if (!m_pSurface) return DDERR_NOTINITIALIZED;
  if (m_pSurface->IsLost()) {
    const int32_t r = m_pSurface->Restore();
    if (r != plat::DD_OK) return r;
  }
  return Upload();
}

// Needs an existing surface and a filled m_Pixels; neither is checked here.
int32_t SpriteSheetCell::Upload() {
  plat::SurfaceView view;
  // Locked directly: a lost surface here is not restored again (Restore called this).
  int32_t r = m_pSurface->Lock(nullptr, view);
  if (r != plat::DD_OK) return r;
  const int w = m_Rect.Width(), h = m_Rect.Height();
  // Copied row by row because the surface's rows may be longer in memory than w * 2 bytes. The
  // smaller of both sizes keeps the copy inside the locked area.
  for (int y = 0; y < std::min(h, view.height); ++y)
    std::memcpy(view.Row(y), m_Pixels.data() + static_cast<size_t>(y) * w,
                static_cast<size_t>(std::min(w, view.width)) * 2);
  return m_pSurface->Unlock();
}

// Shared by both Create functions. The surface has to come before the pixels, since its format
// decides how they are packed. The old contents go first, even when the arguments are then
// refused.
int32_t SpriteSheetCell::Build(int width, int height, const uint8_t* rgb24, int32_t colorKey, bool oneRow) {
  Release();
  if (rgb24 == nullptr || width <= 0 || height <= 0 || width > plat::kMaxSurfaceSide || height > plat::kMaxSurfaceSide)
    return E_INVALIDARG;
  int32_t r = CreateSurface(width, height);
  if (r != plat::DD_OK) return r;
  try {
    m_Pixels.assign(static_cast<size_t>(width) * height, 0);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  const int depth = m_PixelFormat.bitCount == 16 ? 16 : 15;
  // With oneRow the input holds only width * 3 bytes, so no further row may be read from it.
  const int rows = oneRow ? 1 : height;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = rgb24 + (static_cast<size_t>(y) * width + x) * 3;
      m_Pixels[static_cast<size_t>(y) * width + x] = Rgb24ToPixel(p[0], p[1], p[2], depth);
    }
  }
  // Repeats the converted first row downwards, giving vertical stripes of the cell's full height.
  if (oneRow)
    for (int y = 1; y < height; ++y)
      std::copy_n(m_Pixels.begin(), width, m_Pixels.begin() + static_cast<ptrdiff_t>(y) * width);
  // The key has red in its lowest byte and goes through the same conversion as the pixels;
  // otherwise they would not match exactly. 0xF850F8 becomes 0xFA9F at depth 16.
  if (colorKey != -1) {
    const uint32_t c = static_cast<uint32_t>(colorKey);
    const uint16_t key = Rgb24ToPixel(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, depth);
    m_pSurface->SetColorKey(key);
    m_nColorKey = colorKey;
    m_nFlags |= 1;
  }
  r = Upload();
  // The surface can be lost between creation and upload. Restore brings it back and uploads again,
  // once.
  if (r == plat::DDERR_SURFACELOST) r = Restore();
  return r;
}

int32_t SpriteSheetCell::CreateFromRGB24(int width, int height, const uint8_t* rgb24, int32_t colorKey) {
  return Build(width, height, rgb24, colorKey, false);
}

int32_t SpriteSheetCell::CreateFromRow(int width, int height, const uint8_t* row, int32_t colorKey) {
  return Build(width, height, row, colorKey, true);
}

// ---------------------------------------------------------------------------------------------
// SpriteSheet

SpriteSheet::~SpriteSheet() { SpriteSheet::Release(); }

void SpriteSheet::Release() {
  m_Cells.clear();
  m_nFrameCount = 0;
  m_nCurrentFrame = 0;
}

// All or nothing: if one cell fails, the whole sheet is released and that cell's error returned.
// Refused arguments leave the existing sheet as it was, because the check precedes Release.
int32_t SpriteSheet::Create(int count, int width, int height, const uint8_t* rgb24, int32_t colorKey, bool columns) {
  if (rgb24 == nullptr || count <= 0 || width <= 0 || height <= 0 || width > plat::kMaxSurfaceSide ||
      height > plat::kMaxSurfaceSide || count > 0xFFFF)
    return E_INVALIDARG;
  Release();
  try {
    m_Cells.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) m_Cells.push_back(std::make_unique<SpriteSheetCell>());
  } catch (const std::bad_alloc&) {
    Release();
    return E_OUTOFMEMORY;
  }
  for (int i = 0; i < count; ++i) {
    // In column mode each frame takes one row of input, otherwise a full picture. For cells of 28
    // x 7, frame 2 starts at byte 2 * 28 * 3 = 168 or at 2 * 28 * 7 * 3 = 1176.
    const size_t offset = columns ? static_cast<size_t>(i) * width * 3 : static_cast<size_t>(i) * width * height * 3;
    const int32_t r = columns ? m_Cells[i]->CreateFromRow(width, height, rgb24 + offset, colorKey)
                              : m_Cells[i]->CreateFromRGB24(width, height, rgb24 + offset, colorKey);
    if (r != plat::DD_OK) {
      Release();
      return r;
    }
  }
  // Set only once every cell is built, so the count matches the number of usable cells.
  m_nFrameCount = count;
  m_nCurrentFrame = 0;
  return plat::DD_OK;
}

int32_t SpriteSheet::CreateFrames(int count, int width, int height, const uint8_t* rgb24, int32_t colorKey) {
  return Create(count, width, height, rgb24, colorKey, false);
}

int32_t SpriteSheet::CreateColumnFrames(int count, int width, int height, const uint8_t* rgb24, int32_t colorKey) {
  return Create(count, width, height, rgb24, colorKey, true);
}

// Create gives all cells the same size, so the first one speaks for the sheet. Don't keep the
// pointer past Release or another Create.
const plat::Rect* SpriteSheet::GetFirstFrameRect() const { return m_Cells.empty() ? nullptr : &m_Cells[0]->GetRect(); }

// A number out of range is ignored and the previous frame stays current.
void SpriteSheet::SetCurrentFrame(int frame) {
  if (frame >= 0 && frame < m_nFrameCount) m_nCurrentFrame = frame;
}

SpriteSheetCell* SpriteSheet::GetCell(int index) const {
  return index >= 0 && index < static_cast<int>(m_Cells.size()) ? m_Cells[index].get() : nullptr;
}

// Goes on after a failure so that the other cells still come back; the last error is the one
// returned.
int32_t SpriteSheet::RestoreSurfaces() {
  int32_t result = plat::DD_OK;
  for (auto& cell : m_Cells) {
    if (cell->GetSurface() && cell->GetSurface()->IsLost()) {
      const int32_t r = cell->Restore();
      if (r != plat::DD_OK) result = r;
    }
  }
  return result;
}

// Draws the current cell. A picture that falls wholly outside the target or the cell returns 0, as
// a successful draw does.
int32_t SpriteSheet::Blit(const plat::SurfacePtr& target, int targetWidth, int targetHeight, int x, int y,
                          const plat::Rect* src, int extraWidth, int extraHeight) {
  SpriteSheetCell* cell = GetCell(m_nCurrentFrame);
  if (cell == nullptr || !cell->GetSurface() || !target) return DDERR_NOTINITIALIZED;
  const plat::Rect cellRect = cell->GetRect();
  plat::Rect s = src != nullptr ? *src : cellRect;
  // Clipped to the target, the source losing the same amounts; then the source is kept inside the
  // cell without moving the destination.
  if (!plat::SurfaceView::ClipCopy(plat::Rect{0, 0, targetWidth, targetHeight}, x, y, s, s)) return 0;
  // Measured before the source is cut to the cell. If 40 columns are asked of a 28-wide cell, d
  // stays 40 wide while s shrinks to 28, which matters only to the stretched blit below.
  const plat::Rect d{x, y, x + s.Width(), y + s.Height()};
  s = plat::Rect::Intersect(s, cellRect);
  if (s.IsEmpty()) return 0;
  const plat::BlitKey key = cell->HasColorKey() ? plat::BlitKey::Source : plat::BlitKey::None;
  // The extra size is added to the right and bottom of the clipped destination, and Blt scales the
  // source to fit. BltFast takes only a corner and can't scale, so it serves the plain case.
  if (extraWidth != 0 || extraHeight != 0) {
    const plat::Rect stretched{d.left, d.top, plat::AddClamped(d.right, extraWidth),
                               plat::AddClamped(d.bottom, extraHeight)};
    return target->Blt(&stretched, *cell->GetSurface(), &s, key);
  }
  return target->BltFast(d.left, d.top, *cell->GetSurface(), &s, key);
}

// A null target means the back buffer, looked up at each call. A lost surface is reported to the
// caller, not restored here.
int32_t SpriteSheet::Draw(DXSurface* target, int x, int y, const plat::Rect* src, int extraWidth, int extraHeight) {
  if (m_Cells.empty()) return DDERR_NOTINITIALIZED;
  if (target == nullptr) {
    Display* display = CurrentDisplay();
    target = display != nullptr ? display->GetBackBuffer() : nullptr;
  }
  if (target == nullptr || !target->GetDDS()) return DDERR_NOTINITIALIZED;
  return Blit(target->GetDDS(), target->GetFrameWidth(), target->GetFrameHeight(), x, y, src, extraWidth, extraHeight);
}

int32_t SpriteSheet::DrawToBackBuffer(int x, int y, const plat::Rect* src) { return Draw(nullptr, x, y, src, 0, 0); }

int32_t SpriteSheet::DrawToFrame(SpriteSheetFrame* target, int x, int y, const plat::Rect* src) {
  if (m_Cells.empty() || target == nullptr || !target->GetSurface()) return DDERR_NOTINITIALIZED;
  const plat::Rect& tr = target->GetRect();
  int32_t r = Blit(target->GetSurface(), tr.Width(), tr.Height(), x, y, src, 0, 0);
  // Only the target is restored, followed by a single retry. Lost cells of this sheet are the
  // business of RestoreSurfaces.
  if (r == plat::DDERR_SURFACELOST && target->Restore() == plat::DD_OK)
    r = Blit(target->GetSurface(), tr.Width(), tr.Height(), x, y, src, 0, 0);
  return r;
}
