// Writers and readers of the room's messages: joining and leaving, slots, chat, the room's song,
// stage, teams, items, readiness, rings, the game's start, sync and results.
#pragma once

#include <cstdint>
#include <vector>

#include "Network/GameData.h"
#include "Network/Packet.h"
#include "Network/PlayerInfo.h"
#include "Network/ProtocolLobby.h"

// A player of the room as ACK_ROOM_JOIN and EVT_PLAYER_JOINED carry it.
struct RoomPlayer {
  char m_szName[24] = {};
  uint32_t m_nLevel = 0;
  uint8_t m_byModelKind = 0;
  uint8_t m_byMaster = 0;  // ACK_ROOM_JOIN only
  uint8_t m_byTeam = 0;    // as kept: the wire value + 1
  uint8_t m_byReady = 0;
  uint8_t m_bySongUnavailable = 0;
  EquipmentList m_Equipment;
  PackedSongList m_Songs;
};
// withMaster: the host flag is there (ACK_ROOM_JOIN), not for a joining player.
bool ReadRoomPlayer(Packet& packet, RoomPlayer& out, bool withMaster);
// Fills a record from a room player: name, level, model kind, host, team, ready, song-unavailable
// byte, equipment (its result returned) and songs.
int ApplyRoomPlayer(PlayerInfo& player, const RoomPlayer& from);

// One slot of ACK_ROOM_JOIN.
struct RoomSlot {
  uint8_t m_bySlot = 0;   // 8 or more: the client leaves at once
  uint32_t m_nState = 0;  // 0 open, 1 occupied, 2 closed
  RoomPlayer m_Player;    // state 1
};

constexpr int JOIN_SLOTS = 7;  // the other players' slots of ACK_ROOM_JOIN

// ACK_ROOM_JOIN.
struct RoomJoinReply {
  int32_t m_nResult = 0;  // 0 joined; -1 failure, -2 single-player room, -3 wrong password,
                          // -4 and -6 full, -5 game started, -7 song error
  uint8_t m_bySlot = 0;   // the local player's slot (8 or more: leave at once)
  uint8_t m_byTeam = 0;   // as kept: the wire value + 1
  char m_szTitle[64] = {};
  uint16_t m_wSong = 0;  // packed song value, the album id in an album room
  uint32_t m_nStage = 0;
  uint8_t m_byMode = 0, m_byDifficulty = 0, m_bySpeed = 0;
  RoomSlot m_Slots[JOIN_SLOTS];
  int m_nSlots = 0;                // slots read whole
  std::vector<uint32_t> m_vRings;  // ring values
  uint16_t m_wRoomWord = 0;
  // True when a slot number (the local one or another's) is 8 or more.
  bool HasBadSlot() const;
};
bool ReadRoomJoinReply(Packet& packet, RoomJoinReply& out);

// EVT_ROOM_TITLE: the room's title (kept in 64 bytes).
bool ReadRoomTitle(Packet& packet, char (&title)[64]);

// EVT_PLAYER_JOINED.
struct PlayerJoined {
  uint8_t m_bySlot = 0;
  RoomPlayer m_Player;
};
bool ReadPlayerJoined(Packet& packet, PlayerJoined& out);

// EVT_PLAYER_LEFT.
struct PlayerLeft {
  uint8_t m_bySlot = 0, m_byNewHost = 0;
  uint16_t m_wRoomWord = 0;
};
bool ReadPlayerLeft(Packet& packet, PlayerLeft& out);

// A slot and one 8-bit value: EVT_SLOT_CHANGED (0 opened, 2 closed, 3 kicked), EVT_PLAYER_TEAM
// (the wire team), EVT_PLAYER_READY, EVT_PLAYER_OUT, EVT_PLAYER_SONG_UNAVAILABLE.
struct SlotValue {
  uint8_t m_bySlot = 0;
  uint8_t m_byValue = 0;
};
bool ReadSlotValue(Packet& packet, SlotValue& out);
// EVT_PLAYER_LOADED: the slot alone.
bool ReadSlot(Packet& packet, uint8_t& slot);

// EVT_ROOM_SONG.
struct RoomSong {
  uint16_t m_wSong = 0;  // packed; 0xFFFF: some players may not play it
  uint8_t m_byDifficulty = 0;
};
bool ReadRoomSong(Packet& packet, RoomSong& out);

// EVT_PLAYER_ITEM.
struct PlayerItem {
  uint8_t m_bySlot = 0;
  uint32_t m_nItemId = 0;
};
bool ReadPlayerItem(Packet& packet, PlayerItem& out);

// ACK_GAME_START.
struct GameStartReply {
  uint32_t m_nResult = 0;  // 0 start, 1 not all ready, 2 team error, 3 versus teams
  uint32_t m_nSeed = 0;    // result 0
};
bool ReadGameStartReply(Packet& packet, GameStartReply& out);

// EVT_PLAYER_SYNC.
struct PlayerSync {
  uint8_t m_bySlot = 0;
  uint16_t m_wKind = 0;                // 0 life, 1 JAM count
  uint16_t m_wValue = 0;               // kinds 0 and 1
  uint8_t m_byRanks[ROOM_SLOTS] = {};  // slot numbers in rank order
};
bool ReadPlayerSync(Packet& packet, PlayerSync& out);

// One entry of EVT_GAME_RESULT and EVT_GAME_RESULT2.
struct GameResultEntry {
  uint8_t m_bySlot = 0;
  uint32_t m_nPresent = 0;
  bool m_bHasResult = false;  // present 1, or a slot of 8 or more
  PlayerResult m_Result;
  bool m_bHasMission = false;  // present 1 and a valid slot
  uint8_t m_byMission = 0;
};
bool ReadGameResult(Packet& packet, std::vector<GameResultEntry>& out);

// EVT_BACK_TO_ROOM.
struct BackToRoom {
  uint8_t m_bySlot = 0;
  uint32_t m_nLevel = 0;
};
bool ReadBackToRoom(Packet& packet, BackToRoom& out);

// EVT_ROOM_RINGS.
struct RoomRings {
  uint8_t m_byFlag = 0;
  std::vector<uint32_t> m_vRings;  // flag not 0
};
bool ReadRoomRings(Packet& packet, RoomRings& out);

// ACK_MUSIC_LIST: at most 1024 songs are kept.
struct MusicListEntry {
  uint16_t m_wSongId = 0;
  uint16_t m_wNotes[3] = {};  // note counts of difficulties 0, 1, 2
  uint32_t m_nPrice = 0;
};
bool ReadMusicList(Packet& packet, std::vector<MusicListEntry>& out);

// Life 0 to 1000 as the percentage REQ_GAME_RESULT carries: ceil((life x 100 - 0.5) x 0.001).
uint8_t LifePercent(uint16_t life);

// Writers of the room's requests.
void MakeRoomTitle(Packet& packet, const char* title);
// REQ_ROOM_JOIN: the password from the password dialog, or null for the lobby's four zero bytes.
void MakeRoomJoin(Packet& packet, uint32_t room, uint8_t songUnavailable, const char* password);
void MakeRoomKick(Packet& packet, uint8_t slot);
void MakeRoomChat(Packet& packet, const char* text);
// REQ_ROOM_SONG: the stored song is packed back to id | flags << 12.
void MakeRoomSong(Packet& packet, uint32_t storedSong, uint8_t difficulty, uint8_t speed);
void MakeRoomStage(Packet& packet, uint32_t stage);  // REQ_ROOM_STAGE
// REQ_ROOM_TEAM from the record's team (kept + 1): sends team - 1.
void MakeRoomTeam(Packet& packet, uint8_t keptTeam);
void MakeRoomItem(Packet& packet, uint32_t itemId);
void MakeGameLoaded(Packet& packet, uint32_t ringItemId);
// REQ_GAME_SYNC: kind 0 carries the life, kind 1 the JAM count.
void MakeGameSync(Packet& packet, uint16_t kind, uint16_t value, uint32_t syncCount, uint32_t score);
// REQ_GAME_RESULT from the local record's counts.
void MakeGameResult(Packet& packet, const PlayerInfo& player);
// REQ_ROOM_RINGS: the value of each ring of the list.
void MakeRoomRings(Packet& packet, const std::vector<RingEntry>& rings);
void MakeSongCheck(Packet& packet, uint8_t songUnavailable);          // REQ_SONG_CHECK
void MakeRoomAlbum(Packet& packet, uint32_t albumId, uint8_t speed);  // REQ_ROOM_ALBUM
