// The hit-rectangle format (an archive entry, usually ".rct"): the marker word -1, a 16-bit count,
// then that many rectangles of four 32-bit words. The reader and the assets writer share it.
#pragma once

#include <cstdint>

#include "ByteStream/ByteStream.h"

// One hit rectangle: left and top inclusive, right and bottom exclusive.
struct Rect {
  int32_t left, top, right, bottom;

  // The rectangle's 16 stored bytes, for reading and for writing.
  template <typename Stream, typename Self>
  static void Layout(Stream& s, Self& r) {
    Field(s, r.left);
    Field(s, r.top);
    Field(s, r.right);
    Field(s, r.bottom);
  }
};

namespace hitrect {

constexpr int32_t kMarker = -1;      // the first word of an entry that holds a table
constexpr uint32_t kHeaderSize = 6;  // marker and count
constexpr uint32_t kRectSize = 16;

}  // namespace hitrect
