// Fuzz target: the names of update files. Each line of the input names a file waiting in "Temp" or
// "Image\Temp" (the first byte of the line chooses which); the updates are applied, and nothing may
// land outside the installation folder. Every name's target name is worked out as well.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "FuzzQuiet.h"
#include "Startup/UpdateFiles.h"

namespace {

// A name the host can create as one file of a folder.
bool Creatable(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.size() < 200 &&
         name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  fuzzquiet::InstallQuiet();
  const std::filesystem::path& run = fuzzquiet::RunFolder("update-names");
  const std::filesystem::path install = run / "install";
  std::error_code ec;
  std::filesystem::current_path(run, ec);
  std::filesystem::remove_all(install, ec);
  std::filesystem::create_directories(install / "Image" / "Temp");
  std::filesystem::create_directories(install / "Temp");
  fuzzquiet::WriteBytes(install / "Image" / "Interface1.vqi", reinterpret_cast<const uint8_t*>("old"), 3);

  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n') continue;
    std::string line = text.substr(start, i - start);
    start = i + 1;
    if (line.empty()) continue;
    const bool image = line[0] & 1;
    const std::string name = line.substr(1);
    UpdateTargetName(name.c_str());
    if (Creatable(name))
      fuzzquiet::WriteBytes(install / (image ? "Image/Temp" : "Temp") / name, reinterpret_cast<const uint8_t*>("new"),
                            3);
  }

  if (!plat::SetInstallFolder(install.string())) std::abort();
  ApplyTempFolder(1);
  UpdateImageFolder();
  std::filesystem::current_path(run, ec);
  // Nothing was moved out of the installation folder into the folder around it.
  for (const auto& e : std::filesystem::directory_iterator(run))
    if (e.path().filename() != "install") std::abort();
  return 0;
}
