// AlbumListWriter: the records through the client's one layout of them.
#include "assets/AlbumListWriter.h"

#include <algorithm>
#include <cstring>

#include "Network/SongEntry.h"

namespace assets {

// Writes the number of albums, then one record per spec in the order given. Each spec is copied
// into an AlbumRecord first, so the byte layout comes from WriteRecord alone.
Bytes BuildAlbumList(const std::vector<AlbumSpec>& albums) {
  Bytes out;
  ByteWriter w(out);
  w.U32(static_cast<uint32_t>(albums.size()));
  for (const AlbumSpec& spec : albums) {
    AlbumRecord record;
    record.m_wPlanet = spec.planet;
    record.m_nAlbumId = spec.albumId;
    std::memcpy(record.m_szName, spec.name.data(), std::min(spec.name.size(), sizeof record.m_szName - 1));
    record.m_byClass = spec.difficultyClass;
    // A count of 0 or more is written as given, even if it disagrees with the songs; -1 with 12
    // songs gives 10.
    record.m_bySongCount = static_cast<uint8_t>(
        spec.songCount >= 0 ? spec.songCount : static_cast<int>(std::min<size_t>(spec.songs.size(), 10)));
    record.m_byLevel = spec.level;
    record.m_byMark = spec.mark;
    record.m_wPrice = spec.price;
    for (size_t i = 0; i < spec.songs.size() && i < 10; ++i) {
      record.m_Songs[i].m_nSongId = spec.songs[i].id;
      record.m_Songs[i].m_wDifficulty = spec.songs[i].difficulty;
    }
    WriteRecord(w, record);
  }
  return out;
}

}  // namespace assets
