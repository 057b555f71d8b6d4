// PacketQueue: a first-in first-out queue of messages with its own lock, bounded by a number of
// messages and of bytes. Each message is kept as its own bytes, not as a whole 8192-byte packet.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "Network/Packet.h"

class PacketQueue {
 public:
  PacketQueue(size_t maxMessages, size_t maxBytes) : m_nMaxMessages(maxMessages), m_nMaxBytes(maxBytes) {}
  ~PacketQueue();  // secret messages are wiped
  PacketQueue(const PacketQueue&) = delete;
  PacketQueue& operator=(const PacketQueue&) = delete;

  // Copies the packet's message (its length word's bytes, 4 to 8192; the secret mark is kept) to
  // the back. False, with nothing queued, for no message or when the queue would hold more
  // messages or bytes than its bounds.
  bool Push(const Packet& packet);
  // Copies the front message into out (cursors at its payload) and removes it; false when empty.
  bool Pop(Packet& out);
  // Without the lock: a frame that finds nothing waiting costs no lock.
  bool IsEmpty() const { return m_nCount.load(std::memory_order_acquire) == 0; }
  int GetCount() const { return static_cast<int>(m_nCount.load(std::memory_order_acquire)); }
  size_t GetBytes() const;
  // Pops until empty, discarding.
  void Drain();

 private:
  struct Item {
    std::vector<uint8_t> bytes;  // the message, length word first
    bool secret = false;         // a login: wiped once taken out
  };
  static void Discard(Item& item);

  const size_t m_nMaxMessages, m_nMaxBytes;
  mutable std::mutex m_Lock;        // taken by every operation
  std::deque<Item> m_Items;         // front = oldest
  size_t m_nBytes = 0;              // bytes of the messages held
  std::atomic<size_t> m_nCount{0};  // messages held (written under the lock)
};
