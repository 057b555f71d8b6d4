// DemoSongs: a few generated songs for the demo installation: chart, sample file and the song
// catalogue that lists them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

// Writes MUSIC\song<id>.kxn and .kxm for each demo song and Image\KXNList.dat; false on a failed write.
bool WriteDemoSongs(const std::string& installFolder);
// The demo songs' ids, in catalogue order.
std::vector<uint32_t> DemoSongIds();
// A demo song's title (null for an id that is no demo song).
const char* DemoSongTitle(uint32_t id);

}  // namespace assets
