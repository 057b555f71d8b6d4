// The level mission table: its experience steps, the mission levels and texts, and the notices of
// a mission's result, levels from the server outside the table included.
#include "Screens/LevelMissions.h"

#include <gtest/gtest.h>

#include <string>

TEST(LevelMissions, ExperienceStepsFollowTheSumOfSquares) {
  EXPECT_EQ(g_nLevelExpBase[0], 0);
  EXPECT_EQ(g_nLevelExpBase[1], 884);
  EXPECT_EQ(g_nLevelExpBase[9], 12648);
  EXPECT_EQ(g_nLevelExpBase[99], 5667783);
  for (int level = 0; level < 99; ++level) EXPECT_EQ(NextLevelExp(level), g_nLevelExpBase[level + 1]) << level;
  EXPECT_EQ(NextLevelExp(3), 3978);
  EXPECT_EQ(NextLevelExp(99), 5838650);
  EXPECT_EQ(NextLevelExp(100), -1);
  EXPECT_EQ(NextLevelExp(-1), -1);
}

TEST(LevelMissions, EveryFourthLevelHasItsMission) {
  EXPECT_TRUE(IsMissionLevel(3));
  EXPECT_FALSE(IsMissionLevel(4));
  EXPECT_TRUE(IsMissionLevel(99));
  EXPECT_FALSE(IsMissionLevel(103));
  EXPECT_STREQ(MissionTitle(3), "Clear a song with more than 40 GEMs");
  EXPECT_STREQ(MissionText(15), "Clear a song with more than 50 COMBOs.      ");  // as stored
  EXPECT_STREQ(MissionTitle(99), "Select a song level 31+,\n");
  EXPECT_STREQ(MissionTitle(4), "");
  EXPECT_STREQ(MissionText(-5), "");
  EXPECT_STREQ(MissionText(4000000000LL), "");
}

TEST(LevelMissions, AResultNoticeNamesTheLevelAndItsMission) {
  const std::string failed = MissionResultText(1, 3);
  EXPECT_EQ(
      failed.rfind("        LEVEL 4 MISSION\n\nClear a song with more than 40 GEMscan be upgraded\nFAILED!!!!!\n", 0),
      0u)
      << failed;
  // Cleared: the player stands at the level reached, which shows twice, with the mission before it.
  const std::string cleared = MissionResultText(2, 8);
  EXPECT_NE(cleared.find("LEVEL 8 MISSION"), std::string::npos);
  EXPECT_NE(cleared.find("You need 5 items in your inventory."), std::string::npos);
  EXPECT_NE(cleared.find("COMPLETED!\nUpgrade to lvl 8 now."), std::string::npos);
  EXPECT_EQ(MissionResultText(0, 8), "");
  EXPECT_EQ(MissionResultText(7, 8), "");
  // A level the table does not hold gives empty mission texts, never a read outside it.
  EXPECT_NE(MissionResultText(2, 100000).find("LEVEL 100000 MISSION\n\n\n"), std::string::npos);
  EXPECT_NE(MissionResultText(1, 4294967295LL).find("LEVEL 4294967296 MISSION"), std::string::npos);
}
