// The test server script's words for the room's scripted players: who joins (name, team) and which
// slot leaves, with their refusals.
#include <gtest/gtest.h>

#include "server/ServerScript.h"
#include "server/TestServer.h"

TEST(ServerScript, ReadsTheRoomsScriptedPlayers) {
  std::vector<srv::ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(srv::ParseScript("player Guest 3\nplayer Solo\nleave 0\n", steps, error)) << error;
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].kind, srv::ScriptStep::Player);
  EXPECT_EQ(std::string(steps[0].bytes.begin(), steps[0].bytes.end()), "Guest");
  EXPECT_EQ(steps[0].args, (std::vector<uint32_t>{3}));
  EXPECT_EQ(steps[1].args, (std::vector<uint32_t>{0}));
  EXPECT_EQ(steps[2].kind, srv::ScriptStep::Leave);
  EXPECT_EQ(steps[2].args, (std::vector<uint32_t>{0}));
  for (const char* bad : {"player\n", "player Guest 8\n", "player ABCDEFGHIJKLMNOPQRSTU\n", "leave 8\n", "leave\n"}) {
    steps.clear();
    EXPECT_FALSE(srv::ParseScript(bad, steps, error)) << bad;
  }
}
