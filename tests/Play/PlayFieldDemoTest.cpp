// A demo song of the demo installation played through the play field with key presses at chosen
// ticks; every count, the combo, JAM, buffers, life and score are the ones worked out by hand below.
#include <gtest/gtest.h>

#include <filesystem>

#include "PlayFieldFixture.h"
#include "assets/DemoSongs.h"

namespace playtest {
namespace {

// "Morning Lanes" (song 1001, 120 BPM: 2000 ms a measure, 125/12 ms a tick), difficulty 0: 32
// notes, note n in measure 1 + n / 2 at tick 96 x (n % 2), lane (measure + 4 x (n % 2)) mod 7.
constexpr double kMsPerTick = 125.0 / 12.0;
int32_t NoteTick(int n) { return 192 * (1 + n / 2) + 96 * (n % 2); }
int NoteLane(int n) { return (1 + n / 2 + 4 * (n % 2)) % 7; }

// Presses by note: distance in ticks from the note (none: the note passes unplayed), the judgement
// that distance gives, and the running totals after the note by the rules (difficulty 0: life +3,
// +2, -10, -50; COOL 10 x (JAM + 20), GOOD 5 x (JAM + 20), BAD 4, MISS -10; 15 COOLs bank a
// buffer, a banked buffer makes a BAD a COOL; a JAM when the gauge (COOL 2, GOOD 1) passes 50).
struct Step {
  int firstNote, lastNote;
  int distance;  // 99: not pressed
  const char* why;
};
const Step kSteps[] = {
    {0, 14, 0, "15 COOLs: score 15 x 200 = 3000, gauge 30, the 15th banks a buffer"},
    {15, 15, 20, "BAD with the buffer: a COOL (3200, gauge 32), the buffer used"},
    {16, 24, -3, "9 COOLs: 5000, gauge 50 (not above 50)"},
    {25, 25, 10, "GOOD: +100 = 5100, gauge 51 passes 50: the first JAM"},
    {26, 26, 6, "COOL at JAM 1: +210 = 5310; shown combo 26, the maximum"},
    {27, 27, 99, "MISS: -10 = 5300, life 950, combo, gauge and JAM broken (maximum JAM 1)"},
    {28, 28, -22, "BAD without buffers: +4 = 5304, life 940"},
    {29, 29, 0, "COOL at JAM 0: 5504, life 943"},
    {30, 30, -15, "GOOD: 5604, life 945"},
};

TEST_F(PlayFieldTest, DemoSongPlaysToTheCountsTheRulesGive) {
  // The demo installation's own music folder (the fixture's empty one would be found first).
  std::filesystem::remove(Install() + "/MUSIC");
  ASSERT_TRUE(assets::WriteDemoSongs(Install()));
  auto chart = assets::ReadHostFile(Install() + "/Music/song1001.kxn");
  ASSERT_TRUE(chart && chart->size() >= kxn::kHeaderSize);
  m_host.m_Entries[1001] = assets::Bytes(chart->begin(), chart->begin() + kxn::kHeaderSize);
  g_GameData.m_Room.m_nSong = 1001;
  g_GameData.m_Room.m_byDifficulty = 0;
  g_GameData.m_Room.m_bySpeed = 0;
  g_MyInfo.m_bySlot = 3;
  g_MyInfo.m_byPlayState = 5;

  RecordingOwner owner;
  PlayField field;
  field.SetOwner(&owner, &owner);
  ASSERT_EQ(field.LoadSong("song1001.kxm"), 1);
  ASSERT_EQ(field.GetChart().GetLane(NoteLane(0)).front().nTick, NoteTick(0));

  std::vector<KeyAt> keys;
  for (const Step& s : kSteps)
    for (int n = s.firstNote; n <= s.lastNote && s.distance != 99; ++n) {
      keys.push_back({NoteLane(n), NoteTick(n) + s.distance, true});
      keys.push_back({NoteLane(n), NoteTick(n) + s.distance + 3, false});
    }
  // The last note: a press 40 ticks early judges nothing (it plays the note's sample), then the note
  // passes: MISS, -10 = 5594, life 895.
  keys.push_back({NoteLane(31), NoteTick(31) - 40, true});
  keys.push_back({NoteLane(31), NoteTick(31) - 37, false});
  std::stable_sort(keys.begin(), keys.end(), [](const KeyAt& a, const KeyAt& b) { return a.tick < b.tick; });

  // A press during the lead-in counts for nothing.
  const uint32_t before = m_clock.ms;
  field.Start();
  field.PushKey(NoteLane(0), true, before + 500);
  field.PushKey(NoteLane(0), false, before + 600);
  m_clock.ms += KxnChart::kLeadInMs;
  field.Update();
  const uint32_t start = field.GetChart().GetStartTime();
  PlayFrames(field, start, 40000, keys, kMsPerTick);

  EXPECT_EQ(field.GetState(), PLAYFIELD_FINISHED);
  EXPECT_EQ(g_MyInfo.m_wCool, 27);
  EXPECT_EQ(g_MyInfo.m_wGood, 2);
  EXPECT_EQ(g_MyInfo.m_wBad, 1);
  EXPECT_EQ(g_MyInfo.m_wMiss, 2);
  EXPECT_EQ(g_MyInfo.m_wCombo, 0);
  EXPECT_EQ(g_MyInfo.m_wMaxCombo, 26);
  EXPECT_EQ(g_MyInfo.m_wJamTotal, 1);
  EXPECT_EQ(g_MyInfo.m_wMaxJamCombo, 1);
  EXPECT_EQ(g_MyInfo.m_wJamCount, 0);
  EXPECT_EQ(g_MyInfo.m_wJamGauge, 0);
  EXPECT_EQ(g_MyInfo.m_nStreakBonus, 0u);
  EXPECT_EQ(g_MyInfo.m_nCoolStreak, 0u);
  EXPECT_EQ(g_MyInfo.m_wLife, 895);
  EXPECT_EQ(g_MyInfo.m_nScore, 5594u);
  EXPECT_EQ(field.GetJamAtLatest(), 1);
  // A single-player room shows the JAM at once (with the local slot); the life changed five times.
  EXPECT_EQ(owner.Count(PLAYFIELD_NOTICE_JAM), 1);
  for (const auto& m : owner.m_vMessages)
    if (m.a == PLAYFIELD_NOTICE_JAM) EXPECT_EQ(m.b, 3);
  EXPECT_EQ(owner.Count(PLAYFIELD_NOTICE_LIFE), 5);
  EXPECT_TRUE(owner.m_vSends.empty());
}

}  // namespace
}  // namespace playtest
