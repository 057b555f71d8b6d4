// Display: the client's one video and 3D device: primary surface and back buffer, the shadow
// buffer, presentation, lost surfaces, the pixel-format analysis and the 3D-effect settings.
#pragma once

#include <cstdint>
#include <memory>

#include "Platform/Raster3D.h"
#include "Platform/Video.h"
#include "Platform/Window.h"

class DXSurface;
class DXSprite;

// How a surface's 16-bit pixels are laid out, as every image loader converts to it.
struct PixelFormatRecord {
  uint8_t blueMax = 0, greenMax = 0, redMax = 0;        // mask >> shift
  uint8_t blueShift = 0, greenShift = 0, redShift = 0;  // trailing zero bits of the mask
  int bitCount = 0;                                     // 0 not RGB, <= 8 palettised, 15 (RGB555), 16 (RGB565), 24, 32
};

// The driver capabilities the game reads (DDCAPS_*, DDCAPS2_*).
struct DisplayCaps {
  uint32_t caps = 0;
  uint32_t caps2 = 0;
};

// The application's display-mode flags (the same values as the application object's).
constexpr uint32_t DISPLAYMODE_FULLSCREEN = 2;
constexpr uint32_t DISPLAYMODE_PAGEFLIP = 4;

// Registry values of the 3D effects (directly under the machine's key of the game).
constexpr const char* kReg3DMode = "3D_Mode";
constexpr const char* kReg3DEffectLevel = "3DEffectLevel";

// Result codes of the two initialisations.
constexpr int DISPLAY_ERR_NODEVICE = -1;   // no device, or initialised already
constexpr int DISPLAY_ERR_COOPLEVEL = -2;  // cooperative level refused
constexpr int DISPLAY_ERR_MODE = -4;       // display mode or primary surface
constexpr int DISPLAY_ERR_BACKBUFFER = -8;
constexpr int DISPLAY_ERR_FLIPCHAIN = -16;

// A lost surface found at present time is restored at most this many times in a row; after that
// the frame is dropped until a restore works again (the device may be held by someone else).
constexpr int kMaxRestoreAttempts = 3;

class Display {
 public:
  // Makes the video device (the message box "DirectX Ver8.1 이상을 설치하세요." when there is
  // none) and sets g_pDisplay.
  Display();
  virtual ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Both: 0 on success, a DISPLAY_ERR_* value on failure. flags: DISPLAYMODE_* of the application.
  int InitBlitMode(plat::WindowHandle window, int width, int height, int bpp, uint32_t flags);
  int InitFlipMode(plat::WindowHandle window, int width, int height, int bpp, uint32_t flags);
  // 0 on success; a result code or -4 on failure (the caller then goes on without 3D).
  int Init3D(plat::WindowHandle window, int width, int height, int bpp);

  // Shows the back buffer: flip (page-flip mode with flip allowed) or copy onto the primary.
  void Present(int waitVsync, int wholeBackBuffer);
  void RestoreSurfaces();
  int Release();

  // Fills the record from the surface's format; 1 on success, 0 when it is not an RGB format.
  static int AnalyzePixelFormat(const plat::VideoSurface* surface, PixelFormatRecord* record);
  static int AnalyzePixelFormat(const plat::PixelFormatDesc& desc, PixelFormatRecord* record);

  // The world, view (camera) and projection transforms of the frame.
  void SetupTransforms();

  plat::VideoDevice* GetDirectDraw() const { return m_pDD.get(); }
  plat::VideoDevice* GetD3D() const { return m_pDD.get(); }  // the same device enumerates 3D
  plat::Raster3D* GetD3DDevice() const { return m_pd3dDevice.get(); }
  const DisplayCaps& GetCaps() const { return m_Caps; }
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  int GetBitDepth() const { return m_nBitDepth; }  // 15 or 16
  plat::PixelFormat GetPixelFormat() const;
  DXSurface* GetPrimary() const { return m_pPrimary; }
  DXSurface* GetBackBuffer() const { return m_pBackBuffer; }
  const plat::SurfacePtr& GetZBuffer() const { return m_pZBuffer; }
  // width x height pixels, row length = width; null before initialisation.
  uint16_t* GetShadowBuffer() const { return m_pShadow.get(); }
  // The shadow buffer as a view (empty before initialisation).
  plat::SurfaceView GetShadowView() const;
  int IsFlipMode() const { return (m_nModeFlags & DISPLAYMODE_PAGEFLIP) != 0; }
  int IsInitialised() const { return m_pPrimary != nullptr; }
  uint32_t GetModeFlags() const { return m_nModeFlags; }
  int GetPreferVideoMemory() const { return m_bPreferVideoMemory; }

  // Cleared by screens while system windows are shown over the game (page-flip mode then copies).
  void SetFlipAllowed(int flag) { m_bFlipAllowed = flag; }
  int GetFlipAllowed() const { return m_bFlipAllowed; }

  // 3D state: bit 0 allowed on this machine, bit 1 active.
  int Is3DActive() const { return (m_n3DMode & 2) != 0; }
  int Is3DAllowed() const { return (m_n3DMode & 1) != 0; }
  int Get3DMode() const { return m_n3DMode; }
  void Write3DMode(int bits);
  static int Read3DMode();
  void Write3DEffectLevel(int level);
  static int Read3DEffectLevel();
  int IsEffectLevelSupported(int level) const { return level <= 2 && level <= m_nMaxEffectLevel; }
  int GetMaxEffectLevel() const { return m_nMaxEffectLevel; }

  // Paints one frame of an image into the shadow buffer (frame 1-based; 0 = current). rect: where
  // (null = the frame's own rectangle). Clipped to the shadow buffer and to the image's pixels.
  int CopySurfaceToShadow(DXSurface* surface, const plat::Rect* rect, int frame);
  int CopySpriteToShadow(DXSprite* sprite, int frame);

  // Frames dropped because a lost surface could not be restored (tests and diagnostics).
  int GetFailedRestores() const { return m_nFailedRestores; }

  // A number no other device of this run has: what holders of device state remember, so that
  // they know theirs is gone once the display manager has made a new device (a screen-mode
  // change) even when the new one lies at the same address.
  uint32_t GetSerial() const { return m_nSerial; }

 private:
  int CreateWrappers();
  int CommonInitTail();  // shadow buffer, bit depth, clear and first present
  void ReleaseWrappers();
  bool RestoreLost(plat::VideoSurface* surface);

  plat::WindowHandle m_hWnd = nullptr;       // window the device is bound to
  std::unique_ptr<plat::VideoDevice> m_pDD;  // null when creation failed
  DXSurface* m_pPrimary = nullptr;           // one frame, owned
  DXSurface* m_pBackBuffer = nullptr;        // one frame, owned; every drawing goes here
  plat::SurfacePtr m_pPrimarySurface;        // the device surfaces behind the two wrappers
  plat::SurfacePtr m_pBackSurface;
  std::unique_ptr<plat::Raster3D> m_pd3dDevice;                   // null without 3D
  plat::SurfacePtr m_pZBuffer;                                    // z-buffer of the 3D device
  int m_n3DMode = 0;                                              // bit 0 allowed, bit 1 active
  float m_fCameraX = 0, m_fCameraY = 0, m_fCameraZ = 1.0f;        // camera position
  float m_fCameraRotX = 0, m_fCameraRotY = 0, m_fCameraRotZ = 0;  // camera angles in degrees
  std::unique_ptr<uint16_t[]> m_pShadow;                          // width x height background pixels
  int m_nWidth = 0, m_nHeight = 0;
  int m_nBitDepth = 0;           // 15 or 16
  uint32_t m_nModeFlags = 0;     // DISPLAYMODE_* at initialisation
  int m_bPreferVideoMemory = 1;  // video memory first, then system memory
  DisplayCaps m_Caps;
  int m_bFlipAllowed = 0;
  int m_nMaxEffectLevel = 0;   // 0..2
  int m_nRestoreAttempts = 0;  // consecutive failed restores at present
  int m_nFailedRestores = 0;
  uint32_t m_nSerial = 0;  // unique in the run, never 0
};

extern Display* g_pDisplay;
