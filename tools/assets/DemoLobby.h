// DemoLobby: the lobby's layout record and its files for the demo installation.
#pragma once

#include "assets/ArchiveWriter.h"
#include "assets/LayoutWriter.h"

namespace assets {

// The layout record of screen 3.
bool DemoLobbyRecord(LayoutRecord& record);
// Its hit-rectangle file and pictures, into the interface archive.
void AddDemoLobbyFiles(ArchiveWriter& archive);

}  // namespace assets
