// The test server's waiting room: what a room's players ask of it before the game (title, song,
// album, stage, teams, ready, rings, song checks, kicks, opening and closing slots, chat) heard by
// the whole room; the host's rights; a player leaving (a new host when the host leaves); the
// start once everyone is ready; and the server's scripted players, who join, become ready and
// leave when the script says so.
#include <algorithm>

#include "server/TestServer.h"

namespace srv {

namespace {

constexpr uint32_t kScriptedReadyMs = 800;  // a scripted player gets ready this long after joining
constexpr uint16_t kAllFlags = 0xF000;      // the three difficulties and the files, packed

// A scripted player has the room's song with all its difficulties (album rooms check by the
// song-unavailable byte instead).
void GiveRoomSong(const Room& room, RoomMember& m) {
  m.songs.clear();
  if (room.mode != 2) m.songs.push_back(static_cast<uint16_t>((room.song & 0xFFF) | kAllFlags));
}

bool Present(const RoomMember& m) { return m.connection != -1; }

}  // namespace

bool SlotHolds(const Room& room, size_t slot) { return slot < room.members.size() && Present(room.members[slot]); }

size_t FreeSlot(const Room& room) {
  for (size_t s = 0; s < 8; ++s)
    if (!SlotHolds(room, s) && s < room.maxPlayers && !room.closed[s]) return s;
  return 8;
}

size_t PlaceMember(Room& room, const RoomMember& member) {
  const size_t slot = FreeSlot(room);
  if (slot >= 8) return slot;
  if (room.members.size() <= slot) {
    RoomMember gone;
    gone.connection = -1;
    room.members.resize(slot + 1, gone);
  }
  room.members[slot] = member;
  room.players = static_cast<uint8_t>(std::count_if(room.members.begin(), room.members.end(), Present));
  return slot;
}

void TestServer::AnnounceJoin(Room& room, size_t slot, uint64_t now) {
  RoomMember& m = room.members[slot];
  m.readyAt = now + kScriptedReadyMs;
  MessageWriter out;
  out.U8(static_cast<uint8_t>(slot));
  WriteRoomMember(out, m, false);
  for (size_t s = 0; s < room.members.size(); ++s) {
    if (s == slot || room.members[s].connection <= 0) continue;
    if (Client* client = FindClient(room.members[s].connection)) Queue(*client, EncodeServerMessage(3004, out.Data()));
  }
}

void TestServer::PlayerLeaves(Room& room, size_t slot) {
  RoomMember& m = room.members[slot];
  const bool wasHost = m.host != 0;
  m.connection = -1;
  m.host = m.ready = 0;
  size_t host = 0;
  for (size_t s = 0; s < room.members.size(); ++s)
    if (room.members[s].host) host = s;
  if (wasHost) {
    // The next player in slot order hosts the room, and a host is always ready.
    for (size_t s = 0; s < room.members.size(); ++s)
      if (SlotHolds(room, s)) {
        room.members[s].host = room.members[s].ready = 1;
        host = s;
        break;
      }
  }
  room.players = static_cast<uint8_t>(std::count_if(room.members.begin(), room.members.end(), Present));
  MessageWriter left;
  left.U8(static_cast<uint8_t>(slot)).U8(static_cast<uint8_t>(host)).U16(room.rowWord);
  SendToRoom(room, 3007, left.Data());
}

bool TestServer::HandleRoomWorld(int connection, const ClientMessage& message) {
  size_t slot = 0;
  Room* found = RoomOf(connection, &slot);
  if (found == nullptr) return false;
  Room& room = *found;
  RoomMember& me = room.members[slot];
  const bool host = me.host != 0;
  MessageReader in(message.payload);
  MessageWriter out;
  // An awaited request of a player without the right still gets its answer, with the room as it is.
  auto answer = [&](uint16_t opcode, const MessageWriter& w) {
    if (Client* client = FindClient(connection)) Queue(*client, EncodeServerMessage(opcode, w.Data()));
  };
  switch (message.opcode) {
    case 3005:  // REQ_ROOM_LEAVE
      answer(3006, out.U32(0));
      PlayerLeaves(room, slot);
      return true;
    case 3008: {  // REQ_ROOM_KICK: a player out, an open slot closed, a closed one opened
      const uint8_t target = in.U8();
      if (!host || !in.ok() || target >= 8 || target == slot) {
        answer(3009, out.U8(target).U8(0));
        return true;
      }
      uint8_t change = 0;
      if (SlotHolds(room, target)) {
        RoomMember& kicked = room.members[target];
        if (Client* other = kicked.connection > 0 ? FindClient(kicked.connection) : nullptr)
          Queue(*other, EncodeServerMessage(3010, {}));
        SendToRoom(room, 3009, out.U8(target).U8(3).Data());
        kicked.connection = -1;
        kicked.host = kicked.ready = 0;
        room.players = static_cast<uint8_t>(std::count_if(room.members.begin(), room.members.end(), Present));
        return true;
      }
      room.closed[target] = room.closed[target] ? 0 : 1;
      change = room.closed[target] ? 2 : 0;
      SendToRoom(room, 3009, out.U8(target).U8(change).Data());
      return true;
    }
    case 3011: {  // REQ_ROOM_CHAT: heard by the whole room
      const std::string text = in.Str();
      if (!in.ok()) return true;
      SendToRoom(room, 3012, out.Str(me.name).Str(text).Data());
      return true;
    }
    case 4000: {  // REQ_ROOM_SONG
      const uint16_t song = in.U16();
      const uint8_t difficulty = in.U8(), speed = in.U8();
      if (host && in.ok() && difficulty <= 2 && speed <= 9) {
        room.song = song;
        room.difficulty = difficulty;
        room.speed = speed;
        for (RoomMember& m : room.members)
          if (m.connection == 0) GiveRoomSong(room, m);
      }
      out.U16(room.song).U8(room.difficulty);
      if (host)
        SendToRoom(room, 4001, out.Data());
      else
        answer(4001, out);
      return true;
    }
    case 4002: {  // the stage
      const uint32_t stage = in.U32();
      if (!host || !in.ok()) return true;
      room.stage = stage;
      SendToRoom(room, 4003, out.U32(stage).Data());
      return true;
    }
    case 4004: {  // REQ_ROOM_TEAM (counted from 0)
      const uint32_t team = in.U32();
      if (!in.ok() || team >= 8 || (me.ready && !host)) return true;
      me.team = static_cast<uint8_t>(team);
      SendToRoom(room, 4005, out.U8(static_cast<uint8_t>(slot)).U8(me.team).Data());
      return true;
    }
    case 4006: {  // REQ_ROOM_ITEM
      const uint32_t item = in.U32();
      if (!in.ok()) return true;
      SendToRoom(room, 4007, out.U8(static_cast<uint8_t>(slot)).U32(item).Data());
      return true;
    }
    case 4008:  // REQ_ROOM_READY: the host stays ready
      if (!host) me.ready = me.ready ? 0 : 1;
      SendToRoom(room, 4009, out.U8(static_cast<uint8_t>(slot)).U8(me.ready).Data());
      return true;
    case 4010: {  // REQ_GAME_START: the host, with everyone ready
      if (!host || room.inGame) {
        answer(4011, out.U32(1));
        return true;
      }
      bool ready = true, oneTeam = true;
      int players = 0;
      for (size_t s = 0; s < room.members.size(); ++s) {
        if (!SlotHolds(room, s)) continue;
        ++players;
        ready = ready && (room.members[s].ready || room.members[s].host);  // a host is always ready
        oneTeam = oneTeam && room.members[s].team == me.team;
      }
      if (!ready) {
        answer(4011, out.U32(1));
      } else if (room.mode == 1 && players > 1 && oneTeam) {
        answer(4011, out.U32(3));
      } else {
        StartRoomGame(room, static_cast<uint32_t>(NowMs() & 0xFFFF));
        // After the game everyone but the host gets ready again.
        for (size_t s = 0; s < room.members.size(); ++s)
          if (SlotHolds(room, s) && !room.members[s].host) {
            room.members[s].ready = 0;
            room.members[s].readyAt = 0;
          }
      }
      return true;
    }
    case 4023: {  // the host's rings
      const uint32_t n = in.U32();
      if (!host || !in.ok() || n > 3) return true;
      room.rings.clear();
      for (uint32_t i = 0; i < n; ++i) room.rings.push_back(in.U32());
      if (!in.ok()) return true;
      out.U8(1).U32(n);
      for (uint32_t v : room.rings) out.U32(v);
      SendToRoom(room, 4024, out.Data());
      return true;
    }
    case 4025: {  // REQ_SONG_CHECK
      const uint8_t value = in.U8();
      if (!in.ok()) return true;
      me.unavailable = value;
      SendToRoom(room, 4026, out.U8(static_cast<uint8_t>(slot)).U8(value).Data());
      return true;
    }
    case 4027: {  // the host's album
      const uint32_t album = in.U32();
      in.U8();  // the speed
      if (host && in.ok()) room.song = static_cast<uint16_t>(album);
      out.U32(room.song);
      if (host)
        SendToRoom(room, 4028, out.Data());
      else
        answer(4028, out);
      return true;
    }
    default:
      return false;
  }
}

void TestServer::ScriptedJoin(int connection, const std::string& name, uint8_t team) {
  size_t slot = 0;
  Room* room = RoomOf(connection, &slot);
  if (room == nullptr) {
    AddError("a scripted player cannot join: the connection is in no room");
    return;
  }
  RoomMember player;
  player.name = name;
  player.level = 7;
  player.team = team;
  player.connection = 0;
  GiveRoomSong(*room, player);
  const size_t placed = PlaceMember(*room, player);
  if (placed >= 8) {
    AddError("a scripted player cannot join: the room is full");
    return;
  }
  AnnounceJoin(*room, placed, NowMs());
}

void TestServer::ScriptedLeave(int connection, size_t slot) {
  Room* room = RoomOf(connection, nullptr);
  if (room == nullptr || !SlotHolds(*room, slot) || room->members[slot].connection != 0) {
    AddError("no scripted player in slot " + std::to_string(slot) + " to leave");
    return;
  }
  PlayerLeaves(*room, slot);
}

void TestServer::RunRooms(uint64_t now) {
  for (Room& room : m_Rooms) {
    if (room.inGame) continue;
    for (size_t s = 0; s < room.members.size(); ++s) {
      RoomMember& m = room.members[s];
      if (m.connection != 0 || m.ready || m.host) continue;
      if (m.readyAt == 0) m.readyAt = now + kScriptedReadyMs;
      if (now < m.readyAt) continue;
      m.ready = 1;
      SendToRoom(room, 4009, MessageWriter().U8(static_cast<uint8_t>(s)).U8(1).Data());
    }
  }
}

}  // namespace srv
