// HitRectFile: checks a hit-rectangle entry against its own size and the caller's table.
#include "Utility/HitRectFile.h"

#include <cstring>
#include <new>
#include <vector>

#include "Utility/File.h"

namespace {

uint32_t LoadWord(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// The rectangles (n x 16 bytes of little-endian words) go to the table only once all is checked.
HitRectFile::Result Store(const uint8_t* rects, uint16_t n, Rect** table, uint32_t tableSize, uint16_t* count) {
  Rect* out = *table;
  if (out == nullptr && n != 0) {
    out = new (std::nothrow) Rect[n];
    if (out == nullptr) return HitRectFile::kRefused;
  }
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* p = rects + i * sizeof(Rect);
    out[i] = {static_cast<int32_t>(LoadWord(p)), static_cast<int32_t>(LoadWord(p + 4)),
              static_cast<int32_t>(LoadWord(p + 8)), static_cast<int32_t>(LoadWord(p + 12))};
  }
  *table = out;
  *count = n;
  return HitRectFile::kLoaded;
}

}  // namespace

HitRectFile::Result HitRectFile::Parse(const uint8_t* data, uint32_t size, Rect** table, uint32_t tableSize,
                                       uint16_t* count) {
  if (data == nullptr || table == nullptr || count == nullptr) return kRefused;
  if (size < 4 || static_cast<int32_t>(LoadWord(data)) != kMarker) return kNoTable;
  if (size < kHeaderSize) return kRefused;
  uint16_t n = static_cast<uint16_t>(data[4] | data[5] << 8);
  if (static_cast<uint64_t>(n) * sizeof(Rect) > size - kHeaderSize) return kRefused;
  if (*table != nullptr && n > tableSize) return kRefused;
  return Store(data + kHeaderSize, n, table, tableSize, count);
}

HitRectFile::Result HitRectFile::Read(File& file, uint32_t entrySize, Rect** table, uint32_t tableSize,
                                      uint16_t* count) {
  if (table == nullptr || count == nullptr) return kRefused;
  uint8_t header[kHeaderSize] = {};
  if (entrySize < 4 || file.Read(header, 4) != 4) return entrySize < 4 ? kNoTable : kRefused;
  if (static_cast<int32_t>(LoadWord(header)) != kMarker) return kNoTable;
  if (entrySize < kHeaderSize || file.Read(header + 4, 2) != 2) return kRefused;
  uint16_t n = static_cast<uint16_t>(header[4] | header[5] << 8);
  if (static_cast<uint64_t>(n) * sizeof(Rect) > entrySize - kHeaderSize) return kRefused;
  if (*table != nullptr && n > tableSize) return kRefused;
  std::vector<uint8_t> rects(static_cast<size_t>(n) * sizeof(Rect));
  if (!rects.empty() && file.Read(rects.data(), static_cast<uint32_t>(rects.size())) != rects.size()) return kRefused;
  return Store(rects.data(), n, table, tableSize, count);
}
