// Display: device set-up in blit or page-flip mode, 3D set-up, presentation, lost surfaces, the
// pixel-format analysis, the 3D registry values and painting image frames into the shadow buffer.
#include "Display/Display.h"

#include <algorithm>
#include <cstring>

#include "Display/DXSprite.h"
#include "Display/DXSurface.h"
#include "Display/DisplayManager.h"
#include "Display/Texture.h"
#include "Platform/MessageBox.h"
#include "Platform/Settings.h"
#include "Platform/Text.h"
#include "Utility/ErrorBox.h"

// Takes a video device from creation to teardown. The constructor makes it, InitBlitMode or
// InitFlipMode then sets the screen mode and builds the surfaces, their wrappers and the shadow
// buffer, and Init3D may follow because it needs the back surface and the capabilities stored by
// then. The page-flip bit in m_nModeFlags steers surface creation, Present, restoring and Release.
// The two copy methods write into the shadow buffer, which is plain memory that Present does not
// read. Release gives up the device itself, so a later initialisation of the same object returns
// DISPLAY_ERR_NODEVICE.
Display* g_pDisplay = nullptr;

namespace {

// The game's registry values live directly under the machine's key.
constexpr const char* kRegistryKey = "";

// Counts up from bit 0 to the lowest set bit: 0x07E0 gives 5. An empty mask gives 32, which
// callers must test before shifting, since shifting a 32-bit value by 32 is undefined.
int TrailingZeros(uint32_t mask) {
  int n = 0;
  while (n < 32 && ((mask >> n) & 1u) == 0) ++n;
  return n;
}

void ReportDisplayError(int32_t code) { ReportDxError(static_cast<uint32_t>(code), plat::Lit("경고")); }

}  // namespace

Display::Display() {
  static uint32_t s_nLastSerial = 0;
  // Incremented before use, so the first device gets 1 and a holder can keep 0 to mean that it has
  // seen no device yet.
  m_nSerial = ++s_nLastSerial;
  g_pDisplay = this;
  m_pDD = plat::VideoDevice::Create();
  // A missing device does not stop construction; both initialisations test m_pDD and refuse with
  // DISPLAY_ERR_NODEVICE.
  if (!m_pDD) plat::ShowMessageBox("Error at DirectDrawCreateEx", plat::Lit("DirectX Ver8.1 이상을 설치하세요."));
}

Display::~Display() {
  Release();
  // The pointer is cleared only while it still names this object, because a Display constructed
  // later has already replaced it with itself.
  if (g_pDisplay == this) g_pDisplay = nullptr;
}

plat::PixelFormat Display::GetPixelFormat() const {
  // Every depth other than 15 maps to RGB565, including the 0 held before initialisation, so the
  // result means something only after CommonInitTail has set the depth.
  return m_nBitDepth == 15 ? plat::PixelFormat::Rgb555 : plat::PixelFormat::Rgb565;
}

plat::SurfaceView Display::GetShadowView() const {
  plat::SurfaceView view;
  if (!m_pShadow) return view;
  view.pixels = m_pShadow.get();
  // The pitch counts 16-bit pixels, not bytes, as rows follow each other without padding. The view
  // does not own the memory and must not be used after Release.
  view.pitch = m_nWidth;
  view.width = m_nWidth;
  view.height = m_nHeight;
  view.format = GetPixelFormat();
  return view;
}

int Display::AnalyzePixelFormat(const plat::PixelFormatDesc& desc, PixelFormatRecord* record) {
  if (!record) return 0;
  *record = PixelFormatRecord{};
  // Palettised formats leave before the masks are looked at, so their shifts and maxima stay 0 and
  // the call still succeeds.
  if (desc.bitCount <= 8) {
    record->bitCount = static_cast<int>(desc.bitCount);
    return 1;
  }
  const int redShift = TrailingZeros(desc.redMask);
  const int greenShift = TrailingZeros(desc.greenMask);
  const int blueShift = TrailingZeros(desc.blueMask);
  record->redShift = static_cast<uint8_t>(redShift);
  record->greenShift = static_cast<uint8_t>(greenShift);
  record->blueShift = static_cast<uint8_t>(blueShift);
  // Shifting the mask down gives the channel's largest value: 0xF800 >> 11 is 31. The test for 32
  // covers an empty mask.
  record->redMax = static_cast<uint8_t>(redShift < 32 ? desc.redMask >> redShift : 0);
  record->greenMax = static_cast<uint8_t>(greenShift < 32 ? desc.greenMask >> greenShift : 0);
  record->blueMax = static_cast<uint8_t>(blueShift < 32 ? desc.blueMask >> blueShift : 0);
  // The shifts and maxima are already filled in at this point; a caller has to go by the return
  // value or by bitCount being 0.
  if ((desc.flags & plat::DDPF_RGB) == 0) {
    record->bitCount = 0;
    return 0;
  }
  switch (desc.bitCount) {
    case 16:
      // Both layouts report 16 bits, so the channel maxima tell them apart: RGB555 sums to 31 + 31
      // + 31 = 93, RGB565 to 31 + 63 + 31 = 125.
      record->bitCount = (record->redMax + record->greenMax + record->blueMax == 93) ? 15 : 16;
      break;
    case 24:
    case 32:
      record->bitCount = static_cast<int>(desc.bitCount);
      break;
    default:
      record->bitCount = 0;
      break;
  }
  return 1;
}

int Display::AnalyzePixelFormat(const plat::VideoSurface* surface, PixelFormatRecord* record) {
  if (!surface || !record) return 0;
  return AnalyzePixelFormat(surface->GetPixelFormat(), record);
}

// Creates the primary surface (or the flip chain) and the back buffer and wraps both.
int Display::CreateWrappers() {
  const bool flip = IsFlipMode();
  plat::SurfaceRequest primary;
  primary.kind = plat::SurfaceKind::Primary;
  if (!flip) {
    if (m_pDD->CreateSurface(primary, m_pPrimarySurface) != plat::DD_OK) return DISPLAY_ERR_MODE;
    plat::SurfaceRequest back;
    back.kind = plat::SurfaceKind::Offscreen;
    back.width = m_nWidth;
    back.height = m_nHeight;
    back.renderTarget = true;
    back.memory = plat::MemoryPlace::Video;
    int32_t hr = m_pDD->CreateSurface(back, m_pBackSurface);
    // The second attempt in system memory is made only when video memory was a preference and the
    // first attempt failed.
    if (hr != plat::DD_OK && m_bPreferVideoMemory) {
      back.memory = plat::MemoryPlace::System;
      hr = m_pDD->CreateSurface(back, m_pBackSurface);
    }
    if (hr != plat::DD_OK) {
      // Both pointers are dropped so that Present returns early, and m_pPrimary is still null, so
      // an initialisation can be tried again.
      m_pPrimarySurface.reset();
      m_pBackSurface.reset();
      return DISPLAY_ERR_BACKBUFFER;
    }
  } else {
    primary.backBufferCount = 1;
    primary.renderTarget = true;
    primary.memory = plat::MemoryPlace::Video;
    int32_t hr = m_pDD->CreateSurface(primary, m_pPrimarySurface);
    if (hr != plat::DD_OK && m_bPreferVideoMemory) {
      primary.memory = plat::MemoryPlace::System;
      hr = m_pDD->CreateSurface(primary, m_pPrimarySurface);
    }
    // The result is tested first because m_pPrimarySurface may be null after a failed creation. A
    // chain without an attached back buffer counts as a failure too.
    if (hr != plat::DD_OK || !m_pPrimarySurface->GetAttachedBackBuffer()) {
      m_pPrimarySurface.reset();
      return m_bPreferVideoMemory ? DISPLAY_ERR_BACKBUFFER : DISPLAY_ERR_FLIPCHAIN;
    }
    m_pBackSurface = m_pPrimarySurface->GetAttachedBackBuffer();
  }
  m_pPrimary = new DXSurface();
  m_pBackBuffer = new DXSurface();
  // The primary's wrapper takes the size of the surface itself, which in a window can be the whole
  // desktop, while the back buffer's wrapper takes the requested game size.
  m_pPrimary->AttachDeviceSurface(this, m_pPrimarySurface, m_pPrimarySurface->GetWidth(),
                                  m_pPrimarySurface->GetHeight());
  m_pBackBuffer->AttachDeviceSurface(this, m_pBackSurface, m_nWidth, m_nHeight);
  return 0;
}

// Shadow buffer, the back buffer's default font, the bit depth, a black first frame.
int Display::CommonInitTail() {
  if (!m_pShadow) {
    const size_t count = static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight);
    m_pShadow = std::make_unique<uint16_t[]>(count);
    std::memset(m_pShadow.get(), 0, count * sizeof(uint16_t));
  }
  m_pBackBuffer->CreateFont(nullptr, 6, 12, 700);
  PixelFormatRecord record;
  AnalyzePixelFormat(m_pBackSurface.get(), &record);
  // The depth is read from the surface that was really created and not from the requested bpp,
  // which cannot tell 15 from 16. GetPixelFormat, and through it the shadow view, depends on it.
  m_nBitDepth = record.bitCount;
  m_pBackSurface->ColorFill(nullptr, 0);
  Present(0, 1);
  return 0;
}

int Display::InitBlitMode(plat::WindowHandle window, int width, int height, int bpp, uint32_t flags) {
  // A non-null m_pPrimary marks a finished initialisation; running again would overwrite the owned
  // wrappers and leak them.
  if (!m_pDD || m_pPrimary) return DISPLAY_ERR_NODEVICE;
  if (width <= 0 || height <= 0 || width > plat::kMaxSurfaceSide || height > plat::kMaxSurfaceSide)
    return DISPLAY_ERR_MODE;
  m_nWidth = width;
  m_nHeight = height;
  m_hWnd = window;
  // Set before CreateWrappers, which picks its branch through IsFlipMode. The page-flip bit is
  // removed even if the caller passed it.
  m_nModeFlags = flags & ~DISPLAYMODE_PAGEFLIP;
  const bool fullScreen = (flags & DISPLAYMODE_FULLSCREEN) != 0;
  if (m_pDD->SetCooperativeLevel(window, fullScreen ? plat::CooperativeLevel::ExclusiveFullScreen
                                                    : plat::CooperativeLevel::Normal) != plat::DD_OK)
    return DISPLAY_ERR_COOPLEVEL;
  plat::DisplayMode mode;
  if (m_pDD->GetDisplayMode(mode) != plat::DD_OK) return DISPLAY_ERR_MODE;
  if (fullScreen) {
    if (m_pDD->SetDisplayMode(width, height, bpp) != plat::DD_OK) return DISPLAY_ERR_MODE;
  } else if (mode.bitCount != bpp) {
    // In a window the desktop keeps its size and only the depth changes: a 1024x768 desktop at 32
    // bits with bpp 16 becomes 1024x768 at 16 bits. Release undoes this.
    if (m_pDD->SetDisplayMode(mode.width, mode.height, bpp) != plat::DD_OK) return DISPLAY_ERR_MODE;
  }
  m_Caps.caps = m_pDD->GetCaps();
  m_Caps.caps2 = m_pDD->GetCaps2();
  const int result = CreateWrappers();
  if (result != 0) return result;
  CommonInitTail();
  if (g_pDisplayManager) g_pDisplayManager->CheckVideoMemory(0);
  return 0;
}

int Display::InitFlipMode(plat::WindowHandle window, int width, int height, int bpp, uint32_t flags) {
  if (!m_pDD || m_pPrimary) return DISPLAY_ERR_NODEVICE;
  if (width <= 0 || height <= 0 || width > plat::kMaxSurfaceSide || height > plat::kMaxSurfaceSide)
    return DISPLAY_ERR_MODE;
  m_nWidth = width;
  m_nHeight = height;
  m_hWnd = window;
  m_nModeFlags = flags | DISPLAYMODE_PAGEFLIP;
  // Flipping needs exclusive full screen, so that level is requested whether or not
  // DISPLAYMODE_FULLSCREEN is in the flags.
  if (m_pDD->SetCooperativeLevel(window, plat::CooperativeLevel::ExclusiveFullScreen) != plat::DD_OK)
    return DISPLAY_ERR_COOPLEVEL;
  if (m_pDD->SetDisplayMode(width, height, bpp) != plat::DD_OK) return DISPLAY_ERR_MODE;
  m_Caps.caps = m_pDD->GetCaps();
  m_Caps.caps2 = m_pDD->GetCaps2();
  const int result = CreateWrappers();
  if (result != 0) return result;
  return CommonInitTail();
}

int Display::Init3D(plat::WindowHandle window, int width, int height, int bpp) {
  if (!m_pDD || !m_pBackSurface) return DISPLAY_ERR_MODE;
  plat::DisplayMode mode;
  if (m_pDD->GetDisplayMode(mode) != plat::DD_OK) return DISPLAY_ERR_MODE;
  // Read3DMode gives 0 both for a missing value and for a stored 0, so either one takes the
  // first-run path below.
  const int remembered = Read3DMode();
  int bits = remembered != 0 ? remembered : 1;

  // The z-buffer format: the first one that is a plain z-buffer.
  std::vector<plat::PixelFormatDesc> formats;
  plat::Device3DType type = plat::Device3DType::Hal;
  if (m_pDD->EnumZBufferFormats(type, formats) != plat::DD_OK) {
    // Without hardware formats the software rasteriser's are used. Clearing bits also moves the
    // z-buffer to system memory.
    bits = 0;
    type = plat::Device3DType::Rgb;
    formats.clear();
    if (m_pDD->EnumZBufferFormats(type, formats) != plat::DD_OK) formats.clear();
  }
  const plat::PixelFormatDesc* zFormat = nullptr;
  for (const auto& format : formats) {
    // The comparison is for equality, so a format that carries further flags, such as a stencil
    // part, is passed over.
    if (format.flags == plat::DDPF_ZBUFFER) {
      zFormat = &format;
      break;
    }
  }
  if (!zFormat) return plat::DDERR_GENERIC;

  plat::SurfaceRequest zRequest;
  zRequest.kind = plat::SurfaceKind::ZBuffer;
  zRequest.width = width;
  zRequest.height = height;
  zRequest.memory = bits != 0 ? plat::MemoryPlace::Video : plat::MemoryPlace::System;
  // This points into the formats vector, which must stay unchanged until the surface has been
  // created.
  zRequest.format = zFormat;
  int32_t hr = m_pDD->CreateSurface(zRequest, m_pZBuffer);
  if (hr != plat::DD_OK) {
    ReportDisplayError(hr);
    return hr;
  }

  hr = m_pDD->CreateDevice3D(plat::Device3DType::Hal, m_pBackSurface, m_pd3dDevice);
  if (hr != plat::DD_OK) {
    // The software device is the fallback, and dropping the allowed bit records that hardware 3D
    // is not available.
    bits = 0;
    hr = m_pDD->CreateDevice3D(plat::Device3DType::Rgb, m_pBackSurface, m_pd3dDevice);
  }
  if (hr != plat::DD_OK) {
    m_pZBuffer.reset();
    ReportDisplayError(hr);
    return hr;
  }

  const plat::Device3DDesc& desc = m_pd3dDevice->GetDesc();
  const bool capable = (desc.devCaps & plat::D3DDEVCAPS_DRAWPRIMTLVERTEX) &&
                       (desc.textureCaps & plat::D3DPTEXTURECAPS_TRANSPARENCY) && desc.maxTextureWidth >= 256 &&
                       desc.maxTextureHeight >= 256 &&
                       (desc.srcBlendCaps & (plat::D3DPBLENDCAPS_ZERO | plat::D3DPBLENDCAPS_ONE)) &&
                       (desc.destBlendCaps & (plat::D3DPBLENDCAPS_ZERO | plat::D3DPBLENDCAPS_ONE)) &&
                       (desc.textureOpCaps & plat::D3DTEXOPCAPS_SELECTARG1);
  // The level is either 2 or 0 here; 1 is not assigned, but IsEffectLevelSupported accepts it
  // whenever the maximum is 2.
  m_nMaxEffectLevel = capable ? 2 : 0;
  // Level 2 therefore needs a non-zero stored mode and DDCAPS_3D as well as the device test.
  // m_Caps is filled by the preceding initialisation.
  if (remembered == 0 || (m_Caps.caps & plat::DDCAPS_3D) == 0) m_nMaxEffectLevel = 0;

  if (remembered == 0) {
    // First run: 3D effects become active when the device can do every stage operation they use.
    constexpr uint32_t kEffectOps = plat::D3DTEXOPCAPS_DISABLE | plat::D3DTEXOPCAPS_SELECTARG1 |
                                    plat::D3DTEXOPCAPS_SELECTARG2 | plat::D3DTEXOPCAPS_MODULATE |
                                    plat::D3DTEXOPCAPS_ADD | plat::D3DTEXOPCAPS_BLENDDIFFUSEALPHA |
                                    plat::D3DTEXOPCAPS_BLENDTEXTUREALPHA;
    static_assert(kEffectOps == 0x184F);
    if ((desc.devCaps & plat::D3DDEVCAPS_DRAWPRIMTLVERTEX) && (desc.textureOpCaps & kEffectOps) == kEffectOps)
      bits |= 2;
    plat::RegWriteDword(kRegistryKey, kReg3DMode, static_cast<uint32_t>(bits));
  }
  // Assigned only after every step has succeeded; on an earlier return the mode keeps its initial
  // 0 and Is3DActive stays false.
  m_n3DMode = bits;
  return 0;
}

void Display::Write3DMode(int bits) {
  plat::RegWriteDword(kRegistryKey, kReg3DMode, static_cast<uint32_t>(bits));
  // A machine without 3D stays without it for the rest of the run.
  if (m_n3DMode != 0) m_n3DMode = bits;
}

int Display::Read3DMode() {
  uint32_t value = 0;
  if (!plat::RegReadDword(kRegistryKey, kReg3DMode, value)) return 0;
  return static_cast<int>(value);
}

void Display::Write3DEffectLevel(int level) {
  if (level > 2) return;
  plat::RegWriteDword(kRegistryKey, kReg3DEffectLevel, static_cast<uint32_t>(level));
}

int Display::Read3DEffectLevel() {
  uint32_t value = 0;
  if (!plat::RegReadDword(kRegistryKey, kReg3DEffectLevel, value)) return 0;
  return static_cast<int>(value);
}

void Display::SetupTransforms() {
  if (!m_pd3dDevice) return;
  m_pd3dDevice->SetTransform(plat::TransformState::World, plat::Matrix4::Identity());
  plat::Matrix4 view = plat::Matrix4::Identity();
  MatrixUtil::Translate(view, m_fCameraX, m_fCameraY, m_fCameraZ);
  MatrixUtil::Rotate(view, m_fCameraRotZ, 13);
  MatrixUtil::Rotate(view, m_fCameraRotY, 12);
  MatrixUtil::Rotate(view, m_fCameraRotX, 11);
  m_pd3dDevice->SetTransform(plat::TransformState::View, view);
  plat::Matrix4 projection = plat::Matrix4::Identity();
  // Scales the vertical axis by the aspect ratio so that shapes keep their proportions: 800x600
  // gives about 1.33. The height cannot be 0, since a 3D device requires an initialised back
  // surface.
  projection.m[1][1] = static_cast<float>(m_nWidth) / static_cast<float>(m_nHeight);
  projection.m[2][2] = 1.0f;
  projection.m[2][3] = 1.0f;
  projection.m[3][2] = 0.0f;
  m_pd3dDevice->SetTransform(plat::TransformState::Projection, projection);
}

void Display::Present(int waitVsync, int wholeBackBuffer) {
  if (!m_pPrimarySurface || !m_pBackSurface) return;
  int32_t hr = plat::DD_OK;
  if (IsFlipMode()) {
    if (m_bFlipAllowed)
      hr = m_pPrimarySurface->Flip(waitVsync == 1 ? plat::FlipWait::VerticalBlank : plat::FlipWait::NoWait);
    else
      hr = m_pPrimarySurface->Blt(nullptr, *m_pBackSurface, nullptr, plat::BlitKey::None);
  } else {
    if (waitVsync == 1) m_pDD->WaitForVerticalBlank();
    // The window shows the primary from its top-left corner: that is the client rectangle.
    const plat::Rect client{0, 0, m_nWidth, m_nHeight};
    if (wholeBackBuffer) {
      hr = m_pPrimarySurface->Blt(&client, *m_pBackSurface, nullptr, plat::BlitKey::None);
    } else {
      const plat::Rect part{0, 0, client.Width(), client.Height()};
      hr = m_pPrimarySurface->Blt(&client, *m_pBackSurface, &part, plat::BlitKey::None);
    }
  }
  // The lost frame is not drawn again here; the restored surfaces are used from the next Present
  // on.
  if (hr == plat::DDERR_SURFACELOST) RestoreSurfaces();
}

bool Display::RestoreLost(plat::VideoSurface* surface) {
  if (!surface || !surface->IsLost()) return true;
  return surface->Restore() == plat::DD_OK;
}

void Display::RestoreSurfaces() {
  // One attempt per call; after kMaxRestoreAttempts failures in a row the device is left alone
  // until a surface reports it was given back (a failed restore costs a frame, never a hang).
  if (m_nRestoreAttempts >= kMaxRestoreAttempts) {
    ++m_nFailedRestores;
    // Past the limit just the primary is tried. Success resets the counter, so the next call goes
    // through the full path and reaches the back buffer, yet this call still counts as a failed
    // restore.
    if (m_pPrimarySurface && m_pPrimarySurface->Restore() == plat::DD_OK) m_nRestoreAttempts = 0;
    return;
  }
  bool ok = RestoreLost(m_pPrimarySurface.get());
  // RestoreLost stands on the left of && so that the back buffer is tried even when the primary
  // failed. A flip chain's back buffer comes back with its primary.
  if (!IsFlipMode()) ok = RestoreLost(m_pBackSurface.get()) && ok;
  if (ok) {
    m_nRestoreAttempts = 0;
  } else {
    ++m_nRestoreAttempts;
    ++m_nFailedRestores;
  }
}

void Display::ReleaseWrappers() {
  if (m_pBackBuffer) {
    m_pBackBuffer->ReleaseAll();
    delete m_pBackBuffer;
    m_pBackBuffer = nullptr;
  }
  if (m_pPrimary) {
    m_pPrimary->ReleaseAll();
    delete m_pPrimary;
    m_pPrimary = nullptr;
  }
  m_pBackSurface.reset();
  m_pPrimarySurface.reset();
}

int Display::Release() {
  // Whatever was made from the video device goes before it: 3D device, z-buffer, wrappers,
  // surfaces. Null pointers are tolerated throughout, so the destructor can run this again after
  // an explicit call.
  m_pd3dDevice.reset();
  m_pZBuffer.reset();
  ReleaseWrappers();
  if (m_pDD && !IsFlipMode()) m_pDD->RestoreDisplayMode();
  m_pDD.reset();
  m_pShadow.reset();
  return 1;
}

int Display::CopySurfaceToShadow(DXSurface* surface, const plat::Rect* rect, int frame) {
  if (!surface || !m_pShadow) return 0;
  const int previous = surface->GetCurrentFrame();
  // A frame of 0 or less leaves the current frame selected. The previous index is put back on both
  // the failed and the successful path, so the caller's selection survives.
  if (frame > 0) surface->SetFrame(frame - 1);
  if (surface->Lock(nullptr) != plat::DD_OK) {
    surface->SetFrame(previous);
    return 0;
  }
  // What is read: the caller's lock when it holds one, else the whole surface. Where it goes: the
  // given rectangle, else the frame's own rectangle, else the whole surface.
  const plat::SurfaceView source = surface->GetSurfaceDesc().view;
  plat::Rect dest;
  if (rect) {
    dest = *rect;
  } else if (const ImageFrameEntry* entry = surface->GetFrameEntry(-1)) {
    dest = plat::Rect{entry->x, entry->y, entry->x + entry->width, entry->y + entry->height};
  } else {
    dest = plat::Rect{0, 0, source.width, source.height};
  }
  // Clipped to the shadow buffer and to what the lock holds: nothing outside either is touched.
  const plat::SurfaceView shadow = GetShadowView();
  // Reading starts at the top-left of the locked pixels and there is no scaling: a rectangle {100,
  // 50, 164, 82} paints a 64x32 block at (100, 50).
  const plat::Rect from{0, 0, dest.Width(), dest.Height()};
  uint16_t key = 0;
  // The keyed copy is chosen only for a non-texture whose device surface has a colour key;
  // everything else is copied with all its pixels.
  if (!surface->IsTexture() && surface->GetDDS() && surface->GetDDS()->GetColorKey(key) == plat::DD_OK)
    plat::CopyPixelsKeyed(shadow, dest.left, dest.top, source, from, key);
  else
    plat::CopyPixels(shadow, dest.left, dest.top, source, from);
  surface->Unlock();
  surface->SetFrame(previous);
  return 1;
}

int Display::CopySpriteToShadow(DXSprite* sprite, int frame) {
  if (!sprite || !m_pShadow) return 0;
  // The index goes to PaintRuns as an argument, so unlike the surface version no frame is selected
  // and none has to be restored.
  const int index = frame > 0 ? frame - 1 : sprite->GetCurrentFrame();
  return sprite->PaintRuns(GetShadowView(), index);
}
