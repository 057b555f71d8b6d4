// Stand-ins that let the play screens run in the whole client before the work they wait for lands:
// the song catalogue read from the music folder's charts, and the few server messages of a room
// game. Each is marked and goes when its work arrives.
#include "System/StandIns.h"

#include <cstring>
#include <string>

#include "Game/ChartHost.h"
#include "Game/KxnFormat.h"
#include "Interface/StateManager.h"
#include "Network/GameClient.h"
#include "Network/GameData.h"
#include "Network/Packet.h"
#include "Network/PlayerInfo.h"
#include "Network/Protocol.h"
#include "Network/ProtocolRoom.h"
#include "Platform/FileSystem.h"
#include "Utility/File.h"
#include "Utility/Timer.h"
#include "Vocabulary/StateIds.h"

namespace {

// LATER: the song catalogue (KXNList.dat with its marks, prices and dates) is loaded at start-up and
// answers the chart loader, once it lands; until then every chart of the music folder is a song of
// the catalogue, present, owned and playable in all three difficulties.
class FolderCatalogue : public ChartHost {
 public:
  // Searches the catalogue from the front and returns a pointer into the matching entry, not a
  // copy. The pointer is good only until m_vSongs is cleared or grows; an unknown id gives null.
  const uint8_t* FindSongHeader(uint32_t songId) override {
    for (const SongEntry& song : g_GameData.m_vSongs)
      if (song.GetSongId() == songId) return song.m_Header;
    return nullptr;
  }
};
// Lives as long as the program, so the address handed to SetChartHost does not dangle. It holds no
// data of its own; the songs are in g_GameData.
FolderCatalogue g_FolderCatalogue;

// Passes a handler's outcome to the interface as a MSG_PACKET message. Without a state manager the
// message is dropped, while the data the handler has already stored remain.
void Post(int32_t code, intptr_t a = 0, intptr_t b = 0) {
  if (g_pStateManager) g_pStateManager->PostMessage(MSG_PACKET, code, a, b);
}

// The record a slot of a play message names: the local one for the local slot.
PlayerInfo* TargetRecord(uint8_t slot) {
  // Slots come straight from packets, so the range is checked before indexing; callers must handle
  // the null.
  if (slot >= ROOM_SLOTS) return nullptr;
  return slot == g_MyInfo.m_bySlot ? &g_MyInfo : &g_RoomPlayers[slot];
}

// LATER: the server-message handlers of the room and of the game replace these, with the handler
// table; these do only what a room game needs of them.
void RoomJoined(Packet& packet) {
  RoomJoinReply reply;
  // Checks the whole reply before anything changes, so a refused or malformed join leaves the
  // current room as it was. HasBadSlot also covers the slot numbers used as indices below.
  if (!ReadRoomJoinReply(packet, reply) || reply.m_nResult != 0 || reply.HasBadSlot()) return;
  CurrentRoom& room = g_GameData.m_Room;
  room.Zero();
  g_MyInfo.SetSlot(reply.m_bySlot);
  g_MyInfo.SetTeam(reply.m_byTeam);
  g_MyInfo.SetReady(0);
  std::memcpy(room.m_szTitle, reply.m_szTitle, sizeof room.m_szTitle);
  room.m_nStage = reply.m_nStage;
  room.m_byMode = reply.m_byMode;
  room.m_byDifficulty = reply.m_byDifficulty;
  room.m_bySpeed = reply.m_bySpeed;
  if (room.m_byMode == 2)
    room.m_nAlbumId = reply.m_wSong;
  else
    room.m_nSong = (static_cast<uint32_t>(reply.m_wSong >> 12) << 28) | (reply.m_wSong & 0xFFF);
  // The local player is entered first, which is why both counts start at 1. In the loop a slot in
  // state 1 raises both counts and a slot in state 0 only the slot count: two slots in state 1 and
  // three in state 0 give 3 players and 6 slots.
  room.m_bySlotState[reply.m_bySlot] = 1;
  room.m_nPlayerCount = room.m_nSlotCount = 1;
  for (int i = 0; i < reply.m_nSlots; ++i) {
    const RoomSlot& slot = reply.m_Slots[i];
    room.m_bySlotState[slot.m_bySlot] = static_cast<uint8_t>(slot.m_nState);
    if (slot.m_nState == 1) {
      ++room.m_nPlayerCount;
      ++room.m_nSlotCount;
      g_RoomPlayers[slot.m_bySlot].SetSlot(slot.m_bySlot);
      ApplyRoomPlayer(g_RoomPlayers[slot.m_bySlot], slot.m_Player);
    } else if (slot.m_nState == 0) {
      ++room.m_nSlotCount;
    }
  }
  if (g_pStateManager) g_pStateManager->RequestScreen(SCREEN_WAITING);
}

void GameStarted(Packet& packet) {
  GameStartReply reply;
  if (!ReadGameStartReply(packet, reply) || reply.m_nResult != 0) return;
  g_MyInfo.m_nPlaySeed = reply.m_nSeed;
  // Only a player in state 0 moves to 1; a state that is already further on is not set back.
  if (g_MyInfo.m_byPlayState == 0) g_MyInfo.SetPlayState(1);
  const int32_t screen = g_pStateManager ? g_pStateManager->GetCurrentScreenId() : 0;
  // The message is posted only when none of these play screens is current. It carries the timer's
  // present time, or 0 without a timer.
  if (screen != SCREEN_PLAY && screen != SCREEN_PLAY_ALBUM && screen != SCREEN_PLAY_COUPLE)
    Post(ACK_GAME_START, g_pTickTimer ? g_pTickTimer->GetTime() : 0);
}

void PlayerLoaded(Packet& packet) {
  uint8_t slot = 0;
  if (!ReadSlot(packet, slot)) return;
  // The local player's own slot leads to g_MyInfo here, not to the g_RoomPlayers entry.
  if (PlayerInfo* record = TargetRecord(slot)) record->SetPlayState(4);
  ++g_GameData.m_Room.m_nLoadedCount;
  Post(EVT_PLAYER_LOADED, slot);
}

void PlayerSynced(Packet& packet) {
  PlayerSync sync;
  if (!ReadPlayerSync(packet, sync) || sync.m_bySlot >= ROOM_SLOTS) return;
  PlayerInfo& record = g_RoomPlayers[sync.m_bySlot];
  // Kind 0 carries life and kind 1 the jam count, and the kind itself serves as the code of the
  // posted message. Other kinds change neither value and post nothing, but their ranks are still
  // applied below.
  if (sync.m_wKind == 0) record.SetLife(sync.m_wValue);
  if (sync.m_wKind == 1) record.SetJamCount(sync.m_wValue);
  if (sync.m_wKind <= 1) Post(sync.m_wKind, sync.m_bySlot);
  // The array is indexed by rank and holds slots: if it begins 3, 0, then slot 3 gets rank 0 and
  // slot 0 gets rank 1. Entries outside the room's slots are skipped.
  for (int rank = 0; rank < ROOM_SLOTS; ++rank) {
    const uint8_t slot = sync.m_byRanks[rank];
    if (PlayerInfo* ranked = TargetRecord(slot)) ranked->SetRank(static_cast<uint8_t>(rank));
  }
}

void PlayerOut(Packet& packet) {
  SlotValue out;
  if (!ReadSlotValue(packet, out) || out.m_bySlot >= ROOM_SLOTS) return;
  // The second argument is inverted: a packet value of 0 is posted as 1, any other value as 0.
  Post(EVT_PLAYER_OUT, out.m_bySlot, out.m_byValue == 0 ? 1 : 0);
}

void GameResult(Packet& packet) {
  std::vector<GameResultEntry> entries;
  if (!ReadGameResult(packet, entries)) return;
  CurrentRoom& room = g_GameData.m_Room;
  // Clears the marks first, so teams of an earlier result do not show up in this one.
  std::memset(room.m_byTeamResult, 0, sizeof room.m_byTeamResult);
  int mission = 0;
  for (const GameResultEntry& entry : entries) {
    if (entry.m_bySlot >= ROOM_SLOTS || entry.m_nPresent != 1) continue;
    if (entry.m_bySlot == g_MyInfo.m_bySlot) {
      g_MyInfo.ApplyResult(entry.m_Result);
      mission = entry.m_byMission;
      // Teams count from 1 and the array from 0, so team 3 marks index 2; team 0 marks nothing.
      // Two players of one team set the same mark, so the sum below counts teams, not players.
      if (g_MyInfo.m_byTeam >= 1 && g_MyInfo.m_byTeam <= ROOM_SLOTS) room.m_byTeamResult[g_MyInfo.m_byTeam - 1] = 1;
      g_GameData.m_nGem += g_MyInfo.m_wGemsEarned;
      // Copied only after ApplyResult, so the room's entry for the local slot holds the new result
      // as well.
      g_RoomPlayers[entry.m_bySlot] = g_MyInfo;
      g_GameData.m_nExp = g_MyInfo.m_nExp;
    } else {
      PlayerInfo& record = g_RoomPlayers[entry.m_bySlot];
      record.ApplyResult(entry.m_Result);
      if (record.m_byTeam >= 1 && record.m_byTeam <= ROOM_SLOTS) room.m_byTeamResult[record.m_byTeam - 1] = 1;
    }
  }
  for (uint8_t flag : room.m_byTeamResult) room.m_nResultTeamCount += flag;
  // Two opcodes share this handler, so the packet's own opcode is passed on. The mission value is
  // the local player's, or 0 when the result has no entry for them.
  Post(packet.GetOpcode(), mission);
}

void OnBackToRoom(Packet& packet) {
  BackToRoom back;
  if (!ReadBackToRoom(packet, back)) return;
  PlayerInfo* record = TargetRecord(back.m_bySlot);
  if (!record) return;
  record->m_nLevel = back.m_nLevel;
  record->SetPlayState(0);
  // Only the local player's return changes the screen; for the others the record is updated and
  // the event posted.
  if (record == &g_MyInfo && g_pStateManager) g_pStateManager->RequestScreen(SCREEN_WAITING);
  Post(EVT_BACK_TO_ROOM, back.m_bySlot);
}

void RoomLeft(Packet& packet) {
  // Starts at a failing value, since only a result of 0 counts as having left.
  int32_t result = -1;
  if (!ReadResult32(packet, result) || result != 0) return;
  g_MyInfo.SetSlot(0);
  g_MyInfo.SetMaster(0);
  g_MyInfo.SetTeam(0);
  g_MyInfo.SetReady(0);
  if (g_MyInfo.m_byPlayState != 0) {
    g_MyInfo.SetPlayState(0);
    g_MyInfo.ResetScore(true);
  }
  // Must run before the room is zeroed, because the slot states tell which player records are in
  // use.
  for (int slot = 0; slot < ROOM_SLOTS; ++slot)
    if (g_GameData.m_Room.m_bySlotState[slot] == 1) g_RoomPlayers[slot].Clear();
  g_GameData.m_Room.Zero();
  if (g_pStateManager) g_pStateManager->RequestScreen(SCREEN_LOBBY);
}

}  // namespace

void LoadFolderCatalogueStandIn() {
  g_GameData.m_vSongs.clear();
  for (const std::string& name : plat::ListFolder("MUSIC")) {
    // The length test keeps the subtraction from wrapping and demands at least one character
    // before the extension. The comparison is case-sensitive, so "a.kxn" is taken and "a.KXN" is
    // not.
    if (name.size() < 5 || name.compare(name.size() - 4, 4, ".kxn") != 0) continue;
    RawFile file;
    SongEntry song;
    if (!file.OpenRead(("MUSIC\\" + name).c_str()) || !file.ReadExact(song.m_Header, sizeof song.m_Header)) continue;
    // The song id is read from the header just loaded, so this test has to follow the read. The
    // tutorial's song stays out of the list, and FindSongHeader returns null for it.
    if (!kxn::HeaderView(song.m_Header).TagIsKxn() || song.GetSongId() == TUTORIAL_SONG_ID) continue;
    song.m_bPresent = song.m_bOwned = 1;
    song.m_nFlags = SONG_FLAG_DIFF1 | SONG_FLAG_DIFF2 | SONG_FLAG_DIFF3 | SONG_FILES_READY;
    g_GameData.m_vSongs.push_back(song);
  }
  SetChartHost(&g_FolderCatalogue);
}

// The result handler is installed under both result opcodes. Handlers are plain functions working
// on the global game data, so nothing has to be kept alive for them.
void InstallRoomGameStandIns(GameClient& client) {
  client.SetHandler(ACK_ROOM_JOIN, RoomJoined);
  client.SetHandler(ACK_ROOM_LEAVE, RoomLeft);
  client.SetHandler(ACK_GAME_START, GameStarted);
  client.SetHandler(EVT_PLAYER_LOADED, PlayerLoaded);
  client.SetHandler(EVT_PLAYER_SYNC, PlayerSynced);
  client.SetHandler(EVT_PLAYER_OUT, PlayerOut);
  client.SetHandler(EVT_GAME_RESULT, GameResult);
  client.SetHandler(EVT_GAME_RESULT2, GameResult);
  client.SetHandler(EVT_BACK_TO_ROOM, OnBackToRoom);
}

void RemoveFolderCatalogueStandIn() {
  // Clears the host only while it is still this catalogue, so one installed later by other code
  // stays in place.
  if (GetChartHost() == &g_FolderCatalogue) SetChartHost(nullptr);
}
