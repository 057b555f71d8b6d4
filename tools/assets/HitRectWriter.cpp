// HitRectWriter: the bytes of a hit-rectangle entry.
#include "assets/HitRectWriter.h"

namespace assets {

Bytes WriteHitRects(const std::vector<Rect>& rects, const HitRectOptions& options) {
  Bytes out;
  PutWord(out, static_cast<uint32_t>(options.marker));
  PutHalf(out, static_cast<uint16_t>(options.count < 0 ? rects.size() : static_cast<size_t>(options.count)));
  for (const Rect& r : rects) {
    PutWord(out, static_cast<uint32_t>(r.left));
    PutWord(out, static_cast<uint32_t>(r.top));
    PutWord(out, static_cast<uint32_t>(r.right));
    PutWord(out, static_cast<uint32_t>(r.bottom));
  }
  return out;
}

}  // namespace assets
