// DL_CQueue: a fixed-capacity circular queue whose slots are list nodes linked into a closed ring.
#pragma once

#include <cstdint>

#include "Utility/ListNode.h"

template <class T>
class DL_CQueue : public ListNode {
 public:
  // One slot of the ring: holds one item by value; index is its position in the ring.
  class Slot : public ListNode {
   public:
    int Release() override {
      m_Item = T{};
      return 0;
    }
    T m_Item{};
  };

  DL_CQueue() = default;
  explicit DL_CQueue(int32_t capacity) { Create(capacity); }
  ~DL_CQueue() override { Release(); }

  // Builds an empty ring of capacity slots (indices 0..capacity-1); an existing ring is released
  // first. Returns 0 (and leaves no ring) when the capacity is not positive.
  int Create(int32_t capacity) {
    Release();
    if (capacity <= 0) return 0;
    Slot* first = new Slot;
    first->m_nIndex = 0;
    Slot* last = first;
    for (int32_t i = 1; i < capacity; ++i) {
      Slot* slot = new Slot;
      slot->m_nIndex = i;
      slot->m_pPrev = last;
      last->m_pNext = slot;
      last = slot;
    }
    last->m_pNext = first;
    first->m_pPrev = last;
    m_pFirst = first;
    m_pWrite = first;
    m_nCount = 0;
    m_nCapacity = capacity;
    return 1;
  }

  // Queues a copy of the item. A full ring loses its oldest entry, silently. A queue without
  // slots (never created, or released) ignores the item.
  void Push(const T& item) {
    if (m_pWrite == nullptr) return;
    if (m_nCount < m_nCapacity) {
      ++m_nCount;
    } else {
      // In a full ring the write slot holds the oldest entry.
      if (&m_pWrite->m_Item != &item) m_pWrite->Release();
      m_pFirst = Next(m_pFirst);
    }
    m_pWrite->m_Item = item;
    m_pWrite = Next(m_pWrite);
  }

  // Takes the oldest entry out into out; false (out untouched) when the queue is empty.
  bool Pop(T& out) {
    if (m_nCount <= 0) return false;
    out = m_pFirst->m_Item;
    m_pFirst->Release();
    m_pFirst = Next(m_pFirst);
    --m_nCount;
    return true;
  }

  // Looks at entry i counted from the oldest (0) without taking it; null when i is out of range.
  const T* At(int32_t i) const {
    if (i < 0 || i >= m_nCount) return nullptr;
    const Slot* slot = m_pFirst;
    while (i-- > 0) slot = Next(slot);
    return &slot->m_Item;
  }

  // Calls f(item) for every queued entry from the oldest.
  template <class F>
  void ForEach(F&& f) const {
    const Slot* slot = m_pFirst;
    for (int32_t i = 0; i < m_nCount; ++i, slot = Next(slot)) f(slot->m_Item);
  }

  // Empties every queued slot and keeps the ring.
  void Clear() {
    while (m_nCount > 0) {
      m_pFirst->Release();
      m_pFirst = Next(m_pFirst);
      --m_nCount;
    }
  }

  // Empties the queue, opens the ring and deletes every slot; everything becomes 0.
  int Release() override {
    Clear();
    if (m_pFirst != nullptr) {
      m_pFirst->m_pPrev->m_pNext = nullptr;  // open the ring before the first slot
      ListNode* node = m_pFirst;
      while (node != nullptr) {
        ListNode* next = node->m_pNext;
        node->Release();
        delete node;
        node = next;
      }
    }
    m_pFirst = nullptr;
    m_pWrite = nullptr;
    m_nCount = 0;
    m_nCapacity = 0;
    return 0;
  }

  int32_t GetCount() const { return m_nCount; }
  int32_t GetCapacity() const { return m_nCapacity; }
  bool IsEmpty() const { return m_nCount == 0; }

 private:
  static Slot* Next(ListNode* slot) { return static_cast<Slot*>(slot->m_pNext); }
  static const Slot* Next(const ListNode* slot) { return static_cast<const Slot*>(slot->m_pNext); }

  Slot* m_pFirst = nullptr;  // oldest queued entry
  Slot* m_pWrite = nullptr;  // slot that the next entry goes into
  int32_t m_nCount = 0;      // entries queued
  int32_t m_nCapacity = 0;   // slots in the ring
};
