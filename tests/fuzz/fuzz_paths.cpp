// Fuzz target: game paths written with '\' or '/' in any letter case, resolved under an installation
// folder. The input is taken as a path as it stands, and as a choice of one of the installed files
// spelt with the letter cases and separators its bytes give, which must always be found.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "FuzzQuiet.h"
#include "Platform/FileSystem.h"

namespace {

const char* const kFiles[] = {"Image/Interface1.vqi", "Image/Temp/update_01.vqi",
                              "Music/BGEffect.kxm",   "Save/ScreenShot001.jpg",
                              "aB/cD/eF.txt",         "Image/playing1.VQI"};

const std::filesystem::path& Install() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path p = fuzzquiet::RunFolder("paths") / "install";
    for (const char* file : kFiles) {
      std::filesystem::create_directories((p / file).parent_path());
      fuzzquiet::WriteBytes(p / file, reinterpret_cast<const uint8_t*>("x"), 1);
    }
    if (!plat::SetInstallFolder(p.string())) std::abort();
    return p;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  const std::filesystem::path& install = Install();

  // The input as a path: a relative path stays relative and uses no '\'.
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  const std::string resolved = plat::ResolvePath(raw);
  if (resolved.find('\\') != std::string::npos) std::abort();
  if (!raw.empty() && raw[0] != '/' && raw[0] != '\\' && !resolved.empty() && resolved[0] == '/') std::abort();
  plat::FileExists(raw);
  plat::FolderExists(raw);
  plat::CloseFile(plat::OpenFile(raw, plat::OpenMode::ReadShared));

  // An installed file in other letter cases and with either separator is that file.
  const std::string file = kFiles[data[0] % std::size(kFiles)];
  std::string spelt;
  for (size_t i = 0; i < file.size(); ++i) {
    const uint8_t bits = data[(i + 1) % size] >> (i % 4);
    char c = file[i];
    if (c == '/') {
      spelt += (bits & 1) ? '\\' : '/';
      continue;
    }
    if (bits & 2)
      c = static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c));
    spelt += c;
  }
  if (!plat::FileExists(spelt)) std::abort();
  if (std::filesystem::path(plat::ResolvePath(spelt)) != std::filesystem::path(file)) std::abort();
  if (std::filesystem::current_path() != install) std::abort();
  return 0;
}
