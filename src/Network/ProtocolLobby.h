// Writers and readers of the lobby's messages: lobby entry, the room list and its events, users,
// chat, banners, whispers, the playable-song list and the announcer.
#pragma once

#include <cstdint>
#include <vector>

#include "Network/GameData.h"
#include "Network/Packet.h"
#include "Network/PlayerInfo.h"

// Every reader below reads its fields in order (missing fields read as 0, texts are cut to their
// fields) and returns false when the message was shorter than its fields. Counts that the message
// gives are bounded by the kept arrays and by the message itself: rows beyond the kept number are
// read and dropped, and reading stops at the message's end.

// A packed 16-bit song value (id | flags << 12) as the client keeps it (id | flags << 28), and back.
constexpr uint32_t StoreSong(uint16_t packed) { return (packed & 0xFFFu) | uint32_t(packed >> 12) << 28; }
constexpr uint16_t PackSong(uint32_t stored) { return uint16_t((stored & 0xFFF) | ((stored >> 28) & 0xF) << 12); }

// An owned item of the owned-items piece.
struct OwnedItemCount {
  uint32_t m_nItemId = 0;
  uint32_t m_nCount = 0;
};
bool ReadOwnedItems(Packet& packet, std::vector<OwnedItemCount>& out);
// The transfer list: the item records (kind 0), then the song records (kind 1).
bool ReadTransferList(Packet& packet, std::vector<TransferRecord>& out);

// A nickname and a text: lobby and room chat, whispers received.
struct ChatLine {
  char m_szName[24] = {};
  char m_szText[1024] = {};
};
// EVT_LOBBY_CHAT, EVT_LOBBY_CHAT2, EVT_WHISPER, EVT_ROOM_CHAT, EVT_ROOM_CHAT2.
bool ReadChatLine(Packet& packet, ChatLine& out);

// A message of one signed 32-bit value (results, ACK_MEGAPHONE, gems or cash replies).
bool ReadResult32(Packet& packet, int32_t& out);
// A message of one 32-bit room number (EVT_ROOM_REMOVED), stage or album id.
bool ReadValue32(Packet& packet, uint32_t& out);

// ACK_LOBBY_ENTER.
struct LobbyEnterReply {
  int32_t m_nResult = 0;  // anything but 0 ends the message
  char m_szName[24] = {};
  uint8_t m_byModelKind = 0;
  uint32_t m_nGem = 0, m_nCash = 0, m_nBalanceC = 0, m_nLevel = 0;
  uint32_t m_nAfterLevel1 = 0, m_nAfterLevel2 = 0, m_nAfterLevel3 = 0, m_nExp = 0, m_nAfterExp = 0;
  uint8_t m_byAnnounceRight = 0;
  EquipmentList m_Equipment;
  uint32_t m_aInventory[INVENTORY_SLOTS] = {};
  std::vector<uint32_t> m_vOwnedSongs;  // at most 1024 kept
  uint32_t m_nGiftWord = 0;             // top 8 bits: gifts waiting
  std::vector<TransferRecord> m_vTransfers;
  uint32_t m_nBalanceD = 0, m_nBalanceE = 0;
  std::vector<OwnedItemCount> m_vOwnedItems;
};
bool ReadLobbyEnterReply(Packet& packet, LobbyEnterReply& out);

// ACK_ROOM_LIST into the 120 rows: each row is cleared before it is filled; rows beyond 120 are
// read and dropped; count is the number of rows filled.
bool ReadRoomList(Packet& packet, RoomEntry* rows, uint32_t& count);
// One room row.
bool ReadRoomRow(Packet& packet, RoomEntry& row);

// EVT_ROOM_ADDED.
struct RoomAdded {
  uint32_t m_nNumber = 0;
  char m_szTitle[128] = {};
  uint8_t m_byMode = 0, m_byPassword = 0, m_byLevelLow = 0, m_byLevelHigh = 0;
  uint16_t m_wRowWord = 0;
};
bool ReadRoomAdded(Packet& packet, RoomAdded& out);

// ACK_ROOM_CREATE.
struct RoomCreateReply {
  int32_t m_nResult = 0;
  uint32_t m_nNumber = 0;  // result 0
};
bool ReadRoomCreateReply(Packet& packet, RoomCreateReply& out);

// EVT_ROOM_RETITLED.
struct RoomRetitled {
  uint32_t m_nNumber = 0;
  char m_szTitle[128] = {};
};
bool ReadRoomRetitled(Packet& packet, RoomRetitled& out);

// EVT_ROOM_UPDATE.
struct RoomUpdate {
  uint32_t m_nNumber = 0;
  uint8_t m_byMaxPlayers = 0, m_byPlayers = 0;
  uint16_t m_wRowWord = 0;
};
bool ReadRoomUpdate(Packet& packet, RoomUpdate& out);

// ACK_USER_LIST.
bool ReadUserList(Packet& packet, std::vector<ChannelUser>& out);

// EVT_BANNER: the text (at most 1023 characters).
bool ReadBanner(Packet& packet, char (&text)[1024]);

// ACK_WHISPER.
struct WhisperReply {
  int32_t m_nResult = 0;
  char m_szTarget[24] = {};
  char m_szText[1024] = {};  // result 0
};
bool ReadWhisperReply(Packet& packet, WhisperReply& out);

// EVT_ROOM_STATE.
struct RoomStateChange {
  uint32_t m_nNumber = 0;
  uint8_t m_byState = 0;
};
bool ReadRoomState(Packet& packet, RoomStateChange& out);

// EVT_ROOM_ROW_SONG: the room's song (album id in an album room), difficulty and speed.
struct RoomSongChange {
  uint32_t m_nNumber = 0;
  uint16_t m_wSong = 0;  // packed song value
  uint8_t m_byDifficulty = 0, m_bySpeed = 0;
};
bool ReadRoomSongChange(Packet& packet, RoomSongChange& out);

// EVT_ROOM_ROW_VALUES.
struct RoomRowValues {
  uint32_t m_nNumber = 0;
  std::vector<uint32_t> m_vValues;
};
bool ReadRoomRowValues(Packet& packet, RoomRowValues& out);

// Writers of the lobby's requests.
// REQ_ROOM_CREATE: the password "1" goes out when no password was typed (hasPassword 0).
void MakeRoomCreate(Packet& packet, const char* title, uint8_t mode, uint8_t hasPassword, const char* password,
                    uint8_t levelLow, uint8_t levelHigh);
void MakeLobbyChat(Packet& packet, const char* text);
void MakeBanner(Packet& packet, const char* text);
void MakeWhisper(Packet& packet, const char* target, const char* text);
// REQ_SONG_LIST: packed song values; at most 1024 go out.
void MakeSongList(Packet& packet, const uint16_t* packed, size_t count);
// REQ_SONG_LIST from a record's song list.
void MakeSongList(Packet& packet, const PlayerInfo& player);
void MakeMegaphone(Packet& packet, uint8_t kind, const char* text);
