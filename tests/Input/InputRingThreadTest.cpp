// The keyboard path across threads: key items delivered on one thread become lane events that the
// input manager hands out on another, while the main thread also changes modes and acquisition.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "InputTestSupport.h"

namespace {

using inputtest::InputFixture;
using inputtest::Probe;

constexpr uint32_t kPlayMode = 0x8300;

class RingThreadTest : public InputFixture {};

TEST_F(RingThreadTest, EveryPressAndReleaseArrivesOnceInOrderWithItsTime) {
  constexpr int kPresses = 3000;
  Probe probe;
  Manager().SetMode(kPlayMode);
  std::atomic<int> received{0};
  std::thread producer([&] {
    for (int i = 0; i < kPresses; ++i) {
      // Stay within the rings' room: the test is about order and integrity, not overflow.
      while (2 * i - received.load(std::memory_order_acquire) > 16) std::this_thread::yield();
      const uint8_t scan = (i % 2 == 0) ? 31 : 38;  // lanes 1 and 7
      plat::InjectKeyItem(scan, true, static_cast<uint32_t>(10 * i));
      plat::InjectKeyItem(scan, false, static_cast<uint32_t>(10 * i + 5));
    }
  });
  while (received.load() < 2 * kPresses) {
    m_pManager->Process();
    received.store(static_cast<int>(probe.m_vKeys.size()), std::memory_order_release);
    std::this_thread::yield();
  }
  producer.join();
  ASSERT_EQ(probe.m_vKeys.size(), static_cast<size_t>(2 * kPresses));
  for (int i = 0; i < kPresses; ++i) {
    const InputEvent& down = probe.m_vKeys[2 * i];
    const InputEvent& up = probe.m_vKeys[2 * i + 1];
    const int lane = (i % 2 == 0) ? IK_LANE1 : IK_LANE7;
    ASSERT_EQ(down.GetKey(), lane) << i;
    ASSERT_EQ(down.GetKind(), EVK_DOWN) << i;
    ASSERT_EQ(down.GetTime(), 10.0 * i) << i;
    ASSERT_EQ(up.GetKey(), lane) << i;
    ASSERT_EQ(up.GetKind(), EVK_UP) << i;
    ASSERT_EQ(up.GetTime(), 10.0 * i + 5) << i;
  }
}

// Keys queued with SDL from another thread while the main thread waits in its frames' waits: each
// is taken by a wait, in order, stamped no earlier than it was queued.
TEST_F(RingThreadTest, KeysQueuedWhileTheMainThreadWaitsArriveInOrderStampedAfterTheyCame) {
  constexpr int kChanges = 1000;
  Probe probe;
  Manager().SetMode(kPlayMode);
  std::vector<uint32_t> queuedAt(kChanges);
  std::atomic<int> received{0};
  std::thread producer([&] {
    for (int i = 0; i < kChanges; ++i) {
      while (i - received.load(std::memory_order_acquire) > 16) std::this_thread::yield();
      queuedAt[i] = plat::GetMilliseconds();
      ASSERT_TRUE(plat::QueueKeyEvent(i % 4 < 2 ? 31 : 38, i % 2 == 0));  // lanes 1 and 7, down and up
    }
  });
  for (int frame = 0; received.load() < kChanges && frame < 200000; ++frame) {
    plat::WaitTakingEvents(2);
    m_pManager->Process();
    received.store(static_cast<int>(probe.m_vKeys.size()), std::memory_order_release);
  }
  producer.join();
  ASSERT_EQ(probe.m_vKeys.size(), static_cast<size_t>(kChanges));
  for (int i = 0; i < kChanges; ++i) {
    const InputEvent& e = probe.m_vKeys[i];
    ASSERT_EQ(e.GetKey(), i % 4 < 2 ? IK_LANE1 : IK_LANE7) << i;
    ASSERT_EQ(e.GetKind(), i % 2 == 0 ? EVK_DOWN : EVK_UP) << i;
    ASSERT_GE(e.GetTime(), static_cast<double>(queuedAt[i])) << i;
    if (i > 0) ASSERT_GE(e.GetTime(), probe.m_vKeys[i - 1].GetTime()) << i;
  }
}

TEST_F(RingThreadTest, ModeAndAcquisitionChangesRaceSafelyWithDeliveries) {
  Probe probe;
  std::atomic<bool> stop{false};
  std::thread producer([&] {
    uint32_t t = 0;
    while (!stop.load(std::memory_order_acquire)) {
      for (uint8_t scan : {uint8_t(31), uint8_t(1), uint8_t(28), uint8_t(0x9C)}) {
        plat::InjectKeyItem(scan, true, ++t);
        plat::InjectKeyItem(scan, false, ++t);
      }
    }
  });
  const uint32_t modes[] = {kPlayMode, 0x30C, 0x314, 0};
  for (int round = 0; round < 400; ++round) {
    Manager().SetMode(modes[round % 4]);
    if (round % 7 == 0) {
      Device().Unacquire();
      Device().Acquire();
    }
    if (round % 50 == 0) Device().LoadKeyConfig();
    m_pManager->Process();
  }
  stop.store(true, std::memory_order_release);
  producer.join();
  m_pManager->Process();
  // Every event that came out is whole: a known kind with a key of its mode.
  for (const InputEvent& e : probe.m_vKeys) {
    ASSERT_TRUE(e.GetKind() == EVK_DOWN || e.GetKind() == EVK_UP);
    ASSERT_TRUE(e.GetKey() > 0 && e.GetKey() < 256);
  }
}

}  // namespace
