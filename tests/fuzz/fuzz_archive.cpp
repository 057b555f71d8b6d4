// Fuzz target: the input is an archive file, opened with PackingFile, searched by name, its
// entries read, and its last entry parsed as a layout script.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzQuiet.h"
#include "Utility/File.h"
#include "Utility/InterfaceScript.h"
#include "Utility/PackingFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzquiet::InstallQuiet();
  const std::string path = (fuzzquiet::RunFolder("archive") / "Interface1.vqi").string();
  fuzzquiet::WriteBytes(path, data, size);

  // Names to look for: a few fixed ones and the names stored in the last few directory slots.
  std::vector<std::string> names = {"layout.txt", "abusedata.kxs", "", "A"};
  for (size_t k = 1; k <= 3 && k * 152 <= size; ++k) {
    const char* field = reinterpret_cast<const char*>(data + size - k * 152 + 4);
    names.emplace_back(field, strnlen(field, 128));
  }

  PackingFile archive;
  archive.SetPath(path.c_str());
  archive.Open();
  archive.Open();
  const uint32_t fileSize = static_cast<uint32_t>(size);
  for (const std::string& name : names) {
    PackEntry entry;
    if (!archive.FindEntry(name.c_str(), &entry)) continue;
    File file;
    archive.SeekEntry(file, entry.offset);
    uint32_t available = entry.offset < fileSize ? fileSize - entry.offset : 0;
    std::vector<uint8_t> bytes(std::min(entry.size, available));
    if (!bytes.empty()) file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  File file;
  archive.SeekEntry(file, 0);
  archive.Close();
  archive.Close();
  archive.Close();  // one too many: reported

  InterfaceScript script;
  UiNode screens[kScreenLayoutCount], popups[kPopupLayoutCount];
  script.Load(path.c_str(), screens, kScreenLayoutCount, popups);
  return 0;
}
