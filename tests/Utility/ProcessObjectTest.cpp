// Tests of the intrusive lists, ProcessObject's flags and its event rings and input registration.
#include <gtest/gtest.h>

#include <vector>

#include "Utility/InputRegistry.h"
#include "Utility/ListNode.h"
#include "Utility/ProcessObject.h"

namespace {

// A node that counts its Release calls and its deletion.
struct CountingNode : ListNode {
  // Either counter may be null, which lets nodes on the stack be used without counting. The
  // counters are borrowed and must outlive the node.
  explicit CountingNode(int* released = nullptr, int* deleted = nullptr) : m_pReleased(released), m_pDeleted(deleted) {}
  ~CountingNode() override {
    if (m_pDeleted) ++*m_pDeleted;
  }
  // Counts but does not delete, so the release test can tell whether the list made both steps,
  // Release and then the deletion.
  int Release() override {
    if (m_pReleased) ++*m_pReleased;
    return 0;
  }
  int* m_pReleased;
  int* m_pDeleted;
};

// The smallest usable ProcessObject. Its Release gives back just the input queues, and one test
// leaves that call out on purpose to see what the destructor does.
class TestObject : public ProcessObject {
 public:
  int Release() override {
    ReleaseInputQueues();
    return 0;
  }
  int Init(uint32_t groupId, intptr_t arg) override { return ProcessObject::Init(groupId, arg); }
  int Process() override { return 0; }
};

// An input layer like the input manager's: registered objects are linked into an ObjectList.
class FakeRegistry : public InputRegistry {
 public:
  // Calls are counted apart from the layer's length, so a needless second registration shows even
  // if the list looks right.
  void Register(ProcessObject* object) override {
    ++m_nRegisterCalls;
    m_Layer.Add(object);
  }
  void Unregister(ProcessObject* object) override {
    ++m_nUnregisterCalls;
    m_Layer.Remove(object);
  }
  ObjectList m_Layer;
  int m_nRegisterCalls = 0;
  int m_nUnregisterCalls = 0;
};

// Collects the nodes front to back while checking that each back link names the node just visited.
// At the end the last visited node must be GetLast and the number of nodes must be GetCount; for
// an empty list that means a null last node and a count of 0.
std::vector<ListNode*> Walk(const NodeList& list) {
  std::vector<ListNode*> nodes;
  const ListNode* prev = nullptr;
  for (ListNode* n = list.GetFirst(); n != nullptr; n = n->m_pNext) {
    EXPECT_EQ(n->m_pPrev, prev) << "back link broken";
    prev = n;
    nodes.push_back(n);
  }
  EXPECT_EQ(list.GetLast(), prev);
  EXPECT_EQ(static_cast<size_t>(list.GetCount()), nodes.size());
  return nodes;
}

TEST(NodeListTest, PushPopAndRemoveKeepLinksAndCount) {
  NodeList list;
  CountingNode a, b, c;
  EXPECT_EQ(list.PushBack(&a), &a);
  list.PushBack(&b);
  list.PushBack(&c);
  EXPECT_EQ(Walk(list), (std::vector<ListNode*>{&a, &b, &c}));

  EXPECT_EQ(list.Remove(&b), &b);  // the middle
  EXPECT_EQ(Walk(list), (std::vector<ListNode*>{&a, &c}));
  EXPECT_EQ(list.Remove(&c), &c);  // the last
  EXPECT_EQ(Walk(list), (std::vector<ListNode*>{&a}));

  // b was removed earlier and goes in again, so Remove has to leave a node fit for reuse.
  list.PushBack(&b);
  EXPECT_EQ(list.PopFront(), &a);
  // A popped node must let go of its old neighbour; otherwise a would still lead to b, which is in
  // the list.
  EXPECT_EQ(a.m_pNext, nullptr);
  EXPECT_EQ(Walk(list), (std::vector<ListNode*>{&b}));

  // The only node: first, last and count all become zero.
  EXPECT_EQ(list.Remove(&b), &b);
  EXPECT_EQ(list.GetFirst(), nullptr);
  EXPECT_EQ(list.GetLast(), nullptr);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(NodeListTest, EmptyListPopFrontAndRemoveChangeNothing) {
  NodeList list;
  CountingNode a;
  EXPECT_EQ(list.PopFront(), nullptr);
  // Remove hands back its argument even when the node is in no list, so the return value does not
  // say whether anything was unlinked.
  EXPECT_EQ(list.Remove(&a), &a);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetFirst(), nullptr);
  EXPECT_EQ(list.GetLast(), nullptr);
  EXPECT_EQ(a.m_pPrev, nullptr);
  EXPECT_EQ(a.m_pNext, nullptr);
}

TEST(NodeListTest, RemovingANodeOfAnotherListLeavesBothLists) {
  NodeList first, second;
  CountingNode a, b, x, y;
  first.PushBack(&a);
  first.PushBack(&b);
  second.PushBack(&x);
  second.PushBack(&y);
  // x has no previous node and y has no next one. A Remove that took such a null link to mean "the
  // first or last node of this list" would overwrite the ends of the wrong list.
  first.Remove(&x);  // x belongs to the second list
  first.Remove(&y);
  EXPECT_EQ(Walk(first), (std::vector<ListNode*>{&a, &b}));
  EXPECT_EQ(Walk(second), (std::vector<ListNode*>{&x, &y}));
}

TEST(NodeListTest, ReleaseReleasesAndDeletesEveryNode) {
  int released = 0, deleted = 0;
  NodeList list;
  // The nodes come from new because Release deletes them; a node on the stack must be taken out
  // before its list is released.
  for (int i = 0; i < 3; ++i) list.PushBack(new CountingNode(&released, &deleted));
  list.Release();
  EXPECT_EQ(released, 3);
  EXPECT_EQ(deleted, 3);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetFirst(), nullptr);
}

TEST(ObjectListTest, DeletingTheListLeavesTheObjectsUnlinked) {
  TestObject a, b;
  {
    // The inner block ends the list before the objects. Unlike NodeList's Release above, the end
    // of an ObjectList must not delete its members, which live on the stack here.
    ObjectList list;
    list.Add(&a);
    list.Add(&b);
    EXPECT_EQ(list.GetFirstObject(), &a);
    EXPECT_EQ(ObjectList::GetNextObject(&a), &b);
  }
  // Still alive (ASan would report a use after free) and no longer pointing at each other.
  EXPECT_EQ(a.m_pNext, nullptr);
  EXPECT_EQ(b.m_pPrev, nullptr);
  EXPECT_EQ(a.GetDrawFlag(), 1);
}

class ProcessObjectTest : public ::testing::Test {
 protected:
  // The installed registry is a member of the fixture, so the global pointer is cleared before the
  // fixture goes. The test's own objects are already destroyed by then and could still unregister.
  void TearDown() override { SetInputRegistry(nullptr); }
  FakeRegistry m_Registry;
};

TEST_F(ProcessObjectTest, ConstructedWithOnlyDrawAndEnabledSet) {
  TestObject o;
  EXPECT_EQ(o.GetGroupId(), 0u);
  EXPECT_EQ(o.GetDrawFlag(), 1);
  EXPECT_EQ(o.GetEnabled(), 1);
  EXPECT_EQ(o.GetMouseTracking(), 0);
  EXPECT_EQ(o.WantsKeyboard(), 0);
  EXPECT_EQ(o.WantsMouse(), 0);
  EXPECT_EQ(o.GetKeyboardQueue(), nullptr);
  EXPECT_EQ(o.GetMouseQueue(), nullptr);
  EXPECT_EQ(o.m_pPrev, nullptr);
  EXPECT_EQ(o.m_nIndex, 0);
  EXPECT_EQ(o.Init(0x70000000u, 0), 1);
  EXPECT_EQ(o.GetGroupId(), 0x70000000u);
}

TEST_F(ProcessObjectTest, DrawAndEnabledFlagsAreIndependent) {
  TestObject o;
  // The setters return the value just set, not the previous one.
  EXPECT_EQ(o.SetDrawFlag(0), 0);
  EXPECT_EQ(o.GetEnabled(), 1);  // hidden, still takes input
  EXPECT_EQ(o.SetDrawFlag(1), 1);
  EXPECT_EQ(o.SetEnabled(0), 0);
  EXPECT_EQ(o.GetDrawFlag(), 1);  // disabled, still drawn
}

TEST_F(ProcessObjectTest, EnableInputQueuesCreatesRequestedRingsAndRegistersOnce) {
  // The registry has to be in place before the queues are enabled: without one the rings are made
  // but the object is not registered.
  SetInputRegistry(&m_Registry);
  TestObject o;
  EXPECT_EQ(o.EnableInputQueues(1, 0), 1);
  ASSERT_NE(o.GetKeyboardQueue(), nullptr);
  EXPECT_EQ(o.GetMouseQueue(), nullptr);
  EXPECT_EQ(o.GetKeyboardQueue()->GetCapacity(), 20);
  EXPECT_EQ(o.GetKeyboardQueue()->GetCount(), 0);
  EventRing* keyboard = o.GetKeyboardQueue();

  EXPECT_EQ(o.EnableInputQueues(1, 1), 1);
  EXPECT_EQ(o.GetKeyboardQueue(), keyboard);  // an existing ring is kept
  ASSERT_NE(o.GetMouseQueue(), nullptr);
  EXPECT_EQ(o.GetMouseQueue()->GetCapacity(), 20);
  // The second call added the mouse ring to an object that was already registered, so the count of
  // calls stays at 1.
  EXPECT_EQ(m_Registry.m_nRegisterCalls, 1);
  EXPECT_EQ(m_Registry.m_Layer.GetCount(), 1);

  o.Release();
  EXPECT_EQ(m_Registry.m_Layer.GetCount(), 0);
  EXPECT_EQ(o.GetKeyboardQueue(), nullptr);
  EXPECT_EQ(o.WantsKeyboard(), 0);
  EXPECT_FALSE(o.IsRegistered());
}

TEST_F(ProcessObjectTest, BothFlagsClearDeletesRingsWithoutRegistering) {
  TestObject o;
  o.EnableInputQueues(1, 1);  // no input manager yet: rings, no registration
  EXPECT_NE(o.GetKeyboardQueue(), nullptr);
  EXPECT_FALSE(o.IsRegistered());
  SetInputRegistry(&m_Registry);
  // The arguments are keyboard and mouse. With both 0 the rings go and the result is 0, and having
  // a registry by now makes no difference.
  EXPECT_EQ(o.EnableInputQueues(0, 0), 0);
  EXPECT_EQ(o.GetKeyboardQueue(), nullptr);
  EXPECT_EQ(o.GetMouseQueue(), nullptr);
  EXPECT_EQ(m_Registry.m_nRegisterCalls, 0);
}

TEST_F(ProcessObjectTest, ReleaseAfterClearingBothFlagsStillUnregisters) {
  SetInputRegistry(&m_Registry);
  TestObject o;
  o.EnableInputQueues(1, 1);
  // Clearing both flags does not take the object out of the layer; ReleaseInputQueues does that,
  // so it must still run afterwards.
  o.EnableInputQueues(0, 0);  // still in the layer
  EXPECT_EQ(m_Registry.m_Layer.GetCount(), 1);
  o.ReleaseInputQueues();
  EXPECT_EQ(m_Registry.m_Layer.GetCount(), 0);
  EXPECT_EQ(m_Registry.m_nUnregisterCalls, 1);
}

TEST_F(ProcessObjectTest, DeletingARegisteredObjectRemovesItFromTheLayer) {
  SetInputRegistry(&m_Registry);
  TestObject keeper;
  keeper.EnableInputQueues(1, 0);
  {
    // Its destructor has to unregister it, or the layer would keep a pointer to a dead object on
    // the stack.
    TestObject forgetful;  // never calls Release
    forgetful.EnableInputQueues(0, 1);
    EXPECT_EQ(m_Registry.m_Layer.GetCount(), 2);
  }
  // Walk also checks keeper's links, which pointed at the object that is gone.
  EXPECT_EQ(Walk(m_Registry.m_Layer), (std::vector<ListNode*>{&keeper}));
  keeper.Release();
}

}  // namespace
