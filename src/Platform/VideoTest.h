// The video device as tests drive it: the configuration every device is made with (pixel format,
// desktop, video-memory budget, capabilities, pacing) and the test video that chooses it and
// brings about what a real machine runs into (surfaces lost to another program, restores refused,
// video memory running short, allocations failing). The program never installs a test video; its
// devices are made from VideoConfig::Default() and the real desktop.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Video.h"

namespace plat {

struct DeviceCore;

// One 3D device type of the capability set: whether it exists, its description and formats.
struct Device3DCaps {
  bool present = true;
  Device3DDesc desc;
  std::vector<PixelFormatDesc> zBufferFormats;
  std::vector<PixelFormatDesc> textureFormats;
};

// Everything about a device that is chosen before it is made. The defaults describe a capable
// machine with the given pixel format; Default() fills the formats and 3D descriptions.
struct VideoConfig {
  bool available = true;  // false: making a device fails
  PixelFormat format = PixelFormat::Rgb565;
  DisplayMode desktop;                    // width 0 = the real desktop (headless: 800 x 600 x 32)
  uint32_t videoMemoryBytes = 64u << 20;  // the video-memory budget
  bool waitForVerticalBlank = true;       // false: vertical-blank waits return at once
  uint32_t caps = DDCAPS_3D;
  uint32_t caps2 = DDCAPS2_PRIMARYGAMMA | DDCAPS2_CANRENDERWINDOWED;
  Device3DCaps hal, rgb;
  int frameWidth = 800, frameHeight = 600;  // the part of the primary shown in the window

  static VideoConfig Default(PixelFormat format = PixelFormat::Rgb565);
};

// While installed, every new device is made from this configuration, and the controls below reach
// every device made from it that is still alive (the display makes a new device on a screen-mode
// change: it is reached too).
class TestVideo {
 public:
  explicit TestVideo(const VideoConfig& config = VideoConfig::Default());
  ~TestVideo();  // uninstalls itself when it is installed
  TestVideo(const TestVideo&) = delete;
  TestVideo& operator=(const TestVideo&) = delete;

  // The configuration of the devices made from now on.
  VideoConfig& Config() { return m_config; }
  void SetConfig(const VideoConfig& config) { m_config = config; }

  // Every video-memory surface, the primary and its back buffer become lost.
  void LoseSurfaces();
  // While blocked, restores report DDERR_WRONGMODE (another program holds the screen).
  void SetRestoreBlocked(bool blocked);
  // The budget changes; surfaces already made keep their memory.
  void SetVideoMemoryBudget(uint32_t bytes);
  // After `after` more pixel allocations have succeeded, the next count fail as when the
  // machine's memory runs out.
  void FailAllocations(int count, int after = 0);
  // Devices made from this test video that are still alive.
  int GetLiveDeviceCount() const;

 private:
  friend VideoConfig TakeDeviceConfig(const std::shared_ptr<DeviceCore>& core);
  template <class F>
  void ForEachDevice(F f);

  VideoConfig m_config;
  mutable std::mutex m_lock;
  std::vector<std::weak_ptr<DeviceCore>> m_devices;
};

// Devices are made from this test video from now on; null: from the machine again.
void InstallTestVideo(TestVideo* video);

}  // namespace plat
