// DemoSite: the demo's web folder that the loopback server serves over HTTP: the notice text
// (Patch/b.txt) with its three sections. Later pages go into the same folder.
#pragma once

#include <string>

namespace assets {

// The notice text in the game's code page, with the light board, lobby and waiting-room sections.
std::string DemoNoticeText();
// Writes the site into the folder (created when absent); false when a file cannot be written.
bool WriteDemoSite(const std::string& siteFolder);

}  // namespace assets
