// The test video: the configuration of the devices made while it is installed, and its controls
// over the devices it made that are still alive.
#include "Platform/VideoTest.h"

#include <algorithm>

#include "Platform/VideoCore.h"

namespace plat {

namespace {

// Creating a device registers its core weakly with the installed test video and hands back a copy
// of that video's configuration; the controls later walk the registered cores and write to them
// directly, leaving the configuration as it was. Where both locks are needed, g_installLock is
// taken before the video's m_lock.
std::mutex g_installLock;
TestVideo* g_installed = nullptr;  // guarded by g_installLock

}  // namespace

TestVideo::TestVideo(const VideoConfig& config) : m_config(config) {}

TestVideo::~TestVideo() {
  std::lock_guard<std::mutex> lock(g_installLock);
  // Another test video may have been installed since, and it must stay installed.
  if (g_installed == this) g_installed = nullptr;
}

void InstallTestVideo(TestVideo* video) {
  std::lock_guard<std::mutex> lock(g_installLock);
  g_installed = video;
}

VideoConfig TakeDeviceConfig(const std::shared_ptr<DeviceCore>& core) {
  std::lock_guard<std::mutex> lock(g_installLock);
  if (g_installed == nullptr) return VideoConfig::Default();
  TestVideo& video = *g_installed;
  std::lock_guard<std::mutex> devices(video.m_lock);
  auto& list = video.m_devices;
  // Dead entries are dropped only here, so remaking devices does not pile them up.
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& d) { return d.expired(); }), list.end());
  list.push_back(core);
  return video.m_config;
}

template <class F>
void TestVideo::ForEachDevice(F f) {
  // The lock is held while f runs, so f must not call back into a method that takes m_lock.
  std::lock_guard<std::mutex> lock(m_lock);
  for (const auto& weak : m_devices)
    if (std::shared_ptr<DeviceCore> core = weak.lock(); core && core->alive) f(*core);
}

void TestVideo::LoseSurfaces() {
  ForEachDevice([](DeviceCore& core) { core.LoseSurfaces(); });
}

void TestVideo::SetRestoreBlocked(bool blocked) {
  ForEachDevice([blocked](DeviceCore& core) { core.restoreBlocked = blocked; });
}

void TestVideo::SetVideoMemoryBudget(uint32_t bytes) {
  ForEachDevice([bytes](DeviceCore& core) { core.videoBudget = bytes; });
}

void TestVideo::FailAllocations(int count, int after) {
  ForEachDevice([count, after](DeviceCore& core) {
    // Each device gets its own counters, replacing earlier ones: FailAllocations(-1, 3) stores 0
    // and 3 in each.
    core.failAllocations = std::max(count, 0);
    core.allocationsBeforeFailure = std::max(after, 0);
  });
}

int TestVideo::GetLiveDeviceCount() const {
  std::lock_guard<std::mutex> lock(m_lock);
  int n = 0;
  for (const auto& weak : m_devices)
    if (std::shared_ptr<DeviceCore> core = weak.lock(); core && core->alive) ++n;
  return n;
}

}  // namespace plat
