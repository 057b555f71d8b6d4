// Tests of the locked keyboard ring with one pushing thread and one popping thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Utility/LockedEventRing.h"

namespace {

// Pushes count numbered events from a second thread while this thread pops; returns the keys that
// came out, in order.
std::vector<int> RunProducerConsumer(LockedEventRing& ring, int count) {
  std::atomic<bool> done{false};
  std::thread producer([&] {
    for (int i = 0; i < count; ++i) {
      ring.Push(InputEvent::Make(i, EVK_DOWN, 0, static_cast<double>(i)));
      if (i % 64 == 0) std::this_thread::yield();
    }
    done.store(true, std::memory_order_release);
  });
  std::vector<int> received;
  InputEvent e;
  for (;;) {
    const bool finished = done.load(std::memory_order_acquire);
    while (ring.Pop(e)) {
      EXPECT_EQ(e.GetTime(), static_cast<double>(e.GetKey()));  // entries arrive whole
      received.push_back(e.GetKey());
    }
    if (finished) break;  // nothing can arrive after the final drain
    std::this_thread::yield();
  }
  producer.join();
  return received;
}

TEST(KeyboardRingThreadTest, WithRoomEveryEventArrivesOnceInOrder) {
  constexpr int kEvents = 20000;
  LockedEventRing ring(kEvents);
  const std::vector<int> received = RunProducerConsumer(ring, kEvents);
  ASSERT_EQ(received.size(), static_cast<size_t>(kEvents));
  for (int i = 0; i < kEvents; ++i) ASSERT_EQ(received[i], i);
  EXPECT_EQ(ring.Count(), 0);
}

TEST(KeyboardRingThreadTest, OnOverflowWhatArrivesIsIncreasingAndEndsWithTheLast) {
  constexpr int kEvents = 50000;
  LockedEventRing ring(8);
  EXPECT_EQ(ring.Capacity(), 8);
  const std::vector<int> received = RunProducerConsumer(ring, kEvents);
  ASSERT_FALSE(received.empty());
  for (size_t i = 1; i < received.size(); ++i) ASSERT_LT(received[i - 1], received[i]);
  EXPECT_EQ(received.back(), kEvents - 1);
}

TEST(KeyboardRingThreadTest, ClearEmptiesAndTheRingKeepsWorking) {
  LockedEventRing ring(100);
  for (int i = 0; i < 150; ++i) ring.Push(InputEvent::Make(i, EVK_UP));
  EXPECT_EQ(ring.Count(), 100);
  InputEvent e;
  ASSERT_TRUE(ring.Pop(e));
  EXPECT_EQ(e.GetKey(), 50);
  ring.Clear();
  EXPECT_EQ(ring.Count(), 0);
  EXPECT_FALSE(ring.Pop(e));
  ring.Push(InputEvent::Make(7, EVK_DOWN));
  ASSERT_TRUE(ring.Pop(e));
  EXPECT_EQ(e.GetKey(), 7);
}

}  // namespace
