// The hit-rectangle format (an archive entry, usually ".rct"): the marker word -1, a 16-bit count,
// then that many rectangles of four 32-bit words. The reader and the assets writer share it.
#pragma once

#include <cstdint>

#include "Utility/ByteStream.h"

// One hit rectangle: left and top inclusive, right and bottom exclusive.
struct Rect {
  int32_t left, top, right, bottom;
};

namespace hitrect {

constexpr int32_t kMarker = -1;      // the first word of an entry that holds a table
constexpr uint32_t kHeaderSize = 6;  // marker and count
constexpr uint32_t kRectSize = 16;

inline Rect ReadRect(ByteReader& in) {
  Rect r;
  r.left = in.S32();
  r.top = in.S32();
  r.right = in.S32();
  r.bottom = in.S32();
  return r;
}

inline void WriteRect(ByteWriter& out, const Rect& r) {
  out.S32(r.left);
  out.S32(r.top);
  out.S32(r.right);
  out.S32(r.bottom);
}

}  // namespace hitrect
