// Tests of the circular queue: the event ring's push, pop and overflow, and the text-line queue.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "Utility/EventRing.h"

namespace {

// A circular queue of fixed capacity is tested in two forms, EventRing for input events and
// TextLineQueue for text. Events are told apart by their key: Ev makes one from a number and Keys
// reads the numbers back from oldest to newest without taking them out. The shared rule is that a
// push into a full queue drops the oldest item, while a queue without slots ignores the push.
// Hand-picked capacities, a long run against a deque and long texts check this.
InputEvent Ev(int key) { return InputEvent::Make(key, EVK_DOWN, 0, key * 1.5); }

std::vector<int> Keys(const EventRing& ring) {
  std::vector<int> keys;
  ring.ForEach([&](const InputEvent& e) { keys.push_back(e.GetKey()); });
  return keys;
}

TEST(EventRingTest, FreshRingIsEmptyAndFifo) {
  EventRing ring(OBJECT_EVENT_RING_SIZE);
  EXPECT_EQ(ring.GetCapacity(), 20);
  EXPECT_EQ(ring.GetCount(), 0);
  // The key 99 is a marker: a failed Pop must leave the caller's event as it was.
  InputEvent out = Ev(99);
  EXPECT_FALSE(ring.Pop(out));
  EXPECT_EQ(out.GetKey(), 99);  // untouched

  ring.Push(InputEvent::Make(7, EVK_UP, 500, 12345.25));
  ring.Push(Ev(8));
  ASSERT_TRUE(ring.Pop(out));
  EXPECT_EQ(out.GetKey(), 7);
  EXPECT_EQ(out.GetKind(), EVK_UP);
  EXPECT_EQ(out.GetValue(), 500);
  EXPECT_EQ(out.m_nReserved, 0);
  EXPECT_DOUBLE_EQ(out.GetTime(), 12345.25);
  ASSERT_TRUE(ring.Pop(out));
  EXPECT_EQ(out.GetKey(), 8);
  EXPECT_EQ(ring.GetCount(), 0);
}

TEST(EventRingTest, FullRingLosesItsOldestEntries) {
  struct Case {
    int capacity;
    int pushes;
  };
  for (const Case c : {Case{1, 2}, Case{3, 4}, Case{3, 10}, Case{20, 21}, Case{100, 250}}) {
    SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << ", pushes " << c.pushes);
    EventRing ring(c.capacity);
    // With capacity 3 and 10 pushes, keys 0 to 6 are lost and 7, 8 and 9 stay, so the count is 3
    // and the first Pop gives 7.
    for (int i = 0; i < c.pushes; ++i) ring.Push(Ev(i));
    EXPECT_EQ(ring.GetCount(), c.capacity);
    std::vector<int> expected;
    for (int i = c.pushes - c.capacity; i < c.pushes; ++i) expected.push_back(i);
    EXPECT_EQ(Keys(ring), expected);
    InputEvent out;
    ASSERT_TRUE(ring.Pop(out));
    EXPECT_EQ(out.GetKey(), c.pushes - c.capacity);  // one beyond full: the second-oldest
  }
}

TEST(EventRingTest, MatchesADropOldestModelOverManyWraps) {
  // The fixed seed makes the same sequence of pushes and pops on each run, so a failure can be
  // repeated.
  std::mt19937 random(1234);
  EventRing ring(5);
  std::deque<int> model;
  int next = 0;
  for (int step = 0; step < 5000; ++step) {
    // About two steps in three push, which keeps the ring of 5 often full, while the pops between
    // them shift the place where it wraps.
    if (random() % 3 != 0) {
      ring.Push(Ev(next));
      model.push_back(next++);
      // The deque has no limit of its own, so dropping its front here is what states the overflow
      // rule.
      if (model.size() > 5) model.pop_front();
    } else {
      InputEvent out;
      const bool got = ring.Pop(out);
      // Pop must fail exactly when the model is empty.
      ASSERT_EQ(got, !model.empty());
      if (got) {
        ASSERT_EQ(out.GetKey(), model.front());
        model.pop_front();
      }
    }
    ASSERT_EQ(ring.GetCount(), static_cast<int>(model.size()));
  }
  EXPECT_EQ(Keys(ring), std::vector<int>(model.begin(), model.end()));
}

TEST(EventRingTest, AtLooksFromTheOldestWithinTheCount) {
  EventRing ring(4);
  for (int i = 0; i < 6; ++i) ring.Push(Ev(i));  // holds 2..5
  ASSERT_NE(ring.At(0), nullptr);
  EXPECT_EQ(ring.At(0)->GetKey(), 2);
  EXPECT_EQ(ring.At(3)->GetKey(), 5);
  // The valid indexes run from 0 to the count less one, so with four events index 4 is already
  // outside.
  EXPECT_EQ(ring.At(4), nullptr);
  EXPECT_EQ(ring.At(-1), nullptr);
  EXPECT_EQ(ring.GetCount(), 4);  // looking takes nothing
}

TEST(EventRingTest, ClearKeepsTheRingAndReleaseRemovesIt) {
  EventRing ring(3);
  ring.Push(Ev(1));
  ring.Push(Ev(2));
  ring.Clear();
  EXPECT_EQ(ring.GetCount(), 0);
  EXPECT_EQ(ring.GetCapacity(), 3);
  ring.Push(Ev(3));
  // Only the new key is there: Clear must not let 1 and 2 come back.
  EXPECT_EQ(Keys(ring), std::vector<int>{3});

  ring.Release();
  EXPECT_EQ(ring.GetCount(), 0);
  EXPECT_EQ(ring.GetCapacity(), 0);
  // A released queue ignores pushes instead of writing through a missing slot.
  ring.Push(Ev(4));
  InputEvent out;
  EXPECT_FALSE(ring.Pop(out));
  EXPECT_EQ(ring.At(0), nullptr);
  ring.Release();  // twice is harmless

  EventRing none(0);
  none.Push(Ev(5));
  EXPECT_EQ(none.GetCount(), 0);
  // Create gives slots to a queue that had none, and pushes count from then on; the earlier key 5
  // is not kept.
  EXPECT_EQ(none.Create(2), 1);
  none.Push(Ev(6));
  EXPECT_EQ(Keys(none), std::vector<int>{6});
}

TEST(TextLineQueueTest, KeepsItsOwnCopyOfLongAndShortTexts) {
  const std::string longText(700, 'x');  // beyond the inline buffer
  TextLineQueue lines(6);
  {
    ShortString caller;
    caller.SetText(longText.c_str());
    lines.Push(caller);
    // The same item is changed after its push. If the queue shared its text, the first line would
    // now read "short line" too.
    caller.SetText("short line");
    lines.Push(caller);
  }  // the caller's item is gone
  ASSERT_EQ(lines.GetCount(), 2);
  EXPECT_EQ(std::string(lines.At(0)->GetText()), longText);
  EXPECT_EQ(std::string(lines.At(1)->GetText()), "short line");

  ShortString out;
  ASSERT_TRUE(lines.Pop(out));
  EXPECT_EQ(std::string(out.GetText()), longText);
  EXPECT_EQ(out.GetLength(), 700);
}

TEST(TextLineQueueTest, OverflowWithLongTextsKeepsTheNewestLines) {
  TextLineQueue lines(6);
  for (int i = 0; i < 9; ++i) {
    ShortString s;
    // Each text repeats one letter, from a to i. Nine pushes into six slots drop a, b and c, so
    // the oldest line left starts with d, which is 'a' + 3.
    s.SetText((std::string(300, 'a' + i)).c_str());
    lines.Push(s);
  }
  ASSERT_EQ(lines.GetCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(lines.At(i)->GetAt(0), 'a' + 3 + i);
  lines.Release();  // every heap text is freed (the leak checker watches)
  EXPECT_EQ(lines.GetCapacity(), 0);
}

}  // namespace
