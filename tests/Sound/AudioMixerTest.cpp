// The mixer through SoundDevice and SoundBuffer on the offline device: volume and pan laws, loop,
// stop, pause, cursor, notifications, resampling, the volume cache and refused formats.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "Sound/SoundDevice.h"
#include "TestSupport/SoundFixture.h"

namespace {

using soundtest::ConstantPcm16;
using soundtest::Gain;

class MixerTest : public soundtest::OfflineAudioTest {
 protected:
  void SetUp() override {
    OfflineAudioTest::SetUp();
    ASSERT_EQ(m_sound.Create(nullptr, 3), plat::AUDIO_OK);
  }
  void TearDown() override {
    m_sound.Release();
    OfflineAudioTest::TearDown();
  }
  // A mono buffer whose frame i holds the value i + 1 (so a frame tells its position).
  std::vector<uint8_t> Ramp(uint32_t frames) {
    std::vector<uint8_t> out;
    for (uint32_t i = 0; i < frames; ++i) {
      out.push_back(static_cast<uint8_t>(i + 1));
      out.push_back(static_cast<uint8_t>((i + 1) >> 8));
    }
    return out;
  }
  SoundDevice m_sound;
  const plat::WaveFormat m_mono = plat::WaveFormat::Pcm(1, 44100, 16);
};

TEST_F(MixerTest, VolumeAndPanFollowTheAttenuationLaws) {
  struct Case {
    int volume, pan;
  } cases[] = {{0, 0}, {-600, 0}, {-10000, 0}, {0, -10000}, {0, 10000}, {-300, 2000}, {0, -3000}, {-2000, -500}};
  for (const Case& c : cases) {
    SoundBuffer b;
    auto pcm = ConstantPcm16(10000, 64);
    ASSERT_EQ(b.CreateStatic(&m_sound, pcm.data(), static_cast<uint32_t>(pcm.size()), m_mono), plat::AUDIO_OK);
    b.SetVolume(c.volume);
    b.SetPan(c.pan);
    b.Play(0);
    auto out = m_device->Pull(8);
    double left = 10000 * Gain(c.volume) * (c.pan > 0 ? Gain(-c.pan) : 1.0);
    double right = 10000 * Gain(c.volume) * (c.pan < 0 ? Gain(c.pan) : 1.0);
    EXPECT_NEAR(out[0], left, 1.0) << c.volume << "/" << c.pan;
    EXPECT_NEAR(out[1], right, 1.0) << c.volume << "/" << c.pan;
  }
}

TEST_F(MixerTest, BufferPlayedToItsEndStopsAtPositionZero) {
  SoundBuffer b;
  auto pcm = Ramp(100);
  ASSERT_EQ(b.CreateStatic(&m_sound, pcm.data(), 200, m_mono), plat::AUDIO_OK);
  b.Play(0);
  auto out = m_device->Pull(150);
  EXPECT_EQ(out[2 * 99], 100);
  EXPECT_EQ(out[2 * 100], 0);
  EXPECT_EQ(out[2 * 149], 0);
  EXPECT_FALSE(b.IsPlaying());
  uint32_t cursor = 1;
  b.GetShared()->GetCurrentPosition(&cursor);
  EXPECT_EQ(cursor, 0u);
}

TEST_F(MixerTest, LoopingBufferWrapsAndKeepsPlaying) {
  SoundBuffer b;
  auto pcm = Ramp(100);
  ASSERT_EQ(b.CreateStatic(&m_sound, pcm.data(), 200, m_mono), plat::AUDIO_OK);
  b.Play(1);
  auto out = m_device->Pull(250);
  EXPECT_EQ(out[2 * 99], 100);
  EXPECT_EQ(out[2 * 100], 1);
  EXPECT_EQ(out[2 * 249], 50);
  EXPECT_TRUE(b.IsPlaying());
  uint32_t cursor = 0;
  b.GetShared()->GetCurrentPosition(&cursor);
  EXPECT_EQ(cursor, 100u);  // frame 50, 2 bytes each
}

TEST_F(MixerTest, StopRewindsAndPauseResumesWhereItWas) {
  SoundBuffer b;
  auto pcm = Ramp(1000);
  ASSERT_EQ(b.CreateStatic(&m_sound, pcm.data(), 2000, m_mono), plat::AUDIO_OK);
  b.Play(0);
  m_device->Pull(10);
  b.Pause();
  EXPECT_TRUE(b.IsPaused());
  EXPECT_FALSE(b.IsPlaying());
  EXPECT_EQ(m_device->Pull(5)[0], 0);  // nothing plays while paused
  b.Resume();
  EXPECT_FALSE(b.IsPaused());
  EXPECT_EQ(m_device->Pull(1)[0], 11);  // continues at frame 10
  b.Stop();
  b.Play(0);
  EXPECT_EQ(m_device->Pull(1)[0], 1);  // starts at 0 again
  m_device->Pull(20);
  b.Play(0);  // playing again while playing restarts it
  EXPECT_EQ(m_device->Pull(1)[0], 1);
  // Playing a paused buffer ends the pause: a Resume after Stop does not bring it back.
  b.Pause();
  b.Play(0);
  EXPECT_FALSE(b.IsPaused());
  EXPECT_EQ(m_device->Pull(1)[0], 2);  // on from frame 1
  b.Stop();
  b.Resume();
  EXPECT_FALSE(b.IsPlaying());
  EXPECT_EQ(m_device->Pull(1)[0], 0);
}

TEST_F(MixerTest, StreamingBufferNotifiesAtHalfAndEnd) {
  int calls = 0;
  SoundBuffer b;
  const plat::WaveFormat stereo = plat::WaveFormat::Pcm(2, 44100, 16);
  ASSERT_EQ(b.CreateStreaming(&m_sound, 4000, stereo, [&] { ++calls; }), plat::AUDIO_OK);  // 1000 frames
  b.Play(1);
  m_device->Pull(500);
  EXPECT_EQ(calls, 0);
  m_device->Pull(1);  // frame 500 = byte 2000
  EXPECT_EQ(calls, 1);
  m_device->Pull(498);
  EXPECT_EQ(calls, 1);
  m_device->Pull(1);  // frame 999 holds byte 3999
  EXPECT_EQ(calls, 2);
  m_device->Pull(1000);  // once more round
  EXPECT_EQ(calls, 4);
}

TEST_F(MixerTest, WriteWrapsAroundTheEnd) {
  SoundBuffer b;
  ASSERT_EQ(b.CreateStreaming(&m_sound, 8, m_mono, nullptr), plat::AUDIO_OK);
  auto pcm = Ramp(3);  // values 1, 2, 3 written from frame 3 on: frames 3, 0, 1
  EXPECT_EQ(b.Write(pcm.data(), 6, 6), plat::AUDIO_OK);
  b.Play(0);
  auto out = m_device->Pull(4);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[2], 3);
  EXPECT_EQ(out[4], 0);
  EXPECT_EQ(out[6], 1);
  EXPECT_NE(b.Write(pcm.data(), 8, 2), plat::AUDIO_OK);  // offset outside the buffer
}

TEST_F(MixerTest, OtherRatesAndEightBitDataAreResampled) {
  SoundBuffer b;
  std::vector<uint8_t> pcm(100, 0xC0);  // (0xC0 - 128) x 256 = 16384
  ASSERT_EQ(b.CreateStatic(&m_sound, pcm.data(), 100, plat::WaveFormat::Pcm(1, 22050, 8)), plat::AUDIO_OK);
  b.Play(0);
  auto out = m_device->Pull(300);
  EXPECT_EQ(out[0], 16384);
  EXPECT_EQ(out[2 * 197], 16384);
  EXPECT_EQ(out[2 * 200], 0);  // 100 frames at half the rate last 200 output frames
  EXPECT_FALSE(b.IsPlaying());
}

// Between two source frames the output is interpolated, in each channel of each sample format.
TEST_F(MixerTest, ResampledFramesAreInterpolatedPerChannel) {
  struct Case {
    uint32_t rate;
    uint16_t bits, channels;
  };
  for (const Case& c : {Case{22050, 16, 1}, Case{22050, 16, 2}, Case{11025, 8, 1}, Case{11025, 8, 2}}) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz " + std::to_string(c.bits) + "-bit x" + std::to_string(c.channels));
    // Frame k holds 1024 x k on the left (8-bit: 0x80 + 4k) and -4096 on the right.
    std::vector<uint8_t> pcm;
    for (int k = 0; k < 8; ++k) {
      for (int ch = 0; ch < c.channels; ++ch) {
        const int value = ch == 0 ? 1024 * k : -4096;
        if (c.bits == 8) {
          pcm.push_back(static_cast<uint8_t>(0x80 + value / 256));
        } else {
          pcm.push_back(static_cast<uint8_t>(value));
          pcm.push_back(static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8));
        }
      }
    }
    SoundBuffer b;
    ASSERT_EQ(b.CreateStatic(&m_sound, pcm.data(), static_cast<uint32_t>(pcm.size()),
                             plat::WaveFormat::Pcm(c.channels, c.rate, c.bits)),
              plat::AUDIO_OK);
    b.Play(0);
    const uint32_t per = plat::kMixRate / c.rate;  // output frames per source frame
    const auto out = m_device->Pull(4 * per);
    for (uint32_t i = 0; i < 4 * per; ++i) {
      EXPECT_EQ(out[2 * i], static_cast<int16_t>(1024 * i / per)) << "frame " << i;
      EXPECT_EQ(out[2 * i + 1], c.channels == 2 ? -4096 : out[2 * i]) << "frame " << i;
    }
  }
}

TEST_F(MixerTest, LoudSumsClipInsteadOfWrapping) {
  SoundBuffer a, b;
  auto pcm = ConstantPcm16(30000, 16);
  ASSERT_EQ(a.CreateStatic(&m_sound, pcm.data(), 32, m_mono), plat::AUDIO_OK);
  ASSERT_EQ(b.CreateStatic(&m_sound, pcm.data(), 32, m_mono), plat::AUDIO_OK);
  a.Play(0);
  b.Play(0);
  EXPECT_EQ(m_device->Pull(1)[0], 32767);
}

TEST_F(MixerTest, UnchangedVolumeIsCachedAndRecreationResetsTheCache) {
  SoundBuffer b;
  auto pcm = ConstantPcm16(10000, 16);
  ASSERT_EQ(b.CreateStatic(&m_sound, pcm.data(), 32, m_mono), plat::AUDIO_OK);
  b.SetVolume(-3000);
  b.GetShared()->SetVolume(-100);  // behind the object's back: a repeated setting must not undo it
  b.SetVolume(-3000);
  EXPECT_EQ(b.GetShared()->GetVolume(), -100);
  // A new buffer in the same object starts at full volume: the same setting must reach it.
  ASSERT_EQ(b.CreateStatic(&m_sound, pcm.data(), 32, m_mono), plat::AUDIO_OK);
  b.SetVolume(-3000);
  EXPECT_EQ(b.GetShared()->GetVolume(), -3000);
}

TEST_F(MixerTest, RefusesWhatIsNotPlayablePcm) {
  SoundBuffer b;
  auto pcm = ConstantPcm16(1, 16);
  plat::WaveFormat adpcm = m_mono;
  adpcm.formatTag = 2;
  EXPECT_EQ(b.CreateStatic(&m_sound, pcm.data(), 32, adpcm), plat::AUDIOERR_NOTIMPL);
  EXPECT_EQ(b.CreateStatic(nullptr, pcm.data(), 32, m_mono), plat::AUDIOERR_INVALIDPARAM);
  EXPECT_EQ(b.CreateStatic(&m_sound, nullptr, 32, m_mono), plat::AUDIOERR_INVALIDPARAM);
  plat::WaveFormat badAlign = m_mono;
  badAlign.blockAlign = 3;
  EXPECT_LT(b.CreateStatic(&m_sound, pcm.data(), 32, badAlign), 0);
  EXPECT_LT(b.CreateStatic(&m_sound, pcm.data(), 31, m_mono), 0);  // not whole frames
  EXPECT_FALSE(b.IsCreated());
  EXPECT_EQ(m_sound.GetMixer()->GetBufferCount(), 0u);
  EXPECT_EQ(b.Play(0), plat::AUDIOERR_UNINITIALIZED);
}

TEST_F(MixerTest, LostBufferIsRestoredBeforePlayingAndWriting) {
  SoundBuffer b;
  auto pcm = ConstantPcm16(5000, 16);
  ASSERT_EQ(b.CreateStatic(&m_sound, pcm.data(), 32, m_mono), plat::AUDIO_OK);
  m_device->LoseBuffers();
  EXPECT_TRUE(b.GetShared()->GetStatus() & plat::AUDIO_STATUS_BUFFERLOST);
  EXPECT_EQ(b.Play(0), plat::AUDIO_OK);
  EXPECT_TRUE(b.IsPlaying());
  m_device->LoseBuffers();
  EXPECT_FALSE(b.IsPlaying());
  EXPECT_EQ(b.Write(pcm.data(), 0, 32), plat::AUDIO_OK);
}

TEST_F(MixerTest, PlayedSamplesAreTheFirstChannelBeforeTheCursor) {
  SoundBuffer b;
  std::vector<uint8_t> pcm;
  for (int i = 0; i < 2048; ++i) {
    int16_t l = static_cast<int16_t>(i), r = -1;
    for (int16_t v : {l, r}) {
      pcm.push_back(static_cast<uint8_t>(v));
      pcm.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
    }
  }
  ASSERT_EQ(
      b.CreateStatic(&m_sound, pcm.data(), static_cast<uint32_t>(pcm.size()), plat::WaveFormat::Pcm(2, 44100, 16)),
      plat::AUDIO_OK);
  int16_t got[1024];
  b.Play(0);
  m_device->Pull(1000);
  EXPECT_EQ(b.ReadPlayingSamples(got, 1024), 0);  // fewer than 1024 frames since the start
  m_device->Pull(100);
  ASSERT_EQ(b.ReadPlayingSamples(got, 1024), 1);
  EXPECT_EQ(got[0], 1100 - 1024);
  EXPECT_EQ(got[1023], 1099);
}

TEST(SoundDeviceTest, NoUsableDeviceFailsAndLeavesNoDevice) {
  auto device = std::make_shared<plat::OfflineAudioDevice>();
  device->SetFailStart(true);
  plat::InstallAudioDevice(device);
  SoundDevice sound;
  EXPECT_LT(sound.Create(nullptr, 3), 0);
  EXPECT_EQ(g_pAudioDevice, nullptr);
  device->SetFailStart(false);
  EXPECT_EQ(sound.Create(nullptr, 3), plat::AUDIO_OK);
  EXPECT_TRUE(device->IsStarted());
  SoundDevice second;
  EXPECT_EQ(second.Create(nullptr, 3), plat::AUDIO_OK);  // the one device exists already
  second.Release();
  EXPECT_NE(g_pAudioDevice, nullptr);
  sound.Release();
  EXPECT_EQ(g_pAudioDevice, nullptr);
  plat::InstallAudioDevice(nullptr);
}

}  // namespace

namespace {

// Without a test device the SDL device is used; under SDL's dummy driver it pulls in real time.
TEST(SdlAudioDeviceTest, OpensAndPullsUnderTheDummyDriver) {
  if (!std::getenv("SDL_AUDIODRIVER")) GTEST_SKIP() << "runs under ctest with SDL_AUDIODRIVER=dummy";
  plat::InstallAudioDevice(nullptr);
  SoundDevice sound;
  ASSERT_EQ(sound.Create(nullptr, 3), plat::AUDIO_OK);
  SoundBuffer b;
  auto pcm = soundtest::ConstantPcm16(100, 44100);
  ASSERT_EQ(b.CreateStatic(&sound, pcm.data(), static_cast<uint32_t>(pcm.size()), plat::WaveFormat::Pcm(1, 44100, 16)),
            plat::AUDIO_OK);
  b.Play(1);
  uint32_t cursor = 0;
  for (int i = 0; i < 500 && cursor == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    b.GetShared()->GetCurrentPosition(&cursor);
  }
  EXPECT_GT(cursor, 0u);
  b.Release();
  sound.Release();
}

}  // namespace
