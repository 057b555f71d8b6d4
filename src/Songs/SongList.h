// SongList: the song catalogue (Image\KXNList.dat) and the album list (AlbumList.kxs in the
// interface archive) kept in the global data block: loading, the date sort, the music-folder scan,
// the present and downloaded marks, the per-song permissions and the playable-song list sent to the
// server, and the look-ups the screens, handlers and the chart loader use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Game/ChartHost.h"
#include "Network/SongEntry.h"

constexpr const char* SONG_CATALOGUE_PATH = "Image\\KXNList.dat";
constexpr const char* ALBUM_LIST_NAME = "AlbumList.kxs";
constexpr int ALBUM_LIST_ARCHIVE = 1;  // the interface archive
constexpr size_t SONG_DATE_TEXT_SIZE = 24;

// What the catalogue file holds, as read: the entries in file order (dates already applied) and
// the song ids of the marks table in file order.
struct CatalogueContents {
  std::vector<SongEntry> songs;
  std::vector<uint32_t> newSongIds;
  bool whole = true;  // false when the file ended inside a section (what came before it is kept)
};
// Reads the four sections. Counts are taken only as far as whole lines of their section are left.
CatalogueContents ReadCatalogue(const uint8_t* data, size_t size);

// The album lists of the eight planets from the bytes of AlbumList.kxs, with the planets' sharing
// applied. False when the bytes hold no album record (the lists are then left empty).
bool ReadAlbumList(const uint8_t* data, size_t size, std::vector<AlbumRecord> (&albums)[8]);

// The song flag of a difficulty (SONG_FLAG_DIFF1 to SONG_FLAG_DIFF3); 0 for a difficulty above 2,
// which no song can be played at.
constexpr uint32_t SongDifficultyFlag(uint32_t difficulty) { return difficulty <= 2 ? 1u << difficulty : 0u; }
// Flags that make a song playable at the difficulty: its files are ready and the difficulty's flag
// is set. Never true for a difficulty above 2.
constexpr bool SongPlayableAt(uint32_t flags, uint32_t difficulty) {
  return (flags & SONG_FILES_READY) != 0 && (flags & SongDifficultyFlag(difficulty)) != 0;
}

// What keeps an album from being played: a song of one of its slots is not in the list, or cannot
// be played at the slot's difficulty.
enum class AlbumFault { None, Missing, Unplayable };
// How an album's slots are checked: how many from the first (at most the ten it has), whether slots
// without a song id are passed over, and whether the room's flags must allow the song as well.
struct AlbumSongRule {
  int slots = 10;
  bool skipEmpty = true;
  bool roomToo = false;
};
AlbumFault AlbumSlotFault(const AlbumSong& slot, const std::vector<SongEntry>& songs, const AlbumSongRule& rule);
// The fault of the first slot, in order, that has one.
AlbumFault FirstAlbumFault(const AlbumRecord& album, const std::vector<SongEntry>& songs, const AlbumSongRule& rule);

// The header's texts, each within its field: title (64 bytes), artist (32), maker (32).
std::string_view SongTitle(const SongEntry& entry);
std::string_view SongArtist(const SongEntry& entry);

class SongList {
 public:
  // Reads the catalogue into the global data block, then sorts it, scans the music folder and
  // marks the present songs. A catalogue that cannot be opened asks for the quit notice "Please
  // update KXNList.dat   " and sets nothing else up.
  static void Load();
  // Reads the album list from the interface archive; false when it holds no album.
  static bool LoadAlbumList();

  // Applies one date line (its text field of `width` bytes) to every entry of that id.
  static void ParseDate(uint32_t songId, const char* text, size_t width);
  static void SortByDate();
  // Adds the songs whose chart and sample file are in the music folder to the local player's song
  // list, and deletes charts whose sample file is missing or empty.
  static void ScanMusicFolder();
  static void MarkPresent();
  // The first entry of the song becomes present with its files ready, and the server is told;
  // 1, or 0 when the catalogue has no such song.
  static int MarkDownloaded(uint32_t songId);

  // Recomputes every entry's owned mark and flags, trims the local player's song list to the
  // playable songs when it holds more, and sends the playable-song list.
  static void UpdatePermissions();
  // The part of UpdatePermissions before the list goes out: the playable songs as packed values
  // (flags << 12 | id), in catalogue order, each song once.
  static std::vector<uint16_t> ComputePermissions();

  // The first catalogue entry of the song (by SameSong), or null; its index, or -1.
  static SongEntry* FindSong(uint32_t songId);
  static int FindSongIndex(uint32_t songId);
  // The same look-ups in any list of entries (a copy of the catalogue, or a test's own).
  static SongEntry* FindSong(std::vector<SongEntry>& songs, uint32_t songId);
  static const SongEntry* FindSong(const std::vector<SongEntry>& songs, uint32_t songId);
  static int FindSongIndex(const std::vector<SongEntry>& songs, uint32_t songId);
  // The chart loader's host: the catalogue's header copies.
  static ChartHost& GetChartHost();
};
