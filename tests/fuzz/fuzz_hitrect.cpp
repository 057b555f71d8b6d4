// Fuzz target: the input is a hit-rectangle entry, parsed in memory and read from a file with the
// entry's size taken from the input's first byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzQuiet.h"
#include "Utility/File.h"
#include "Utility/HitRectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x100000) return 0;
  const uint8_t* entry = data + 1;
  const uint32_t length = static_cast<uint32_t>(size - 1);
  // The directory's size for the entry: a little short of the bytes, or beyond them.
  const uint32_t cut = data[0] & 7u;
  const uint32_t entrySize = (data[0] & 0x80) ? length + 64 : (cut <= length ? length - cut : 0);

  std::vector<Rect> table;
  HitRectFile::Parse(entry, length, table);

  const std::string path = (fuzzquiet::RunFolder("hitrect") / "rects.bin").string();
  fuzzquiet::WriteBytes(path, entry, length);
  File file;
  if (file.OpenRead(path.c_str())) {
    HitRectFile::Read(file, entrySize, table);
    file.Close();
  }
  return 0;
}
