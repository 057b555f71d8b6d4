// HitRectWriter: the bytes of a hit-rectangle entry.
#include "assets/HitRectWriter.h"

namespace assets {

Bytes WriteHitRects(const std::vector<Rect>& rects, const HitRectOptions& options) {
  Bytes out;
  ByteWriter w(out);
  w.S32(options.marker);
  w.U16(static_cast<uint16_t>(options.count < 0 ? rects.size() : static_cast<size_t>(options.count)));
  for (const Rect& r : rects) WriteRecord(w, r);
  return out;
}

}  // namespace assets
