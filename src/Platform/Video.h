// The video device: software 16-bit surfaces (RGB565 or RGB555), blits, colour fill, locking, a
// device context for text, primary surface and back buffer with flip or copy, vertical-blank
// pacing, the gamma ramp, and presentation on the main window (or nowhere, headless).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Window.h"

namespace plat {

// Result codes (their published values): 0 is success, every failure is negative.
constexpr int32_t DD_OK = 0;
constexpr int32_t DDERR_GENERIC = static_cast<int32_t>(0x80004005);
constexpr int32_t DDERR_UNSUPPORTED = static_cast<int32_t>(0x80004001);
constexpr int32_t DDERR_OUTOFMEMORY = static_cast<int32_t>(0x8007000E);
constexpr int32_t DDERR_INVALIDPARAMS = static_cast<int32_t>(0x80070057);
constexpr int32_t DDERR_INVALIDCAPS = static_cast<int32_t>(0x88760064);
constexpr int32_t DDERR_UNSUPPORTEDMODE = static_cast<int32_t>(0x88760078);
constexpr int32_t DDERR_INVALIDPIXELFORMAT = static_cast<int32_t>(0x88760091);
constexpr int32_t DDERR_INVALIDRECT = static_cast<int32_t>(0x88760096);
constexpr int32_t DDERR_NOTFOUND = static_cast<int32_t>(0x887600FF);
constexpr int32_t DDERR_OUTOFVIDEOMEMORY = static_cast<int32_t>(0x8876017C);
constexpr int32_t DDERR_NOCOLORKEY = static_cast<int32_t>(0x887600D7);
constexpr int32_t DDERR_SURFACEBUSY = static_cast<int32_t>(0x887601AE);
constexpr int32_t DDERR_SURFACELOST = static_cast<int32_t>(0x887601C2);
constexpr int32_t DDERR_PRIMARYSURFACEALREADYEXISTS = static_cast<int32_t>(0x88760234);
constexpr int32_t DDERR_NOTFLIPPABLE = static_cast<int32_t>(0x88760246);
constexpr int32_t DDERR_NOTLOCKED = static_cast<int32_t>(0x88760248);
constexpr int32_t DDERR_NODC = static_cast<int32_t>(0x8876024A);
constexpr int32_t DDERR_WRONGMODE = static_cast<int32_t>(0x8876024B);
constexpr int32_t DDERR_IMPLICITLYCREATED = static_cast<int32_t>(0x8876024C);

// Driver capability bits the game tests (their published values).
constexpr uint32_t DDCAPS_3D = 0x00000001;
constexpr uint32_t DDCAPS2_PRIMARYGAMMA = 0x00020000;
constexpr uint32_t DDCAPS2_CANRENDERWINDOWED = 0x00080000;

// Pixel-format flags of a format description (their published values).
constexpr uint32_t DDPF_ALPHAPIXELS = 0x00000001;
constexpr uint32_t DDPF_FOURCC = 0x00000004;
constexpr uint32_t DDPF_RGB = 0x00000040;
constexpr uint32_t DDPF_ZBUFFER = 0x00000400;
constexpr uint32_t DDPF_LUMINANCE = 0x00020000;
constexpr uint32_t DDPF_BUMPDUDV = 0x00080000;

// The two 16-bit layouts every surface of a device has.
enum class PixelFormat : uint8_t {
  Rgb555,  // red 10-14, green 5-9, blue 0-4; bit 15 unused
  Rgb565,  // red 11-15, green 5-10, blue 0-4
};

// A pixel format as a surface description reports it (masks and bit count), and as the 3D
// device enumerates its texture and z-buffer formats.
struct PixelFormatDesc {
  uint32_t flags = 0;  // DDPF_*
  uint32_t bitCount = 0;
  uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
  uint32_t zBitDepth = 0;  // z-buffer formats only

  static PixelFormatDesc Of(PixelFormat format);
};

// v held at the limits of int.
constexpr int ClampToInt(int64_t v) {
  return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<int>(v);
}
// a + b held at the limits of int instead of overflowing: a position moved by an offset stays
// safe whatever the two values.
constexpr int AddClamped(int a, int b) { return ClampToInt(int64_t{a} + b); }

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;

  // Held at the limits of int for rectangles wider than that.
  int Width() const { return ClampToInt(int64_t{right} - left); }
  int Height() const { return ClampToInt(int64_t{bottom} - top); }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  // The overlap of two rectangles; empty (all zero) when they do not overlap.
  static Rect Intersect(const Rect& a, const Rect& b);
};

// A cheap view of 16-bit pixels: what a lock hands out and what every blit works on. It owns
// nothing; it is valid while the lock (or the buffer it was made over) lasts.
struct SurfaceView {
  uint16_t* pixels = nullptr;  // the top-left pixel of the view
  int pitch = 0;               // pixels (not bytes) from one row to the next
  int width = 0, height = 0;
  PixelFormat format = PixelFormat::Rgb565;

  uint16_t* Row(int y) const { return pixels + static_cast<ptrdiff_t>(y) * pitch; }
  Rect Bounds() const { return Rect{0, 0, width, height}; }
  // The part of this view under rect, clipped to the view (an empty view when nothing is left).
  SurfaceView Sub(const Rect& rect) const;

  // The clipping of every blit, blended draw, sprite run and stretch, written once. Fits a copy of
  // srcRect to (dx, dy) so that it reads only inside srcLimit and writes only inside dstLimit: the
  // source is cut to srcLimit first (the destination moves along), then the destination to
  // dstLimit (the source moves along). On success srcRect and (dx, dy) describe what is left;
  // false when nothing is. Any coordinates are safe: the sums are taken in 64 bits.
  static bool ClipCopy(const Rect& dstLimit, int& dx, int& dy, Rect srcLimit, Rect& srcRect);
  // The same for a copy of srcRect of src to (dx, dy) of this view, inside both views.
  bool ClipCopy(int& dx, int& dy, const SurfaceView& src, Rect& srcRect) const {
    return ClipCopy(Bounds(), dx, dy, src.Bounds(), srcRect);
  }
};

// The blits. Every routine clips to both views: nothing outside either one is read or written,
// whatever the rectangles and positions. Rectangles are in the view's coordinates.
// Plain copy of srcRect to (dx, dy). Overlapping parts of one buffer are copied as if through a
// temporary.
void CopyPixels(const SurfaceView& dst, int dx, int dy, const SurfaceView& src, Rect srcRect);
// Copy that skips source pixels equal to key.
void CopyPixelsKeyed(const SurfaceView& dst, int dx, int dy, const SurfaceView& src, Rect srcRect, uint16_t key);
// Stretches srcRect onto dstRect, each destination pixel taking the source pixel under its centre;
// with a key, source pixels equal to *key are skipped. Destination pixels whose source pixel lies
// outside the source view are left alone.
void StretchPixels(const SurfaceView& dst, const Rect& dstRect, const SurfaceView& src, const Rect& srcRect,
                   const uint16_t* key);
void FillPixels(const SurfaceView& dst, const Rect& rect, uint16_t colour);

class Font;  // a text font; defined by the text engine

// What the text engine draws on: the surface's pixels for as long as the context is taken, and the
// drawing state of the GDI-like calls. A fresh context starts with these defaults every time.
struct DeviceContext {
  SurfaceView view;                // the whole surface
  Font* font = nullptr;            // selected font; null = the text engine's default font
  uint32_t textColor = 0x000000;   // COLORREF 0x00BBGGRR
  uint32_t backColor = 0xFFFFFF;   // COLORREF, painted behind text in opaque mode
  bool transparent = false;        // background mode: true leaves the background alone
  uint32_t penColor = 0x000000;    // COLORREF of lines
  uint32_t brushColor = 0xFFFFFF;  // COLORREF that rectangles are filled with
  int posX = 0, posY = 0;          // current position: where the next line starts
};

enum class SurfaceKind : uint8_t {
  Primary,    // what the player sees; the size of the display mode
  Offscreen,  // a plain image or back buffer
  Texture,    // an image the 3D device samples
  ZBuffer,    // depth memory of the 3D device
};

enum class MemoryPlace : uint8_t {
  Video,   // counted against the video-memory budget; fails when it does not fit
  System,  // never runs out (within the size limits)
  Either,  // video memory when it fits, else system memory
};

struct SurfaceRequest {
  SurfaceKind kind = SurfaceKind::Offscreen;
  int width = 0, height = 0;  // ignored for the primary (the display mode's size)
  MemoryPlace memory = MemoryPlace::Either;
  bool renderTarget = false;                // the 3D device may draw on it
  int backBufferCount = 0;                  // primary only: 1 makes a flip chain
  const PixelFormatDesc* format = nullptr;  // textures and z-buffers: a format the 3D device
                                            // enumerated; null = the device's own format
};

// The largest surface side; bigger requests are refused.
constexpr int kMaxSurfaceSide = 8192;

enum class BlitKey : uint8_t { None, Source };
enum class FlipWait : uint8_t { VerticalBlank, NoWait };

class VideoSurface;
using SurfacePtr = std::shared_ptr<VideoSurface>;
struct DeviceCore;
class Raster3D;

// One surface of a device. Operations report DDERR_SURFACELOST while the surface is lost (until
// Restore) and DDERR_SURFACEBUSY while it is locked or its device context is taken. A surface
// outliving its device stays lost for good.
class VideoSurface {
 public:
  ~VideoSurface();
  VideoSurface(const VideoSurface&) = delete;
  VideoSurface& operator=(const VideoSurface&) = delete;

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  SurfaceKind GetKind() const { return m_kind; }
  PixelFormat GetFormat() const { return m_format; }
  PixelFormatDesc GetPixelFormat() const;
  bool IsInVideoMemory() const { return m_inVideoMemory; }
  bool IsRenderTarget() const { return m_renderTarget; }

  // Locks rect (null = the whole surface), clipped to the surface; view starts at the clipped
  // rectangle's top-left, which goes to *lockedRect when given. An empty clip is DDERR_INVALIDRECT.
  int32_t Lock(const Rect* rect, SurfaceView& view, Rect* lockedRect = nullptr);
  int32_t Unlock();  // DDERR_NOTLOCKED when not locked
  bool IsLocked() const { return m_locked; }

  // Copies srcRect of src (null = all of it) to (x, y), clipped to both surfaces.
  int32_t BltFast(int x, int y, VideoSurface& src, const Rect* srcRect, BlitKey key);
  // Copies srcRect (null = all of src) onto dstRect (null = all of this surface), stretching when
  // the sizes differ; clipped to both surfaces. On the primary the result is presented.
  int32_t Blt(const Rect* dstRect, VideoSurface& src, const Rect* srcRect, BlitKey key);
  // Fills rect (null = the whole surface), clipped; colour is a pixel of this surface's format.
  int32_t ColorFill(const Rect* rect, uint16_t colour);

  // The source colour key, in this surface's format; BltFast and Blt skip it with BlitKey::Source
  // (a surface without a key copies every pixel).
  void SetColorKey(uint16_t key);
  void ClearColorKey();
  int32_t GetColorKey(uint16_t& key) const;  // DDERR_NOCOLORKEY without one

  // A device context over the whole surface (counts as a lock); one at a time.
  int32_t GetDC(DeviceContext*& dc);
  int32_t ReleaseDC(DeviceContext* dc);  // DDERR_NODC for anything but the context handed out

  bool IsLost() const { return m_lost; }
  // Gives a lost surface back its memory (its pixels are then black; the owner writes them again).
  // The primary restores its back buffer with it; a back buffer of a flip chain restores only with
  // its primary (DDERR_IMPLICITLYCREATED). DDERR_WRONGMODE while the device refuses restores.
  int32_t Restore();

  // Flip chains: the back buffer made with the primary; Flip swaps the pixels of the two and
  // presents the new front.
  SurfacePtr GetAttachedBackBuffer() const { return m_backBuffer; }
  int32_t Flip(FlipWait wait);

 private:
  friend class VideoDevice;
  friend class Raster3D;
  friend struct DeviceCore;
  VideoSurface() = default;

  SurfaceView View() const;     // the whole surface, without any check
  int32_t CheckUsable() const;  // lost / busy
  void PresentIfPrimary();
  // The unscaled copy of BltFast and Blt.
  int32_t Copy(int x, int y, VideoSurface& src, const Rect& srcRect, bool keyed);
  // Before the pixels are read other than by presenting, or changed (whole: all of them) other than
  // by presenting them again: the device makes a deferred copy or converts a presented frame that
  // still depends on them.
  void BeforeRead() const;
  void BeforeWrite(bool whole);

  std::shared_ptr<DeviceCore> m_core;
  std::unique_ptr<uint16_t[]> m_pixels;
  int m_width = 0, m_height = 0, m_pitch = 0;
  SurfaceKind m_kind = SurfaceKind::Offscreen;
  PixelFormat m_format = PixelFormat::Rgb565;
  bool m_inVideoMemory = false;
  uint64_t m_videoBytes = 0;  // what this surface holds of the device's video-memory budget
  bool m_renderTarget = false;
  bool m_lost = false;
  bool m_locked = false;
  bool m_dcTaken = false;
  bool m_hasKey = false;
  bool m_inChain = false;  // the back buffer of a flip chain
  uint16_t m_key = 0;
  uint32_t m_zBits = 0;  // z-buffers: depth bits
  DeviceContext m_dc;
  SurfacePtr m_backBuffer;  // the primary's flip chain
};

struct DisplayMode {
  int width = 0, height = 0;
  int bitCount = 0;  // 16, 24 or 32
};

// Gamma ramp of the presented picture: each 8-bit channel value i becomes ramp[i] >> 8.
struct GammaRamp {
  uint16_t red[256] = {};
  uint16_t green[256] = {};
  uint16_t blue[256] = {};
};

enum class CooperativeLevel : uint8_t {
  Normal,               // windowed; the display mode is shared with the desktop
  ExclusiveFullScreen,  // the window covers the screen
};

enum class Device3DType : uint8_t { Hal, Rgb };

// Published capability bits of a 3D device description that the game tests.
constexpr uint32_t D3DDEVCAPS_DRAWPRIMTLVERTEX = 0x00000400;
constexpr uint32_t D3DDEVCAPS_HWRASTERIZATION = 0x00080000;
constexpr uint32_t D3DPTEXTURECAPS_POW2 = 0x00000002;
constexpr uint32_t D3DPTEXTURECAPS_TRANSPARENCY = 0x00000008;
constexpr uint32_t D3DPTEXTURECAPS_SQUAREONLY = 0x00000020;
constexpr uint32_t D3DPBLENDCAPS_ZERO = 0x00000001;
constexpr uint32_t D3DPBLENDCAPS_ONE = 0x00000002;
constexpr uint32_t D3DPBLENDCAPS_SRCCOLOR = 0x00000004;
constexpr uint32_t D3DTEXOPCAPS_DISABLE = 0x00000001;
constexpr uint32_t D3DTEXOPCAPS_SELECTARG1 = 0x00000002;
constexpr uint32_t D3DTEXOPCAPS_SELECTARG2 = 0x00000004;
constexpr uint32_t D3DTEXOPCAPS_MODULATE = 0x00000008;
constexpr uint32_t D3DTEXOPCAPS_ADD = 0x00000040;
constexpr uint32_t D3DTEXOPCAPS_SUBTRACT = 0x00000200;
constexpr uint32_t D3DTEXOPCAPS_BLENDDIFFUSEALPHA = 0x00000800;
constexpr uint32_t D3DTEXOPCAPS_BLENDTEXTUREALPHA = 0x00001000;

// What a 3D device type reports about itself.
struct Device3DDesc {
  uint32_t devCaps = 0;        // D3DDEVCAPS_*
  uint32_t textureCaps = 0;    // D3DPTEXTURECAPS_*
  uint32_t textureOpCaps = 0;  // D3DTEXOPCAPS_*
  uint32_t srcBlendCaps = 0;   // D3DPBLENDCAPS_*
  uint32_t destBlendCaps = 0;
  int maxTextureWidth = 0, maxTextureHeight = 0;
  bool hardware = false;  // textures of a hardware device go to video memory
};

class VideoDevice {
 public:
  // Makes a device of this machine (or of the installed test video, Platform/VideoTest.h); null
  // when there is none.
  static std::unique_ptr<VideoDevice> Create();
  ~VideoDevice();  // every surface still held elsewhere becomes lost for good
  VideoDevice(const VideoDevice&) = delete;
  VideoDevice& operator=(const VideoDevice&) = delete;

  PixelFormat GetFormat() const;
  // The driver capabilities (DDCAPS_*, DDCAPS2_*).
  uint32_t GetCaps() const;
  uint32_t GetCaps2() const;

  // Binds the device to the window it presents on (null = headless) and sets windowed or full
  // screen presentation.
  int32_t SetCooperativeLevel(WindowHandle window, CooperativeLevel level);
  int32_t GetDisplayMode(DisplayMode& mode) const;
  // The mode the device presents in (sizes 1 to kMaxSurfaceSide; 16, 24 or 32 bits). The real
  // desktop is never changed: the window shows the frame at any mode.
  int32_t SetDisplayMode(int width, int height, int bitCount);
  int32_t RestoreDisplayMode();
  // Video memory in bytes: the budget and what is left of it.
  int32_t GetAvailableVidMem(uint32_t* total, uint32_t* free) const;

  int32_t CreateSurface(const SurfaceRequest& request, SurfacePtr& surface);

  // Waits for the start of the next vertical blank (60 Hz, or the display's rate).
  int32_t WaitForVerticalBlank();

  // The gamma ramp applied to every presented frame; DDERR_UNSUPPORTED without DDCAPS2_PRIMARYGAMMA.
  int32_t GetGammaRamp(GammaRamp& ramp) const;
  int32_t SetGammaRamp(const GammaRamp& ramp);

  // 3D: the device types, their descriptions and formats, and a rasteriser on a render target.
  int32_t GetDevice3DDesc(Device3DType type, Device3DDesc& desc) const;
  int32_t EnumZBufferFormats(Device3DType type, std::vector<PixelFormatDesc>& formats) const;
  int32_t EnumTextureFormats(Device3DType type, std::vector<PixelFormatDesc>& formats) const;
  int32_t CreateDevice3D(Device3DType type, const SurfacePtr& target, std::unique_ptr<Raster3D>& device);

  // The frame as last presented: frameWidth x frameHeight pixels 0x00RRGGBB after the gamma ramp
  // (black where the primary does not reach), and how many frames were presented.
  const std::vector<uint32_t>& GetPresentedFrame() const;
  uint32_t GetPresentCount() const;
  bool IsHeadless() const;

 private:
  VideoDevice() = default;
  std::shared_ptr<DeviceCore> m_core;
};

}  // namespace plat
