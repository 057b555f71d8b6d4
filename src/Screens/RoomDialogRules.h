// The rules of the room dialogs, kept apart from the dialogs so that they can be tried alone: the
// default title of a new room, the level-range checks, the album and song a new room starts with,
// and the checks of a new title.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Network/SongEntry.h"

namespace roomrules {

constexpr int kTitleMax = 21;        // bytes of a room title
constexpr size_t kNameInTitle = 14;  // bytes of the player's name in the default title
constexpr int kPasswordMax = 12;     // characters of a room password
constexpr int kLevelDigits = 3;      // a level box takes three digits while the range is on
constexpr int kLowestLevel = 1;
constexpr int kHighestLevel = 100;

// String-table entries of the creation checks.
constexpr uint32_t kEntryNoTitle = 78;
constexpr uint32_t kEntryLevelBounds = 79;
constexpr uint32_t kEntryHighBelowLow = 80;
constexpr uint32_t kEntryNoRange = 81;
constexpr uint32_t kEntrySoloRange = 82;
constexpr uint32_t kEntryNoSong = 102;

// The player's name cut at the last character boundary at or below 14 bytes, then "'s Room".
std::string DefaultRoomTitle(const char* playerName);

// True for an empty title or one of spaces only.
bool IsBlankTitle(const char* title);

// A level box's text as a number: decimal digits, an empty box 0. Digits beyond what an int holds
// read as the largest int, so a long text never wraps into range.
int ParseLevel(const char* text);

// The level checks of a new room on its parsed numbers, before either is narrowed to a byte: the
// string-table entry of the first complaint, 0 when there is none.
uint32_t CheckLevels(int low, int high, bool rangeOn, uint8_t mode);

// An album slot is empty or names a catalogue song whose files are there and whose difficulty is
// playable (never one above 2).
bool IsAlbumSlotPlayable(const AlbumSong& slot, const std::vector<SongEntry>& songs);
bool IsAlbumPlayable(const AlbumRecord& album, const std::vector<SongEntry>& songs);

struct AlbumChoice {
  const AlbumRecord* album = nullptr;  // the first playable album the gems pay for
  bool tooExpensive = false;           // a playable album cost more than the gems
};
AlbumChoice PickAlbum(const std::vector<AlbumRecord>& albums, const std::vector<SongEntry>& songs, uint32_t gems);

// The first song of the catalogue with its files, a playable first difficulty and notes in it.
const SongEntry* PickFirstSong(const std::vector<SongEntry>& songs);

// The texts the album check of a new room refuses with.
extern const char* const kTextAlbumTooExpensive;
extern const char* const kTextNoAlbum;
extern const char* const kTextIllegalTitle;

// The checks of a new title for the room: the toast's text, null when the title may go out.
// containsWord tells whether the chat word filter finds a listed word in it.
const char* CheckNewTitle(const char* title, const char* original, int maxLength, bool containsWord);

}  // namespace roomrules
