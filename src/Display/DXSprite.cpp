// DXSprite: loading and validating run-length frames, and decoding them into a locked target in
// the six draw modes, blending over the shadow buffer.
#include "Display/DXSprite.h"

#include <algorithm>

#include "Display/ImageFile.h"
#include "Display/SurfaceManager.h"
#include "Platform/BlendKernels.h"
#include "Platform/Text.h"
#include "Utility/ArchiveAccess.h"
#include "Utility/ErrorBox.h"
#include "Utility/File.h"
#include "Utility/PackingFile.h"

DXSprite::DXSprite() {
  m_nDrawMode = DRAWMODE_KEYED;
  m_pfnDraw = &SurfaceBase::DrawKeyed;
}

DXSprite::~DXSprite() { ReleaseAll(); }

int DXSprite::ReleaseAll() {
  m_FrameTable.clear();
  m_Pixels.clear();
  m_Alpha.clear();
  m_Width.clear();
  m_Height.clear();
  m_nCurrentFrame = 0;
  return 1;
}

int DXSprite::SetDrawMode(int mode) {
  m_nDrawMode = static_cast<uint16_t>(mode);
  if (mode == DRAWMODE_OPAQUE)
    m_pfnDraw = &SurfaceBase::DrawOpaque;
  else if (mode >= DRAWMODE_KEYED && mode <= DRAWMODE_COLORBOX)
    m_pfnDraw = &SurfaceBase::DrawKeyed;
  else
    m_pfnDraw = nullptr;
  return 1;
}

int DXSprite::DrawOpaque(DXSurface*, int, int, const plat::Rect*) { return 1; }

void DXSprite::SetAlpha(uint16_t colour, int percent) {
  percent = std::clamp(percent, 0, 100);
  m_Header.frameCount = 1;
  m_BoxColor = colour;
  m_fAlpha = static_cast<float>(percent * 0.01);
  m_nAlpha = static_cast<uint16_t>(percent * 0.01 * 256);
}

bool DXSprite::ValidateRuns(const uint16_t* words, size_t wordCount, int width, int height, size_t* pixels) {
  size_t at = 0, total = 0;
  while (at < wordCount) {
    const size_t count = words[at];
    if (count == 0) {
      if (pixels) *pixels = total;
      return true;
    }
    if (wordCount - at < 3 || wordCount - at - 3 < count) return false;
    const size_t x = words[at + 1], y = words[at + 2];
    if (y >= static_cast<size_t>(height) || x + count > static_cast<size_t>(width)) return false;
    total += count;
    at += 3 + count;
  }
  return false;  // no terminator
}

int DXSprite::Load(const char* name, int archive, int group, int first, int last) {
  Display* display = CurrentDisplay();
  if (display == nullptr) return 0;
  SetDisplay(display);
  m_ClipRect = plat::Rect{0, 0, display->GetWidth() > 0 ? display->GetWidth() : 800,
                          display->GetHeight() > 0 ? display->GetHeight() : 600};
  m_nGroup = group;
  m_nArchive = archive;
  if (name == nullptr || name[0] == '\0') return 1;  // a colour box: nothing to read

  ArchiveAccess* archives = GetArchiveAccess();
  PackEntry entry = {};
  File file;
  if (archives == nullptr || !archives->FindArchiveEntry(archive, name, &entry) ||
      !archives->SeekArchiveEntry(archive, file, entry.offset)) {
    ReportError(1, plat::Lit("경고"), plat::Lit("파일 열기에 실패 하였습니다."));
    return 0;
  }
  SetName(name);
  ImageFileData data;
  EntryReader reader(file, entry.size);
  // first and last are 1-based here (0 = from the first, up to the end), last exclusive; the reader
  // counts from 0.
  const int from = first > 0 ? first - 1 : 0;
  const int to = last > 0 ? last - 1 : -1;
  if (ReadSpriteImage(reader, from, to, display->GetBitDepth() == 16, data) != ImageReadResult::Ok) {
    // A damaged header or damaged runs: the sprite stays empty and draws nothing.
    ReleaseAll();
    return 0;
  }
  m_Header = data.header;
  const size_t n = data.frames.size();
  m_FrameTable = std::move(data.frames);
  m_Pixels = std::move(data.pixels);
  m_Alpha = std::move(data.alpha);
  m_Width.resize(n);
  m_Height.resize(n);
  for (size_t i = 0; i < n; ++i) {
    m_Width[i] = m_FrameTable[i].width;
    m_Height[i] = m_FrameTable[i].height;
  }
  m_nCurrentFrame = 0;
  if (m_nLoadState == LOADSTATE_NONE && g_pSurfaceManager != nullptr) g_pSurfaceManager->Add(this, group);
  m_nLoadState = LOADSTATE_READY;
  return 1;
}

int DXSprite::PaintRuns(const plat::SurfaceView& view, int frame, int dx, int dy) const {
  const std::vector<uint16_t>* runs = GetPixels(frame);
  const ImageFrameEntry* e = GetFrameEntry(frame);
  if (runs == nullptr || e == nullptr || view.pixels == nullptr) return 0;
  const uint16_t* w = runs->data();
  const size_t size = runs->size();
  size_t at = 0;
  while (at + 3 <= size && w[at] != 0) {
    const int count = w[at];
    int x = e->x + w[at + 1] + dx, y = e->y + w[at + 2] + dy;
    const uint16_t* pixels = w + at + 3;
    at += 3 + static_cast<size_t>(count);
    // The run as a one-row copy, clipped to the view.
    plat::Rect run{0, 0, count, 1};
    if (!plat::SurfaceView::ClipCopy(view.Bounds(), x, y, run, run)) continue;
    std::copy(pixels + run.left, pixels + run.right, view.Row(y) + x);
  }
  return 1;
}

int DXSprite::DrawBlended(DXSurface* target, int x, int y, const plat::Rect* src) {
  // Loaded sprites only; a sprite holds nothing of the device, so after a screen-mode change it
  // simply draws with the new one.
  Display* display = CurrentDisplay();
  if (target == nullptr || m_pDisplay == nullptr || display == nullptr) return 0;
  if (GetDisplay() != display) SetDisplay(display);
  const int mode = m_nDrawMode;
  const bool box = mode == DRAWMODE_COLORBOX;
  const std::vector<uint16_t>* runs = GetPixels(m_nCurrentFrame);
  if (!box && runs == nullptr) return 0;
  if (src == nullptr && (box || GetFrameEntry(-1) == nullptr)) return 0;
  plat::Rect s = src != nullptr ? *src
                                : plat::Rect{0, 0, static_cast<int>(m_Width[m_nCurrentFrame]),
                                             static_cast<int>(m_Height[m_nCurrentFrame])};
  if (s.IsEmpty()) return 0;
  const plat::SurfaceView shadow = display->GetShadowView();
  const bool readsShadow = mode == DRAWMODE_HALF || mode == DRAWMODE_HALFSHADOW || mode == DRAWMODE_ALPHA || box;
  if (readsShadow && shadow.pixels == nullptr) return 0;

  // Destination clipped to the screen, the target and (when read) the shadow buffer; the source
  // loses what was cut off on the left and top.
  plat::Rect bounds = plat::Rect::Intersect(m_ClipRect, target->GetFrameSourceRect());
  if (readsShadow) bounds = plat::Rect::Intersect(bounds, shadow.Bounds());
  if (!plat::SurfaceView::ClipCopy(bounds, x, y, s, s)) return 0;
  const plat::Rect dest{x, y, x + s.Width(), y + s.Height()};
  const int dh = dest.Height();

  if (target->Lock(&dest) != plat::DD_OK) return 0;
  const SurfaceDesc& td = target->GetSurfaceDesc();
  const plat::PixelFormat format = display->GetPixelFormat();

  // The part of dest inside the locked rectangle: only there is anything read or written.
  const plat::Rect drawn = plat::Rect::Intersect(dest, td.rect);
  auto targetAt = [&](int col, int row) { return td.view.Row(row - td.rect.top) + (col - td.rect.left); };

  if ((mode == DRAWMODE_HALF || box) && !drawn.IsEmpty()) {
    // The shadow copy of the covered rectangle is refreshed from the target first (pixels of the
    // target's colour key, when it has one, are not copied).
    const plat::Rect from{drawn.left - td.rect.left, drawn.top - td.rect.top, drawn.right - td.rect.left,
                          drawn.bottom - td.rect.top};
    if (const uint16_t key = target->GetColorKey(); key != 0)
      plat::CopyPixelsKeyed(shadow, drawn.left, drawn.top, td.view, from, key);
    else
      plat::CopyPixels(shadow, drawn.left, drawn.top, td.view, from);
  }

  if (box) {
    // A 100 % box is the colour itself: the alpha is used as 0..256, never cut to a byte.
    const unsigned a = std::min<unsigned>(m_nAlpha, 256);
    for (int row = drawn.top; row < drawn.bottom; ++row)
      plat::blend::ColorBoxRow(format, targetAt(drawn.left, row), shadow.Row(row) + drawn.left, drawn.Width(),
                               m_BoxColor, a);
    target->Unlock();
    return 1;
  }

  const uint16_t* w = runs->data();
  const size_t size = runs->size();
  const std::vector<uint8_t>* alpha = GetAlphaPlane(m_nCurrentFrame);
  if (mode == DRAWMODE_ALPHA && alpha == nullptr) {
    target->Unlock();
    return 0;
  }
  const uint16_t m = plat::blend::HalfMask(format);
  size_t at = 0, alphaAt = 0;
  while (at + 3 <= size && w[at] != 0) {
    const int count = w[at];
    // Where the run lies in the source rectangle, in 64 bits: the rectangle may start anywhere.
    const int64_t ry = int64_t{w[at + 2]} - s.top;
    const int64_t rx = int64_t{w[at + 1]} - s.left;
    const uint16_t* pixels = w + at + 3;
    const size_t runAlpha = alphaAt;
    at += 3 + static_cast<size_t>(count);
    alphaAt += static_cast<size_t>(count);
    if (ry < 0) continue;
    if (ry >= dh) break;
    // The run as a one-row copy to (dest.left + rx, dest.top + ry), kept inside dest and the
    // locked rectangle.
    int px = plat::ClampToInt(dest.left + rx), py = plat::ClampToInt(dest.top + ry);
    plat::Rect run{0, 0, count, 1};
    if (!plat::SurfaceView::ClipCopy(drawn, px, py, run, run)) continue;
    const int begin = run.left, len = run.Width();
    // Pointers at the run's first drawn pixel; the shadow is only read where it bounds dest.
    uint16_t* d = targetAt(px, py);
    const uint16_t* in = pixels + begin;
    const uint16_t* under = readsShadow ? shadow.Row(py) + px : nullptr;
    switch (mode) {
      case DRAWMODE_KEYED:
        std::copy(in, in + len, d);
        break;
      case DRAWMODE_HALF:
      case DRAWMODE_HALFSHADOW:
        plat::blend::HalfRow(d, in, under, len, m);
        break;
      case DRAWMODE_ALPHA: {
        // Alpha bytes past the end of the plane leave their pixels alone.
        const size_t first = runAlpha + static_cast<size_t>(begin);
        const int known = first < alpha->size() ? static_cast<int>(std::min<size_t>(len, alpha->size() - first)) : 0;
        plat::blend::AlphaRow(format, d, in, alpha->data() + first, under, known);
        break;
      }
      default:
        break;
    }
  }
  target->Unlock();
  return 1;
}
