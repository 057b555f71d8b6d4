// Fuzz target: the input is read as a chart file for its preview picture, as a song catalogue and,
// after its first byte, as an album list; the selection rules then run over what was read: the
// genre filter, every sort, the random candidates and pick, the album sorts and checks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzQuiet.h"
#include "Network/GameData.h"
#include "Songs/SongList.h"
#include "Songs/SongSelection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x40000) return 0;
  fuzzquiet::InstallQuiet();
  songsel::PreviewFromChart(data, size);
  CatalogueContents contents = ReadCatalogue(data, size);
  std::vector<SongEntry>& songs = g_GameData.m_vSongs;
  songs = std::move(contents.songs);
  const uint8_t b = data[0];
  std::vector<int> list = songsel::FilterGenre(songs, b % 13);
  for (int type = 0; type < 5; ++type) songsel::SortSongs(list, songs, type, (b & 0x10) != 0, b % 4);
  const std::vector<songsel::RandomCandidate> candidates =
      songsel::BuildRandomCandidates(songs, b & 0xF, b % 9, (b >> 4) % 3);
  uint32_t counter = b;
  songsel::PickRandomSong(candidates, songs, [&counter] { return counter++; });
  for (const SongEntry& entry : songs) songsel::RowColour(entry, b % 4, b % 9);

  if (ReadAlbumList(data + 1, size - 1, g_GameData.m_vAlbums)) {
    std::vector<AlbumRecord> albums = g_GameData.AlbumsOf(b % 10);
    for (int column = 0; column < 4; ++column) {
      uint32_t flag = b & 1;
      songsel::SortAlbums(albums, column, flag);
    }
    for (const AlbumRecord& album : albums) songsel::CheckAlbum(album, songs);
    songsel::LastPage(albums.size());
  }
  g_GameData.Clear();
  return 0;
}
