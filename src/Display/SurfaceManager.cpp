// SurfaceManager: images by name in the two groups, loading on a miss, naming unnamed images, and
// releasing images singly, by group or down to a kept prefix.
#include "Display/SurfaceManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Display/DXSprite.h"
#include "Display/DXSurface.h"

SurfaceManager* g_pSurfaceManager = nullptr;

namespace {

bool IsEmptyName(const char* name) { return name == nullptr || name[0] == 0; }

void DestroyImage(SurfaceBase* image) {
  if (!image) return;
  image->ReleaseAll();
  delete image;
}

}  // namespace

SurfaceManager::SurfaceManager() { g_pSurfaceManager = this; }

SurfaceManager::~SurfaceManager() {
  ReleaseAll();
  if (g_pSurfaceManager == this) g_pSurfaceManager = nullptr;
}

int SurfaceManager::Init(uint32_t groupId, intptr_t) {
  m_nGroupId = groupId;
  return 1;
}

int SurfaceManager::ReleaseAll() {
  ReleaseGroup(1);
  ReleaseGroup(0);
  return 1;
}

SurfaceBase* SurfaceManager::Find(const char* name, int group) const {
  if (IsEmptyName(name) || !IsGroup(group)) return nullptr;
  for (SurfaceBase* image : m_vGroups[group]) {
    if (image && std::strcmp(image->GetName(), name) == 0) return image;
  }
  return nullptr;
}

template <class T>
T* SurfaceManager::FindKind(const char* name, int group) const {
  // Names come from layout files: an entry cached as another kind of image is not handed out as
  // this kind (the caller gets an image of its own kind instead).
  if (IsEmptyName(name) || !IsGroup(group)) return nullptr;
  for (SurfaceBase* image : m_vGroups[group]) {
    if (image && std::strcmp(image->GetName(), name) == 0) {
      if (T* hit = dynamic_cast<T*>(image)) return hit;
    }
  }
  return nullptr;
}

bool SurfaceManager::Contains(const SurfaceBase* image, int group) const {
  if (!image || !IsGroup(group)) return false;
  const auto& list = m_vGroups[group];
  return std::find(list.begin(), list.end(), image) != list.end();
}

int SurfaceManager::GetGroupSize(int group) const {
  return IsGroup(group) ? static_cast<int>(m_vGroups[group].size()) : 0;
}

SurfaceBase* SurfaceManager::GetGroupEntry(int group, int index) const {
  if (!IsGroup(group) || index < 0 || index >= GetGroupSize(group)) return nullptr;
  return m_vGroups[group][static_cast<size_t>(index)];
}

void SurfaceManager::LoadSurface(DXSurface** out, const char* name, int archive, int group) {
  if (!out || IsEmptyName(name) || !IsGroup(group)) return;
  if (auto* hit = FindKind<DXSurface>(name, group)) {
    *out = hit;
    return;
  }
  auto* surface = new DXSurface();
  *out = surface;
  surface->Load(name, archive, group);
  KeepIfFailed(surface, group);
}

void SurfaceManager::LoadPicture(DXPictureSurface** out, const char* name, int archive, int group) {
  if (!out || IsEmptyName(name) || !IsGroup(group)) return;
  if (auto* hit = FindKind<DXPictureSurface>(name, group)) {
    *out = hit;
    return;
  }
  auto* picture = new DXPictureSurface();
  *out = picture;
  picture->Load(name, archive, group);
  KeepIfFailed(picture, group);
}

void SurfaceManager::LoadSprite(DXSprite** out, const char* name, int archive, int group) {
  if (!out || !IsGroup(group)) return;
  if (IsEmptyName(name)) {
    // An unnamed sprite: a colour box, kept in the group under a counter name.
    if (*out) return;
    auto* sprite = new DXSprite();
    *out = sprite;
    sprite->Load(nullptr, archive, group);
    if (!Contains(sprite, group)) Add(sprite, group);
    return;
  }
  if (auto* hit = FindKind<DXSprite>(name, group)) {
    *out = hit;
    return;
  }
  auto* sprite = new DXSprite();
  *out = sprite;
  sprite->Load(name, archive, group);
  KeepIfFailed(sprite, group);
}

void SurfaceManager::KeepIfFailed(SurfaceBase* image, int group) {
  if (Contains(image, group)) return;
  // The caller keeps its pointer to an image that draws nothing; a later load of the name tries
  // the archive again.
  image->ReleaseAll();
  m_vFailed[group].push_back(image);
}

void SurfaceManager::Add(SurfaceBase* image, int group) {
  if (!image || !IsGroup(group) || Contains(image, group)) return;
  ++m_nCounter;
  if (IsEmptyName(image->GetName())) {
    char name[32];
    std::snprintf(name, sizeof(name), "NoFileName_%d", m_nCounter);
    image->SetName(name);
  }
  m_vGroups[group].push_back(image);
}

int SurfaceManager::Remove(SurfaceBase** image, int group) {
  if (!image || !*image || !IsGroup(group)) return 0;
  auto& list = m_vGroups[group];
  auto it = std::find(list.begin(), list.end(), *image);
  if (it == list.end()) return 0;
  SurfaceBase* found = *it;
  list.erase(it);
  DestroyImage(found);
  *image = nullptr;
  return 1;
}

void SurfaceManager::ReleaseGroup(int group) {
  ReleaseGroupFrom(0, group);
  if (!IsGroup(group)) return;
  std::vector<SurfaceBase*> failed;
  failed.swap(m_vFailed[group]);
  for (SurfaceBase* image : failed) DestroyImage(image);
}

void SurfaceManager::ReleaseGroupFrom(int keep, int group) {
  if (!IsGroup(group)) return;
  auto& list = m_vGroups[group];
  const size_t first = static_cast<size_t>(std::max(keep, 0));
  if (list.size() <= first) return;
  // Released in order; the entries leave the list first, so nothing sees a deleted image.
  std::vector<SurfaceBase*> doomed(list.begin() + static_cast<ptrdiff_t>(first), list.end());
  list.resize(first);
  for (SurfaceBase* image : doomed) DestroyImage(image);
}

void SurfaceManager::ForEachReleaseDevice(int group) {
  if (!IsGroup(group)) return;
  for (SurfaceBase* image : m_vGroups[group]) {
    if (image) image->ReleaseDevice();
  }
}
