// The monotonic millisecond clock, the nanosecond counter, sleeping, and the test clock hook.
#include "Platform/Clock.h"

#include <time.h>

#include <cerrno>

namespace plat {

namespace {

// Answers time queries and sleeps from the system's monotonic clock unless a test clock is
// installed. Each call loads one shared atomic pointer first and, when it is set, works on that
// object instead. The pointer does not own the clock, so the object must outlive its installation
// and calls still using it. The release store pairs with the acquire loads, so fields filled in
// before installing are visible to other threads.
std::atomic<ManualClock*> g_manualClock{nullptr};

int64_t MonotonicNanoseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

uint32_t GetMilliseconds() {
  if (ManualClock* clock = g_manualClock.load(std::memory_order_acquire)) return clock->ms.load();
  // Truncating to 32 bits gives the wrap-around every time-out test is written for.
  return static_cast<uint32_t>(static_cast<uint64_t>(MonotonicNanoseconds() / 1000000));
}

bool QueryCounter(int64_t& count) {
  if (ManualClock* clock = g_manualClock.load(std::memory_order_acquire)) {
    count = clock->count.load();
    return true;
  }
  count = MonotonicNanoseconds();
  return true;
}

bool QueryCounterFrequency(int64_t& frequency) {
  if (ManualClock* clock = g_manualClock.load(std::memory_order_acquire)) {
    if (clock->failFrequency.load()) return false;
    frequency = clock->frequency.load();
    return true;
  }
  frequency = 1000000000;
  return true;
}

void SleepMilliseconds(uint32_t ms) {
  if (ManualClock* clock = g_manualClock.load(std::memory_order_acquire)) {
    clock->ms.fetch_add(ms);
    // Multiplied before dividing to keep precision: 5 ms at frequency 1000000 adds 5000 counts.
    clock->count.fetch_add(static_cast<int64_t>(ms) * clock->frequency.load() / 1000);
    if (clock->onSleep) clock->onSleep(clock->ms.load());
    return;
  }
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000};
  // An interrupted nanosleep writes the remaining time back into ts, so the retry sleeps only the
  // rest.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

void InstallManualClock(ManualClock* clock) { g_manualClock.store(clock, std::memory_order_release); }

bool IsManualClockInstalled() { return g_manualClock.load(std::memory_order_acquire) != nullptr; }

}  // namespace plat
