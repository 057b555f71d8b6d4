// The play field's accounting: buffers, combo, JAM, score, life, the dead player, the notices and
// sends to the play screen, key sounds with their slots, the speed table, progress, volumes and the
// note options.
#include <gtest/gtest.h>

#include "Game/KxnFormat.h"
#include "Network/Protocol.h"
#include "Platform/Text.h"
#include "PlayFieldFixture.h"
#include "Sound/SoundManager.h"
#include "assets/KxnWriter.h"

namespace playtest {
namespace {

const uint32_t kPlain = assets::KxnNote(1);
const uint32_t kHead = assets::KxnNote(1, 0, 2);
const uint32_t kTail = assets::KxnNote(1, 0, 3);

class ScoringTest : public PlayFieldTest {
 protected:
  void SetUp() override {
    PlayFieldTest::SetUp();
    m_field = std::make_unique<PlayField>();
    m_field->SetOwner(&m_owner, &m_owner);
    m_field->InitJamThresholds();
    m_field->SetGaugeDeltas();
  }
  void TearDown() override {
    m_field.reset();
    PlayFieldTest::TearDown();
  }
  void Judge(uint16_t code, int times = 1, uint32_t value = kPlain, int lane = 0) {
    for (int i = 0; i < times; ++i) m_field->OnJudge(value, code, lane);
  }

  RecordingOwner m_owner;
  std::unique_ptr<PlayField> m_field;
};

TEST_F(ScoringTest, CoolRunsBankBuffersThatTurnBadsIntoCools) {
  Judge(JUDGE_COOL, 14);
  EXPECT_EQ(g_MyInfo.m_nStreakBonus, 0u);
  Judge(JUDGE_COOL);  // the 15th
  EXPECT_EQ(g_MyInfo.m_nStreakBonus, 1u);
  EXPECT_EQ(g_MyInfo.m_nCoolStreak, 0u);
  // A GOOD resets the streak.
  Judge(JUDGE_COOL, 10);
  Judge(JUDGE_GOOD);
  Judge(JUDGE_COOL, 14);
  EXPECT_EQ(g_MyInfo.m_nStreakBonus, 1u);
  // A BAD with a buffer counts as a COOL (count, combo, gauge, score with the JAM bonus) and uses it.
  const PlayerInfo before = g_MyInfo;
  Judge(JUDGE_BAD);
  EXPECT_EQ(g_MyInfo.m_nStreakBonus, 0u);
  EXPECT_EQ(g_MyInfo.m_wCool, before.m_wCool + 1);
  EXPECT_EQ(g_MyInfo.m_wBad, 0);
  EXPECT_EQ(g_MyInfo.m_wCombo, before.m_wCombo + 1);
  EXPECT_EQ(g_MyInfo.m_wJamGauge, before.m_wJamGauge + 2);
  EXPECT_EQ(g_MyInfo.m_nScore, before.m_nScore + 10u * (before.m_wJamCount + 20));
  // Banking stops at five buffers; so does the streak.
  Judge(JUDGE_COOL, 15 * 6);
  EXPECT_EQ(g_MyInfo.m_nStreakBonus, 5u);
  EXPECT_EQ(g_MyInfo.m_nCoolStreak, 0u);
  // A watching player (life 0 but still in the game) banks nothing and a BAD with buffers counts nothing.
  g_MyInfo.m_byPlayState = 6;
  g_MyInfo.m_nStreakBonus = 1;
  const PlayerInfo watching = g_MyInfo;
  Judge(JUDGE_BAD);
  EXPECT_EQ(g_MyInfo.m_nStreakBonus, 1u);
  EXPECT_EQ(g_MyInfo.m_wCool, watching.m_wCool);
  EXPECT_EQ(g_MyInfo.m_wBad, watching.m_wBad);
  Judge(JUDGE_COOL, 15);
  EXPECT_EQ(g_MyInfo.m_nStreakBonus, 1u);
}

TEST_F(ScoringTest, ComboJamAndScore) {
  Judge(JUDGE_COOL, 3);
  EXPECT_EQ(m_field->GetShownCombo(), 2);
  EXPECT_EQ(g_MyInfo.m_wMaxCombo, 2);
  // 26 COOLs in a row: gauge 52 passes the first threshold (50).
  Judge(JUDGE_COOL, 22);
  EXPECT_EQ(g_MyInfo.m_wJamCount, 0);
  EXPECT_EQ(m_field->AddJudgement(0, JUDGEMENT_COOL), 1);
  EXPECT_EQ(g_MyInfo.m_wJamGauge, 52);
  EXPECT_EQ(g_MyInfo.m_wJamCount, 1);
  EXPECT_EQ(g_MyInfo.m_wJamTotal, 1);
  EXPECT_EQ(m_field->GetNewJamFlag(), 1);
  EXPECT_EQ(m_field->GetJamAtLatest(), 1);
  m_field->AddJudgement(0, JUDGEMENT_GOOD);
  EXPECT_EQ(g_MyInfo.m_wJamGauge, 53);

  // Score bonuses at JAM count 3: COOL 230, GOOD 115, BAD 4, MISS -10 (never below 0).
  struct Case {
    int type;
    uint32_t before, after;
  };
  const Case cases[] = {{JUDGEMENT_COOL, 1000, 1230}, {JUDGEMENT_GOOD, 1000, 1115}, {JUDGEMENT_BAD, 1000, 1004},
                        {JUDGEMENT_MISS, 1000, 990},  {JUDGEMENT_MISS, 10, 0},      {JUDGEMENT_MISS, 11, 1}};
  for (const Case& c : cases) {
    g_MyInfo.m_wJamCount = 3;
    g_MyInfo.m_wJamGauge = 0;
    g_MyInfo.m_nScore = c.before;
    m_field->AddJudgement(1, c.type);
    EXPECT_EQ(g_MyInfo.m_nScore, c.after) << c.type << " " << c.before;
  }
  // The break kept the largest JAM count; the thresholds go on past the table.
  EXPECT_EQ(g_MyInfo.m_wMaxJamCombo, 3);
  EXPECT_EQ(m_field->GetJamThreshold(399), 20000);
  EXPECT_EQ(m_field->GetJamThreshold(400), 20050);
}

TEST_F(ScoringTest, LifeStaysInRangeAndADeadPlayerGainsNothing) {
  struct Case {
    int difficulty, type;
    uint16_t life, after;
  };
  const Case cases[] = {{0, JUDGEMENT_COOL, 999, 1000}, {0, JUDGEMENT_MISS, 30, 0},    {1, JUDGEMENT_BAD, 500, 493},
                        {1, JUDGEMENT_MISS, 500, 460},  {2, JUDGEMENT_GOOD, 500, 500}, {2, JUDGEMENT_COOL, 500, 501}};
  for (const Case& c : cases) {
    g_GameData.m_Room.m_byDifficulty = static_cast<uint8_t>(c.difficulty);
    PlayField field;
    field.InitJamThresholds();
    // The difficulty is the song's: LoadSong takes it from the room (a failed load still sets it).
    field.LoadSong(nullptr);
    g_MyInfo.m_wLife = c.life;
    field.AddJudgement(0, c.type);
    EXPECT_EQ(g_MyInfo.m_wLife, c.after) << c.difficulty << " " << c.type;
  }

  // Life 0: COOL, GOOD, BAD and combo still count; no score, life or gauge; misses not counted.
  g_MyInfo.ResetScore(true);
  g_MyInfo.m_wLife = 0;
  g_MyInfo.m_wJamCount = 2;
  EXPECT_EQ(m_field->AddJudgement(2, JUDGEMENT_COOL), 0);
  m_field->AddJudgement(2, JUDGEMENT_GOOD);
  EXPECT_EQ(g_MyInfo.m_wCool, 1);
  EXPECT_EQ(g_MyInfo.m_wGood, 1);
  EXPECT_EQ(g_MyInfo.m_wCombo, 2);
  EXPECT_EQ(m_field->GetLastJudgement(2), JUDGEMENT_GOOD);
  m_field->AddJudgement(2, JUDGEMENT_BAD);
  m_field->AddJudgement(2, JUDGEMENT_MISS);
  EXPECT_EQ(g_MyInfo.m_wBad, 1);
  EXPECT_EQ(g_MyInfo.m_wMiss, 0);
  EXPECT_EQ(g_MyInfo.m_wCombo, 0);
  EXPECT_EQ(g_MyInfo.m_nScore, 0u);
  EXPECT_EQ(g_MyInfo.m_wJamGauge, 0);
  EXPECT_EQ(g_MyInfo.m_wJamCount, 2);  // a dead player's break leaves the JAM as it is
  EXPECT_EQ(m_field->GetLastJudgement(2), 0);
  EXPECT_EQ(m_owner.Count(PLAYFIELD_NOTICE_LIFE), 0);

  // In an album of difficulty class 0 a dead player counts nothing at all.
  g_GameData.m_Room.m_byMode = 2;
  g_GameData.m_Room.m_nAlbumId = 77;
  g_GameData.m_nPlanet = 1;
  AlbumRecord album;
  album.m_nAlbumId = 77;
  album.m_byClass = 0;
  g_GameData.m_vAlbums[1].push_back(album);
  m_field->AddJudgement(3, JUDGEMENT_COOL);
  EXPECT_EQ(g_MyInfo.m_wCool, 1);
  EXPECT_EQ(m_field->GetLastJudgement(3), JUDGEMENT_COOL);
  g_GameData.m_vAlbums[1][0].m_byClass = 1;
  m_field->AddJudgement(3, JUDGEMENT_COOL);
  EXPECT_EQ(g_MyInfo.m_wCool, 2);
}

TEST_F(ScoringTest, NoticesAndJamReportsReachThePlayScreen) {
  g_MyInfo.m_bySlot = 5;
  g_MyInfo.m_wLife = 900;
  // A long-note head hit COOL or GOOD: 100 with its lane; a judged tail: 101 (also a BAD or MISS one).
  Judge(JUDGE_COOL, 1, kHead, 4);
  Judge(JUDGE_GOOD, 1, kTail, 4);
  Judge(JUDGE_MISS, 1, kTail, 6);
  Judge(JUDGE_BAD, 1, kTail, 2);
  Judge(JUDGE_TAIL_MISS, 1, kTail, 1);
  Judge(JUDGE_BAD, 1, kHead, 1);
  std::vector<std::pair<intptr_t, intptr_t>> got;
  for (const auto& m : m_owner.m_vMessages)
    if (m.a != PLAYFIELD_NOTICE_LIFE) got.emplace_back(m.a, m.b);
  const std::vector<std::pair<intptr_t, intptr_t>> want = {{100, 4}, {101, 4}, {101, 6}, {101, 2}};
  EXPECT_EQ(got, want);
  EXPECT_GT(m_owner.Count(PLAYFIELD_NOTICE_LIFE), 0);

  // A new JAM: single-player and couple rooms get (17, 1, slot) at once; versus and album rooms send
  // REQ_GAME_SYNC with argument 1.
  for (uint8_t mode : {0, 1, 2, 3}) {
    m_owner.m_vMessages.clear();
    m_owner.m_vSends.clear();
    g_GameData.m_Room.m_byMode = mode;
    g_MyInfo.ResetScore(true);
    Judge(JUDGE_COOL, 26);
    const bool sends = mode == 1 || mode == 2;
    EXPECT_EQ(m_owner.Count(PLAYFIELD_NOTICE_JAM), sends ? 0 : 1) << int(mode);
    ASSERT_EQ(m_owner.m_vSends.size(), sends ? 1u : 0u) << int(mode);
    if (sends) EXPECT_EQ(m_owner.m_vSends[0], std::make_pair(int32_t(REQ_GAME_SYNC), int32_t(1)));
    for (const auto& m : m_owner.m_vMessages)
      if (m.a == PLAYFIELD_NOTICE_JAM) EXPECT_EQ(m.b, 5);
  }
  // A JAM reached through a buffer's COOL is not reported.
  m_owner.m_vMessages.clear();
  g_GameData.m_Room.m_byMode = 0;
  g_MyInfo.ResetScore(true);
  g_MyInfo.m_wJamGauge = 50;
  g_MyInfo.m_nStreakBonus = 1;
  Judge(JUDGE_BAD);
  EXPECT_EQ(g_MyInfo.m_wJamCount, 1);
  EXPECT_EQ(m_owner.Count(PLAYFIELD_NOTICE_JAM), 0);
}

TEST_F(ScoringTest, KeySoundsUseTheirBanksSlotsOnly) {
  const auto pcm = soundtest::ConstantPcm16(1000, 4000);
  for (int slot : {0, 998, 999, 1000, 1999})
    ASSERT_EQ(m_sound->StoreSongSample(slot, pcm.data(), static_cast<uint32_t>(pcm.size()),
                                       plat::WaveFormat::Pcm(1, 22050, 16)),
              1);
  auto playing = [&](int slot) { return m_sound->GetSongSample(slot)->IsPlaying(); };
  // Sample numbers 1 to 1000 of each bank; 0 and numbers beyond the bank play nothing (1001 of the
  // first bank is not slot 1000 of the second).
  m_field->PlayNoteSound(assets::KxnNote(1000), 2);
  EXPECT_TRUE(playing(999));
  m_field->PlayNoteSound(assets::KxnNote(1001), 2);
  m_field->PlayNoteSound(assets::KxnNote(0), 2);
  m_field->PlayNoteSound(assets::KxnNote(4095, 1), 9);
  EXPECT_FALSE(playing(1000));
  EXPECT_FALSE(playing(0));
  m_field->PlayNoteSound(assets::KxnNote(1000, 1), 9);
  EXPECT_TRUE(playing(1999));
  // A long-note tail stops its slot; a background tail is not played; an empty press on a tail stops it.
  m_field->PlayNoteSound(assets::KxnNote(1, 0, 3), 2);
  m_field->PlayNoteSound(assets::KxnNote(1), 2);
  EXPECT_TRUE(playing(0));
  m_field->OnEmptyPress(assets::KxnNote(1, 0, 3), 0);
  EXPECT_FALSE(playing(0));
  m_field->OnSample(assets::KxnNote(1, 0, 3), 9);
  EXPECT_FALSE(playing(0));
  // A judged note plays its key sound, a judged tail does not.
  Judge(JUDGE_GOOD, 1, assets::KxnNote(999));
  EXPECT_TRUE(playing(998));
  m_sound->StopAllKeySounds();
  Judge(JUDGE_COOL, 1, assets::KxnNote(999, 0, 3));
  EXPECT_FALSE(playing(998));
}

TEST_F(ScoringTest, SpeedTableAndEveryIndexTheServerMaySend) {
  struct Case {
    int index;
    float factor;
    int step, ahead;
  };
  const Case cases[] = {{0, 3.75f, 7, 64}, {1, 3.4f, 6, 71}, {2, 2.9f, 5, 83},  {3, 3.0f, 6, 80}, {4, 3.5f, 7, 69},
                        {5, 4.0f, 8, 60},  {6, 4.5f, 9, 54}, {7, 5.0f, 10, 48}, {8, 3.9f, 7, 62}, {9, 3.25f, 6, 74}};
  for (const Case& c : cases) {
    g_GameData.m_Room.m_bySpeed = static_cast<uint8_t>(c.index);
    PlayField field;
    field.Start();
    EXPECT_FLOAT_EQ(field.GetSpeed(), c.factor) << c.index;
    EXPECT_EQ(field.GetStep(), c.step) << c.index;
    EXPECT_EQ(field.GetChart().GetLookAhead(), c.ahead) << c.index;
  }
  // An index above 9 leaves the factor as it was; a play field that never had one has index 0's.
  for (int index : {10, 255}) {
    g_GameData.m_Room.m_bySpeed = static_cast<uint8_t>(index);
    PlayField field;
    field.Start();
    EXPECT_FLOAT_EQ(field.GetSpeed(), 3.75f);
    EXPECT_EQ(field.GetStep(), 7);
    EXPECT_EQ(field.GetChart().GetLookAhead(), 64);
    field.SetSpeed(7);
    field.SetSpeed(index);
    EXPECT_FLOAT_EQ(field.GetSpeed(), 5.0f);
  }
}

TEST_F(ScoringTest, VolumesLastOneSongAndNoteTypeIsAnOption) {
  m_sound->SetNoteKeyVolume(250, 0);
  m_sound->SetNoteBgVolume(60, 0);
  PlayField field;
  field.ChangeNoteKeyVolume(12);
  field.ChangeNoteBgVolume(-12);
  EXPECT_EQ(field.GetNoteKeyVolume(), 255);
  EXPECT_EQ(field.GetNoteBgVolume(), 51);
  EXPECT_EQ(m_sound->GetNoteKeyVolume(), 255);
  field.ChangeNoteKeyVolume(-300);
  EXPECT_EQ(field.GetNoteKeyVolume(), 0);
  field.RestoreVolumes();
  EXPECT_EQ(m_sound->GetNoteKeyVolume(), 250);
  EXPECT_EQ(m_sound->GetNoteBgVolume(), 60);

  plat::WriteProfileString("NOTE", "NoteType", "7", "option.ini");
  field.ReadNoteType();
  EXPECT_EQ(field.GetNoteType(), 0);
  field.ToggleNoteType();
  EXPECT_EQ(field.GetNoteType(), 1);
  EXPECT_EQ(field.GetNoteSprites().GetStyle(), 1);
  EXPECT_EQ(plat::GetProfileInt("NOTE", "NoteType", 0, "option.ini"), 1u);
  field.WriteNoteType(2);
  EXPECT_EQ(field.GetNoteType(), 1);

  // NoteTail: default 2, out-of-range values read as 2, cycling from 3 gives 0.
  NoteView& tails = field.GetNoteView();
  plat::WriteProfileString("NOTE", "NoteTail", "9", "option.ini");
  tails.ReadNoteTail();
  EXPECT_EQ(tails.GetNoteTail(), 2);
  tails.WriteNoteTail(3);
  tails.CycleNoteTail();
  EXPECT_EQ(tails.GetNoteTail(), 0);
  EXPECT_EQ(plat::GetProfileInt("NOTE", "NoteTail", 2, "option.ini"), 0u);
}

TEST_F(ScoringTest, TailLengthFollowsTempoSpeedAndOption) {
  NoteView& tails = m_field->GetNoteView();
  tails.WriteNoteTail(2);
  tails.SetTempo(120.0f, 3.75f);
  EXPECT_EQ(tails.GetTargetLength(), 74);
  tails.SetTempo(0.5f, 3.75f);  // ignored
  EXPECT_EQ(tails.GetTargetLength(), 74);
  tails.SetTempo(400.0f, 5.0f);
  EXPECT_EQ(tails.GetTargetLength(), 120);
  tails.WriteNoteTail(0);
  EXPECT_EQ(tails.GetTargetLength(), 0);
  // The shown length walks one pixel every 20 ms towards the target.
  tails.WriteNoteTail(2);
  tails.SetTempo(120.0f, 3.75f);
  tails.Update();  // more than a second since the last step: the step timer restarts
  for (int i = 0; i < 3; ++i) {
    m_clock.ms += 20;
    tails.Update();
  }
  EXPECT_EQ(tails.GetShownLength(), 3);
  m_clock.ms += 10;
  tails.Update();
  EXPECT_EQ(tails.GetShownLength(), 3);
}

TEST_F(ScoringTest, ProgressAndPlayTime) {
  gametest::Song song;
  song.spec.difficulties[0].playTime = 40;
  song.Note(1, 0, 0);
  g_GameData.m_Room.m_nSong = song.spec.songId;
  WriteSong(song);
  PlayField field;
  ASSERT_EQ(field.LoadSong("song.kxm"), 1);
  field.OnPosition(0.0f, 20000);
  field.UpdateProgress();
  EXPECT_EQ(field.GetProgress(), 50);
  EXPECT_FLOAT_EQ(field.GetPlayTime(), 20.0f);
  field.OnPosition(0.0f, -5);
  field.UpdateProgress();
  EXPECT_EQ(field.GetProgress(), 0);
}

}  // namespace
}  // namespace playtest

namespace playtest {
namespace {

// 125 BPM: 10 ms a tick.
constexpr double kMsPerTick = 10.0;

TEST_F(PlayFieldTest, RingsChooseTheLanesAndTheVisibility) {
  gametest::Song song;
  song.Note(1, 0, 0);
  g_GameData.m_Room.m_nSong = song.spec.songId | 0x30000000u;  // the top four bits are not the id
  WriteSong(song);
  struct Case {
    std::vector<RingEntry> rings;
    int firstLane;  // where channel 2's note lands
    int visibility;
  };
  const Case cases[] = {
      {{}, 0, 0},
      {{{0x100, 1, 2, 2}}, 6, 0},                    // mirror ring
      {{{0x100, 0, 2, 2}}, 0, 0},                    // a mirror ring not in use
      {{{0x100, 1, 2, 1}, {0x101, 1, 7, 3}}, 0, 3},  // list kind 1 is no lane ring; a middle-band ring
      {{{0x101, 1, 5, 3}, {0x102, 1, 6, 3}}, 0, 1},  // the first ring of list kind 3 decides
      {{{0x101, 1, 9, 3}}, 0, 0},
  };
  for (const Case& c : cases) {
    g_GameData.m_Room.m_vRings = c.rings;
    PlayField field;
    EXPECT_EQ(field.GetVisibilityMode(), c.visibility);
    ASSERT_EQ(field.LoadSong("song.kxm"), 1);
    EXPECT_EQ(field.GetChart().GetLane(c.firstLane).size(), 1u);
  }
  // A song that cannot be loaded: the notice, and the play field stays idle.
  PlayField field;
  EXPECT_EQ(field.LoadSong("missing.kxm"), 0);
  EXPECT_EQ(m_host.m_vNotices.back(), plat::Lit("파일이 손상되었거나, 등록되지 않은 곡입니다."));
  EXPECT_EQ(field.LoadSong("x"), 0);
  EXPECT_EQ(field.GetState(), PLAYFIELD_IDLE);
}

// The room names its song by the id's key; the chart carries the whole catalogue id, which the
// screen hands over.
TEST_F(PlayFieldTest, ASongIsLoadedByItsCatalogueIdWhenTheRoomHoldsOnlyItsKey) {
  gametest::Song song;
  song.spec.songId = 0x1388;
  song.Note(1, 0, 0);
  g_GameData.m_Room.m_nSong = SongKey(song.spec.songId);
  WriteSong(song);
  PlayField field;
  EXPECT_EQ(field.LoadSong("song.kxm"), 0);
  PlayField byId;
  EXPECT_EQ(byId.LoadSong("song.kxm", song.spec.songId), 1);
}

TEST_F(PlayFieldTest, LongNotesThroughTheChart) {
  // Lane 2: a long note from measure 1 tick 0 to tick 96; lane 4: one from tick 0 to 48.
  gametest::Song song;
  song.Note(1, 2, 0, 1, 2).Note(1, 2, 96, 1, 3).Note(1, 4, 0, 2, 2).Note(1, 4, 48, 2, 3).Note(2, 0, 0, 3);
  g_GameData.m_Room.m_nSong = song.spec.songId;
  WriteSong(song);
  RecordingOwner owner;
  PlayField field;
  field.SetOwner(&owner, &owner);
  ASSERT_EQ(field.LoadSong("song.kxm"), 1);
  const uint32_t start = StartSong(field);
  const int32_t m1 = 192;
  // Lane 2 held COOL and released 20 ticks early (BAD tail); lane 4 head hit BAD (its tail is marked
  // at once); lane 0 left alone (MISS).
  PlayFrames(field, start, 8000, {{2, m1 + 2, true}, {4, m1 + 20, true}, {4, m1 + 30, false}, {2, m1 + 76, false}},
             kMsPerTick);
  EXPECT_EQ(field.GetState(), PLAYFIELD_FINISHED);
  EXPECT_EQ(g_MyInfo.m_wCool, 1);
  EXPECT_EQ(g_MyInfo.m_wBad, 2);
  EXPECT_EQ(g_MyInfo.m_wMiss, 2);  // the lane-4 tail through its head, and lane 0
  EXPECT_EQ(owner.Count(PLAYFIELD_NOTICE_HEAD_HIT), 1);
  EXPECT_EQ(owner.Count(PLAYFIELD_NOTICE_TAIL), 1);
  // COOL +200; BAD +4, -10 life; its tail -10, -50; the tail released BAD +4, -10; MISS -10, -50.
  EXPECT_EQ(g_MyInfo.m_wLife, 1000 - 10 - 50 - 10 - 50);
  EXPECT_EQ(g_MyInfo.m_nScore, 200u + 4 - 10 + 4 - 10);
}

}  // namespace
}  // namespace playtest
