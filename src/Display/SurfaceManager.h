// SurfaceManager: the cache of loaded images by name in two groups (0: the current screen's,
// 1: kept across screens); it owns every image it holds.
#pragma once

#include <cstdint>
#include <vector>

#include "Utility/ProcessObject.h"

class SurfaceBase;
class DXSurface;
class DXPictureSurface;
class DXSprite;

constexpr uint32_t SURFACE_MANAGER_GROUP = 0x30000000;

// Surface groups.
constexpr int SURFACE_GROUP_SCREEN = 0;
constexpr int SURFACE_GROUP_KEPT = 1;

class SurfaceManager : public ProcessObject {
 public:
  SurfaceManager();  // sets g_pSurfaceManager
  ~SurfaceManager() override;

  int Init(uint32_t groupId, intptr_t arg) override;
  int Process() override { return 0; }
  int Release() override { return ReleaseAll(); }
  int ReleaseAll();

  // The image of that name in the group, or a new one loaded from the archive (the loader adds it
  // to the group on success; a failed load leaves an empty image in *out, outside the group, that
  // draws nothing; the manager still owns it and deletes it when the group is released).
  void LoadSurface(DXSurface** out, const char* name, int archive, int group);
  void LoadPicture(DXPictureSurface** out, const char* name, int archive, int group);
  // An empty name with *out null makes an unnamed empty sprite in the group (a colour box).
  void LoadSprite(DXSprite** out, const char* name, int archive, int group);

  // Appends an image; an unnamed one is named "NoFileName_%d" from the running counter.
  void Add(SurfaceBase* image, int group);
  // Releases and deletes *image when it is in the group and sets *image to null; 1 when removed.
  int Remove(SurfaceBase** image, int group);
  template <class T>
  int Remove(T** image, int group) {
    SurfaceBase* base = *image;
    if (!Remove(&base, group)) return 0;
    *image = nullptr;
    return 1;
  }
  // Releases every image of the group, the ones whose load failed included.
  void ReleaseGroup(int group);
  void ReleaseGroupFrom(int keep, int group);
  // Every image of the group drops its device surfaces and keeps its pixels.
  void ForEachReleaseDevice(int group);

  SurfaceBase* Find(const char* name, int group) const;
  bool Contains(const SurfaceBase* image, int group) const;
  int GetGroupSize(int group) const;
  SurfaceBase* GetGroupEntry(int group, int index) const;  // null outside

 private:
  static bool IsGroup(int group) { return group == 0 || group == 1; }
  // After a load: an image that did not reach the group is emptied and kept until its group goes.
  void KeepIfFailed(SurfaceBase* image, int group);
  // The first image of that name in the group that is of kind T, or null.
  template <class T>
  T* FindKind(const char* name, int group) const;

  int m_nCounter = 0;                      // one more for every image added
  std::vector<SurfaceBase*> m_vGroups[2];  // owned images
  std::vector<SurfaceBase*> m_vFailed[2];  // owned images whose load failed, outside the groups
};

extern SurfaceManager* g_pSurfaceManager;
