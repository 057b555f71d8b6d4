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

}  // namespace assets
