// The SDL audio device: SDL's audio thread pulls 44,100 Hz 16-bit stereo frames from the mixer.
#include <SDL.h>

#include "Platform/Audio.h"

namespace plat {

namespace {

class SdlAudioDevice : public AudioDevice {
 public:
  ~SdlAudioDevice() override {
    if (m_id) SDL_CloseAudioDevice(m_id);
    if (m_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool Open() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the program entry handles signals itself
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    m_subsystem = true;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(kMixRate);
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(kMixChannels);
    want.samples = 1024;  // about 23 ms per pull
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    m_id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    return m_id != 0;
  }

  bool Start() override {
    if (!m_id) return false;
    SDL_PauseAudioDevice(m_id, 0);
    return true;
  }

  void Stop() override {
    if (m_id) SDL_PauseAudioDevice(m_id, 1);
  }

 private:
  static void SDLCALL Callback(void* userdata, Uint8* stream, int len) {
    auto* self = static_cast<SdlAudioDevice*>(userdata);
    self->m_mixer.Mix(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(len) / (2 * kMixChannels));
  }

  SDL_AudioDeviceID m_id = 0;
  bool m_subsystem = false;
};

}  // namespace

std::shared_ptr<AudioDevice> OpenSdlAudioDevice() {
  auto device = std::make_shared<SdlAudioDevice>();
  if (!device->Open()) return nullptr;
  return device;
}

}  // namespace plat
