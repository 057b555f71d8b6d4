// Audio: a software mixer with the buffer semantics of the old sound API (static and streaming
// buffers, play, loop, stop, pause, play cursor, position notifications, volume and pan in
// hundredths of a decibel), and the two devices that pull from it: SDL audio and an offline device.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace plat {

// Result codes (their published values); 0 is success, negative values are failures.
constexpr int32_t AUDIO_OK = 0;
constexpr int32_t AUDIOERR_GENERIC = static_cast<int32_t>(0x80004005);
constexpr int32_t AUDIOERR_INVALIDPARAM = static_cast<int32_t>(0x80070057);
constexpr int32_t AUDIOERR_NOTIMPL = static_cast<int32_t>(0x80004001);
constexpr int32_t AUDIOERR_OUTOFMEMORY = static_cast<int32_t>(0x8007000E);
constexpr int32_t AUDIOERR_UNINITIALIZED = static_cast<int32_t>(0x889000AA);
constexpr int32_t AUDIOERR_BUFFERLOST = static_cast<int32_t>(0x88780096);
constexpr int32_t AUDIOERR_NODRIVER = static_cast<int32_t>(0x88780078);

// The 18-byte PCM wave-format record as sample files store it (little-endian).
struct WaveFormat {
  uint16_t formatTag = 0;  // 1 = PCM
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extraSize = 0;

  static constexpr uint32_t kSize = 18;
  // The stored bytes, for reading and for writing (ByteReader and ByteWriter).
  template <typename Stream, typename Self>
  static void Layout(Stream& s, Self& f) {
    Field(s, f.formatTag);
    Field(s, f.channels);
    Field(s, f.samplesPerSec);
    Field(s, f.avgBytesPerSec);
    Field(s, f.blockAlign);
    Field(s, f.bitsPerSample);
    Field(s, f.extraSize);
  }
  static WaveFormat Parse(const uint8_t* p);  // reads kSize bytes
  void Store(uint8_t* p) const;               // writes kSize bytes
  static WaveFormat Pcm(uint16_t channels, uint32_t rate, uint16_t bits);
  // PCM, 1 or 2 channels, 8 or 16 bits, a block alignment that matches, a rate the mixer takes.
  bool IsPlayablePcm() const;
};

constexpr uint16_t WAVE_FORMAT_PCM = 1;

// The mixer's output: 44,100 Hz, 16-bit, stereo.
constexpr uint32_t kMixRate = 44100;
constexpr uint32_t kMixChannels = 2;

constexpr int32_t kVolumeMin = -10000;  // silence
constexpr int32_t kVolumeMax = 0;
constexpr int32_t kPanLeft = -10000;
constexpr int32_t kPanRight = 10000;

// Play flags and status bits (their published values).
constexpr uint32_t AUDIO_PLAY_LOOPING = 0x1;
constexpr uint32_t AUDIO_STATUS_PLAYING = 0x1;
constexpr uint32_t AUDIO_STATUS_BUFFERLOST = 0x2;
constexpr uint32_t AUDIO_STATUS_LOOPING = 0x4;

class MixerCore;

// One secondary buffer. Every operation is serialised with the mixing; a notification callback runs
// on the thread that mixes, with the mixer's lock held, so it must only take locks of its own that
// are never held while calling into the mixer.
class AudioBuffer {
 public:
  ~AudioBuffer();
  AudioBuffer(const AudioBuffer&) = delete;
  AudioBuffer& operator=(const AudioBuffer&) = delete;

  uint32_t GetSize() const { return m_size; }
  const WaveFormat& GetFormat() const { return m_format; }

  // Copies n bytes into the buffer from offset on, wrapping at the end. Fails when lost.
  int32_t Write(uint32_t offset, const void* data, uint32_t n);
  // Plays from the current position; flags AUDIO_PLAY_LOOPING. Fails when lost.
  int32_t Play(uint32_t flags);
  // Stops without moving the position.
  int32_t Stop();
  int32_t SetCurrentPosition(uint32_t byteOffset);  // aligned down to a block
  int32_t GetCurrentPosition(uint32_t* playCursor) const;
  uint32_t GetStatus() const;
  int32_t SetVolume(int32_t hundredthsDb);  // -10000..0
  int32_t SetPan(int32_t pan);              // -10000 left .. 10000 right
  int32_t GetVolume() const;
  int32_t GetPan() const;
  // Restores a lost buffer; its contents must be written again by the owner.
  int32_t Restore();
  // Positions (byte offsets) at which the callback runs as the play cursor reaches them.
  int32_t SetNotificationPositions(std::vector<uint32_t> positions, std::function<void()> callback);
  // The count frames that played just before the play cursor, first channel, as signed 16-bit
  // samples. False when fewer than count frames lie between the buffer's start and the cursor.
  bool ReadPlayedSamples(int16_t* out, uint32_t count) const;

 private:
  friend class MixerCore;
  AudioBuffer(std::shared_ptr<MixerCore> core, const WaveFormat& format, uint32_t size);

  std::shared_ptr<MixerCore> m_core;
  WaveFormat m_format;
  uint32_t m_size;
  std::vector<uint8_t> m_data;
  uint64_t m_position = 0;  // frames, 32.32 fixed point
  uint64_t m_step = 0;      // frames per output frame, 32.32
  bool m_playing = false;
  bool m_looping = false;
  bool m_lost = false;
  int32_t m_volume = 0;
  int32_t m_pan = 0;
  float m_gainLeft = 1.0f;
  float m_gainRight = 1.0f;
  std::vector<uint32_t> m_notify;
  std::function<void()> m_callback;

  void UpdateGains();
  void MixInto(float* acc, uint32_t frames);  // with the mixer's lock held
  template <bool Eight, bool Stereo>
  void MixResampled(float* out, uint32_t n, uint64_t pos) const;
};

// The software mixer: creates buffers and mixes every playing one into the 44,100 Hz stereo output.
class AudioMixer {
 public:
  AudioMixer();
  ~AudioMixer();

  // A buffer of size bytes for PCM data of that format; null when the format is not playable PCM
  // or the size is 0 or not a whole number of frames.
  std::shared_ptr<AudioBuffer> CreateBuffer(const WaveFormat& format, uint32_t size);
  // Mixes frames stereo frames (interleaved signed 16-bit) into out, advancing every playing buffer.
  void Mix(int16_t* out, uint32_t frames);
  // Number of buffers that exist.
  size_t GetBufferCount() const;

 private:
  friend class OfflineAudioDevice;
  // Every buffer behaves as lost until restored: stopped, and refusing to play or be written.
  void LoseBuffers();

  std::shared_ptr<MixerCore> m_core;
};

// A device that pulls mixed samples from a mixer.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Starts pulling (the device keeps running while nothing plays). False when it cannot run.
  virtual bool Start() = 0;
  virtual void Stop() = 0;
  AudioMixer& GetMixer() { return m_mixer; }

 protected:
  AudioMixer m_mixer;
};

// The device for tests: nothing is pulled until the test asks for frames.
class OfflineAudioDevice : public AudioDevice {
 public:
  bool Start() override;
  void Stop() override;
  bool IsStarted() const { return m_started; }
  // Mixes and returns frames stereo frames (2 x frames samples); silence while not started.
  std::vector<int16_t> Pull(uint32_t frames);
  // Start fails from now on (a machine without a usable sound card).
  void SetFailStart(bool fail) { m_failStart = fail; }
  // Every buffer that exists is lost, as when another application takes the sound card's memory.
  void LoseBuffers() { m_mixer.LoseBuffers(); }

 private:
  bool m_started = false;
  bool m_failStart = false;
};

// Opens the device the game uses: the installed test device when one is installed, else the SDL
// audio device (44,100 Hz, 16-bit stereo). Null when no audio device can be opened.
std::shared_ptr<AudioDevice> OpenAudioDevice();
// Installs a device that OpenAudioDevice returns from now on (null restores SDL audio).
void InstallAudioDevice(std::shared_ptr<AudioDevice> device);

}  // namespace plat
