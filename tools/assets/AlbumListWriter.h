// AlbumListWriter: builds the album list AlbumList.kxs (a count, then 160-byte album records).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/HostFile.h"

namespace assets {

struct AlbumSpec {
  uint16_t planet = 1;  // 1 to 8; 0 unlisted
  uint32_t albumId = 0;
  std::string name;  // cut to 63 bytes
  uint8_t difficultyClass = 0;
  uint8_t level = 1;
  uint8_t mark = 0;
  uint16_t price = 0;  // gems
  struct Song {
    uint32_t id = 0;
    uint16_t difficulty = 0;
  };
  std::vector<Song> songs;  // at most 10 are written; the song count says how many
  int songCount = -1;       // -1: the number of songs given
};

Bytes BuildAlbumList(const std::vector<AlbumSpec>& albums);

}  // namespace assets
