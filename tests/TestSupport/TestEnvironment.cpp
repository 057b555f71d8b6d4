// Linked into every test program: before any test runs, SDL uses its dummy drivers, the client
// knows it runs under test, and the settings folder is a fresh folder of this process's own, so no
// test ever touches a real configuration.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

std::string g_SettingsFolder;

void RemoveSettingsFolder() {
  std::error_code ec;
  if (!g_SettingsFolder.empty()) std::filesystem::remove_all(g_SettingsFolder, ec);
}

struct TestEnvironment {
  TestEnvironment() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("RIVVA_TEST", "1", 1);
    if (!std::getenv("RIVVA_SETTINGS_DIR")) {
      std::error_code ec;
      g_SettingsFolder =
          (std::filesystem::temp_directory_path(ec) / ("rivva-test-settings-" + std::to_string(getpid()))).string();
      std::filesystem::create_directories(g_SettingsFolder, ec);
      setenv("RIVVA_SETTINGS_DIR", g_SettingsFolder.c_str(), 1);
      std::atexit(RemoveSettingsFolder);
    }
  }
};

TestEnvironment g_Environment;

}  // namespace
