// DisplayManager: device start-up, the frame (layer 0, the 3D pass, layer 1, presentation per
// screen), layers and quads, gamma, the video-memory check, shadow copies and screen-mode changes.
#include "Display/DisplayManager.h"

#include <algorithm>

#include "Display/DXSprite.h"
#include "Display/DXSurface.h"
#include "Display/Display.h"
#include "Display/Drawable.h"
#include "Display/SurfaceFont.h"
#include "Display/SurfaceManager.h"
#include "Display/Texture.h"
#include "Platform/Browser.h"
#include "Platform/Clock.h"
#include "Platform/MessageBox.h"
#include "Platform/Text.h"
#include "Platform/Window.h"
#include "Utility/AppServices.h"
#include "Utility/ErrorBox.h"
#include "Vocabulary/StateIds.h"

DisplayManager* g_pDisplayManager = nullptr;

namespace {

bool IsLayer(int layer) { return layer == 0 || layer == 1; }

// The room, album and couple play screens present at once, without waiting for the vertical blank.
bool PresentsAtOnce(int32_t screen) {
  return screen == SCREEN_PLAY || screen == SCREEN_PLAY_ALBUM || screen == SCREEN_PLAY_COUPLE;
}

// The browser windows lie over everything the game draws, as windows over the game's window would.
void ComposeBrowserWindows(Display* display) {
  plat::BrowserEngine& browser = plat::GetBrowserEngine();
  if (!browser.CanShowWindows()) return;
  DXSurface* back = display->GetBackBuffer();
  plat::VideoSurface* surface = back ? back->GetDDS().get() : nullptr;
  plat::SurfaceView view;
  if (!surface || surface->Lock(nullptr, view) != plat::DD_OK) return;
  browser.Compose(view);
  surface->Unlock();
}

}  // namespace

DisplayManager::DisplayManager() {
  g_pDisplayManager = this;
  SetScreenDisplayHooks(&m_Hooks);
}

DisplayManager::~DisplayManager() {
  Release();
  if (GetScreenDisplayHooks() == &m_Hooks) SetScreenDisplayHooks(nullptr);
  if (g_pDisplayManager == this) g_pDisplayManager = nullptr;
}

int DisplayManager::Init(uint32_t groupId, intptr_t arg) {
  m_nGroupId = groupId;
  m_hWnd = reinterpret_cast<plat::WindowHandle>(arg);
  if (!m_pDisplay) m_pDisplay = new Display();
  if (!m_pDisplay->GetDirectDraw()) return 0;
  const int result = (m_nDisplayFlags & DISPLAYMODE_PAGEFLIP)
                         ? m_pDisplay->InitFlipMode(m_hWnd, 800, 600, 16, m_nDisplayFlags)
                         : m_pDisplay->InitBlitMode(m_hWnd, 800, 600, 16, m_nDisplayFlags);
  if (result < 0) return 0;
  if (m_pDisplay->Init3D(m_hWnd, 800, 600, 16) != 0) {
    // The game goes on without 3D effects; the player is told once, and nothing ends.
    plat::ShowMessageBox(plat::Lit("주의"), plat::Lit("3D 가속을 지원하지 않습니다."));
    m_pDisplay->Write3DMode(0);
  }
  TellBackBuffer();  // the edit boxes draw onto it from now on
  OpenGammaControl();
  FindScreenShotNumber();
  return 1;
}

void DisplayManager::OpenGammaControl() {
  m_bGammaControl = false;
  m_bGammaAvailable = 0;
  if (!m_pDisplay || !m_pDisplay->GetDirectDraw()) return;
  if ((m_pDisplay->GetCaps().caps2 & plat::DDCAPS2_PRIMARYGAMMA) == 0) return;
  plat::GammaRamp ramp;
  if (m_pDisplay->GetDirectDraw()->GetGammaRamp(ramp) != plat::DD_OK) return;
  m_bGammaControl = true;
  m_bGammaAvailable = 1;
}

int DisplayManager::Release() {
  DeleteLayer(1);
  DeleteLayer(0);
  m_vLayers[0].clear();
  m_vLayers[1].clear();
  DeleteTextures();
  ClearNTextures();
  for (SurfaceFont* font : m_vFonts) {
    font->Release();
    delete font;
  }
  m_vFonts.clear();
  if (m_pDisplay) {
    if (m_BackBufferHook) m_BackBufferHook(nullptr);
    m_pDisplay->Release();
    delete m_pDisplay;
    m_pDisplay = nullptr;
  }
  m_bGammaControl = false;
  return 1;
}

int DisplayManager::RenderFrame() {
  if (!m_pDisplay || !m_pDisplay->IsInitialised()) return 0;
  // Indexes, not iterators: a draw callback (the play screen's hook) may change the layers.
  for (size_t i = 0; i < m_vLayers[0].size(); ++i) {
    Drawable* drawable = m_vLayers[0][i];
    if (drawable && drawable->IsVisible()) drawable->Update(nullptr);
  }
  m_pDisplay->SetupTransforms();

  if (plat::Raster3D* device = m_pDisplay->GetD3DDevice()) {
    if (device->BeginScene() != plat::DD_OK) {
      if (const plat::SurfacePtr& z = m_pDisplay->GetZBuffer(); z && z->IsLost()) z->Restore();
    } else {
      Setup3DPass(false);
      DrawNTextures(1);
      for (size_t i = 0; i < m_vTextures.size(); ++i) {
        DXTexture* texture = m_vTextures[i];
        if (!texture || !texture->IsVisible()) continue;
        texture->SetWorldTransform();
        texture->Draw();
        texture->ResetWorldTransform();
      }
      device->EndScene();
    }
  }

  for (size_t i = 0; i < m_vLayers[1].size(); ++i) {
    Drawable* drawable = m_vLayers[1][i];
    if (drawable && drawable->IsVisible()) drawable->Update(nullptr);
  }

  ComposeBrowserWindows(m_pDisplay);

  AppServices* services = GetAppServices();
  const int32_t screen = services ? services->GetCurrentScreen() : 0;
  if (PresentsAtOnce(screen)) {
    m_pDisplay->Present(0, 1);
  } else {
    plat::WaitTakingEvents(5);  // keys pressed during the pause are stamped when they come
    m_pDisplay->Present(1, 1);
  }
  return 1;
}

// Render states of both quad passes: additive for the 3D pass, multiplying for the lane mask.
void DisplayManager::Setup3DPass(bool multiply) {
  plat::Raster3D* device = m_pDisplay ? m_pDisplay->GetD3DDevice() : nullptr;
  if (!device) return;
  device->SetCullMode(plat::CullMode::CounterClockwise);
  device->SetClipping(false);
  device->SetLighting(false);
  device->SetAmbient(0);
  device->SetDither(true);
  if (multiply)
    device->SetBlend(plat::BlendFactor::Zero, plat::BlendFactor::SrcColor);
  else
    device->SetBlend(plat::BlendFactor::One, plat::BlendFactor::One);
}

void DisplayManager::DrawNTextures(int which) {
  plat::Raster3D* device = m_pDisplay ? m_pDisplay->GetD3DDevice() : nullptr;
  if (!device) return;
  if (which == 1) {
    // Inside the 3D pass: the effect quad, the second of the list.
    if (m_vNTextures.size() < 2 || !m_vNTextures[1] || !m_vNTextures[1]->IsVisible()) return;
    m_vNTextures[1]->SetWorldTransform();
    m_vNTextures[1]->DrawTwoStages();
    m_vNTextures[1]->ResetWorldTransform();
    return;
  }
  if (device->BeginScene() != plat::DD_OK) {
    if (const plat::SurfacePtr& z = m_pDisplay->GetZBuffer(); z && z->IsLost()) z->Restore();
    return;
  }
  Setup3DPass(true);
  if (!m_vNTextures.empty() && m_vNTextures[0] && m_vNTextures[0]->IsVisible()) {
    m_vNTextures[0]->SetWorldTransform();
    m_vNTextures[0]->DrawOneStage();
    m_vNTextures[0]->ResetWorldTransform();
  }
  device->EndScene();
}

void DisplayManager::AddDrawable(Drawable* drawable, int layer) {
  if (!drawable || !IsLayer(layer)) return;
  m_vLayers[layer].push_back(drawable);
}

void DisplayManager::DeleteDrawable(Drawable** drawable, int layer) {
  if (!drawable || !*drawable || !IsLayer(layer)) return;
  auto& list = m_vLayers[layer];
  auto it = std::find(list.begin(), list.end(), *drawable);
  if (it == list.end()) return;
  (*drawable)->FreeClipRect();
  delete *drawable;
  list.erase(it);
  *drawable = nullptr;
}

void DisplayManager::RemoveDrawable(Drawable* drawable, int layer) {
  if (!drawable || !IsLayer(layer)) return;
  auto& list = m_vLayers[layer];
  auto it = std::find(list.begin(), list.end(), drawable);
  if (it != list.end()) list.erase(it);
}

void DisplayManager::DeleteLayer(int layer) { DeleteLayerFrom(0, layer); }

void DisplayManager::DeleteLayerFrom(int keep, int layer) {
  if (!IsLayer(layer)) return;
  auto& list = m_vLayers[layer];
  const size_t first = static_cast<size_t>(std::max(keep, 0));
  // Taken off the list before deleting, so a destructor looking at the layer finds no stale entry.
  while (list.size() > first) {
    Drawable* drawable = list.back();
    list.pop_back();
    delete drawable;
  }
}

int DisplayManager::GetLayerSize(int layer) const {
  return IsLayer(layer) ? static_cast<int>(m_vLayers[layer].size()) : 0;
}

Drawable* DisplayManager::GetLayerEntry(int layer, int index) const {
  if (!IsLayer(layer) || index < 0 || index >= GetLayerSize(layer)) return nullptr;
  return m_vLayers[layer][static_cast<size_t>(index)];
}

void DisplayManager::AddTexture(DXTexture* texture) {
  if (texture) m_vTextures.push_back(texture);
}

void DisplayManager::DeleteTextures() {
  for (DXTexture* texture : m_vTextures) {
    if (!texture) continue;
    texture->ReleaseBuffers();
    delete texture;
  }
  m_vTextures.clear();
}

void DisplayManager::AddNTexture(DXNTexture* texture) {
  if (texture) m_vNTextures.push_back(texture);
}

void DisplayManager::ClearNTextures() { m_vNTextures.clear(); }

int DisplayManager::Is3DActive() const { return m_pDisplay ? m_pDisplay->Is3DActive() : 0; }

SurfaceFont* DisplayManager::CreateFont(const char* face, int width, int height, int weight) {
  if (!m_pDisplay || !m_pDisplay->GetBackBuffer()) return nullptr;
  auto* font = new SurfaceFont();
  font->Create(face, width, height, weight);
  m_vFonts.push_back(font);
  return font;
}

void DisplayManager::DeleteFont(SurfaceFont** font) {
  if (!font || !*font) return;
  auto it = std::find(m_vFonts.begin(), m_vFonts.end(), *font);
  if (it == m_vFonts.end()) {
    // One made on the back buffer itself.
    if (DXSurface* back = m_pDisplay ? m_pDisplay->GetBackBuffer() : nullptr) back->DeleteFont(font);
    return;
  }
  (*it)->Release();
  delete *it;
  m_vFonts.erase(it);
  *font = nullptr;
}

int DisplayManager::DrawText(const char* text, int x, int y, uint32_t colour, SurfaceFont* font) {
  DXSurface* back = m_pDisplay ? m_pDisplay->GetBackBuffer() : nullptr;
  return back ? back->DrawText(text, x, y, colour, font) : -1;
}

void DisplayManager::SetGamma(int step) {
  m_nGamma = step;
  if (!m_bGammaControl || !m_pDisplay || !m_pDisplay->GetDirectDraw()) return;
  plat::VideoDevice* device = m_pDisplay->GetDirectDraw();
  plat::GammaRamp ramp;
  if (device->GetGammaRamp(ramp) != plat::DD_OK) return;
  for (int i = 0; i < 256; ++i) {
    const uint16_t value = static_cast<uint16_t>(i * step);  // 16-bit arithmetic, wrapping
    ramp.red[i] = value;
    ramp.green[i] = value;
    ramp.blue[i] = value;
  }
  device->SetGammaRamp(ramp);
}

int DisplayManager::CheckVideoMemory(int trim) {
  if (!m_pDisplay || !m_pDisplay->GetDirectDraw()) return 0;
  uint32_t total = 0, free = 0;
  if (m_pDisplay->GetDirectDraw()->GetAvailableVidMem(&total, &free) != plat::DD_OK) return 0;
  if (trim && free < kLowVideoMemoryBytes && m_TrimHook) m_TrimHook();
  return static_cast<int>(total >> 20);
}

int DisplayManager::CopyDrawableToShadow(Drawable* drawable, const plat::Rect* rect) {
  if (!drawable || !m_pDisplay) return 0;
  if (drawable->GetKind() == DRAWABLE_SURFACE) return m_pDisplay->CopySurfaceToShadow(drawable->GetSurface(), rect, 0);
  if (drawable->GetKind() == DRAWABLE_SPRITE) return m_pDisplay->CopySpriteToShadow(drawable->GetSprite(), 0);
  return 0;
}

int DisplayManager::CopySurfaceToShadow(DXSurface* surface, const plat::Rect* rect) {
  return m_pDisplay ? m_pDisplay->CopySurfaceToShadow(surface, rect, 0) : 0;
}

int DisplayManager::CopySpriteToShadow(DXSprite* sprite) {
  return m_pDisplay ? m_pDisplay->CopySpriteToShadow(sprite, 0) : 0;
}

bool DisplayManager::DeviceRendersWindowed() const {
  return m_pDisplay && (m_pDisplay->GetCaps().caps2 & plat::DDCAPS2_CANRENDERWINDOWED) != 0;
}

// The windows that show over the game are the browser's; without a browser engine there are none,
// and the screens take their paths without a window.
bool DisplayManager::CanRenderWindowed() const {
  return DeviceRendersWindowed() && plat::GetBrowserEngine().CanShowWindows();
}

void DisplayManager::FlipToGDISurface() {
  // The primary shows the last composed frame, so what the system draws over it stays on top.
  if (!m_pDisplay || !m_pDisplay->IsInitialised() || !m_pDisplay->IsFlipMode()) return;
  DXSurface* primary = m_pDisplay->GetPrimary();
  DXSurface* back = m_pDisplay->GetBackBuffer();
  if (primary && back && primary->GetDDS() && back->GetDDS())
    primary->GetDDS()->Blt(nullptr, *back->GetDDS(), nullptr, plat::BlitKey::None);
}

void DisplayManager::Hooks::CopyDrawableToShadow(Control* control) {
  if (!control || !m_Owner.m_ControlDrawable) return;
  if (Drawable* drawable = m_Owner.m_ControlDrawable(control)) m_Owner.CopyDrawableToShadow(drawable, nullptr);
}

void DisplayManager::SetBackBufferHook(std::function<void(DXSurface*)> hook) {
  m_BackBufferHook = std::move(hook);
  TellBackBuffer();
}

void DisplayManager::TellBackBuffer() {
  if (m_BackBufferHook) m_BackBufferHook(m_pDisplay ? m_pDisplay->GetBackBuffer() : nullptr);
}

void DisplayManager::AddDeviceClient(DisplayDeviceClient* client) {
  if (client && std::find(m_vDeviceClients.begin(), m_vDeviceClients.end(), client) == m_vDeviceClients.end())
    m_vDeviceClients.push_back(client);
}

void DisplayManager::RemoveDeviceClient(DisplayDeviceClient* client) {
  m_vDeviceClients.erase(std::remove(m_vDeviceClients.begin(), m_vDeviceClients.end(), client), m_vDeviceClients.end());
}

int DisplayManager::ChangeScreenMode(uint32_t flags) {
  if (flags == m_nDisplayFlags) return 0;
  if (flags != 0) m_nDisplayFlags = flags;
  if (m_OnFlagsChanged) m_OnFlagsChanged(m_nDisplayFlags);

  if (m_pDisplay && m_pDisplay->GetDirectDraw()) {
    const int32_t hr = m_pDisplay->GetDirectDraw()->SetCooperativeLevel(m_hWnd, plat::CooperativeLevel::Normal);
    if (hr != plat::DD_OK) {
      ReportDxError(static_cast<uint32_t>(hr), plat::Lit("경고"));
      return hr;
    }
  }

  // Everything that points into the old device lets go of it first: the long-lived holders and both
  // surface groups (their pixels stay and are uploaded again when next drawn). The quads, sprites
  // and images outside the groups see by the device's serial that it was replaced and follow the
  // new one when next drawn; the fonts of the back buffer's text are the manager's own.
  for (DisplayDeviceClient* client : m_vDeviceClients) client->ReleaseDeviceSurfaces();
  if (g_pSurfaceManager) {
    g_pSurfaceManager->ForEachReleaseDevice(1);
    g_pSurfaceManager->ForEachReleaseDevice(0);
  }
  // Drawables drawing on the back buffer or the primary by name move to the new ones.
  std::vector<std::pair<Drawable*, bool>> onDevice;  // (drawable, target was the primary)
  std::vector<uint16_t> shadowPixels;
  plat::SurfaceView shadow;
  if (m_pDisplay) {
    for (const auto& layer : m_vLayers)
      for (Drawable* drawable : layer) {
        if (!drawable || !drawable->GetTarget()) continue;
        if (drawable->GetTarget() == m_pDisplay->GetBackBuffer() || drawable->GetTarget() == m_pDisplay->GetPrimary())
          onDevice.emplace_back(drawable, drawable->GetTarget() == m_pDisplay->GetPrimary());
      }
    for (const auto& [drawable, primary] : onDevice) drawable->SetTarget(nullptr);
    // The background the screen painted into the shadow buffer stays for the blends to read.
    const plat::SurfaceView view = m_pDisplay->GetShadowView();
    shadow.format = view.format;
    shadow.width = shadow.pitch = view.width;
    shadow.height = view.height;
    shadowPixels.resize(static_cast<size_t>(view.width) * static_cast<size_t>(std::max(view.height, 0)));
    shadow.pixels = shadowPixels.data();
    plat::CopyPixels(shadow, 0, 0, view, view.Bounds());
    if (m_BackBufferHook) m_BackBufferHook(nullptr);
    m_pDisplay->Release();
    delete m_pDisplay;
    m_pDisplay = nullptr;
  }
  m_pDisplay = new Display();
  int result = DISPLAY_ERR_NODEVICE;
  if (m_pDisplay->GetDirectDraw()) {
    if (m_nDisplayFlags & DISPLAYMODE_PAGEFLIP) {
      result = m_pDisplay->InitFlipMode(m_hWnd, 800, 600, 16, m_nDisplayFlags);
    } else {
      if (m_hWnd) {
        plat::MoveWindow(m_hWnd, 0, 0, 800, 600);
        plat::ShowWindow(m_hWnd, true);
      }
      result = m_pDisplay->InitBlitMode(m_hWnd, 800, 600, 16, m_nDisplayFlags);
      if (m_hWnd) {
        plat::MoveWindow(m_hWnd, 0, 0, 800, 600);
        plat::ShowWindow(m_hWnd, true);
      }
    }
  }
  if (result < 0) return 0;
  for (const auto& [drawable, primary] : onDevice)
    drawable->SetTarget(primary ? m_pDisplay->GetPrimary() : m_pDisplay->GetBackBuffer());
  if (shadow.pixels && m_pDisplay->GetShadowView().format == shadow.format)
    plat::CopyPixels(m_pDisplay->GetShadowView(), 0, 0, shadow, shadow.Bounds());
  if (m_pDisplay->Init3D(m_hWnd, 800, 600, 16) != 0) m_pDisplay->Write3DMode(0);
  TellBackBuffer();
  OpenGammaControl();
  for (DisplayDeviceClient* client : m_vDeviceClients) client->RecreateDeviceSurfaces();
  return 1;
}
