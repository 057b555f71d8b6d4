// The global data block: its constructed and cleared state, the room rows and the current room.
#include <gtest/gtest.h>

#include <cstring>

#include "Network/GameData.h"
#include "Network/PlayerInfo.h"

namespace {

// Compares raw bytes, so padding inside a struct counts too: a block passes only if its padding is
// zero as well. The scan stops at the first nonzero byte, and n = 0 gives true.
bool AllZero(const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i] != 0) return false;
  return true;
}

// The lists of planets 2 and 3 are filled while m_nPlanet is still PLANET_NONE, which shows that
// lookups depend on the chosen planet and not on which lists hold data.
TEST(GameData, CurrentPlanetAlbums) {
  g_GameData.Clear();
  g_GameData.m_vAlbums[2].resize(2);
  g_GameData.m_vAlbums[2][0].m_nAlbumId = 5;
  g_GameData.m_vAlbums[2][1].m_nAlbumId = 9;
  g_GameData.m_vAlbums[3].resize(1);
  g_GameData.m_vAlbums[3][0].m_nAlbumId = 7;
  EXPECT_TRUE(g_GameData.PlanetAlbums().empty());  // no planet chosen yet
  EXPECT_EQ(g_GameData.FindAlbum(5), nullptr);
  g_GameData.m_nPlanet = 2;
  // Comparing addresses proves that PlanetAlbums returns the stored list itself, not a copy with
  // equal contents.
  EXPECT_EQ(&g_GameData.PlanetAlbums(), &g_GameData.m_vAlbums[2]);
  EXPECT_EQ(g_GameData.FindAlbum(9), &g_GameData.m_vAlbums[2][1]);
  EXPECT_EQ(g_GameData.FindAlbum(7), nullptr);  // another planet's album
  // The block is global, so the albums and the chosen planet would otherwise stay set for whatever
  // test runs next in this process.
  g_GameData.Clear();
}

TEST(GameData, ClearedBlockIsEmpty) {
  g_GameData.m_Rooms[7].m_nNumber = 3;
  g_GameData.m_Rooms[7].m_vRowValues = {1, 2};
  g_GameData.m_vSongs.resize(2);
  g_GameData.m_vAlbums[3].resize(1);
  g_GameData.WhisperTargets.m_vNames.resize(2);
  g_GameData.m_strAnnounce.SetText("hello");
  g_GameData.m_Planets[2][5].m_nUsers = 9;
  g_GameData.Clear();
  EXPECT_EQ(g_GameData.m_nPlanet, PLANET_NONE);
  for (int p = 0; p < PLANET_COUNT; ++p) {
    EXPECT_EQ(g_GameData.m_bPlanetJoined[p], 0);
    // m_Planets[p] is an array, so sizeof spans all its channel rows, including row 5 of planet 2
    // dirtied above.
    EXPECT_TRUE(AllZero(g_GameData.m_Planets[p], sizeof g_GameData.m_Planets[p]));
    EXPECT_TRUE(g_GameData.m_vAlbums[p].empty());
  }
  for (const RoomEntry& row : g_GameData.m_Rooms) {
    EXPECT_EQ(row.m_nNumber, 0u);
    EXPECT_EQ(row.m_byMode, 0);
    EXPECT_TRUE(row.m_vRowValues.empty());
  }
  EXPECT_TRUE(g_GameData.m_vSongs.empty());
  EXPECT_TRUE(g_GameData.WhisperTargets.m_vNames.empty());
  EXPECT_STREQ(g_GameData.m_strAnnounce.GetText(), "");
  // Capacity, not size: Clear must leave room for at least 20 transfers.
  EXPECT_GE(g_GameData.m_vTransfers.capacity(), 20u);
}

TEST(GameData, TheRoomsDifficultyAndSpeedValue) {
  CurrentRoom r;
  r.m_bySpeed = 3;
  r.m_byDifficulty = 2;
  r.m_nSong = 5;
  EXPECT_EQ(r.PlaySettingValue(), 24);
  r.m_nSong = 0x20000005;  // a random song
  EXPECT_EQ(r.PlaySettingValue(), 34);
  // m_nSong still holds the random value, so the drop from 34 back to 24 comes from the mode
  // alone.
  r.m_byMode = 2;  // album rooms have no random song
  EXPECT_EQ(r.PlaySettingValue(), 24);
}

TEST(GameData, LeavingTheRoomZeroesIt) {
  CurrentRoom& room = g_GameData.m_Room;
  std::strcpy(room.m_szTitle, "Den");
  // 0x10000 has only bit 16 set, so zeroing just the low half of m_nStage would fail the check
  // below. Slot 2 likewise catches a reset that reaches only the first slot.
  room.m_nNumber = 4, room.m_byMode = 3, room.m_nStage = 0x10000, room.m_bySlotState[2] = 1;
  room.m_vRings.push_back({5, 1, 1, 2});
  room.Zero();
  EXPECT_TRUE(room.m_vRings.empty());
  EXPECT_EQ(room.m_nNumber, 0u);
  EXPECT_STREQ(room.m_szTitle, "");
  EXPECT_EQ(room.m_byMode, 0);
  EXPECT_EQ(room.m_nStage, 0u);
  EXPECT_TRUE(AllZero(room.m_bySlotState, sizeof room.m_bySlotState));

  RoomEntry row;
  row.m_nNumber = 2, row.m_byLevelLimit = 1, row.m_vRowValues = {1};
  std::strcpy(row.m_szTitle, "x");
  row.Clear();
  EXPECT_EQ(row.m_nNumber, 0u);
  EXPECT_EQ(row.m_byLevelLimit, 0);
  EXPECT_STREQ(row.m_szTitle, "");
  EXPECT_TRUE(row.m_vRowValues.empty());
}

// What the application object does when a play screen is left by switching away: the room
// slots marked occupied are cleared and the room zeroed.
TEST(GameData, LosingTheRoomClearsItsOccupiedSlots) {
  g_GameData.m_Room.m_bySlotState[1] = 1;
  std::strcpy(g_RoomPlayers[1].m_szName, "Kid");
  g_RoomPlayers[1].SetSongCount(3);
  // This must run before Zero, which wipes the slot states the loop reads. In the other order no
  // slot would equal 1 and player 1 would keep the name "Kid" and its song count.
  for (int s = 0; s < ROOM_SLOTS; ++s)
    if (g_GameData.m_Room.m_bySlotState[s] == 1) g_RoomPlayers[s].Clear();
  g_GameData.m_Room.Zero();
  EXPECT_STREQ(g_RoomPlayers[1].m_szName, "");
  EXPECT_EQ(g_RoomPlayers[1].m_nSongCount, 0);
  EXPECT_EQ(g_GameData.m_Room.m_bySlotState[1], 0);
}

}  // namespace
