// Fuzzes the text layer with outside bytes (server texts, file names) and the profile reader with
// outside initialization files: no conversion, cut or lookup may read or write out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzQuiet.h"
#include "Platform/Settings.h"
#include "Platform/Text.h"

namespace {

const std::string& FuzzSettingsFolder() {
  static const std::string folder = [] {
    const std::string path = fuzzquiet::RunFolder("text").string();
    plat::SetSettingsFolder(path);
    return path;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  std::string utf8 = plat::Cp936ToUtf8(text);
  plat::Utf8ToCp936(utf8);
  plat::Utf8ToCp936(text);
  plat::Cp936ToUtf16(text, size % 64);
  size_t cut = plat::CutAtCharBoundary(text, size / 2);
  if (cut > size / 2) std::abort();

  // The same bytes as option.ini.
  std::string path = FuzzSettingsFolder() + "/fuzz.ini";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  char buffer[16];
  plat::GetProfileInt("Key", "KEY_1", 31, "fuzz.ini");
  uint32_t n = plat::GetProfileString("Sound", "BGVolume", "255", buffer, sizeof buffer, "fuzz.ini");
  if (n >= sizeof buffer) std::abort();
  plat::WriteProfileString("NOTE", "NoteType", "1", "fuzz.ini");
  plat::GetProfileInt("note", "notetype", 0, "fuzz.ini");
  return 0;
}
