// SoundManager: the volume conversions, the effect file table over the demo installation, effects,
// previews and key sounds with volume and pan as they reach the mixer.
#include <gtest/gtest.h>

#include <filesystem>

#include "Sound/KxmFile.h"
#include "Sound/SoundManager.h"
#include "Sound/SoundVolume.h"
#include "TestSupport/SoundFixture.h"
#include "Utility/ClientObserver.h"
#include "assets/KxmWriter.h"
#include "assets/SoundAssets.h"

namespace {

using soundtest::ConstantPcm16;
using soundtest::Gain;

// The conversions are plain functions and need no device. The tests after this one start a
// SoundManager on an offline device, where time passes only when Pull asks for frames, and follow
// a setting through its conversion to the buffer's volume and pan and on to the mixed output.
// Files and option.ini values that Load should see must be in place before StartManager.
TEST(SoundVolumeTest, ConversionsMatchTheirFormulas) {
  // The VolumeDbTable values fit 1000 x ln(v / 255), rounded: 100 gives -936 and 1 gives -5541,
  // while 0 has no logarithm and takes the floor of -10000. SettingVolume is linear with the
  // division cut off: 3000 x 128 / 255 is 1505, less 3000 is -1495. Pan moves 375 per step from
  // the centre 8, so 4 gives -1500.
  struct Case {
    int32_t got, expected;
  } cases[] = {
      {VolumeDbTable(0), -10000},
      {VolumeDbTable(100), -936},
      {VolumeDbTable(200), -243},
      {VolumeDbTable(255), 0},
      {VolumeDbTable(-5), -10000},
      {VolumeDbTable(300), 0},
      {VolumeDbTable(1), -5541},
      {SettingVolume(0), -3000},
      {SettingVolume(255), 0},
      {SettingVolume(128), -1495},
      {KeySoundVolume(255, 16), 0},
      {KeySoundVolume(255, 0), -3000},
      {KeySoundVolume(0, 16), -3000},
      {KeySoundVolume(255, 8), -1500},
      {KeySoundPan(0), -3000},
      {KeySoundPan(8), 0},
      {KeySoundPan(16), 3000},
      {KeySoundPan(4), -1500},
      // Values from charts and option.ini beyond their ranges stay within what the buffers take.
      {KeySoundVolume(255, 200), 0},
      {KeySoundPan(255), 3000},
      {SettingVolume(100000), 0},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
}

class SoundManagerTest : public soundtest::SoundInstallTest {
 protected:
  // The manager goes first, so its buffers are released before the base fixture takes down what
  // they depend on.
  void TearDown() override {
    m_manager.reset();
    SoundInstallTest::TearDown();
  }
  // InitDevice reports success with 1 but Load with 0. A failed ASSERT here leaves only this
  // helper, not the test that called it.
  void StartManager() {
    m_manager = std::make_unique<SoundManager>();
    ASSERT_EQ(g_pSoundManager, m_manager.get());
    ASSERT_EQ(m_manager->InitDevice(0x60000000), 1);
    ASSERT_EQ(m_manager->Load(), 0);
  }
  // Peak of the left and right channels over frames frames.
  std::pair<int, int> Peaks(uint32_t frames) {
    // Pulling also moves playback on by that many frames, so each call measures the stretch after
    // the previous one. Samples alternate left and right.
    auto out = m_device->Pull(frames);
    int l = 0, r = 0;
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
      l = std::max(l, std::abs(int(out[i])));
      r = std::max(r, std::abs(int(out[i + 1])));
    }
    return {l, r};
  }
  std::unique_ptr<SoundManager> m_manager;
  const plat::WaveFormat m_mono = plat::WaveFormat::Pcm(1, 44100, 16);
};

TEST_F(SoundManagerTest, LoadsTheEffectTableInAnyLetterCase) {
  ASSERT_TRUE(assets::WriteDemoSoundFiles(Install()));
  // The renames come before StartManager because Load looks the files up by name.
  std::filesystem::rename(Install() + "/Music", Install() + "/music");
  std::filesystem::rename(Install() + "/music/BGEffect.kxm", Install() + "/music/bgeffect.KXM");
  SetIni("BGVolume", 200);
  // It differs from BGVolume so that the checks at the end can tell an overwritten value from one
  // left alone.
  SetIni("GameBGVolume", 17);
  StartManager();
  for (int slot = 0; slot <= 50; ++slot) EXPECT_NE(m_manager->GetEffect(slot), nullptr) << slot;
  for (int track : {0, 1, 2, 11, 12, 13, 14}) EXPECT_TRUE(m_manager->GetStreamer().HasTrack(track)) << track;
  EXPECT_FALSE(m_manager->GetStreamer().HasTrack(3));
  EXPECT_TRUE(m_manager->HasSilentLoop());
  EXPECT_EQ(m_manager->GetBgVolume(), 200);
  // Loading gives the streamer BGVolume as its stored volume, rewriting GameBGVolume.
  EXPECT_EQ(m_manager->GetStreamer().GetStoredVolume(), 200);
  EXPECT_EQ(plat::GetProfileInt("Sound", "GameBGVolume", 255, "option.ini"), 200u);
}

TEST_F(SoundManagerTest, SlotNumbersFromFilesAreRangeChecked) {
  const auto pcm = ConstantPcm16(8000, 100);
  auto effect = [&](uint32_t index) {
    return assets::KxmSample{"e", KXM_CODEC_PCM, 0, index, 0, assets::PcmWithFormat(m_mono, {pcm.begin(), pcm.end()})};
  };
  // Row 1 (effect base 40): index 11 would be slot 51; an index of 0xFFFFFFFF must not wrap to 39.
  std::vector<assets::KxmSample> samples = {effect(0), effect(11), effect(0xFFFFFFFF), effect(10), effect(2)};
  std::filesystem::create_directories(Install() + "/Music");
  ASSERT_TRUE(assets::WriteHostFile(Install() + "/Music/RvPlanetNPC.kxm", assets::BuildKxmM30(samples, 0x1F)));
  StartManager();
  // A bad index drops just its own sample: indexes 10 and 2 stand behind the bad ones in the file
  // and still reach slots 50 and 42.
  EXPECT_NE(m_manager->GetEffect(40), nullptr);
  EXPECT_NE(m_manager->GetEffect(50), nullptr);
  EXPECT_NE(m_manager->GetEffect(42), nullptr);
  EXPECT_EQ(m_manager->GetEffect(39), nullptr);
  EXPECT_EQ(m_manager->PlayEffect(51, 0), 0);
  EXPECT_EQ(m_manager->PlayEffect(-1, 0), 0);
  EXPECT_EQ(m_manager->PlayEffect(41, 0), 0);  // empty slot
}

TEST_F(SoundManagerTest, AnObserverSeesTheEffectsThatStartPlaying) {
  struct EffectRecorder : ClientObserver {
    std::vector<int> slots;
    void OnEffectPlayed(int slot) override { slots.push_back(slot); }
  } recorder;
  ASSERT_TRUE(assets::WriteDemoSoundFiles(Install()));
  StartManager();
  SetClientObserver(&recorder);
  EXPECT_EQ(m_manager->PlayEffect(12, 0), 1);
  EXPECT_EQ(m_manager->PlayEffect(51, 0), 0);
  EXPECT_EQ(m_manager->PlayEffect(0, 0), 1);
  // The recorder lives on this test's stack, so the global observer must be cleared before it goes
  // out of scope.
  SetClientObserver(nullptr);
  // Slot 51 was refused, so it is not reported, and the rest arrive in the order played.
  EXPECT_EQ(recorder.slots, (std::vector<int>{12, 0}));
}

TEST_F(SoundManagerTest, EffectsPlayAtTheBgVolume) {
  StartManager();
  auto pcm = ConstantPcm16(10000, 4410);
  // Slot 38 comes from a file normally; a song sample is enough to check the levels here.
  std::filesystem::create_directories(Install() + "/Music");
  ASSERT_TRUE(assets::WriteHostFile(Install() + "/Music/BGEffect.kxm",
                                    assets::BuildKxmOld("KXM", {{"e0", m_mono, {pcm.begin(), pcm.end()}}}, {}, 0)));
  // Load has already run without this file, so its row is loaded by hand. Its first sample lands
  // in slot 0.
  ASSERT_EQ(m_manager->LoadEffectFile(0), 1);
  // The order matters for the last check: 0 comes last and is what option.ini must then hold,
  // although SetBgVolume gets 0 as its second argument.
  for (int setting : {255, 100, 0}) {
    m_manager->SetBgVolume(setting, 0);
    ASSERT_EQ(m_manager->PlayEffect(0, 0), 1);
    EXPECT_EQ(m_manager->GetEffect(0)->GetShared()->GetVolume(), VolumeDbTable(setting));
    auto [l, r] = Peaks(100);
    EXPECT_NEAR(l, 10000 * Gain(VolumeDbTable(setting)), 1.5) << setting;
    EXPECT_EQ(l, r);
  }
  EXPECT_EQ(plat::GetProfileInt("Sound", "BGVolume", 255, "option.ini"), 0u);
}

TEST_F(SoundManagerTest, KeySoundsTakeTheNoteVolumeAndPan) {
  StartManager();
  auto pcm = ConstantPcm16(10000, 4410);
  // Slots up to 999 take their level from the NoteKeyVolume setting and slots from 1000 on from
  // NoteBGVolume, so one sample goes into each bank.
  ASSERT_EQ(m_manager->StoreSongSample(5, pcm.data(), static_cast<uint32_t>(pcm.size()), m_mono), 1);
  ASSERT_EQ(m_manager->StoreSongSample(1005, pcm.data(), static_cast<uint32_t>(pcm.size()), m_mono), 1);
  SoundBuffer* key = m_manager->GetSongSample(5);

  ASSERT_EQ(m_manager->PlayKeySound(5, 16, 8, 0), 1);
  EXPECT_EQ(key->GetShared()->GetVolume(), 0);
  EXPECT_EQ(key->GetShared()->GetPan(), 0);
  auto [l, r] = Peaks(10);
  EXPECT_NEAR(l, 10000, 1);
  EXPECT_NEAR(r, 10000, 1);

  // Note volume 0 is not silence but -3000. Pan 0 is fully left and lowers the right channel by
  // another 3000, so the gain applies twice there.
  ASSERT_EQ(m_manager->PlayKeySound(5, 0, 0, 0), 1);
  EXPECT_EQ(key->GetShared()->GetVolume(), -3000);
  EXPECT_EQ(key->GetShared()->GetPan(), -3000);
  std::tie(l, r) = Peaks(10);
  EXPECT_NEAR(l, 10000 * Gain(-3000), 1);
  EXPECT_NEAR(r, 10000 * Gain(-3000) * Gain(-3000), 1);

  // The bank's setting is read from option.ini at each call: slot 1005 follows NoteBGVolume.
  SetIni("NoteBGVolume", 0);
  ASSERT_EQ(m_manager->PlayKeySound(1005, 16, 8, -1), 1);
  EXPECT_EQ(m_manager->GetSongSample(1005)->GetShared()->GetVolume(), -3000);

  EXPECT_EQ(m_manager->PlayKeySound(2000, 16, 8, 0), 0);
  EXPECT_EQ(m_manager->PlayKeySound(6, 16, 8, 0), 0);
  EXPECT_EQ(m_manager->StoreSongSample(2000, pcm.data(), 10, m_mono), 0);
  // A default WaveFormat describes no playable data, so the store must fail.
  EXPECT_EQ(m_manager->StoreSongSample(7, pcm.data(), 10, plat::WaveFormat{}), 0);
  EXPECT_EQ(m_manager->GetSongSample(7), nullptr);  // a failed store leaves no slot
}

TEST_F(SoundManagerTest, NoteKeyVolumeWithApplyChangesEveryLoadedKeySound) {
  StartManager();
  auto pcm = ConstantPcm16(1000, 100);
  // 999 and 1000 are the two sides of the border between the banks.
  for (int slot : {0, 500, 999, 1000})
    ASSERT_EQ(m_manager->StoreSongSample(slot, pcm.data(), static_cast<uint32_t>(pcm.size()), m_mono), 1);
  // With 0 as second argument the setting is stored but loaded buffers keep their level; 1 also
  // sets them, here to SettingVolume(128) = -1495.
  m_manager->SetNoteKeyVolume(128, 0);
  EXPECT_EQ(m_manager->GetSongSample(500)->GetShared()->GetVolume(), 0);  // not applied
  m_manager->SetNoteKeyVolume(128, 1);
  for (int slot : {0, 500, 999}) EXPECT_EQ(m_manager->GetSongSample(slot)->GetShared()->GetVolume(), -1495) << slot;
  EXPECT_EQ(m_manager->GetSongSample(1000)->GetShared()->GetVolume(), 0);
  m_manager->SetNoteBgVolume(0, 1);
  EXPECT_EQ(m_manager->GetSongSample(1000)->GetShared()->GetVolume(), -3000);
  EXPECT_EQ(m_manager->GetNoteKeyVolume(), 128);
  EXPECT_EQ(m_manager->GetNoteBgVolume(), 0);
}

TEST_F(SoundManagerTest, PausedKeySoundsResumeAndStopAllRewinds) {
  StartManager();
  auto pcm = ConstantPcm16(1000, 4410);
  ASSERT_EQ(m_manager->StoreSongSample(1, pcm.data(), static_cast<uint32_t>(pcm.size()), m_mono), 1);
  m_manager->PlayKeySound(1, 16, 8, 3);
  m_device->Pull(100);
  m_manager->PauseAllKeySounds();
  // These 10 frames are silent and do not move the cursor. Only the 100 before the pause and the
  // 10 after it count, which makes 110 frames of 2 bytes.
  EXPECT_EQ(Peaks(10).first, 0);
  m_manager->ResumeAllKeySounds();
  EXPECT_EQ(Peaks(10).first, 1000);
  uint32_t cursor = 0;
  m_manager->GetSongSample(1)->GetShared()->GetCurrentPosition(&cursor);
  EXPECT_EQ(cursor, 220u);  // 110 frames
  m_manager->StopAllKeySounds();
  EXPECT_FALSE(m_manager->GetSongSample(1)->IsPlaying());
  m_manager->GetSongSample(1)->GetShared()->GetCurrentPosition(&cursor);
  EXPECT_EQ(cursor, 0u);
  EXPECT_EQ(m_manager->StopKeySound(1, 3), 0);  // not playing
}

TEST_F(SoundManagerTest, PreviewsUseSlots38And50) {
  ASSERT_TRUE(assets::WriteDemoSoundFiles(Install()));
  StartManager();
  // The two previews convert differently: this one is linear, so 0 gives -3000, while the loop
  // uses VolumeDbTable, where 100 gives -936.
  m_manager->PlayKeyVolumePreview(0);
  EXPECT_EQ(m_manager->GetEffect(38)->GetShared()->GetVolume(), -3000);
  EXPECT_TRUE(m_manager->GetEffect(38)->IsPlaying());
  m_manager->PlayPreviewLoop(100);
  EXPECT_EQ(m_manager->GetEffect(50)->GetShared()->GetVolume(), -936);
  EXPECT_TRUE(m_manager->GetEffect(50)->GetShared()->GetStatus() & plat::AUDIO_STATUS_LOOPING);
  m_manager->StopPreviewLoop();
  EXPECT_FALSE(m_manager->GetEffect(50)->IsPlaying());
}

TEST_F(SoundManagerTest, NoDeviceMakesInitDeviceFail) {
  m_device->SetFailStart(true);
  // StartManager asserts success, so this test makes its own manager. After the failed InitDevice
  // the play calls must return 0 without a device.
  SoundManager manager;
  EXPECT_EQ(manager.InitDevice(0x60000000), 0);
  EXPECT_EQ(manager.PlayEffect(0, 0), 0);
  EXPECT_EQ(manager.PlayBgm(0, 1), 0);
}

}  // namespace
