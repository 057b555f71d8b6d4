// SoundDevice and SoundBuffer: the audio device with its 44,100 Hz 16-bit stereo output, and one
// secondary buffer, static (a whole sample written once) or streaming (two notification points).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Platform/Audio.h"
#include "Platform/Window.h"

class SoundDevice {
 public:
  SoundDevice() = default;
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  // Opens the program's audio device and starts its output running; 0 when the device exists
  // already or was opened, otherwise the failing result.
  int32_t Create(plat::WindowHandle window, uint32_t cooperativeLevel);
  void Release();

  plat::AudioMixer* GetMixer();

 private:
  int32_t CreatePrimaryBuffer();
  bool m_bOwnsDevice = false;  // this device opened the program's audio device
};

// The program's one audio device (owned by the SoundDevice that created it).
extern std::shared_ptr<plat::AudioDevice> g_pAudioDevice;

class SoundBuffer {
 public:
  SoundBuffer() = default;
  ~SoundBuffer() { Release(); }
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  // A static buffer holding a copy of the byte count of data, in that PCM format.
  int32_t CreateStatic(SoundDevice* device, const void* data, uint32_t byteCount, const plat::WaveFormat& format);
  // A streaming buffer whose notifications at byteCount / 2 and byteCount - 1 call onNotify.
  int32_t CreateStreaming(SoundDevice* device, uint32_t byteCount, const plat::WaveFormat& format,
                          std::function<void()> onNotify);
  int32_t Write(const void* data, uint32_t offset, uint32_t byteCount);
  int32_t Play(uint32_t flags);  // 1 = loop; plays from the current position and ends a pause
  int32_t Stop();                // when playing: stop and rewind to 0
  int32_t Pause();               // when playing: stop where it is
  int32_t Resume();              // when paused: play on (once) from there
  int32_t SetVolume(int32_t hundredthsDb);
  int32_t SetPan(int32_t pan);
  bool IsPlaying() const;
  bool IsPaused() const { return m_bPaused; }
  // The count samples played just before the play position (first channel, signed 16-bit); 1 or 0.
  int ReadPlayingSamples(int16_t* out, uint32_t count) const;
  void Release();

  bool IsCreated() const { return m_pBuffer != nullptr; }
  const plat::WaveFormat& GetFormat() const { return m_WaveFormat; }
  // The buffer itself, shared with the spectrum analyser so that it never reads freed samples.
  const std::shared_ptr<plat::AudioBuffer>& GetShared() const { return m_pBuffer; }

 private:
  std::shared_ptr<plat::AudioBuffer> m_pBuffer;
  int32_t m_lVolume = -10001;  // no caller uses it: the first setting always reaches the buffer
  int32_t m_lPan = -10001;
  bool m_bPaused = false;
  plat::WaveFormat m_WaveFormat;
};
