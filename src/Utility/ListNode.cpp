// The intrusive lists: NodeList and the non-owning ObjectList of the input layers.
#include "Utility/ListNode.h"

#include "Utility/ProcessObject.h"

NodeList::~NodeList() = default;

ListNode* NodeList::PushBack(ListNode* node) {
  if (node == nullptr) return nullptr;
  node->m_pPrev = m_pLast;
  node->m_pNext = nullptr;
  if (m_pLast != nullptr)
    m_pLast->m_pNext = node;
  else
    m_pFirst = node;
  m_pLast = node;
  ++m_nCount;
  return node;
}

ListNode* NodeList::PopFront() {
  if (m_nCount == 0) return m_pFirst;
  ListNode* node = m_pFirst;
  m_pFirst = node->m_pNext;
  if (m_pFirst != nullptr)
    m_pFirst->m_pPrev = nullptr;
  else
    m_pLast = nullptr;
  node->m_pPrev = nullptr;
  node->m_pNext = nullptr;
  --m_nCount;
  return node;
}

bool NodeList::Contains(const ListNode* node) const {
  if (node == nullptr) return false;
  for (const ListNode* n = m_pFirst; n != nullptr; n = n->m_pNext)
    if (n == node) return true;
  return false;
}

ListNode* NodeList::Remove(ListNode* node) {
  // A node of another list (or of none) would corrupt both lists' links and counts; the walk is
  // cheap for the short lists the game keeps.
  if (m_nCount == 0 || !Contains(node)) return node;
  if (node->m_pPrev != nullptr)
    node->m_pPrev->m_pNext = node->m_pNext;
  else
    m_pFirst = node->m_pNext;
  if (node->m_pNext != nullptr)
    node->m_pNext->m_pPrev = node->m_pPrev;
  else
    m_pLast = node->m_pPrev;
  node->m_pPrev = nullptr;
  node->m_pNext = nullptr;
  --m_nCount;
  return node;
}

int NodeList::Release() {
  while (m_nCount > 0) {
    ListNode* node = PopFront();
    node->Release();
    delete node;
  }
  return 0;
}

ObjectList::~ObjectList() {
  // The objects outlive the list; they keep no links into it.
  ListNode* node = m_pFirst;
  while (node != nullptr) {
    ListNode* next = node->m_pNext;
    node->m_pPrev = nullptr;
    node->m_pNext = nullptr;
    node = next;
  }
  m_pFirst = m_pLast = nullptr;
  m_nCount = 0;
}

ProcessObject* ObjectList::Add(ProcessObject* object) {
  PushBack(object);
  return object;
}

ProcessObject* ObjectList::GetFirstObject() const { return static_cast<ProcessObject*>(m_pFirst); }

ProcessObject* ObjectList::GetNextObject(const ProcessObject* object) {
  return object != nullptr ? static_cast<ProcessObject*>(object->m_pNext) : nullptr;
}
