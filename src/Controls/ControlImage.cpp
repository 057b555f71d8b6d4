// Loading the images of controls through the surface manager, and their textured quads.
#include "Controls/ControlImage.h"

#include "Display/DXSprite.h"
#include "Display/DXSurface.h"
#include "Display/DisplayManager.h"
#include "Display/Drawable.h"
#include "Display/SurfaceManager.h"
#include "Display/Texture.h"
#include "Interface/StateManager.h"
#include "Utility/ParserBase.h"

namespace controls {

namespace {

// A load that failed leaves an empty image outside the group, which the surface manager still
// owns and frees with the group; the control keeps none.
template <class T>
T* Kept(T* image, int group) {
  if (!image) return nullptr;
  if (g_pSurfaceManager && g_pSurfaceManager->Contains(image, group)) return image;
  return nullptr;
}

}  // namespace

std::string ExtensionOf(const char* text) {
  if (!text) return std::string();
  char extension[260];
  ParserBase::GetExtension(extension, text);
  return extension;
}

int CurrentArchive() { return g_pStateManager ? g_pStateManager->GetCurrentArchive() : ARCHIVE_NONE; }

DXSurface* LoadSurface(const char* name, int archive, int group) {
  if (!g_pSurfaceManager || !name || !name[0]) return nullptr;
  DXSurface* surface = nullptr;
  g_pSurfaceManager->LoadSurface(&surface, name, archive, group);
  return Kept(surface, group);
}

DXSprite* LoadSprite(const char* name, int archive, int group) {
  if (!g_pSurfaceManager || !name || !name[0]) return nullptr;
  DXSprite* sprite = nullptr;
  g_pSurfaceManager->LoadSprite(&sprite, name, archive, group);
  return Kept(sprite, group);
}

void AttachTexture(Drawable& drawable, const char* name, int archive, int x, int y) {
  auto* texture = new DXTexture();
  texture->Create(archive, name);
  if (g_pDisplayManager)
    g_pDisplayManager->AddTexture(texture);
  else
    delete texture;
  if (g_pDisplayManager) drawable.SetTexture(texture, x, y);
}

}  // namespace controls
