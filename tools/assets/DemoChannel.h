// DemoChannel: the channel screen's layout (the eight planet tabs with their highlights and
// opening animations, the sliding panel with twenty channel rows, the page display and buttons,
// the notice area) and its placeholder art.
#pragma once

#include "assets/ArchiveWriter.h"
#include "assets/LayoutWriter.h"

namespace assets {

// The channel screen's record; false for any other screen.
bool DemoChannelRecord(int screen, LayoutRecord& record);
// The planet screen's record (ten channel buttons a page); false for any other screen.
bool DemoPlanetRecord(int screen, LayoutRecord& record);
// Their hit-rectangle files and pictures, into the interface archive.
void AddDemoChannelFiles(ArchiveWriter& archive);

}  // namespace assets
