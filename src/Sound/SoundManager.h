// SoundManager: the one owner of everything audible: the device, 51 effect slots, 2000 song-sample
// slots, the music streamer, the spectrum analyser and a silent loop; the volume settings of
// option.ini and the conversions of a note's volume and pan.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Sound/BgmStreamer.h"
#include "Sound/SoundDevice.h"
#include "Sound/SoundSpectrum.h"

// The group number the application object gives the sound device.
constexpr uint32_t SOUND_MANAGER_GROUP = 0x60000000;

class SoundManager {
 public:
  static constexpr int kEffectSlots = 51;
  static constexpr int kSongSlots = 2000;
  static constexpr int kBgSlotBase = 1000;  // slots 1000 to 1999: the song's background samples
  static constexpr int kKeyPreviewSlot = 38;
  static constexpr int kMusicPreviewSlot = 50;
  static constexpr int kEffectFileCount = 7;

  struct EffectFileRow {
    int effectBase;
    int musicBase;
    const char* path;
  };
  static const EffectFileRow kEffectFiles[kEffectFileCount];

  SoundManager();
  virtual ~SoundManager();
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  // Opens the device (cooperative level 3); 1 or 0.
  int InitDevice(uint32_t group, plat::WindowHandle window = nullptr);
  // Loads the effect files, reads the settings, starts the streamer and the analyser (held) and the
  // silent loop. Returns 0 (the application treats a negative result as failure).
  int Load();

  int PlayEffect(int slot, uint32_t flags);
  int StopEffect(int slot);
  void StopAllEffects();
  void PlayKeyVolumePreview(int setting);
  void PlayPreviewLoop(int setting);
  void StopPreviewLoop();

  int StoreSongSample(int slot, const void* data, uint32_t byteCount, const plat::WaveFormat& format);
  void FreeSongSamples();
  int PlayKeySound(int slot, int volume, int pan, int channel);
  int StopKeySound(int slot, int channel);
  void StopAllKeySounds();
  void PauseAllKeySounds();
  void ResumeAllKeySounds();

  void SetNoteKeyVolume(int v, int applyToAll);
  void SetNoteBgVolume(int v, int applyToAll);
  void SetBgVolume(int v, int apply);
  int GetNoteKeyVolume();
  int GetNoteBgVolume();
  int GetBgVolume();

  int PlayBgm(int track, uint32_t flags);
  int StopBgm(int flag);

  void EnableSpectrum(int flag);
  void SetSpectrumOutput(std::atomic<int32_t>* bands, int maximum);

  // Loads one row of the effect file table; 1 when the file opened.
  int LoadEffectFile(int row);

  uint32_t GetGroup() const { return m_uGroup; }
  SoundDevice* GetDevice() { return m_pDevice.get(); }
  BgmStreamer& GetStreamer() { return m_BgmStreamer; }
  SpectrumAnalyzer& GetAnalyzer() { return m_Analyzer; }
  // The buffer of an effect slot (0..50) or a song slot (0..1999); null when absent.
  SoundBuffer* GetEffect(int slot);
  SoundBuffer* GetSongSample(int slot);
  bool HasSilentLoop() const { return m_pSilentLoop != nullptr; }

 private:
  void StartSilentLoop();
  int ReadSetting(const char* key);
  void WriteSetting(const char* key, int v);

  uint32_t m_uGroup = 0;
  SpectrumAnalyzer m_Analyzer;
  BgmStreamer m_BgmStreamer;
  std::unique_ptr<SoundBuffer> m_pEffects[kEffectSlots];
  std::unique_ptr<SoundBuffer> m_pSongSamples[kSongSlots];
  std::unique_ptr<SoundBuffer> m_pSilentLoop;
  int m_iNoteKeyVolume = 255;
  int m_iNoteBgVolume = 255;
  int m_iBgVolume = 255;
  std::unique_ptr<SoundDevice> m_pDevice;
};

extern SoundManager* g_pSoundManager;
