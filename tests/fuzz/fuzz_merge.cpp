// Fuzz target: an update archive merged into an installed archive, both taken from the input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "TestSupport/ArchiveFixture.h"
#include "Startup/UpdateFiles.h"

namespace {

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One installation folder for the whole run, made the current folder once.
const std::filesystem::path& InstallFolder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path p = std::filesystem::temp_directory_path() / ("rivva-fuzz-merge-" + std::to_string(getpid()));
    std::filesystem::create_directories(p / "Image" / "Temp");
    std::filesystem::current_path(p);
    std::atexit([] {
      std::error_code ec;
      const std::filesystem::path self = std::filesystem::current_path(ec);
      std::filesystem::current_path(self.parent_path(), ec);
      std::filesystem::remove_all(self, ec);
    });
    return p;
  }();
  return folder;
}

}  // namespace

// Input: one byte choosing the patch kind, two bytes of split point, then patch and installed bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const std::filesystem::path& folder = InstallFolder();
  const char* patchName = (data[0] & 1) ? "update.vqa" : "update.vqi";
  const size_t split = std::min<size_t>(size - 3, size_t(data[1]) | size_t(data[2]) << 8);
  const std::string patch(reinterpret_cast<const char*>(data + 3), split);
  const std::string installed(reinterpret_cast<const char*>(data + 3 + split), size - 3 - split);
  WriteBytes(folder / "Image" / "Temp" / patchName, patch);
  WriteBytes(folder / "Image" / "Installed.vqi", installed);

  const int merged = MergeArchive((std::string("Image\\Temp\\") + patchName).c_str(), "Image\\Installed.vqi");
  const std::string after = ReadBytes(folder / "Image" / "Installed.vqi");
  if (std::filesystem::exists(folder / "Image" / "Installed.vqi.merge")) std::abort();
  if (merged != kMergeDone) {
    if (after != installed) std::abort();  // a refused merge leaves the archive as it was
    return 0;
  }
  const startup_test::ParsedArchive before = startup_test::ParseArchive(installed);
  const startup_test::ParsedArchive out = startup_test::ParseArchive(after);
  if (!before.valid || !out.valid || out.entries.empty()) std::abort();
  // The table entry is still last and its data lie last, before the directory.
  const PackEntry& table = out.entries.back();
  for (size_t k = 0; k + 1 < out.entries.size(); ++k)
    if (out.entries[k].size > 0 && uint64_t(out.entries[k].offset) + out.entries[k].size > table.offset) std::abort();
  if (table.reserved < table.size) std::abort();
  if (out.header.word0 != before.header.word0 || out.header.word2 != before.header.word2 ||
      out.header.word3 != before.header.word3)
    std::abort();
  return 0;
}
