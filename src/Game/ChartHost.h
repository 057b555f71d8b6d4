// ChartHost: what the chart loader asks of the rest of the client: the song catalogue's header
// copies and the notice popup. The application installs one; tests install their own.
#pragma once

#include <cstdint>

class ChartHost {
 public:
  virtual ~ChartHost() = default;
  // The 300-byte header copy of the catalogue entry with that song id; null when there is none.
  virtual const uint8_t* FindSongHeader(uint32_t songId) = 0;
  // A notice popup with the text (the state manager's popup kind 1, code 0).
  virtual void RequestNotice(const char* text) = 0;
};

ChartHost* GetChartHost();
void SetChartHost(ChartHost* host);
