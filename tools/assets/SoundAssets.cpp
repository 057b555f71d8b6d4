// The demo installation's effect and music files, each in another of the sample-file variants.
#include "assets/SoundAssets.h"

#include <cmath>
#include <filesystem>

#include "Sound/KxmFormat.h"
#include "assets/KxmWriter.h"

namespace assets {

namespace {

constexpr uint32_t kRate = 44100;

// A distinct two-note jingle for effect n: pitches step through a pentatonic scale.
std::vector<int16_t> EffectJingle(int n) {
  static const double kScale[] = {261.63, 293.66, 329.63, 392.00, 440.00};
  double a = kScale[n % 5] * std::pow(2.0, (n / 5) % 4);
  double b = kScale[(n + 2) % 5] * std::pow(2.0, ((n + 2) / 5) % 4);
  return MakeJingle({a, b}, kRate / 12, kRate, 1, 9000.0);
}

// A music loop: a short arpeggio on a root, stereo, seconds long.
Bytes MusicTrack(double root, double seconds) {
  std::vector<double> notes = {root, root * 1.25, root * 1.5, root * 2.0};
  uint32_t perNote = kRate / 4;
  std::vector<int16_t> loop;
  while (loop.size() < static_cast<size_t>(seconds * kRate * 2)) {
    auto part = MakeJingle(notes, perNote, kRate, 2, 7000.0);
    loop.insert(loop.end(), part.begin(), part.end());
  }
  return EncodeOggVorbis(loop, 2, kRate, 0.1f);
}

KxmSample M30Effect(int index, bool withFormat) {
  KxmSample s;
  s.name = "effect" + std::to_string(index);
  Bytes pcm = PcmBytes(EffectJingle(index));
  s.codec = withFormat ? KXM_CODEC_PCM : KXM_CODEC_RAW_PCM;
  s.data = withFormat ? PcmWithFormat(plat::WaveFormat::Pcm(1, kRate, 16), pcm) : pcm;
  s.decodedSize = static_cast<uint32_t>(pcm.size());
  s.index = static_cast<uint32_t>(index);
  return s;
}

KxmSample M30Music(int index, double root) {
  KxmSample s;
  s.name = "music" + std::to_string(index);
  s.codec = KXM_CODEC_OGG;
  s.bank = KXM_BANK_MUSIC;
  s.index = static_cast<uint32_t>(index);
  s.data = MusicTrack(root, 4.0);
  return s;
}

}  // namespace

bool WriteDemoSoundFiles(const std::string& installFolder) {
  const std::string music = installFolder + "/Music/";
  std::error_code ec;
  std::filesystem::create_directories(music, ec);
  if (ec) return false;

  // BGEffect: the older form tagged OMC (scrambled), effects 0 to 39 and menu track 0.
  std::vector<KxmWavEntry> wavs;
  for (int i = 0; i < 40; ++i)
    wavs.push_back({"effect" + std::to_string(i), plat::WaveFormat::Pcm(1, kRate, 16), PcmBytes(EffectJingle(i))});
  std::vector<KxmOggEntry> oggs = {{"menu", MusicTrack(220.0, 4.0)}};
  bool ok = WriteHostFile(music + "BGEffect.kxm",
                          BuildKxmOld("OMC", wavs, oggs, kxm::ScrambleFlagsForVersion(KXM_VERSION_OMC)));

  // RvPlanetNPC: M30 with every scramble step, effects 40 to 46 and tracks 1 to 2.
  std::vector<KxmSample> npc;
  for (int i = 0; i < 7; ++i) npc.push_back(M30Effect(i, true));  // raw M30 data carry no format: effects need one
  npc.push_back(M30Music(0, 246.94));
  npc.push_back(M30Music(1, 261.63));
  for (size_t i = 0; i < 7; ++i) npc[i].name = "npc" + std::to_string(i);
  ok = WriteHostFile(music + "RvPlanetNPC.kxm", BuildKxmM30(npc, kxm::kScrambleBlocks16 | kxm::kScrambleInvert |
                                                                     kxm::kScrambleSubstitute | kxm::kScrambleKey)) &&
       ok;

  // BG2006: the older form tagged KXM (plain), effects 47 to 50; slot 50 is the music preview.
  std::vector<KxmWavEntry> bg;
  for (int i = 0; i < 3; ++i)
    bg.push_back({"bg" + std::to_string(i), plat::WaveFormat::Pcm(1, kRate, 16), PcmBytes(EffectJingle(20 + i))});
  bg.push_back({"preview", plat::WaveFormat::Pcm(2, kRate, 16),
                PcmBytes(MakeJingle({196.0, 246.94, 293.66, 392.0}, kRate / 2, kRate, 2, 7000.0))});
  ok = WriteHostFile(music + "BG2006.kxm", BuildKxmOld("KXM", bg, {}, 0)) && ok;

  // Event, Planet: M30 plain and M30 with the 17-block order, one track each (11 and 12).
  ok = WriteHostFile(music + "Event.kxm", BuildKxmM30({M30Music(0, 293.66)}, 0)) && ok;
  ok = WriteHostFile(music + "Planet.kxm", BuildKxmM30({M30Music(0, 329.63)}, kxm::kScrambleBlocks17)) && ok;
  // BGMWinter: tracks 13 and 14.
  ok = WriteHostFile(music + "BGMWinter.kxm",
                     BuildKxmM30({M30Music(0, 349.23), M30Music(1, 392.0)}, kxm::kScrambleKey)) &&
       ok;
  return ok;
}

}  // namespace assets
