// TempoMap: tempo points, lookups from the cursor and the cursor's advance.
#include "Game/TempoMap.h"

int TempoMap::AddPoint(int32_t time, int32_t tick, float bpm) {
  if (m_vPoints.empty()) m_uCursor = 0;
  m_vPoints.push_back({time, tick, bpm});
  return 1;
}

int TempoMap::SetBpm(int32_t time, int32_t tick, float bpm) {
  if (m_vPoints.empty()) return AddPoint(time, tick, bpm);
  if (m_vPoints.back().nTick == tick) {
    // A cursor on the removed point ends on its replacement, which takes the same index.
    m_vPoints.pop_back();
  }
  m_vPoints.push_back({time, tick, bpm});
  return 1;
}

size_t TempoMap::FindPoint(int32_t time) const {
  size_t i = m_uCursor < m_vPoints.size() ? m_uCursor : 0;
  // A key event older than the cursor's point still finds its own point.
  if (m_vPoints[i].nTime > time) i = 0;
  while (i + 1 < m_vPoints.size() && m_vPoints[i + 1].nTime <= time) ++i;
  return i;
}

float TempoMap::BpmAt(int32_t time) const {
  if (m_vPoints.empty()) return 0.0f;
  return m_vPoints[FindPoint(time)].fBpm;
}

double TempoMap::TickAt(int32_t time) const {
  if (m_vPoints.empty()) return 0.0;
  const size_t p = FindPoint(time);
  if (p + 1 >= m_vPoints.size()) return kEndTick;
  const TempoPoint& P = m_vPoints[p];
  const TempoPoint& N = m_vPoints[p + 1];
  // N lies after time, so N.time > P.time whenever P.time <= time; before the first point the
  // first two points are used, and points of equal time are passed over by the search.
  const int64_t span = int64_t(N.nTime) - P.nTime;
  if (span <= 0) return P.nTick;
  // Multiplying before dividing keeps a time that lies exactly on a tick on that tick.
  return P.nTick + static_cast<double>(int64_t(time) - P.nTime) * static_cast<double>(int64_t(N.nTick) - P.nTick) /
                       static_cast<double>(span);
}

void TempoMap::Advance(int32_t time) {
  if (m_vPoints.empty()) return;
  while (m_uCursor < m_vPoints.size() && int64_t(m_vPoints[m_uCursor].nTime) + 10 < time) ++m_uCursor;
  if (m_uCursor > 0) --m_uCursor;
}

void TempoMap::Clear() {
  m_vPoints.clear();
  m_uCursor = 0;
}
