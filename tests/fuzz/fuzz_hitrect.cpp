// Fuzz target: the input is a hit-rectangle entry, parsed in memory into a fixed table and a new
// one, and read from a file with the entry's size taken from the input's first byte.
#include <cstddef>
#include <cstdint>
#include <string>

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

  Rect table[16];
  Rect* fixed = table;
  uint16_t count = 0;
  HitRectFile::Parse(entry, length, &fixed, 16, &count);
  Rect* fresh = nullptr;
  if (HitRectFile::Parse(entry, length, &fresh, 0, &count) == HitRectFile::kLoaded) delete[] fresh;

  const std::string path = (fuzzquiet::RunFolder("hitrect") / "rects.bin").string();
  fuzzquiet::WriteBytes(path, entry, length);
  File file;
  if (file.OpenRead(path.c_str())) {
    Rect* read = nullptr;
    if (HitRectFile::Read(file, entrySize, &read, 0, &count) == HitRectFile::kLoaded) delete[] read;
    file.Rewind();
    Rect* small = table;
    HitRectFile::Read(file, entrySize, &small, 4, &count);
    file.Close();
  }
  return 0;
}
