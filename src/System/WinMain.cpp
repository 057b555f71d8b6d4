// The program entry: takes the installation and settings folders from its options, joins the
// launcher's words into the one command line the game reads, and runs WinMain.
#include <cstdio>
#include <cstring>
#include <string>

#include "Platform/FileSystem.h"
#include "Platform/Settings.h"
#include "System/System.h"

namespace {

void PrintUsage() {
  std::fprintf(stderr,
               "usage: Rivva [--folder INSTALLATION] [--settings FOLDER] COUNT WORDS... (the launcher's line)\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc) {
      if (!plat::SetInstallFolder(argv[++i])) {
        std::fprintf(stderr, "Rivva: cannot use the installation folder %s\n", argv[i]);
        return 1;
      }
    } else if (std::strcmp(argv[i], "--settings") == 0 && i + 1 < argc) {
      plat::SetSettingsFolder(argv[++i]);
    } else if (std::strcmp(argv[i], "--help") == 0) {
      PrintUsage();
      return 0;
    } else {
      if (!commandLine.empty()) commandLine += ' ';
      commandLine += argv[i];
    }
  }
  RegisterGameClasses();
  return WinMain(nullptr, nullptr, commandLine.c_str(), 1);
}
