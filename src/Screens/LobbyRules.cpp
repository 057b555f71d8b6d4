// LobbyRules: join checks, quick join, pages and filter, announcement lines, gift selection, labels
// and the announcer items.
#include "Screens/LobbyRules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Avatar/Inventory.h"
#include "Avatar/ItemMgr.h"
#include "Controls/Label.h"
#include "Network/GameData.h"
#include "Screens/ChatDialogs.h"
#include "Songs/SongList.h"

namespace {

// Decides what the lobby may do with rooms, announcements, gifts and announcer items, and shapes
// some of its texts. Room checks read the room entries with the song, album and item data and
// return a decision or a list of indexes, leaving the caller to act on it. RoomPager keeps its
// filter and start between calls, and both paging and display use the same Passes test. Charging
// an announcement changes the shared inventory, so it must run once for each accepted
// announcement.
constexpr uint32_t kSongIdMask = 0x0FFFFFFF;
constexpr uint32_t kTopBits = 0xF0000000;
constexpr size_t kBalloonLine = 62;
constexpr int32_t kAnnouncerItems[2] = {ANNOUNCER_ITEM_A, ANNOUNCER_ITEM_B};

// The length is bounded by the field's size because a full field may have no terminator.
std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// The format must hold exactly one %s. The result is cut at 255 bytes.
std::string WithName(const char* format, const std::string& name) {
  char text[256];
  std::snprintf(text, sizeof text, format, name.c_str());
  return text;
}

// Both ends count: limits 10 and 20 admit levels 10 and 20.
bool InLevelRange(const RoomEntry& room, uint32_t level) {
  return level >= room.m_byLevelLow && level <= room.m_byLevelHigh;
}

// The level check of a join: with both limits set, the level must lie between them.
bool LevelAllowed(const RoomEntry& room, uint32_t level) {
  // One zero limit lifts the whole check: with low 0 and high 20, level 50 still passes.
  return room.m_byLevelLow == 0 || room.m_byLevelHigh == 0 || InLevelRange(room, level);
}

// Every song of the album (slots with a song id) is in the catalogue with its files and the
// difficulty of its slot; an album without songs is not playable.
bool AlbumPlayable(const AlbumRecord& album) {
  return album.m_bySongCount != 0 &&
         FirstAlbumFault(album, g_GameData.m_vSongs, {.slots = album.m_bySongCount}) == AlbumFault::None;
}

}  // namespace

// The decision starts as Refused, and each early return keeps that unless it sets another kind.
// The song or album is looked up before mode, state and space are checked, because those notices
// quote its name.
JoinDecision CheckRoomJoin(const RoomEntry* room, bool rowShown, bool rowJoinable, uint32_t level,
                           const std::vector<AlbumRecord>& albums) {
  JoinDecision d;
  if (!rowShown) {
    d.hiddenRow = true;
    return d;
  }
  if (room == nullptr) return d;

  // The name of what the room plays.
  std::string name;
  // Stays null for an album room. The versus case below reads it, and gets there only after a song
  // was found.
  const SongEntry* song = nullptr;
  if (room->m_byMode == ROOM_MODE_ALBUM) {
    const AlbumRecord* album = GameData::FindAlbumIn(albums, room->m_nAlbumId);
    if (album == nullptr) {
      d.notice = "Illegal game detected";
      return d;
    }
    name = Field(album->m_szName, sizeof album->m_szName);
  } else {
    // The mask drops the top four bits before the lookup, so 0x20000005 looks for song 5.
    song = SongList::FindSong(room->m_nSong & kSongIdMask);
    if (song == nullptr) {
      d.notice = "Song Not Registered";
      return d;
    }
    name = std::string(SongTitle(*song));
  }
  // Set before the remaining checks, so a room refused below for being full or out of level range
  // still becomes the current one.
  d.setsCurrentRoom = true;
  d.room = room->m_nNumber;

  const bool playing = room->m_byState == ROOM_STATE_PLAYING;
  const bool full = room->m_byPlayers >= room->m_byMaxPlayers;
  switch (room->m_byMode) {
    case ROOM_MODE_SINGLE:
      d.notice = WithName(playing ? "Playing Game\n(%s)" : "Cant join single mode room\n(%s)", name);
      return d;
    case ROOM_MODE_COUPLE:
      d.notice = WithName(playing ? "Playing Game\n(%s)" : "Cant join couple mode room\n(%s)", name);
      return d;
    case ROOM_MODE_VERSUS: {
      // The comma expression stores the notice and then returns the whole decision.
      if (playing) return d.notice = WithName("Playing Game\n(%s)", name), d;
      if (full) return d.notice = WithName("ROOM FULL!\n%s", name), d;
      // The room's first counted item decides, when it is in use: a player without the song's
      // files may then join, marked as such.
      bool decided = false;
      for (uint32_t value : room->m_vRowValues) {
        const ItemRecord* item = g_ItemMgr.GetItem(value & kSongIdMask);
        // Unknown and uncounted items are passed over; the first counted one ends the scan whether
        // or not it decides.
        if (item == nullptr || item->m_byCounted != 1) continue;
        // With any top bit set the item does not decide, and the row's own joinable flag does.
        if ((value & kTopBits) == 0) {
          d.songUnavailable = (song->m_nFlags & SONG_FILES_READY) != 0 ? 0 : 1;
          decided = true;
        }
        break;
      }
      if (!decided && !rowJoinable) return d.notice = WithName("No Music Files: %s", name), d;
      break;
    }
    case ROOM_MODE_ALBUM:
      if (playing) return d.notice = WithName("Playing Game\n(%s)", name), d;
      if (full) return d.notice = WithName("ROOM FULL!\n%s", name), d;
      if (!rowJoinable) {
        // Returned ahead of the level and password checks, so the album's information is offered
        // whatever the player's level.
        d.kind = JoinDecision::AlbumInfo;
        return d;
      }
      break;
    default:
      return d;  // no such mode
  }
  if (!LevelAllowed(*room, level)) {
    d.notice = "You can't join since your lv doesn't meet room requirement.";
    return d;
  }
  d.kind = room->m_byPassword != 0 ? JoinDecision::AskPassword : JoinDecision::Join;
  return d;
}

std::vector<int> QuickJoinCandidates(const RoomEntry* rooms, uint32_t count, uint32_t level,
                                     const std::vector<AlbumRecord>& albums) {
  std::vector<int> candidates;
  count = std::min<uint32_t>(count, ROOM_ROWS);
  for (uint32_t i = 0; i < count; ++i) {
    const RoomEntry& room = rooms[i];
    if (room.m_byMode == ROOM_MODE_SINGLE || room.m_byState != ROOM_STATE_WAITING || room.m_byPassword != 0) continue;
    // The limit byte switches the range on here, and a zero limit is then compared like any other
    // number.
    if (room.m_byLevelLimit != 0 && !InLevelRange(room, level)) continue;
    if (room.m_byPlayers >= room.m_byMaxPlayers) continue;
    // Stays false for a mode that is neither versus nor album, which keeps couple rooms out.
    bool playable = false;
    if (room.m_byMode == ROOM_MODE_VERSUS) {
      const SongEntry* song = SongList::FindSong(room.m_nSong & kSongIdMask);
      playable = song != nullptr && SongPlayableAt(song->m_nFlags, ClampRoomDifficulty(room.m_byDifficulty));
    } else if (room.m_byMode == ROOM_MODE_ALBUM) {
      const AlbumRecord* album = GameData::FindAlbumIn(albums, room.m_nAlbumId);
      playable = album != nullptr && AlbumPlayable(*album);
    }
    if (playable) candidates.push_back(static_cast<int>(i));
  }
  return candidates;
}

bool RoomPager::Passes(const RoomEntry& room) const {
  if (m_nFilter == ALL) return true;
  return (room.m_byMode == ROOM_MODE_VERSUS || room.m_byMode == ROOM_MODE_ALBUM) &&
         room.m_byState == ROOM_STATE_WAITING;
}

// The results index the full room list, not the rows on screen. With 10 rooms, no filter and a
// start of 6 they are 6, 7, 8 and 9.
std::vector<int> RoomPager::VisibleRooms(const RoomEntry* rooms, uint32_t count) const {
  std::vector<int> rows;
  const int32_t n = static_cast<int32_t>(std::min<uint32_t>(count, ROOM_ROWS));
  for (int32_t i = std::max(0, m_nStart); i < n && static_cast<int>(rows.size()) < LOBBY_ROWS; ++i)
    if (Passes(rooms[i])) rows.push_back(i);
  return rows;
}

bool RoomPager::MovePage(bool forward, const RoomEntry* rooms, uint32_t count) {
  const int32_t n = static_cast<int32_t>(std::min<uint32_t>(count, ROOM_ROWS));
  // Also refuses lists of fewer than two rooms, so n - 2 below cannot be negative.
  if (m_nStart < 0 || m_nStart >= n - 1) return false;
  if (m_nFilter == ALL) {
    if (forward) {
      m_nStart += LOBBY_ROWS;
      // Stepping past the end settles on the last but one room: with 10 rooms, 6 + 6 = 12 becomes
      // 8.
      if (m_nStart >= n) m_nStart = n - 2;
    } else {
      m_nStart = std::max(0, m_nStart - LOBBY_ROWS);
    }
    return true;
  }
  // With a filter the start moves from one passing room to the next, up to six of them. If the
  // list ends sooner it rests on the last one found, or stays put when there was none.
  int32_t i = m_nStart;
  for (int passed = 0; passed < LOBBY_ROWS;) {
    i += forward ? 1 : -1;
    if (forward ? i > n - 2 : i < 0) break;
    if (Passes(rooms[i])) {
      m_nStart = i;
      ++passed;
    }
  }
  return true;
}

std::vector<std::string> SplitAnnouncement(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  // A rest of exactly 62 bytes is left for the final line, so the byte after the 62nd always
  // exists inside the loop.
  while (text.size() - pos > kBalloonLine) {
    // Bytes of 128 and more pair up, counted from the last single-byte character of the line.
    size_t from = pos;
    for (size_t j = pos; j < pos + kBalloonLine; ++j) {
      const auto b = static_cast<unsigned char>(text[j]);
      if (b >= 1 && b <= 127) from = j + 1;
    }
    const size_t last = pos + kBalloonLine - 1;
    // An even distance from the start of the double-byte run means the last byte opens a pair. One
    // single-byte character followed by pairs gives 61 - 1 = 60, so the line takes 63 bytes; pairs
    // from the start give 61, and 62 bytes end cleanly.
    const bool splitsPair = static_cast<unsigned char>(text[last]) >= 128 && (last - from) % 2 == 0;
    const size_t take = splitsPair ? kBalloonLine + 1 : kBalloonLine;
    lines.push_back(text.substr(pos, take));
    pos += take;
  }
  if (pos < text.size()) lines.push_back(text.substr(pos));
  return lines;
}

bool AnnouncementColour(uint32_t kind, uint32_t& colour) {
  static const uint32_t colours[4] = {0xFFFFFF, 0x0000FF, 0x00FFFF, 0x00FF00};
  // An unknown kind leaves colour as the caller had it.
  if (kind > 3) return false;
  colour = colours[kind];
  return true;
}

void AddAnnouncementBalloons(BalloonList* balloons) {
  uint32_t colour = 0;
  if (!AnnouncementColour(g_GameData.m_byAnnounceKind, colour) || balloons == nullptr) return;
  const char* text = g_GameData.m_strAnnounce.GetText();
  for (const std::string& line : SplitAnnouncement(text != nullptr ? text : "")) balloons->Add(line.c_str(), colour);
}

bool GiftSelection::Add(uint32_t giftId) {
  if (std::find(m_vIds.begin(), m_vIds.end(), giftId) != m_vIds.end()) return false;
  m_vIds.push_back(giftId);
  return true;
}

std::vector<uint32_t> GiftSelection::Take() {
  std::vector<uint32_t> ids;
  ids.swap(m_vIds);
  return ids;
}

std::string NameLabelText(uint32_t level, const char* name, const std::function<int(const std::string&)>& width) {
  char text[64];
  // The buffer cuts the label at 63 bytes before it is measured.
  std::snprintf(text, sizeof text, "Lv.%u:%s", level, name);
  const std::string full = text;
  // Two limits apply: a label of 150 pixels stays whole, while one of 151 is cut until it fits 136
  // with its dots.
  if (width(full) <= 150) return full;
  // The longest start of whole characters that leaves room for the dots.
  std::string best;
  size_t i = 0;
  while (i < full.size()) {
    // A byte of 0x81 or more takes the next one with it, so a double-byte character is never
    // halved; at the very end it stands alone.
    const size_t step = static_cast<unsigned char>(full[i]) >= 0x81 && i + 1 < full.size() ? 2 : 1;
    const std::string candidate = full.substr(0, i + step);
    // Measured with the dots each time. If even the first character is too wide, the result is the
    // dots alone.
    if (width(candidate + "....") > 136) break;
    best = candidate;
    i += step;
  }
  return best + "....";
}

std::string RankLabelText(uint32_t rank) {
  if (rank < 1 || rank > 300000) return "  XXX";
  char text[32];
  std::snprintf(text, sizeof text, "  %uth", rank);
  const int length = static_cast<int>(std::strlen(text));
  // Rank 1 gives "  1th", 5 characters, so (11 - 5) / 2 = 3 blanks go in front; rank 300000 has 10
  // characters and gets none.
  return std::string(static_cast<size_t>(std::max(0, (11 - length) / 2)), ' ') + text;
}

int32_t ConsumeAnnouncerItems(uint32_t announcerValue) {
  // A value of 0x0301 means 3 uses of kind 1.
  int32_t n = static_cast<int32_t>((announcerValue >> 8) & 0xFFFF);
  for (int slot = 0; slot < INVENTORY_SLOT_COUNT && n > 0; ++slot) {
    const int32_t id = g_Inventory.GetSlot(slot).m_nItemId;
    if (id != kAnnouncerItems[0] && id != kAnnouncerItems[1]) continue;
    const int32_t c = g_Inventory.GetCount(id);
    // For 5 uses, a count of 3 is used up whole and leaves 2; a count of 4 then gives only those 2
    // and ends the loop. If the bag runs out first, the uses still owed are dropped.
    if (c > n) {
      UseUsableItem(id, n);
      break;
    }
    UseUsableItem(id, c);
    n -= c;
  }
  return GetAnnouncerItemCount();
}

void UseAnnouncerKindItem(uint32_t kind) {
  static const int32_t items[4] = {0, 862, 863, 861};
  // Keeps the index inside the table and passes over entry 0, which names no item.
  if (kind < 1 || kind > 3) return;
  const int slot = g_Inventory.FindItem(items[kind]);
  if (slot < 0) return;
  // The count is tested first so that it cannot drop below zero.
  if (g_Inventory.GetSlot(slot).m_nCount > 0) g_Inventory.AddCount(slot, -1);
}

std::vector<std::string> ChargeAnnouncement(uint32_t announcerValue) {
  // The count is taken before the kind's item is used; that item has a different id, so the number
  // stays right.
  const int32_t left = ConsumeAnnouncerItems(announcerValue);
  UseAnnouncerKindItem(announcerValue & 0xF);
  // Four left gives no lines; three gives the warning and "Remaining item: 3".
  if (left > 3) return {};
  char text[64];
  std::snprintf(text, sizeof text, "Remaining item: %d", left);
  return {"Announcer/Speaker is about to run out", text};
}
