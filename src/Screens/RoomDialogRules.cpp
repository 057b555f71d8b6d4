// The room dialogs' rules: titles, level ranges, the first album and song of a new room.
#include "Screens/RoomDialogRules.h"

#include <climits>
#include <cstring>
#include <string_view>

#include "Platform/Text.h"
#include "Songs/SongList.h"

namespace roomrules {

// UTF-8 here; the dialogs show them through plat::Lit.
const char* const kTextAlbumTooExpensive = "您身上的G币不够用来演奏专辑哦!";
const char* const kTextNoAlbum = "旎有可以演奏的专辑.";
const char* const kTextIllegalTitle = "Room name contains illegal char";

// A null name counts as empty and gives just the suffix. The suffix takes 7 bytes, so a full
// 14-byte name comes to 21, exactly kTitleMax.
std::string DefaultRoomTitle(const char* playerName) {
  const std::string_view name = playerName ? playerName : "";
  std::string title(name.substr(0, plat::CutAtCharBoundary(name, kNameInTitle)));
  title += "'s Room";
  return title;
}

bool IsBlankTitle(const char* title) {
  if (!title) return true;
  for (const char* p = title; *p; ++p)
    if (*p != ' ') return false;
  return true;
}

int ParseLevel(const char* text) {
  long long value = 0;
  for (const char* p = text; p && *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Testing after each digit keeps value far below the long long limit however long the text is.
    // Parsing stops at the first non-digit, so "12a" reads as 12.
    if (value > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(value);
}

uint32_t CheckLevels(int low, int high, bool rangeOn, uint8_t mode) {
  // The upper bound holds even with the range off, because the caller narrows both numbers to
  // bytes either way.
  if (low > kHighestLevel || high > kHighestLevel) return kEntryLevelBounds;
  if (!rangeOn) return 0;
  if (high < low) return kEntryHighBelowLow;
  // Two empty boxes get their own complaint, so this must precede the lower bound. Levels 0 and 10
  // pass here and fail on the next line, while 5 and 0 already failed as high below low.
  if (low == 0 && high == 0) return kEntryNoRange;
  if (low < kLowestLevel || high < kLowestLevel) return kEntryLevelBounds;
  if (mode == 0 || mode == 3) return kEntrySoloRange;
  return 0;
}

bool IsAlbumSlotPlayable(const AlbumSong& slot, const std::vector<SongEntry>& songs) {
  return AlbumSlotFault(slot, songs, {}) == AlbumFault::None;
}

bool IsAlbumPlayable(const AlbumRecord& album, const std::vector<SongEntry>& songs) {
  return album.m_bySongCount != 0 && FirstAlbumFault(album, songs, {}) == AlbumFault::None;
}

AlbumChoice PickAlbum(const std::vector<AlbumRecord>& albums, const std::vector<SongEntry>& songs, uint32_t gems) {
  AlbumChoice choice;
  for (const AlbumRecord& album : albums) {
    if (!IsAlbumPlayable(album, songs)) continue;
    if (album.m_wPrice > gems) {
      // The flag can stay set beside a found album: with 50 gems and prices 80 and 30, the second
      // is chosen and tooExpensive is true. It has meaning only when album is null.
      choice.tooExpensive = true;
      continue;
    }
    choice.album = &album;
    break;
  }
  return choice;
}

const SongEntry* PickFirstSong(const std::vector<SongEntry>& songs) {
  for (const SongEntry& song : songs) {
    if ((song.m_nFlags & SONG_FILES_READY) == 0 || (song.m_nFlags & SONG_FLAG_DIFF1) == 0) continue;
    // The result points into the caller's vector and lasts only as long as that element stays in
    // place.
    if (ByteReader(song.m_Header, sizeof song.m_Header).U32At(40) != 0) return &song;
  }
  return nullptr;
}

const char* CheckNewTitle(const char* title, const char* original, int maxLength, bool containsWord) {
  const size_t length = title ? std::strlen(title) : 0;
  // A null title has length 0 and leaves here, before strcmp could read it.
  if (length == 0 || length > static_cast<size_t>(maxLength)) return "Need Room Name.";
  if (original && std::strcmp(title, original) == 0) return "Enter Room Name";
  if (containsWord) return kTextIllegalTitle;
  if (IsBlankTitle(title)) return "Need Room Name.";
  return nullptr;
}

}  // namespace roomrules
