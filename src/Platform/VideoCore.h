// Inside the video device (for the platform layer's own sources only): the state a device shares
// with its surfaces and with the test video that made it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Video.h"
#include "Platform/VideoTest.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace plat {

// What surfaces and the device share; it lives as long as the last of them.
struct DeviceCore {
  VideoConfig config;
  bool alive = true;
  bool restoreBlocked = false;       // restores are refused (another program holds the screen)
  int failAllocations = 0;           // that many pixel allocations fail ...
  int allocationsBeforeFailure = 0;  // ... after this many have succeeded
  uint64_t videoBudget = 0;
  uint64_t videoUsed = 0;
  DisplayMode mode;
  DisplayMode desktop;
  std::vector<VideoSurface*> surfaces;  // every live surface of this device
  VideoSurface* primary = nullptr;

  GammaRamp ramp;
  bool lutDirty = true;
  bool lutIsExpansion = false;  // the table holds the plain channel expansion (neutral ramp)
  std::vector<uint32_t> lut;    // 16-bit pixel -> 0x00RRGGBB after the ramp
  std::vector<uint32_t> frame;  // the presented frame
  uint32_t presentCount = 0;

  WindowHandle window = nullptr;
  SDL_Window* sdlWindow = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;

  bool WindowAlive() const;
  void DropPresenter();
  void BuildLut();
  void ConvertRow(const uint16_t* s, uint32_t* d, int n) const;
  // Shows the window's part of the primary: the top-left frame-sized area, through the ramp.
  void Present(const uint16_t* pixels, int pitch, int width, int height);
  int32_t WaitForVerticalBlank() const;
  // Pixels of width x height (pitch-aligned) for a new surface; null when memory runs out.
  std::unique_ptr<uint16_t[]> AllocatePixels(size_t count);
  // Every video-memory surface, the primary and its back buffer become lost.
  void LoseSurfaces();
};

// The configuration of a new device: the installed test video's, else the machine's own. The test
// video, when there is one, keeps hold of the core so that its controls reach the device.
VideoConfig TakeDeviceConfig(const std::shared_ptr<DeviceCore>& core);

}  // namespace plat
