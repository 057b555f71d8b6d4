// The room's message writers and readers.
#include "Network/ProtocolRoom.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Network/Protocol.h"
#include "Network/ProtocolRead.h"

namespace {

// Turns the room's messages into structs and builds its requests. A reader takes fields from the
// packet in wire order, so one field too many or too few shifts all that follow; it returns false
// when the message ran out, with the output perhaps partly filled. ReadRoomJoinReply and
// ReadPlayerJoined share ReadRoomPlayer, whose struct ApplyRoomPlayer then copies into a player
// record. A writer calls Setup with the message id before it appends fields.
void ReadRingValues(Packet& packet, std::vector<uint32_t>& out) {
  ReadRecords(packet, packet.ReadU32(), NO_LIMIT, out, [](Packet& p, uint32_t& v) { v = p.ReadU32(); });
}

}  // namespace

bool ReadRoomPlayer(Packet& packet, RoomPlayer& out, bool withMaster) {
  packet.ReadString(out.m_szName, sizeof out.m_szName);
  out.m_nLevel = packet.ReadU32();
  out.m_byModelKind = packet.ReadU8();
  // Without the host flag no byte is taken, since reading one would swallow the team byte.
  out.m_byMaster = withMaster ? packet.ReadU8() : 0;
  // The wire's 0xFF wraps to 0 and wire 0 becomes 1; MakeRoomTeam undoes the shift.
  out.m_byTeam = uint8_t(packet.ReadU8() + 1);
  out.m_byReady = packet.ReadU8();
  out.m_bySongUnavailable = packet.ReadU8();
  ReadEquipmentList(packet, out.m_Equipment);
  ReadPackedSongList(packet, out.m_Songs);
  return !packet.IsReadShort();
}

// Copies everything through the record's setters and returns only the equipment's result; the
// songs are applied whatever that result is.
int ApplyRoomPlayer(PlayerInfo& player, const RoomPlayer& from) {
  // The copy below takes the destination's size, so a shorter source would be read past its end.
  static_assert(sizeof player.m_szName == sizeof from.m_szName);
  std::memcpy(player.m_szName, from.m_szName, sizeof player.m_szName);
  player.m_szName[sizeof player.m_szName - 1] = 0;
  player.m_nLevel = from.m_nLevel;
  player.SetModelKind(from.m_byModelKind);
  player.SetMaster(from.m_byMaster);
  player.SetTeam(from.m_byTeam);
  player.SetReady(from.m_byReady);
  player.SetSongUnavailable(from.m_bySongUnavailable);
  int valid = player.ApplyEquipment(from.m_Equipment);
  player.ApplySongList(from.m_Songs);
  return valid;
}

// Looks only at the m_nSlots entries read whole. It does not look at m_nResult, so the answer has
// meaning only for a reply with result 0.
bool RoomJoinReply::HasBadSlot() const {
  if (m_bySlot >= ROOM_SLOTS) return true;
  for (int i = 0; i < m_nSlots; ++i)
    if (m_Slots[i].m_bySlot >= ROOM_SLOTS) return true;
  return false;
}

bool ReadRoomJoinReply(Packet& packet, RoomJoinReply& out) {
  out.m_nResult = packet.ReadS32();
  // A refusal carries nothing after the result; the other fields of out keep what they held
  // before.
  if (out.m_nResult != 0) return !packet.IsReadShort();
  out.m_bySlot = packet.ReadU8();
  out.m_byTeam = uint8_t(packet.ReadU8() + 1);
  packet.ReadString(out.m_szTitle, sizeof out.m_szTitle);
  out.m_wSong = packet.ReadU16();
  out.m_nStage = packet.ReadU32();
  out.m_byMode = packet.ReadU8();
  out.m_byDifficulty = packet.ReadU8();
  out.m_bySpeed = packet.ReadU8();
  // The value is unused but must be consumed, or the slots would start four bytes early.
  packet.ReadU32();  // ignored
  out.m_nSlots = 0;
  // The message gives no slot count: up to JOIN_SLOTS entries are read, and m_nSlots tells how
  // many arrived whole.
  for (int i = 0; i < JOIN_SLOTS && !packet.IsReadShort(); ++i) {
    RoomSlot& slot = out.m_Slots[i];
    slot = RoomSlot{};
    slot.m_bySlot = packet.ReadU8();
    slot.m_nState = packet.ReadU32();
    // Only an occupied slot is followed by a player; open and closed ones are just number and
    // state.
    if (slot.m_nState == 1) ReadRoomPlayer(packet, slot.m_Player, true);
    // A slot cut by the message's end is reset and not counted, so no half-read player is left in
    // the array.
    if (packet.IsReadShort()) {
      slot = RoomSlot{};
      break;
    }
    out.m_nSlots = i + 1;
  }
  ReadRingValues(packet, out.m_vRings);
  out.m_wRoomWord = packet.ReadU16();
  return !packet.IsReadShort();
}

bool ReadRoomTitle(Packet& packet, char (&title)[64]) {
  packet.ReadString(title, sizeof title);
  return !packet.IsReadShort();
}

bool ReadPlayerJoined(Packet& packet, PlayerJoined& out) {
  out.m_bySlot = packet.ReadU8();
  // A joining player has no host flag on the wire, so m_byMaster becomes 0.
  return ReadRoomPlayer(packet, out.m_Player, false);
}

bool ReadPlayerLeft(Packet& packet, PlayerLeft& out) {
  out.m_bySlot = packet.ReadU8();
  out.m_byNewHost = packet.ReadU8();
  out.m_wRoomWord = packet.ReadU16();
  return !packet.IsReadShort();
}

bool ReadSlotValue(Packet& packet, SlotValue& out) {
  out.m_bySlot = packet.ReadU8();
  out.m_byValue = packet.ReadU8();
  return !packet.IsReadShort();
}

bool ReadSlot(Packet& packet, uint8_t& slot) {
  slot = packet.ReadU8();
  return !packet.IsReadShort();
}

bool ReadRoomSong(Packet& packet, RoomSong& out) {
  out.m_wSong = packet.ReadU16();
  out.m_byDifficulty = packet.ReadU8();
  return !packet.IsReadShort();
}

bool ReadPlayerItem(Packet& packet, PlayerItem& out) {
  out.m_bySlot = packet.ReadU8();
  out.m_nItemId = packet.ReadU32();
  return !packet.IsReadShort();
}

bool ReadGameStartReply(Packet& packet, GameStartReply& out) {
  out.m_nResult = packet.ReadU32();
  // The seed follows only result 0; otherwise m_nSeed is left as it was.
  if (out.m_nResult == 0) out.m_nSeed = packet.ReadU32();
  return !packet.IsReadShort();
}

bool ReadPlayerSync(Packet& packet, PlayerSync& out) {
  out.m_bySlot = packet.ReadU8();
  out.m_wKind = packet.ReadU16();
  // Other kinds have no value on the wire. Reading one anyway would take the first two rank bytes.
  if (out.m_wKind == 0 || out.m_wKind == 1) out.m_wValue = packet.ReadU16();
  packet.Read(out.m_byRanks, sizeof out.m_byRanks);
  return !packet.IsReadShort();
}

// Entries vary in length, so each must be decoded by its own slot and present word to find where
// the next one starts.
bool ReadGameResult(Packet& packet, std::vector<GameResultEntry>& out) {
  ReadRecords(packet, packet.ReadU32(), NO_LIMIT, out, [](Packet& p, GameResultEntry& e) {
    e.m_bySlot = p.ReadU8();
    e.m_nPresent = p.ReadU32();
    // Slot 3 with present 1 has a result and a mission byte, slot 3 with present 0 has neither,
    // and slot 9 has a result but no mission byte, whatever its present word.
    e.m_bHasResult = e.m_nPresent == 1 || e.m_bySlot >= ROOM_SLOTS;
    if (e.m_bHasResult) ReadPlayerResult(p, e.m_Result);
    e.m_bHasMission = e.m_nPresent == 1 && e.m_bySlot < ROOM_SLOTS;
    if (e.m_bHasMission) e.m_byMission = p.ReadU8();
  });
  return !packet.IsReadShort();
}

bool ReadBackToRoom(Packet& packet, BackToRoom& out) {
  out.m_bySlot = packet.ReadU8();
  out.m_nLevel = packet.ReadU32();
  return !packet.IsReadShort();
}

bool ReadRoomRings(Packet& packet, RoomRings& out) {
  out.m_byFlag = packet.ReadU8();
  // Cleared before the flag is tested, so flag 0 yields an empty list and not the rings of an
  // earlier message.
  out.m_vRings.clear();
  if (out.m_byFlag != 0) ReadRingValues(packet, out.m_vRings);
  return !packet.IsReadShort();
}

bool ReadMusicList(Packet& packet, std::vector<MusicListEntry>& out) {
  // Songs beyond PLAYER_SONGS_MAX are still read, then dropped.
  ReadRecords(packet, packet.ReadU16(), PLAYER_SONGS_MAX, out, [](Packet& p, MusicListEntry& e) {
    e.m_wSongId = p.ReadU16();
    for (uint16_t& n : e.m_wNotes) n = p.ReadU16();
    e.m_nPrice = p.ReadU32();
  });
  return !packet.IsReadShort();
}

uint8_t LifePercent(uint16_t life) {
  // Rounds up, so any life above 0 shows at least 1: life 1 gives 0.0995 and so 1, life 10 gives
  // 0.9995 and so 1, life 11 gives 1.0995 and so 2. Life 0 gives -0.0005, which ends as 0, and
  // anything over 1000 counts as 1000.
  double percent = std::ceil((std::min<uint16_t>(life, 1000) * 100.0 - 0.5) * 0.001);
  return static_cast<uint8_t>(std::clamp(percent, 0.0, 100.0));
}

void MakeRoomTitle(Packet& packet, const char* title) {
  packet.Setup(REQ_ROOM_TITLE);
  packet.WriteString(title);
}

void MakeRoomJoin(Packet& packet, uint32_t room, uint8_t songUnavailable, const char* password) {
  packet.Setup(REQ_ROOM_JOIN);
  packet.WriteU32(room);
  packet.WriteU8(songUnavailable);
  // Null and an empty password differ: only null sends the four zero bytes, while an empty text
  // still goes through WriteString.
  if (password != nullptr)
    packet.WriteString(password);
  else
    packet.WriteU32(0);
}

void MakeRoomKick(Packet& packet, uint8_t slot) {
  packet.Setup(REQ_ROOM_KICK);
  packet.WriteU8(slot);
}

void MakeRoomChat(Packet& packet, const char* text) {
  packet.Setup(REQ_ROOM_CHAT);
  packet.WriteString(text);
}

void MakeRoomSong(Packet& packet, uint32_t storedSong, uint8_t difficulty, uint8_t speed) {
  packet.Setup(REQ_ROOM_SONG);
  // Stored 0x20000123 goes out as 0x2123; bits 12 to 27 are lost.
  packet.WriteU16(PackSong(storedSong));
  packet.WriteU8(difficulty);
  packet.WriteU8(speed);
}

void MakeRoomStage(Packet& packet, uint32_t stage) {
  packet.Setup(REQ_ROOM_STAGE);
  packet.WriteU32(stage);
}

void MakeRoomTeam(Packet& packet, uint8_t keptTeam) {
  packet.Setup(REQ_ROOM_TEAM);
  // The subtraction is signed and then widened to 32 bits: kept team 1 sends 0, kept team 0 sends
  // 0xFFFFFFFF.
  packet.WriteU32(static_cast<uint32_t>(int32_t(keptTeam) - 1));
}

void MakeRoomItem(Packet& packet, uint32_t itemId) {
  packet.Setup(REQ_ROOM_ITEM);
  packet.WriteU32(itemId);
}

void MakeGameLoaded(Packet& packet, uint32_t ringItemId) {
  packet.Setup(REQ_GAME_LOADED);
  packet.WriteU32(ringItemId);
}

void MakeGameSync(Packet& packet, uint16_t kind, uint16_t value, uint32_t syncCount, uint32_t score) {
  packet.Setup(REQ_GAME_SYNC);
  packet.WriteU16(kind);
  // The same rule as in ReadPlayerSync: for other kinds the value argument is ignored and the sync
  // count follows the kind directly.
  if (kind == 0 || kind == 1) packet.WriteU16(value);
  packet.WriteU32(syncCount);
  packet.WriteU32(score);
}

void MakeGameResult(Packet& packet, const PlayerInfo& player) {
  packet.Setup(REQ_GAME_RESULT);
  packet.WriteU16(player.m_wCool);
  packet.WriteU16(player.m_wGood);
  packet.WriteU16(player.m_wBad);
  packet.WriteU16(player.m_wMiss);
  packet.WriteU16(player.m_wMaxCombo);
  packet.WriteU16(player.m_wJamTotal);
  packet.WriteU16(player.m_wMaxJamCombo);
  packet.WriteU32(player.m_nScore);
  // Life leaves as a one-byte percentage, unlike the 16-bit counts before it.
  packet.WriteU8(LifePercent(player.m_wLife));
}

void MakeRoomRings(Packet& packet, const std::vector<RingEntry>& rings) {
  packet.Setup(REQ_ROOM_RINGS);
  // The count must match the values that follow; this is the layout ReadRingValues reads.
  packet.WriteU32(static_cast<uint32_t>(rings.size()));
  for (const RingEntry& ring : rings) packet.WriteU32(ring.m_nValue);
}

void MakeSongCheck(Packet& packet, uint8_t songUnavailable) {
  packet.Setup(REQ_SONG_CHECK);
  packet.WriteU8(songUnavailable);
}

void MakeRoomAlbum(Packet& packet, uint32_t albumId, uint8_t speed) {
  packet.Setup(REQ_ROOM_ALBUM);
  packet.WriteU32(albumId);
  packet.WriteU8(speed);
}
