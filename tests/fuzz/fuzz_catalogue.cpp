// Fuzz target: the input is a song catalogue (KXNList.dat) and, after its first byte, an album
// list; both are read, the catalogue is sorted and its permissions computed, and every album song
// is looked up as the screens do.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzQuiet.h"
#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "Songs/SongList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x40000) return 0;
  fuzzquiet::InstallQuiet();
  CatalogueContents contents = ReadCatalogue(data, size);
  g_GameData.m_vSongs = std::move(contents.songs);
  g_GameData.m_vNewSongIds = std::move(contents.newSongIds);
  g_GameData.m_nChannelSongMode = data[0] % 3;
  g_GameData.m_nPassFlags = data[0] & 0x40;
  SongList::SortByDate();
  SongList::MarkPresent();
  SongList::ComputePermissions();
  for (const SongEntry& entry : g_GameData.m_vSongs) {
    SongTitle(entry);
    SongArtist(entry);
  }

  if (ReadAlbumList(data + 1, size - 1, g_GameData.m_vAlbums)) {
    for (const auto& planet : g_GameData.m_vAlbums)
      for (const AlbumRecord& album : planet)
        for (const AlbumSong& song : album.m_Songs) {
          const SongEntry* entry = SongList::FindSong(song.m_nSongId);
          if (entry != nullptr) SongPlayableAt(entry->m_nFlags, song.m_wDifficulty);
        }
  }
  g_GameData.Clear();
  g_MyInfo.Clear();
  return 0;
}
