// Sound benchmarks: mixing 34 key sounds (at the output rate, or resampled from 22,050 Hz 16-bit and
// 11,025 Hz 8-bit samples) and the music against the length of audio produced, and
// decoding a song's samples through KxmFile against decoding the same Ogg data with vorbisfile.
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Platform/Audio.h"
#include "Sound/KxmFile.h"
#include "assets/KxmWriter.h"

namespace {

using Clock = std::chrono::steady_clock;

// The key sounds' sample format: the output's own, the mixer's fast path, or one that sample
// files may hold and that the mixer resamples (interpolating, and widening 8-bit samples).
struct VoiceFormat {
  uint32_t rate;
  uint16_t bits;
  const char* label;
};
constexpr VoiceFormat kVoiceFormats[] = {
    {44100, 16, "44100 Hz 16-bit (output rate)"},
    {22050, 16, "22050 Hz 16-bit (resampled)"},
    {11025, 8, "11025 Hz 8-bit (resampled)"},
};

// One second of output mixed in SDL-sized pulls with 34 key sounds of one format and a music
// buffer playing; the ratio is the time taken over the second produced (the goal is below 0.01).
void BM_Mix34KeySoundsAndMusic(benchmark::State& state) {
  const VoiceFormat& voice = kVoiceFormats[state.range(0)];
  state.SetLabel(voice.label);
  plat::OfflineAudioDevice device;
  device.Start();
  plat::AudioMixer& mixer = device.GetMixer();
  std::vector<std::shared_ptr<plat::AudioBuffer>> buffers;
  for (int i = 0; i < 34; ++i) {
    const auto samples = assets::MakeTone(200.0 + 20 * i, voice.rate, voice.rate, 1, 3000.0);  // one second
    const auto tone = voice.bits == 8 ? assets::PcmBytes8(samples) : assets::PcmBytes(samples);
    auto b = mixer.CreateBuffer(plat::WaveFormat::Pcm(1, voice.rate, voice.bits), static_cast<uint32_t>(tone.size()));
    b->Write(0, tone.data(), static_cast<uint32_t>(tone.size()));
    b->SetVolume(-300 - 10 * i);
    b->SetPan(-3000 + 180 * i);
    b->Play(plat::AUDIO_PLAY_LOOPING);
    buffers.push_back(b);
  }
  auto music = mixer.CreateBuffer(plat::WaveFormat::Pcm(2, 44100, 16), 0x20000);
  auto loop = assets::PcmBytes(assets::MakeTone(330.0, 0x8000, 44100, 2, 5000.0));
  music->Write(0, loop.data(), 0x20000);
  music->SetNotificationPositions({0x10000, 0x1FFFF}, [] {});
  music->Play(plat::AUDIO_PLAY_LOOPING);

  std::vector<int16_t> out(1024 * 2);
  double seconds = 0;
  int64_t rounds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    for (uint32_t done = 0; done < 44100; done += 1024) mixer.Mix(out.data(), std::min<uint32_t>(1024, 44100 - done));
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    ++rounds;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["ratio"] = seconds / rounds / 1.0;  // against one second of audio
}
BENCHMARK(BM_Mix34KeySoundsAndMusic)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// A generated song's sample file: 40 key sounds of 0.4 s and a 20 s background track, all Ogg.
struct SongFile {
  std::string path;
  std::vector<assets::Bytes> oggs;
  SongFile() {
    std::vector<assets::KxmSample> samples;
    for (int i = 0; i < 41; ++i) {
      double seconds = i == 40 ? 20.0 : 0.4;
      auto tone = assets::MakeTone(220.0 + 15 * i, static_cast<uint32_t>(44100 * seconds), 44100, 2, 9000.0);
      assets::Bytes ogg = assets::EncodeOggVorbis(tone, 2, 44100, 0.4f);
      oggs.push_back(ogg);
      samples.push_back({"s" + std::to_string(i), 0x20000, i == 40 ? 0x80000000u : 0u, static_cast<uint32_t>(i % 40),
                         static_cast<uint32_t>(tone.size() * 2), ogg});
    }
    path = (std::filesystem::temp_directory_path() /
            ("rivva-bench-song-" + std::to_string(std::random_device{}()) + ".kxm"))
               .string();
    assets::WriteHostFile(path, assets::BuildKxmM30(samples, 0x1F));
  }
  ~SongFile() { std::filesystem::remove(path); }
};

struct Memory {
  const assets::Bytes* data;
  size_t pos;
};

size_t MemRead(void* p, size_t size, size_t n, void* src) {
  auto* m = static_cast<Memory*>(src);
  size_t bytes = std::min(size * n, m->data->size() - m->pos);
  std::memcpy(p, m->data->data() + m->pos, bytes);
  m->pos += bytes;
  return bytes / size;
}

// Decoding every sample through KxmFile (read, descramble, decode) against vorbisfile alone on
// the same Ogg data in memory; the ratio's goal is at most 1.1.
void BM_KxmDecodeAgainstVorbisfile(benchmark::State& state) {
  static SongFile song;
  double kxm = 0, floor = 0;
  std::vector<char> pcm(1 << 16);
  for (auto _ : state) {
    auto start = Clock::now();
    KxmFile file;
    file.Open(song.path.c_str(), 0.0f);
    for (const KxmSampleInfo* s = file.FirstSample(); s; s = file.NextSample()) {
      std::vector<uint8_t> data;
      plat::WaveFormat format;
      file.ReadSample(data, format);
    }
    file.Close();
    auto middle = Clock::now();
    for (const auto& ogg : song.oggs) {
      Memory m{&ogg, 0};
      OggVorbis_File vf;
      ov_callbacks cb = {MemRead, nullptr, nullptr, nullptr};
      if (ov_open_callbacks(&m, &vf, nullptr, 0, cb) != 0) continue;
      std::vector<char> all;
      int bitstream;
      long r;
      while ((r = ov_read(&vf, pcm.data(), static_cast<int>(pcm.size()), 0, 2, 1, &bitstream)) > 0)
        all.insert(all.end(), pcm.data(), pcm.data() + r);
      benchmark::DoNotOptimize(all.data());
      ov_clear(&vf);
    }
    auto end = Clock::now();
    kxm += std::chrono::duration<double>(middle - start).count();
    floor += std::chrono::duration<double>(end - middle).count();
  }
  state.counters["ratio"] = kxm / floor;
}
BENCHMARK(BM_KxmDecodeAgainstVorbisfile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
