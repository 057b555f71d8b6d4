// Fuzz targets' quiet surroundings: error boxes and application requests go nowhere, and one
// temporary folder serves the whole run.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "Platform/MessageBox.h"
#include "TestSupport/TestServices.h"

namespace fuzzquiet {

inline void InstallQuiet() {
  static testsupport::QuietServices services;
  static bool installed = [] {
    SetAppServices(&services);
    plat::SetMessageBoxHook([](const char*, const char*) {});
    return true;
  }();
  (void)installed;
}

// A folder under the system's temporary folder, made once per run.
inline const std::filesystem::path& RunFolder(const char* tag) {
  static const std::filesystem::path folder = [tag] {
    std::filesystem::path p = std::filesystem::temp_directory_path() /
                              (std::string("rivva-fuzz-") + tag + "-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(p);
    return p;
  }();
  return folder;
}

inline void WriteBytes(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace fuzzquiet
