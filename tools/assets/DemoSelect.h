// DemoSelect: the demo layouts and placeholder art of the music selection (popup 9), the album
// selection (14), the album info (13) and the album browser (4), with the pictures the dialogs look
// up by name (bars, badges, album pictures, the no-image stand-in).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "assets/AlbumListWriter.h"
#include "assets/HostFile.h"
#include "assets/LayoutWriter.h"

namespace assets {

class ArchiveWriter;

// The layout record of one of the four popups; false for another kind.
bool DemoSelectPopupRecord(int kind, LayoutRecord& record);
// The files the four layouts and dialogs use, by name.
std::vector<std::pair<std::string, Bytes>> DemoSelectFiles();
void AddDemoSelectFiles(ArchiveWriter& archive);
// The albums that fill the album dialogs' pages: seventeen on planet 2, some with songs at
// difficulties the songs lack, one with a song missing from the catalogue, one priced.
std::vector<AlbumSpec> DemoSelectAlbums();

}  // namespace assets
