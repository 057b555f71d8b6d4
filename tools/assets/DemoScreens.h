// DemoScreens: the layouts of the screens and popups the client builds, with the control ids and
// kinds their code looks up, their hit-rectangle files under the names the layouts give, and their
// placeholder art with the frame counts the controls use; and the sprite cursor's picture.
#pragma once

#include <cstdint>
#include <string>

#include "assets/ArchiveWriter.h"
#include "assets/LayoutWriter.h"
#include "assets/PlaceholderArt.h"

namespace assets {

// The layout record of screen n or popup kind n when the client has its screen or dialog; false
// for one still to come (the installation then writes a record of one placeholder definition).
bool DemoScreenRecord(int screen, LayoutRecord& record);
bool DemoPopupRecord(int kind, LayoutRecord& record);

// The hit-rectangle files and pictures those records name, and "Window_Cursor.kxs", into the
// interface archive.
void AddDemoInterfaceFiles(ArchiveWriter& archive);

// The popups' placeholder look, for the other demo layouts: a w x h frame with its title bar.
Canvas DemoDialogFrame(int w, int h, const std::string& title);

}  // namespace assets
