// The software video device: surfaces, blits, locks, flip chains, gamma, video-memory accounting,
// lost surfaces, and the presentation of the primary surface through an SDL streaming texture of
// its own 16-bit format (or, through a gamma ramp, of 32 bits).
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Platform/BlendKernels.h"
#include "Platform/Clock.h"
#include "Platform/Raster3D.h"
#include "Platform/Video.h"
#include "Platform/VideoCore.h"
#include "Platform/WindowSdl.h"

namespace plat {

// ---- rectangles, formats, views -------------------------------------------------------------

Rect Rect::Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.IsEmpty()) return Rect{};
  return r;
}

PixelFormatDesc PixelFormatDesc::Of(PixelFormat format) {
  PixelFormatDesc d;
  d.flags = DDPF_RGB;
  d.bitCount = 16;
  if (format == PixelFormat::Rgb555) {
    d.redMask = 0x7C00, d.greenMask = 0x03E0, d.blueMask = 0x001F;
  } else {
    d.redMask = 0xF800, d.greenMask = 0x07E0, d.blueMask = 0x001F;
  }
  return d;
}

SurfaceView SurfaceView::Sub(const Rect& rect) const {
  const Rect r = Rect::Intersect(rect, Bounds());
  SurfaceView v = *this;
  if (r.IsEmpty()) {
    v.width = v.height = 0;
    return v;
  }
  v.pixels = Row(r.top) + r.left;
  v.width = r.Width();
  v.height = r.Height();
  return v;
}

// ---- the blits ------------------------------------------------------------------------------

bool SurfaceView::ClipCopy(const Rect& dstLimit, int& dx, int& dy, Rect srcLimit, Rect& srcRect) {
  if (srcRect.IsEmpty()) return false;
  // Clip the source to its limit, moving the destination along.
  int64_t sl = srcRect.left, st = srcRect.top, sr = srcRect.right, sb = srcRect.bottom;
  int64_t x = dx, y = dy;
  if (sl < srcLimit.left) x += srcLimit.left - sl, sl = srcLimit.left;
  if (st < srcLimit.top) y += srcLimit.top - st, st = srcLimit.top;
  sr = std::min<int64_t>(sr, srcLimit.right);
  sb = std::min<int64_t>(sb, srcLimit.bottom);
  if (sr <= sl || sb <= st) return false;
  // Then the destination to its limit, moving the source along.
  if (x < dstLimit.left) sl += dstLimit.left - x, x = dstLimit.left;
  if (y < dstLimit.top) st += dstLimit.top - y, y = dstLimit.top;
  sr = std::min<int64_t>(sr, sl + (dstLimit.right - x));
  sb = std::min<int64_t>(sb, st + (dstLimit.bottom - y));
  if (sr <= sl || sb <= st) return false;
  // Everything left lies inside both limits, so it fits in an int again.
  srcRect = Rect{static_cast<int>(sl), static_cast<int>(st), static_cast<int>(sr), static_cast<int>(sb)};
  dx = static_cast<int>(x);
  dy = static_cast<int>(y);
  return true;
}

void CopyPixels(const SurfaceView& dst, int dx, int dy, const SurfaceView& src, Rect srcRect) {
  if (!dst.ClipCopy(dx, dy, src, srcRect)) return;
  const int w = srcRect.Width(), h = srcRect.Height();
  const uint16_t* s0 = src.Row(srcRect.top) + srcRect.left;
  uint16_t* d0 = dst.Row(dy) + dx;
  const size_t bytes = static_cast<size_t>(w) * 2;
  if (d0 > s0) {  // a later part of the same memory: copy from the bottom up
    for (int y = h - 1; y >= 0; --y)
      std::memmove(d0 + static_cast<ptrdiff_t>(y) * dst.pitch, s0 + static_cast<ptrdiff_t>(y) * src.pitch, bytes);
  } else {
    for (int y = 0; y < h; ++y)
      std::memmove(d0 + static_cast<ptrdiff_t>(y) * dst.pitch, s0 + static_cast<ptrdiff_t>(y) * src.pitch, bytes);
  }
}

void CopyPixelsKeyed(const SurfaceView& dst, int dx, int dy, const SurfaceView& src, Rect srcRect, uint16_t key) {
  if (!dst.ClipCopy(dx, dy, src, srcRect)) return;
  const int w = srcRect.Width(), h = srcRect.Height();
  const uint16_t* s0 = src.Row(srcRect.top) + srcRect.left;
  uint16_t* d0 = dst.Row(dy) + dx;
  // Only a copy within one buffer onto a later part of it needs to walk from the far end.
  const auto sBegin = reinterpret_cast<uintptr_t>(s0), dBegin = reinterpret_cast<uintptr_t>(d0);
  const uintptr_t sEnd = reinterpret_cast<uintptr_t>(s0 + static_cast<ptrdiff_t>(h - 1) * src.pitch + w);
  const bool backwards = dBegin > sBegin && dBegin < sEnd;
  for (int i = 0; i < h; ++i) {
    const int y = backwards ? h - 1 - i : i;
    const uint16_t* s = s0 + static_cast<ptrdiff_t>(y) * src.pitch;
    uint16_t* d = d0 + static_cast<ptrdiff_t>(y) * dst.pitch;
    if (backwards) {
      for (int x = w - 1; x >= 0; --x)
        if (s[x] != key) d[x] = s[x];
    } else {
      blend::KeyedRow(d, s, w, key);
    }
  }
}

namespace {

// The source offset under the centre of destination offset d, when dest pixels show source pixels:
// floor((2d + 1) * source / (2 * dest)), exact for every size a rectangle of int can have.
int64_t CentreSample(int64_t d, int64_t source, int64_t dest) {
  const uint64_t a = 2 * static_cast<uint64_t>(d) + 1, b = static_cast<uint64_t>(source);
  const uint64_t c = 2 * static_cast<uint64_t>(dest);
  if (a < (uint64_t{1} << 31) && b < (uint64_t{1} << 32)) return static_cast<int64_t>(a * b / c);
  return static_cast<int64_t>(static_cast<unsigned __int128>(a) * b / c);
}

}  // namespace

void StretchPixels(const SurfaceView& dst, const Rect& dstRect, const SurfaceView& src, const Rect& srcRect,
                   const uint16_t* key) {
  if (dstRect.IsEmpty() || srcRect.IsEmpty()) return;
  // The part of the destination inside the view: dstRect copied onto itself, clipped.
  Rect clip = dstRect;
  int cx = dstRect.left, cy = dstRect.top;
  if (!SurfaceView::ClipCopy(dst.Bounds(), cx, cy, dstRect, clip)) return;
  const int64_t dw = int64_t{dstRect.right} - dstRect.left, dh = int64_t{dstRect.bottom} - dstRect.top;
  const int64_t sw = int64_t{srcRect.right} - srcRect.left, sh = int64_t{srcRect.bottom} - srcRect.top;
  for (int y = clip.top; y < clip.bottom; ++y) {
    // The source row under the centre of this destination row.
    const int64_t sy = srcRect.top + CentreSample(int64_t{y} - dstRect.top, sh, dh);
    if (sy < 0 || sy >= src.height) continue;
    const uint16_t* s = src.Row(static_cast<int>(sy));
    uint16_t* d = dst.Row(y);
    for (int x = clip.left; x < clip.right; ++x) {
      const int64_t sx = srcRect.left + CentreSample(int64_t{x} - dstRect.left, sw, dw);
      if (sx < 0 || sx >= src.width) continue;
      const uint16_t p = s[sx];
      if (key == nullptr || p != *key) d[x] = p;
    }
  }
}

void FillPixels(const SurfaceView& dst, const Rect& rect, uint16_t colour) {
  const Rect r = Rect::Intersect(rect, dst.Bounds());
  if (r.IsEmpty()) return;
  for (int y = r.top; y < r.bottom; ++y) std::fill_n(dst.Row(y) + r.left, r.Width(), colour);
}

// ---- the machine's own configuration ----------------------------------------------------------

VideoConfig VideoConfig::Default(PixelFormat format) {
  VideoConfig c;
  c.format = format;
  Device3DDesc desc;
  desc.devCaps = D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_HWRASTERIZATION;
  desc.textureCaps = D3DPTEXTURECAPS_TRANSPARENCY | D3DPTEXTURECAPS_POW2;
  desc.textureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2 |
                       D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_ADD | D3DTEXOPCAPS_SUBTRACT |
                       D3DTEXOPCAPS_BLENDDIFFUSEALPHA | D3DTEXOPCAPS_BLENDTEXTUREALPHA;
  desc.srcBlendCaps = desc.destBlendCaps = D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCCOLOR;
  desc.maxTextureWidth = desc.maxTextureHeight = 2048;
  desc.hardware = true;

  PixelFormatDesc z16;
  z16.flags = DDPF_ZBUFFER;
  z16.bitCount = 16;
  z16.zBitDepth = 16;
  // Formats with alpha bits come first, as drivers list them; the game takes the plain one.
  PixelFormatDesc argb1555{DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x7C00, 0x03E0, 0x001F, 0x8000, 0};
  PixelFormatDesc argb4444{DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x0F00, 0x00F0, 0x000F, 0xF000, 0};

  c.hal.present = true;
  c.hal.desc = desc;
  c.hal.zBufferFormats = {z16};
  c.hal.textureFormats = {argb1555, argb4444, PixelFormatDesc::Of(format)};
  c.rgb = c.hal;
  c.rgb.desc.devCaps = D3DDEVCAPS_DRAWPRIMTLVERTEX;
  c.rgb.desc.hardware = false;
  return c;
}

namespace {

constexpr int AlignPitch(int width) { return (width + 7) & ~7; }

uint64_t SurfaceBytes(int pitch, int height) { return static_cast<uint64_t>(pitch) * height * 2; }

// A pixel's channels widened to 8 bits, 0x00RRGGBB.
uint32_t Expand565(uint16_t p) {
  const uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
  return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}
uint32_t Expand555(uint16_t p) {
  const uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
  return ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
}

}  // namespace

// ---- the device's shared state ----------------------------------------------------------------

bool DeviceCore::WindowAlive() const {
  return window != nullptr && GetSdlWindow(window) == sdlWindow && sdlWindow != nullptr;
}

void DeviceCore::DropPresenter() {
  // The renderer belongs to the window: only destroyed while the window is still there.
  if (renderer != nullptr && WindowAlive()) {
    if (texture16 != nullptr) SDL_DestroyTexture(texture16);
    if (texture32 != nullptr) SDL_DestroyTexture(texture32);
    SDL_DestroyRenderer(renderer);
  }
  texture16 = texture32 = nullptr;
  renderer = nullptr;
  sdlWindow = nullptr;
  window = nullptr;
}

void DeviceCore::BuildLut() {
  lut.resize(65536);
  const bool is565 = config.format == PixelFormat::Rgb565;
  for (uint32_t v = 0; v < 65536; ++v) {
    uint32_t r5, g, b5;
    if (is565) {
      r5 = v >> 11, g = (v >> 5) & 63, b5 = v & 31;
      g = (g << 2) | (g >> 4);
    } else {
      r5 = (v >> 10) & 31, g = (v >> 5) & 31, b5 = v & 31;
      g = (g << 3) | (g >> 2);
    }
    const uint32_t r = (r5 << 3) | (r5 >> 2), b = (b5 << 3) | (b5 >> 2);
    lut[v] = (static_cast<uint32_t>(ramp.red[r] >> 8) << 16) | (static_cast<uint32_t>(ramp.green[g] >> 8) << 8) |
             (ramp.blue[b] >> 8);
  }
  // The identity: every entry is the pixel's own channels widened to 8 bits.
  rampIsIdentity = true;
  for (uint32_t v = 0; v < 65536 && rampIsIdentity; ++v)
    rampIsIdentity = lut[v] == (is565 ? Expand565(static_cast<uint16_t>(v)) : Expand555(static_cast<uint16_t>(v)));
  lutDirty = false;
}

namespace {

// The frame-sized top-left part of a surface's pixels through the table, black where they end.
void ConvertFrame(const std::vector<uint32_t>& lut, const uint16_t* pixels, int pitch, int width, int height, int fw,
                  int fh, std::vector<uint32_t>& frame) {
  frame.resize(static_cast<size_t>(fw) * fh);
  const int w = std::max(0, std::min(fw, width)), h = std::max(0, std::min(fh, height));
  const uint32_t* table = lut.data();
  for (int y = 0; y < h; ++y) {
    const uint16_t* s = pixels + static_cast<ptrdiff_t>(y) * pitch;
    uint32_t* d = frame.data() + static_cast<size_t>(y) * fw;
    for (int x = 0; x < w; ++x) d[x] = table[s[x]];
    std::fill(d + w, d + fw, 0u);
  }
  std::fill(frame.begin() + static_cast<ptrdiff_t>(h) * fw, frame.end(), 0u);
}

}  // namespace

void DeviceCore::ConvertShown() {
  if (shown == nullptr) return;
  const VideoSurface& s = *shown;
  shown = nullptr;
  if (lutDirty) BuildLut();
  const uint16_t* pixels;
  int pitch, width, height;
  FramePixels(s, pixels, pitch, width, height);
  ConvertFrame(lut, pixels, pitch, width, height, config.frameWidth, config.frameHeight, frame);
}

void DeviceCore::FramePixels(const VideoSurface& s, const uint16_t*& pixels, int& pitch, int& width, int& height) {
  const DeferredCopy& d = deferred;
  if (d.primary == &s && d.x == 0 && d.y == 0 && d.width >= config.frameWidth && d.height >= config.frameHeight) {
    pixels = DeferredPixels();
    pitch = d.pitch;
    width = d.width;
    height = d.height;
    return;
  }
  if (d.primary == &s) Materialize();
  pixels = s.m_pixels.get();
  pitch = s.m_pitch;
  width = s.m_width;
  height = s.m_height;
}

bool DeviceCore::Defer(VideoSurface& primary, VideoSurface& source, int x, int y) {
  if (&source == &primary || source.m_kind == SurfaceKind::Primary || x < 0 || y < 0 ||
      int64_t{x} + source.m_width > primary.m_width || int64_t{y} + source.m_height > primary.m_height)
    return false;
  // An earlier deferred copy is dropped when this one covers it, else made first.
  const DeferredCopy& d = deferred;
  if (d.primary == &primary && d.x >= x && d.y >= y && int64_t{d.x} + d.width <= int64_t{x} + source.m_width &&
      int64_t{d.y} + d.height <= int64_t{y} + source.m_height)
    deferred = DeferredCopy{};
  else
    Materialize();
  deferred = DeferredCopy{&primary, &source, x, y, source.m_width, source.m_height, source.m_pitch};
  return true;
}

const uint16_t* DeviceCore::DeferredPixels() const {
  return deferred.source != nullptr ? deferred.source->m_pixels.get() : aside.get();
}

void DeviceCore::Materialize() {
  if (deferred.primary == nullptr) return;
  const DeferredCopy d = deferred;
  deferred = DeferredCopy{};
  const SurfaceView from{const_cast<uint16_t*>(d.source != nullptr ? d.source->m_pixels.get() : aside.get()), d.pitch,
                         d.width, d.height, d.primary->m_format};
  CopyPixels(d.primary->View(), d.x, d.y, from, from.Bounds());
}

void DeviceCore::BeforeRead(const VideoSurface& s) {
  if (deferred.primary == &s) Materialize();
}

void DeviceCore::BeforeWrite(VideoSurface& s, bool whole, bool presentsAfter) {
  if (!presentsAfter && shown == &s) ConvertShown();
  if (deferred.primary == &s) {
    if (whole)
      deferred = DeferredCopy{};  // written over: nothing of the copy would be seen
    else
      Materialize();
  } else if (deferred.source == &s) {
    const size_t count = static_cast<size_t>(s.m_pitch) * s.m_height;
    if (whole && asideCount != count) {
      aside.reset(new (std::nothrow) uint16_t[count]);
      asideCount = aside ? count : 0;
    }
    if (whole && aside) {
      // The pixels the primary shows move aside; the source is written over in the spare buffer.
      std::swap(s.m_pixels, aside);
      deferred.source = nullptr;
    } else {
      Materialize();
    }
  }
}

void DeviceCore::Forget(VideoSurface& s) {
  if (shown == &s) {
    if (alive)
      ConvertShown();
    else
      shown = nullptr;
  }
  if (deferred.source == &s) {
    if (alive)
      Materialize();
    else
      deferred = DeferredCopy{};
  }
  if (deferred.primary == &s) deferred = DeferredCopy{};
}

const std::vector<uint32_t>& DeviceCore::GetFrame() {
  ConvertShown();
  return frame;
}

void DeviceCore::Present(const VideoSurface& surface) {
  ++presentCount;
  if (lutDirty) BuildLut();
  const int fw = config.frameWidth, fh = config.frameHeight;
  const bool window = renderer != nullptr && WindowAlive();
  SDL_Texture* texture = nullptr;
  if (rampIsIdentity) {
    // Nothing to convert: the frame is made from the surface only when asked for.
    shown = &surface;
    if (window && texture16 != nullptr) {
      texture = texture16;
      const uint16_t* pixels;
      int pitch, width, height;
      FramePixels(surface, pixels, pitch, width, height);
      if (width >= fw && height >= fh) {
        SDL_UpdateTexture(texture, nullptr, pixels, pitch * 2);
      } else {
        padded.assign(static_cast<size_t>(fw) * fh, 0);
        const SurfaceView from{const_cast<uint16_t*>(pixels), pitch, width, height, config.format};
        CopyPixels(SurfaceView{padded.data(), fw, fw, fh, config.format}, 0, 0, from, from.Bounds());
        SDL_UpdateTexture(texture, nullptr, padded.data(), fw * 2);
      }
    }
  } else {
    shown = &surface;
    ConvertShown();
  }
  if (!window) return;
  if (texture == nullptr) {
    // Through the ramp (or when the window takes no texture of the device's format).
    ConvertShown();
    if (texture32 == nullptr)
      texture32 = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, fw, fh);
    if (texture32 == nullptr) return;
    SDL_UpdateTexture(texture32, nullptr, frame.data(), fw * 4);
    texture = texture32;
  }
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

int32_t DeviceCore::WaitForVerticalBlank() const {
  if (!config.waitForVerticalBlank) return DD_OK;
  int rate = 60;
  SDL_DisplayMode dm;
  if (sdlWindow != nullptr && WindowAlive() && SDL_GetWindowDisplayMode(sdlWindow, &dm) == 0 && dm.refresh_rate >= 30 &&
      dm.refresh_rate <= 360)
    rate = dm.refresh_rate;
  const uint64_t now = GetMilliseconds();
  const uint64_t next = ((now * rate) / 1000 + 1) * 1000 / rate;
  // The events that arrive meanwhile are taken (and keys stamped) as they come, not after it.
  if (next > now) WaitTakingEvents(static_cast<uint32_t>(next - now));
  return DD_OK;
}

std::unique_ptr<uint16_t[]> DeviceCore::AllocatePixels(size_t count) {
  if (failAllocations > 0) {
    if (allocationsBeforeFailure > 0) {
      --allocationsBeforeFailure;
    } else {
      --failAllocations;
      return nullptr;
    }
  }
  return std::unique_ptr<uint16_t[]>(new (std::nothrow) uint16_t[count]());
}

void DeviceCore::LoseSurfaces() {
  for (VideoSurface* s : surfaces)
    if (s->m_inVideoMemory || s->m_kind == SurfaceKind::Primary || s->m_inChain) s->m_lost = true;
}

// ---- surfaces ---------------------------------------------------------------------------------

VideoSurface::~VideoSurface() {
  if (!m_core) return;
  m_core->Forget(*this);
  auto& list = m_core->surfaces;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (m_core->primary == this) m_core->primary = nullptr;
  // Only what was charged comes back: a surface that never got its pixels holds nothing.
  if (m_core->alive) m_core->videoUsed -= m_videoBytes;
}

PixelFormatDesc VideoSurface::GetPixelFormat() const {
  if (m_kind == SurfaceKind::ZBuffer) {
    PixelFormatDesc d;
    d.flags = DDPF_ZBUFFER;
    d.bitCount = 16;
    d.zBitDepth = m_zBits;
    return d;
  }
  return PixelFormatDesc::Of(m_format);
}

SurfaceView VideoSurface::View() const { return SurfaceView{m_pixels.get(), m_pitch, m_width, m_height, m_format}; }

int32_t VideoSurface::CheckUsable() const {
  if (m_lost) return DDERR_SURFACELOST;
  if (m_locked || m_dcTaken) return DDERR_SURFACEBUSY;
  return DD_OK;
}

void VideoSurface::BeforeRead() const {
  if (m_core) m_core->BeforeRead(*this);
}

void VideoSurface::BeforeWrite(bool whole) {
  if (m_core) m_core->BeforeWrite(*this, whole, false);
}

void VideoSurface::PresentIfPrimary() {
  if (m_kind == SurfaceKind::Primary && m_core && m_core->alive) m_core->Present(*this);
}

int32_t VideoSurface::Lock(const Rect* rect, SurfaceView& view, Rect* lockedRect) {
  if (const int32_t r = CheckUsable(); r != DD_OK) return r;
  const Rect want = rect != nullptr ? *rect : Rect{0, 0, m_width, m_height};
  const Rect got = Rect::Intersect(want, Rect{0, 0, m_width, m_height});
  if (got.IsEmpty()) return DDERR_INVALIDRECT;
  BeforeWrite(false);
  view = View().Sub(got);
  if (lockedRect != nullptr) *lockedRect = got;
  m_locked = true;
  return DD_OK;
}

int32_t VideoSurface::Unlock() {
  if (!m_locked) return DDERR_NOTLOCKED;
  m_locked = false;
  return DD_OK;
}

int32_t VideoSurface::Copy(int x, int y, VideoSurface& src, const Rect& sr, bool keyed) {
  const bool all = sr.left == 0 && sr.top == 0 && sr.right == src.m_width && sr.bottom == src.m_height;
  if (m_kind == SurfaceKind::Primary && !keyed && all && m_core && m_core->alive && m_core->Defer(*this, src, x, y)) {
    PresentIfPrimary();
    return DD_OK;
  }
  // Whether the copy writes every pixel of this surface.
  int cx = x, cy = y;
  Rect cr = sr;
  const bool whole = !keyed && View().ClipCopy(cx, cy, src.View(), cr) && cx == 0 && cy == 0 && cr.Width() == m_width &&
                     cr.Height() == m_height;
  src.BeforeRead();
  if (m_core) m_core->BeforeWrite(*this, whole, m_kind == SurfaceKind::Primary);
  if (keyed)
    CopyPixelsKeyed(View(), x, y, src.View(), sr, src.m_key);
  else
    CopyPixels(View(), x, y, src.View(), sr);
  PresentIfPrimary();
  return DD_OK;
}

int32_t VideoSurface::BltFast(int x, int y, VideoSurface& src, const Rect* srcRect, BlitKey key) {
  if (const int32_t r = CheckUsable(); r != DD_OK) return r;
  if (const int32_t r = src.CheckUsable(); r != DD_OK) return r;
  const Rect sr = srcRect != nullptr ? *srcRect : Rect{0, 0, src.m_width, src.m_height};
  if (sr.right < sr.left || sr.bottom < sr.top) return DDERR_INVALIDRECT;
  return Copy(x, y, src, sr, key == BlitKey::Source && src.m_hasKey);
}

int32_t VideoSurface::Blt(const Rect* dstRect, VideoSurface& src, const Rect* srcRect, BlitKey key) {
  if (const int32_t r = CheckUsable(); r != DD_OK) return r;
  if (const int32_t r = src.CheckUsable(); r != DD_OK) return r;
  const Rect dr = dstRect != nullptr ? *dstRect : Rect{0, 0, m_width, m_height};
  const Rect sr = srcRect != nullptr ? *srcRect : Rect{0, 0, src.m_width, src.m_height};
  if (dr.right < dr.left || dr.bottom < dr.top || sr.right < sr.left || sr.bottom < sr.top) return DDERR_INVALIDRECT;
  const bool keyed = key == BlitKey::Source && src.m_hasKey;
  if (dr.Width() == sr.Width() && dr.Height() == sr.Height()) return Copy(dr.left, dr.top, src, sr, keyed);
  src.BeforeRead();
  if (m_core) m_core->BeforeWrite(*this, false, m_kind == SurfaceKind::Primary);
  StretchPixels(View(), dr, src.View(), sr, keyed ? &src.m_key : nullptr);
  PresentIfPrimary();
  return DD_OK;
}

int32_t VideoSurface::ColorFill(const Rect* rect, uint16_t colour) {
  if (const int32_t r = CheckUsable(); r != DD_OK) return r;
  const Rect fr = rect != nullptr ? *rect : Rect{0, 0, m_width, m_height};
  const Rect filled = Rect::Intersect(fr, Rect{0, 0, m_width, m_height});
  if (m_core)
    m_core->BeforeWrite(*this, filled.Width() == m_width && filled.Height() == m_height,
                        m_kind == SurfaceKind::Primary);
  FillPixels(View(), fr, colour);
  PresentIfPrimary();
  return DD_OK;
}

void VideoSurface::SetColorKey(uint16_t key) {
  m_key = key;
  m_hasKey = true;
}

void VideoSurface::ClearColorKey() { m_hasKey = false; }

int32_t VideoSurface::GetColorKey(uint16_t& key) const {
  if (!m_hasKey) return DDERR_NOCOLORKEY;
  key = m_key;
  return DD_OK;
}

int32_t VideoSurface::GetDC(DeviceContext*& dc) {
  dc = nullptr;
  if (const int32_t r = CheckUsable(); r != DD_OK) return r;
  BeforeWrite(false);
  m_dc = DeviceContext{};
  m_dc.view = View();
  m_dcTaken = true;
  dc = &m_dc;
  return DD_OK;
}

int32_t VideoSurface::ReleaseDC(DeviceContext* dc) {
  if (!m_dcTaken || dc != &m_dc) return DDERR_NODC;
  m_dcTaken = false;
  m_dc.view = SurfaceView{};
  return DD_OK;
}

int32_t VideoSurface::Restore() {
  if (!m_lost) return DD_OK;
  if (m_inChain) return DDERR_IMPLICITLYCREATED;
  if (!m_core || !m_core->alive || m_core->restoreBlocked) return DDERR_WRONGMODE;
  BeforeWrite(true);
  std::fill_n(m_pixels.get(), static_cast<size_t>(m_pitch) * m_height, uint16_t{0});
  m_lost = false;
  if (m_backBuffer && m_backBuffer->m_lost) {
    VideoSurface& back = *m_backBuffer;
    back.BeforeWrite(true);
    std::fill_n(back.m_pixels.get(), static_cast<size_t>(back.m_pitch) * back.m_height, uint16_t{0});
    back.m_lost = false;
  }
  return DD_OK;
}

int32_t VideoSurface::Flip(FlipWait wait) {
  if (m_kind != SurfaceKind::Primary || !m_backBuffer) return DDERR_NOTFLIPPABLE;
  if (const int32_t r = CheckUsable(); r != DD_OK) return r;
  if (const int32_t r = m_backBuffer->CheckUsable(); r != DD_OK) return r;
  if (wait == FlipWait::VerticalBlank && m_core) m_core->WaitForVerticalBlank();
  if (m_core) m_core->Materialize();  // both surfaces change wholly: a deferred copy lands first
  std::swap(m_pixels, m_backBuffer->m_pixels);
  PresentIfPrimary();
  return DD_OK;
}

// ---- the device -------------------------------------------------------------------------------

std::unique_ptr<VideoDevice> VideoDevice::Create() {
  auto core = std::make_shared<DeviceCore>();
  const VideoConfig config = TakeDeviceConfig(core);
  if (!config.available) return nullptr;
  std::unique_ptr<VideoDevice> device(new VideoDevice);
  core->config = config;
  core->config.frameWidth = std::clamp(config.frameWidth, 1, kMaxSurfaceSide);
  core->config.frameHeight = std::clamp(config.frameHeight, 1, kMaxSurfaceSide);
  core->videoBudget = config.videoMemoryBytes;
  DisplayMode desktop = config.desktop;
  if (desktop.width <= 0 || desktop.height <= 0) {
    desktop = DisplayMode{800, 600, 32};
    SDL_DisplayMode dm;
    if (HasDisplay() && SDL_GetDesktopDisplayMode(0, &dm) == 0 && dm.w > 0 && dm.h > 0) {
      desktop.width = std::min(dm.w, kMaxSurfaceSide);
      desktop.height = std::min(dm.h, kMaxSurfaceSide);
      const int bits = SDL_BITSPERPIXEL(dm.format);
      desktop.bitCount = bits <= 16 ? 16 : (bits <= 24 && SDL_BYTESPERPIXEL(dm.format) == 3 ? 24 : 32);
    }
  }
  core->desktop = core->mode = desktop;
  for (int i = 0; i < 256; ++i)
    core->ramp.red[i] = core->ramp.green[i] = core->ramp.blue[i] = static_cast<uint16_t>(i * 256);
  device->m_core = std::move(core);
  return device;
}

VideoDevice::~VideoDevice() {
  DeviceCore& c = *m_core;
  c.DropPresenter();
  c.alive = false;
  for (VideoSurface* s : c.surfaces) {
    s->m_lost = true;
    s->m_inChain = false;  // its restore now reports the dead device
  }
  c.primary = nullptr;
}

PixelFormat VideoDevice::GetFormat() const { return m_core->config.format; }
uint32_t VideoDevice::GetCaps() const { return m_core->config.caps; }
uint32_t VideoDevice::GetCaps2() const { return m_core->config.caps2; }
bool VideoDevice::IsHeadless() const { return m_core->renderer == nullptr; }
const std::vector<uint32_t>& VideoDevice::GetPresentedFrame() const { return m_core->GetFrame(); }
uint32_t VideoDevice::GetPresentCount() const { return m_core->presentCount; }

int32_t VideoDevice::SetCooperativeLevel(WindowHandle window, CooperativeLevel level) {
  DeviceCore& c = *m_core;
  if (window == nullptr) {
    c.DropPresenter();
    return DD_OK;
  }
  SDL_Window* sdl = GetSdlWindow(window);
  if (sdl == nullptr) return DDERR_INVALIDPARAMS;
  if (c.window != window || c.sdlWindow != sdl || c.renderer == nullptr) {
    c.DropPresenter();
    SDL_Renderer* renderer = SDL_CreateRenderer(sdl, -1, SDL_RENDERER_ACCELERATED);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(sdl, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
      std::fprintf(stderr, "video: cannot present on the window: %s\n", SDL_GetError());
      return DDERR_GENERIC;
    }
    // The frame goes to the window in the device's own format; the 32-bit texture of a ramp that
    // changes the picture is made when first needed (also when this one cannot be had).
    const uint32_t own = c.config.format == PixelFormat::Rgb565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, own, SDL_TEXTUREACCESS_STREAMING, c.config.frameWidth, c.config.frameHeight);
    SDL_RenderSetLogicalSize(renderer, c.config.frameWidth, c.config.frameHeight);
    c.window = window;
    c.sdlWindow = sdl;
    c.renderer = renderer;
    c.texture16 = texture;
  }
  SDL_SetWindowFullscreen(sdl, level == CooperativeLevel::ExclusiveFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  return DD_OK;
}

int32_t VideoDevice::GetDisplayMode(DisplayMode& mode) const {
  mode = m_core->mode;
  return DD_OK;
}

int32_t VideoDevice::SetDisplayMode(int width, int height, int bitCount) {
  if (width < 1 || height < 1 || width > kMaxSurfaceSide || height > kMaxSurfaceSide ||
      (bitCount != 16 && bitCount != 24 && bitCount != 32))
    return DDERR_UNSUPPORTEDMODE;
  m_core->mode = DisplayMode{width, height, bitCount};
  return DD_OK;
}

int32_t VideoDevice::RestoreDisplayMode() {
  m_core->mode = m_core->desktop;
  return DD_OK;
}

int32_t VideoDevice::GetAvailableVidMem(uint32_t* total, uint32_t* free) const {
  const DeviceCore& c = *m_core;
  if (total != nullptr) *total = static_cast<uint32_t>(std::min<uint64_t>(c.videoBudget, UINT32_MAX));
  if (free != nullptr) *free = static_cast<uint32_t>(c.videoBudget > c.videoUsed ? c.videoBudget - c.videoUsed : 0);
  return DD_OK;
}

int32_t VideoDevice::CreateSurface(const SurfaceRequest& request, SurfacePtr& surface) {
  surface.reset();
  DeviceCore& c = *m_core;
  int width = request.width, height = request.height;
  PixelFormat format = c.config.format;
  uint32_t zBits = 0;
  switch (request.kind) {
    case SurfaceKind::Primary:
      if (c.primary != nullptr) return DDERR_PRIMARYSURFACEALREADYEXISTS;
      if (request.backBufferCount < 0 || request.backBufferCount > 1) return DDERR_INVALIDPARAMS;
      width = c.mode.width;
      height = c.mode.height;
      break;
    case SurfaceKind::Offscreen:
      break;
    case SurfaceKind::Texture:
      if (request.format != nullptr) {
        const PixelFormatDesc& f = *request.format;
        if (f.flags != DDPF_RGB || f.bitCount != 16 || f.blueMask != 0x001F) return DDERR_INVALIDPIXELFORMAT;
        if (f.redMask == 0x7C00 && f.greenMask == 0x03E0)
          format = PixelFormat::Rgb555;
        else if (f.redMask == 0xF800 && f.greenMask == 0x07E0)
          format = PixelFormat::Rgb565;
        else
          return DDERR_INVALIDPIXELFORMAT;
      }
      break;
    case SurfaceKind::ZBuffer:
      if (request.format == nullptr || (request.format->flags & DDPF_ZBUFFER) == 0) return DDERR_INVALIDPIXELFORMAT;
      zBits = request.format->zBitDepth;
      break;
  }
  if (request.kind != SurfaceKind::Primary && request.backBufferCount != 0) return DDERR_INVALIDCAPS;
  if (width < 1 || height < 1 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return DDERR_INVALIDPARAMS;

  const int pitch = AlignPitch(width);
  const uint64_t bytes = SurfaceBytes(pitch, height) * (request.backBufferCount == 1 ? 2 : 1);
  const bool fits = c.videoUsed + bytes <= c.videoBudget;
  bool video = false;
  switch (request.memory) {
    case MemoryPlace::Video:
      if (!fits) return DDERR_OUTOFVIDEOMEMORY;
      video = true;
      break;
    case MemoryPlace::System:
      video = false;
      break;
    case MemoryPlace::Either:
      video = fits;
      break;
  }
  if (request.kind == SurfaceKind::Primary) {
    // The primary is the display's own memory.
    if (!fits) return DDERR_OUTOFVIDEOMEMORY;
    video = true;
  }

  auto make = [&](SurfaceKind kind) {
    SurfacePtr s(new VideoSurface);
    s->m_core = m_core;
    s->m_pixels = c.AllocatePixels(static_cast<size_t>(pitch) * height);
    s->m_width = width;
    s->m_height = height;
    s->m_pitch = pitch;
    s->m_kind = kind;
    s->m_format = format;
    s->m_inVideoMemory = video;
    s->m_renderTarget = request.renderTarget;
    s->m_zBits = zBits;
    return s;
  };
  SurfacePtr s = make(request.kind);
  if (!s->m_pixels) return DDERR_OUTOFMEMORY;
  SurfacePtr back;
  if (request.backBufferCount == 1) {
    back = make(SurfaceKind::Offscreen);
    if (!back->m_pixels) return DDERR_OUTOFMEMORY;
    back->m_inChain = true;
    s->m_backBuffer = back;
  }
  // Charged once everything is made; each surface of a chain gives its own share back.
  if (video) {
    for (VideoSurface* made : {s.get(), back.get()}) {
      if (made == nullptr) continue;
      made->m_videoBytes = SurfaceBytes(pitch, height);
      c.videoUsed += made->m_videoBytes;
    }
  }
  if (back) c.surfaces.push_back(back.get());
  c.surfaces.push_back(s.get());
  if (request.kind == SurfaceKind::Primary) c.primary = s.get();
  surface = std::move(s);
  return DD_OK;
}

int32_t VideoDevice::WaitForVerticalBlank() { return m_core->WaitForVerticalBlank(); }

int32_t VideoDevice::GetGammaRamp(GammaRamp& ramp) const {
  if ((m_core->config.caps2 & DDCAPS2_PRIMARYGAMMA) == 0) return DDERR_UNSUPPORTED;
  ramp = m_core->ramp;
  return DD_OK;
}

int32_t VideoDevice::SetGammaRamp(const GammaRamp& ramp) {
  if ((m_core->config.caps2 & DDCAPS2_PRIMARYGAMMA) == 0) return DDERR_UNSUPPORTED;
  m_core->ConvertShown();  // what was presented keeps the ramp it was presented through
  m_core->ramp = ramp;
  m_core->lutDirty = true;
  return DD_OK;
}

namespace {
const Device3DCaps& CapsOf(const VideoConfig& c, Device3DType type) {
  return type == Device3DType::Hal ? c.hal : c.rgb;
}
}  // namespace

int32_t VideoDevice::GetDevice3DDesc(Device3DType type, Device3DDesc& desc) const {
  const Device3DCaps& caps = CapsOf(m_core->config, type);
  if (!caps.present) return DDERR_NOTFOUND;
  desc = caps.desc;
  return DD_OK;
}

int32_t VideoDevice::EnumZBufferFormats(Device3DType type, std::vector<PixelFormatDesc>& formats) const {
  formats.clear();
  const Device3DCaps& caps = CapsOf(m_core->config, type);
  if (!caps.present) return DDERR_NOTFOUND;
  formats = caps.zBufferFormats;
  return DD_OK;
}

int32_t VideoDevice::EnumTextureFormats(Device3DType type, std::vector<PixelFormatDesc>& formats) const {
  formats.clear();
  const Device3DCaps& caps = CapsOf(m_core->config, type);
  if (!caps.present) return DDERR_NOTFOUND;
  formats = caps.textureFormats;
  return DD_OK;
}

int32_t VideoDevice::CreateDevice3D(Device3DType type, const SurfacePtr& target, std::unique_ptr<Raster3D>& device) {
  device.reset();
  const Device3DCaps& caps = CapsOf(m_core->config, type);
  if (!caps.present) return DDERR_NOTFOUND;
  if (!target || target->m_core != m_core || !target->m_renderTarget) return DDERR_INVALIDCAPS;
  std::unique_ptr<Raster3D> d(new Raster3D);
  d->m_type = type;
  d->m_desc = caps.desc;
  d->m_target = target;
  d->m_stages[0].colorOp = TextureOp::Modulate;
  d->m_stages[0].alphaOp = TextureOp::SelectArg1;
  for (int i = 0; i < kMaxTextureStages; ++i) d->m_stages[i].texCoordIndex = std::min(i, 1);
  device = std::move(d);
  return DD_OK;
}

}  // namespace plat
