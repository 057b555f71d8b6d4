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
  bool rampIsIdentity = true;   // the ramp changes no channel value
  std::vector<uint32_t> lut;    // 16-bit pixel -> 0x00RRGGBB after the ramp
  std::vector<uint32_t> frame;  // the presented frame, 0x00RRGGBB (see shown)
  // The surface whose pixels were presented through the identity ramp and are not yet converted
  // into frame: that happens when someone asks for the frame, or before the surface's pixels
  // change other than by presenting again.
  const VideoSurface* shown = nullptr;
  uint32_t presentCount = 0;

  // A plain copy of a whole surface onto the primary (how blit mode presents) is not made at once:
  // the primary's region shows the source's pixels as they are. It is made when something reads
  // or writes the primary, or writes part of the source; a source written over whole first moves
  // its pixels aside into a spare buffer instead, so that steady frames copy nothing.
  struct DeferredCopy {
    VideoSurface* primary = nullptr;  // null: nothing is deferred
    VideoSurface* source = nullptr;   // still holding the pixels; null once they moved aside
    int x = 0, y = 0, width = 0, height = 0, pitch = 0;
  };
  DeferredCopy deferred;
  std::unique_ptr<uint16_t[]> aside;  // the pixels a source moved aside (or a spare buffer)
  size_t asideCount = 0;

  WindowHandle window = nullptr;
  SDL_Window* sdlWindow = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture16 = nullptr;  // the frame in the device's own format (identity ramp)
  SDL_Texture* texture32 = nullptr;  // the frame through the ramp; made when first needed
  std::vector<uint16_t> padded;      // a primary smaller than the frame, padded with black

  bool WindowAlive() const;
  void DropPresenter();
  void BuildLut();
  // Shows the window's part of the surface (the primary): its top-left frame-sized area, black
  // where it does not reach. Through the identity ramp the pixels go to the window as they are;
  // otherwise each one is converted through the ramp's table.
  void Present(const VideoSurface& surface);
  // Converts the pixels of the shown surface into frame, when that is still to be done.
  void ConvertShown();
  const std::vector<uint32_t>& GetFrame();
  // Where the pixels showing the surface's top-left frame-sized area are: the deferred source's
  // when they cover that area, else the surface's own (the deferred copy made first).
  void FramePixels(const VideoSurface& s, const uint16_t*& pixels, int& pitch, int& width, int& height);

  // Defers the copy of all of source to (x, y) of the primary; false when it must be made now.
  bool Defer(VideoSurface& primary, VideoSurface& source, int x, int y);
  const uint16_t* DeferredPixels() const;
  void Materialize();  // makes the deferred copy now
  // Before a surface's pixels are read (other than for presenting) or written, all of them
  // (whole) or some; a primary that presents right after its write keeps no frame to convert.
  void BeforeRead(const VideoSurface& s);
  void BeforeWrite(VideoSurface& s, bool whole, bool presentsAfter);
  void Forget(VideoSurface& s);  // s goes away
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
