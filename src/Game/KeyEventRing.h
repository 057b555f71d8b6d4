// KeyEventRing: lane presses and releases with their time stamps, from the play screen's key
// handling to the judgement; 128 entries (127 usable), fixed, never allocating.
#pragma once

#include <cstdint>

struct KeyEvent {
  uint16_t wLane;   // 0 to 6
  uint16_t wState;  // 0 pressed, 1 released
  uint32_t dwTime;  // ms on the chart's clock
};

class KeyEventRing {
 public:
  static constexpr uint32_t kSize = 128;
  static constexpr uint16_t kPressed = 0;
  static constexpr uint16_t kReleased = 1;

  KeyEventRing() { Reset(); }
  void Reset();
  // 1 queued; 0 for a lane of 7 or more, a state other than 0 or 1, a state equal to the lane's
  // last one, or a full ring.
  int Push(uint32_t lane, uint32_t state, uint32_t time);
  int Pop(KeyEvent* entry);
  bool IsEmpty() const { return m_uRead == m_uWrite; }
  // The lane's last pushed state (released for a lane outside 0..6).
  uint16_t GetLastState(uint32_t lane) const { return lane < 7 ? m_wLastState[lane] : kReleased; }

 private:
  KeyEvent m_Entries[kSize];
  uint32_t m_uRead = 0;
  uint32_t m_uWrite = 0;
  uint16_t m_wLastState[7];  // per lane, 1 (released) after a reset
};
