// Fuzz target: the sound manager's effect table and volumes. The input's first byte chooses a row
// of the effect file table, the next bytes the volume settings and the sounds played; the rest is
// that row's sample file. Whatever the settings, every sound plays at a volume and pan the buffers
// take.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "FuzzQuiet.h"
#include "Platform/Audio.h"
#include "Platform/FileSystem.h"
#include "Platform/Settings.h"
#include "Sound/SoundManager.h"
#include "ByteStream/ByteStream.h"

namespace {

// Builds one SoundManager over an offline audio device on first use and keeps it for later inputs,
// so its state and folders carry over between them. Each input then sets volumes through the
// option file, replaces one effect file and has the manager load and play it, while CheckBuffer
// aborts on a volume or pan out of range.
SoundManager& Manager() {
  static std::unique_ptr<SoundManager> manager = [] {
    const std::filesystem::path run = fuzzquiet::RunFolder("effects");
    std::filesystem::create_directories(run / "install" / "Music");
    std::filesystem::create_directories(run / "settings");
    plat::SetSettingsFolder((run / "settings").string());
    if (!plat::SetInstallFolder((run / "install").string())) std::abort();
    plat::InstallAudioDevice(std::make_shared<plat::OfflineAudioDevice>());
    auto m = std::make_unique<SoundManager>();
    if (!m->InitDevice(0x60000000)) std::abort();
    const std::vector<uint8_t> pcm(256, 0);
    for (int slot : {0, 7, 999, 1000, 1999})
      m->StoreSongSample(slot, pcm.data(), static_cast<uint32_t>(pcm.size()), plat::WaveFormat::Pcm(1, 22050, 16));
    return m;
  }();
  return *manager;
}

void CheckBuffer(SoundBuffer* b) {
  if (b == nullptr || !b->IsCreated()) return;
  const auto& shared = b->GetShared();
  if (shared->GetVolume() < plat::kVolumeMin || shared->GetVolume() > plat::kVolumeMax) std::abort();
  if (shared->GetPan() < -10000 || shared->GetPan() > 10000) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The fields read below take 1 + 4 + 4 + 4 = 13 bytes, so 16 leaves at least 3 for the sample
  // file.
  if (size < 16 || size > 0x100000) return 0;
  fuzzquiet::InstallQuiet();
  SoundManager& sound = Manager();
  ByteReader in(data, size);
  const int row = in.U8() % SoundManager::kEffectFileCount;
  const int32_t keyVolume = in.S32(), bgVolume = in.S32();
  const uint8_t noteVolume = in.U8(), notePan = in.U8(), effect = in.U8(), channel = in.U8();
  const uint8_t* file = data + in.Position();
  const size_t fileSize = in.Remaining();

  plat::WriteProfileString("Sound", "NoteKeyVolume", std::to_string(keyVolume).c_str(), "option.ini");
  plat::WriteProfileString("Sound", "NoteBGVolume", std::to_string(bgVolume).c_str(), "option.ini");
  // The XOR gives a third setting without using up more input.
  plat::WriteProfileString("Sound", "BGVolume", std::to_string(keyVolume ^ bgVolume).c_str(), "option.ini");
  fuzzquiet::WriteBytes(plat::ResolvePath(SoundManager::kEffectFiles[row].path), file, fileSize);
  sound.LoadEffectFile(row);
  sound.GetBgVolume();

  // The remainder less one runs from -1 up to at most kEffectSlots, so the slot just outside
  // either end can be asked for too.
  sound.PlayEffect(effect % (SoundManager::kEffectSlots + 2) - 1, 0);
  for (int slot = 0; slot < SoundManager::kEffectSlots; ++slot) CheckBuffer(sound.GetEffect(slot));
  // Manager stored samples in the first five slots; -1 and 2000 have none from there.
  for (int slot : {0, 7, 999, 1000, 1999, -1, 2000}) {
    // Volume and pan run from -2 to 17 and the channel from -3 to 36; a volume byte of 45 gives 5
    // - 2 = 3.
    sound.PlayKeySound(slot, noteVolume % 20 - 2, notePan % 20 - 2, channel % 40 - 3);
    CheckBuffer(sound.GetSongSample(slot));
  }
  sound.PlayKeyVolumePreview(keyVolume);
  sound.PlayPreviewLoop(bgVolume);
  for (int slot = 0; slot < SoundManager::kEffectSlots; ++slot) CheckBuffer(sound.GetEffect(slot));
  // The manager outlives this input, so its sounds are stopped before the next one.
  sound.StopAllEffects();
  sound.StopAllKeySounds();
  return 0;
}
