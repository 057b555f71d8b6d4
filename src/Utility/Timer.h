// The frame clocks: Timer with the time-out test, the millisecond TickTimer and the
// high-resolution SystemTimer.
#pragma once

#include <atomic>
#include <cstdint>

#include "Utility/ProcessObject.h"

constexpr uint32_t TICK_TIMER_GROUP = 0x10000000;
constexpr uint32_t SYSTEM_TIMER_GROUP = 0x20000000;

// A clock read once per frame: every reading during a frame is the time taken at its start.
class Timer : public ProcessObject {
 public:
  int Release() override { return 0; }
  int Init(uint32_t groupId, intptr_t arg) override;
  virtual int Start() = 0;  // takes the first reading

  // The frame's time stamp in milliseconds. Other threads read it too (one 32-bit load).
  uint32_t GetTime() const { return m_nNow.load(std::memory_order_relaxed); }
  // Milliseconds between the last two updates.
  uint32_t GetDelta() const { return m_nDelta; }
  // 1 when (now - mark) > interval as unsigned 32-bit values; then, only when reset is exactly 1,
  // mark := now. Otherwise 0 and the mark is left alone.
  int Elapsed(uint32_t& mark, uint32_t interval, int reset) const;

 protected:
  std::atomic<uint32_t> m_nNow{0};  // ms at the last update
  uint32_t m_nPrev = 0;             // ms at the update before
  uint32_t m_nDelta = 0;            // now - previous
};

// The millisecond clock that the whole system reads; one instance, held in g_pTickTimer.
class TickTimer : public Timer {
 public:
  TickTimer();  // registers in g_pTickTimer and takes the first reading
  ~TickTimer() override;

  int Process() override { return static_cast<int>(Update()); }
  int Start() override;
  // previous := now; now := the millisecond clock; returns the (wrapping) difference.
  uint32_t Update();
};

// The high-resolution clock over the counter; one instance, held in g_pSystemTimer.
class SystemTimer : public Timer {
 public:
  SystemTimer();  // registers in g_pSystemTimer and takes the first reading
  ~SystemTimer() override;

  int Process() override { return static_cast<int>(Update()); }
  // Reads the frequency and the start count; reports and returns 0 when there is no usable
  // frequency (the clock then stays at 0).
  int Start() override;
  uint32_t Update();
  double GetSeconds() const { return m_dCurrent; }

 private:
  int64_t m_nStartCount = 0;        // counter at Start
  int64_t m_nFrequency = 0;         // counts per second
  double m_dSecondsPerCount = 0.0;  // 1 / frequency; 0 while the clock is unusable
  double m_dCurrent = 0.0;          // seconds since Start at the last update
  double m_dPrevious = 0.0;         // seconds at the update before
};

extern TickTimer* g_pTickTimer;
extern SystemTimer* g_pSystemTimer;
