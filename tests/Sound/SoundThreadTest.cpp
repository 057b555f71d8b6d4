// The music streamer and the spectrum analyser with their threads: tracks that end and loop,
// commands from the main thread, the analyser's bands and its hold, and buffers freed while the
// analyser and the mixing thread run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include "Sound/BgmStreamer.h"
#include "Sound/SoundManager.h"
#include "Sound/SoundVolume.h"
#include "TestSupport/SoundFixture.h"
#include "assets/KxmWriter.h"

namespace {

using namespace std::chrono_literals;
using soundtest::Gain;

// Whether this program runs under AddressSanitizer or ThreadSanitizer.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerBuild = true;
#elif defined(__has_feature)
constexpr bool kSanitizerBuild = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
constexpr bool kSanitizerBuild = false;
#endif

// Waits (a generous deadline, not a measurement) until the condition holds.
template <typename F>
bool WaitFor(F condition) {
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

constexpr uint32_t kHalfFrames = BgmStreamer::kHalfSize / 4;  // 16,384 stereo frames
constexpr uint32_t kBufferFrames = BgmStreamer::kBufferSize / 4;

class StreamerTest : public soundtest::SoundInstallTest {
 protected:
  void SetUp() override {
    SoundInstallTest::SetUp();
    ASSERT_EQ(m_sound.Create(nullptr, 3), plat::AUDIO_OK);
    ASSERT_EQ(m_streamer.Start(&m_sound), 1);
  }
  void TearDown() override {
    m_streamer.Stop();
    m_sound.Release();
    SoundInstallTest::TearDown();
  }
  void SetTrack(int index, const std::vector<int16_t>& tone) {
    ASSERT_EQ(m_streamer.SetTrack(index, assets::EncodeOggVorbis(tone, 2, 44100, 0.4f)), 1);
  }
  // Pulls frames from the device; whenever the cursor passes a notification point (frames
  // 16,384 and 32,767 of each round) the pull stops there until the streamer has handled it.
  std::vector<int16_t> Pull(uint32_t frames) {
    std::vector<int16_t> out;
    while (frames > 0) {
      uint32_t inRound = m_cursor % kBufferFrames;
      uint32_t next =
          inRound <= kHalfFrames ? kHalfFrames : (inRound <= kBufferFrames - 1 ? kBufferFrames - 1 : kBufferFrames);
      uint32_t n = std::min(frames, next - inRound + 1);
      const bool playing = m_streamer.IsBufferPlaying();  // a stopped buffer notifies nothing
      auto part = m_device->Pull(n);
      out.insert(out.end(), part.begin(), part.end());
      frames -= n;
      m_cursor += n;
      if (playing && (m_cursor - 1) % kBufferFrames == next % kBufferFrames) {
        ++m_points;
        EXPECT_TRUE(WaitFor([&] { return m_streamer.GetNotifyCount() >= m_points; }));
      }
    }
    return out;
  }
  void Restart(int track, uint32_t flags) {
    ASSERT_EQ(m_streamer.Play(track, flags), 1);
    m_cursor = 0;
    m_points = m_streamer.GetNotifyCount();
  }
  static int LastLoudFrame(const std::vector<int16_t>& out) {
    int last = -1;
    for (size_t i = 0; i < out.size(); i += 2)
      if (std::abs(out[i]) > 3000) last = static_cast<int>(i / 2);
    return last;
  }

  SoundDevice m_sound;
  BgmStreamer m_streamer;
  uint32_t m_cursor = 0;
  uint32_t m_points = 0;
};

// A track that does not loop plays to its very end, then silence, then the buffer stops.
TEST_F(StreamerTest, TrackWithoutLoopPlaysToItsEnd) {
  const uint32_t frames = 40000;  // ends in the third half
  SetTrack(4, assets::MakeTone(441.0, frames, 44100, 2, 12000.0, false));
  Restart(4, 0);
  auto out = Pull(kBufferFrames * 3);
  int last = LastLoudFrame(out);
  EXPECT_GT(last, static_cast<int>(frames) - 120);
  EXPECT_LT(last, static_cast<int>(frames) + 10);
  // Long after the end nothing plays.
  auto tail = m_device->Pull(kBufferFrames);
  EXPECT_EQ(LastLoudFrame(tail), -1);
}

TEST_F(StreamerTest, LoopingTrackKeepsPlaying) {
  SetTrack(0, assets::MakeTone(441.0, 20000, 44100, 2, 12000.0, false));
  Restart(0, 1);
  auto out = Pull(kBufferFrames * 3);
  // No stretch of a tenth of a second is silent.
  for (size_t start = 0; start + 4410 <= out.size() / 2; start += 4410) {
    int peak = 0;
    for (size_t i = start; i < start + 4410; ++i) peak = std::max(peak, std::abs(int(out[2 * i])));
    EXPECT_GT(peak, 10000) << start;
  }
}

TEST_F(StreamerTest, PlayLastTrackRestartsAtTheStoredVolume) {
  SetTrack(2, assets::MakeTone(441.0, 30000, 44100, 2, 12000.0, false));
  Restart(2, 1);
  auto first = Pull(4000);
  // A volume change without storing holds until the next Play.
  uint64_t done = m_streamer.GetDoneCount();
  m_streamer.SetVolume(100, false);
  ASSERT_TRUE(WaitFor([&] { return m_streamer.GetDoneCount() > done; }));
  auto quiet = Pull(4000);
  int peakFirst = 0, peakQuiet = 0;
  for (size_t i = 0; i < first.size(); ++i) peakFirst = std::max(peakFirst, std::abs(int(first[i])));
  for (size_t i = 0; i < quiet.size(); ++i) peakQuiet = std::max(peakQuiet, std::abs(int(quiet[i])));
  EXPECT_NEAR(peakQuiet, peakFirst * Gain(VolumeDbTable(100)), 60);
  EXPECT_EQ(m_streamer.GetStoredVolume(), 255);

  ASSERT_EQ(m_streamer.Halt(0), 1);
  EXPECT_EQ(LastLoudFrame(m_device->Pull(1000)), -1);
  Restart(-1, 0);
  auto again = Pull(4000);
  EXPECT_EQ(again, first);  // from the beginning, at full volume again
  EXPECT_EQ(m_streamer.GetCurrentVolume(), 100);
}

TEST_F(StreamerTest, RefusesBadTracksAndPlaysNothingForEmptyOnes) {
  const std::vector<uint8_t> data{1, 2, 3, 4};
  EXPECT_EQ(m_streamer.SetTrack(23, data), 0);
  EXPECT_EQ(m_streamer.SetTrack(-1, data), 0);
  EXPECT_EQ(m_streamer.SetTrack(0, {}), 0);
  Restart(7, 1);  // empty
  EXPECT_EQ(LastLoudFrame(Pull(1000)), -1);
  Restart(40, 1);  // outside the table
  EXPECT_EQ(LastLoudFrame(Pull(1000)), -1);
  ASSERT_EQ(m_streamer.SetTrack(1, std::vector<uint8_t>(100, 0)), 1);  // not an Ogg stream
  Restart(1, 1);
  EXPECT_EQ(LastLoudFrame(Pull(1000)), -1);
  m_streamer.SetVolume(300, true);
  EXPECT_EQ(m_streamer.GetStoredVolume(), 255);
  EXPECT_EQ(plat::GetProfileInt("Sound", "GameBGVolume", 0, "option.ini"), 255u);
}

// Commands from the main thread while another thread mixes: none is lost, the last one wins.
TEST_F(StreamerTest, CommandsAreNeverLostWhileMixing) {
  SetTrack(3, assets::MakeTone(441.0, 20000, 44100, 2, 12000.0, false));
  std::atomic<bool> stop{false};
  std::thread mixer([&] {
    while (!stop) {
      m_device->Pull(512);
      std::this_thread::sleep_for(100us);
    }
  });
  for (int i = 0; i < 30; ++i) {
    m_streamer.Play(3, 1);
    m_streamer.SetVolume(i * 8, false);
    if (i % 3 == 0) m_streamer.Halt(0);
  }
  m_streamer.Halt(0);
  stop = true;
  mixer.join();
  EXPECT_EQ(m_streamer.GetDoneCount(), 30u * 2 + 10 + 1);
  EXPECT_EQ(LastLoudFrame(m_device->Pull(20000)), -1);
}

// ---------------------------------------------------------------------------------------------

class AnalyzerTest : public soundtest::SoundInstallTest {
 protected:
  void SetUp() override {
    SoundInstallTest::SetUp();
    m_manager = std::make_unique<SoundManager>();
    ASSERT_EQ(m_manager->InitDevice(0x60000000), 1);
    ASSERT_EQ(m_manager->Load(), 0);
    for (auto& b : m_bands) b = -1;
    m_manager->SetSpectrumOutput(m_bands, 1000);
  }
  void TearDown() override {
    m_manager.reset();
    SoundInstallTest::TearDown();
  }
  // A mono sine of exactly bin's frequency at full scale.
  void StoreSine(int slot, int bin, uint32_t frames = 8192) {
    std::vector<uint8_t> pcm;
    for (uint32_t i = 0; i < frames; ++i) {
      auto v = static_cast<int16_t>(std::lround(32767 * std::sin(2 * std::numbers::pi * bin * i / 1024.0)));
      pcm.push_back(static_cast<uint8_t>(v));
      pcm.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
    }
    ASSERT_EQ(m_manager->StoreSongSample(slot, pcm.data(), static_cast<uint32_t>(pcm.size()),
                                         plat::WaveFormat::Pcm(1, 44100, 16)),
              1);
  }
  // Lets the analyser make a few passes over what is there now.
  void Settle() {
    uint32_t passes = m_manager->GetAnalyzer().GetPassCount();
    ASSERT_TRUE(WaitFor([&] { return m_manager->GetAnalyzer().GetPassCount() >= passes + 4; }));
  }

  std::unique_ptr<SoundManager> m_manager;
  std::atomic<int32_t> m_bands[SpectrumAnalyzer::kBands];
};

TEST_F(AnalyzerTest, SineShowsInItsBand) {
  struct Case {
    int bin, band;
  } cases[] = {{10, 3}, {1, 0}, {100, 18}, {250, 22}};
  m_manager->EnableSpectrum(1);
  for (const Case& c : cases) {
    StoreSine(c.bin, c.bin);
    m_manager->PlayKeySound(c.bin, 16, 8, 5);
    m_device->Pull(2048);
    Settle();
    for (int k = 0; k < SpectrumAnalyzer::kBands; ++k) {
      if (k == c.band)
        EXPECT_NEAR(m_bands[k].load(), 64, 2) << "bin " << c.bin;
      else
        EXPECT_LT(m_bands[k].load(), 2) << "bin " << c.bin << " band " << k;
    }
    m_manager->StopKeySound(c.bin, 5);
  }
}

TEST_F(AnalyzerTest, NothingRegisteredGivesZeroAndBandsStayBelowTheMaximum) {
  m_manager->EnableSpectrum(1);
  Settle();
  for (auto& b : m_bands) EXPECT_EQ(b.load(), 0);
  m_manager->SetSpectrumOutput(m_bands, 10);
  m_manager->SetSpectrumOutput(m_bands, 0);  // ignored
  StoreSine(3, 30);
  StoreSine(4, 31);
  m_manager->PlayKeySound(3, 16, 8, 0);
  m_manager->PlayKeySound(4, 16, 8, 33);
  m_device->Pull(4096);
  Settle();
  EXPECT_EQ(m_bands[9].load(), 10);
  for (auto& b : m_bands) EXPECT_LE(b.load(), 10);
}

TEST_F(AnalyzerTest, DisablingHoldsTheThreadBetweenComputations) {
  m_manager->EnableSpectrum(1);
  Settle();
  m_manager->EnableSpectrum(0);
  EXPECT_FALSE(m_manager->GetAnalyzer().IsRunning());
  uint32_t passes = m_manager->GetAnalyzer().GetPassCount();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(m_manager->GetAnalyzer().GetPassCount(), passes);
  m_manager->EnableSpectrum(1);
  Settle();
}

// The analyser shares ownership of the buffers it watches, so a sample that the manager replaces
// or frees lives on until the analyser lets it go, and its samples are never read after they are
// freed. The first half observes that ownership directly. The second half frees and replaces
// samples while the analyser reads them and another thread mixes: a read of freed samples or a
// race there shows only as an AddressSanitizer or ThreadSanitizer report, so it is a sanitizer
// test, run by the threaded test program in both of those builds and skipped in any other.
TEST_F(AnalyzerTest, FreedSamplesAreNeverRead) {
  m_manager->EnableSpectrum(1);
  StoreSine(0, 10);
  m_manager->PlayKeySound(0, 16, 8, 0);
  const std::weak_ptr<plat::AudioBuffer> watched = m_manager->GetSongSample(0)->GetShared();
  StoreSine(0, 20);  // the slot's buffer is replaced while channel 0 watches it
  ASSERT_NE(m_manager->GetSongSample(0)->GetShared(), watched.lock());
  m_device->Pull(2048);
  Settle();
  EXPECT_FALSE(watched.expired()) << "the analyser reads a buffer that is no longer alive";
  m_manager->FreeSongSamples();
  Settle();
  EXPECT_TRUE(watched.expired()) << "the analyser keeps a buffer after its channels were cleared";

  if (!kSanitizerBuild) GTEST_SKIP() << "the stress half can fail only under a sanitizer";
  std::vector<std::weak_ptr<plat::AudioBuffer>> freed;
  std::atomic<bool> stop{false};
  std::thread mixer([&] {
    while (!stop) {
      m_device->Pull(1024);
      std::this_thread::sleep_for(200us);
    }
  });
  for (int round = 0; round < 40; ++round) {
    for (int slot = 0; slot < 8; ++slot) {
      StoreSine(slot, 10 + slot, 2048);
      m_manager->PlayKeySound(slot, 16, 8, slot);
      freed.push_back(m_manager->GetSongSample(slot)->GetShared());
    }
    std::this_thread::sleep_for(2ms);
    if (round % 2) m_manager->FreeSongSamples();
  }
  stop = true;
  mixer.join();
  m_manager->FreeSongSamples();
  Settle();
  for (const auto& buffer : freed) EXPECT_TRUE(buffer.expired());
  m_manager->EnableSpectrum(0);
}

}  // namespace
