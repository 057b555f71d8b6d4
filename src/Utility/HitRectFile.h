// HitRectFile: the bounded reader of hit-rectangle entries (marker -1, 16-bit count, rectangles).
#pragma once

#include <cstdint>
#include <vector>

#include "Utility/HitRectFormat.h"

class File;

class HitRectFile {
 public:
  enum Result {
    kLoaded = 1,    // the table holds the entry's rectangles
    kNoTable = 0,   // the first word is not the marker: the entry holds no table (not an error)
    kRefused = -1,  // the entry is cut short, its count exceeds the entry, or a read failed
  };

  // Parses an entry held in memory. The table is replaced by the entry's rectangles (empty for a
  // count of 0); it is left alone unless the result is kLoaded.
  static Result Parse(const uint8_t* data, uint32_t size, std::vector<Rect>& table);
  // The same, reading an entry of entrySize bytes from the file's current position.
  static Result Read(File& file, uint32_t entrySize, std::vector<Rect>& table);
};
