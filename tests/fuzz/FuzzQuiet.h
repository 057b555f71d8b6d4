// Fuzz targets' quiet surroundings: error boxes and application requests go nowhere, one
// temporary folder serves the whole run and is removed when the process ends, and the archives
// can be one file of the run.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "Platform/MessageBox.h"
#include "TestSupport/TestServices.h"
#include "Utility/AppServices.h"
#include "Utility/ArchiveAccess.h"
#include "Utility/PackingFile.h"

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

// A folder under the system's temporary folder, made once per run and removed with everything in
// it when the process exits (the fuzzer ends its runs through exit). The current folder is moved
// out of it first, for targets that make it their installation folder.
inline const std::filesystem::path& RunFolder(const char* tag) {
  // Never destroyed, so that the exit handler still finds it.
  static const std::filesystem::path* folder = [tag] {
    auto* p = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                        (std::string("rivva-fuzz-") + tag + "-" + std::to_string(getpid())));
    std::filesystem::remove_all(*p);
    std::filesystem::create_directories(*p);
    std::atexit([] {
      std::error_code ec;
      const std::string here = std::filesystem::current_path(ec).native();
      if (!ec && here.rfind(folder->native(), 0) == 0) std::filesystem::current_path(folder->parent_path(), ec);
      std::filesystem::remove_all(*folder, ec);
    });
    return p;
  }();
  return *folder;
}

// The archives as the loaders reach them, all of them one archive file of the run.
struct OneArchive : ArchiveAccess {
  PackingFile archive;
  int OpenArchive(int) override { return archive.Open(); }
  int CloseArchive(int) override { return archive.Close(); }
  int FindArchiveEntry(int, const char* name, PackEntry* entry) override { return archive.FindEntry(name, entry); }
  int SeekArchiveEntry(int, File& file, uint32_t offset) override { return archive.SeekEntry(file, offset); }
};

inline void WriteBytes(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace fuzzquiet
