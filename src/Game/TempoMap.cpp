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
  size_t i = m_uCursor < m_vPoints.size() ? m_uCursor : 0;
  while (i + 1 < m_vPoints.size() && m_vPoints[i + 1].nTime <= time) ++i;
  return m_vPoints[i].fBpm;
}

float TempoMap::TickAt(int32_t time) const {
  if (m_vPoints.empty()) return 0.0f;
  const size_t p = FindPoint(time);
  if (p + 1 >= m_vPoints.size()) return kEndTick;
  const TempoPoint& P = m_vPoints[p];
  const TempoPoint& N = m_vPoints[p + 1];
  // N lies after time, so N.time > P.time whenever P.time <= time; before the first point the
  // first two points are used, and points of equal time are passed over by the search.
  const int64_t span = int64_t(N.nTime) - P.nTime;
  if (span <= 0) return static_cast<float>(P.nTick);
  // The differences as integers, then the division, the product and the sum in 32-bit floats, in
  // that order and each rounded on its own (no fused multiply-add): a press's tick, truncated,
  // depends on the rounding of every step.
  const float fraction = static_cast<float>(int64_t(time) - P.nTime) / static_cast<float>(span);
  const float offset = fraction * static_cast<float>(int64_t(N.nTick) - P.nTick);
  return static_cast<float>(P.nTick) + offset;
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
