// PacketQueue: a first-in first-out queue of packet copies with its own lock.
#pragma once

#include <deque>
#include <mutex>

#include "Network/Packet.h"

class PacketQueue {
 public:
  void Push(const Packet& packet);
  // Copies the front packet out and removes it; false when the queue is empty.
  bool Pop(Packet& out);
  bool IsEmpty() const;
  int GetCount() const;
  // Pops until empty, discarding.
  void Drain();

 private:
  mutable std::mutex m_Lock;   // taken by every operation
  std::deque<Packet> m_Items;  // front = oldest
};
