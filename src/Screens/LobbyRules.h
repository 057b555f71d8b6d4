// LobbyRules: the lobby's rules as plain functions and small classes over the global data block:
// which room a click joins (and why not), which rooms quick join may pick, the room list's pages
// and filter, the lines of an announcement, the selected gifts, the name and rank labels and what
// an accepted announcement uses up. The lobby screen (StateLobby) is a shell over them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class BalloonList;
struct AlbumRecord;
struct RoomEntry;

constexpr int LOBBY_ROWS = 6;  // rooms shown at a time

// Room modes and states as the room list gives them.
enum : uint8_t { ROOM_MODE_SINGLE = 0, ROOM_MODE_VERSUS = 1, ROOM_MODE_ALBUM = 2, ROOM_MODE_COUPLE = 3 };
enum : uint8_t { ROOM_STATE_WAITING = 1, ROOM_STATE_PLAYING = 2 };

// A room's difficulty as it indexes the difficulty masks: the server's byte, clamped to 0 to 2.
constexpr uint32_t ClampRoomDifficulty(uint32_t difficulty) { return difficulty > 2 ? 2 : difficulty; }

// What a click on a room row comes to.
struct JoinDecision {
  enum Kind { Refused, Join, AskPassword, AlbumInfo } kind = Refused;
  bool hiddenRow = false;        // the row shows no room: effect 14
  bool setsCurrentRoom = false;  // the room's number became the current room's id
  uint32_t room = 0;             // the room number
  std::string notice;            // a notice (kind 1, code 0) to show; empty none
  int32_t songUnavailable = -1;  // the local record's song-unavailable byte to set; -1 none
};
// The checks of a click, in their order. rowShown / rowJoinable: what the row decided when it
// showed the room. level: the local player's. albums: the current planet's list.
JoinDecision CheckRoomJoin(const RoomEntry* room, bool rowShown, bool rowJoinable, uint32_t level,
                           const std::vector<AlbumRecord>& albums);

// The room indexes quick join may pick from: waiting versus and album rooms without password,
// not full, within their level range and playable here.
std::vector<int> QuickJoinCandidates(const RoomEntry* rooms, uint32_t count, uint32_t level,
                                     const std::vector<AlbumRecord>& albums);

// The room list's filter and page start.
class RoomPager {
 public:
  enum Filter : int32_t { ALL = 0, WAITING = 1 };

  // A new filter starts at the first page.
  void SetFilter(int32_t filter) {
    m_nFilter = filter;
    m_nStart = 0;
  }
  int32_t GetStart() const { return m_nStart; }
  void SetStart(int32_t start) { m_nStart = start; }
  // Filter 1 shows waiting versus and album rooms only.
  bool Passes(const RoomEntry& room) const;
  // The room indexes of the six rows, from the page start.
  std::vector<int> VisibleRooms(const RoomEntry* rooms, uint32_t count) const;
  // One page back or forward; false (nothing changed) when the page start is negative or not below
  // count - 1.
  bool MovePage(bool forward, const RoomEntry* rooms, uint32_t count);

 private:
  int32_t m_nFilter = ALL;
  int32_t m_nStart = 0;
};

// An announcement cut into balloon lines of 62 bytes (63 where the 62nd byte would split a
// double-byte character).
std::vector<std::string> SplitAnnouncement(const std::string& text);
// The balloon colour of an announcement kind (0 to 3); false for kinds that are not shown.
bool AnnouncementColour(uint32_t kind, uint32_t& colour);
// The announcement the server sent last (the global data block's), one balloon a line in its
// kind's colour; nothing for a kind that is not shown, or without balloons.
void AddAnnouncementBalloons(BalloonList* balloons);

// The gifts the player selected in the gift list: each id once, however often the list pages past
// it, and given back (emptied) once they are accepted.
class GiftSelection {
 public:
  // False when the id was selected already.
  bool Add(uint32_t giftId);
  const std::vector<uint32_t>& Ids() const { return m_vIds; }
  // The ids to accept, in selection order; the selection is empty afterwards.
  std::vector<uint32_t> Take();

 private:
  std::vector<uint32_t> m_vIds;
};

// "Lv.%d:%s", cut with "...." when wider than 150 pixels (the longest start of whole characters
// whose width with "...." is at most 136). width measures a text in pixels.
std::string NameLabelText(uint32_t level, const char* name, const std::function<int(const std::string&)>& width);
// "  %dth" centred with leading blanks for a rank of 1 to 300000; "  XXX" for any other.
std::string RankLabelText(uint32_t rank);

// The announcer items an accepted announcement uses up (announcerValue: bits 0 to 3 the kind, bits
// 8 to 23 the number of uses), from the bag. Returns the announcer items left (860 and 896).
int32_t ConsumeAnnouncerItems(uint32_t announcerValue);
// One item of the announcer kind (1: 862, 2: 863, 3: 861) is used up from the first bag slot holding
// it; nothing when none does.
void UseAnnouncerKindItem(uint32_t kind);
// What the server's acceptance of an announcement does with the bag: the announcer items and then
// the item of its kind are used up. The chat lines that follow: a warning and the count when three
// or fewer announcer items are left, none otherwise.
std::vector<std::string> ChargeAnnouncement(uint32_t announcerValue);
