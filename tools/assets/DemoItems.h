// DemoItems: what the installation holds of items and albums: the avatar archive (placeholder item
// sprites, the set table and the item catalogue as its last entry), the album list of the demo
// songs, and an empty song catalogue for an installation without songs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/HostFile.h"
#include "assets/ItemTableWriter.h"

namespace assets {

// The demo's items: the avatar's default parts and faces, the special bodies, items of the shop's
// categories in several brands, and rings of each effect.
std::vector<ItemSpec> DemoItems();
std::vector<SetSpec> DemoSets();
// Writes the avatar archive at the host path; false when it cannot be written.
bool WriteAvatarArchive(const std::string& hostPath);
// AlbumList.kxs of the demo songs, for the interface archive.
Bytes DemoAlbumList();
// Image\KXNList.dat with no song (the demo songs replace it).
bool WriteEmptySongCatalogue(const std::string& imageFolder);

}  // namespace assets
