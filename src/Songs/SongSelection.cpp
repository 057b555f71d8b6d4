// The song and album selection rules: pages, filters, sorts, planet limits, random ranges, the
// preview picture and the album check.
#include "Songs/SongSelection.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <cstdio>
#include <cstring>

#include "Game/KxnFormat.h"
#include "Network/GameData.h"
#include "Songs/SongList.h"
#include "Utility/File.h"

namespace songsel {

// Amounts to count divided by 15, rounded up: 30 rows give 2 pages, 31 rows give 3.
int PageCount(size_t count) {
  const size_t pages = count / kRowsPerPage;
  if (count % kRowsPerPage == 0) return static_cast<int>(pages);  // one less, plus 1
  return static_cast<int>(pages) + 1;
}

// The empty list is handled apart because PageCount gives 0 there and the index would become -1.
// With 16 rows there are 2 pages, so the last index is 1.
int LastPage(size_t count) { return count == 0 ? 0 : PageCount(count) - 1; }

uint32_t LevelAt(const SongEntry& entry, uint32_t difficulty) {
  // The bound is tested on the unsigned value before the cast, so a negative number passed as the
  // difficulty also ends up above 2 and yields 0.
  return difficulty <= 2 ? kxn::HeaderView(entry.m_Header).Level(static_cast<int>(difficulty)) : 0;
}

uint32_t PlayTimeAt(const SongEntry& entry, uint32_t difficulty) {
  return difficulty <= 2 ? kxn::HeaderView(entry.m_Header).PlayTime(static_cast<int>(difficulty)) : 0;
}

uint32_t GenreOf(const SongEntry& entry) { return kxn::HeaderView(entry.m_Header).Genre(); }

std::vector<int> FilterGenre(const std::vector<SongEntry>& songs, int genre) {
  std::vector<int> list;
  // kGenreAll is one past the last genre tab and must pass this test; anything beyond it lists
  // nothing.
  if (genre < 0 || genre > kGenreAll) return list;
  for (size_t i = 0; i < songs.size(); ++i)
    if (genre == kGenreAll || GenreOf(songs[i]) == static_cast<uint32_t>(genre)) list.push_back(static_cast<int>(i));
  return list;
}

namespace {

uint64_t DateKey(const SongEntry& e) {
  // Year sits above month and month above day, so comparing two keys as plain integers compares
  // the dates in that order.
  return static_cast<uint64_t>(e.m_wYear) << 32 | static_cast<uint64_t>(e.m_wMonth) << 16 | e.m_wDay;
}

uint32_t TitleKey(const SongEntry& e) {
  // A title starting with "AB" gives 0x4142. Titles that share their first two bytes have equal
  // keys, whatever follows.
  return static_cast<uint32_t>(e.m_Header[kxn::OFS_TITLE]) << 8 | e.m_Header[kxn::OFS_TITLE + 1];
}

// Whether b sorts strictly after a.
bool After(const SongEntry& a, const SongEntry& b, int type, bool ascending, uint32_t difficulty) {
  switch (type) {
    case SORT_DATE:
      if (DateKey(a) != DateKey(b)) return DateKey(b) < DateKey(a);
      return b.GetSongId() < a.GetSongId();
    case SORT_LEVEL:
      return LevelAt(b, difficulty) > LevelAt(a, difficulty);
    case SORT_TITLE:
      return ascending ? TitleKey(b) > TitleKey(a) : TitleKey(b) < TitleKey(a);
    case SORT_PLAY_TIME:
      return ascending ? PlayTimeAt(b, difficulty) > PlayTimeAt(a, difficulty)
                       : PlayTimeAt(b, difficulty) < PlayTimeAt(a, difficulty);
    default:
      return true;  // an unknown sort leaves the list as it is
  }
}

}  // namespace

void SortSongs(std::vector<int>& list, const std::vector<SongEntry>& songs, int type, bool ascending,
               uint32_t difficulty) {
  const auto valid = [&songs](int i) { return i >= 0 && static_cast<size_t>(i) < songs.size(); };
  // A single index outside the catalogue leaves the whole list unsorted, because the exchange
  // loops below index songs without a check.
  if (!std::all_of(list.begin(), list.end(), valid)) return;
  // Levels 3, 1, 2 become 1, 3, 2 in the first pass and 1, 2, 3 in the second. Two songs with
  // equal levels change places, so sorting the same list again can reorder ties; a library sort
  // would not keep that order.
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t k = i + 1; k < list.size(); ++k)
      if (!After(songs[static_cast<size_t>(list[i])], songs[static_cast<size_t>(list[k])], type, ascending, difficulty))
        std::swap(list[i], list[k]);
}

// The result is a place in the displayed list, not a catalogue index. Entries with an index
// outside the catalogue are skipped, and the first match wins.
int PositionOf(const std::vector<int>& list, const std::vector<SongEntry>& songs, uint32_t songId) {
  for (size_t i = 0; i < list.size(); ++i) {
    const int index = list[i];
    if (index >= 0 && static_cast<size_t>(index) < songs.size() &&
        songs[static_cast<size_t>(index)].GetSongId() == songId)
      return static_cast<int>(i);
  }
  return -1;
}

const char* DifficultyRefusal(int planet, uint32_t channelSongMode, uint32_t difficulty) {
  // Difficulty 0 passes before the channel and planet are looked at, so one choice remains
  // everywhere.
  if (difficulty == 0) return nullptr;
  if (difficulty > 2) return "NX/HX are disabled in this planet  ";
  // Tested before the planet, so this text takes precedence: difficulty 1 on planet 1 in song mode
  // 1 gets this toast and not the planet's.
  if (channelSongMode == 1) return "Only EX enabled in this planet ";
  if (planet >= 0 && planet <= 2) return "NX/HX are disabled in this planet  ";
  if (difficulty == 2 && (planet == 3 || planet == 5)) return "NX is disabled in this planet";
  return nullptr;
}

// Accepts exactly the combinations for which DifficultyRefusal returns null. The two hold the same
// rules separately, so a change to one needs the same change in the other.
bool RandomDifficultyAllowed(int planet, uint32_t channelSongMode, uint32_t difficulty) {
  if (difficulty > 2) return false;
  if (channelSongMode == 1) return difficulty == 0;
  if (planet >= 0 && planet <= 2) return difficulty == 0;
  if (planet == 3 || planet == 5) return difficulty <= 1;
  return true;
}

bool OwnPlayable(const SongEntry& entry, uint32_t difficulty) { return SongPlayableAt(entry.m_nFlags, difficulty); }

bool EveryonePlayable(const SongEntry& entry, uint32_t difficulty) {
  return OwnPlayable(entry, difficulty) && SongPlayableAt(entry.m_nRoomFlags, difficulty);
}

uint32_t RowColour(const SongEntry& entry, uint32_t difficulty, int players) {
  if (EveryonePlayable(entry, difficulty)) return kColourPlayable;
  // Reached when the room as a whole cannot play the song. With one player, a song that passes its
  // own flags but fails the room flags falls through to the unplayable colour.
  if (OwnPlayable(entry, difficulty) && players >= 2) return kColourOthersLack;
  return kColourUnplayable;
}

uint32_t ToggleRange(uint32_t bits, uint32_t bit) {
  // From 3, toggling 8 gives 11, which has a gap, so the result is 8. From 7, toggling 2 off gives
  // 5, also a gap, so the result is 2: the range just switched off is then the one left. Switching
  // off the last range gives 0.
  bits = (bits ^ bit) & kRangeMask;
  switch (bits) {
    case 5:
    case 9:
    case 10:
    case 11:
    case 13:
      return bit & kRangeMask;
    default:
      return bits;
  }
}

// A level on a border goes to the lower range if that range is chosen, else to the upper one.
// Level 5 gives 0x1 for bits 3 but 0x2 for bits 2. The result therefore has at most one bit set,
// and level 0 gives none.
uint32_t RangesHolding(uint32_t bits, uint32_t level) {
  uint32_t held = 0;
  if ((bits & 0x1) && level >= 1 && level <= 5) held |= 0x1;
  if ((bits & 0x2) && level >= 5 && level <= 9 && !(level == 5 && (bits & 0x1))) held |= 0x2;
  if ((bits & 0x4) && level >= 9 && level <= 13 && !(level == 9 && (bits & 0x2))) held |= 0x4;
  if ((bits & 0x8) && level >= 13 && !(level == 13 && (bits & 0x4))) held |= 0x8;
  return held;
}

std::vector<RandomCandidate> BuildRandomCandidates(const std::vector<SongEntry>& songs, uint32_t bits, int planet,
                                                   uint32_t channelSongMode, int* songsWithCandidates) {
  std::vector<RandomCandidate> candidates;
  // Marks catalogue entries rather than candidates, so a song that qualifies at two difficulties
  // adds two candidates but counts once. Such a song also has two chances in the draw of
  // PickRandomSong.
  std::vector<bool> counted(songs.size(), false);
  for (uint32_t d = 0; d < kDifficulties; ++d) {
    if (!RandomDifficultyAllowed(planet, channelSongMode, d)) continue;
    for (size_t i = 0; i < songs.size(); ++i) {
      const SongEntry& entry = songs[i];
      // Both flag sets must allow this difficulty; the same song may still qualify in another
      // round of the outer loop.
      if (!EveryonePlayable(entry, d)) continue;
      const uint32_t level = LevelAt(entry, d);
      const uint32_t held = RangesHolding(bits, level);
      for (uint32_t bit = 0x1; bit <= 0x8; bit <<= 1)
        if (held & bit) {
          candidates.push_back({entry.GetSongId(), level, d});
          counted[i] = true;
        }
    }
  }
  if (songsWithCandidates) *songsWithCandidates = static_cast<int>(std::count(counted.begin(), counted.end(), true));
  return candidates;
}

int PickRandomSong(const std::vector<RandomCandidate>& candidates, std::vector<SongEntry>& catalogue,
                   const std::function<uint32_t()>& random) {
  // An empty function object is refused as well, since calling it would throw.
  if (candidates.empty() || !random) return -1;
  // Without this reset the draw below could not end once the candidates' songs had all been
  // played. It clears the flags of the whole catalogue, not just those of the candidates. A
  // candidate missing from the catalogue prevents the reset, because the draw accepts it anyway.
  const bool allPlayed = std::all_of(candidates.begin(), candidates.end(), [&catalogue](const RandomCandidate& c) {
    const SongEntry* e = SongList::FindSong(catalogue, c.songId);
    return e != nullptr && e->m_bPlayed != 0;
  });
  if (allPlayed)
    for (SongEntry& e : catalogue) e.m_bPlayed = 0;
  // At least one candidate is acceptable at this point, so the loop ends as soon as the generator
  // reaches it. The chosen song is not marked as played here.
  for (;;) {
    const int r = static_cast<int>(random() % candidates.size());
    const SongEntry* e = SongList::FindSong(catalogue, candidates[static_cast<size_t>(r)].songId);
    if (e == nullptr || e->m_bPlayed == 0) return r;
  }
}

// The low 16 bits come first in the name: id 65543 is 0x10007 and gives "music\rvma7_1.kxn".
std::string ChartFileName(uint32_t songId) {
  char name[64];
  if (songId < 65536)
    std::snprintf(name, sizeof name, "music\\%s%u%s", "rvma", songId & 0xFFFF, ".kxn");
  else
    std::snprintf(name, sizeof name, "music\\%s%u_%u%s", "rvma", songId & 0xFFFF, songId >> 16, ".kxn");
  return name;
}

namespace {

// Where the picture lies in a chart of `size` bytes with this header: false when the chart has no
// such picture or the header's numbers do not name bytes of the file.
bool FindChartPicture(const uint8_t* header, uint64_t size, ChartPicture which, uint64_t& at, uint64_t& length) {
  const kxn::HeaderView view(header);
  if (which == ChartPicture::Cover && !view.TagIsKxn()) return false;
  // The preview's start is summed in 64 bits, so a large offset plus a large size cannot wrap
  // round to a small position that would pass the test below.
  at = which == ChartPicture::Cover ? view.CoverOffset() : uint64_t{view.CoverOffset()} + view.CoverSize();
  length = which == ChartPicture::Cover ? view.CoverSize() : view.PreviewSize();
  // Subtracting after at <= size is established avoids both underflow and an overflowing sum. For
  // 1000 bytes and a start of 900, a length of 200 fails because only 100 remain.
  return length != 0 && at <= size && length <= size - at;
}

}  // namespace

std::vector<uint8_t> PreviewFromChart(const uint8_t* data, size_t size) {
  uint64_t at = 0, length = 0;
  // The size is tested before FindChartPicture, which reads the header fields straight from the
  // data.
  if (data == nullptr || size < kxn::kHeaderSize || !FindChartPicture(data, size, ChartPicture::Preview, at, length))
    return {};
  return std::vector<uint8_t>(data + at, data + at + length);
}

std::vector<uint8_t> ReadChartPicture(const std::string& path, ChartPicture which) {
  RawFile file;
  if (!file.OpenRead(path.c_str())) return {};
  uint8_t header[kxn::kHeaderSize];
  const uint32_t size = file.GetSize();
  uint64_t at = 0, length = 0;
  // Bounded by the file before anything is allocated or read.
  if (size < kxn::kHeaderSize || !file.ReadExact(header, sizeof header) ||
      !FindChartPicture(header, size, which, at, length) || at > INT32_MAX)
    return {};
  // The length was checked against a 32-bit file size, so neither this cast nor the one for the
  // read loses bits. The start was limited to INT32_MAX because SeekSet takes a signed offset.
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  if (!file.SeekSet(static_cast<int32_t>(at)) || !file.ReadExact(bytes.data(), static_cast<uint32_t>(bytes.size())))
    return {};
  return bytes;
}

std::vector<uint8_t> ReadChartPreview(const std::string& path) { return ReadChartPicture(path, ChartPicture::Preview); }

namespace {

// The ordering key of a column; names by their first byte as a signed value.
int64_t AlbumKey(const AlbumRecord& a, int column) {
  switch (column) {
    case ALBUM_BY_NAME:
      // Bytes from 0x80 become negative: 0xB0 counts as -80 and so comes before "A", 65, in
      // ascending order.
      return static_cast<int8_t>(a.m_szName[0]);
    case ALBUM_BY_LEVEL:
      return a.m_byLevel;
    case ALBUM_BY_SONGS:
      return a.m_bySongCount;
    default:
      return a.m_nAlbumId;
  }
}

}  // namespace

void SortAlbums(std::vector<AlbumRecord>& albums, int column, uint32_t& flag) {
  const bool descending = flag == 0;
  flag = descending ? 1 : 0;
  std::sort(albums.begin(), albums.end(), [column, descending](const AlbumRecord& a, const AlbumRecord& b) {
    const int64_t ka = AlbumKey(a, column), kb = AlbumKey(b, column);
    if (ka != kb) return descending ? ka > kb : ka < kb;
    // Equal keys in this column mean equal ids, so no tie-break is left; std::sort needs false for
    // equivalent elements.
    if (column == ALBUM_BY_ID) return false;
    // Ties the other way round by id.
    return descending ? a.m_nAlbumId < b.m_nAlbumId : a.m_nAlbumId > b.m_nAlbumId;
  });
}

std::string AlbumCaption(const AlbumRecord& album) {
  // The length is bounded by the array, so a name that fills it without a terminator is still read
  // correctly.
  const std::string name(album.m_szName, strnlen(album.m_szName, sizeof album.m_szName));
  if (album.m_wPrice == 0) return name;
  return name + " [" + std::to_string(album.m_wPrice) + "G]";
}

int AlbumSongCount(const AlbumRecord& album) {
  // The stored count is a plain number that may exceed the slots; the limit keeps loops over
  // m_Songs inside the array.
  return std::min<int>(album.m_bySongCount, static_cast<int>(std::size(album.m_Songs)));
}

uint32_t CheckAlbum(const AlbumRecord& album, const std::vector<SongEntry>& songs) {
  if (album.m_bySongCount == 0) return 0;
  // One fault is translated into one code, so an album with both missing and unplayable songs
  // still reports a single value.
  switch (FirstAlbumFault(album, songs, {.roomToo = true})) {
    case AlbumFault::Missing:
      return 0xFFFF;
    case AlbumFault::Unplayable:
      return 1;
    case AlbumFault::None:
      break;
  }
  return 0;
}

}  // namespace songsel
