// Clocks: the millisecond clock that every time stamp of the game comes from, the
// high-resolution counter, sleeping, and a clock that tests set by hand.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace plat {

// Milliseconds since an arbitrary start, wrapping at 32 bits. Key time stamps use this clock too.
uint32_t GetMilliseconds();
// The high-resolution counter and its frequency (counts per second). False when unavailable.
bool QueryCounter(int64_t& count);
bool QueryCounterFrequency(int64_t& frequency);
void SleepMilliseconds(uint32_t ms);

// A clock that tests drive: while installed, GetMilliseconds returns its ms, QueryCounter its count
// and QueryCounterFrequency its frequency (0 makes the query report 0, failFrequency makes it fail),
// and SleepMilliseconds advances it instead of sleeping. The fields are atomic because the input and
// network threads read the clock while a test moves it on the main thread.
struct ManualClock {
  std::atomic<uint32_t> ms = 0;
  std::atomic<int64_t> count = 0;
  std::atomic<int64_t> frequency = 1000000;
  std::atomic<bool> failFrequency = false;
  // Called on the sleeping thread after each SleepMilliseconds has advanced the clock, with the new
  // ms: what a test makes happen "during" a sleep. Set it while no other thread sleeps on the clock.
  std::function<void(uint32_t ms)> onSleep;
};
void InstallManualClock(ManualClock* clock);  // null restores the real clock
bool IsManualClockInstalled();

}  // namespace plat
