// GameData: the global record of the running game's shared state (session and account, server
// and channel tables, connection phase, lobby lists, current room, songs, albums, chat targets),
// one static object g_GameData.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Network/SongEntry.h"
#include "Utility/ShortString.h"

constexpr int PLANET_COUNT = 8;
constexpr int PLANET_NONE = 8;     // m_nPlanet before a planet is chosen
constexpr int CHANNEL_ROWS = 300;  // channel rows per table
constexpr size_t SESSION_KEY_SIZE = 32;
constexpr size_t SESSION_KEY2_SIZE = 16;
constexpr int ROOM_ROWS = 120;  // rows of the lobby's room list
constexpr int ROOM_SLOTS = 8;   // player slots of a room
constexpr int INVENTORY_SLOTS = 30;
constexpr int ALBUM_STAGES = 10;  // songs of an album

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
  uint32_t m_nCount = 0;  // rows received (at most 300)
  ChannelRow m_Rows[CHANNEL_ROWS] = {};
};

// An owned-item entry of m_vItemLists.
struct OwnedItem {
  uint32_t m_nItemId = 0;
  uint16_t m_wCount = 0;
  uint8_t m_bySlot = 0xFF;  // inventory slot, 0xFF none
  uint8_t m_byCounted = 0;  // the item's counted flag
};

// A gift waiting for the player (ACK_GIFT_LIST).
struct GiftRecord {
  uint32_t m_nGiftId = 0;
  uint8_t m_byKind = 0;
  char m_szText1[24] = {};
  char m_szText2[24] = {};
  char m_szText3[48] = {};
  char m_szText4[259] = {};
};

// An item or song the server holds for the player (the transfer list).
struct TransferRecord {
  int32_t m_nKind = 0;     // 0 item, 1 song
  uint32_t m_nNumber = 0;  // record number
  uint32_t m_nId = 0;      // record id
  char m_szName[24] = {};
};

// One row of the lobby's room list. Constructed and cleared to an empty single-player row.
struct RoomEntry {
  uint32_t m_nNumber = 0;
  uint8_t m_byState = 0;  // 1 waiting
  char m_szTitle[128] = {};
  uint8_t m_byPassword = 0;
  uint32_t m_nSong = 0;  // stored song: id | flags << 28
  uint8_t m_byDifficulty = 0;
  uint8_t m_byMode = 0;  // 0 single (or an empty row), 1 versus, 2 album, 3 couple
  uint8_t m_bySpeed = 0;
  uint8_t m_byMaxPlayers = 0;
  uint8_t m_byPlayers = 0;
  uint8_t m_byLevelLow = 0;
  uint8_t m_byLevelHigh = 0;
  uint8_t m_byLevelLimit = 0;  // set when the highest level is not 0
  std::vector<uint32_t> m_vRowValues;
  uint16_t m_wRowWord = 0;
  uint32_t m_nAlbumId = 0;  // album rooms

  // Back to the constructed state: values emptied, every other field 0.
  void Clear() { *this = RoomEntry(); }
};

// A user of the channel (ACK_USER_LIST).
struct ChannelUser {
  char m_szName[24] = {};
  uint32_t m_nLevel = 0;
  char m_szUserId[24] = {};
};

// A ring of the current room's ring list.
struct RingEntry {
  uint32_t m_nValue = 0;  // item id in bits 0-27; bit 31 set: not in use
  uint16_t m_wCount = 0;
  uint8_t m_byCounted = 0;   // the item's counted flag
  uint8_t m_byListKind = 0;  // the item's list kind
};

// The room the player is in; zeroed when the room is left or lost.
struct CurrentRoom {
  uint32_t m_nNumber = 0;
  char m_szTitle[64] = {};
  uint32_t m_nSong = 0;    // stored song
  uint32_t m_nStage = 0;   // 1 to 14 chosen, 0 none yet, 0x10000 or more random
  uint32_t m_nOption = 0;  // 0 or 1, chosen in the waiting room
  uint8_t m_byMode = 0;    // 0 single, 1 versus, 2 album, 3 couple
  uint8_t m_byDifficulty = 0;
  uint8_t m_byPlay = 0;  // play screens
  uint8_t m_bySpeed = 0;
  int32_t m_nPlayerCount = 0;
  int32_t m_nPlayersInGame = 0;
  int32_t m_nSlotCount = 0;  // occupied and open slots
  int32_t m_nLoadedCount = 0;
  int32_t m_nResultTeamCount = 0;
  uint16_t m_wPlay = 0;                    // play screens
  uint8_t m_byNewHost = 0;                 // new host slot
  uint8_t m_byMissionShown = 0;            // 1 once a play screen showed the level mission banner
  uint8_t m_bySlotState[ROOM_SLOTS] = {};  // 0 open, 1 occupied, 2 closed
  uint8_t m_byTeamResult[ROOM_SLOTS] = {};
  std::vector<RingEntry> m_vRings;
  uint16_t m_wRoomWord = 0;
  uint32_t m_nAlbumId = 0;

  // The difficulty-and-speed value: the frame of the waiting room's icon, and the play setting the
  // game's start is checked against. A random song (outside album rooms) counts from 31, any other
  // song by its difficulty.
  int32_t PlaySettingValue() const {
    const bool randomSong = m_byMode != 2 && (m_nSong >> 28) != 0;
    return randomSong ? m_bySpeed + 31 : m_bySpeed + m_byDifficulty * 10 + 1;
  }

  // Zeroes every field after emptying the ring list.
  void Zero() {
    m_vRings.clear();
    *this = CurrentRoom();
  }
};

// One stage's result of an album game.
struct AlbumStageResult {
  uint16_t m_wCool = 0, m_wGood = 0, m_wBad = 0, m_wMiss = 0, m_wMaxCombo = 0, m_wJamTotal = 0;
  uint32_t m_nScore = 0;
  char m_szText[64] = {};
};

// Album play: the stages played so far and their results.
struct AlbumPlayState {
  int32_t m_nStage = 0;  // stage being played
  int32_t m_nStagesPlayed = 0;
  // 0 more stages follow; 1 this stage is the album's last; 2 the player's life ran out and the
  // result was sent without finishing the album.
  int32_t m_nLastStageMark = 0;
  uint32_t m_nTotalScore = 0;  // score of the stages already played
  AlbumStageResult m_Results[ALBUM_STAGES] = {};
};

// A remembered whisper target.
struct WhisperName {
  char m_szName[268] = {};
};

// The names the player whispered to or heard from, and the position the dialog shows.
struct WhisperTargetList {
  static constexpr size_t kMaxNames = 0xFFFF;  // the position is 16-bit

  std::vector<WhisperName> m_vNames;
  uint16_t m_wPos = 0;

  // The index of the name (byte-wise, exact, as cut to its field), -1 when it is not in the list.
  int Find(const char* name) const;
  // Finds the name or appends it (cut to its field at a character boundary); with makeCurrent it
  // becomes the current position. Its index, or -1 when the list is full and the name is not in it.
  int Add(const char* name, bool makeCurrent);
  // The name at the current position; null when the position names no entry.
  const char* GetCurrent() const { return m_wPos < m_vNames.size() ? m_vNames[m_wPos].m_szName : nullptr; }
};

class GameData {
 public:
  GameData() { m_vTransfers.reserve(20); }
  ~GameData();
  GameData(const GameData&) = delete;
  GameData& operator=(const GameData&) = delete;

  // Back to the state after construction; the password is wiped first.
  void Clear();
  // Wipes the typed password from memory.
  void WipePassword();

  // A planet's album list; empty for a planet outside 0 to 7 (8 is "none").
  const std::vector<AlbumRecord>& AlbumsOf(int planet) const;
  // The current planet's album list, and the album of that id in it (null when it is not there).
  const std::vector<AlbumRecord>& PlanetAlbums() const { return AlbumsOf(m_nPlanet); }
  const AlbumRecord* FindAlbum(uint32_t albumId) const { return FindAlbumIn(PlanetAlbums(), albumId); }
  static const AlbumRecord* FindAlbumIn(const std::vector<AlbumRecord>& albums, uint32_t albumId);

  // Session and account.
  uint32_t m_nLoginTicket = 0;             // from ACK_ACCOUNT_LOGIN, sent in REQ_GAME_LOGIN
  std::vector<OwnedItem> m_vItemLists[4];  // 0 ordinary items, 1 to 3 the ring lists
  char m_szPassText[32] = {};              // from ACK_PASS_INFO
  std::atomic<int32_t> m_bLoggedIn{0};     // 1 after a successful game-server login (the network thread reads it)
  char m_szWebHost[79] = {};               // host[:port] of the web pages
  char m_szUserId[64] = {};                // typed on the login screen
  char m_szPassword[25] = {};              // typed on the login screen; never logged, wiped at exit
  uint32_t m_nPassFlags = 0, m_nPassSeconds = 0, m_dwPassStart = 0;  // the play pass
  uint32_t m_nChannelSongMode = 0;   // 0 all songs, 1 first difficulty only, 2 free songs only
  uint32_t m_nCommandWord = 0;       // a command-line word
  uint32_t m_nGem = 0, m_nCash = 0;  // the two balances
  uint32_t m_nBalanceC = 0, m_nBalanceD = 0, m_nBalanceE = 0;
  // Account values the lobby-entry reply carries right after the level (three) and right after the
  // experience (one). Their meaning is the server's; the client only keeps them.
  uint32_t m_nAfterLevel1 = 0, m_nAfterLevel2 = 0, m_nAfterLevel3 = 0;
  uint32_t m_nExp = 0;
  uint8_t m_byAnnounceRight = 0;                  // 1: banner lines allowed, whispers filtered
  uint32_t m_nAfterExp = 0;                       // see m_nAfterLevel1
  uint32_t m_nGiftCount = 0;                      // gifts waiting
  uint32_t m_nRanking = 0;                        // from ACK_CHANNEL_ENTER
  uint8_t m_SessionKey[SESSION_KEY_SIZE] = {};    // login key block; byte 0 is the login mask byte
  uint8_t m_SessionKey2[SESSION_KEY2_SIZE] = {};  // second key block, stored only
  uint8_t m_byServerCounts[PLANET_COUNT] = {};    // servers per planet, from the command line
  int32_t m_nPlanetCount = 0;                     // planets the launcher lists (8; the login screen picks among them)

  // Servers and channels.
  uint32_t m_nServerNumber = 0;  // channel number within the planet / 30, sent in REQ_CHANNEL_ENTER
  ChannelTable m_Channels;       // the table being shown
  int32_t m_nPlanetPage = 0;     // planet screen page, kept across visits
  int32_t m_nPlanetChannel = 0;  // chosen channel within the planet (page x 20 + row)
  ChannelRow m_Planets[PLANET_COUNT][CHANNEL_ROWS] = {};  // per planet, copied after its channel list
  int32_t m_nChannel = 0;                                 // planet x 300 + channel
  int32_t m_nPlanet = PLANET_NONE;                        // 0 to 7; 8 none
  int32_t m_bPlanetJoined[PLANET_COUNT] = {};             // 1 once the planet's channel table was received
  std::atomic<int32_t> m_nConnState{CONN_NONE};           // connection phase (the network thread reads it)
  uint32_t m_dwConnStateTime = 0;                         // millisecond clock of the last phase change

  // Lobby.
  int32_t m_bLobbyChecked = 0;               // the lobby's one check of a channel visit has run
  std::vector<GiftRecord> m_vGifts;          // ACK_GIFT_LIST
  std::vector<TransferRecord> m_vTransfers;  // ACK_LOBBY_ENTER, EVT_MISSION_CLEAR
  uint32_t m_nRoomCount = 0;                 // rows used in m_Rooms
  RoomEntry m_Rooms[ROOM_ROWS];
  uint32_t m_nChannelUserCount = 0;
  std::vector<ChannelUser> m_vChannelUsers;  // ACK_USER_LIST

  // The current room.
  CurrentRoom m_Room;

  // Play and songs.
  AlbumPlayState m_AlbumPlay;             // album play screen and result screen
  std::vector<SongEntry> m_vSongs;        // the song catalogue
  std::vector<uint32_t> m_vOwnedSongIds;  // songs the account owns (ACK_LOBBY_ENTER)
  std::vector<uint32_t> m_vNewSongIds;    // the catalogue's new-song table
  WhisperTargetList WhisperTargets;
  int32_t m_nLobbyEnterTries = 0;                    // automatic lobby-entry retries since the last good reply
  std::vector<AlbumRecord> m_vAlbums[PLANET_COUNT];  // per planet
  ShortString m_strAnnounce;                         // the last announcement line (EVT_ANNOUNCE)
  uint8_t m_byAnnounceKind = 0;
};

extern GameData g_GameData;
