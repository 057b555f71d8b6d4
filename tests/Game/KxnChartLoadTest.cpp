// Chart loading: measure building in 32-bit floats, the lane maps, long-note pairing, the
// catalogue check and its notices, the song's samples and their retiming, and the refusals.
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "TestSupport/ChartFixture.h"
#include "Platform/Text.h"
#include "ByteStream/ByteStream.h"

using namespace gametest;

namespace {

std::vector<int32_t> Ticks(const std::vector<NoteRecord>& lane) {
  std::vector<int32_t> out;
  for (const NoteRecord& n : lane) out.push_back(n.nTick);
  return out;
}

}  // namespace

TEST_F(ChartTest, PlacesEventsOnStepsAndBuildsMeasuresInFloat32) {
  // 137.3 BPM: the times are sums of 32-bit floats, which differ from exact arithmetic.
  const float bpm = 137.3f;
  Song song(101, bpm);
  for (uint32_t tick : {0u, 38u, 76u, 114u, 152u}) song.Note(0, 0, tick);
  song.Note(3, 1, 0).Note(7, 1, 96);  // measures 1, 2 and 4 to 6 have no package
  ASSERT_EQ(LoadSong(song), 1);
  EXPECT_EQ(m_chart.GetState(), CHART_STATE_LOADED);
  EXPECT_EQ(Ticks(m_chart.GetLane(0)), (std::vector<int32_t>{0, 38, 76, 114, 152}));

  const auto& measures = m_chart.GetMeasures();
  ASSERT_EQ(measures.size(), 9u);  // measures 0..7 and the closing record
  float msAcc = 0.0f;
  for (uint32_t m = 0; m < measures.size(); ++m) {
    EXPECT_EQ(measures[m].dwMeasure, m);
    EXPECT_EQ(measures[m].nTick, static_cast<int32_t>(m * 192));
    EXPECT_EQ(measures[m].nTime, static_cast<int32_t>(std::floor(msAcc))) << m;
    msAcc += 240000.0f / bpm;
  }
  // The notes' times come from the measure's float cursor.
  const float msPerTick = 240000.0f / (bpm * 192.0f);
  float cursor = 0.0f;
  std::vector<int32_t> table;
  for (int i = 0; i < 192; ++i, cursor += msPerTick) table.push_back(static_cast<int32_t>(std::floor(cursor)));
  for (const NoteRecord& n : m_chart.GetLane(0)) {
    EXPECT_EQ(n.nTime, table[n.nTick]);
    EXPECT_EQ(n.wMeasure, 0);
    EXPECT_EQ(n.wFlag, 1);
  }
  // Measure 7's note, tick 96: its measure's cursor starts at measure 7's float start.
  float start7 = 0.0f;
  for (int m = 0; m < 7; ++m) start7 += 240000.0f / bpm;
  float c = start7;
  for (int i = 0; i < 96; ++i) c += msPerTick;
  ASSERT_EQ(m_chart.GetLane(1).size(), 2u);
  EXPECT_EQ(m_chart.GetLane(1)[1].nTime, static_cast<int32_t>(std::floor(c)));
  EXPECT_EQ(m_chart.GetLane(1)[1].nTick, 7 * 192 + 96);
  EXPECT_EQ(m_chart.GetTempoMap().GetPointCount(), 9u);
}

TEST_F(ChartTest, MeasureLengthAndTempoChanges) {
  Song song(101, 125.0f);
  song.Fraction(0, 0.75f).Note(0, 0, 0);         // 144 ticks, still 1920 ms
  song.Tempo(1, 0, 250.0f).Note(1, 0, 96);       // tick 0: replaces the measure-start point
  song.Tempo(2, 96, 125.0f).Tempo(2, 48, 0.0f);  // 0.0 changes nothing
  song.Note(3, 0, 0);
  ASSERT_EQ(LoadSong(song), 1);
  const auto& m = m_chart.GetMeasures();
  ASSERT_EQ(m.size(), 5u);
  EXPECT_EQ(m[1].nTick, 144);
  EXPECT_EQ(m[1].nTime, 1920);
  EXPECT_EQ(m[2].nTick, 144 + 192);
  EXPECT_EQ(m[2].nTime, 1920 + 960);        // a full measure at 250 BPM
  EXPECT_EQ(m[3].nTime, 2880 + 480 + 960);  // half at 250, half at 125
  EXPECT_EQ(m_chart.GetLane(0)[1].nTime, 1920 + 480);
  const TempoMap& tempo = m_chart.GetTempoMap();
  std::vector<std::tuple<int32_t, int32_t, float>> points;
  for (size_t i = 0; i < tempo.GetPointCount(); ++i)
    points.emplace_back(tempo.GetPoint(i).nTime, tempo.GetPoint(i).nTick, tempo.GetPoint(i).fBpm);
  EXPECT_EQ(points, (std::vector<std::tuple<int32_t, int32_t, float>>{{0, 0, 125.0f},
                                                                      {1920, 144, 250.0f},
                                                                      {2880, 336, 250.0f},
                                                                      {3360, 432, 125.0f},
                                                                      {4320, 528, 125.0f},
                                                                      {6240, 720, 125.0f}}));
}

TEST_F(ChartTest, TempoChangeAtTheFirstTickLeavesOnePoint) {
  Song song(101, 120.0f);
  song.Tempo(0, 0, 125.0f).Note(0, 0, 0);
  song.spec.difficulties[0].measureCount = 1;
  ASSERT_EQ(LoadSong(song), 1);
  const TempoMap& tempo = m_chart.GetTempoMap();
  ASSERT_EQ(tempo.GetPointCount(), 2u);  // the replaced start and the closing point
  EXPECT_EQ(tempo.GetPoint(0).fBpm, 125.0f);
  EXPECT_EQ(tempo.GetCursor(), 0u);
  EXPECT_EQ(tempo.GetPoint(1).nTime, 1920);
}

TEST_F(ChartTest, LaneMapsAreTheSameOnEveryRun) {
  Song song;
  for (int c = 0; c < 7; ++c) song.Note(0, c, 0, c + 1);  // the sample number names the channel
  auto lanesOf = [&](int mode, uint32_t seed) {
    EXPECT_EQ(LoadSong(song, mode, seed), 1);
    std::vector<uint32_t> out;
    for (int lane = 0; lane < 7; ++lane) out.push_back(kxn::SampleNumber(m_chart.GetLane(lane).at(0).dwValue));
    return out;
  };
  EXPECT_EQ(lanesOf(LANE_MODE_NORMAL, 9), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(lanesOf(LANE_MODE_MIRROR, 9), (std::vector<uint32_t>{7, 6, 5, 4, 3, 2, 1}));
  // The generator as a reference: state x 214013 + 2531011, draw (state >> 16) & 0x7FFF.
  for (uint32_t seed : {0u, 1234u, 4095u}) {
    uint32_t state = seed;
    int map[7] = {0, 1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 7; ++i) {
      state = state * 214013u + 2531011u;
      std::swap(map[i], map[((state >> 16) & 0x7FFF) % 7]);
    }
    std::vector<uint32_t> expected(7);
    for (int c = 0; c < 7; ++c) expected[map[c]] = c + 1;  // channel c feeds lane map[c]
    EXPECT_EQ(lanesOf(LANE_MODE_RANDOM, seed), expected) << seed;
  }
}

TEST_F(ChartTest, ShufflePerMeasureKeepsLongNotesInOneLane) {
  Song song;
  for (uint32_t m = 0; m < 40; ++m) song.Note(m, m % 7, 0, 1).Note(m, (m + 3) % 7, 96, 2);
  // A long note from measure 10 into measure 12, and a note 3 ticks before measure 20 starts.
  song.Note(10, 2, 48, 3, 2).Note(12, 2, 48, 3, 3).Note(19, 5, 189, 4);
  auto run = [&](uint32_t seed) {
    EXPECT_EQ(LoadSong(song, LANE_MODE_RANDOM_MEASURE, seed), 1);
    std::vector<std::pair<int32_t, int>> out;  // (tick, lane) of every note
    size_t total = 0;
    for (int lane = 0; lane < 7; ++lane) {
      const auto& notes = m_chart.GetLane(lane);
      total += notes.size();
      for (size_t i = 0; i < notes.size(); ++i) {
        out.emplace_back(notes[i].nTick, lane);
        if (i > 0) EXPECT_LE(notes[i - 1].nTick, notes[i].nTick);
        if (kxn::IsHead(notes[i].dwValue)) {  // its tail follows it in the same lane
          EXPECT_TRUE(i + 1 < notes.size() && kxn::LongKind(notes[i + 1].dwValue) == 3);
        }
      }
    }
    EXPECT_EQ(total, 83u);
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto a = run(77), b = run(77), c = run(78);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

// Events that share a channel and a tick are written so that they load at their own times: a
// second background sample on the next free background channel, a second note of a lane in a
// package of its own that the loader appends in order.
TEST_F(ChartTest, EventsSharingAChannelAndATickLoadAtTheirTimes) {
  Song song(101, 125.0f);  // 10 ms a tick
  const uint32_t a = assets::KxnNote(1), b = assets::KxnNote(2), c = assets::KxnNote(3), d = assets::KxnNote(4);
  song.Bg(0, 0, 0, a).Bg(0, 0, 0, b).Bg(0, 0, 150, c).Bg(0, 1, 0, d);  // list 1 already holds tick 0
  song.Note(0, 3, 0, 1).Note(0, 3, 0, 2).Note(0, 3, 100, 3).Note(1, 3, 0, 4);
  ASSERT_EQ(LoadSong(song), 1);

  // Every sample plays at its time: a at 0 and c at 1500 in list 0, d at 0 in list 1, and b at 0
  // in the first list free at that tick.
  auto times = [&](int list) {
    std::vector<std::pair<int32_t, uint32_t>> out;
    for (const BgRecord& r : m_chart.GetBgList(list)) out.emplace_back(r.nTime, r.dwValue);
    return out;
  };
  EXPECT_EQ(times(0), (std::vector<std::pair<int32_t, uint32_t>>{{0, a}, {1500, c}}));
  EXPECT_EQ(times(1), (std::vector<std::pair<int32_t, uint32_t>>{{0, d}}));
  EXPECT_EQ(times(2), (std::vector<std::pair<int32_t, uint32_t>>{{0, b}}));
  // The lane's notes are in tick order, both notes of tick 0 first.
  EXPECT_EQ(Ticks(m_chart.GetLane(3)), (std::vector<int32_t>{0, 0, 100, 192}));
  std::vector<uint32_t> samples;
  for (const NoteRecord& n : m_chart.GetLane(3)) samples.push_back(kxn::SampleNumber(n.dwValue));
  EXPECT_EQ(samples, (std::vector<uint32_t>{1, 2, 3, 4}));

  // Played through: both samples of tick 0 are due in the first frame, c not before 1500 ms.
  struct Counter : ChartListener {
    void OnSample(uint32_t value, int) override { due.push_back(value); }
    std::vector<uint32_t> due;
  } counter;
  m_chart.SetListener(&counter);
  m_chart.Start();
  m_clock.ms += KxnChart::kLeadInMs;
  m_chart.Tick(m_clock.ms);
  const uint32_t start = m_chart.GetStartTime();
  m_chart.Tick(start);
  EXPECT_EQ(counter.due.size(), 3u);
  m_chart.Tick(start + 1495);
  EXPECT_EQ(counter.due.size(), 3u);
  m_chart.Tick(start + 1496);
  EXPECT_EQ(counter.due.size(), 4u);
}

// A package may lie at or beyond the header's measure count, up to measure 300 (the most measures a
// chart may have); the measures up to it are built as usual.
TEST_F(ChartTest, PackagesUpToMeasure300LoadWhateverTheMeasureCount) {
  struct Case {
    uint32_t lastMeasure;
    uint32_t measureCount;  // in the header
    int loads;
  } cases[] = {{2, 2, 1}, {3, 2, 1}, {40, 2, 1}, {300, 1, 1}, {300, 300, 1}, {301, 2, 0}, {1000, 2, 0}};
  for (const Case& c : cases) {
    Song song(101, 125.0f);
    song.Note(0, 0, 0).Note(1, 1, 0).Note(c.lastMeasure, 2, 96);
    song.spec.difficulties[0].measureCount = c.measureCount;
    EXPECT_EQ(LoadSong(song), c.loads) << c.lastMeasure << " of " << c.measureCount;
    if (!c.loads) continue;
    const auto& measures = m_chart.GetMeasures();
    ASSERT_EQ(measures.size(), c.lastMeasure + 2) << c.lastMeasure;  // and the closing record
    EXPECT_EQ(measures.back().nTick, static_cast<int32_t>((c.lastMeasure + 1) * 192));
    EXPECT_EQ(measures.back().nTime, static_cast<int32_t>((c.lastMeasure + 1) * 1920));
    ASSERT_EQ(m_chart.GetLane(2).size(), 1u);
    EXPECT_EQ(m_chart.GetLane(2)[0].nTick, static_cast<int32_t>(c.lastMeasure * 192 + 96));
    EXPECT_EQ(m_chart.GetHighestMeasure(), static_cast<int>(c.lastMeasure));
  }
  // The per-measure shuffle works on every built measure.
  Song song(101, 125.0f);
  song.Note(0, 0, 0).Note(300, 2, 96);
  song.spec.difficulties[0].measureCount = 1;
  EXPECT_EQ(LoadSong(song, LANE_MODE_RANDOM_MEASURE, 5), 1);
}

TEST_F(ChartTest, RemovesUnpairedLongNotes) {
  struct Case {
    const char* name;
    std::vector<uint32_t> kinds;  // long-note kinds of the lane's notes, ticks 0, 12, 24...
    std::vector<int32_t> kept;    // ticks that remain
  } cases[] = {
      {"leading tail", {3, 0, 2, 3}, {12, 24, 36}},
      {"plain inside", {2, 0, 3}, {0, 24}},
      {"second head", {2, 2, 3}, {0, 24}},
      {"open at the end", {0, 2, 0}, {0}},
      {"kind 1 is plain when pairing", {2, 1, 3, 1}, {0, 24, 36}},
  };
  for (const Case& c : cases) {
    Song song;
    for (size_t i = 0; i < c.kinds.size(); ++i) song.Note(0, 4, static_cast<uint32_t>(i * 12), 1, c.kinds[i]);
    ASSERT_EQ(LoadSong(song), 1) << c.name;
    EXPECT_EQ(Ticks(m_chart.GetLane(4)), c.kept) << c.name;
  }
}

TEST_F(ChartTest, LoadsSamplesIntoSongSlots) {
  Song song;
  song.Note(0, 0, 0, 2).Bg(0, 0, 0, assets::KxnNote(2, 1));  // second-bank sample 2 is used, 1 is not
  ASSERT_EQ(LoadSong(song), 1);
  for (int slot : {0, 1, 2, 3, 1001}) EXPECT_NE(m_sound->GetSongSample(slot), nullptr) << slot;
  EXPECT_EQ(m_sound->GetSongSample(1000), nullptr);  // no event uses it: not decoded
  EXPECT_EQ(m_sound->GetSongSample(4), nullptr);
}

// Only second-bank background numbers index the table of used samples; every other event keeps
// whatever sample number it carries, even one that names no sample.
TEST_F(ChartTest, KeepsNotesWhoseSampleNumbersNameNoSample) {
  Song song;
  const uint32_t tail = assets::KxnNote(0, 0, 3);  // a tail without a sound of its own
  song.Note(0, 2, 0, 1, 2).events.push_back({0, 4, 96, tail});
  const uint32_t silent = assets::KxnNote(0, 0, 0, 5, 9);  // sample 0 with a pan and a volume
  song.events.push_back({0, 5, 0, silent});
  song.events.push_back({0, 6, 0, assets::KxnNote(4095)});
  song.events.push_back({0, 7, 0, assets::KxnNote(1500, 1)});  // a lane note of the second bank
  song.Bg(0, 2, 0, silent).Bg(0, 2, 48, assets::KxnNote(1200));
  ASSERT_EQ(LoadSong(song), 1);
  ASSERT_EQ(m_chart.GetLane(2).size(), 2u);
  EXPECT_EQ(m_chart.GetLane(2)[1].dwValue, tail);
  struct Case {
    int lane;
    uint32_t value;
  } cases[] = {{3, silent}, {4, assets::KxnNote(4095)}, {5, assets::KxnNote(1500, 1)}};
  for (const Case& c : cases) {
    ASSERT_EQ(m_chart.GetLane(c.lane).size(), 1u) << c.lane;
    EXPECT_EQ(m_chart.GetLane(c.lane)[0].dwValue, c.value) << c.lane;
  }
  std::vector<uint32_t> bg;
  for (const BgRecord& r : m_chart.GetBgList(2)) bg.push_back(r.dwValue);
  EXPECT_EQ(bg, (std::vector<uint32_t>{silent, assets::KxnNote(1200)}));
  EXPECT_EQ(m_sound->GetSongSample(1000), nullptr);  // no second-bank background event uses it
}

TEST_F(ChartTest, OlderSampleFilesPlayOggEventsFortyMsLater) {
  Song song(101, 125.0f);
  song.spec.version = 2.0f;  // the older directory form, read plain
  song.Bg(0, 0, 0, assets::KxnNote(1, 1)).Bg(0, 0, 2, assets::KxnNote(1, 0)).Bg(0, 0, 4, assets::KxnNote(2, 0));
  song.Bg(0, 0, 8, assets::KxnNote(2, 0)).Bg(0, 1, 10, assets::KxnNote(1, 1));
  const auto pcm = soundtest::ConstantPcm16(500, 32);
  const auto ogg = assets::EncodeOggVorbis(std::vector<int16_t>(2000, 300), 1, 22050);
  song.kxm = assets::BuildKxmOld("KXM", {{"w", plat::WaveFormat::Pcm(1, 22050, 16), pcm}}, {{"o", ogg}}, 0);
  ASSERT_EQ(LoadSong(song), 1);
  std::vector<std::pair<int32_t, uint32_t>> list0;
  for (const BgRecord& r : m_chart.GetBgList(0)) list0.emplace_back(r.nTime, r.dwValue);
  EXPECT_EQ(list0, (std::vector<std::pair<int32_t, uint32_t>>{{20, assets::KxnNote(1, 0)},
                                                              {40, assets::KxnNote(2, 0)},
                                                              {40, assets::KxnNote(1, 1)},
                                                              {80, assets::KxnNote(2, 0)}}));
  EXPECT_EQ(m_chart.GetBgList(1).at(0).nTime, 140);
  EXPECT_NE(m_sound->GetSongSample(1000), nullptr);
  EXPECT_NE(m_sound->GetSongSample(0), nullptr);

  Song m30(101, 125.0f);  // an M30 sample file is not retimed
  m30.Bg(0, 0, 0, assets::KxnNote(1, 1));
  ASSERT_EQ(LoadSong(m30), 1);
  EXPECT_EQ(m_chart.GetBgList(0).at(0).nTime, 0);
}

TEST_F(ChartTest, CatalogueCheckAndItsNotices) {
  Song song;
  song.Note(0, 0, 0);
  const assets::Bytes chart = assets::BuildKxn(song.Finish());
  const std::string path = WriteChart(chart, song.kxm, "song.kxm", false);

  EXPECT_EQ(m_chart.Load(path.c_str(), 101, 0, 0, 0), 0);
  ASSERT_EQ(m_host.m_vNotices.size(), 1u);
  EXPECT_EQ(m_host.m_vNotices[0], "Music file error [song.kxn] Pleasere-download to fix it");
  EXPECT_EQ(m_host.m_vCodes[0], NOTICE_CODE_PLAIN);

  auto entryWith = [&](const std::function<void(assets::KxnSpec&)>& change) {
    assets::KxnSpec spec = song.Finish();
    change(spec);
    return assets::BuildKxnHeader(spec);
  };
  struct Case {
    const char* name;
    assets::Bytes entry;
    int loads;
  } cases[] = {
      {"same", assets::Bytes(chart.begin(), chart.begin() + 300), 1},
      {"title in other case", entryWith([](auto& s) { s.title = "TEST song"; }), 1},
      {"other title", entryWith([](auto& s) { s.title = "Test Song 2"; }), 0},
      {"other note count", entryWith([](auto& s) { s.difficulties[0].noteCount = 2; }), 0},
      {"other id in the entry", entryWith([](auto& s) { s.songId = 102; }), 0},
  };
  for (const Case& c : cases) {
    m_host.m_vNotices.clear();
    m_host.m_Entries[101] = c.entry;
    EXPECT_EQ(m_chart.Load(path.c_str(), 101, 0, 0, 0), c.loads) << c.name;
    if (c.loads)
      EXPECT_TRUE(m_host.m_vNotices.empty()) << c.name;
    else
      EXPECT_EQ(m_host.m_vNotices, std::vector<std::string>{plat::Lit("此歌曲文件被破坏或尚未注册过.")}) << c.name;
  }

  Song tutorial(8888);  // the tutorial chart needs no catalogue entry
  tutorial.Note(0, 0, 0);
  m_host.m_vNotices.clear();
  EXPECT_EQ(m_chart.Load(WriteChart(assets::BuildKxn(tutorial.Finish()), tutorial.kxm, "song.kxm", false).c_str(), 8888,
                         0, 0, 0),
            1);
  EXPECT_TRUE(m_host.m_vNotices.empty());
}

// Every corrupt chart is refused (without a message) and leaves nothing playable.
TEST_F(ChartTest, RefusesCorruptCharts) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  auto base = [] {
    Song s;
    s.Note(0, 0, 0).Note(1, 1, 96).Bg(1, 0, 0, assets::KxnNote(1, 1));
    return s;
  };
  // Either a change of the song, or a change of the written bytes.
  struct Case {
    const char* name;
    std::function<void(Song&)> song;
    std::function<void(assets::Bytes&)> bytes;
  } cases[] = {
      {"short file", nullptr, [](auto& b) { b.resize(299); }},
      {"wrong tag", [](Song& s) { s.spec.tag = "kxm"; }, nullptr},
      {"more than 300 measures", [](Song& s) { s.spec.difficulties[0].measureCount = 301; }, nullptr},
      {"marking check word", [](Song& s) { s.spec.checkWord = assets::MarkingCheckWord(101, 2.9f); }, nullptr},
      {"marking check word 2.8",
       [](Song& s) {
         s.spec.version = 2.8f;
         s.spec.checkWord = assets::MarkingCheckWord(101, 2.8f);
       },
       nullptr},
      {"package offset past the end", nullptr, [](auto& b) { ByteWriter(b).U32At(284, uint32_t(b.size())); }},
      {"packages past the end", nullptr, [](auto& b) { b.resize(b.size() - 2); }},
      {"package count past the end", nullptr, [](auto& b) { ByteWriter(b).U32At(64, 1000000); }},
      {"channel 34",
       [](Song& s) {
         s.events.push_back({1, 34, 0, 1});
       },
       nullptr},
      {"event count 0", nullptr,
       [](auto& b) {
         b[300 + 6] = 0;
         b[300 + 7] = 0;
       }},
      {"event count 193", nullptr, [](auto& b) { b[300 + 6] = 193; }},
      {"second-bank sample number 0",
       [](Song& s) {
         s.events.push_back({1, 9, 0, assets::KxnNote(0, 1)});
       },
       nullptr},
      {"sample above the bank",
       [](Song& s) {
         s.events.push_back({1, 9, 0, assets::KxnNote(1001, 1)});
       },
       nullptr},
      {"measure above 300",
       [](Song& s) {
         s.Note(301, 0, 0);
         s.spec.difficulties[0].measureCount = 2;
       },
       nullptr},
      {"header tempo 0", [](Song& s) { s.spec.bpm = 0.0f; }, nullptr},
      {"header tempo negative", [](Song& s) { s.spec.bpm = -120.0f; }, nullptr},
      {"header tempo NaN", [nan](Song& s) { s.spec.bpm = nan; }, nullptr},
      {"tiny tempo", [](Song& s) { s.spec.bpm = 1e-30f; }, nullptr},
      {"tempo event negative", [](Song& s) { s.Tempo(1, 0, -5.0f); }, nullptr},
      {"tempo event NaN", [nan](Song& s) { s.Tempo(1, 0, nan); }, nullptr},
      {"fraction negative", [](Song& s) { s.Fraction(1, -0.5f); }, nullptr},
      {"fraction NaN", [nan](Song& s) { s.Fraction(1, nan); }, nullptr},
      {"fraction huge", [](Song& s) { s.Fraction(1, 3e37f); }, nullptr},
      {"sample file with a folder", [](Song& s) { s.spec.sampleFile = "..\\song.kxm"; }, nullptr},
      {"sample file with a slash", [](Song& s) { s.spec.sampleFile = "a/song.kxm"; }, nullptr},
      {"sample file dot dot", [](Song& s) { s.spec.sampleFile = ".."; }, nullptr},
      {"sample file with a drive", [](Song& s) { s.spec.sampleFile = "C:song.kxm"; }, nullptr},
      {"sample file without terminator", [](Song& s) { s.spec.sampleFile = std::string(32, 'a'); }, nullptr},
      {"sample file missing", [](Song& s) { s.spec.sampleFile = "other.kxm"; }, nullptr},
  };
  for (const Case& c : cases) {
    Song song = base();
    if (c.song) c.song(song);
    assets::Bytes bytes = assets::BuildKxn(song.Finish());
    if (c.bytes) c.bytes(bytes);
    m_host.m_vNotices.clear();
    m_chart.Clear();
    const std::string path = WriteChart(bytes, song.kxm);
    EXPECT_EQ(m_chart.Load(path.c_str(), 101, 0, 0, 0), 0) << c.name;
    EXPECT_NE(m_chart.GetState(), CHART_STATE_LOADED) << c.name;
    EXPECT_TRUE(m_host.m_vNotices.empty()) << c.name;
  }
  // The base chart itself loads, and wrong arguments are refused.
  const std::string path = WriteChart(assets::BuildKxn(base().Finish()), base().kxm);
  EXPECT_EQ(m_chart.Load(path.c_str(), 101, 0, 0, 0), 1);
  EXPECT_EQ(m_chart.Load(path.c_str(), 102, 0, 0, 0), 0);
  EXPECT_EQ(m_chart.Load(path.c_str(), 101, 3, 0, 0), 0);
  EXPECT_EQ(m_chart.Load(nullptr, 101, 0, 0, 0), 0);
  EXPECT_EQ(m_chart.Load("MUSIC\\none.kxn", 101, 0, 0, 0), 0);
}

TEST_F(ChartTest, CheckWordsOfOtherFormsPass) {
  struct Case {
    float version;
    uint32_t checkWord;
    int loads;
  } cases[] = {
      {2.9f, 0, 1},
      {2.9f, assets::MarkingCheckWord(101, 2.9f) ^ 0x10000, 1},
      {2.7f, assets::MarkingCheckWord(101, 2.7f), 0},
      {3.0f, assets::MarkingCheckWord(101, 3.0f), 0},
      {2.6f, assets::MarkingCheckWord(101, 2.9f), 1},    // below 27: not tested
      {-1.0f, assets::MarkingCheckWord(101, -1.0f), 0},  // code -10, taken as 16 bits: 65526
  };
  struct Code {
    float version;
    uint16_t code;
  } codes[] = {
      {2.7f, 27},
      {2.8f, 28},
      {2.9f, 29},
      {3.0f, 30},
      {-1.0f, 65526},
      {6556.0f, 24},  // the low 16 bits of the code
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {1e10f, 0},
  };
  for (const Code& c : codes) EXPECT_EQ(kxn::VersionCode(c.version), c.code) << c.version;
  for (const Case& c : cases) {
    Song song;
    song.Note(0, 0, 0);
    song.spec.version = c.version;
    song.spec.checkWord = c.checkWord;
    if (c.version >= 3.0f) song.kxm = assets::BuildKxmM30({PcmSample(0, false)}, 0);
    EXPECT_EQ(LoadSong(song), c.loads) << c.version << " " << std::hex << c.checkWord;
  }
}

TEST(ChartPathTest, BuildsMusicPathsOnlyFromPlainNames) {
  struct Case {
    std::string field;
    size_t width;
    const char* expected;
  } cases[] = {
      {std::string("rvma100.kxm\0", 12), 32, "MUSIC\\rvma100.kxn"},
      {std::string("..\0", 3), 32, nullptr},
      {std::string("a\\b.kxm\0", 8), 32, nullptr},
      {std::string("a/b.kxm\0", 8), 32, nullptr},
      {std::string("C:b.kxm\0", 8), 32, nullptr},
      {std::string(32, 'a'), 32, nullptr},  // no terminator within the field
      {std::string("\0", 1), 32, nullptr},
  };
  for (const Case& c : cases) {
    std::string field = c.field;
    field.resize(std::max<size_t>(field.size(), c.width), '\0');
    char out[40];
    const bool ok = KxnChart::BuildChartPath(field.data(), c.width, out, sizeof out);
    EXPECT_EQ(ok, c.expected != nullptr) << c.field;
    EXPECT_STREQ(out, c.expected ? c.expected : "") << c.field;
  }
  char small[10];
  EXPECT_FALSE(KxnChart::BuildChartPath("rvma100.kxm", 32, small, sizeof small));
}
