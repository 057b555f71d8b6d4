// TempoMap: the song's tempo points, turning milliseconds since the song's start into ticks (192 to
// a full measure) and telling the tempo in force, searched from a cursor that moves with the song.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TempoPoint {
  int32_t nTime;  // ms since the start of the song
  int32_t nTick;  // ticks since the start of the song
  float fBpm;     // tempo from this point on
};

class TempoMap {
 public:
  static constexpr float kEndTick = 1000000000.0f;  // the tick of every time at or after the last point

  int AddPoint(int32_t time, int32_t tick, float bpm);
  // Appends, replacing the last point when it has the same tick (a tempo change at a measure start).
  int SetBpm(int32_t time, int32_t tick, float bpm);
  // The tempo of the last point not later than time, walking from the cursor; the cursor point's
  // tempo when even that point is later.
  float BpmAt(int32_t time) const;
  // The position in ticks, interpolated in 32-bit floats between the points around time.
  float TickAt(int32_t time) const;
  // Keeps the cursor on the last point more than 10 ms before time (or on the first point).
  void Advance(int32_t time);
  void Clear();

  size_t GetPointCount() const { return m_vPoints.size(); }
  const TempoPoint& GetPoint(size_t i) const { return m_vPoints[i]; }
  size_t GetCursor() const { return m_uCursor; }

 private:
  // The last point whose time is not later than time, searched from the cursor (from the first
  // point when time lies before the cursor's point); the first point when every point is later.
  size_t FindPoint(int32_t time) const;

  std::vector<TempoPoint> m_vPoints;
  size_t m_uCursor = 0;  // search start of the lookups
};
