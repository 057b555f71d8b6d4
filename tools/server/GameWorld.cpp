// The test server's room game: a room with a scripted player of the server, the game's start,
// every player's loading, the life and JAM syncs (echoed to their sender as well, which the versus
// display relies on), the results once every player has sent one, the album's stages and the
// return to the room.
#include <algorithm>
#include <numeric>

#include "server/TestServer.h"

namespace srv {

namespace {

// The scripted player syncs with its score growing, reports a JAM on its third sync, and plays a
// fixed result.
constexpr uint32_t kScriptedScorePerSync = 523;
constexpr uint8_t kNoSlot = 0xFF;

bool Playing(const RoomMember& m) { return m.connection >= 0; }
bool Scripted(const RoomMember& m) { return m.connection == 0; }

// The eight slots by score, best first; unused places 0xFF.
std::vector<uint8_t> Ranks(const Room& room) {
  std::vector<size_t> order(room.members.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&room](size_t a, size_t b) { return room.members[a].score > room.members[b].score; });
  std::vector<uint8_t> ranks(8, kNoSlot);
  for (size_t i = 0; i < order.size() && i < 8; ++i) ranks[i] = static_cast<uint8_t>(order[i]);
  return ranks;
}

}  // namespace

Room* TestServer::RoomOf(int connection, size_t* slot) {
  for (Room& room : m_Rooms)
    for (size_t i = 0; i < room.members.size(); ++i)
      if (room.members[i].connection == connection) {
        if (slot) *slot = i;
        return &room;
      }
  return nullptr;
}

void TestServer::SendToRoom(const Room& room, uint16_t opcode, const std::vector<uint8_t>& payload) {
  for (const RoomMember& member : room.members) {
    if (member.connection <= 0) continue;
    if (Client* client = FindClient(member.connection)) Queue(*client, EncodeServerMessage(opcode, payload));
  }
}

void TestServer::JoinScripted(int connection, const ScriptStep& step) {
  Room room;
  room.number = m_nNextRoom++;
  room.mode = static_cast<uint8_t>(step.args.size() > 0 ? step.args[0] : 1);
  room.song = static_cast<uint16_t>(step.args.size() > 1 ? step.args[1] : 0);
  room.difficulty = static_cast<uint8_t>(step.args.size() > 2 ? step.args[2] : 0);
  room.albumStages = static_cast<int>(std::max<uint32_t>(1, step.args.size() > 3 ? step.args[3] : 1));
  room.title = "Scripted room";
  room.stage = 1;
  room.maxPlayers = room.mode == 0 ? 1 : 8;
  const LobbyAccount& account = m_Options.lobbyAccount;
  if (room.mode != 0) {
    // The server's own player hosts the room in slot 0, on the other team.
    RoomMember rival;
    rival.name = "Rival";
    rival.level = 5;
    rival.host = 1;
    rival.team = 1;
    rival.ready = 1;
    rival.connection = 0;
    room.members.push_back(rival);
  }
  RoomMember player;
  player.name = account.name;
  player.level = account.level;
  player.model = account.model;
  player.exp = account.exp;
  player.host = room.mode == 0 ? 1 : 0;
  player.connection = connection;
  const uint8_t slot = static_cast<uint8_t>(room.members.size());
  room.members.push_back(player);
  room.players = static_cast<uint8_t>(room.members.size());
  if (Client* client = FindClient(connection))
    Queue(*client, EncodeServerMessage(3003, RoomJoinPayload(room, slot, 0)));
  m_Rooms.push_back(room);
}

void TestServer::StartRoomGame(Room& room, uint32_t seed) {
  room.inGame = true;
  room.seed = seed;
  room.gameStart = NowMs();
  room.albumStage = 0;
  for (RoomMember& member : room.members) {
    member.loaded = member.resultIn = false;
    member.life = 1000;
    member.score = 0;
    member.syncs = 0;
    member.lastSync = 0;
  }
  MessageWriter out;
  out.U32(0).U32(seed);
  SendToRoom(room, 4011, out.Data());
}

void TestServer::SendSync(const Room& room, size_t slot, uint16_t kind, uint16_t value) {
  MessageWriter out;
  out.U8(static_cast<uint8_t>(slot)).U16(kind).U16(value);
  for (uint8_t s : Ranks(room)) out.U8(s);
  SendToRoom(room, 4015, out.Data());
}

void TestServer::SendResults(Room& room) {
  const bool albumGoesOn = room.mode == 2 && room.albumStage + 1 < room.albumStages;
  uint32_t best = 0;
  for (const RoomMember& m : room.members) best = std::max(best, m.result.score);
  MessageWriter out;
  out.U32(static_cast<uint32_t>(room.members.size()));
  for (size_t i = 0; i < room.members.size(); ++i) {
    RoomMember& m = room.members[i];
    Result r = m.result;
    r.gems = 5;
    r.level = m.level;
    r.exp = m.exp += 40;
    r.flag = room.mode == 1 ? (r.score >= best ? 1 : 2) : 0;
    out.U8(static_cast<uint8_t>(i)).U32(1);
    WriteResult(out, r);
    out.U8(0);  // no mission
  }
  SendToRoom(room, room.mode == 2 && !albumGoesOn ? 4029 : 4018, out.Data());
  for (RoomMember& m : room.members) m.resultIn = m.loaded = false;
  if (albumGoesOn) {
    ++room.albumStage;
  } else {
    room.inGame = false;
  }
}

void TestServer::HandleGameWorld(int connection, const ClientMessage& message) {
  size_t slot = 0;
  Room* room = RoomOf(connection, &slot);
  if (room == nullptr) return;
  MessageReader in(message.payload);
  switch (message.opcode) {
    case 4012: {  // REQ_GAME_LOADED
      if (!room->inGame) break;
      room->members[slot].loaded = true;
      SendToRoom(*room, 4013, MessageWriter().U8(static_cast<uint8_t>(slot)).Data());
      break;
    }
    case 4014: {  // REQ_GAME_SYNC: heard by every player of the room, the sender too
      const uint16_t kind = in.U16();
      const uint16_t value = kind <= 1 ? in.U16() : 0;
      in.U32();  // the sync counter
      const uint32_t score = in.U32();
      if (!in.ok()) break;
      RoomMember& m = room->members[slot];
      m.score = score;
      if (kind == 0) m.life = value;
      SendSync(*room, slot, kind, value);
      break;
    }
    case 4016: {  // REQ_GAME_RESULT
      RoomMember& m = room->members[slot];
      Result& r = m.result;
      r.cool = in.U16();
      r.good = in.U16();
      r.bad = in.U16();
      r.miss = in.U16();
      r.maxCombo = in.U16();
      r.jam = in.U16();
      in.U16();  // the maximum JAM
      r.score = in.U32();
      in.U8();  // the life in percent
      if (!in.ok() || !room->inGame) break;
      m.resultIn = true;
      m.score = r.score;
      // The scripted players finish with the last human one.
      bool all = true;
      for (const RoomMember& other : room->members)
        if (Playing(other) && !Scripted(other) && !other.resultIn) all = false;
      if (!all) break;
      for (RoomMember& other : room->members) {
        if (!Scripted(other)) continue;
        other.result = Result{};
        other.result.cool = 40, other.result.good = 12, other.result.bad = 3, other.result.miss = 5;
        other.result.maxCombo = 31, other.result.jam = 2, other.result.score = other.score;
        other.resultIn = true;
      }
      SendResults(*room);
      break;
    }
    case 4021: {  // REQ_GAME_EXIT: back in the room
      MessageWriter out;
      out.U8(static_cast<uint8_t>(slot)).U32(room->members[slot].level);
      SendToRoom(*room, 4022, out.Data());
      break;
    }
    default:
      break;
  }
}

// The scripted players' part of every running game.
void TestServer::RunGames(uint64_t now) {
  for (Room& room : m_Rooms) {
    if (!room.inGame) continue;
    bool everyoneLoaded = true;
    for (size_t i = 0; i < room.members.size(); ++i) {
      RoomMember& m = room.members[i];
      if (!Scripted(m)) {
        everyoneLoaded = everyoneLoaded && (m.loaded || !Playing(m));
        continue;
      }
      if (!m.loaded && now - room.gameStart >= m_Options.scriptedLoadMs) {
        m.loaded = true;
        m.lastSync = now;
        SendToRoom(room, 4013, MessageWriter().U8(static_cast<uint8_t>(i)).Data());
      }
      everyoneLoaded = everyoneLoaded && m.loaded;
    }
    if (!everyoneLoaded) continue;
    for (size_t i = 0; i < room.members.size(); ++i) {
      RoomMember& m = room.members[i];
      if (!Scripted(m) || m.resultIn || now - m.lastSync < m_Options.scriptedSyncMs) continue;
      m.lastSync = now;
      m.score += kScriptedScorePerSync;
      ++m.syncs;
      SendSync(room, i, 0, m.life);
      if (m.syncs == 3) SendSync(room, i, 1, 1);
    }
  }
}

}  // namespace srv
