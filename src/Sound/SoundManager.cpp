// SoundManager: effect and song slots, the effect file table, volumes and the sound entry points.
#include "Sound/SoundManager.h"

#include <string>
#include <vector>

#include "Platform/Settings.h"
#include "Sound/KxmFile.h"
#include "Sound/SoundVolume.h"
#include "Utility/ClientObserver.h"

// Keeps the program's sounds in numbered slots and turns slot, volume and pan requests into calls
// on their buffers, the music streamer and the spectrum analyser. InitDevice has to come before
// Load, because effect files, song samples and the silent loop are all skipped without a device.
// Effects stay loaded from Load until destruction, while song samples are stored and freed
// separately. The three volume settings live in option.ini with a copy in members; a key sound
// rereads the file, an effect uses the copy. A key sound started on a valid channel is also handed
// to the analyser, which then shares ownership of its samples.
SoundManager* g_pSoundManager = nullptr;

// Each base is added to a sample's own index: in the {40, 1} row, index 3 means effect slot 43 or
// track 4. Rows load from top to bottom, so a later file replaces an effect that an earlier one
// put in the same slot. With effect base 51, an index of 0 or more lies past slot 50, so those
// rows supply music only.
const SoundManager::EffectFileRow SoundManager::kEffectFiles[kEffectFileCount] = {
    {0, 0, "Music/BGEffect.kxm"}, {40, 1, "Music/RvPlanetNPC.kxm"}, {47, 1, "Music/BG2006.kxm"},
    {47, 11, "Music/Event.kxm"},  {47, 12, "Music/Planet.kxm"},     {51, 13, "Music/BGMWinter.kxm"},
    {51, 23, "Music/BG2006.kxm"},
};

namespace {
constexpr const char* kIniFile = "option.ini";
constexpr const char* kSection = "Sound";
}  // namespace

SoundManager::SoundManager() { g_pSoundManager = this; }

SoundManager::~SoundManager() {
  // The analyser's thread is joined first, so nothing reads samples while the buffers go. The
  // device is released last, after the buffers and the streamer that were set up with it.
  m_Analyzer.Stop();
  FreeSongSamples();
  for (auto& e : m_pEffects) e.reset();
  m_BgmStreamer.Stop();
  if (m_pSilentLoop) m_pSilentLoop->Stop();
  m_pSilentLoop.reset();
  if (m_pDevice) m_pDevice->Release();
  m_pDevice.reset();
  // A manager constructed later has taken over the global pointer, and that pointer must survive
  // this destructor.
  if (g_pSoundManager == this) g_pSoundManager = nullptr;
}

int SoundManager::InitDevice(uint32_t group, plat::WindowHandle window) {
  m_uGroup = group;
  // A repeated call keeps the existing SoundDevice, whose Create also succeeds when the audio
  // device is already there.
  if (!m_pDevice) m_pDevice = std::make_unique<SoundDevice>();
  return m_pDevice->Create(window, 3) == plat::AUDIO_OK ? 1 : 0;
}

int SoundManager::Load() {
  for (int row = 0; row < kEffectFileCount; ++row) LoadEffectFile(row);
  // The getters are called for their side effect of refreshing the members; m_iBgVolume must be
  // current before the streamer receives it below.
  GetNoteKeyVolume();
  GetNoteBgVolume();
  GetBgVolume();
  if (m_pDevice && m_BgmStreamer.Start(m_pDevice.get())) m_BgmStreamer.SetVolume(m_iBgVolume, true);
  m_Analyzer.Start();
  StartSilentLoop();
  return 0;
}

// Walks one effect file: key-bank samples go to effect slot base + index (at most 50), music-bank
// samples become track base + index (at most 22). The first failure ends this file.
int SoundManager::LoadEffectFile(int row) {
  if (row < 0 || row >= kEffectFileCount || !m_pDevice) return 0;
  const EffectFileRow& r = kEffectFiles[row];
  KxmFile file;
  if (!file.Open(r.path, 0.0f)) return 0;
  for (const KxmSampleInfo* s = file.FirstSample(); s; s = file.NextSample()) {
    // Entries without stored data are passed over and do not end the file, unlike a failed read.
    if (s->uStoredSize == 0) continue;
    if (s->IsMusicBank()) {
      // The sum is made in 64 bits so that a huge index cannot wrap back into range. With base 11,
      // index 11 gives track 22, the last one taken, and index 12 is skipped.
      const int64_t track = static_cast<int64_t>(r.musicBase) + s->uIndex;
      if (track < 0 || track > 22) continue;
      std::vector<uint8_t> data;
      if (!file.ReadSampleRaw(data)) break;
      if (!m_BgmStreamer.SetTrack(static_cast<int>(track), std::move(data))) break;
    } else {
      const int64_t slot = static_cast<int64_t>(r.effectBase) + s->uIndex;
      if (slot < 0 || slot > 50) continue;
      std::vector<uint8_t> data;
      plat::WaveFormat format;
      if (!file.ReadSample(data, format)) break;
      auto buffer = std::make_unique<SoundBuffer>();
      // A sample that decodes to nothing counts as a failure and ends the file, without asking the
      // device for an empty buffer.
      const int32_t result =
          data.empty() ? plat::AUDIOERR_INVALIDPARAM
                       : buffer->CreateStatic(m_pDevice.get(), data.data(), static_cast<uint32_t>(data.size()), format);
      if (result != plat::AUDIO_OK) break;
      // The slot changes only after the new buffer is complete; its former buffer is destroyed
      // here, so a pointer obtained earlier from GetEffect no longer holds.
      m_pEffects[slot] = std::move(buffer);
    }
  }
  // 1 is returned even when the loop broke off early: effects and tracks stored before the failure
  // stay in place.
  return 1;
}

void SoundManager::StartSilentLoop() {
  if (m_pSilentLoop || !m_pDevice) return;
  // One second of sound: 44,100 frames x 2 channels x 2 bytes = 176,400 bytes. Zero is silence in
  // signed 16-bit samples, so the loop is inaudible even at volume 0, which means no attenuation.
  std::vector<uint8_t> zeros(176400, 0);
  auto buffer = std::make_unique<SoundBuffer>();
  if (buffer->CreateStatic(m_pDevice.get(), zeros.data(), static_cast<uint32_t>(zeros.size()),
                           plat::WaveFormat::Pcm(2, 44100, 16)) != plat::AUDIO_OK)
    return;
  buffer->SetVolume(0);
  buffer->Play(plat::AUDIO_PLAY_LOOPING);
  m_pSilentLoop = std::move(buffer);
}

SoundBuffer* SoundManager::GetEffect(int slot) {
  return slot >= 0 && slot < kEffectSlots ? m_pEffects[slot].get() : nullptr;
}

SoundBuffer* SoundManager::GetSongSample(int slot) {
  return slot >= 0 && slot < kSongSlots ? m_pSongSamples[slot].get() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Effects

int SoundManager::PlayEffect(int slot, uint32_t flags) {
  SoundBuffer* b = GetEffect(slot);
  if (!b) return 0;
  // Play continues from the current position, so a sounding effect is stopped first, which rewinds
  // it. Each slot therefore sounds once at a time, and a new call restarts it.
  if (b->IsPlaying()) b->Stop();
  // Effects follow the background music setting through the logarithmic table: 255 gives 0 and 128
  // gives -689.
  b->SetVolume(VolumeDbTable(m_iBgVolume));
  b->Play(flags);
  ObserveEffect(slot);
  return 1;
}

int SoundManager::StopEffect(int slot) {
  SoundBuffer* b = GetEffect(slot);
  if (!b || !b->IsPlaying()) return 0;
  b->Stop();
  return 1;
}

void SoundManager::StopAllEffects() {
  for (int i = 0; i < kEffectSlots; ++i) StopEffect(i);
}

void SoundManager::PlayKeyVolumePreview(int setting) {
  SoundBuffer* b = GetEffect(kKeyPreviewSlot);
  if (!b) return;
  if (b->IsPlaying()) b->Stop();
  // The setting under trial is used directly and not saved. The scale is linear here: 51 gives
  // (100 - 20) x -30 = -2400.
  b->SetVolume(SettingVolume(setting));
  b->Play(0);
}

void SoundManager::PlayPreviewLoop(int setting) {
  SoundBuffer* b = GetEffect(kMusicPreviewSlot);
  if (!b) return;
  // The volume is set on every call but playback starts only when idle, so repeated calls change
  // the level without restarting the loop.
  b->SetVolume(VolumeDbTable(setting));
  if (!b->IsPlaying()) b->Play(plat::AUDIO_PLAY_LOOPING);
}

void SoundManager::StopPreviewLoop() { StopEffect(kMusicPreviewSlot); }

// ---------------------------------------------------------------------------------------------
// Song samples

int SoundManager::StoreSongSample(int slot, const void* data, uint32_t byteCount, const plat::WaveFormat& format) {
  if (slot < 0 || slot >= kSongSlots || !m_pDevice) return 0;
  auto& s = m_pSongSamples[slot];
  if (!s) s = std::make_unique<SoundBuffer>();
  if (s->CreateStatic(m_pDevice.get(), data, byteCount, format) != plat::AUDIO_OK) {
    // A failed store leaves the slot empty, so a sample stored there before is gone too.
    s.reset();
    return 0;
  }
  return 1;
}

void SoundManager::FreeSongSamples() {
  // The analyser shares ownership of the buffers on its channels; without this, resetting the
  // slots would leave those samples in memory.
  m_Analyzer.ClearChannels();
  for (auto& s : m_pSongSamples) s.reset();
}

int SoundManager::PlayKeySound(int slot, int volume, int pan, int channel) {
  SoundBuffer* b = GetSongSample(slot);
  if (!b) return 0;
  if (b->IsPlaying()) b->Stop();
  // Slots below 1000 take the key setting, the others the background setting. The getter rereads
  // option.ini for each sound, so a value reaches key sounds only once it is written there.
  const int setting = slot < kBgSlotBase ? GetNoteKeyVolume() : GetNoteBgVolume();
  b->SetPan(KeySoundPan(pan));
  // Setting and note volume multiply: setting 255 with note volume 8 is 50 percent, hence -1500;
  // with 16 it is 0.
  b->SetVolume(KeySoundVolume(setting, volume));
  b->Play(0);
  // A channel outside 0 to 33 still plays the sound but keeps it out of the spectrum.
  if (channel >= 0 && channel < SpectrumAnalyzer::kChannels) m_Analyzer.SetChannel(b, channel);
  return 1;
}

int SoundManager::StopKeySound(int slot, int channel) {
  SoundBuffer* b = GetSongSample(slot);
  if (!b || !b->IsPlaying()) return 0;
  if (channel >= 0 && channel < SpectrumAnalyzer::kChannels) m_Analyzer.SetChannel(nullptr, channel);
  b->Stop();
  return 1;
}

void SoundManager::StopAllKeySounds() {
  m_Analyzer.ClearChannels();
  for (auto& s : m_pSongSamples)
    if (s && s->IsPlaying()) s->Stop();
}

void SoundManager::PauseAllKeySounds() {
  // Channels stay assigned during a pause, so resumed sounds feed the spectrum again without being
  // set anew.
  for (auto& s : m_pSongSamples)
    if (s && s->IsPlaying()) s->Pause();
}

void SoundManager::ResumeAllKeySounds() {
  for (auto& s : m_pSongSamples)
    if (s && s->IsPaused()) s->Resume();
}

// ---------------------------------------------------------------------------------------------
// Volumes

int SoundManager::ReadSetting(const char* key) {
  // 255, full volume, is the default passed for the key. The range is not checked here; the
  // conversions in SoundVolume clamp to 0 to 255.
  return static_cast<int32_t>(plat::GetProfileInt(kSection, key, 255, kIniFile));
}

void SoundManager::WriteSetting(const char* key, int v) {
  plat::WriteProfileString(kSection, key, std::to_string(v).c_str(), kIniFile);
}

void SoundManager::SetNoteKeyVolume(int v, int applyToAll) {
  // Writing the file is essential: PlayKeySound rereads it and would overwrite a value held only
  // in the member.
  WriteSetting("NoteKeyVolume", v);
  m_iNoteKeyVolume = v;
  const int32_t volume = SettingVolume(v);
  if (SoundBuffer* b = GetEffect(kKeyPreviewSlot)) b->SetVolume(volume);
  // This gives loaded samples the plain bank level, without any note volume; the next PlayKeySound
  // of a slot works out its own again.
  if (applyToAll)
    for (int i = 0; i < kBgSlotBase; ++i)
      if (m_pSongSamples[i]) m_pSongSamples[i]->SetVolume(volume);
}

void SoundManager::SetNoteBgVolume(int v, int applyToAll) {
  WriteSetting("NoteBGVolume", v);
  m_iNoteBgVolume = v;
  m_BgmStreamer.SetVolume(v, false);
  if (applyToAll) {
    const int32_t volume = SettingVolume(v);
    for (int i = kBgSlotBase; i < kSongSlots; ++i)
      if (m_pSongSamples[i]) m_pSongSamples[i]->SetVolume(volume);
  }
}

void SoundManager::SetBgVolume(int v, int apply) {
  WriteSetting("BGVolume", v);
  // Effects pick this up at their next PlayEffect; one already sounding keeps its level.
  m_iBgVolume = v;
  if (apply) m_BgmStreamer.SetVolume(v, true);
}

int SoundManager::GetNoteKeyVolume() { return m_iNoteKeyVolume = ReadSetting("NoteKeyVolume"); }
int SoundManager::GetNoteBgVolume() { return m_iNoteBgVolume = ReadSetting("NoteBGVolume"); }
int SoundManager::GetBgVolume() { return m_iBgVolume = ReadSetting("BGVolume"); }

// ---------------------------------------------------------------------------------------------
// Music and spectrum

int SoundManager::PlayBgm(int track, uint32_t flags) { return m_BgmStreamer.Play(track, flags); }

int SoundManager::StopBgm(int flag) { return m_BgmStreamer.Halt(flag); }

void SoundManager::EnableSpectrum(int flag) {
  if (flag) {
    // Old channels and a half-gathered average are dropped before the thread resumes, so the new
    // spectrum does not start with earlier sounds.
    m_Analyzer.ClearChannels();
    m_Analyzer.ClearAccumulators();
  }
  // Switching off can block the caller for up to 1000 ms while the thread finishes its
  // computation.
  m_Analyzer.SetRunning(flag);
}

// The analyser keeps the bare pointer and writes through it from its own thread, so the array must
// outlive its use or be replaced by null first.
void SoundManager::SetSpectrumOutput(std::atomic<int32_t>* bands, int maximum) { m_Analyzer.SetOutput(bands, maximum); }
