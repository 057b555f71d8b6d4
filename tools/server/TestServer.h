// The loopback test server: listens on 127.0.0.1, decodes what clients send, plays a minimal
// world (key exchange and logins, channel list, lobby, rooms and chat, keep-alive, ping) and runs
// a test's script.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/ServerCodec.h"
#include "server/ServerLobby.h"
#include "server/ServerMessages.h"
#include "server/ShopWorld.h"

namespace srv {

// An account of the world. Both logins answer -1 for an unknown id or a wrong password; the game
// login answers -2 while the account is logged in on another connection. A non-zero answer is
// what both logins answer for the account whatever is typed (-101: the administrator's error).
// The server's clock in milliseconds (steady).
uint64_t NowMs();

struct Account {
  std::string id;
  std::string password;
  int32_t answer = 0;
};

// Login answers (ACK_ACCOUNT_LOGIN, ACK_GAME_LOGIN).
constexpr int32_t LOGIN_OK = 0;
constexpr int32_t LOGIN_NO_SUCH_ACCOUNT = -1;  // unknown id or wrong password
constexpr int32_t LOGIN_ALREADY_IN_GAME = -2;
constexpr int32_t LOGIN_ADMINISTRATOR = -101;

struct ChannelInfo {
  uint16_t server = 0;
  uint16_t channelId = 0;
  uint32_t capacity = 100;
  uint32_t users = 0;
  uint8_t open = 1;
};

// A song of the music list (ACK_MUSIC_LIST): its id, the note counts of its three difficulties and
// its price (0 free).
struct MusicSong {
  uint16_t id = 0;
  uint16_t notes[3] = {};
  uint32_t price = 0;
};

// The channels of planet k as the demo world has them (ChannelWorld.cpp): count channels (at most
// 300), channel c with the id c (the server keys a channel entry on the id alone, whatever server
// number the client computes), users filling most of each page; channel 1 has one place left,
// channel 2 is full and the server of channel 3 cannot be reached.
std::vector<ChannelInfo> PlanetChannels(int planet, int count);
// The music list of the charts in a folder (the song id and note counts of each chart header);
// empty when the folder holds none.
std::vector<MusicSong> ReadMusicFolder(const std::string& folder);

// One step of a script. Steps run in order; each waits for the one before it.
struct ScriptStep {
  enum Kind { WaitConnect, Expect, Send, SendRaw, Close, Sleep, At, Join, Start, Lobby, Player, Leave } kind = Sleep;
  uint16_t opcode = 0;
  std::vector<uint8_t>
      bytes;  // Expect: the payload wanted (unmasked), when checkPayload; Send: payload; SendRaw: bytes
  bool checkPayload = false;
  uint32_t ms = 0;
  // Join: room mode, packed song (the album id in an album room), difficulty, the album's songs;
  // Start: the play seed; Lobby: the gem balance and the bag's items.
  std::vector<uint32_t> args;

  static ScriptStep Make(Kind kind, uint16_t op = 0, std::vector<uint8_t> bytes = {}, uint32_t ms = 0) {
    ScriptStep s;
    s.kind = kind;
    s.opcode = op;
    s.bytes = std::move(bytes);
    s.ms = ms;
    return s;
  }
  static ScriptStep Connect() { return Make(WaitConnect); }
  static ScriptStep ExpectMessage(uint16_t op) { return Make(Expect, op); }
  static ScriptStep ExpectPayload(uint16_t op, std::vector<uint8_t> payload) {
    ScriptStep s = Make(Expect, op, std::move(payload));
    s.checkPayload = true;
    return s;
  }
  static ScriptStep SendMessage(uint16_t op, std::vector<uint8_t> payload = {}) {
    return Make(Send, op, std::move(payload));
  }
  static ScriptStep Raw(std::vector<uint8_t> bytes) { return Make(SendRaw, 0, std::move(bytes)); }
  static ScriptStep CloseConnection() { return Make(Close); }
  static ScriptStep Wait(uint32_t ms) { return Make(Sleep, 0, {}, ms); }
  // Waits until ms have passed since the last WaitConnect step was met (or the script started).
  static ScriptStep AtTime(uint32_t ms) { return Make(At, 0, {}, ms); }
  // The newest connection is put into a new room of that mode and song with one scripted player of
  // the server (none in a single-player room), as if it had joined: ACK_ROOM_JOIN.
  static ScriptStep JoinRoom(uint32_t mode, uint32_t song, uint32_t difficulty = 0, uint32_t albumSongs = 1) {
    ScriptStep s = Make(Join);
    s.args = {mode, song, difficulty, albumSongs};
    return s;
  }
  // The game of that connection's room starts, as when its host asks for it: ACK_GAME_START.
  static ScriptStep StartGame(uint32_t seed) {
    ScriptStep s = Make(Start);
    s.args = {seed};
    return s;
  }
  // A scripted player of that name (and team, counted from 0) joins the newest connection's room:
  // EVT_PLAYER_JOINED to its players; it gets ready a little later.
  static ScriptStep JoinPlayer(const std::string& name, uint32_t team = 0) {
    ScriptStep s = Make(Player, 0, std::vector<uint8_t>(name.begin(), name.end()));
    s.args = {team};
    return s;
  }
  // The scripted player of that slot leaves the newest connection's room (a new host when it
  // hosted): EVT_PLAYER_LEFT.
  static ScriptStep LeavePlayer(uint32_t slot) {
    ScriptStep s = Make(Leave);
    s.args = {slot};
    return s;
  }
};

struct ServerOptions {
  uint16_t port = 0;           // 0: any free port (GetPort tells which)
  uint32_t timeoutMs = 60000;  // the server stops by itself after this long
  bool world = true;           // answer key requests, logins, channel lists, keep-alives
  std::vector<ScriptStep> script;
  bool stopAfterScript = false;  // stop once the script has run to its end
  std::vector<Account> accounts{{"player", "secret"}};
  std::vector<ChannelInfo> channels;
  // Planets, each listening on a port of its own (planet 0 on port, the others on free ports that
  // GetPlanetPort tells); a planet's channel list is planetChannels[k] when given, else channels.
  int planets = 1;
  std::vector<std::vector<ChannelInfo>> planetChannels;
  std::vector<MusicSong> music;  // answered to REQ_MUSIC_LIST
  uint32_t pingIntervalMs = 0;   // send EVT_PING this often (0 never)
  bool closeAtAccept = false;    // close every connection as soon as it is accepted
  int receiveBuffer = 0;         // SO_RCVBUF of the connections, 0 the system's
  LobbyAccount lobbyAccount;     // what a lobby entry reports
  std::vector<Room> rooms;       // the lobby's rooms at the start (at most 120 are listed)
  std::vector<LobbyBot> bots;    // scripted players in the lobby (ServerLobby.h)
  // The server's own player of a scripted room: it loads this long after the game's start, then
  // syncs this often.
  uint32_t scriptedLoadMs = 6000;
  uint32_t scriptedSyncMs = 1000;
};

// A message a client sent, as decoded (login payloads unmasked).
struct Received {
  int connection = 0;  // 1 for the first accepted connection
  ClientMessage message;
};

class TestServer {
 public:
  TestServer();
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  // Listens on 127.0.0.1 and starts the server's thread. False when the port cannot be bound.
  bool Start(const ServerOptions& options);
  // Stops the thread and closes every connection (also done by the destructor).
  void Stop();
  bool IsRunning() const { return m_bRunning.load(); }
  uint16_t GetPort() const { return m_nPort; }
  // The port of planet k (0 for a planet the server does not have).
  uint16_t GetPlanetPort(int planet) const;

  std::vector<Received> GetReceived() const;
  size_t CountReceived(uint16_t opcode) const;
  // Waits until count messages with the opcode have arrived (or the time passes).
  bool WaitFor(uint16_t opcode, size_t count, uint32_t timeoutMs) const;
  int GetAcceptedCount() const { return m_nAccepted.load(); }
  bool WaitForAccepted(int count, uint32_t timeoutMs) const;
  // Waits until every connection is closed (by either side).
  bool WaitForNoConnections(uint32_t timeoutMs) const;
  bool WaitForScript(uint32_t timeoutMs) const;
  bool ScriptDone() const { return m_bScriptDone.load(); }
  // Problems seen: broken client streams, unmet or mismatched script steps.
  std::vector<std::string> GetErrors() const;
  // The demo site's payment or gift page was posted a cart (any thread): the shop keeps the order
  // for the payment requests that follow (ShopWorld::PlaceOrder).
  bool PlaceShopOrder(const std::string& path, const FormFields& fields);

  // To the newest connection (connection 0) or a given one.
  void SendMessage(uint16_t opcode, const std::vector<uint8_t>& payload, int connection = 0);
  void SendRaw(const std::vector<uint8_t>& bytes, int connection = 0);
  void CloseConnection(int connection = 0);
  // While off, nothing is read from the clients (their sends back up and would block).
  void SetReading(bool on);
  // The world's rooms as they stand.
  std::vector<Room> GetRooms() const;

 private:
  struct Client;
  void ThreadMain();
  void ReadClient(Client& client);
  void HandleWorld(Client& client, const ClientMessage& message);
  void HandleLobbyWorld(Client& client, const ClientMessage& message);
  // The lobby's rules with every player of the world (ServerLobby.cpp); false for a message they
  // leave to HandleLobbyWorld.
  bool HandleLobbyRules(Client& client, const ClientMessage& message);
  LobbyPlace& PlaceOf(const Client& client);
  Client* FindPlayer(const std::string& name);
  void QueueToLobby(const std::vector<uint8_t>& bytes, const Client* except = nullptr);
  // The channel world (ChannelWorld.cpp): each planet's channel list, channel entry and the music
  // list; false for a message it does not answer.
  bool HandleChannelWorld(Client& client, const ClientMessage& message);
  bool ListenPlanets();
  // A listening socket on 127.0.0.1 at port (0: a free one), its bound port in boundPort; -1 when
  // it cannot be had.
  static int ListenLoopback(uint16_t port, int receiveBuffer, uint16_t& boundPort);
  void AcceptOn(int fd, int planet);
  // The answer of a login of id and password (and, for the game login, its ticket).
  int32_t AccountLoginAnswer(const std::string& id, const std::string& password) const;
  int32_t GameLoginAnswer(const Client& client, const std::string& id, const std::string& password,
                          uint32_t ticket) const;
  // The room game (GameWorld.cpp): loading and start, the syncs, the results, the album stages and
  // the return to the room, with the rooms' scripted players.
  void HandleGameWorld(int connection, const ClientMessage& message);
  // The waiting room (RoomWorld.cpp): a room's requests before the game, joining and leaving with
  // the host's change, and the scripted players; true when the message was the room's.
  bool HandleRoomWorld(int connection, const ClientMessage& message);
  void AnnounceJoin(Room& room, size_t slot, uint64_t now);
  void PlayerLeaves(Room& room, size_t slot);
  void ScriptedJoin(int connection, const std::string& name, uint8_t team);
  void ScriptedLeave(int connection, size_t slot);
  void RunRooms(uint64_t now);
  void JoinScripted(int connection, const ScriptStep& step);
  void StartRoomGame(Room& room, uint32_t seed);
  void RunGames(uint64_t now);
  void SendToRoom(const Room& room, uint16_t opcode, const std::vector<uint8_t>& payload);
  void SendSync(const Room& room, size_t slot, uint16_t kind, uint16_t value);
  void SendResults(Room& room);
  Room* RoomOf(int connection, size_t* slot);
  void RunScript();
  void Queue(Client& client, const std::vector<uint8_t>& bytes);
  void FlushClient(Client& client);
  void CloseClient(Client& client);
  Client* FindClient(int connection);
  void AddError(const std::string& text);
  void Wake();

  ServerOptions m_Options;
  int m_nListenFd = -1;
  std::vector<int> m_vPlanetFds;  // the listening sockets of planets 1 and up
  std::vector<uint16_t> m_vPlanetPorts;
  std::map<int, int> m_ClientPlanets;  // connection -> the planet whose port it came in on
  int m_nWakeFd = -1;
  uint16_t m_nPort = 0;
  std::thread m_Thread;
  std::atomic<bool> m_bRunning{false};
  std::atomic<bool> m_bStop{false};
  std::atomic<int> m_nAccepted{0};
  std::atomic<bool> m_bScriptDone{false};
  std::atomic<bool> m_bReading{true};

  mutable std::mutex m_Lock;                  // guards everything below and the clients
  mutable std::condition_variable m_Changed;  // received log, connections, script progress
  std::vector<Received> m_Received;
  std::vector<std::string> m_Errors;
  std::vector<std::unique_ptr<Client>> m_Clients;
  std::map<uint32_t, std::string> m_Tickets;  // login ticket -> account id
  size_t m_nStep = 0;                         // next script step
  size_t m_nExpectCursor = 0;                 // received log index where the next Expect looks
  int m_nConnectsSeen = 0;                    // connections consumed by WaitConnect steps
  uint64_t m_nStepStart = 0;                  // ms when the current Sleep began
  uint64_t m_nConnectTime = 0;                // ms when the last WaitConnect step was met
  std::vector<Room> m_Rooms;                  // the world's rooms
  ShopWorld m_Shop;                           // the account's shop side (ShopWorld.cpp)
  uint32_t m_nNextRoom = 1;                   // number of the next room created
  std::map<int, LobbyPlace> m_Places;         // by connection: the lobby's players
};

}  // namespace srv
