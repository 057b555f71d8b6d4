// The lobby's message writers and readers.
#include "Network/ProtocolLobby.h"

#include <algorithm>

#include "Network/Protocol.h"
#include "Network/ProtocolRead.h"

namespace {

// Turns lobby messages into plain structs and rows, and builds the lobby's requests. Repeated
// parts go through ReadRecords with a small lambda that reads one record, and larger messages are
// put together from the smaller readers. The readers of whole messages or lists end by asking the
// packet whether it ran short, so results of nested readers are not tested along the way. Fields
// must be read and written in exactly this order, since nothing on the wire marks where one
// begins.
void ReadTransferKind(Packet& packet, int32_t kind, std::vector<TransferRecord>& out) {
  // A vector of its own, appended at the end, so records already in out from the earlier kind stay
  // in place.
  std::vector<TransferRecord> part;
  // The count is 16 bits here, while the other lists in this code send 32. It is an argument, so
  // it is read before the first record. The kind is not on the wire and comes from the caller.
  ReadRecords(packet, packet.ReadU16(), NO_LIMIT, part, [kind](Packet& p, TransferRecord& r) {
    r.m_nKind = kind;
    r.m_nNumber = p.ReadU32();
    r.m_nId = p.ReadU32();
    p.ReadString(r.m_szName, sizeof r.m_szName);
  });
  out.insert(out.end(), part.begin(), part.end());
}

}  // namespace

bool ReadOwnedItems(Packet& packet, std::vector<OwnedItemCount>& out) {
  ReadRecords(packet, packet.ReadU32(), NO_LIMIT, out, [](Packet& p, OwnedItemCount& r) {
    r.m_nItemId = p.ReadU32();
    r.m_nCount = p.ReadU32();
  });
  return !packet.IsReadShort();
}

// Two lists follow each other, each with its own count: counts of 2 and 1 give three records with
// kinds 0, 0, 1. The clear is needed because ReadTransferKind only appends.
bool ReadTransferList(Packet& packet, std::vector<TransferRecord>& out) {
  out.clear();
  ReadTransferKind(packet, 0, out);
  ReadTransferKind(packet, 1, out);
  return !packet.IsReadShort();
}

bool ReadChatLine(Packet& packet, ChatLine& out) {
  packet.ReadString(out.m_szName, sizeof out.m_szName);
  packet.ReadString(out.m_szText, sizeof out.m_szText);
  return !packet.IsReadShort();
}

// A missing value reads as 0, which can look like a real result, so check the return value first.
bool ReadResult32(Packet& packet, int32_t& out) {
  out = packet.ReadS32();
  return !packet.IsReadShort();
}

bool ReadValue32(Packet& packet, uint32_t& out) {
  out = packet.ReadU32();
  return !packet.IsReadShort();
}

bool ReadLobbyEnterReply(Packet& packet, LobbyEnterReply& out) {
  out.m_nResult = packet.ReadS32();
  // A refusal carries only its result. Reading on would report it as a short message; the other
  // fields keep what the caller passed in.
  if (out.m_nResult != 0) return !packet.IsReadShort();
  packet.ReadString(out.m_szName, sizeof out.m_szName);
  out.m_byModelKind = packet.ReadU8();
  out.m_nGem = packet.ReadU32();
  out.m_nCash = packet.ReadU32();
  out.m_nBalanceC = packet.ReadU32();
  out.m_nLevel = packet.ReadU32();
  out.m_nAfterLevel1 = packet.ReadU32();
  out.m_nAfterLevel2 = packet.ReadU32();
  out.m_nAfterLevel3 = packet.ReadU32();
  out.m_nExp = packet.ReadU32();
  out.m_nAfterExp = packet.ReadU32();
  out.m_byAnnounceRight = packet.ReadU8();
  ReadEquipmentList(packet, out.m_Equipment);
  // No count is sent for the inventory: the length of m_aInventory fixes how many ids are read, so
  // resizing it shifts every field that follows.
  for (uint32_t& id : out.m_aInventory) id = packet.ReadU32();
  // Song ids travel as 16 bits and are widened to 32 here. They are plain ids without the flag
  // bits of a packed song list.
  ReadRecords(packet, packet.ReadU32(), PLAYER_SONGS_MAX, out.m_vOwnedSongs,
              [](Packet& p, uint32_t& id) { id = p.ReadU16(); });
  out.m_nGiftWord = packet.ReadU32();
  ReadTransferList(packet, out.m_vTransfers);
  out.m_nBalanceD = packet.ReadU32();
  out.m_nBalanceE = packet.ReadU32();
  ReadOwnedItems(packet, out.m_vOwnedItems);
  return !packet.IsReadShort();
}

bool ReadRoomRow(Packet& packet, RoomEntry& row) {
  // Needed because only one of the album and song fields is set below; a reused row would
  // otherwise keep the other from its previous room.
  row.Clear();
  row.m_nNumber = packet.ReadU32();
  row.m_byState = packet.ReadU8();
  packet.ReadString(row.m_szTitle, sizeof row.m_szTitle);
  row.m_byPassword = packet.ReadU8();
  // Held in a local because its meaning depends on the mode, which arrives two bytes later.
  uint16_t song = packet.ReadU16();
  row.m_byDifficulty = packet.ReadU8();
  row.m_byMode = packet.ReadU8();
  row.m_bySpeed = packet.ReadU8();
  row.m_byMaxPlayers = packet.ReadU8();
  row.m_byPlayers = packet.ReadU8();
  row.m_byLevelLow = packet.ReadU8();
  row.m_byLevelHigh = packet.ReadU8();
  // Derived, not sent: an upper level of 0 means no limit, whatever the lower one says. Levels 5
  // to 20 give 1; 5 and 0 give 0.
  row.m_byLevelLimit = row.m_byLevelHigh != 0;
  // An album room names its album where other rooms name their song.
  if (row.m_byMode == 2)
    row.m_nAlbumId = song;
  else
    row.m_nSong = StoreSong(song);
  ReadRecords(packet, packet.ReadU32(), NO_LIMIT, row.m_vRowValues, [](Packet& p, uint32_t& v) { v = p.ReadU32(); });
  row.m_wRowWord = packet.ReadU16();
  return !packet.IsReadShort();
}

// The caller must supply ROOM_ROWS rows, because all of them are cleared even when the message
// lists fewer.
bool ReadRoomList(Packet& packet, RoomEntry* rows, uint32_t& count) {
  uint32_t n = packet.ReadU32();
  for (int i = 0; i < ROOM_ROWS; ++i) rows[i].Clear();
  count = 0;
  // Takes the rows beyond ROOM_ROWS, so they are still read and checked for completeness but reach
  // no caller.
  RoomEntry surplus;
  for (uint32_t i = 0; i < n && !packet.IsReadShort(); ++i) {
    RoomEntry& row = i < ROOM_ROWS ? rows[i] : surplus;
    ReadRoomRow(packet, row);
    if (packet.IsReadShort()) {
      // With n = 3 and a message ending inside the third row, rows 0 and 1 stay, this one is
      // emptied, count is 2 and the function returns false.
      row.Clear();  // only rows that arrived whole
      break;
    }
    if (i < ROOM_ROWS) count = i + 1;
  }
  return !packet.IsReadShort();
}

bool ReadRoomAdded(Packet& packet, RoomAdded& out) {
  out.m_nNumber = packet.ReadU32();
  packet.ReadString(out.m_szTitle, sizeof out.m_szTitle);
  out.m_byMode = packet.ReadU8();
  out.m_byPassword = packet.ReadU8();
  out.m_byLevelLow = packet.ReadU8();
  out.m_byLevelHigh = packet.ReadU8();
  out.m_wRowWord = packet.ReadU16();
  return !packet.IsReadShort();
}

bool ReadRoomCreateReply(Packet& packet, RoomCreateReply& out) {
  out.m_nResult = packet.ReadS32();
  // The room number exists only on success; after a failure m_nNumber keeps its earlier value.
  if (out.m_nResult == 0) out.m_nNumber = packet.ReadU32();
  return !packet.IsReadShort();
}

bool ReadRoomRetitled(Packet& packet, RoomRetitled& out) {
  out.m_nNumber = packet.ReadU32();
  packet.ReadString(out.m_szTitle, sizeof out.m_szTitle);
  return !packet.IsReadShort();
}

bool ReadRoomUpdate(Packet& packet, RoomUpdate& out) {
  out.m_nNumber = packet.ReadU32();
  out.m_byMaxPlayers = packet.ReadU8();
  out.m_byPlayers = packet.ReadU8();
  out.m_wRowWord = packet.ReadU16();
  return !packet.IsReadShort();
}

bool ReadUserList(Packet& packet, std::vector<ChannelUser>& out) {
  ReadRecords(packet, packet.ReadU32(), NO_LIMIT, out, [](Packet& p, ChannelUser& u) {
    p.ReadString(u.m_szUserId, sizeof u.m_szUserId);
    p.ReadString(u.m_szName, sizeof u.m_szName);
    u.m_nLevel = p.ReadU32();
  });
  return !packet.IsReadShort();
}

// The parameter is a reference to an array, so sizeof gives 1024. As a plain pointer it would give
// the pointer's size and cut the text.
bool ReadBanner(Packet& packet, char (&text)[1024]) {
  packet.ReadString(text, sizeof text);
  return !packet.IsReadShort();
}

bool ReadWhisperReply(Packet& packet, WhisperReply& out) {
  out.m_nResult = packet.ReadS32();
  packet.ReadString(out.m_szTarget, sizeof out.m_szTarget);
  // The target name comes with every result, the text only with result 0, so m_szText is left
  // untouched after a failure.
  if (out.m_nResult == 0) packet.ReadString(out.m_szText, sizeof out.m_szText);
  return !packet.IsReadShort();
}

bool ReadRoomState(Packet& packet, RoomStateChange& out) {
  out.m_nNumber = packet.ReadU32();
  out.m_byState = packet.ReadU8();
  return !packet.IsReadShort();
}

// The message has no mode, so the id is passed on raw: the caller has to know whether the room is
// an album room before treating it as a song.
bool ReadRoomSongChange(Packet& packet, RoomSongChange& out) {
  out.m_nNumber = packet.ReadU32();
  out.m_wSong = packet.ReadU16();
  out.m_byDifficulty = packet.ReadU8();
  out.m_bySpeed = packet.ReadU8();
  return !packet.IsReadShort();
}

bool ReadRoomRowValues(Packet& packet, RoomRowValues& out) {
  out.m_nNumber = packet.ReadU32();
  ReadRecords(packet, packet.ReadU32(), NO_LIMIT, out.m_vValues, [](Packet& p, uint32_t& v) { v = p.ReadU32(); });
  return !packet.IsReadShort();
}

void MakeRoomCreate(Packet& packet, const char* title, uint8_t mode, uint8_t hasPassword, const char* password,
                    uint8_t levelLow, uint8_t levelHigh) {
  packet.Setup(REQ_ROOM_CREATE);
  packet.WriteString(title);
  packet.WriteU8(mode);
  packet.WriteU8(hasPassword);
  // The password field is always present on the wire. Without a password the fixed "1" fills it
  // and the pointer is not used, so it may then be null.
  packet.WriteString(hasPassword != 0 ? password : "1");
  packet.WriteU8(levelLow);
  packet.WriteU8(levelHigh);
}

void MakeLobbyChat(Packet& packet, const char* text) {
  packet.Setup(REQ_LOBBY_CHAT);
  packet.WriteString(text);
}

void MakeBanner(Packet& packet, const char* text) {
  packet.Setup(REQ_BANNER);
  packet.WriteString(text);
}

void MakeWhisper(Packet& packet, const char* target, const char* text) {
  packet.Setup(REQ_WHISPER);
  packet.WriteString(target);
  packet.WriteString(text);
}

void MakeSongList(Packet& packet, const uint16_t* packed, size_t count) {
  // Capped before the count is written, so the number sent always matches the entries that follow:
  // 1030 songs send 1024.
  count = std::min<size_t>(count, PLAYER_SONGS_MAX);
  packet.Setup(REQ_SONG_LIST);
  packet.WriteU32(static_cast<uint32_t>(count));
  for (size_t i = 0; i < count; ++i) packet.WriteU16(packed[i]);
}

void MakeSongList(Packet& packet, const PlayerInfo& player) {
  // Guards the array reads below: a negative count becomes 0 and sends an empty list.
  int count = std::clamp(player.m_nSongCount, 0, PLAYER_SONGS_MAX);
  std::vector<uint16_t> packed(static_cast<size_t>(count));
  // Packs the id into the low 12 bits and the flag into the top 4, the layout PlayerInfo::SetSong
  // takes apart. Id 5 with flag 3 gives 5 + 3 * 4096 = 12293. The masks keep an oversized id from
  // spilling into the flag: 4101 is sent as 5.
  for (int i = 0; i < count; ++i)
    packed[i] = uint16_t((player.m_aSongId[i] & 0xFFF) | (player.m_aSongFlag[i] & 0xF) << 12);
  MakeSongList(packet, packed.data(), packed.size());
}

void MakeMegaphone(Packet& packet, uint8_t kind, const char* text) {
  packet.Setup(REQ_MEGAPHONE);
  packet.WriteU8(kind);
  packet.WriteString(text);
}
