// Installation: writes an installation folder the client can start in: the three archives of the
// Image folder with their layout scripts and the tables the client reads at start-up.
#pragma once

#include <string>
#include <vector>

namespace assets {

struct InstallationOptions {
  bool interfaceArchive = true;                                         // Image\Interface1.vqi
  bool playArchive = true;                                              // Image\Playing1.vqi
  bool avatarArchive = true;                                            // Image\Avatar.vqa
  std::vector<std::string> abuseWords = {"badword", "worse", "//end"};  // UTF-8; the last one is a marker
};

// The names of the screen layout records 1 to 18 and of the popup layout records 1 to 22.
const char* ScreenLayoutName(int screen);
const char* PopupLayoutName(int kind);

// Writes the installation into the host folder (created when absent). False when a file cannot be
// written.
bool WriteInstallation(const std::string& folder, const InstallationOptions& options = {});

}  // namespace assets
