// The real clocks move forward; the manual clock replaces them while installed.
#include <gtest/gtest.h>

#include "Platform/Clock.h"

namespace {

// One test times a real 20 ms sleep on both clocks; the other installs a manual clock, drives it
// through its fields and by sleeping, then takes it out again.
TEST(ClockTest, RealClockAndCounterMoveForward) {
  int64_t frequency = 0, c0 = 0, c1 = 0;
  ASSERT_TRUE(plat::QueryCounterFrequency(frequency));
  EXPECT_EQ(frequency, 1000000000);
  uint32_t m0 = plat::GetMilliseconds();
  ASSERT_TRUE(plat::QueryCounter(c0));
  plat::SleepMilliseconds(20);
  ASSERT_TRUE(plat::QueryCounter(c1));
  uint32_t m1 = plat::GetMilliseconds();
  EXPECT_GE(static_cast<uint32_t>(m1 - m0), 20u);  // unsigned difference, as the callers take it
  EXPECT_GE(c1 - c0, 20 * frequency / 1000);
}

TEST(ClockTest, ManualClockIsReadAndAdvancedBySleeping) {
  plat::ManualClock clock;
  clock.ms = 0xFFFFFFF0u;
  clock.count = 500;
  clock.frequency = 1000;
  plat::InstallManualClock(&clock);
  EXPECT_EQ(plat::GetMilliseconds(), 0xFFFFFFF0u);
  plat::SleepMilliseconds(0x20);  // wraps at 32 bits
  EXPECT_EQ(plat::GetMilliseconds(), 0x10u);
  int64_t v = 0;
  EXPECT_TRUE(plat::QueryCounter(v));
  // At 1000 counts a second one millisecond is one count, so the sleep of 32 ms moves 500 to 532.
  EXPECT_EQ(v, 500 + 0x20);
  EXPECT_TRUE(plat::QueryCounterFrequency(v));
  EXPECT_EQ(v, 1000);

  clock.frequency = 0;
  EXPECT_TRUE(plat::QueryCounterFrequency(v));
  EXPECT_EQ(v, 0);
  clock.failFrequency = true;
  // The 7 shows that a failed query leaves the output untouched, whereas a frequency of 0 is still
  // a success.
  v = 7;
  EXPECT_FALSE(plat::QueryCounterFrequency(v));
  EXPECT_EQ(v, 7);

  // The installed clock is a local, so it must be removed before the test returns.
  plat::InstallManualClock(nullptr);
  EXPECT_TRUE(plat::QueryCounterFrequency(v));
  EXPECT_EQ(v, 1000000000);
}

}  // namespace
