// The level mission table.
#include "Screens/LevelMissions.h"

#include <cmath>
#include <cstdio>

namespace {

// Builds the experience table at compile time and answers questions about levels and their
// missions from it and a fixed mission list. Levels are 0-based throughout, and FindMission turns
// a mission level into a row by dividing by four. MissionTitle and MissionText go through that
// lookup, and MissionResultText joins their results into the failure or success notice.
constexpr std::array<int32_t, LEVEL_COUNT> BuildExpBase() {
  std::array<int32_t, LEVEL_COUNT> base{};
  int32_t squares = 0;
  for (int32_t level = 0; level < LEVEL_COUNT; ++level) {
    // A running sum, so each entry needs no inner loop; it is raised before use and therefore
    // includes the current level's square.
    squares += level * level;
    base[static_cast<size_t>(level)] = 867 * level + 17 * squares;
  }
  return base;
}

struct Mission {
  int level;
  const char* title;
  const char* text;
};

// Rows are found by position, so their order must follow the levels in steps of four without gaps:
// level 3 is row 0, level 7 row 1 and level 99 row 24.
const Mission kMissions[] = {
    {3, "Clear a song with more than 40 GEMs", "can be upgraded"},
    {7, "You need 5 items in your inventory.", "You can upgrade once you clear."},
    {11, "You need to play in TEAM MODE, ", "can be upgraded"},
    {15, "Select a song level 5+,\n", "Clear a song with more than 50 COMBOs.      "},
    {19, "Select a song level 6+,\n", "Clear a song with more than 70% COOL."},
    {23, "Select a song level 8+,\n", "Clear a song with more than 100 COMBOs."},
    {27, "Select a song level 10+,\n", "Clear a song with more than 10 JAMs."},
    {31, "Select a song level 11+,\n", "Clear a song with more than 70% COOL."},
    {35, "Select a song level 12+,\n", "Clear a song with less than 10 MISSes."},
    {39, "Select a song level 14+,\n", "Clear a song with more than 20 JAMs."},
    {43, "Select a song level 15+,\n", "Use HIDDEN RING to clear a song"},
    {47, "Select a song level 16+,\n", "Use MIRROR RING to clear a song."},
    {51, "Select a song level 17+,\n", "Use RANDOM RING to clear a song with more than 80% COOL.  "},
    {55, "Select a song level 18+,\n", "Clear a song with more than 80% COOL."},
    {59, "Select a song level 17+,\n", "Use MIRROR RING to clear a song with more than 90% COOL."},
    {63, "Select a song level 17+,\n", "Use SUDDEN RING to clear a song with more than 70% COOL"},
    {67, "Select a song level 18+,\n", "Use HIDDEN RING to clear a song with more than 80% COOL"},
    {71, "Select a song level 18+,\n", "Use RANDOM RING to complete a song with ALL COMBO.          "},
    {75, "Select a song level 19+,\n", "Use PANIC RING to clear a song with 0 JAM.         "},
    {79, "Select a song level 18+,\n", "Use HIDDEN RING to complete a song with 100% COOL.       "},
    {83, "Select a song level 19+,\n", "Use DARK RING to clear a song with more than 80% COOL.  "},
    {87, "Select a song level 20+,\n", "Clear a song with more than 95% COOL."},
    {91, "Select a song level 25+,\n", "Complete a song with ALL COMBO.       "},
    {95, "Select a song level 18+,\n", "Complete a song with 100% GOOD.  "},
    {99, "Select a song level 31+,\n", "Complete a song with ALL COMBO.       "},
};

const Mission* FindMission(int64_t level) {
  // This check keeps the index within the 25 rows and also turns away negative levels.
  if (!IsMissionLevel(level)) return nullptr;
  return &kMissions[static_cast<size_t>(level / 4)];
}

}  // namespace

// The extern declaration in the header gives this constant external linkage; without it a
// constexpr variable would be private to its source file.
constexpr std::array<int32_t, LEVEL_COUNT> g_nLevelExpBase = BuildExpBase();
// Entry 9 is 867 x 9 + 17 x 285 = 7803 + 4845 = 12648. A change to the formula that alters either
// checked entry stops the build.
static_assert(g_nLevelExpBase[9] == 12648 && g_nLevelExpBase[99] == 5667783);

int64_t NextLevelExp(int64_t level) {
  if (level < 0 || level >= LEVEL_COUNT) return -1;
  const double square = std::pow(static_cast<double>(level + 1), 2.0);
  // The result equals the table's next entry where there is one: level 9 gives 1700 + 12648 + 867
  // = 15215, which is entry 10. Level 99 has no next entry but still gets a value.
  return static_cast<int64_t>(17.0 * square + static_cast<double>(g_nLevelExpBase[static_cast<size_t>(level)]) + 867.0);
}

bool IsMissionLevel(int64_t level) { return level >= 0 && level < LEVEL_COUNT && level % 4 == 3; }

const char* MissionTitle(int64_t level) {
  const Mission* mission = FindMission(level);
  return mission ? mission->title : "";
}

const char* MissionText(int64_t level) {
  const Mission* mission = FindMission(level);
  return mission ? mission->text : "";
}

std::string MissionResultText(int value, int64_t level) {
  char text[512];
  if (value == 1) {
    // On failure level is still the 0-based level whose mission was played, so 3 prints as LEVEL
    // 4. Title and text are joined without a separator; a line break between them has to come from
    // the title itself.
    std::snprintf(text, sizeof text, "%8sLEVEL %lld MISSION\n\n%s%s\n%s\n%s", " ", static_cast<long long>(level + 1),
                  MissionTitle(level), MissionText(level), "FAILED!!!!!",
                  "You can't upgrade unless you clear mission.");
    return text;
  }
  if (value == 2) {
    // On success level is already the one reached, so the mission is looked up one below and the
    // number is printed unchanged: 4 finds the mission of level 3 and prints LEVEL 4, the same
    // heading as its failure notice.
    std::snprintf(text, sizeof text, "%8sLEVEL %lld MISSION\n\n%s%s\n%s\n%s %s%lld%s", " ",
                  static_cast<long long>(level), MissionTitle(level - 1), MissionText(level - 1), "COMPLETED!",
                  "Upgrade", "to lvl ", static_cast<long long>(level), " now.");
    return text;
  }
  return std::string();
}
