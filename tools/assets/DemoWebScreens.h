// DemoWebScreens: the demo layouts of the payment, community, free-pass and web-feature screens,
// their hit-rectangle files and placeholder art, and the balance digits ("Shop_GemFont.kxs").
#pragma once

#include "assets/ArchiveWriter.h"
#include "assets/LayoutWriter.h"

namespace assets {

// The layout record of one of those screens (label and key already set by the caller); false for
// any other screen.
bool DemoWebScreenRecord(int screen, LayoutRecord& record);
// Their files, into the interface archive.
void AddDemoWebScreenFiles(ArchiveWriter& archive);

}  // namespace assets
