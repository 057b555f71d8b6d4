// SurfaceBase and DXSurface: images made of frames of 16-bit pixels, loaded from the raw-frame image
// files (.kxs, .kxt), drawn, filled, locked, restored and written on; and the bitmap and picture kinds.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Display/Display.h"
#include "Display/ImageFormat.h"
#include "Platform/FontEngine.h"
#include "Platform/Video.h"
#include "Utility/ListNode.h"

class DXSurface;
class SurfaceFont;

// Draw modes (SetDrawMode).
constexpr int DRAWMODE_OPAQUE = 1;
constexpr int DRAWMODE_KEYED = 2;       // images: source colour key; sprites: plain runs
constexpr int DRAWMODE_HALF = 3;        // half transparent over the shadow buffer (refreshed first for sprites)
constexpr int DRAWMODE_HALFSHADOW = 4;  // sprites: half transparent over the shadow buffer as it is
constexpr int DRAWMODE_ALPHA = 5;       // sprites: per-pixel alpha; images: drawn by the 3D pass
constexpr int DRAWMODE_COLORBOX = 6;    // sprites: translucent colour box

// Load states.
constexpr int LOADSTATE_NONE = 0;    // never loaded
constexpr int LOADSTATE_FREED = 1;   // pixel copies freed
constexpr int LOADSTATE_PIXELS = 2;  // pixel copies only, no device surfaces
constexpr int LOADSTATE_READY = 3;

constexpr int ARCHIVE_NONE = 3;

// Memory kinds of CreateSurface.
constexpr int MEMORY_VIDEO = 0;
constexpr int MEMORY_SYSTEM = 1;
constexpr int MEMORY_EITHER = 2;

// A lost surface is restored at most this many times for one lock or draw.
constexpr int kMaxSurfaceRestores = 3;

// RGB555 pixel to RGB565: red and green move up one bit, the new lowest green bit is 0.
inline uint16_t Rgb555To565(uint16_t v) { return static_cast<uint16_t>((v >> 5) << 6 | (v & 0x1F)); }

class SurfaceBase : public ListNode {
 public:
  SurfaceBase();
  ~SurfaceBase() override;

  virtual int ReleaseAll() = 0;
  virtual const char* GetName() const { return m_szName; }
  virtual void* GetOwner() const { return nullptr; }  // no image has an owner
  virtual int DrawOpaque(DXSurface* target, int x, int y, const plat::Rect* src) = 0;
  virtual int DrawKeyed(DXSurface* target, int x, int y, const plat::Rect* src) = 0;
  // first, last: 1-based frames, last exclusive (0 = the first, to the end). Images read all.
  virtual int Load(const char* name, int archive, int group, int first = 0, int last = 0) = 0;
  virtual int SetDrawMode(int mode) = 0;
  virtual int ReleaseDevice() { return 0; }
  virtual int Reload() { return 0; }

  void SetName(const char* name);  // cut to 255 bytes
  // 0-based; ignored when not below the frame count. Returns the frame count.
  int SetFrame(int index);
  // The frames of the table; an image without one (a colour box) counts the frames its header gives.
  int GetFrameCount() const {
    return m_FrameTable.empty() ? static_cast<int>(m_Header.frameCount) : static_cast<int>(m_FrameTable.size());
  }
  int GetCurrentFrame() const { return m_nCurrentFrame; }
  // index -1 = the current frame; null past the count.
  const ImageFrameEntry* GetFrameEntry(int index = -1) const;
  // x, y, x + width, y + height of frame 0 (all -100 without a frame table).
  plat::Rect GetFirstFrameRect() const;
  plat::Rect GetFrameRect(int frame) const;  // 1-based, same convention
  int GetFirstFrameWidth() const;
  // Draws the current frame at (x, y) plus the frame's offset; null target = the back buffer.
  int Draw(DXSurface* target, int x, int y, const plat::Rect* src = nullptr);

  int GetDrawMode() const { return m_nDrawMode; }
  int GetGroup() const { return m_nGroup; }
  int GetArchive() const { return m_nArchive; }
  int GetLoadState() const { return m_nLoadState; }
  // The device this image's device state belongs to, while it is still the display manager's; null
  // when the image has none or that device was replaced by a screen-mode change.
  Display* GetDisplay() const;
  const ImageHeader& GetHeader() const { return m_Header; }
  const plat::Rect& GetClipRect() const { return m_ClipRect; }
  // The pixel copy of a frame (RGB555 as stored for images; the screen's format for sprites' runs).
  const std::vector<uint16_t>* GetPixels(int frame) const;
  const std::vector<uint8_t>* GetAlphaPlane(int frame) const;

 protected:
  void SetDisplay(Display* display);  // remembers which device, by its serial

  Display* m_pDisplay = nullptr;  // null while the image has no device surfaces
  uint32_t m_nDisplaySerial = 0;  // the serial of m_pDisplay: it may be gone, never dereferenced then
  char m_szName[256] = {};        // the archive entry name
  ImageHeader m_Header;           // a copy of the file's first 8 bytes
  std::vector<ImageFrameEntry> m_FrameTable;
  std::vector<std::vector<uint16_t>> m_Pixels;  // per-frame pixel copies
  std::vector<std::vector<uint8_t>> m_Alpha;    // per-frame alpha planes (IMAGE_TAG_ALPHA)
  std::vector<uint32_t> m_Width, m_Height;      // per-frame size
  int m_nCurrentFrame = 0;                      // 0-based
  plat::Rect m_ClipRect{0, 0, 800, 600};        // the screen
  uint16_t m_nDrawMode = 0;
  int m_nGroup = 0;               // surface-manager group 0 or 1
  int m_nArchive = ARCHIVE_NONE;  // 0 avatar, 1 interface, 2 play, 3 none
  int m_nLoadState = LOADSTATE_NONE;
  uint16_t m_BoxColor = 0;  // sprites: colour-box colour (screen format)
  uint16_t m_nAlpha = 0;    // sprites: 0..256
  float m_fAlpha = 0;       // sprites: alpha as a fraction
  // The draw routine chosen by SetDrawMode (null: nothing is drawn).
  int (SurfaceBase::*m_pfnDraw)(DXSurface* target, int x, int y, const plat::Rect* src) = nullptr;
};

// What the last lock handed out: the pixels from the locked rectangle's top-left.
struct SurfaceDesc {
  plat::SurfaceView view;
  plat::Rect rect;  // the locked rectangle in surface coordinates
};

class DXSurface : public SurfaceBase {
 public:
  DXSurface();
  ~DXSurface() override;

  int ReleaseAll() override;
  int DrawOpaque(DXSurface* target, int x, int y, const plat::Rect* src) override;
  int DrawKeyed(DXSurface* target, int x, int y, const plat::Rect* src) override;
  // Loads every frame of the image entry with device surfaces (textures for a ".kxt" name). 1 or 0.
  int Load(const char* name, int archive, int group, int first = 0, int last = 0) override;
  // The pixel copies only (IMAGE_TAG_PLAIN only); load state 2.
  int LoadPixels(const char* name, int archive, int group);
  int SetDrawMode(int mode) override;
  int ReleaseDevice() override;
  int Reload() override;
  int FreePixels();
  int Restore();

  // The current frame's device surface (result code: 0 or the failure).
  int32_t CreateSurface(int width, int height, int memoryKind, uint16_t key);
  int32_t CreateTexture(int width, int height);
  // Makes this a one-frame wrapper of a surface the display device made (primary, back buffer).
  void AttachDeviceSurface(Display* display, const plat::SurfacePtr& surface, int width, int height);
  // A one-frame image whose pixels are generated in the device surface's format (generated textures
  // and blanks): make gets the surface's bit depth (15 or 16) and returns width x height pixels,
  // kept as the pixel copy and uploaded. 1 or 0.
  int CreateGenerated(int width, int height, bool texture, int memoryKind, uint16_t key,
                      const std::function<std::vector<uint16_t>(int bitDepth)>& make);

  // Makes sure the current frame has device surfaces on the current device: made again after they
  // were released, lost for good or left on a device that a screen-mode change replaced. 1 when it
  // has them.
  int EnsureDevice();
  // The same for every frame, as every lock, device context and fill does first: surfaces that
  // were released or left on a replaced device are made again (from the pixel copies when there
  // are any). 1 unless making them failed.
  int FollowDevice();

  // Reference counted: the surface is locked on the first call and unlocked when the count falls
  // back to 0; later calls share the first lock (GetSurfaceDesc tells where it lies).
  int32_t Lock(const plat::Rect* rect);
  int32_t Unlock();
  int32_t LockAlpha(const plat::Rect* rect);
  int32_t UnlockAlpha();
  const SurfaceDesc& GetSurfaceDesc() const { return m_Desc; }
  const SurfaceDesc& GetAlphaDesc() const { return m_AlphaDesc; }
  int GetLockCount() const { return m_nLockCount; }
  int32_t GetDC(plat::DeviceContext*& dc);
  int32_t ReleaseDC();
  plat::DeviceContext* GetCurrentDC() const { return m_pDC; }

  // key in the screen's format; 0 removes the key.
  void SetColorKey(uint16_t key);
  // Black (0) as the colour key of every frame surface, also when they are made again (the play
  // field's blank: black is transparent).
  void SetBlackKey();
  uint16_t GetColorKey() const { return m_nColorKey; }
  void SetFrameSourceRect(const plat::Rect& rect);  // clamped to the current frame
  plat::Rect GetFrameSourceRect() const;
  int GetFrameWidth() const;
  int GetFrameHeight() const;
  const plat::SurfacePtr& GetDDS() const;       // the current frame's surface (may be null)
  const plat::SurfacePtr& GetDDSAlpha() const;  // its alpha surface (may be null)
  const PixelFormatRecord& GetPixelFormatRecord() const { return m_PixelFormat; }
  int IsTexture() const { return m_bTexture; }
  int GetMemoryKind() const { return m_nMemoryKind; }
  int GetGeneratedWidth() const { return m_nGeneratedWidth; }
  void SetGeneratedWidth(int width) { m_nGeneratedWidth = width; }

  // Colour fills of the current frame; colour is a pixel of the surface's format.
  int32_t Fill(uint16_t colour, const plat::Rect* rect);
  int32_t FillRect(int left, int top, int right, int bottom, uint16_t colour);
  int32_t FillRGB(uint32_t colorRef, const plat::Rect* rect);

  // Text on the current frame (SurfaceFont.cpp). Colours are COLORREF 0x00BBGGRR.
  SurfaceFont* CreateFont(const char* face, int width, int height, int weight);
  void DeleteFont(SurfaceFont** font);
  int GetFontCount() const { return static_cast<int>(m_Fonts.size()); }
  int DrawText(const char* text, int x, int y, uint32_t colour, SurfaceFont* font);
  int DrawTextRect(const char* text, const plat::Rect& rect, uint32_t colour, SurfaceFont* font, uint32_t format);
  int DrawTextFit(const char* text, const plat::Rect& rect, uint32_t colour, SurfaceFont* font);
  int DrawTextOutlined(const char* text, int x, int y, uint32_t colour, uint32_t outline, int width, int height,
                       SurfaceFont* font);
  int DrawTextRectOutlined(const char* text, const plat::Rect& rect, uint32_t colour, uint32_t outline, int width,
                           int height, SurfaceFont* font);
  int DrawFrameLines(int left, int top, int right, int bottom);

 protected:
  void SetSingleFrame(int width, int height, const plat::SurfacePtr& surface);
  int ReadImage(const char* name, int archive, int group, bool devices);
  int32_t CreateFrameDevice(int frame);
  int UploadFrame(int frame);
  int32_t LockSurface(const plat::SurfacePtr& surface, const plat::Rect* rect, SurfaceDesc& desc);
  // Text calls: take the context, set it up, select the font; false when nothing may be drawn.
  bool BeginText(uint32_t colour, SurfaceFont* font, plat::DeviceContext*& dc);
  void EndText(plat::DeviceContext* dc);
  void ReleaseSurfaces();

  SurfaceDesc m_Desc;  // filled by every lock
  SurfaceDesc m_AlphaDesc;
  std::vector<plat::SurfacePtr> m_Surfaces;       // per-frame device surfaces
  std::vector<plat::SurfacePtr> m_AlphaSurfaces;  // textures with IMAGE_TAG_ALPHA only
  plat::DeviceContext* m_pDC = nullptr;           // the current frame's context while taken
  uint16_t m_nColorKey = 0;                       // in the screen's format
  std::vector<plat::Rect> m_SourceRects;          // per-frame source rectangles
  PixelFormatRecord m_PixelFormat;
  int m_nLockCount = 0, m_nAlphaLockCount = 0, m_nDCCount = 0;
  int m_nLockedFrame = 0;  // the frame the lock belongs to
  int m_nMemoryKind = MEMORY_VIDEO;
  bool m_bBlackKey = false;  // SetBlackKey
  int m_bTexture = 0;
  plat::Font* m_pPrevFont = nullptr;  // selected before the current text call
  int m_nGeneratedWidth = 512;        // 800 in couple rooms
  std::vector<SurfaceFont*> m_Fonts;  // owned
  bool m_bWrapper = false;            // wraps a surface of the display device
  bool m_bDeviceFormat = false;       // pixel copies are in the surface's format already
};

// An image made from a Windows bitmap file in memory.
class DXBmpSurface : public DXSurface {
 public:
  ~DXBmpSurface() override;
  // 1 on success; 0 when the data is not a bitmap that can be read.
  int LoadFromMemory(const uint8_t* data, size_t size);
};

// An image made from a picture (JPEG or bitmap) in memory.
class DXPictureSurface : public DXSurface {
 public:
  ~DXPictureSurface() override;
  int LoadFromMemory(const uint8_t* data, size_t size);
};

// COLORREF 0x00BBGGRR to a pixel of a 15- or 16-bit format, each channel cut to its high bits.
uint16_t ColorRefToPixel(uint32_t colorRef, int bitDepth);
