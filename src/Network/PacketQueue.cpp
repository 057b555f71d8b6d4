// PacketQueue operations, each under the queue's lock.
#include "Network/PacketQueue.h"

void PacketQueue::Push(const Packet& packet) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_Items.push_back(packet);
}

bool PacketQueue::Pop(Packet& out) {
  std::lock_guard<std::mutex> lock(m_Lock);
  if (m_Items.empty()) return false;
  out = m_Items.front();
  m_Items.pop_front();
  return true;
}

bool PacketQueue::IsEmpty() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_Items.empty();
}

int PacketQueue::GetCount() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return static_cast<int>(m_Items.size());
}

void PacketQueue::Drain() {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_Items.clear();
}
