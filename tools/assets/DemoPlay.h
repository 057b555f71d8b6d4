// DemoPlay: the play screens' layouts and pictures (the play archive's records of the room play
// screen, the tutorial and couple play, their hit rectangles and placeholder art), and the result
// screen's layout and pictures in the interface archive.
#pragma once

#include "assets/ArchiveWriter.h"
#include "assets/LayoutWriter.h"

namespace assets {

// The play archive's records of screens 11, 12 and 17 (the play layout and the additions of the
// tutorial and of couple play); false for any other screen.
bool DemoPlayRecord(int screen, LayoutRecord& record);
// The result screen's record (screen 7) for the interface archive.
LayoutRecord DemoResultRecord();

// The pictures and hit rectangles those records and the play screens name.
void AddDemoPlayFiles(ArchiveWriter& play);
void AddDemoResultFiles(ArchiveWriter& interface);

// A 24-bit bottom-up BMP file of an RGB555 canvas' pixels (covers and previews of charts).
Bytes WriteBmp(int width, int height, const std::vector<uint16_t>& rgb555);

}  // namespace assets
