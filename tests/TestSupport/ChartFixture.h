// Test fixtures of the play engine: a temporary installation with the offline audio device and a
// sound manager, a chart host with catalogue entries, a manual clock, and songs written by the
// assets library (chart and sample file) from events placed by measure and tick.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Game/ChartHost.h"
#include "Game/KxnChart.h"
#include "Platform/Clock.h"
#include "Sound/SoundManager.h"
#include "TestSupport/SoundFixture.h"
#include "TestSupport/TestServices.h"
#include "assets/KxmWriter.h"
#include "assets/KxnWriter.h"

namespace gametest {

// The catalogue, and the application services that the loader's notices go to.
class FakeHost : public ChartHost, public testsupport::QuietServices {
 public:
  const uint8_t* FindSongHeader(uint32_t songId) override {
    auto it = m_Entries.find(songId);
    return it == m_Entries.end() ? nullptr : it->second.data();
  }
  bool RequestNotice(int code, const char* text) override {
    m_vCodes.push_back(code);
    m_vNotices.emplace_back(text);
    return true;
  }

  std::map<uint32_t, assets::Bytes> m_Entries;
  std::vector<std::string> m_vNotices;
  std::vector<int> m_vCodes;
};

// A short mono PCM sample with its wave format in front (codec 0x10001).
inline assets::KxmSample PcmSample(uint32_t index, bool musicBank, int16_t level = 1000) {
  assets::KxmSample s;
  s.name = "s" + std::to_string(index);
  s.codec = 0x10001;
  s.bank = musicBank ? 0x80000000u : 0;
  s.index = index;
  s.data = assets::PcmWithFormat(plat::WaveFormat::Pcm(1, 22050, 16), soundtest::ConstantPcm16(level, 64));
  return s;
}

// A song: the chart's spec, its events for difficulty 0, and the sample file's bytes.
struct Song {
  assets::KxnSpec spec;
  std::vector<assets::KxnEvent> events;
  assets::Bytes kxm;

  Song(uint32_t id = 101, float bpm = 125.0f) {
    spec.songId = id;
    spec.bpm = bpm;
    spec.title = "Test Song";
    spec.sampleFile = "song.kxm";
    // Key sounds 1..4 in the first bank, samples 1..2 in the second.
    kxm = assets::BuildKxmM30({PcmSample(0, false), PcmSample(1, false), PcmSample(2, false), PcmSample(3, false),
                               PcmSample(0, true), PcmSample(1, true)},
                              0);
  }
  Song& Note(uint32_t measure, int lane, uint32_t tick, uint32_t sample = 1, uint32_t kind = 0) {
    events.push_back({measure, static_cast<uint16_t>(lane + 2), tick, assets::KxnNote(sample, 0, kind)});
    return *this;
  }
  Song& Bg(uint32_t measure, int list, uint32_t tick, uint32_t value) {
    events.push_back({measure, static_cast<uint16_t>(list + 9), tick, value});
    return *this;
  }
  Song& Tempo(uint32_t measure, uint32_t tick, float bpm) {
    events.push_back({measure, 1, tick, assets::KxnFloat(bpm)});
    return *this;
  }
  Song& Fraction(uint32_t measure, float f) {
    events.push_back({measure, 0, 0, assets::KxnFloat(f)});
    return *this;
  }
  // Packs the events into difficulty 0 with its counts (those the chart description leaves at 0).
  assets::KxnSpec Finish() const {
    assets::KxnSpec s = spec;
    auto& d = s.difficulties[0];
    d.packages = assets::PackEvents(events);
    if (d.noteCount == 0) d.noteCount = assets::CountLaneNotes(d.packages);
    if (d.measureCount == 0) d.measureCount = std::max<uint32_t>(assets::MeasureSpan(d.packages), 1);
    return s;
  }
};

class ChartTest : public soundtest::SoundInstallTest {
 protected:
  void SetUp() override {
    SoundInstallTest::SetUp();
    m_clock.ms = 100000;
    plat::InstallManualClock(&m_clock);
    m_sound = std::make_unique<SoundManager>();
    ASSERT_EQ(m_sound->InitDevice(0x60000000), 1);
    SetChartHost(&m_host);
    SetAppServices(&m_host);
    m_dir.MakeFolder("install/MUSIC");
  }
  void TearDown() override {
    SetChartHost(nullptr);
    SetAppServices(nullptr);
    m_sound.reset();
    plat::InstallManualClock(nullptr);
    SoundInstallTest::TearDown();
  }

  // Writes the chart bytes and the sample file; registers the header in the catalogue. Returns
  // the chart's game path.
  std::string WriteChart(const assets::Bytes& chart, const assets::Bytes& kxm,
                         const std::string& sampleName = "song.kxm", bool catalogue = true) {
    EXPECT_TRUE(assets::WriteHostFile(m_dir.Join("install/MUSIC/song.kxn"), chart));
    if (!kxm.empty()) EXPECT_TRUE(assets::WriteHostFile(m_dir.Join("install/MUSIC/" + sampleName), kxm));
    if (catalogue && chart.size() >= kxn::kHeaderSize)
      m_host.m_Entries[ByteReader(chart).U32At(kxn::OFS_SONG_ID)] =
          assets::Bytes(chart.begin(), chart.begin() + kxn::kHeaderSize);
    return "MUSIC\\song.kxn";
  }
  std::string WriteSong(const Song& song) { return WriteChart(assets::BuildKxn(song.Finish()), song.kxm); }
  int LoadSong(const Song& song, int laneMode = LANE_MODE_NORMAL, uint32_t seed = 0) {
    return m_chart.Load(WriteSong(song).c_str(), song.spec.songId, 0, laneMode, seed);
  }

  plat::ManualClock m_clock;
  std::unique_ptr<SoundManager> m_sound;
  FakeHost m_host;
  KxnChart m_chart;
};

}  // namespace gametest
