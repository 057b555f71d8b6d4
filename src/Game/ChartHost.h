// ChartHost: what the chart loader asks of the rest of the client: the song catalogue's header
// copies (its notices go through AppServices). The application installs one; tests install their own.
#pragma once

#include <cstdint>

class ChartHost {
 public:
  virtual ~ChartHost() = default;
  // The 300-byte header copy of the catalogue entry with that song id; null when there is none.
  virtual const uint8_t* FindSongHeader(uint32_t songId) = 0;
};

ChartHost* GetChartHost();
void SetChartHost(ChartHost* host);
