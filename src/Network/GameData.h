// GameData: the global record of the running game's shared state (session and account, server
// and channel tables, connection phase), one static object g_GameData.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

constexpr int PLANET_COUNT = 8;
constexpr int PLANET_NONE = 8;         // m_nPlanet before a planet is chosen
constexpr int CHANNEL_ROWS = 300;      // channel rows per table
constexpr size_t SESSION_KEY_SIZE = 32;
constexpr size_t SESSION_KEY2_SIZE = 16;

// Connection phases (m_nConnState).
enum {
  CONN_NONE = 0,        // no session: no disconnect notices
  CONN_RECONNECT = 1,   // leaving the login server; the login screen connects again
  CONN_CONNECTING = 2,  // connected, waiting for the key exchange
  CONN_GAME_LOGIN = 3,  // logging in to a game server: the network thread's notices apply
};

// One row of a channel table (16 bytes as the screens read them).
struct ChannelRow {
  uint16_t m_wServer = 0;     // server number
  uint16_t m_wChannelId = 0;  // channel id
  uint32_t m_nCapacity = 0;   // capacity word, stored only
  uint32_t m_nUsers = 0;      // user count; 100 or more: full
  uint8_t m_byOpen = 0;       // 0: the server cannot be reached
  uint8_t m_Pad[3] = {};
};
static_assert(sizeof(ChannelRow) == 16);

struct ChannelTable {
  uint32_t m_nCount = 0;                 // rows received (at most 300)
  ChannelRow m_Rows[CHANNEL_ROWS] = {};
};

// An owned-item entry of m_vItemLists.
struct OwnedItem {
  uint32_t m_nItemId = 0;
  uint16_t m_wCount = 0;
  uint8_t m_bySlot = 0xFF;     // inventory slot, 0xFF none
  uint8_t m_byCounted = 0;     // the item's counted flag
};

class GameData {
 public:
  GameData() = default;
  ~GameData();
  GameData(const GameData&) = delete;
  GameData& operator=(const GameData&) = delete;

  // Back to the state after construction; the password is wiped first.
  void Clear();
  // Wipes the typed password from memory.
  void WipePassword();

  // Session and account.
  uint32_t m_nLoginTicket = 0;           // from ACK_ACCOUNT_LOGIN, sent in REQ_GAME_LOGIN
  std::vector<OwnedItem> m_vItemLists[4];  // 0 ordinary items, 1 to 3 the ring lists
  char m_szPassText[32] = {};            // from ACK_PASS_INFO
  std::atomic<int32_t> m_bLoggedIn{0};   // 1 after a successful game-server login (the network thread reads it)
  char m_szWebHost[79] = {};             // host[:port] of the web pages
  char m_szUserId[64] = {};              // typed on the login screen
  char m_szPassword[25] = {};            // typed on the login screen; never logged, wiped at exit
  uint32_t m_nPassFlags = 0, m_nPassSeconds = 0, m_dwPassStart = 0;  // the play pass
  uint32_t m_nChannelSongMode = 0;       // 0 all songs, 1 first difficulty only, 2 free songs only
  uint32_t m_nCommandWord = 0;           // a command-line word
  uint32_t m_nGem = 0, m_nCash = 0;      // the two balances
  uint32_t m_nBalanceC = 0, m_nBalanceD = 0, m_nBalanceE = 0;
  uint32_t m_nAccountF = 0, m_nAccountG = 0, m_nAccountH = 0;  // stored only
  uint32_t m_nExp = 0;
  uint8_t m_byAnnounceRight = 0;         // 1: banner lines allowed, whispers filtered
  uint32_t m_nAccountK = 0;              // stored only
  uint32_t m_nGiftCount = 0;             // gifts waiting
  uint32_t m_nRanking = 0;               // from ACK_CHANNEL_ENTER
  uint8_t m_SessionKey[SESSION_KEY_SIZE] = {};    // login key block; byte 0 is the login mask byte
  uint8_t m_SessionKey2[SESSION_KEY2_SIZE] = {};  // second key block, stored only
  uint8_t m_byServerCounts[PLANET_COUNT] = {};    // servers per planet, from the command line

  // Servers and channels.
  uint32_t m_nServerNumber = 0;          // channel number within the planet / 30, sent in REQ_CHANNEL_ENTER
  ChannelTable m_Channels;               // the table being shown
  int32_t m_nPlanetPage = 0;             // planet screen page, kept across visits
  int32_t m_nPlanetChannel = 0;          // chosen channel within the planet (page x 20 + row)
  ChannelRow m_Planets[PLANET_COUNT][CHANNEL_ROWS] = {};  // per planet, copied after its channel list
  int32_t m_nChannel = 0;                // planet x 300 + channel
  int32_t m_nPlanet = PLANET_NONE;       // 0 to 7; 8 none
  int32_t m_bPlanetJoined[PLANET_COUNT] = {};  // 1 once the planet's channel table was received
  std::atomic<int32_t> m_nConnState{CONN_NONE};  // connection phase (the network thread reads it)
  uint32_t m_dwConnStateTime = 0;        // millisecond clock of the last phase change
};

extern GameData g_GameData;
