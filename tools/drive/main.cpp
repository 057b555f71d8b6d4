// rivva-drive: runs the whole client in this process (the program entry, start-up, the message
// loop and shutdown) in an installation folder and a settings folder, plays a script of timed input
// against the client's own clock and prints one line for each thing that happens.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "Platform/Audio.h"
#include "Platform/FileSystem.h"
#include "Platform/MessageBox.h"
#include "Platform/Settings.h"
#include "System/System.h"
#include "Utility/ClientObserver.h"
#include "drive/Player.h"
#include "drive/Script.h"

namespace {

constexpr const char* kUsage =
    "usage: rivva-drive --folder DIR --settings DIR --script FILE [--shots DIR] [--window] -- LAUNCHER WORDS...\n"
    "  --folder DIR     the installation folder the client runs in\n"
    "  --settings DIR   the settings folder (registry values, option.ini); created when needed\n"
    "  --script FILE    the script; - reads it from standard input\n"
    "  --shots DIR      where shots go (default: the current folder); created when needed\n"
    "  --window         a real window (default: headless, on SDL's dummy video driver)\n"
    "  -- WORDS...      the launcher's line, as the client's command line\n"
    "Headless, the client plays on an offline audio device that rivva-drive pulls at the pace of\n"
    "the client's clock (show sound measures it); with --window on SDL audio (SDL_AUDIODRIVER, else\n"
    "the dummy driver).\n";

// Returns the exit status as well as printing, so main can return the call directly. 2 is also the
// status of every later set-up failure in main.
int UsageError(const char* why) {
  std::fprintf(stderr, "rivva-drive: %s\n%s", why, kUsage);
  return 2;
}

// Fills text with the whole script and returns false only when the file cannot be opened. An empty
// file still counts as read and leaves text empty.
bool ReadScript(const std::string& path, std::string& text) {
  if (path == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return true;
  }
  // Binary mode hands the bytes to the parser as they are stored, with no line-end translation.
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream data;
  data << file.rdbuf();
  text = data.str();
  return true;
}

}  // namespace

// Works in a fixed order: arguments, script, folders, SDL environment, hooks, then the client.
// Anything wrong in the first three returns 2 before the client starts. After that the exit status
// is whatever the player reports from End, and the result of WinMain is dropped.
int main(int argc, char** argv) {
  std::string folder, settings, scriptPath, shots = ".";
  bool window = false;
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      std::printf("%s\n%s", kUsage, drive::ScriptHelp());
      return 0;
    }
    if (arg == "--window") {
      window = true;
    } else if (arg == "--") {
      // Takes every remaining argument, so words after -- are never read as options, not even
      // --help. They are joined with single spaces: -- a "b c" gives a b c, and the quoting is
      // lost.
      for (++i; i < argc; ++i) {
        if (!commandLine.empty()) commandLine += ' ';
        commandLine += argv[i];
      }
    } else if ((arg == "--folder" || arg == "--settings" || arg == "--script" || arg == "--shots") && i + 1 < argc) {
      // An option that is the last argument has no value to take and ends up in the unknown option
      // branch. A repeated option keeps its last value.
      std::string& value = arg == "--folder"     ? folder
                           : arg == "--settings" ? settings
                           : arg == "--script"   ? scriptPath
                                                 : shots;
      value = argv[++i];
    } else {
      return UsageError(("unknown option " + arg).c_str());
    }
  }
  if (folder.empty() || settings.empty() || scriptPath.empty())
    return UsageError("--folder, --settings and --script are needed");

  std::string text;
  if (!ReadScript(scriptPath, text)) {
    std::fprintf(stderr, "rivva-drive: cannot read the script %s\n", scriptPath.c_str());
    return 2;
  }
  std::vector<drive::Step> steps;
  std::string error;
  if (!drive::ParseScript(text, steps, error)) {
    std::fprintf(stderr, "rivva-drive: %s: %s\n", scriptPath == "-" ? "standard input" : scriptPath.c_str(),
                 error.c_str());
    return 2;
  }

  // The client makes the installation folder its current folder: every other path is fixed first.
  std::error_code ec;
  const std::filesystem::path shotsFolder = std::filesystem::absolute(shots, ec);
  std::filesystem::create_directories(shotsFolder, ec);
  // The folder itself is tested rather than ec, which covers both a folder that was already there
  // and one just created.
  if (!std::filesystem::is_directory(shotsFolder)) {
    std::fprintf(stderr, "rivva-drive: cannot use the shots folder %s\n", shots.c_str());
    return 2;
  }
  const std::string settingsFolder = std::filesystem::absolute(settings, ec).string();
  if (!plat::SetInstallFolder(folder)) {
    std::fprintf(stderr, "rivva-drive: cannot use the installation folder %s\n", folder.c_str());
    return 2;
  }
  plat::SetSettingsFolder(settingsFolder);

  if (window) {
    unsetenv("RIVVA_TEST");  // it would keep the client on the dummy video driver
    // The final 0 keeps a driver already set in the environment; the headless branch passes 1 and
    // overrides it.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  } else {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  // The player takes over the steps, so the vector here must not be used afterwards.
  drive::Player player(std::move(steps), shotsFolder.string(), stdout);
  if (!window) {
    // The player and the platform layer are given the same device, so what the player pulls is
    // what the client plays.
    auto audio = std::make_shared<plat::OfflineAudioDevice>();
    plat::InstallAudioDevice(audio);
    player.SetAudio(audio);
  }
  // The lambda holds a reference to player, which therefore has to outlive the hook.
  plat::SetMessageBoxHook([&player](const char* caption, const char* message) { player.OnBox(caption, message); });
  SetClientObserver(&player);
  player.Begin();
  RegisterGameClasses();
  WinMain(nullptr, nullptr, commandLine.c_str(), 1);
  // The observer and the hook both point at the local player, so they are cleared before main
  // returns and destroys it.
  SetClientObserver(nullptr);
  plat::SetMessageBoxHook(nullptr);
  plat::InstallAudioDevice(nullptr);
  return player.End();
}
