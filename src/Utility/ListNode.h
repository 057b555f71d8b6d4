// The intrusive list node at the root of every game object, and the lists built from it.
#pragma once

#include <cstdint>

class ProcessObject;

// A node that links into one intrusive doubly linked list (or into a ring of queue slots).
class ListNode {
 public:
  ListNode() = default;
  ListNode(const ListNode&) = delete;  // links belong to one list; nodes are never copied
  ListNode& operator=(const ListNode&) = delete;
  virtual ~ListNode() = default;

  virtual int Release() { return 0; }   // clears the object's contents; nothing for a bare node
  virtual int Reserved() { return 0; }  // unused; keeps its place among the operations
  virtual uint32_t GetGroupId() const { return 0; }

  ListNode* m_pPrev = nullptr;  // previous node in the list or ring
  ListNode* m_pNext = nullptr;  // next node in the list or ring
  int32_t m_nIndex = 0;         // slot number in a ring, 0 otherwise
};

// An intrusive doubly linked list of ListNodes. Deleting the list leaves its nodes alone (only
// Release deletes them).
class NodeList : public ListNode {
 public:
  NodeList() = default;
  ~NodeList() override;

  // Appends the node; returns it.
  ListNode* PushBack(ListNode* node);
  // Unlinks and returns the first node; with an empty list returns the first-node field (null).
  ListNode* PopFront();
  // Unlinks the node; does nothing when the list is empty or the node is not in this list.
  ListNode* Remove(ListNode* node);
  // True when the node is linked into this list.
  bool Contains(const ListNode* node) const;
  // Pops every node, releases it and deletes it.
  int Release() override;

  ListNode* GetFirst() const { return m_pFirst; }
  ListNode* GetLast() const { return m_pLast; }
  int32_t GetCount() const { return m_nCount; }

 protected:
  ListNode* m_pFirst = nullptr;  // oldest appended node
  ListNode* m_pLast = nullptr;   // newest appended node
  int32_t m_nCount = 0;          // nodes linked
};

// The ProcessObjects registered with one input layer. It links the objects through their own node
// fields and does not own them: deleting the list unlinks the objects and leaves them alive.
class ObjectList : public NodeList {
 public:
  ObjectList() = default;
  ~ObjectList() override;

  ProcessObject* Add(ProcessObject* object);
  ProcessObject* GetFirstObject() const;
  // The object after this one in the list, or null.
  static ProcessObject* GetNextObject(const ProcessObject* object);
};
