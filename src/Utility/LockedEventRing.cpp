// LockedEventRing: an EventRing whose every operation holds the ring's lock.
#include "Utility/LockedEventRing.h"

// Forwards each call to the wrapped EventRing under one mutex that is released on return, so
// single calls are atomic but a sequence of them is not.
LockedEventRing::LockedEventRing(int32_t capacity) : m_Ring(capacity) {}

void LockedEventRing::Push(const InputEvent& event) {
  std::lock_guard<std::mutex> guard(m_Lock);
  m_Ring.Push(event);
}

bool LockedEventRing::Pop(InputEvent& out) {
  std::lock_guard<std::mutex> guard(m_Lock);
  return m_Ring.Pop(out);
}

// The other thread may change the number before the caller uses it; Pop's own result decides.
int32_t LockedEventRing::Count() const {
  std::lock_guard<std::mutex> guard(m_Lock);
  return m_Ring.GetCount();
}

int32_t LockedEventRing::Capacity() const {
  std::lock_guard<std::mutex> guard(m_Lock);
  return m_Ring.GetCapacity();
}

void LockedEventRing::Clear() {
  std::lock_guard<std::mutex> guard(m_Lock);
  m_Ring.Clear();
}
