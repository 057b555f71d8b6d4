// HitRectFile: the bounded reader of hit-rectangle entries (marker -1, 16-bit count, rectangles).
#pragma once

#include <cstdint>

class File;

// One hit rectangle: left and top inclusive, right and bottom exclusive.
struct Rect {
  int32_t left, top, right, bottom;
};
static_assert(sizeof(Rect) == 16, "hit rectangles are 16 bytes");

class HitRectFile {
 public:
  static constexpr int32_t kMarker = -1;      // the first word of an entry that holds a table
  static constexpr uint32_t kHeaderSize = 6;  // marker and count

  enum Result {
    kLoaded = 1,    // the table and its count were filled
    kNoTable = 0,   // the first word is not the marker: the entry holds no table (not an error)
    kRefused = -1,  // the entry is cut short, its count exceeds the entry or the table, or a read failed
  };

  // Parses an entry held in memory. *table: a table of tableSize rectangles, or null to have one
  // allocated (new[], owned by the caller; null again for a count of 0). Nothing is written, and
  // *table and *count are left alone, unless the result is kLoaded.
  static Result Parse(const uint8_t* data, uint32_t size, Rect** table, uint32_t tableSize, uint16_t* count);
  // The same, reading an entry of entrySize bytes from the file's current position.
  static Result Read(File& file, uint32_t entrySize, Rect** table, uint32_t tableSize, uint16_t* count);
};
