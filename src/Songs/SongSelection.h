// SongSelection: the rules behind the song and album choices of a room, kept apart from the
// dialogs that show them: the pages of fifteen rows, the genre filter and the sorts of the song
// list, the difficulties a planet and a channel allow, the random level ranges and their candidate
// songs with the random pick, the colours of the song rows, the chart's cover and preview pictures, and the
// album list's sorts, pages and the check whether the room can play an album.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Network/SongEntry.h"

namespace songsel {

constexpr int kRowsPerPage = 15;
constexpr int kGenres = 11;    // genre tabs 0 to 10
constexpr int kGenreAll = 11;  // the tab that lists every song
constexpr int kDifficulties = 3;

// Row colours (COLORREF).
constexpr uint32_t kColourPlayable = 0xFAFAFA;    // everyone in the room can play it
constexpr uint32_t kColourOthersLack = 0x08CBFF;  // the local player can, someone else cannot
constexpr uint32_t kColourUnplayable = 0xD2B559;

// ---- pages ----

// The number of pages of a list of `count` rows as the page label counts them: count / 15, one less
// when count is a multiple of 15, plus 1 (so an empty list has none).
int PageCount(size_t count);
// The index of the last page of `count` rows; 0 for an empty list, which has no page to go to.
int LastPage(size_t count);

// ---- the song list ----

enum SortType : int { SORT_DATE = 0, SORT_LEVEL = 1, SORT_TITLE = 2, SORT_PLAY_TIME = 3 };

// The level, play time and genre of a song, from its header; 0 for a difficulty above 2.
uint32_t LevelAt(const SongEntry& entry, uint32_t difficulty);
uint32_t PlayTimeAt(const SongEntry& entry, uint32_t difficulty);
uint32_t GenreOf(const SongEntry& entry);

// The indexes of the entries the genre tab lists, in catalogue order: every entry for the tab
// "all", the entries of that genre for tabs 0 to 10, none for any other tab.
std::vector<int> FilterGenre(const std::vector<SongEntry>& songs, int genre);
// Sorts the displayed entries by exchanges: for each position and every later one, the two are
// swapped unless the later one sorts strictly after (so equal keys are swapped too). Date: newest
// first, equal dates by descending id; level: ascending at the difficulty; title (its first two
// bytes as a big-endian number) and play time: ascending when `ascending`, else descending.
void SortSongs(std::vector<int>& list, const std::vector<SongEntry>& songs, int type, bool ascending,
               uint32_t difficulty);
// The position of the song (by its whole id) in the displayed list; -1.
int PositionOf(const std::vector<int>& list, const std::vector<SongEntry>& songs, uint32_t songId);

// What the chosen difficulty allows on the planet and channel: null when it may be chosen, else the
// toast that refuses it. Planets 0 to 2 offer only EX, planets 3 and 5 EX and NX, a channel in song
// mode 1 only EX; a difficulty above 2 is never offered.
const char* DifficultyRefusal(int planet, uint32_t channelSongMode, uint32_t difficulty);
// Whether random songs may come at the difficulty on the planet (and channel).
bool RandomDifficultyAllowed(int planet, uint32_t channelSongMode, uint32_t difficulty);

// The row colour of a song at the difficulty in a room of `players`: every member can play it,
// only the local player can (and the room holds two or more), or not.
uint32_t RowColour(const SongEntry& entry, uint32_t difficulty, int players);
// A song the local player can choose (its own flags), and one that everyone can play.
bool OwnPlayable(const SongEntry& entry, uint32_t difficulty);
bool EveryonePlayable(const SongEntry& entry, uint32_t difficulty);

// ---- random level ranges ----

// Bits 0x1 levels 1 to 5, 0x2 levels 5 to 9, 0x4 levels 9 to 13, 0x8 level 13 and above; the room's
// song value carries them in its top four bits.
constexpr uint32_t kRangeMask = 0xF;
constexpr uint32_t RangeBitsOf(uint32_t songValue) { return songValue >> 28; }
// The bits after the range `bit` is toggled: a combination with a gap (5, 9, 10, 11, 13) becomes
// the toggled bit alone.
uint32_t ToggleRange(uint32_t bits, uint32_t bit);
// The ranges of `bits` that hold level L, each level counted once where two ranges meet.
uint32_t RangesHolding(uint32_t bits, uint32_t level);

struct RandomCandidate {
  uint32_t songId = 0;
  uint32_t level = 0;
  uint32_t difficulty = 0;
  bool operator==(const RandomCandidate&) const = default;
};

// The candidates of the range bits: for each difficulty the planet allows, for each entry that
// both the room and the local player can play at it, one candidate per range that holds its level;
// difficulty order, then catalogue order. `songsWithCandidates` gets the number of entries that
// have at least one.
std::vector<RandomCandidate> BuildRandomCandidates(const std::vector<SongEntry>& songs, uint32_t bits, int planet,
                                                   uint32_t channelSongMode, int* songsWithCandidates = nullptr);
// The index of the candidate to play, -1 for an empty list. When every candidate's song is in the
// catalogue and was played already, the played flags of the catalogue start over; then candidates
// are drawn by `random` until one whose song was not played yet (or is not in the catalogue).
int PickRandomSong(const std::vector<RandomCandidate>& candidates, std::vector<SongEntry>& catalogue,
                   const std::function<uint32_t()>& random);

// ---- the chart's cover and preview pictures ----

// "music\rvma<id>.kxn", or "music\rvma<low>_<high>.kxn" for ids from 65536.
std::string ChartFileName(uint32_t songId);
// The cover picture of a chart file, or the preview picture stored right after it (its size at
// header offset 100, at the cover's offset plus the cover's size): the bytes, or none when the file
// cannot be read, has no such picture, or when the header's size and offsets point outside the
// file (a cover also needs the chart's tag).
enum class ChartPicture { Cover, Preview };
std::vector<uint8_t> ReadChartPicture(const std::string& path, ChartPicture which);
std::vector<uint8_t> ReadChartPreview(const std::string& path);
// The preview picture of a chart file's bytes, by the same rule.
std::vector<uint8_t> PreviewFromChart(const uint8_t* data, size_t size);

// ---- albums ----

enum AlbumColumn : int { ALBUM_BY_ID = 0, ALBUM_BY_NAME = 1, ALBUM_BY_LEVEL = 2, ALBUM_BY_SONGS = 3 };
// Sorts by the column: descending when its flag is 0 (the flag becomes 1), ascending when it is 1
// (the flag becomes 0). The name sort compares only the first byte, as a signed 8-bit value; ties
// of name, level and song count go by the album id the other way round.
void SortAlbums(std::vector<AlbumRecord>& albums, int column, uint32_t& flag);

// The album's name as lists show it: "%s [%dG]" with the price when it has one.
std::string AlbumCaption(const AlbumRecord& album);
// The album's song slots in use (at most the ten it has).
int AlbumSongCount(const AlbumRecord& album);
// 0 when everyone in the room can play every song of the album (an album without songs too),
// 0xFFFF when one of its songs is not in the catalogue, 1 when one cannot be played by the local
// player or the room at its difficulty (never at a difficulty above 2).
uint32_t CheckAlbum(const AlbumRecord& album, const std::vector<SongEntry>& songs);

}  // namespace songsel
