// SurfaceBase and DXSurface: loading the raw-frame image files, device surfaces and textures,
// drawing (opaque, keyed, half transparent), fills, locks, lost surfaces and the picture kinds.
#include "Display/DXSurface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Display/DisplayManager.h"
#include "Display/ImageFile.h"
#include "Display/SurfaceFont.h"
#include "Display/SurfaceManager.h"
#include "Platform/BlendKernels.h"
#include "Platform/Picture.h"
#include "Platform/Text.h"
#include "Utility/AppServices.h"
#include "Utility/ArchiveAccess.h"
#include "Utility/ErrorBox.h"
#include "Utility/File.h"
#include "Utility/PackingFile.h"

namespace {

// Holds images as frames: a pixel copy in memory and, on a device, one surface per frame, with a
// second one for the alpha of textures. ReadImage decodes an archive entry, then CreateFrameDevice
// and UploadFrame bring the frames to the device; Reload redoes what was dropped since.
// m_nLoadState tells how much is still held, and m_nCurrentFrame selects the frame that drawing,
// locking and filling work on. Those calls first go through FollowDevice or EnsureDevice, so
// surfaces left on a replaced display are made again before use.
const plat::SurfacePtr kNoSurface;

int BitDepthOf(const PixelFormatRecord& record) { return record.bitCount; }

// The missing-entry texts of Load (by archive) and of LoadPixels.
const char* MissingEntryText(int archive, bool pixelsOnly) {
  switch (archive) {
    case 0:
      return plat::Lit("\r아바타 정보를 로딩하지 못했습니다. \r     게임을 다시 설치하십시오.");
    case 1:
      return pixelsOnly ? plat::Lit("\r인터페이스 정보를 로딩하지 못했습니다. \r     게임을 다시 설치하십시오.")
                        : plat::Lit("\r인터페이스 정보를 로딩하지 못했습니다. 게임을 다시 설치하십시오.");
    default:
      return pixelsOnly ? plat::Lit("\r게임 정보를 로딩하지 못했습니다. \r     게임을 다시 설치하십시오.")
                        : plat::Lit("\r게임 정보를 로딩하지 못했습니다. 게임을 다시 설치하십시오.");
  }
}

void ReportDamagedHeader(const char* name) {
  char text[512];
  std::snprintf(text, sizeof(text), plat::Lit("\r%s 파일 해더 정보를 로딩하지 못했습니다. 게임을 다시 설치하십시오."),
                name);
  ReportError(1, plat::Lit("경고"), text);
}

bool HasKxtExtension(const char* name) {
  // Only the part after the last dot counts, so dots earlier in the name do no harm.
  const char* dot = std::strrchr(name, '.');
  if (dot == nullptr) return false;
  const char* ext = dot + 1;
  // Setting bit 0x20 turns an ASCII capital into its small letter, so KXT and kxt both match; the
  // length test comes first, so the three reads stay inside the string.
  return std::strlen(ext) == 3 && (ext[0] | 0x20) == 'k' && (ext[1] | 0x20) == 'x' && (ext[2] | 0x20) == 't';
}

// Adding 3 and clearing the two low bits goes up to the next multiple of 4: 5 becomes 8, and 8
// stays 8.
int RoundUp4(int v) { return (v + 3) & ~3; }

int NextPow2(int v) {
  // Doubles until v is reached, so 100 gives 128 and 128 stays. The second test ends the loop for
  // sizes beyond the largest surface side.
  int p = 1;
  while (p < v && p < plat::kMaxSurfaceSide) p <<= 1;
  return p;
}

}  // namespace

Display* CurrentDisplay() {
  // The manager's display wins; g_pDisplay serves while there is no manager or it has no display
  // yet.
  if (g_pDisplayManager != nullptr && g_pDisplayManager->GetDisplay() != nullptr)
    return g_pDisplayManager->GetDisplay();
  return g_pDisplay;
}

uint16_t ColorRefToPixel(uint32_t colorRef, int bitDepth) {
  // A colour reference has red in its lowest byte while the pixel has it on top: 0x0000FF becomes
  // 0xF800 on 16 bits and 0x7C00 otherwise.
  const uint32_t r = colorRef & 0xFF, g = (colorRef >> 8) & 0xFF, b = (colorRef >> 16) & 0xFF;
  if (bitDepth == 16) return static_cast<uint16_t>((b >> 3) | (g >> 2) << 5 | (r >> 3) << 11);
  return static_cast<uint16_t>((b >> 3) | (g >> 3) << 5 | (r >> 3) << 10);
}

bool LockedPixelAt(const SurfaceDesc& desc, int x, int y, uint16_t*& pixel) {
  // Right and bottom are exclusive. The view begins at the locked rectangle's corner, so surface
  // coordinates have to be made relative to it; on false, pixel is left as it was.
  if (x < desc.rect.left || y < desc.rect.top || x >= desc.rect.right || y >= desc.rect.bottom) return false;
  pixel = desc.view.Row(y - desc.rect.top) + (x - desc.rect.left);
  return true;
}

// ---------------------------------------------------------------------------------------------
// SurfaceBase

SurfaceBase::SurfaceBase() = default;
SurfaceBase::~SurfaceBase() = default;

void SurfaceBase::SetName(const char* name) {
  if (name == nullptr) name = "";
  // Longer names are cut to the buffer. An empty name later tells FreePixels and Restore that
  // there is no file to read the image from again.
  std::snprintf(m_szName, sizeof(m_szName), "%s", name);
}

int SurfaceBase::SetFrame(int index) {
  // An index out of range leaves the current frame alone, so a call with -1 just asks for the
  // count.
  if (index >= 0 && index < GetFrameCount()) m_nCurrentFrame = index;
  return GetFrameCount();
}

const ImageFrameEntry* SurfaceBase::GetFrameEntry(int index) const {
  if (index == -1) index = m_nCurrentFrame;
  // A colour box counts one frame but has no entry for it.
  if (index < 0 || index >= GetFrameCount() || index >= static_cast<int>(m_FrameTable.size())) return nullptr;
  return &m_FrameTable[index];
}

plat::Rect SurfaceBase::GetFrameRect(int frame) const {
  // Frames count from 1 here and from 0 in GetFrameEntry. Frame 0 would turn into -1, the current
  // frame, so the next line tests the number as well; the rectangle returned then is empty and
  // lies off the screen.
  const ImageFrameEntry* e = GetFrameEntry(frame - 1);
  if (frame < 1 || e == nullptr) return plat::Rect{-100, -100, -100, -100};
  return plat::Rect{e->x, e->y, e->x + e->width, e->y + e->height};
}

plat::Rect SurfaceBase::GetFirstFrameRect() const { return GetFrameRect(1); }

int SurfaceBase::GetFirstFrameWidth() const { return m_FrameTable.empty() ? 0 : m_FrameTable[0].width; }

const std::vector<uint16_t>* SurfaceBase::GetPixels(int frame) const {
  // A frame whose pixels were freed still has its slot, but an empty one, and counts as having
  // none.
  if (frame < 0 || frame >= static_cast<int>(m_Pixels.size()) || m_Pixels[frame].empty()) return nullptr;
  return &m_Pixels[frame];
}

const std::vector<uint8_t>* SurfaceBase::GetAlphaPlane(int frame) const {
  if (frame < 0 || frame >= static_cast<int>(m_Alpha.size()) || m_Alpha[frame].empty()) return nullptr;
  return &m_Alpha[frame];
}

void SurfaceBase::SetDisplay(Display* display) {
  m_pDisplay = display;
  // The serial is kept beside the pointer so that GetDisplay can tell a replaced display even if a
  // new one has the same address.
  m_nDisplaySerial = display != nullptr ? display->GetSerial() : 0;
}

Display* SurfaceBase::GetDisplay() const {
  // Compared by serial: the pointer of a replaced device is never dereferenced.
  Display* current = CurrentDisplay();
  if (m_pDisplay == nullptr || current == nullptr || current->GetSerial() != m_nDisplaySerial) return nullptr;
  return current;
}

int SurfaceBase::Draw(DXSurface* target, int x, int y, const plat::Rect* src) {
  if (target == nullptr) {
    // A null target means the back buffer. An image whose surfaces were dropped is brought back
    // here first; if that fails, the draw function finds no surface and reports it.
    if (m_pDisplay == nullptr && (m_nLoadState == LOADSTATE_FREED || m_nLoadState == LOADSTATE_PIXELS)) Reload();
    Display* display = GetDisplay() != nullptr ? GetDisplay() : CurrentDisplay();
    if (display == nullptr || display->GetBackBuffer() == nullptr) return 0;
    target = display->GetBackBuffer();
  }
  if (const ImageFrameEntry* e = GetFrameEntry(-1)) {
    // The frame's own offset is added to the place asked for, so frames of different sizes stay
    // aligned with each other.
    x = plat::AddClamped(x, e->x);
    y = plat::AddClamped(y, e->y);
  }
  // SetDrawMode leaves this null for modes the class cannot draw.
  if (m_pfnDraw == nullptr) return 0;
  // The pointer names a virtual method of the base, so the call still reaches the override of the
  // derived class.
  return (this->*m_pfnDraw)(target, x, y, src);
}

// ---------------------------------------------------------------------------------------------
// DXSurface: loading

DXSurface::DXSurface() {
  m_nDrawMode = DRAWMODE_OPAQUE;
  m_pfnDraw = &SurfaceBase::DrawOpaque;
}

DXSurface::~DXSurface() { ReleaseAll(); }

int DXSurface::SetDrawMode(int mode) {
  m_nDrawMode = static_cast<uint16_t>(mode);
  switch (mode) {
    case DRAWMODE_OPAQUE:
      m_pfnDraw = &SurfaceBase::DrawOpaque;
      break;
    // These three share DrawKeyed, which looks at the mode again: keyed goes on to DrawOpaque,
    // half blends over the shadow buffer, and alpha draws nothing and returns 1.
    case DRAWMODE_KEYED:
    case DRAWMODE_HALF:
    case DRAWMODE_ALPHA:
      m_pfnDraw = &SurfaceBase::DrawKeyed;
      break;
    default:
      m_pfnDraw = nullptr;
      break;
  }
  return 1;
}

int DXSurface::Load(const char* name, int archive, int group, int, int) {
  return ReadImage(name, archive, group, true);
}

int DXSurface::LoadPixels(const char* name, int archive, int group) { return ReadImage(name, archive, group, false); }

int DXSurface::ReadImage(const char* name, int archive, int group, bool devices) {
  Display* display = CurrentDisplay();
  if (name == nullptr || name[0] == '\0') return 0;
  // Only an image that gets device surfaces needs a display; LoadPixels works without one.
  if (devices && (display == nullptr || display->GetDirectDraw() == nullptr)) return 0;
  m_nGroup = group;
  m_nArchive = archive;

  ArchiveAccess* archives = GetArchiveAccess();
  PackEntry entry = {};
  File file;
  if (archives == nullptr || !archives->FindArchiveEntry(archive, name, &entry) ||
      !archives->SeekArchiveEntry(archive, file, entry.offset)) {
    ReportError(1, plat::Lit("경고"), MissingEntryText(archive, !devices));
    return 0;
  }
  SetName(name);

  ImageFileData data;
  EntryReader reader(file, entry.size);
  const ImageReadResult result = ReadRawImage(reader, data, !devices);
  if (result != ImageReadResult::Ok) {
    // A damaged header and an entry too short for its frames are refused alike: nothing is kept.
    ReportDamagedHeader(name);
    return 0;
  }

  // The old surfaces go only now, after the new entry was found and decoded, so a failed read does
  // not cost the image its surfaces.
  ReleaseSurfaces();
  m_Header = data.header;
  // Textures come only with device surfaces; the name's extension decides between the two kinds.
  m_bTexture = devices && HasKxtExtension(name);
  m_bDeviceFormat = false;
  // File pixels and keys are 15-bit, so without a display the key is kept as it stands in the
  // file.
  const int bitDepth = display != nullptr ? display->GetBitDepth() : 15;
  m_nColorKey = 0;
  // A key of 0 means the file has none, and the draw mode set before stays.
  if (m_Header.colorKey != 0) {
    SetDrawMode(DRAWMODE_KEYED);
    m_nColorKey = bitDepth == 16 ? Rgb555To565(m_Header.colorKey) : m_Header.colorKey;
  }
  if (devices && g_pDisplayManager != nullptr) g_pDisplayManager->CheckVideoMemory(1);
  if (AppServices* app = GetAppServices()) app->CheckLowMemory(1);

  const int n = static_cast<int>(data.frames.size());
  m_FrameTable = std::move(data.frames);
  m_Pixels = std::move(data.pixels);
  m_Alpha = std::move(data.alpha);
  // The per-frame lists run in parallel: one index addresses the same frame in each, so they have
  // to be resized together.
  m_Width.assign(n, 0);
  m_Height.assign(n, 0);
  m_SourceRects.assign(n, plat::Rect{});
  // Empty slots for now; CreateFrameDevice fills them one at a time.
  m_Surfaces.assign(n, nullptr);
  m_AlphaSurfaces.assign(n, nullptr);
  for (int i = 0; i < n; ++i) {
    m_Width[i] = m_FrameTable[i].width;
    m_Height[i] = m_FrameTable[i].height;
    m_SourceRects[i] = plat::Rect{0, 0, m_FrameTable[i].width, m_FrameTable[i].height};
  }

  if (devices) {
    SetDisplay(display);
    for (int i = 0; i < n; ++i) {
      m_nCurrentFrame = i;
      // Both tests are needed: CreateTexture can return DD_OK without making a surface, and
      // UploadFrame then returns 0 for the empty slot. A failure leaves the load state as it was,
      // so the image does not pass for ready.
      if (CreateFrameDevice(i) != plat::DD_OK || !UploadFrame(i)) {
        m_nCurrentFrame = 0;
        return 0;
      }
    }
  }
  m_nCurrentFrame = 0;
  // Only the first load finds the state NONE, so loading another file into the same object does
  // not register it twice.
  if (m_nLoadState == LOADSTATE_NONE && g_pSurfaceManager != nullptr) g_pSurfaceManager->Add(this, group);
  m_nLoadState = devices ? LOADSTATE_READY : LOADSTATE_PIXELS;
  return 1;
}

int32_t DXSurface::CreateFrameDevice(int frame) {
  // CreateTexture and CreateSurface write into the slot of the current frame, so it is switched
  // for the call and put back even when the call fails.
  const int saved = m_nCurrentFrame;
  m_nCurrentFrame = frame;
  const int32_t r = m_bTexture ? CreateTexture(m_Width[frame], m_Height[frame])
                               : CreateSurface(m_Width[frame], m_Height[frame], m_nMemoryKind, m_nColorKey);
  m_nCurrentFrame = saved;
  return r;
}

// Writes a frame's pixel copy (and alpha plane) into its device surfaces, converted to their format.
int DXSurface::UploadFrame(int frame) {
  if (frame < 0 || frame >= static_cast<int>(m_Surfaces.size())) return 0;
  const plat::SurfacePtr& surface = m_Surfaces[frame];
  if (!surface) return m_bTexture ? 0 : 0;
  const int w = static_cast<int>(m_Width[frame]), h = static_cast<int>(m_Height[frame]);
  const std::vector<uint16_t>& pixels = m_Pixels[frame];
  if (pixels.size() < static_cast<size_t>(w) * h) return 1;  // nothing kept to write (own surfaces)
  PixelFormatRecord record;
  // The conversion follows the format of this very surface, which need not be that of the display.
  Display::AnalyzePixelFormat(surface.get(), &record);
  const int depth = BitDepthOf(record);
  plat::Rect whole{0, 0, w, h};
  plat::SurfaceView view;
  plat::Rect locked;
  // Locks the device surface directly and not through Lock: Restore can run this from inside
  // LockSurface, where the lock count and description of the outer lock must not change.
  if (surface->Lock(&whole, view, &locked) != plat::DD_OK) return 0;
  // The surface may be larger than the image, since its sides are rounded up, or the locked view
  // smaller; only the part common to both is written.
  const int rows = std::min(h, view.height), cols = std::min(w, view.width);
  for (int y = 0; y < rows; ++y) {
    // Source rows are packed at w pixels each, while the surface has its own row pitch, so the
    // rows are copied one by one.
    const uint16_t* in = pixels.data() + static_cast<size_t>(y) * w;
    uint16_t* out = view.Row(y);
    // Generated pixels already have the surface's format, and 15-bit file pixels fit a 15-bit
    // surface as they are. Only file pixels on a 16-bit surface need converting.
    if (m_bDeviceFormat || depth == 15) {
      std::memcpy(out, in, static_cast<size_t>(cols) * 2);
    } else if (depth == 16) {
      for (int x = 0; x < cols; ++x) out[x] = Rgb555To565(in[x]);
    }
  }
  surface->Unlock();

  // The alpha plane is written only when the frame has a surface for it and enough bytes; plain
  // images skip this part.
  if (frame < static_cast<int>(m_AlphaSurfaces.size()) && m_AlphaSurfaces[frame] &&
      frame < static_cast<int>(m_Alpha.size()) && m_Alpha[frame].size() >= static_cast<size_t>(w) * h) {
    const plat::SurfacePtr& alpha = m_AlphaSurfaces[frame];
    PixelFormatRecord alphaRecord;
    Display::AnalyzePixelFormat(alpha.get(), &alphaRecord);
    if (alpha->Lock(&whole, view, &locked) != plat::DD_OK) return 0;
    const int arows = std::min(h, view.height), acols = std::min(w, view.width);
    for (int y = 0; y < arows; ++y) {
      const uint8_t* in = m_Alpha[frame].data() + static_cast<size_t>(y) * w;
      uint16_t* out = view.Row(y);
      for (int x = 0; x < acols; ++x) {
        const unsigned a = in[x];
        // Alpha becomes a grey: multiplying by 0x421 puts the same 5 bits into the three channels,
        // 0x801 into red and blue, with green taking 6 bits. 255 gives 0x7FFF and 0xFFFF, 128
        // gives 0x4210 on 15 bits.
        if (alphaRecord.bitCount == 15)
          out[x] = static_cast<uint16_t>((a >> 3) * 0x421);
        else if (alphaRecord.bitCount == 16)
          out[x] = static_cast<uint16_t>((a >> 2) << 5 | (a >> 3) * 0x801);
      }
    }
    alpha->Unlock();
  }
  return 1;
}

int32_t DXSurface::CreateSurface(int width, int height, int memoryKind, uint16_t key) {
  Display* display = CurrentDisplay();
  if (display == nullptr || display->GetDirectDraw() == nullptr) return plat::DDERR_GENERIC;
  SetDisplay(display);
  // Half-transparent drawing is clipped to this rectangle, the screen or 800 x 600 while its size
  // is unknown.
  m_ClipRect = plat::Rect{0, 0, display->GetWidth() > 0 ? display->GetWidth() : 800,
                          display->GetHeight() > 0 ? display->GetHeight() : 600};
  if (width <= 0 || height <= 0 || width > plat::kMaxSurfaceSide || height > plat::kMaxSurfaceSide)
    return plat::DDERR_INVALIDPARAMS;
  // With no frames loaded the slots indexed below would not exist. A loaded image skips this and
  // fills the slot of its current frame.
  if (m_FrameTable.empty()) {
    // A surface made on its own (a drawable's private image): one frame of that size.
    ImageFrameEntry e;
    e.width = static_cast<uint16_t>(width);
    e.height = static_cast<uint16_t>(height);
    m_FrameTable.assign(1, e);
    m_Pixels.assign(1, {});
    m_Alpha.assign(1, {});
    m_Width.assign(1, 0);
    m_Height.assign(1, 0);
    m_SourceRects.assign(1, plat::Rect{});
    m_Surfaces.assign(1, nullptr);
    m_AlphaSurfaces.assign(1, nullptr);
    m_nCurrentFrame = 0;
    m_Header.frameCount = 1;
    if (m_nLoadState == LOADSTATE_NONE) m_nLoadState = LOADSTATE_READY;
  }
  const int frame = m_nCurrentFrame;
  plat::SurfaceRequest request;
  request.kind = plat::SurfaceKind::Offscreen;
  // Only the allocation is rounded up: a width of 6 gets 8 pixels, while m_Width and the source
  // rectangle below keep 6, so the extra columns are not drawn.
  request.width = RoundUp4(width);
  request.height = RoundUp4(height);
  request.memory = memoryKind == MEMORY_VIDEO    ? plat::MemoryPlace::Video
                   : memoryKind == MEMORY_SYSTEM ? plat::MemoryPlace::System
                                                 : plat::MemoryPlace::Either;
  plat::SurfacePtr surface;
  int32_t r = display->GetDirectDraw()->CreateSurface(request, surface);
  if (r != plat::DD_OK) {
    // The place asked for may be full, so system memory is tried before the error is reported.
    request.memory = plat::MemoryPlace::System;
    r = display->GetDirectDraw()->CreateSurface(request, surface);
    if (r != plat::DD_OK) {
      ReportDxError(static_cast<uint32_t>(r), plat::Lit("경고"));
      return r;
    }
  }
  m_Surfaces[frame] = surface;
  m_Width[frame] = static_cast<uint32_t>(width);
  m_Height[frame] = static_cast<uint32_t>(height);
  // Remembers the kind asked for and not the fallback, so that a later rebuild tries the wanted
  // memory first.
  m_nMemoryKind = memoryKind;
  m_SourceRects[frame] = plat::Rect{0, 0, width, height};
  Display::AnalyzePixelFormat(surface.get(), &m_PixelFormat);
  // A new device surface has no key yet, so it is set with each creation. 0 stands for no key
  // here, which is why a black key needs its own flag.
  if (key != 0) {
    surface->SetColorKey(key);
    m_nColorKey = key;
  } else if (m_bBlackKey) {
    surface->SetColorKey(0);
  }
  return plat::DD_OK;
}

int32_t DXSurface::CreateTexture(int width, int height) {
  Display* display = CurrentDisplay();
  if (display == nullptr || display->GetDirectDraw() == nullptr) return plat::DDERR_GENERIC;
  SetDisplay(display);
  plat::Raster3D* device = display->GetD3DDevice();
  if (device == nullptr) {
    // No 3D device (the game runs without 3D effects): textures cannot be made.
    return plat::DDERR_GENERIC;
  }
  if (width <= 0 || height <= 0 || width > plat::kMaxSurfaceSide || height > plat::kMaxSurfaceSide)
    return plat::DDERR_INVALIDPARAMS;
  const plat::Device3DDesc& desc = device->GetDesc();
  int w = width, h = height;
  // On a device that wants powers of two, 100 x 60 becomes 128 x 64.
  if (desc.textureCaps & plat::D3DPTEXTURECAPS_POW2) {
    w = NextPow2(w);
    h = NextPow2(h);
  }
  // Done after the rounding, so the larger side is still a power of two: 128 x 64 becomes 128 x
  // 128.
  if (desc.textureCaps & plat::D3DPTEXTURECAPS_SQUAREONLY) w = h = std::max(w, h);

  std::vector<plat::PixelFormatDesc> formats;
  display->GetDirectDraw()->EnumTextureFormats(device->GetType(), formats);
  const plat::PixelFormatDesc* format = nullptr;
  for (const plat::PixelFormatDesc& f : formats) {
    // Takes the first plain RGB format of 16 stored bits without alpha, because pixels are written
    // as 16-bit words and alpha goes into a surface of its own.
    if (f.bitCount == 16 && (f.flags & plat::DDPF_RGB) && !(f.flags & plat::DDPF_ALPHAPIXELS) &&
        !(f.flags & (plat::DDPF_FOURCC | plat::DDPF_LUMINANCE | plat::DDPF_BUMPDUDV))) {
      format = &f;
      break;
    }
  }
  // Callers cannot rely on DD_OK alone: ReadImage notices the empty slot through UploadFrame,
  // CreateGenerated by looking at the slot.
  if (format == nullptr) return plat::DD_OK;  // no usable format: nothing is made

  plat::SurfaceRequest request;
  request.kind = plat::SurfaceKind::Texture;
  request.width = w;
  request.height = h;
  request.memory = desc.hardware ? plat::MemoryPlace::Video : plat::MemoryPlace::System;
  request.format = format;
  auto make = [&](plat::SurfacePtr& out) {
    int32_t r = display->GetDirectDraw()->CreateSurface(request, out);
    if (r != plat::DD_OK) {
      // The retry changes a copy, so the alpha surface made by a second call tries the preferred
      // memory again.
      plat::SurfaceRequest retry = request;
      retry.memory = plat::MemoryPlace::System;
      r = display->GetDirectDraw()->CreateSurface(retry, out);
      if (r != plat::DD_OK) ReportDxError(static_cast<uint32_t>(r), plat::Lit("경고"));
    }
    return r;
  };
  // Unlike CreateSurface, this makes no frame of its own; the caller has to have set one up.
  if (m_FrameTable.empty()) return plat::DDERR_INVALIDPARAMS;
  const int frame = m_nCurrentFrame;
  plat::SurfacePtr texture;
  int32_t r = make(texture);
  if (r != plat::DD_OK) return r;
  m_Surfaces[frame] = texture;
  // The alpha surface has the same size and format as the colour one, so the same coordinates fit
  // both.
  if (m_Header.tag == IMAGE_TAG_ALPHA) {
    plat::SurfacePtr alpha;
    r = make(alpha);
    if (r != plat::DD_OK) return r;
    m_AlphaSurfaces[frame] = alpha;
  }
  Display::AnalyzePixelFormat(texture.get(), &m_PixelFormat);
  // The width and height stay those of the image, while the source rectangle spans the whole
  // texture with its padding: 100 x 60 inside 128 x 64.
  m_Width[frame] = static_cast<uint32_t>(width);
  m_Height[frame] = static_cast<uint32_t>(height);
  m_SourceRects[frame] = plat::Rect{0, 0, w, h};
  m_bTexture = 1;
  return plat::DD_OK;
}

// One frame of the given size at the origin, on the given device surface (or none yet).
void DXSurface::SetSingleFrame(int width, int height, const plat::SurfacePtr& surface) {
  ImageFrameEntry e;
  // The frame entry holds 16-bit sizes, so larger values are clamped instead of wrapping round;
  // m_Width and m_Height take the full numbers.
  e.width = static_cast<uint16_t>(std::clamp(width, 0, 0xFFFF));
  e.height = static_cast<uint16_t>(std::clamp(height, 0, 0xFFFF));
  m_FrameTable.assign(1, e);
  m_Pixels.assign(1, {});
  m_Alpha.assign(1, {});
  m_Width.assign(1, static_cast<uint32_t>(width));
  m_Height.assign(1, static_cast<uint32_t>(height));
  m_SourceRects.assign(1, plat::Rect{0, 0, width, height});
  m_Surfaces.assign(1, surface);
  m_AlphaSurfaces.assign(1, nullptr);
  m_nCurrentFrame = 0;
}

void DXSurface::AttachDeviceSurface(Display* display, const plat::SurfacePtr& surface, int width, int height) {
  // Ends open locks and drops earlier surfaces while the old slots still exist.
  ReleaseSurfaces();
  SetSingleFrame(width, height, surface);
  m_Header.frameCount = 1;
  SetDisplay(display);
  // Marks the surface as the display's own: ReleaseDevice, Reload and FollowDevice then leave it
  // alone, since there are no pixels here to make it again from.
  m_bWrapper = true;
  m_nLoadState = LOADSTATE_READY;
  if (surface) Display::AnalyzePixelFormat(surface.get(), &m_PixelFormat);
}

int DXSurface::CreateGenerated(int width, int height, bool texture, int memoryKind, uint16_t key,
                               const std::function<std::vector<uint16_t>(int bitDepth)>& make) {
  // Whatever the object showed before is dropped first, even if the new size is then refused.
  ReleaseSurfaces();
  if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) return 0;
  SetSingleFrame(width, height, nullptr);
  m_Header = ImageHeader{0, IMAGE_TAG_PLAIN, 1, 0};
  m_bTexture = texture;
  m_nMemoryKind = memoryKind;
  // Makes UploadFrame copy the generated pixels as they are. Without it they would be taken for
  // 15-bit file pixels and converted a second time on a 16-bit surface.
  m_bDeviceFormat = true;
  const int32_t r = texture ? CreateTexture(width, height) : CreateSurface(width, height, memoryKind, key);
  if (r != plat::DD_OK || !m_Surfaces[0]) return 0;
  // The pixels are asked for only after the surface exists, because its format decides the bit
  // depth they must have.
  std::vector<uint16_t> pixels = make(BitDepthOf(m_PixelFormat));
  // Fewer pixels would make UploadFrame return success without writing anything, so the exact
  // number is required.
  if (pixels.size() != static_cast<size_t>(width) * height) return 0;
  // The copy is kept so that Restore can fill a lost surface again; there is no file behind it.
  m_Pixels[0] = std::move(pixels);
  if (!UploadFrame(0)) return 0;
  m_nLoadState = LOADSTATE_READY;
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Device surfaces: release, reload, restore

void DXSurface::ReleaseSurfaces() {
  while (m_nDCCount > 0) ReleaseDC();
  // Nested locks are cut down to one, so that a single Unlock reaches the device surface however
  // deep the nesting was.
  if (m_nLockCount > 0) {
    m_nLockCount = 1;
    Unlock();
  }
  if (m_nAlphaLockCount > 0) {
    m_nAlphaLockCount = 1;
    UnlockAlpha();
  }
  // The slots are emptied, not removed, so the lists keep one place per frame for a later rebuild.
  for (plat::SurfacePtr& s : m_Surfaces) s.reset();
  for (plat::SurfacePtr& s : m_AlphaSurfaces) s.reset();
}

int DXSurface::ReleaseDevice() {
  if (m_bWrapper) return 0;
  ReleaseSurfaces();
  // Only a ready image steps down to having just its pixels; one that was never loaded, or whose
  // pixels are freed, keeps its state.
  if (m_nLoadState == LOADSTATE_READY) m_nLoadState = LOADSTATE_PIXELS;
  // Together with the load state, the missing display is what makes FollowDevice and Draw build
  // the surfaces again.
  SetDisplay(nullptr);
  return 1;
}

int DXSurface::FreePixels() {
  // The surfaces go as well, even when the pixels are then kept.
  ReleaseDevice();
  // Images with an alpha plane keep their pixels: only plain images are read again from the file.
  if (m_Header.tag == IMAGE_TAG_ALPHA || m_szName[0] == '\0') return 1;
  // Swapping with an empty vector gives the memory back, where clear would keep it reserved. The
  // slot of the frame itself remains.
  for (std::vector<uint16_t>& p : m_Pixels) std::vector<uint16_t>().swap(p);
  m_nLoadState = LOADSTATE_FREED;
  return 1;
}

int DXSurface::Reload() {
  if (m_bWrapper) return 0;
  // Freed pixels are read from the archive first; with pixels at hand the file is not touched and
  // only the device part below runs.
  if (m_nLoadState == LOADSTATE_FREED) {
    ArchiveAccess* archives = GetArchiveAccess();
    char text[512];
    std::snprintf(text, sizeof(text), plat::Lit("파일 열기에 실패 하였습니다. : %s"), m_szName);
    if (archives == nullptr) {
      ReportError(1, plat::Lit("경고"), text);
      return 0;
    }
    archives->OpenArchive(m_nArchive);
    PackEntry entry = {};
    File file;
    ImageFileData data;
    bool ok = archives->FindArchiveEntry(m_nArchive, m_szName, &entry) &&
              archives->SeekArchiveEntry(m_nArchive, file, entry.offset);
    if (ok) {
      EntryReader reader(file, entry.size);
      ok = ReadRawImage(reader, data, false) == ImageReadResult::Ok;
    }
    // Closed before the result is judged, so that a failed read leaves the archive closed as well.
    archives->CloseArchive(m_nArchive);
    // The entry must still describe the frames this image was loaded with.
    if (ok && (data.header.tag != m_Header.tag || data.frames.size() != m_FrameTable.size())) ok = false;
    // UploadFrame takes the row length from m_Width, so pixels of another width would come out
    // skewed. The loop stops at the first frame that differs.
    for (size_t i = 0; ok && i < data.frames.size(); ++i)
      ok = data.frames[i].width == m_FrameTable[i].width && data.frames[i].height == m_FrameTable[i].height;
    if (!ok) {
      ReportError(1, plat::Lit("경고"), text);
      return 0;
    }
    // Only the pixels are taken over; frame table, colour key and source rectangles stay as they
    // were.
    m_Pixels = std::move(data.pixels);
    m_nLoadState = LOADSTATE_PIXELS;
  }
  Display* display = CurrentDisplay();
  if (display == nullptr || display->GetDirectDraw() == nullptr) return 0;
  SetDisplay(display);
  for (int i = 0; i < GetFrameCount(); ++i) {
    // Surfaces still there are kept and just written again, which is how Restore gets the contents
    // back.
    if (!m_Surfaces[i]) {
      const int32_t r = CreateFrameDevice(i);
      if (r != plat::DD_OK) {
        m_nCurrentFrame = 0;
        return 0;
      }
    }
    if (!UploadFrame(i)) {
      m_nCurrentFrame = 0;
      return 0;
    }
  }
  m_nCurrentFrame = 0;
  m_nLoadState = LOADSTATE_READY;
  return 1;
}

int DXSurface::FollowDevice() {
  // The display looks after a wrapped surface itself. For other images that are up to date this
  // method does nothing, so it can run before each lock or fill.
  if (m_bWrapper) return 1;
  // Surfaces left on a device that a screen-mode change replaced are dropped ...
  if (m_pDisplay != nullptr && GetDisplay() == nullptr) ReleaseDevice();
  // ... and, like released ones, made again on the current device.
  if (m_pDisplay == nullptr && (m_nLoadState == LOADSTATE_PIXELS || m_nLoadState == LOADSTATE_FREED)) return Reload();
  return 1;
}

int DXSurface::EnsureDevice() {
  FollowDevice();
  // Looked up after FollowDevice, which may have put a new surface into the slot.
  const plat::SurfacePtr& s = GetDDS();
  if (s && m_pDisplay != nullptr) return 1;
  // Nothing was ever loaded, so there are no pixels or file to build from.
  if (m_nLoadState == LOADSTATE_NONE) return 0;
  if (!Reload()) return 0;
  return GetDDS() ? 1 : 0;
}

int DXSurface::Restore() {
  Display* display = GetDisplay() != nullptr ? GetDisplay() : CurrentDisplay();
  // In flip mode the back buffer belongs to the primary's flipping chain and cannot be restored
  // alone; restoring the primary brings both back.
  if (m_bWrapper && display != nullptr && display->IsFlipMode() && display->GetBackBuffer() == this) {
    if (DXSurface* primary = display->GetPrimary()) {
      const plat::SurfacePtr& s = primary->GetDDS();
      return s && s->Restore() == plat::DD_OK ? 1 : 0;
    }
    return 0;
  }
  bool ok = !m_Surfaces.empty();
  for (size_t i = 0; i < m_Surfaces.size(); ++i) {
    if (m_Surfaces[i] && m_Surfaces[i]->IsLost()) ok = m_Surfaces[i]->Restore() == plat::DD_OK;
    if (i < m_AlphaSurfaces.size() && m_AlphaSurfaces[i] && m_AlphaSurfaces[i]->IsLost())
      ok = m_AlphaSurfaces[i]->Restore() == plat::DD_OK && ok;
  }
  // A restored surface comes back without its contents. An image with a name is written again from
  // its pixels, or from the file if those were freed.
  if (ok && m_szName[0] != '\0' && !m_bWrapper) return Reload();
  // Generated images have no file, so the pixels kept by CreateGenerated are written again.
  if (ok && m_bDeviceFormat) {
    for (int i = 0; i < GetFrameCount(); ++i) UploadFrame(i);
  }
  return ok ? 1 : 0;
}

int DXSurface::ReleaseAll() {
  // The surface owns its fonts, so pointers to them held elsewhere end here.
  for (SurfaceFont* font : m_Fonts) {
    font->Release();
    delete font;
  }
  m_Fonts.clear();
  // Has to run before the lists are cleared: ending a lock or device context looks its surface up
  // by frame in m_Surfaces.
  ReleaseSurfaces();
  m_Surfaces.clear();
  m_AlphaSurfaces.clear();
  m_FrameTable.clear();
  m_Pixels.clear();
  m_Alpha.clear();
  m_Width.clear();
  m_Height.clear();
  m_SourceRects.clear();
  m_nCurrentFrame = 0;
  SetDisplay(nullptr);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Frame properties

const plat::SurfacePtr& DXSurface::GetDDS() const {
  // A reference is returned, so the empty case needs an object that outlives the call.
  if (m_nCurrentFrame < 0 || m_nCurrentFrame >= static_cast<int>(m_Surfaces.size())) return kNoSurface;
  return m_Surfaces[m_nCurrentFrame];
}

const plat::SurfacePtr& DXSurface::GetDDSAlpha() const {
  if (m_nCurrentFrame < 0 || m_nCurrentFrame >= static_cast<int>(m_AlphaSurfaces.size())) return kNoSurface;
  return m_AlphaSurfaces[m_nCurrentFrame];
}

int DXSurface::GetFrameWidth() const {
  return m_nCurrentFrame < static_cast<int>(m_Width.size()) ? static_cast<int>(m_Width[m_nCurrentFrame]) : 0;
}

int DXSurface::GetFrameHeight() const {
  return m_nCurrentFrame < static_cast<int>(m_Height.size()) ? static_cast<int>(m_Height[m_nCurrentFrame]) : 0;
}

plat::Rect DXSurface::GetFrameSourceRect() const {
  if (m_nCurrentFrame < 0 || m_nCurrentFrame >= static_cast<int>(m_SourceRects.size())) return plat::Rect{};
  return m_SourceRects[m_nCurrentFrame];
}

void DXSurface::SetFrameSourceRect(const plat::Rect& rect) {
  if (m_nCurrentFrame < 0 || m_nCurrentFrame >= static_cast<int>(m_SourceRects.size())) return;
  const int w = GetFrameWidth(), h = GetFrameHeight();
  // This rectangle bounds reading when the image is drawn and writing when it is the target, so it
  // is kept inside the image: on a 40-pixel-wide frame a right edge of 60 becomes 40.
  m_SourceRects[m_nCurrentFrame] = plat::Rect{std::clamp(rect.left, 0, w), std::clamp(rect.top, 0, h),
                                              std::clamp(rect.right, 0, w), std::clamp(rect.bottom, 0, h)};
}

void DXSurface::SetBlackKey() {
  m_nColorKey = 0;
  // The key value 0 alone would read as no key; the flag lets CreateSurface set black again on
  // surfaces made later.
  m_bBlackKey = true;
  for (plat::SurfacePtr& s : m_Surfaces)
    if (s) s->SetColorKey(0);
}

void DXSurface::SetColorKey(uint16_t key) {
  m_nColorKey = key;
  m_bBlackKey = false;
  for (plat::SurfacePtr& s : m_Surfaces) {
    if (!s) continue;
    // Key 0 removes the key altogether; black as a transparent colour is only to be had through
    // SetBlackKey.
    if (key != 0)
      s->SetColorKey(key);
    else
      s->ClearColorKey();
  }
}

// ---------------------------------------------------------------------------------------------
// Locks and device contexts

int32_t DXSurface::LockSurface(const plat::SurfacePtr& surface, const plat::Rect* rect, SurfaceDesc& desc) {
  if (!surface) return plat::DDERR_GENERIC;
  int32_t r = plat::DDERR_SURFACELOST;
  // One lock more than there are restores: after the last permitted restore the lock is still
  // tried once.
  for (int attempt = 0; attempt <= kMaxSurfaceRestores; ++attempt) {
    r = surface->Lock(rect, desc.view, &desc.rect);
    if (r != plat::DDERR_SURFACELOST) break;
    // Lost: restored and filled again, then tried again; a device that refuses restores stops it.
    if (attempt == kMaxSurfaceRestores || !Restore()) break;
  }
  if (r != plat::DD_OK) {
    // Clears the description, so that a failed lock leaves no pointer into an earlier one.
    desc = SurfaceDesc{};
    // A lost surface or a rectangle outside it is left to the caller; other errors are shown.
    if (r != plat::DDERR_SURFACELOST && r != plat::DDERR_INVALIDRECT)
      ReportDxError(static_cast<uint32_t>(r), plat::Lit("경고"));
  }
  return r;
}

int32_t DXSurface::Lock(const plat::Rect* rect) {
  // A nested call only counts. Its rectangle is ignored and the description stays that of the
  // first lock, so callers have to check pixels against desc.rect.
  if (m_nLockCount > 0) {
    ++m_nLockCount;
    return plat::DD_OK;
  }
  // Only the outermost lock may do this, because a rebuild would drop the surface while it is
  // locked.
  FollowDevice();
  const int32_t r = LockSurface(GetDDS(), rect, m_Desc);
  if (r == plat::DD_OK) {
    m_nLockCount = 1;
    // SetFrame may be called before Unlock, so the frame that is really locked is remembered.
    m_nLockedFrame = m_nCurrentFrame;
  }
  return r;
}

int32_t DXSurface::Unlock() {
  if (m_nLockCount <= 0) return plat::DDERR_NOTLOCKED;
  // Inner unlocks only count down; the pixels stay valid until the last one.
  if (--m_nLockCount > 0) return plat::DD_OK;
  m_Desc = SurfaceDesc{};
  if (m_nLockedFrame < static_cast<int>(m_Surfaces.size()) && m_Surfaces[m_nLockedFrame])
    return m_Surfaces[m_nLockedFrame]->Unlock();
  return plat::DD_OK;
}

int32_t DXSurface::LockAlpha(const plat::Rect* rect) {
  // Counted apart from the colour surface, so both can be locked at the same time.
  if (m_nAlphaLockCount > 0) {
    ++m_nAlphaLockCount;
    return plat::DD_OK;
  }
  FollowDevice();
  const int32_t r = LockSurface(GetDDSAlpha(), rect, m_AlphaDesc);
  if (r == plat::DD_OK) m_nAlphaLockCount = 1;
  return r;
}

int32_t DXSurface::UnlockAlpha() {
  if (m_nAlphaLockCount <= 0) return plat::DDERR_NOTLOCKED;
  if (--m_nAlphaLockCount > 0) return plat::DD_OK;
  m_AlphaDesc = SurfaceDesc{};
  // No frame is remembered for the alpha lock, so the surfaces are asked which of them is locked.
  for (plat::SurfacePtr& s : m_AlphaSurfaces)
    if (s && s->IsLocked()) s->Unlock();
  return plat::DD_OK;
}

int32_t DXSurface::GetDC(plat::DeviceContext*& dc) {
  // Nested calls get the same device context; only the ReleaseDC that matches the first call gives
  // it back.
  if (m_nDCCount > 0) {
    ++m_nDCCount;
    dc = m_pDC;
    return plat::DD_OK;
  }
  FollowDevice();
  const plat::SurfacePtr& s = GetDDS();
  if (!s) return plat::DDERR_GENERIC;
  const int32_t r = s->GetDC(m_pDC);
  if (r != plat::DD_OK) {
    m_pDC = nullptr;
    return r;
  }
  m_nDCCount = 1;
  // Shares the field with Lock, so ReleaseDC finds the right surface even after the current frame
  // has changed.
  m_nLockedFrame = m_nCurrentFrame;
  dc = m_pDC;
  return plat::DD_OK;
}

int32_t DXSurface::ReleaseDC() {
  if (m_nDCCount <= 0) return plat::DDERR_NODC;
  if (--m_nDCCount > 0) return plat::DD_OK;
  plat::DeviceContext* dc = m_pDC;
  m_pDC = nullptr;
  if (m_nLockedFrame < static_cast<int>(m_Surfaces.size()) && m_Surfaces[m_nLockedFrame])
    return m_Surfaces[m_nLockedFrame]->ReleaseDC(dc);
  return plat::DD_OK;
}

// ---------------------------------------------------------------------------------------------
// Drawing

int DXSurface::DrawOpaque(DXSurface* target, int x, int y, const plat::Rect* src) {
  if (target == nullptr || !EnsureDevice() || !target->GetDDS()) return 0;
  // Source inside this frame's source rectangle, destination inside the target's.
  plat::Rect s = src != nullptr ? *src : plat::Rect{0, 0, GetFrameWidth(), GetFrameHeight()};
  // BltFast does not clip, so it has to be done here. At x = -10 a 40-pixel-wide source is cut to
  // its last 30 columns and drawn at 0.
  if (!plat::SurfaceView::ClipCopy(target->GetFrameSourceRect(), x, y, GetFrameSourceRect(), s)) return 0;
  // Keyed only when the surface has a key (the play field's blank has the key 0: black).
  uint16_t surfaceKey = 0;
  const plat::BlitKey key = m_nDrawMode == DRAWMODE_KEYED && GetDDS()->GetColorKey(surfaceKey) == plat::DD_OK
                                ? plat::BlitKey::Source
                                : plat::BlitKey::None;
  const int32_t r = target->GetDDS()->BltFast(x, y, *GetDDS(), &s, key);
  // Whichever side was lost is restored, but this draw is given up; the image appears with the
  // next one.
  if (r == plat::DDERR_SURFACELOST) {
    if (GetDDS()->IsLost()) Restore();
    if (target->GetDDS() && target->GetDDS()->IsLost()) target->Restore();
    return 0;
  }
  return r == plat::DD_OK ? 1 : 0;
}

int DXSurface::DrawKeyed(DXSurface* target, int x, int y, const plat::Rect* src) {
  if (m_nDrawMode == DRAWMODE_KEYED) return DrawOpaque(target, x, y, src);
  // Drawing onto itself is left out because the second Lock would only count up and reuse the
  // first one's rectangle.
  if (m_nDrawMode != DRAWMODE_HALF || target == nullptr || target == this || !EnsureDevice()) return 1;
  Display* display = GetDisplay();
  const plat::SurfaceView shadow = display != nullptr ? display->GetShadowView() : plat::SurfaceView{};
  if (shadow.pixels == nullptr) return 0;

  // Source inside this frame, destination inside the clip rectangle, the target and the shadow.
  plat::Rect s = src != nullptr ? *src : plat::Rect{0, 0, GetFrameWidth(), GetFrameHeight()};
  // A texture's source rectangle includes its padding, so it is cut back to the real image size.
  const plat::Rect frame =
      plat::Rect::Intersect(GetFrameSourceRect(), plat::Rect{0, 0, GetFrameWidth(), GetFrameHeight()});
  plat::Rect bounds = plat::Rect::Intersect(m_ClipRect, target->GetFrameSourceRect());
  // The shadow buffer is read at the same coordinates as the target is written, so the destination
  // has to lie inside both.
  bounds = plat::Rect::Intersect(bounds, shadow.Bounds());
  if (!plat::SurfaceView::ClipCopy(bounds, x, y, frame, s)) return 0;
  const plat::Rect dest{x, y, x + s.Width(), y + s.Height()};

  if (target->Lock(&dest) != plat::DD_OK) return 0;
  if (Lock(&s) != plat::DD_OK) {
    target->Unlock();
    return 0;
  }
  const uint16_t m = plat::blend::HalfMask(display->GetPixelFormat());
  const SurfaceDesc& td = target->GetSurfaceDesc();
  const SurfaceDesc& sd = GetSurfaceDesc();
  // Offsets (col, row) whose pixel lies inside both locked rectangles: one rectangle.
  const int col0 = std::max({0, td.rect.left - dest.left, sd.rect.left - s.left});
  // The locked rectangles can be smaller than asked for: with dest from 100 to 140 and the target
  // locked from 100 to 130, col1 is 30 and the last ten columns are left alone.
  const int col1 = std::min({dest.Width(), td.rect.right - dest.left, sd.rect.right - s.left});
  const int row0 = std::max({0, td.rect.top - dest.top, sd.rect.top - s.top});
  const int row1 = std::min({dest.Height(), td.rect.bottom - dest.top, sd.rect.bottom - s.top});
  for (int row = row0; row < row1 && col0 < col1; ++row) {
    // The target and source views begin at their locked corners, which are subtracted; the shadow
    // view begins at the screen's origin and is indexed directly.
    uint16_t* out = td.view.Row(dest.top + row - td.rect.top) + (dest.left + col0 - td.rect.left);
    const uint16_t* in = sd.view.Row(s.top + row - sd.rect.top) + (s.left + col0 - sd.rect.left);
    const uint16_t* under = shadow.Row(dest.top + row) + dest.left + col0;
    plat::blend::HalfRow(out, in, under, col1 - col0, m);
  }
  Unlock();
  target->Unlock();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Fills

int32_t DXSurface::Fill(uint16_t colour, const plat::Rect* rect) {
  FollowDevice();
  const plat::SurfacePtr& s = GetDDS();
  if (!s) return plat::DDERR_GENERIC;
  int32_t r = s->ColorFill(rect, colour);
  // Tried once more after a restore, with the surface looked up again.
  if (r == plat::DDERR_SURFACELOST && Restore() && GetDDS()) r = GetDDS()->ColorFill(rect, colour);
  return r;
}

int32_t DXSurface::FillRect(int left, int top, int right, int bottom, uint16_t colour) {
  // Keeps the fill inside the frame's source rectangle; a rectangle entirely outside fills nothing
  // and returns 1. TextPopup's clearing before its first box, 0 x 0, ends here too.
  const plat::Rect r = plat::Rect::Intersect(plat::Rect{left, top, right, bottom}, GetFrameSourceRect());
  if (r.IsEmpty()) return 1;
  return Fill(colour, &r);
}

int32_t DXSurface::FillRGB(uint32_t colorRef, const plat::Rect* rect) {
  // The surface's own format counts first, then the display's, and 16 bits when neither is known.
  const int depth = m_PixelFormat.bitCount != 0 ? m_PixelFormat.bitCount
                                                : (CurrentDisplay() != nullptr ? CurrentDisplay()->GetBitDepth() : 16);
  return Fill(ColorRefToPixel(colorRef, depth), rect);
}

// ---------------------------------------------------------------------------------------------
// Bitmap and picture images

namespace {

// A decoded picture as one frame in the device's format.
int MakePictureSurface(DXSurface& surface, const plat::RgbImage& image) {
  if (image.width <= 0 || image.height <= 0) return 0;
  const int w = image.width, h = image.height;
  // CreateGenerated calls the lambda before it returns, so capturing the image and its sizes by
  // reference holds.
  return surface.CreateGenerated(w, h, false, MEMORY_VIDEO, 0, [&](int depth) {
    std::vector<uint16_t> pixels(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < pixels.size(); ++i) {
      // The decoded picture has three bytes per pixel, red first, with no gaps between rows, so
      // one running index covers it.
      const uint8_t* p = image.pixels.data() + i * 3;
      const uint32_t rgb = p[0] | p[1] << 8 | p[2] << 16;
      pixels[i] = ColorRefToPixel(rgb, depth);
    }
    return pixels;
  });
}

}  // namespace

DXBmpSurface::~DXBmpSurface() = default;

int DXBmpSurface::LoadFromMemory(const uint8_t* data, size_t size) {
  // The size is tested before the two signature bytes are read.
  if (data == nullptr || size < 2 || data[0] != 'B' || data[1] != 'M') return 0;
  plat::RgbImage image;
  // A picture that cannot be decoded leaves the previous one in place, since the old surfaces are
  // dropped only in CreateGenerated.
  if (!plat::BmpDecode(data, size, image)) return 0;
  return MakePictureSurface(*this, image);
}

DXPictureSurface::~DXPictureSurface() = default;

int DXPictureSurface::LoadFromMemory(const uint8_t* data, size_t size) {
  if (data == nullptr || size == 0) return 0;
  plat::RgbImage image;
  if (!plat::DecodePicture(data, size, image)) return 0;
  if (!MakePictureSurface(*this, image)) return 0;
  // Entered under group 0 only after the surface was made, so a picture that failed is not
  // registered.
  if (g_pSurfaceManager != nullptr) g_pSurfaceManager->Add(this, 0);
  return 1;
}
