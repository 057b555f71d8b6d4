// The waiting room's rules, apart from the screen that shows them: which songs everyone in the room
// can play (the catalogue's room flags), the random stage, the stage buttons and label,
// the next free team, the host's rings, the song and album checks, what a new host changes, the
// cards' marks and the countdown. They act on the records they are given (the game's own by
// default), so that tests can hand them their own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Network/GameData.h"
#include "Network/PlayerInfo.h"

namespace room {

// Values from the server are used as indexes only within these bounds: the slot a server value
// names, or -1 outside 0 to 7.
constexpr int CheckedSlot(intptr_t value) { return value >= 0 && value < ROOM_SLOTS ? static_cast<int>(value) : -1; }

// The records the rules read and change.
struct RoomContext {
  GameData* data = &g_GameData;
  PlayerInfo* me = &g_MyInfo;
  PlayerInfo* players = g_RoomPlayers;  // the eight slots

  CurrentRoom& Room() const { return data->m_Room; }
  std::vector<SongEntry>& Songs() const { return data->m_vSongs; }
  bool IsHost() const { return me->m_byMaster != 0; }
  // The record of a slot as the screen shows it: the local one for the local slot; null outside
  // 0 to 7.
  PlayerInfo* Record(int slot) const;
};

// Room flags. Intersection rule: each entry's room flags are its own flags cut to the song
// flags of every other player who sent a song list (a player without the song leaves none), and
// the slot bytes take those players' flags. Free-play rule: own flags, and the slot bytes take the
// low byte of the own flags for every other player with a song list.
void ComputeRoomFlags(const RoomContext& c);
void ComputeFreePlayFlags(const RoomContext& c);

// Stages. 1 to 14 a chosen stage, 0 none yet, 0x10000 or more a random stage.
constexpr uint32_t kRandomStage = 0x10000;
constexpr int kStageIconFrames = 14;  // when the stage icon is missing
constexpr bool IsRandomStage(uint32_t stage) { return stage >= kRandomStage; }
// Values whose low 16 bits exceed 14 are not stages.
constexpr bool IsStageValue(uint32_t value) { return (value & 0xFFFF) <= 14; }
// The label: the stage's name centred in 15 characters ("Random" for a random stage). The names
// reach stage 13; stage 14 is "Hall 14" without reading past them.
std::string StageLabel(uint32_t stage);
// The two effect sprites of a stage.
std::string StageEffectName(uint32_t stage, int which);
// A new random stage: bit 0x80000000 with a stage 1 to frames (1 when the icon has no frames).
uint32_t RandomStage(int iconFrames, const std::function<uint32_t()>& random);
// The stage buttons: back (-1) or forward (+1) from the room's stage.
uint32_t MoveStage(uint32_t current, int direction, int iconFrames, const std::function<uint32_t()>& random);

// Emoticons: the room chat's twenty macros show these animations over the speaker's card. A code
// carries the sender slot in its low 16 bits and the emoticon in its high 16 bits; 0xFFFF0000 and
// above stand for a word that is no emoticon.
constexpr int kEmoticons = 20;
constexpr uint32_t kNoEmoticon = 0xFFFF0000u;
const char* EmoticonFile(int index);  // null outside 0 to 19
// Whether an emoticon starts: not while its own animation still plays, and not while any plays
// when the sender is the previous emoticon's sender. `lastSender` becomes the code's sender either
// way, unless the code's own animation plays.
bool EmoticonStarts(uint32_t code, bool ownPlaying, bool anyPlaying, uint32_t& lastSender);

// The team F2 gives: the local team when no other player has it, else the smallest team nobody
// else has (the local team when all are taken); 0 (no change) when the player is alone.
int NextFreeTeam(const RoomContext& c);

// Albums. The current planet's album of that id; null for planet 8 ("none") or an unknown id.
const AlbumRecord* FindAlbum(const GameData& data, uint32_t albumId);
// The album check of the song check: 0 every song of the album can be played (own flags at its
// difficulty; an album without songs too), 1 a song cannot be played, its files are missing, the
// album or a song of it is not known. The message carries one byte, so "not known" travels as 1.
uint8_t CheckAlbum(const RoomContext& c);
// The first album of the planet with songs that are all playable; null when none.
const AlbumRecord* FirstPlayableAlbum(const RoomContext& c);
// The song-unavailable byte of the song check: the album check in album rooms, else 0 when the
// room's song has its files ready, 1 otherwise.
uint8_t SongCheckValue(const RoomContext& c);
// A new host's song: 0 when the room's song is playable for the local player (or random);
// otherwise the first catalogue song playable at the room's difficulty, or 0 when none.
uint32_t NewHostSong(const RoomContext& c, bool* none);

// The free-play flag: decided by the first room ring whose item is counted; 1 when its count is
// not 0. `counted(id)` answers 1 or 0 for a known item, -1 for an unknown one (passed over).
bool FreePlayFlag(const CurrentRoom& room, const std::function<int(uint32_t)>& counted);

// The marks a card shows.
struct CardMarks {
  bool shown = false;  // the slot holds a player
  bool master = false;
  bool noSong = false;
  bool fewGems = false;
  int ready = 0;             // the ready frame
  bool keepMarks = false;    // a random song: the marks stay as they were
  bool keepFewGems = false;  // the host's too-few-gems mark is not changed
};
struct CardsResult {
  CardMarks cards[ROOM_SLOTS];
  bool unready = false;     // the local player loses the ready state (REQ_ROOM_READY)
  bool hostLeaves = false;  // album rooms: the host cannot play the album
  uint8_t hostLeaveByte = 0;
  bool songFound = false;
  bool stop = false;  // no album or song: the cards stay
};
// What the song display and the cards show for the room's content.
CardsResult ComputeCards(const RoomContext& c, bool freePlay);

// The host's rings: one selected index into each of the three ring lists (1 to 3 of the owned
// items).
class RingSelection {
 public:
  explicit RingSelection(GameData* data = &g_GameData) : m_pData(data) {}
  int GetIndex(int list) const { return list >= 0 && list < 3 ? m_nIndex[list] : 0; }
  void Reset() { m_nIndex[0] = m_nIndex[1] = m_nIndex[2] = 0; }
  // Back (-1), forward (+1) or stay (0) in list k (0 to 2), wrapping; an empty list stays at 0.
  void Step(int list, int direction);
  // The owned entry selected in list k; null when the list has none.
  const OwnedItem* Selected(int list) const;
  // Takes the selection from the room's ring list: the index of each ring's item in its list.
  // Returns whether any found entry has a count (the rings are in use); `suppress` is set by a
  // counted ring of list kind 1.
  bool TakeFromRoom(bool* suppress);
  // Rebuilds the room's ring list from the selection: {id, 1, counted, list kind} for each list
  // with an item selected. Returns whether a counted ring is among them.
  bool BuildRoomRings(const std::function<int(uint32_t)>& counted) const;

 private:
  const std::vector<OwnedItem>& List(int k) const { return m_pData->m_vItemLists[k + 1]; }
  GameData* m_pData;
  int m_nIndex[3] = {0, 0, 0};
};

// What the ring toggle may do when the host switches it, with a counted ring in the list.
enum class RingToggle { Allowed, ResetSilently, RandomSong, CoupleRoom, VersusRoom };
RingToggle DecideRingToggle(const CurrentRoom& room, bool countedRing);
// Before 4023 goes out with the rings not in use, every entry is marked as not used.
void MarkRingsUnused(std::vector<RingEntry>& rings);

// The five-second countdown after the game's start: lines at 5, 4, 3, 2 and 1, one a second, then
// the play screen of the room's mode.
class Countdown {
 public:
  void Start(uint32_t now) { m_bRunning = true, m_nStart = m_nLast = now, m_nCounter = 5; }
  bool IsRunning() const { return m_bRunning; }
  // One step: the counters to write now (at most one per call, oldest first), and whether the
  // play screen is due (the countdown then ends).
  struct Step {
    int line = 0;  // the counter to show, 0 none
    bool start = false;
  };
  Step Update(uint32_t now);
  void Stop() { m_bRunning = false, m_nCounter = 5; }

 private:
  bool m_bRunning = false;
  uint32_t m_nStart = 0, m_nLast = 0;
  int m_nCounter = 5;
};
// The play screen of a room mode: 11 for single and versus, 16 album, 17 couple; 0 for any other
// mode.
int32_t PlayScreenOfMode(uint8_t mode);

}  // namespace room
