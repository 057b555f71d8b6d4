// DemoShops: the demo installation's item shop, my-items screen and music shop: their layouts with
// the control ids the screens look up, their hit-rectangle files and placeholder art.
#pragma once

#include "assets/ArchiveWriter.h"
#include "assets/LayoutWriter.h"

namespace assets {

// The layout record of screen 4, 5 or 10; false for any other screen.
bool DemoShopRecord(int screen, LayoutRecord& record);
// Their hit-rectangle files, backdrops, button frames, digits, widget pictures and shop keepers.
void AddDemoShopFiles(ArchiveWriter& archive);

}  // namespace assets
