// RoomRow: the layout of its seventeen children and what a room shows in them.
#include "Screens/RoomRow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Avatar/ItemMgr.h"
#include "Display/Drawable.h"
#include "Game/KxnFormat.h"
#include "Network/GameData.h"
#include "Platform/StringTable.h"
#include "Platform/Text.h"
#include "Songs/SongList.h"

namespace {

// Shows one room of a list as labels and picture frames and works out whether the player could
// join it. SetRoom keeps a pointer to the caller's entry, hides the row if there is nothing to
// show, and otherwise calls Refresh. Refresh resets the shared children and then hands over to
// RefreshAlbum or RefreshSong, which fill the content label and are the only places that set
// m_bJoinable to 1. SetChildren must have run first, and the entry must outlive its use by the
// row.
constexpr uint8_t kAlbumMode = 2;
constexpr uint32_t kRangeBits = 0xF0000000;  // a random song by level range
constexpr uint32_t kItemIdMask = 0x0FFFFFFF;
constexpr uint32_t kRandomOutline = 0x1919A0;
constexpr uint32_t kPlayersColour = 0xFFE373;
constexpr uint32_t kPlainColour = 0xFFFFFF;
constexpr int kNotRegisteredText = 90;  // string-table entry: the room's song is not registered

bool IsNewSong(uint32_t songId) {
  const std::vector<uint32_t>& ids = g_GameData.m_vNewSongIds;
  // SameSong decides the match instead of plain equality, and the list is searched from the start
  // on each call.
  return std::any_of(ids.begin(), ids.end(), [songId](uint32_t id) { return SameSong(id, songId); });
}

// A song's level at a difficulty; 0 for a difficulty no song has.
uint32_t SongLevel(const SongEntry& song, uint32_t difficulty) {
  return difficulty <= 2 ? kxn::HeaderView(song.m_Header).Level(static_cast<int>(difficulty)) : 0;
}

// A fixed text field up to its first NUL, never past it.
std::string FieldString(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

}  // namespace

// The top four bits each stand for a level band: the lowest one set gives the lower limit and the
// highest the upper. So 0x30000000 reads "1 - 9", and 0x50000000 reads "1 - 13" although the
// middle band is not set.
std::string FormatRandomMusicRange(uint32_t songValue) {
  int low = 0, high = 0;
  if (songValue & 0x10000000) {
    low = 1;
    high = 5;
  }
  if (songValue & 0x20000000) {
    if (low == 0) low = 5;
    high = 9;
  }
  if (songValue & 0x40000000) {
    if (low == 0) low = 9;
    high = 13;
  }
  char text[64];
  // The top bit has no upper limit and replaces whatever high was found: 0xA0000000 gives "5 +",
  // and the bit alone gives "13 +".
  if (songValue & 0x80000000) {
    if (low == 0) low = 13;
    std::snprintf(text, sizeof text, "<< Random %d + >>", low);
  } else {
    std::snprintf(text, sizeof text, "<< Random %d - %d >>", low, high);
  }
  return text;
}

// Levels 4, 8 and 12 are the last of their classes, so 4 gives frame 1, 5 gives 2 and 13 gives 4.
// SongLevel's 0 for an unknown difficulty also lands on frame 1.
int LevelClassFrame(uint32_t level) {
  if (level <= 4) return 1;
  if (level <= 8) return 2;
  if (level <= 12) return 3;
  return 4;
}

int RoomRow::OnMouse(int x, int y) {
  ClickOnly();
  return 1;
}

void RoomRow::SetChildren(Control** children, const UiNode* group) {
  Control::SetChildren(children, group);
  // The labels keep their drawables; only their rectangles move.
  MoveEdges(TITLE, 0, 1, 0, 0);
  MoveEdges(PLAYERS, 18, 0, 0, 0);
  MoveEdges(CONTENT, 0, 3, 0, 0);
  MoveEdges(NEW_TITLE, 0, 3, 0, 0);
  MoveEdges(RANGE, 15, 3, 15, 3);
  for (int i = 0; i < GetChildCount(); ++i) {
    // This relies on the child numbering: pictures come after NEW_TITLE, and RANGE is the one
    // label among them, so it is skipped.
    if (i > NEW_TITLE && i != RANGE)
      PlaceDrawable(i, i == CANNOT_JOIN ? 1 : 0, i == NEW_MARK ? 3 : i == CANNOT_JOIN ? 1 : 0);
    SetPlayMode(i, i == NEW_MARK || i == CANNOT_JOIN || i == COUNTED_ITEM ? PLAY_STILL : PLAY_REPEAT);
  }
}

void RoomRow::SetRoom(RoomEntry* room) {
  m_pRoom = room;
  // Joinable is cleared before the row may be hidden, so a hidden row never keeps the answer of
  // its previous room.
  m_bJoinable = 0;
  // A room needs a non-zero state plus content: an album id in album mode, otherwise a song value
  // of at least 100. That value is compared whole, range bits included.
  const bool shown = room != nullptr && room->m_byState != 0 &&
                     (room->m_byMode == kAlbumMode ? room->m_nAlbumId != 0 : room->m_nSong >= 100);
  if (!shown) {
    SetDrawFlag(0);
    return;
  }
  SetDrawFlag(1);
  Refresh();
}

int RoomRow::Draw(DXSurface* target) {
  if (m_pRoom == nullptr || !GetEnabled()) return 1;
  return GameWidget::Draw(target);
}

void RoomRow::Refresh() {
  // m_pRoom is used unchecked, so Refresh may run only while a room is set.
  const RoomEntry& room = *m_pRoom;
  m_bJoinable = 0;
  SetLabel(TITLE, FieldString(room.m_szTitle, sizeof room.m_szTitle).c_str());
  SetLabelOutline(TITLE, WIDGET_OUTLINE);
  char text[64];
  std::snprintf(text, sizeof text, "(%d/%d)", room.m_byPlayers, room.m_byMaxPlayers);
  SetLabel(PLAYERS, text);
  SetLabelColor(PLAYERS, kPlayersColour);
  SetLabelOutline(PLAYERS, WIDGET_OUTLINE);
  // Only one of these two labels is filled later. Emptying both stops the previous room's title
  // from showing beside the new one.
  for (int i : {CONTENT, NEW_TITLE}) {
    SetLabel(i, "");
    SetLabelColor(i, kPlainColour);
  }
  ShowFrame(NEW_MARK, 0);
  ShowFrame(CANNOT_JOIN, 0);

  if (room.m_byMode == kAlbumMode)
    RefreshAlbum();
  else
    RefreshSong();

  ShowFrame(MODE, room.m_byMode + 1);
  // One non-zero limit is enough to show the range, so 0 and 20 appear as "(0 ~ 20)".
  if (room.m_byLevelLow != 0 || room.m_byLevelHigh != 0) {
    ShowFrame(RANGE_MARK, 1);
    std::snprintf(text, sizeof text, " (%d ~ %d)", room.m_byLevelLow, room.m_byLevelHigh);
    SetLabel(RANGE, text);
    SetLabelOutline(RANGE, WIDGET_OUTLINE);
  } else {
    ShowFrame(RANGE_MARK, 0);
    SetLabel(RANGE, "");
  }
  ShowFrame(PASSWORD, room.m_byPassword);
  ShowFrame(STATE, room.m_byState);
  uint32_t number = room.m_nNumber;
  // Digits are taken from the units upward and frame 1 is the digit 0: room 47 sets frames 8, 5
  // and 1. Only the lowest three digits are shown.
  for (int k = 0; k < 3; ++k, number /= 10) ShowFrame(NUMBER + k, static_cast<int>(number % 10) + 1);
}

void RoomRow::RefreshAlbum() {
  const RoomEntry& room = *m_pRoom;
  const AlbumRecord* album = g_GameData.FindAlbum(room.m_nAlbumId);
  if (album == nullptr) {
    SetLabel(CONTENT, "Illegal game detected");
    SetLabelOutline(CONTENT, WIDGET_OUTLINE);
    ShowFrame(CANNOT_JOIN, 1);
    ShowFrame(LEVEL_CLASS, 1);
    return;
  }
  // An album without songs skips this block, so its content label stays empty and the room is not
  // joinable.
  if (album->m_bySongCount != 0) {
    // Every slot up to the song count must name a playable song, empty ones included.
    const AlbumFault fault =
        FirstAlbumFault(*album, g_GameData.m_vSongs, {.slots = album->m_bySongCount, .skipEmpty = false});
    SetLabelOutline(CONTENT, WIDGET_OUTLINE);
    if (fault != AlbumFault::None) {
      SetLabel(CONTENT, "Not have sons in album!");
      // Missing songs are reported ahead of the price, so a player is not told about gems for an
      // album that could not be played anyway.
      ShowFrame(CANNOT_JOIN, 1);
    } else if (g_GameData.m_nGem < album->m_wPrice) {
      SetLabel(CONTENT, plat::Lit("您身上的G币不够用来演奏专辑哦!"));
      ShowFrame(CANNOT_JOIN, 1);
    } else {
      SetLabel(CONTENT, FieldString(album->m_szName, sizeof album->m_szName).c_str());
      m_bJoinable = 1;
    }
    ShowFrame(LEVEL_CLASS, album->m_byClass + 1);
  }
  // Each album class owns ten frames, one per speed: speed 3 in class 2 gives 3 + 20 + 1 = 24.
  ShowFrame(LEVEL_PICTURE, room.m_bySpeed + album->m_byClass * 10 + 1);
}

void RoomRow::RefreshSong() {
  const RoomEntry& room = *m_pRoom;
  // The first counted item of the room decides the item mark; one in use lets a player without the
  // difficulty play the song.
  bool countedItemInUse = false;
  // The mark is reset first because the loop may find no counted item.
  ShowFrame(COUNTED_ITEM, 0);
  for (uint32_t value : room.m_vRowValues) {
    const ItemRecord* item = g_ItemMgr.GetItem(value & kItemIdMask);
    if (item == nullptr || item->m_byCounted == 0) continue;
    // An item counts as in use when the top four bits of its value are zero. The search stops at
    // the first counted item even if that one is not in use.
    countedItemInUse = (value & kRangeBits) == 0;
    ShowFrame(COUNTED_ITEM, countedItemInUse ? 1 : 0);
    break;
  }

  const bool random = (room.m_nSong & kRangeBits) != 0;
  // The range bits are masked off for the lookup, so a random room still needs its underlying song
  // in the list.
  const SongEntry* song = SongList::FindSong(room.m_nSong & kItemIdMask);
  if (song == nullptr) {
    char text[256];
    plat::LoadStringResource(kNotRegisteredText, text, sizeof text);
    SetLabel(CONTENT, text);
    SetLabelOutline(CONTENT, WIDGET_OUTLINE);
    ShowFrame(CANNOT_JOIN, 1);
    ShowFrame(LEVEL_CLASS, 1);
  } else {
    // The item waives only the difficulty flag; the song's files are required in every case.
    const bool playable = (song->m_nFlags & SONG_FILES_READY) != 0 &&
                          (countedItemInUse || (song->m_nFlags & SongDifficultyFlag(room.m_byDifficulty)) != 0);
    // A random room that cannot be played takes the other branch and shows the underlying song's
    // title with the cannot-join mark.
    if (playable && random) {
      SetLabel(CONTENT, FormatRandomMusicRange(room.m_nSong).c_str());
      SetLabelOutline(CONTENT, kRandomOutline);
      m_bJoinable = 1;
    } else {
      const int label = IsNewSong(song->GetSongId()) ? NEW_TITLE : CONTENT;
      if (label == NEW_TITLE) ShowFrame(NEW_MARK, 1);
      SetLabel(label, std::string(SongTitle(*song)).c_str());
      SetLabelOutline(label, WIDGET_OUTLINE);
      ShowFrame(LEVEL_CLASS, LevelClassFrame(SongLevel(*song, room.m_byDifficulty)));
      if (playable)
        m_bJoinable = 1;
      else
        ShowFrame(CANNOT_JOIN, 1);
    }
  }
  // Difficulties 0 to 2 with speeds 0 to 9 fill frames 1 to 30, so random rooms start at 31: speed
  // 4 gives frame 35.
  ShowFrame(LEVEL_PICTURE, random ? room.m_bySpeed + 31 : room.m_bySpeed + room.m_byDifficulty * 10 + 1);
}
