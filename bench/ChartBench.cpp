// Play-engine benchmarks: loading a three-minute chart with its samples against reading the files
// and decoding their Ogg data alone, and judging a dense chart against walking its events alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Game/ChartHost.h"
#include "Game/KxnChart.h"
#include "Platform/Audio.h"
#include "Platform/Clock.h"
#include "Platform/FileSystem.h"
#include "Sound/SampleCodec.h"
#include "Sound/SoundManager.h"
#include "Utility/File.h"
#include "assets/KxmWriter.h"
#include "assets/KxnWriter.h"

namespace {

using benchsupport::Clock;
using benchsupport::EchoHost;
using benchsupport::Seconds;

// The offline device, a sound manager and a folder holding the generated song.
struct Stage {
  std::filesystem::path folder;
  std::unique_ptr<SoundManager> sound;
  EchoHost host;

  Stage() {
    folder = std::filesystem::temp_directory_path() / ("rivva-chart-bench-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder);
    plat::InstallAudioDevice(std::make_shared<plat::OfflineAudioDevice>());
    sound = std::make_unique<SoundManager>();
    sound->InitDevice(0x60000000);
    SetChartHost(&host);
  }
  ~Stage() {
    SetChartHost(nullptr);
    sound.reset();
    plat::InstallAudioDevice(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::string Write(const std::string& name, const assets::Bytes& bytes) {
    const std::string path = (folder / name).string();
    assets::WriteHostFile(path, bytes);
    return path;
  }
};

// Three minutes at 120 BPM (90 measures): 150 PCM key sounds of 0.25 s on the lanes and 150 Ogg
// background pieces of 1.2 s that cover the song.
struct LoadSong {
  std::string chartPath, kxmPath;
  std::vector<std::pair<uint32_t, uint32_t>> oggRanges;  // offset and size of each Ogg stream
  assets::Bytes header;
};

LoadSong MakeLoadSong(Stage& stage) {
  LoadSong song;
  std::vector<assets::KxmSample> samples;
  for (uint32_t i = 0; i < 150; ++i) {
    assets::KxmSample s;
    s.name = "key" + std::to_string(i);
    s.codec = 0x10001;
    s.index = i;
    s.data = assets::PcmWithFormat(plat::WaveFormat::Pcm(1, 22050, 16),
                                   assets::PcmBytes(assets::MakeTone(300.0 + i * 7, 5512, 22050, 1, 4000.0)));
    samples.push_back(std::move(s));
  }
  for (uint32_t i = 0; i < 150; ++i) {
    assets::KxmSample s;
    s.name = "bg" + std::to_string(i);
    s.codec = 0x20000;
    s.bank = 0x80000000u;
    s.index = i;
    s.data = assets::EncodeOggVorbis(assets::MakeTone(110.0 + i, 52920, 44100, 2, 6000.0), 2, 44100);
    samples.push_back(std::move(s));
  }
  const assets::Bytes kxm = assets::BuildKxmM30(samples, 0);
  // The M30 layout: a 28-byte header, then 52-byte records each followed by its data.
  uint32_t at = 28;
  for (const auto& s : samples) {
    at += 52;
    if (s.codec == 0x20000) song.oggRanges.emplace_back(at, static_cast<uint32_t>(s.data.size()));
    at += static_cast<uint32_t>(s.data.size());
  }
  song.kxmPath = stage.Write("bench.kxm", kxm);

  assets::KxnSpec spec;
  spec.songId = 500;
  spec.bpm = 120.0f;
  spec.title = "Bench";
  spec.sampleFile = "bench.kxm";
  std::vector<assets::KxnEvent> events;
  uint32_t key = 0;
  for (uint32_t m = 0; m < 90; ++m) {
    for (uint32_t k = 0; k < 16; ++k)
      events.push_back({m, static_cast<uint16_t>(2 + (k * 3 + m) % 7), k * 12, assets::KxnNote(1 + key++ % 150)});
    // A background piece every 1.2 s: 5 pieces in 3 measures of 2 s.
    for (uint32_t k = 0; k < 5; ++k)
      if ((m * 5 + k) % 3 == 0) events.push_back({m, 9, k * 38, assets::KxnNote(1 + (m * 5 + k) / 3 % 150, 1)});
  }
  spec.difficulties[0].packages = assets::PackEvents(events);
  spec.difficulties[0].noteCount = assets::CountLaneNotes(spec.difficulties[0].packages);
  spec.difficulties[0].measureCount = 90;
  const assets::Bytes chart = assets::BuildKxn(spec);
  song.header.assign(chart.begin(), chart.begin() + kxn::kHeaderSize);
  song.chartPath = stage.Write("bench.kxn", chart);
  return song;
}

// Load the chart with its samples, against reading both files and decoding the Ogg data alone;
// the goal is a ratio of at most 1.2.
void BM_LoadChartWithSamples(benchmark::State& state) {
  Stage stage;
  const LoadSong song = MakeLoadSong(stage);
  stage.host.header = song.header;
  double load = 0, floor = 0;
  for (auto _ : state) {
    KxnChart chart;
    const auto t0 = Clock::now();
    if (!chart.Load(song.chartPath.c_str(), 500, 0, LANE_MODE_NORMAL, 0)) state.SkipWithError("load failed");
    const auto t1 = Clock::now();
    const std::vector<uint8_t> chartBytes = ReadWholeFile(song.chartPath.c_str());
    const std::vector<uint8_t> kxmBytes = ReadWholeFile(song.kxmPath.c_str());
    benchmark::DoNotOptimize(chartBytes.data());
    OggCodec codec;
    for (const auto& [offset, size] : song.oggRanges) {
      if (offset + size > kxmBytes.size()) break;
      std::vector<uint8_t> pcm;
      plat::WaveFormat format;
      codec.Decode(kxmBytes.data() + offset, size, pcm, 0, &format);
      benchmark::DoNotOptimize(pcm.data());
    }
    const auto t2 = Clock::now();
    load += Seconds(t0, t1);
    floor += Seconds(t1, t2);
  }
  state.counters["ratio"] = load / floor;
  state.counters["load_ms"] = 1000.0 * load / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LoadChartWithSamples)->Unit(benchmark::kMillisecond)->Iterations(5);

// 10,000 notes at 150 BPM, 48 positions a measure taking turns over the seven lanes, with a press
// (a few ticks off) and a release for every note, played in frames of 2 ms.
struct Press {
  uint32_t lane, time;  // time in ms since the song's start
  int32_t tick;
};

struct JudgeCounter : ChartListener {
  void OnJudge(uint32_t, uint16_t, int) override { ++judged; }
  int64_t judged = 0;
};

void BM_JudgeDenseChart(benchmark::State& state) {
  Stage stage;
  plat::ManualClock clock;
  plat::InstallManualClock(&clock);
  assets::KxmSample key;
  key.codec = 0x10001;
  key.data = assets::PcmWithFormat(plat::WaveFormat::Pcm(1, 22050, 16), assets::Bytes(256, 0));
  stage.Write("dense.kxm", assets::BuildKxmM30({key}, 0));
  assets::KxnSpec spec;
  spec.songId = 600;
  spec.bpm = 150.0f;  // 1600 ms a measure, 25/3 ms a tick
  spec.sampleFile = "dense.kxm";
  std::vector<assets::KxnEvent> events;
  std::vector<Press> presses;
  for (uint32_t n = 0; n < 10000; ++n) {
    const uint32_t m = n / 48, tick = (n % 48) * 4;
    events.push_back({m, static_cast<uint16_t>(2 + n % 7), tick, assets::KxnNote(1)});
    const int32_t at = static_cast<int32_t>(m * 192 + tick) + static_cast<int32_t>(n % 11) - 5;
    presses.push_back({n % 7, static_cast<uint32_t>(std::max(0, at) * 25 / 3), at});
  }
  spec.difficulties[0].packages = assets::PackEvents(events);
  spec.difficulties[0].noteCount = 10000;
  spec.difficulties[0].measureCount = 10000 / 48 + 1;
  const assets::Bytes chart = assets::BuildKxn(spec);
  stage.host.header.assign(chart.begin(), chart.begin() + kxn::kHeaderSize);
  const std::string path = stage.Write("dense.kxn", chart);
  const uint32_t songMs = (10000 / 48 + 1) * 1600 + 100;

  double judge = 0, walk = 0;
  JudgeCounter counter;
  for (auto _ : state) {
    KxnChart play;
    if (!play.Load(path.c_str(), 600, 0, LANE_MODE_NORMAL, 0)) state.SkipWithError("load failed");
    play.SetListener(&counter);
    play.Start();
    clock.ms += KxnChart::kLeadInMs;
    play.Tick(clock.ms);
    const uint32_t start = play.GetStartTime();

    const auto t0 = Clock::now();
    size_t next = 0;
    for (uint32_t now = 0; now <= songMs && play.GetState() == CHART_STATE_RUNNING; now += 2) {
      for (; next < presses.size() && presses[next].time <= now; ++next) {
        play.PushKeyEvent(presses[next].lane, 0, start + presses[next].time);
        play.PushKeyEvent(presses[next].lane, 1, start + presses[next].time + 1);
      }
      play.Tick(start + now);
    }
    const auto t1 = Clock::now();
    // The floor: the same frames and events through a ring, each event's note touched, no judging.
    KeyEventRing ring;
    int64_t sum = 0;
    next = 0;
    for (uint32_t now = 0; now <= songMs; now += 2) {
      for (; next < presses.size() && presses[next].time <= now; ++next) {
        ring.Push(presses[next].lane, 0, start + presses[next].time);
        ring.Push(presses[next].lane, 1, start + presses[next].time + 1);
      }
      KeyEvent e;
      while (ring.Pop(&e)) sum += e.dwTime + presses[(e.dwTime + e.wLane) % presses.size()].tick;
    }
    benchmark::DoNotOptimize(sum);
    const auto t2 = Clock::now();
    judge += Seconds(t0, t1);
    walk += Seconds(t1, t2);
  }
  plat::InstallManualClock(nullptr);
  state.counters["ratio"] = judge / walk;
  state.counters["judged_per_s"] = static_cast<double>(counter.judged) / judge;
  state.counters["judged_per_run"] = static_cast<double>(counter.judged) / static_cast<double>(state.iterations());
  state.counters["us_per_frame"] = 1e6 * judge / (static_cast<double>(state.iterations()) * (songMs / 2 + 1));
}
BENCHMARK(BM_JudgeDenseChart)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
