// The test server's lobby rules over every connection of the world, and the demo's lobby.
#include "server/ServerLobby.h"

#include <algorithm>

#include "server/ServerClient.h"
#include "server/TestServer.h"

namespace srv {

namespace {

Room* FindRoom(std::vector<Room>& rooms, uint32_t number) {
  for (Room& r : rooms)
    if (r.number == number) return &r;
  return nullptr;
}

// A room's level limits: with both set, the level must lie between them.
bool LevelAllowed(const Room& room, uint32_t level) {
  return room.levelLow == 0 || room.levelHigh == 0 || (level >= room.levelLow && level <= room.levelHigh);
}

std::vector<uint8_t> ChatLine(uint16_t opcode, const std::string& name, const std::string& text) {
  MessageWriter w;
  w.Str(name).Str(text);
  return EncodeServerMessage(opcode, w.Data());
}

}  // namespace

void AddDemoLobby(ServerOptions& options) {
  auto room = [](uint32_t number, const char* title, uint16_t song, uint8_t mode, uint8_t players, uint8_t max) {
    Room r;
    r.number = number;
    r.title = title;
    r.song = song;
    r.mode = mode;
    r.players = players;
    r.maxPlayers = max;
    for (uint8_t i = 0; i < players; ++i) {
      RoomMember m;
      m.name = "Guest" + std::to_string(number * 10 + i);
      m.level = 4;
      m.host = i == 0 ? 1 : 0;
      r.members.push_back(m);
    }
    return r;
  };
  options.rooms.clear();
  options.rooms.push_back(room(0, "Come and play", 1001, 1, 2, 8));
  Room locked = room(1, "Friends only", 1002, 1, 1, 8);
  locked.passwordFlag = 1;
  locked.password = "1234";
  options.rooms.push_back(locked);
  Room high = room(2, "Masters", 1003, 1, 1, 4);
  high.levelLow = 20;
  high.levelHigh = 40;
  options.rooms.push_back(high);
  options.rooms.push_back(room(3, "Full house", 1001, 1, 2, 2));
  Room playing = room(4, "Playing now", 1002, 1, 3, 8);
  playing.state = 2;
  options.rooms.push_back(playing);
  options.rooms.push_back(room(5, "Solo practice", 1003, 0, 1, 1));
  options.rooms.push_back(room(6, "Unknown song", 999, 1, 1, 6));  // a song the catalogue lacks
  options.bots = {{"Rival", 12, "hi from Rival", "got your whisper"}};
  // The demo's clothes, so that the lobby shows a dressed avatar: face, cap, glasses, top, jeans,
  // sneakers and the keyboard in hand (the list's category order).
  Equipment& e = options.lobbyAccount.equipment;
  e.active = 107;
  e.ids[0] = 100;
  e.ids[4] = 103;
  e.ids[5] = 105;
  e.ids[6] = 102;
  e.ids[9] = 106;
  e.ids[10] = 35;
  // The demo's songs are the account's, at every difficulty.
  for (uint16_t song : {1001, 1002, 1003})
    options.lobbyAccount.ownedSongs.push_back(static_cast<uint16_t>(7 << 12 | song));
}

TestServer::Client* TestServer::FindPlayer(const std::string& name) {
  for (const auto& c : m_Clients) {
    if (c->closed) continue;
    auto place = m_Places.find(c->id);
    if (place != m_Places.end() && place->second.name == name) return c.get();
  }
  return nullptr;
}

LobbyPlace& TestServer::PlaceOf(const Client& client) {
  auto found = m_Places.find(client.id);
  if (found != m_Places.end()) return found->second;
  LobbyPlace place;
  place.name = m_Options.lobbyAccount.name;
  // Two players of one name would make whispers ambiguous: a second one is numbered.
  for (size_t n = m_Places.size() + 1; FindPlayer(place.name) != nullptr; ++n)
    place.name = m_Options.lobbyAccount.name + std::to_string(n);
  place.level = m_Options.lobbyAccount.level;
  return m_Places.emplace(client.id, place).first->second;
}

void TestServer::QueueToLobby(const std::vector<uint8_t>& bytes, const Client* except) {
  for (const auto& c : m_Clients)
    if (c.get() != except && !c->closed && m_Places.count(c->id) != 0) Queue(*c, bytes);
}

bool TestServer::HandleLobbyRules(Client& client, const ClientMessage& message) {
  LobbyPlace& me = PlaceOf(client);
  MessageReader in(message.payload);
  MessageWriter out;
  switch (message.opcode) {
    case 2000: {  // REQ_LOBBY_ENTER: the account under this player's name
      LobbyAccount account = m_Options.lobbyAccount;
      account.name = me.name;
      m_Shop.Enter(account);
      Queue(client, EncodeServerMessage(2001, LobbyEnterPayload(account)));
      return true;
    }
    case 2010: {  // REQ_USER_LIST: the players and the bots
      std::vector<std::pair<std::string, uint32_t>> users;
      for (const auto& c : m_Clients) {
        auto place = m_Places.find(c->id);
        if (!c->closed && place != m_Places.end()) users.emplace_back(place->second.name, place->second.level);
      }
      for (const LobbyBot& bot : m_Options.bots) users.emplace_back(bot.name, bot.level);
      out.U32(static_cast<uint32_t>(users.size()));
      for (const auto& [name, level] : users) out.Str(name).Str(name).U32(level);
      Queue(client, EncodeServerMessage(2011, out.Data()));
      return true;
    }
    case 2012: {  // REQ_LOBBY_CHAT: every player hears it; the bots answer
      const std::string text = in.Str();
      if (!in.ok()) return true;
      QueueToLobby(ChatLine(2013, me.name, text));
      for (const LobbyBot& bot : m_Options.bots)
        if (!bot.chatReply.empty()) QueueToLobby(ChatLine(2013, bot.name, bot.chatReply));
      return true;
    }
    case 2015: {  // REQ_BANNER: only an account with the announce right
      const std::string text = in.Str();
      if (!in.ok() || m_Options.lobbyAccount.announceRight == 0) return true;
      QueueToLobby(EncodeServerMessage(2016, MessageWriter().Str("[" + me.name + "] " + text).Data()));
      return true;
    }
    case 2017: {  // REQ_WHISPER: target, text
      const std::string target = in.Str(), text = in.Str();
      if (!in.ok()) return true;
      const LobbyBot* bot = nullptr;
      for (const LobbyBot& b : m_Options.bots)
        if (b.name == target) bot = &b;
      Client* other = target != me.name ? FindPlayer(target) : nullptr;
      if (bot == nullptr && other == nullptr) {  // nobody of that name (the sender is nobody to himself)
        Queue(client, EncodeServerMessage(2018, out.U32(static_cast<uint32_t>(-1)).Str(target).Data()));
        return true;
      }
      Queue(client, EncodeServerMessage(2018, out.U32(0).Str(target).Str(text).Data()));
      if (other != nullptr) Queue(*other, ChatLine(2019, me.name, text));
      if (bot != nullptr && !bot->whisperReply.empty()) Queue(client, ChatLine(2019, bot->name, bot->whisperReply));
      return true;
    }
    case 2004: {  // REQ_ROOM_CREATE: the creator hosts the new room; its number is its place in the list
      RoomCreateRequest request;
      if (!ReadRoomCreate(message.payload, request) || request.title.empty() || request.mode > 3 ||
          m_Rooms.size() >= kMaxRooms) {
        Queue(client, EncodeServerMessage(2006, out.U32(static_cast<uint32_t>(-1)).Data()));
        return true;
      }
      Room room;
      // Rows are kept by number: a new room takes its place in the list unless a scripted room has it.
      room.number = static_cast<uint32_t>(m_Rooms.size());
      while (FindRoom(m_Rooms, room.number) != nullptr) ++room.number;
      m_nNextRoom = std::max(m_nNextRoom, room.number + 1);
      room.title = request.title;
      room.mode = request.mode;
      room.passwordFlag = request.passwordFlag;
      room.password = request.passwordFlag ? request.password : "";
      room.levelLow = request.levelLow;
      room.levelHigh = request.levelHigh;
      room.maxPlayers = request.mode == 0 ? 1 : request.mode == 3 ? 2 : 8;
      room.players = 1;
      RoomMember host;
      host.name = me.name;
      host.level = me.level;
      host.model = m_Options.lobbyAccount.model;
      host.host = 1;
      host.connection = client.id;
      room.members.push_back(host);
      m_Rooms.push_back(room);
      Queue(client, EncodeServerMessage(2006, out.U32(0).U32(room.number).Data()));
      MessageWriter added;
      added.U32(room.number).Str(room.title).U8(room.mode).U8(room.passwordFlag).U8(room.levelLow);
      added.U8(room.levelHigh).U16(room.rowWord);
      QueueToLobby(EncodeServerMessage(2005, added.Data()), &client);
      return true;
    }
    case 3002: {  // REQ_ROOM_JOIN, with the server's own checks
      RoomJoinRequest request;
      Room* room = ReadRoomJoin(message.payload, request) ? FindRoom(m_Rooms, request.room) : nullptr;
      int32_t result = 0;
      if (room == nullptr)
        result = JOIN_FAILED;
      else if (room->mode == 0 || room->mode == 3)
        result = JOIN_SINGLE;
      else if (room->state != 1)
        result = JOIN_PLAYING;
      else if (room->passwordFlag && room->password != request.password)
        result = JOIN_WRONG_PASSWORD;
      else if (FreeSlot(*room) >= 8)
        result = JOIN_FULL;
      else if (!LevelAllowed(*room, me.level))
        result = JOIN_FAILED;
      if (result != 0) {
        Queue(client, EncodeServerMessage(3003, out.U32(static_cast<uint32_t>(result)).Data()));
        return true;
      }
      const uint8_t slot = static_cast<uint8_t>(FreeSlot(*room));
      Queue(client, EncodeServerMessage(3003, RoomJoinPayload(*room, slot, 0)));
      RoomMember joiner;
      joiner.name = me.name;
      joiner.level = me.level;
      joiner.model = m_Options.lobbyAccount.model;
      joiner.unavailable = request.unavailable;
      joiner.connection = client.id;
      // The players already in the room hear of the newcomer (the waiting room shows the card).
      AnnounceJoin(*room, PlaceMember(*room, joiner), NowMs());
      MessageWriter update;
      update.U32(room->number).U8(room->maxPlayers).U8(room->players).U16(room->rowWord);
      QueueToLobby(EncodeServerMessage(2009, update.Data()), &client);
      return true;
    }
    case 3000: {  // REQ_ROOM_TITLE: the host's only
      const std::string title = in.Str();
      size_t slot = 0;
      Room* room = RoomOf(client.id, &slot);
      if (!in.ok() || room == nullptr || title.empty() || room->members[slot].host == 0) return true;
      room->title = title;
      SendToRoom(*room, 3001, MessageWriter().Str(title).Data());
      QueueToLobby(EncodeServerMessage(2008, MessageWriter().U32(room->number).Str(title).Data()));
      return true;
    }
    case 2021:  // REQ_LOBBY_LEAVE
      Queue(client, EncodeServerMessage(2022, out.U32(0).Data()));
      return true;
    case 5028:  // REQ_GEM_BALANCE
      Queue(client, EncodeServerMessage(5029, out.U32(m_Options.lobbyAccount.gems).Data()));
      return true;
    case 5017:  // REQ_GIFT_LIST: none waiting
      Queue(client, EncodeServerMessage(5018, out.U32(0).U16(0).Data()));
      return true;
    case 5006:  // REQ_LOBBY_AWAY
      return true;
    default:
      return false;
  }
}

}  // namespace srv
