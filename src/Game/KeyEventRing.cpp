// KeyEventRing: the masked ring and the per-lane state that refuses repeated presses or releases.
#include "Game/KeyEventRing.h"

void KeyEventRing::Reset() {
  m_uRead = m_uWrite = 0;
  // Makes each lane's first accepted event a press.
  for (uint16_t& s : m_wLastState) s = kReleased;
}

int KeyEventRing::Push(uint32_t lane, uint32_t state, uint32_t time) {
  if (lane >= 7 || state > 1) return 0;
  // One slot stays free so that equal indices mean empty: with read 0 and write 127, (127 + 1) &
  // 127 is 0, so the push is refused.
  if (((m_uWrite + 1) & (kSize - 1)) == m_uRead) return 0;
  if (m_wLastState[lane] == state) return 0;
  // Set only after the full test, so an event refused there can be pushed again.
  m_wLastState[lane] = static_cast<uint16_t>(state);
  m_Entries[m_uWrite] = {static_cast<uint16_t>(lane), static_cast<uint16_t>(state), time};
  m_uWrite = (m_uWrite + 1) & (kSize - 1);
  return 1;
}

int KeyEventRing::Pop(KeyEvent* entry) {
  // On an empty ring *entry stays untouched.
  if (m_uRead == m_uWrite || entry == nullptr) return 0;
  *entry = m_Entries[m_uRead];
  m_uRead = (m_uRead + 1) & (kSize - 1);
  return 1;
}
