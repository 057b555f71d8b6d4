// The test server's lobby rules: every connection is a player of the lobby with a name; chat goes
// to every player, whispers to the one named, rooms are created and joined with the server's own
// checks (single-player and couple rooms, full, locked with another password, level limits,
// playing), and only a room's host may rename it or kick a player. Scripted players (bots) sit in
// the lobby: they answer lobby lines and whispers, so that one client can try chat and whispers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace srv {

struct ServerOptions;

// A scripted player of the lobby.
struct LobbyBot {
  std::string name;
  uint32_t level = 5;
  std::string chatReply;     // said in the lobby after every other player's lobby line; empty: silent
  std::string whisperReply;  // whispered back to whoever whispers to it; empty: silent
};

// A connection as a player of the lobby.
struct LobbyPlace {
  std::string name;
  uint32_t level = 0;
};

// The most rooms the lobby holds, and lists.
constexpr size_t kMaxRooms = 120;

// Join refusals as the server answers them (ACK_ROOM_JOIN).
constexpr int32_t JOIN_FAILED = -1;  // no such room, or outside the room's level limits
constexpr int32_t JOIN_SINGLE = -2;  // single-player and couple rooms take nobody
constexpr int32_t JOIN_WRONG_PASSWORD = -3;
constexpr int32_t JOIN_FULL = -4;
constexpr int32_t JOIN_PLAYING = -5;

// The demo's lobby: seven rooms (0 a waiting versus room of a demo song, 1 a locked one, 2 one for
// levels 20 to 40, 3 a full one, 4 a playing one, 5 a single-player one, 6 one of a song the
// catalogue lacks), the bot "Rival" and a dressed account.
void AddDemoLobby(ServerOptions& options);

}  // namespace srv
