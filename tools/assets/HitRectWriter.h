// HitRectWriter: hit-rectangle entries (marker, 16-bit count, 16-byte rectangles).
#pragma once

#include <cstdint>
#include <vector>

#include "Utility/HitRectFormat.h"
#include "assets/HostFile.h"

namespace assets {

struct HitRectOptions {
  int32_t marker = hitrect::kMarker;  // another value makes an entry that holds no table
  int32_t count = -1;                 // the stored count; -1: the number of rectangles
};

Bytes WriteHitRects(const std::vector<Rect>& rects, const HitRectOptions& options = {});

// A rectangle table by number: rectangle n is entry n - 1, and a control id names its rectangle
// with its low 12 bits. Numbers no control uses stay empty; number 0 names none.
class NumberedRects {
 public:
  // A table of at least count rectangles, all empty.
  explicit NumberedRects(size_t count = 0) : m_v(count, Rect{0, 0, 0, 0}) {}
  void Set(uint32_t id, const Rect& r);
  const std::vector<Rect>& All() const { return m_v; }

 private:
  std::vector<Rect> m_v;
};

}  // namespace assets
