// PacketQueue operations, each under the queue's lock.
#include "Network/PacketQueue.h"

#include <cstring>

#include "Platform/Crypto.h"

// Hands messages between threads in arrival order, holding each as a trimmed byte copy. Push and
// Pop change the list, byte total and atomic count together under the lock. Secret bytes are wiped
// as they leave.
PacketQueue::~PacketQueue() { Drain(); }

void PacketQueue::Discard(Item& item) {
  if (item.secret && !item.bytes.empty()) plat::WipeMemory(item.bytes.data(), item.bytes.size());
}

bool PacketQueue::Push(const Packet& packet) {
  const size_t length = packet.GetLength();
  if (length < PACKET_HEADER || length > PACKET_MAX) return false;
  std::lock_guard<std::mutex> lock(m_Lock);
  // Reaching the byte bound exactly is allowed; only going past it refuses the message.
  if (m_Items.size() >= m_nMaxMessages || m_nBytes + length > m_nMaxBytes) return false;
  Item item;
  item.bytes.assign(packet.GetBuffer(), packet.GetBuffer() + length);
  item.secret = packet.IsSecret();
  m_Items.push_back(std::move(item));
  m_nBytes += length;
  m_nCount.store(m_Items.size(), std::memory_order_release);
  return true;
}

bool PacketQueue::Pop(Packet& out) {
  if (IsEmpty()) return false;
  std::lock_guard<std::mutex> lock(m_Lock);
  // The first check ran without the lock, so another thread may have emptied the queue since.
  if (m_Items.empty()) return false;
  Item& item = m_Items.front();
  if (out.IsSecret()) out.Wipe();
  std::memcpy(out.GetBuffer(), item.bytes.data(), item.bytes.size());
  out.InitPointers();
  if (item.secret) out.SetSecret();
  m_nBytes -= item.bytes.size();
  // Wiping comes after the copy into out and before pop_front frees the bytes.
  Discard(item);
  m_Items.pop_front();
  m_nCount.store(m_Items.size(), std::memory_order_release);
  return true;
}

size_t PacketQueue::GetBytes() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_nBytes;
}

void PacketQueue::Drain() {
  std::lock_guard<std::mutex> lock(m_Lock);
  for (Item& item : m_Items) Discard(item);
  m_Items.clear();
  m_nBytes = 0;
  m_nCount.store(0, std::memory_order_release);
}
