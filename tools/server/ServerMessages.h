// The test server's builders of server message payloads with their shared pieces (equipment and
// song lists, room rows and players, results, transfer lists), and its readers of client requests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/ServerCodec.h"

namespace srv {

// An equipment list: the active item, then 15 ids in the message table's category order.
struct Equipment {
  uint32_t active = 0;
  uint32_t ids[15] = {};
};
void WriteEquipment(MessageWriter& w, const Equipment& e);
// 32-bit count, then each packed song (id | flags << 12).
void WriteSongList(MessageWriter& w, const std::vector<uint16_t>& songs);

struct Result {
  uint16_t cool = 0, good = 0, bad = 0, miss = 0, maxCombo = 0, jam = 0;
  uint32_t score = 0;
  uint16_t gems = 0;
  uint32_t level = 0, exp = 0;
  uint8_t flag = 0;
};
void WriteResult(MessageWriter& w, const Result& r);

// A player of a room.
struct RoomMember {
  std::string name;
  uint32_t level = 1;
  uint8_t model = 1;
  uint8_t host = 0;
  uint8_t team = 0;  // as on the wire (counted from 0)
  uint8_t ready = 0;
  uint8_t unavailable = 0;
  Equipment equipment;
  std::vector<uint16_t> songs;
  // The world's side of the player (not sent as such).
  int connection = 0;  // the client playing it; 0 for a scripted player of the server
  bool loaded = false, resultIn = false;
  uint16_t life = 1000;
  uint32_t score = 0;
  uint32_t exp = 0;
  Result result;  // what its REQ_GAME_RESULT reported
  uint64_t lastSync = 0;
  int syncs = 0;
  uint64_t readyAt = 0;  // a scripted player gets ready then
};
// withHost: the room-join form (with the host flag); else the joining-player form.
void WriteRoomMember(MessageWriter& w, const RoomMember& m, bool withHost);

// A room of the lobby.
struct Room {
  uint32_t number = 0;
  uint8_t state = 1;  // 1 waiting
  std::string title;
  uint8_t passwordFlag = 0;
  std::string password;
  uint16_t song = 0;  // packed song value (album id in an album room)
  uint8_t difficulty = 0, mode = 0, speed = 0, maxPlayers = 8, players = 0, levelLow = 0, levelHigh = 0;
  std::vector<uint32_t> rowValues;
  uint16_t rowWord = 0;
  uint32_t stage = 0;
  std::vector<uint32_t> rings;
  std::vector<RoomMember> members;  // slot order
  // The game being played: from its start reply to the last result.
  bool inGame = false;
  uint32_t seed = 0;
  uint64_t gameStart = 0;
  int albumStage = 0, albumStages = 1;  // album rooms: the stage played and the album's songs
  uint8_t closed[8] = {};               // slots the host closed
};
// A slot holds a player when its member is not gone (connection -1).
bool SlotHolds(const Room& room, size_t slot);
// The first open slot within the room's size, 8 when none; a member put there (gone members'
// places are taken again). PlaceMember returns the slot, 8 when the room is full.
size_t FreeSlot(const Room& room);
size_t PlaceMember(Room& room, const RoomMember& member);
void WriteRoomRow(MessageWriter& w, const Room& r);

struct Transfer {
  uint32_t number = 0, id = 0;
  std::string name;
};
// 16-bit count of items, the items, 16-bit count of songs, the songs.
void WriteTransferList(MessageWriter& w, const std::vector<Transfer>& items, const std::vector<Transfer>& songs);

// The account a lobby entry reports.
struct LobbyAccount {
  std::string name = "Player";
  uint8_t model = 1;
  uint32_t gems = 1000, cash = 50, balanceC = 0, level = 3, afterLevel1 = 0, afterLevel2 = 0, afterLevel3 = 0,
           exp = 120, afterExp = 0;
  uint8_t announceRight = 0;
  Equipment equipment;
  uint32_t inventory[30] = {};
  std::vector<uint16_t> ownedSongs;
  uint32_t giftWord = 0;
  std::vector<Transfer> transferItems, transferSongs;
  uint32_t balanceD = 0, balanceE = 0;
  std::vector<std::pair<uint32_t, uint32_t>> ownedItems;  // item id, count
};
// ACK_LOBBY_ENTER with result 0.
std::vector<uint8_t> LobbyEnterPayload(const LobbyAccount& a);
// ACK_ROOM_JOIN with result 0: the joiner's slot and team, and the room's seven other slots
// (occupied by its members, open up to its maximum, closed beyond).
std::vector<uint8_t> RoomJoinPayload(const Room& room, uint8_t slot, uint8_t team);

// Client requests as the server reads them.
struct RoomCreateRequest {
  std::string title, password;
  uint8_t mode = 0, passwordFlag = 0, levelLow = 0, levelHigh = 0;
};
bool ReadRoomCreate(const std::vector<uint8_t>& payload, RoomCreateRequest& out);

struct RoomJoinRequest {
  uint32_t room = 0;
  uint8_t unavailable = 0;
  std::string password;  // empty for the lobby's four zero bytes
};
bool ReadRoomJoin(const std::vector<uint8_t>& payload, RoomJoinRequest& out);

}  // namespace srv
