// LockedEventRing: the input manager's keyboard ring, filled by the keyboard reader thread and
// emptied by the main thread.
#pragma once

#include <cstdint>
#include <mutex>

#include "Utility/EventRing.h"

// An EventRing behind a lock: the same queue (a full ring loses its oldest entry), safe for one
// pushing thread and one popping thread.
class LockedEventRing {
 public:
  explicit LockedEventRing(int32_t capacity = MANAGER_EVENT_RING_SIZE);
  LockedEventRing(const LockedEventRing&) = delete;
  LockedEventRing& operator=(const LockedEventRing&) = delete;

  void Push(const InputEvent& event);
  bool Pop(InputEvent& out);  // false when empty
  int32_t Count() const;
  int32_t Capacity() const;
  void Clear();

 private:
  mutable std::mutex m_Lock;
  EventRing m_Ring;
};
