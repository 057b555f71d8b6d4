// The test server's message builders and request readers, written from the message table.
#include "server/ServerMessages.h"

namespace srv {

// No count is written, so the reader must know the length of ids.
void WriteEquipment(MessageWriter& w, const Equipment& e) {
  w.U32(e.active);
  for (uint32_t id : e.ids) w.U32(id);
}

void WriteSongList(MessageWriter& w, const std::vector<uint16_t>& songs) {
  w.U32(static_cast<uint32_t>(songs.size()));
  for (uint16_t s : songs) w.U16(s);
}

// Without withHost the host byte is left out, not sent as zero, so every later field moves up by
// one byte.
void WriteRoomMember(MessageWriter& w, const RoomMember& m, bool withHost) {
  w.Str(m.name).U32(m.level).U8(m.model);
  if (withHost) w.U8(m.host);
  w.U8(m.team).U8(m.ready).U8(m.unavailable);
  WriteEquipment(w, m.equipment);
  WriteSongList(w, m.songs);
}

void WriteRoomRow(MessageWriter& w, const Room& r) {
  w.U32(r.number).U8(r.state).Str(r.title).U8(r.passwordFlag).U16(r.song).U8(r.difficulty).U8(r.mode);
  w.U8(r.speed).U8(r.maxPlayers).U8(r.players).U8(r.levelLow).U8(r.levelHigh);
  w.U32(static_cast<uint32_t>(r.rowValues.size()));
  for (uint32_t v : r.rowValues) w.U32(v);
  w.U16(r.rowWord);
}

// Both lists are always written, items first, each with its own 16-bit count; two empty lists give
// four zero bytes.
void WriteTransferList(MessageWriter& w, const std::vector<Transfer>& items, const std::vector<Transfer>& songs) {
  for (const auto* list : {&items, &songs}) {
    w.U16(static_cast<uint16_t>(list->size()));
    for (const Transfer& t : *list) w.U32(t.number).U32(t.id).Str(t.name);
  }
}

void WriteResult(MessageWriter& w, const Result& r) {
  w.U16(r.cool).U16(r.good).U16(r.bad).U16(r.miss).U16(r.maxCombo).U16(r.jam).U32(r.score).U16(r.gems);
  w.U32(r.level).U32(r.exp).U8(r.flag);
}

// The inventory goes out without a count, unlike the owned songs and owned items, so its length is
// part of the layout.
std::vector<uint8_t> LobbyEnterPayload(const LobbyAccount& a) {
  MessageWriter w;
  w.U32(0).Str(a.name).U8(a.model).U32(a.gems).U32(a.cash).U32(a.balanceC).U32(a.level);
  w.U32(a.afterLevel1).U32(a.afterLevel2).U32(a.afterLevel3).U32(a.exp).U32(a.afterExp).U8(a.announceRight);
  WriteEquipment(w, a.equipment);
  for (uint32_t id : a.inventory) w.U32(id);
  w.U32(static_cast<uint32_t>(a.ownedSongs.size()));
  for (uint16_t id : a.ownedSongs) w.U16(id);
  w.U32(a.giftWord);
  WriteTransferList(w, a.transferItems, a.transferSongs);
  w.U32(a.balanceD).U32(a.balanceE);
  w.U32(static_cast<uint32_t>(a.ownedItems.size()));
  for (auto [id, count] : a.ownedItems) w.U32(id).U32(count);
  return w.Data();
}

// The leading zero is the success result, where a refusal carries a negative code. Build this
// before the joiner is placed in the room, as the lobby does.
std::vector<uint8_t> RoomJoinPayload(const Room& room, uint8_t slot, uint8_t team) {
  MessageWriter w;
  w.U32(0).U8(slot).U8(team).Str(room.title).U16(room.song).U32(room.stage).U8(room.mode);
  w.U8(room.difficulty).U8(room.speed).U32(0);
  int written = 0;
  // Every slot but the joiner's own gets an entry: 1 and a member, 0 for open, 2 for closed or
  // beyond maxPlayers. In an empty room with maxPlayers 4 and no closed slots, slots 4 to 7 send
  // 2.
  for (uint8_t s = 0; s < 8 && written < 7; ++s) {
    if (s == slot) continue;
    ++written;
    w.U8(s);
    if (SlotHolds(room, s)) {
      w.U32(1);
      WriteRoomMember(w, room.members[s], true);
    } else {
      w.U32(s < room.maxPlayers && !room.closed[s] ? 0 : 2);
    }
  }
  w.U32(static_cast<uint32_t>(room.rings.size()));
  for (uint32_t v : room.rings) w.U32(v);
  w.U16(room.rowWord);
  return w.Data();
}

// Bytes left over fail the request just as missing ones do. out may be partly filled on false.
bool ReadRoomCreate(const std::vector<uint8_t>& payload, RoomCreateRequest& out) {
  MessageReader in(payload);
  out.title = in.Str();
  out.mode = in.U8();
  out.passwordFlag = in.U8();
  out.password = in.Str();
  out.levelLow = in.U8();
  out.levelHigh = in.U8();
  return in.ok() && in.Remaining() == 0;
}

bool ReadRoomJoin(const std::vector<uint8_t>& payload, RoomJoinRequest& out) {
  MessageReader in(payload);
  out.room = in.U32();
  out.unavailable = in.U8();
  // Four bytes left after the five already read means nine in all, so indexes 5 to 8 exist. Read
  // as a string, four zeros would end at the first and leave three over, failing the final check.
  // A three-letter password also takes four bytes but is not all zero.
  if (in.Remaining() == 4 && payload[5] == 0 && payload[6] == 0 && payload[7] == 0 && payload[8] == 0) {
    in.U32();  // the lobby's join: no password
    out.password.clear();
  } else {
    out.password = in.Str();
  }
  return in.ok() && in.Remaining() == 0;
}

}  // namespace srv
