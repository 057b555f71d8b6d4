// Play-field benchmarks: one play-field frame at the densest point of a generated chart (seven lanes
// full of notes and long notes with their tails, measure lines, the HUD pictures and the digits)
// drawn into the back buffer, against copying one 800 x 600 16-bit frame; and the judgement, sample
// and empty-press events of a 10,000-note song through the play field's accounting and key sounds,
// against walking the same events through a listener that only adds them up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Display/DXSurface.h"
#include "Display/Display.h"
#include "Display/DisplayManager.h"
#include "Display/ProgramImage.h"
#include "Display/SurfaceManager.h"
#include "BenchSupport.h"
#include "Game/ChartHost.h"
#include "Play/DigitRenderer.h"
#include "Play/PlayField.h"
#include "Play/PlayHud.h"
#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "Platform/Audio.h"
#include "Platform/Clock.h"
#include "Platform/FileSystem.h"
#include "Platform/FontEngine.h"
#include "Platform/Settings.h"
#include "Platform/VideoTest.h"
#include "Sound/SoundManager.h"
#include "Utility/ArchiveAccess.h"
#include "Utility/EventListener.h"
#include "Utility/PackingFile.h"
#include "assets/ArchiveWriter.h"
#include "assets/KxmWriter.h"
#include "assets/KxnWriter.h"
#include "assets/PlaySheets.h"

namespace {

using benchsupport::Clock;
using benchsupport::EchoHost;
using benchsupport::Seconds;

struct PlayArchive : ArchiveAccess {
  int OpenArchive(int n) override { return n == 2 ? file.Open() : 0; }
  int CloseArchive(int n) override { return n == 2 ? file.Close() : 0; }
  int FindArchiveEntry(int n, const char* name, PackEntry* entry) override {
    return n == 2 ? file.FindEntry(name, entry) : 0;
  }
  int SeekArchiveEntry(int n, File& f, uint32_t offset) override { return n == 2 ? file.SeekEntry(f, offset) : 0; }
  PackingFile file;
};

struct NullOwner : EventListener {
  int OnNotify(int32_t, uint32_t, intptr_t, intptr_t) override { return 0; }
  int OnMessage(int32_t, intptr_t a, intptr_t, intptr_t) override { return static_cast<int>(notices += a); }
  int64_t notices = 0;
};

// A temporary installation with the offline sound device and a sound manager; the display and the
// play archive when a frame is to be drawn.
struct Stage {
  std::filesystem::path folder;
  plat::ManualClock clock;
  plat::TestVideo video;
  std::unique_ptr<SoundManager> sound;
  EchoHost host;
  PlayArchive archive;
  std::unique_ptr<SurfaceManager> surfaces;
  std::unique_ptr<DisplayManager> display;
  std::unique_ptr<DigitRenderer> digits;

  Stage() {
    folder =
        std::filesystem::temp_directory_path() / ("rivva-playfield-bench-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder / "MUSIC");
    std::filesystem::create_directories(folder / "settings");
    plat::SetSettingsFolder((folder / "settings").string());
    plat::SetInstallFolder(folder.string());
    clock.ms = 100000;
    plat::InstallManualClock(&clock);
    plat::InstallAudioDevice(std::make_shared<plat::OfflineAudioDevice>());
    sound = std::make_unique<SoundManager>();
    sound->InitDevice(0x60000000);
    SetChartHost(&host);
  }
  ~Stage() {
    digits.reset();
    display.reset();
    surfaces.reset();
    SetArchiveAccess(nullptr);
    SetChartHost(nullptr);
    sound.reset();
    plat::InstallAudioDevice(nullptr);
    plat::InstallManualClock(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  void StartDisplay() {
    plat::SetFixedCellFonts(true);
    video.Config().waitForVerticalBlank = false;
    plat::InstallTestVideo(&video);
    surfaces = std::make_unique<SurfaceManager>();
    surfaces->Init(SURFACE_MANAGER_GROUP, 0);
    display = std::make_unique<DisplayManager>();
    display->Init(DISPLAY_MANAGER_GROUP, 0);
    assets::ArchiveWriter writer;
    for (auto& [name, data] : assets::PlaySheetEntries()) writer.AddFile(name, std::move(data));
    writer.SetTable("Playing.txt", std::string("play"));
    const std::string path = (folder / "Playing1.vqi").string();
    writer.WriteTo(path);
    archive.file.SetPath(path.c_str());
    SetArchiveAccess(&archive);
    digits = std::make_unique<DigitRenderer>();
    digits->Init(DIGIT_RENDERER_GROUP, 0);
    digits->Load();
  }
  // Writes MUSIC\bench.kxn with its sample file (seven PCM key sounds) and lists its header.
  void WriteSong(assets::KxnSpec spec) {
    std::vector<assets::KxmSample> samples;
    for (uint32_t i = 0; i < 7; ++i) {
      assets::KxmSample s;
      s.name = "key" + std::to_string(i);
      s.codec = 0x10001;
      s.index = i;
      s.data = assets::PcmWithFormat(plat::WaveFormat::Pcm(1, 22050, 16),
                                     assets::PcmBytes(assets::MakeTone(400.0 + 50 * i, 4410, 22050, 1, 3000.0)));
      samples.push_back(std::move(s));
    }
    assets::WriteHostFile((folder / "MUSIC" / "bench.kxm").string(), assets::BuildKxmM30(samples, 0));
    spec.sampleFile = "bench.kxm";
    spec.difficulties[0].noteCount = assets::CountLaneNotes(spec.difficulties[0].packages);
    spec.difficulties[0].measureCount = assets::MeasureSpan(spec.difficulties[0].packages);
    const assets::Bytes chart = assets::BuildKxn(spec);
    host.header.assign(chart.begin(), chart.begin() + kxn::kHeaderSize);
    assets::WriteHostFile((folder / "MUSIC" / "bench.kxn").string(), chart);
    g_GameData.Clear();
    g_MyInfo.Clear();
    g_MyInfo.ResetScore(true);
    g_GameData.m_Room.m_nSong = spec.songId;
  }
};

double CopyFloor(std::vector<uint16_t>& from, std::vector<uint16_t>& to) {
  const auto start = Clock::now();
  std::memcpy(to.data(), from.data(), from.size() * 2);
  benchmark::DoNotOptimize(to.data());
  benchmark::ClobberMemory();
  return Seconds(start, Clock::now());
}

// 125 BPM (10 ms a tick), speed index 0 (7 pixels a tick, 64 ticks ahead). Every lane, every
// measure: a long note over ticks 0..24, plain notes every 4 ticks from 32 to 92, a long note over
// 96..120 and plain notes from 128 to 188 (odd lanes 4 ticks later), so that 64 ticks hold about a
// dozen pictures per lane.
assets::KxnSpec DenseSpec() {
  assets::KxnSpec spec;
  spec.songId = 700;
  spec.bpm = 125.0f;
  spec.title = "Dense";
  std::vector<assets::KxnEvent> events;
  for (uint32_t m = 0; m < 8; ++m)
    for (int lane = 0; lane < 7; ++lane) {
      const uint16_t channel = static_cast<uint16_t>(2 + lane);
      const uint32_t shift = lane % 2 ? 4 : 0;
      const uint32_t sample = 1 + static_cast<uint32_t>(lane);
      for (uint32_t base : {0u, 96u}) {
        events.push_back({m, channel, base + shift, assets::KxnNote(sample, 0, 2)});
        events.push_back({m, channel, base + 24 + shift, assets::KxnNote(sample, 0, 3)});
        for (uint32_t t = base + 32; t + shift < base + 96 && t + shift < 192; t += 4)
          events.push_back({m, channel, t + shift, assets::KxnNote(sample)});
      }
    }
  spec.difficulties[0].packages = assets::PackEvents(events);
  return spec;
}

void BM_PlayFieldFrame(benchmark::State& state) {
  Stage stage;
  stage.StartDisplay();
  stage.WriteSong(DenseSpec());
  plat::WriteProfileString("NOTE", "NoteTail", "3", "option.ini");
  PlayHud hud;
  uint32_t size = 0;
  const uint8_t* image = FindProgramResource("BINARY", kProgramImageId, &size);
  hud.Load(image, size);
  NullOwner owner;
  PlayField field;
  field.SetOwner(&owner);
  field.SetHud(&hud);
  field.LoadNotePictures(image + kNotesOffset, kNotesSize);
  if (!field.LoadSong("bench.kxm")) {
    state.SkipWithError("load failed");
    return;
  }
  field.Start();
  hud.beat.Start(125.0f);
  stage.clock.ms += KxnChart::kLeadInMs;
  field.Update();
  field.GetNoteView().SetShownLength(NoteView::kMaxLength);
  // Measure 3 plus 20 ticks: the long notes of every lane in view with a window of plain notes.
  stage.clock.ms = field.GetChart().GetStartTime() + 3 * 1920 + 200;
  field.Update();
  DXSurface* back = g_pDisplay->GetBackBuffer();
  const plat::Rect lanes{3, 0, 196, 480};
  std::vector<uint16_t> from(800 * 600, 0x1234), to(800 * 600);

  double frame = 0, floor = 0;
  for (auto _ : state) {
    floor += CopyFloor(from, to);
    const auto t0 = Clock::now();
    hud.beat.Tick();
    field.Update();
    hud.glow.SetFrame(hud.beat.GetState());
    hud.glow.Draw();
    hud.indicator.Draw(false);
    field.GetMeasureSurface()->DrawKeyed(back, 3, 0, &lanes);
    field.GetNoteSurface()->DrawKeyed(back, 3, 0, &lanes);
    DigitRenderer& d = *stage.digits;
    d.DrawJamCount(12, 102, 120);
    d.DrawPlayTime(115, 382, 569);
    d.DrawScore(1234567, 175, 567);
    d.DrawNoteCount(g_MyInfo.m_wCool, 305, 534);
    d.DrawNoteCount(g_MyInfo.m_wGood, 375, 534);
    d.DrawNoteCount(g_MyInfo.m_wBad, 305, 544);
    d.DrawNoteCount(g_MyInfo.m_wMiss, 375, 544);
    d.DrawNoteCount(g_MyInfo.m_wMaxCombo, 375, 515);
    d.DrawEqualizerFrame(7, 416, 588);
    d.DrawEqualizerFrame(7, 424, 588);
    for (int b = 0; b < 5; ++b) d.DrawBufferGauge(0, 20 + 22 * b, 590);
    frame += Seconds(t0, Clock::now());
  }
  state.counters["ratio"] = frame / floor;
  state.counters["frame_us"] = 1e6 * frame / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlayFieldFrame)->Unit(benchmark::kMicrosecond);

// One event the chart reported.
struct Recorded {
  enum Kind : uint8_t { JUDGE, SAMPLE, EMPTY } kind;
  uint16_t code;
  int lane;
  uint32_t value;
};

struct Recorder : ChartListener {
  void OnJudge(uint32_t value, uint16_t code, int lane) override {
    events.push_back({Recorded::JUDGE, code, lane, value});
  }
  void OnSample(uint32_t value, int channel) override { events.push_back({Recorded::SAMPLE, 0, channel, value}); }
  void OnEmptyPress(uint32_t value, int lane) override { events.push_back({Recorded::EMPTY, 0, lane, value}); }
  std::vector<Recorded> events;
};

// The floor's listener: adds every event up.
struct Summer : ChartListener {
  void OnJudge(uint32_t value, uint16_t code, int lane) override { sum += value + code + lane; }
  void OnSample(uint32_t value, int channel) override { sum += value + channel; }
  void OnEmptyPress(uint32_t value, int lane) override { sum += value ^ lane; }
  uint64_t sum = 0;
};

void Replay(const std::vector<Recorded>& events, ChartListener& to) {
  for (const Recorded& e : events) {
    switch (e.kind) {
      case Recorded::JUDGE:
        to.OnJudge(e.value, e.code, e.lane);
        break;
      case Recorded::SAMPLE:
        to.OnSample(e.value, e.lane);
        break;
      default:
        to.OnEmptyPress(e.value, e.lane);
        break;
    }
  }
}

void BM_ScoreTenThousandNotes(benchmark::State& state) {
  Stage stage;
  // 10,000 notes at 150 BPM, 48 positions a measure taking turns over the seven lanes; every 35th
  // note a long note's head whose tail is the lane's next note; a background sample every beat.
  // Presses (released a millisecond later) up to 10 ticks off, every 13th note and every tail left
  // alone, every 17th note pressed 40 ticks late.
  assets::KxnSpec spec;
  spec.songId = 800;
  spec.bpm = 150.0f;
  std::vector<assets::KxnEvent> events;
  struct Press {
    uint32_t lane;
    int32_t tick;
  };
  std::vector<Press> presses;
  for (uint32_t n = 0; n < 10000; ++n) {
    const uint32_t m = n / 48, tick = (n % 48) * 4, lane = n % 7;
    const uint32_t kind = n % 35 == 0 ? 2 : (n % 35 == 7 ? 3 : 0);
    events.push_back({m, static_cast<uint16_t>(2 + lane), tick, assets::KxnNote(1 + lane, 0, kind)});
    if (n % 13 == 0 || kind == 3) continue;
    const int32_t off = n % 17 == 0 ? 40 : static_cast<int32_t>(n % 21) - 10;
    presses.push_back({lane, static_cast<int32_t>(m * 192 + tick) + off});
  }
  for (uint32_t m = 0; m <= 10000 / 48; ++m)
    for (uint32_t beat = 0; beat < 4; ++beat) events.push_back({m, 9, beat * 48, assets::KxnNote(1 + beat)});
  spec.difficulties[0].packages = assets::PackEvents(events);
  stage.WriteSong(spec);

  // The chart's events of one play, recorded once.
  Recorder recorder;
  {
    KxnChart chart;
    if (!chart.Load("MUSIC\\bench.kxn", 800, 0, LANE_MODE_NORMAL, 0)) {
      state.SkipWithError("load failed");
      return;
    }
    chart.SetListener(&recorder);
    chart.Start();
    stage.clock.ms += KxnChart::kLeadInMs;
    chart.Tick(stage.clock.ms);
    const uint32_t start = chart.GetStartTime();
    std::sort(presses.begin(), presses.end(), [](const Press& a, const Press& b) { return a.tick < b.tick; });
    size_t next = 0;
    for (uint32_t now = 0; chart.GetState() == CHART_STATE_RUNNING; now += 2) {
      for (; next < presses.size() && presses[next].tick * 25 / 3 <= static_cast<int32_t>(now); ++next) {
        const uint32_t at = start + static_cast<uint32_t>(std::max(0, presses[next].tick) * 25 / 3);
        chart.PushKeyEvent(presses[next].lane, 0, at);
        chart.PushKeyEvent(presses[next].lane, 1, at + 1);
      }
      chart.Tick(start + now);
    }
  }

  NullOwner owner;
  PlayField field;
  field.SetOwner(&owner);
  if (!field.LoadSong("bench.kxm")) {
    state.SkipWithError("load failed");
    return;
  }
  Summer summer;
  double through = 0, walk = 0;
  for (auto _ : state) {
    g_MyInfo.ResetScore(true);
    const auto t0 = Clock::now();
    Replay(recorder.events, field);
    const auto t1 = Clock::now();
    Replay(recorder.events, summer);
    benchmark::DoNotOptimize(summer.sum);
    const auto t2 = Clock::now();
    through += Seconds(t0, t1);
    walk += Seconds(t1, t2);
  }
  const double n = static_cast<double>(recorder.events.size());
  state.counters["ratio"] = through / walk;
  state.counters["events_per_run"] = n;
  state.counters["events_per_s"] = n * static_cast<double>(state.iterations()) / through;
  state.counters["score"] = g_MyInfo.m_nScore;
}
BENCHMARK(BM_ScoreTenThousandNotes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
