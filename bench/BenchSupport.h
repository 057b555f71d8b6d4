// What the benchmark programs share: the clock they time with and a chart host that hands every
// song id the one header it holds.
#pragma once

#include <chrono>

#include "Game/ChartHost.h"
#include "assets/HostFile.h"

namespace benchsupport {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

struct EchoHost : ChartHost {
  const uint8_t* FindSongHeader(uint32_t) override { return header.data(); }
  assets::Bytes header;
};

}  // namespace benchsupport
