// HitRectWriter: the bytes of a hit-rectangle entry.
#include "assets/HitRectWriter.h"

#include "Controls/ControlIds.h"

namespace assets {

// Serialises rectangles into a table entry, and builds such a table from control ids whose masked
// low bits choose the slot.
Bytes WriteHitRects(const std::vector<Rect>& rects, const HitRectOptions& options) {
  Bytes out;
  ByteWriter w(out);
  w.S32(options.marker);
  w.U16(static_cast<uint16_t>(options.count < 0 ? rects.size() : static_cast<size_t>(options.count)));
  for (const Rect& r : rects) WriteRecord(w, r);
  return out;
}

void NumberedRects::Set(uint32_t id, const Rect& r) {
  const size_t n = id & CONTROL_RECT_MASK;
  if (n == 0) return;
  // Growth keeps earlier entries: setting number 5 in an empty table makes five, the first four
  // empty.
  if (m_v.size() < n) m_v.resize(n, Rect{0, 0, 0, 0});
  m_v[n - 1] = r;
}

}  // namespace assets
