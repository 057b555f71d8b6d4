// DemoDialogs: the layouts of the room dialogs, the viewer dialogs, the announcer and the whisper
// target, with the control ids their code looks up, their hit-rectangle files and placeholder art.
#pragma once

#include "assets/ArchiveWriter.h"
#include "assets/LayoutWriter.h"

namespace assets {

// The record of one of these popup kinds; false for any other kind.
bool DemoDialogRecord(int kind, LayoutRecord& record);
// Their rectangle files and pictures, into the interface archive.
void AddDemoDialogFiles(ArchiveWriter& archive);

}  // namespace assets
