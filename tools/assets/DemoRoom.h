// DemoRoom: the waiting room's layout record (screen 6) and its rectangles and pictures.
#pragma once

#include "assets/ArchiveWriter.h"
#include "assets/LayoutWriter.h"

namespace assets {

LayoutRecord DemoRoomRecord();
// "Waiting_Rect.dat" and the pictures the record names, into the interface archive.
void AddDemoRoomFiles(ArchiveWriter& archive);

}  // namespace assets
