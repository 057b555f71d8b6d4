// The level mission table: the experience each level needs for the next one, and the missions of
// every fourth level, which a player must clear before going up. The result screen and the play
// screens' mission banner read it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int LEVEL_COUNT = 100;  // levels 0 to 99 (the player sees 1 to 100)

// Entry L: 867 x L + 17 x (1 + 4 + ... + L^2).
extern const std::array<int32_t, LEVEL_COUNT> g_nLevelExpBase;

// The experience at which a player of level L (0-based) goes up: 17 x (L + 1)^2 + entry L + 867,
// computed in floating point with the sum truncated, as the game does (the result is exact). -1 for
// a level outside 0 to 99, which has no next level.
int64_t NextLevelExp(int64_t level);
// A level whose next step needs a mission: L mod 4 = 3, within 0 to 99.
bool IsMissionLevel(int64_t level);
// The mission's title and text of a level, shown as stored (trailing blanks included); empty texts
// for any other level, those outside the table included.
const char* MissionTitle(int64_t level);
const char* MissionText(int64_t level);

// The notice of a game's mission result (the mission byte of the game result): 1 failed, 2 cleared
// (the player then stands at the level reached); empty for any other value. A level outside the
// table gives empty mission texts.
std::string MissionResultText(int value, int64_t level);
