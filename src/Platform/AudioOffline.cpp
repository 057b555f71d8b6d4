// The offline audio device that tests pull mixed samples from, and the choice of device.
#include <mutex>

#include "Platform/Audio.h"

namespace plat {

std::shared_ptr<AudioDevice> OpenSdlAudioDevice();  // AudioSdl.cpp

namespace {
std::mutex g_installLock;
std::shared_ptr<AudioDevice> g_installed;
}  // namespace

bool OfflineAudioDevice::Start() {
  if (m_failStart) return false;
  m_started = true;
  return true;
}

void OfflineAudioDevice::Stop() { m_started = false; }

std::vector<int16_t> OfflineAudioDevice::Pull(uint32_t frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * kMixChannels, 0);
  if (m_started && frames) m_mixer.Mix(out.data(), frames);
  return out;
}

std::shared_ptr<AudioDevice> OpenAudioDevice() {
  {
    std::lock_guard<std::mutex> lock(g_installLock);
    if (g_installed) return g_installed;
  }
  return OpenSdlAudioDevice();
}

void InstallAudioDevice(std::shared_ptr<AudioDevice> device) {
  std::lock_guard<std::mutex> lock(g_installLock);
  g_installed = std::move(device);
}

}  // namespace plat
