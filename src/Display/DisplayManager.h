// DisplayManager: the display subsystem's manager: the device, the two drawable layers around the
// 3D pass, presentation per screen, gamma fades, screen-mode changes and screenshots.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Video.h"
#include "Platform/Window.h"
#include "Utility/ProcessObject.h"
#include "Utility/ScreenHooks.h"

class Display;
class Drawable;
class DXSurface;
class DXSprite;
class DXTexture;
class DXNTexture;
class SurfaceFont;

constexpr uint32_t DISPLAY_MANAGER_GROUP = 0x50000000;

// Below this much free video memory a trimming check has the item manager drop idle item images.
constexpr uint32_t kLowVideoMemoryBytes = 0x280000;

// Something outside the surface manager that holds device surfaces (the digit renderer, the
// tooltip, the message toast, the notice popup): told to drop them before a screen-mode change and
// to make them again, with its group number, once the new device is up.
class DisplayDeviceClient {
 public:
  virtual ~DisplayDeviceClient() = default;
  virtual void ReleaseDeviceSurfaces() = 0;
  virtual void RecreateDeviceSurfaces() = 0;
};

class DisplayManager : public ProcessObject {
 public:
  DisplayManager();  // sets g_pDisplayManager and installs the screen display hooks
  ~DisplayManager() override;

  // arg: the main window's handle (plat::WindowHandle). Creates and brings up the device; 1 on
  // success, 0 when the application must end. The display flags must be set before.
  int Init(uint32_t groupId, intptr_t arg) override;
  int Release() override;
  int Process() override { return RenderFrame(); }
  int RenderFrame();

  // The application's display-mode flags (2 full screen, 4 page flipping). ChangeScreenMode updates
  // them and reports the new value through the flags callback, so the application keeps its copy.
  void SetDisplayFlags(uint32_t flags) { m_nDisplayFlags = flags; }
  uint32_t GetDisplayFlags() const { return m_nDisplayFlags; }
  void SetFlagsCallback(std::function<void(uint32_t)> callback) { m_OnFlagsChanged = std::move(callback); }

  // Layers: 0 background (before the 3D pass), 1 foreground (after it). The manager deletes them.
  void AddDrawable(Drawable* drawable, int layer);
  void DeleteDrawable(Drawable** drawable, int layer);
  void RemoveDrawable(Drawable* drawable, int layer);
  void DeleteLayer(int layer);
  void DeleteLayerFrom(int keep, int layer);
  int GetLayerSize(int layer) const;
  Drawable* GetLayerEntry(int layer, int index) const;  // null outside

  // The quads of the 3D pass.
  void AddTexture(DXTexture* texture);
  void DeleteTextures();
  void AddNTexture(DXNTexture* texture);
  void ClearNTextures();
  int GetTextureCount() const { return static_cast<int>(m_vTextures.size()); }
  int GetNTextureCount() const { return static_cast<int>(m_vNTextures.size()); }
  // 1: the effect quad inside the 3D pass; 0: the lane-mask pass of the play screen.
  void DrawNTextures(int which);

  int Is3DActive() const;

  // Text on the back buffer. The fonts belong to the manager, not to the back buffer: they stay
  // valid across screen-mode changes until DeleteFont or Release.
  SurfaceFont* CreateFont(const char* face, int width, int height, int weight);
  void DeleteFont(SurfaceFont** font);
  int DrawText(const char* text, int x, int y, uint32_t colour, SurfaceFont* font);

  int IsGammaAvailable() const { return m_bGammaAvailable; }
  int GetGamma() const { return m_nGamma; }
  void SetGamma(int step);

  // Total video memory in megabytes; with trim, below kLowVideoMemoryBytes free the trim hook runs.
  int CheckVideoMemory(int trim);
  // What a trimming check runs when video memory is short (the item manager's release of idle
  // item images); none by default.
  void SetVideoMemoryTrimHook(std::function<void()> hook) { m_TrimHook = std::move(hook); }

  int CopyDrawableToShadow(Drawable* drawable, const plat::Rect* rect);
  int CopySurfaceToShadow(DXSurface* surface, const plat::Rect* rect);
  int CopySpriteToShadow(DXSprite* sprite);

  // Windowed or full screen at run time; 0 when the flags are the current ones, 1 when switched.
  // What points into the old device is dropped (device surfaces of the cached images, released
  // and made again when next drawn), told (the device clients), re-pointed (drawables whose
  // target was the old back buffer or primary) or follows by itself (sprites, quads).
  int ChangeScreenMode(uint32_t flags);
  void AddDeviceClient(DisplayDeviceClient* client);
  // Told of the back buffer whenever the manager brings a device up (at Init and after a
  // screen-mode change, and at once when installed) and of its end (null) before a device goes:
  // the edit boxes, which lie above the display, draw into it.
  void SetBackBufferHook(std::function<void(DXSurface*)> hook);
  void RemoveDeviceClient(DisplayDeviceClient* client);

  // Screenshots (ScreenShot.cpp).
  int TakeScreenShot();
  void SetScreenShotLimit(int n) { m_nScreenShotsLeft = n; }
  int GetScreenShotsLeft() const { return m_nScreenShotsLeft; }
  int GetNextScreenShotNumber() const { return m_nNextScreenShot; }
  void FindScreenShotNumber();

  // The driver can render windowed and a browser engine can show its windows over the game.
  bool CanRenderWindowed() const;
  // Makes the system's windows visible over the game: the back buffer is copied to the primary.
  void FlipToGDISurface();

  // How the state manager's shadow copy of a control finds the control's drawable (the controls
  // live above the display and install this); without it the copy does nothing.
  void SetControlDrawableGetter(std::function<Drawable*(Control*)> getter) { m_ControlDrawable = std::move(getter); }

  Display* GetDisplay() const { return m_pDisplay; }
  plat::WindowHandle GetWindow() const { return m_hWnd; }

 private:
  // The state manager's view of the display manager, installed while the manager lives.
  class Hooks : public ScreenDisplayHooks {
   public:
    explicit Hooks(DisplayManager& owner) : m_Owner(owner) {}
    // The screen preparations ask the device: without a browser the display mode must not change.
    bool CanRenderWindowed() override { return m_Owner.DeviceRendersWindowed(); }
    void FlipToGDISurface() override { m_Owner.FlipToGDISurface(); }
    void ChangeScreenMode(uint32_t mode) override { m_Owner.ChangeScreenMode(mode); }
    void CopyDrawableToShadow(Control* control) override;

   private:
    DisplayManager& m_Owner;
  };
  bool DeviceRendersWindowed() const;  // the driver's capability alone
  void Setup3DPass(bool multiply);
  void OpenGammaControl();
  void TellBackBuffer();

  std::vector<Drawable*> m_vLayers[2];    // owned drawables: background, foreground
  std::vector<DXTexture*> m_vTextures;    // owned quads of the 3D pass
  std::vector<DXNTexture*> m_vNTextures;  // the play field's lane mask and effect quad; not owned
  std::vector<SurfaceFont*> m_vFonts;     // owned fonts of the back buffer's text
  plat::WindowHandle m_hWnd = nullptr;    // the main window
  Display* m_pDisplay = nullptr;          // owned
  bool m_bGammaControl = false;           // the primary's gamma ramp can be set
  int m_nGamma = 256;                     // gamma step
  int m_bGammaAvailable = 1;
  int m_nNextScreenShot = 1;
  int m_nScreenShotsLeft = 100;
  uint32_t m_nDisplayFlags = 0;  // the application's display-mode flags
  std::function<void(uint32_t)> m_OnFlagsChanged;
  std::function<void()> m_TrimHook;
  std::function<Drawable*(Control*)> m_ControlDrawable;
  std::function<void(DXSurface*)> m_BackBufferHook;
  std::vector<DisplayDeviceClient*> m_vDeviceClients;  // not owned
  Hooks m_Hooks{*this};
};

extern DisplayManager* g_pDisplayManager;

// The game path of screenshot number n in the Save folder ("Save\\ScreenShot%03d.jpg").
std::string ScreenShotFileName(int number);
// The number a file name of the Save folder stands for, or 0 when it is not a screenshot's name.
int ParseScreenShotNumber(const char* name);
// Writes the surface's top-left 800 x 600 pixels (black where it ends) as a JPEG of quality 80 to
// the file of that number, creating the Save folder when missing: 1 when written, 0 otherwise.
int SaveScreenShot(DXSurface* surface, int number);
