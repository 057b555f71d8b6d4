// The frame clocks over the platform's millisecond clock and high-resolution counter.
#include "Utility/Timer.h"

#include "Platform/Clock.h"
#include "Platform/Text.h"
#include "Utility/ErrorBox.h"

// Both clocks follow one pattern: Start sets the baseline, then Update moves the current reading
// to previous, samples the platform clock and stores the new time and the delta. Elapsed compares
// GetTime with a mark the caller holds. Constructing a clock starts it and points its global at
// it.
TickTimer* g_pTickTimer = nullptr;
SystemTimer* g_pSystemTimer = nullptr;

int Timer::Init(uint32_t groupId, intptr_t arg) { return ProcessObject::Init(groupId, arg); }

// Unsigned subtraction survives the 32-bit wrap: mark 0xFFFFFFF0 and now 0x10 give 32. The test is
// strict, so an interval of 32 has not yet passed.
int Timer::Elapsed(uint32_t& mark, uint32_t interval, int reset) const {
  const uint32_t now = GetTime();
  if (now - mark > interval) {
    if (reset == 1) mark = now;
    return 1;
  }
  return 0;
}

TickTimer::TickTimer() {
  g_pTickTimer = this;
  TickTimer::Start();
}

TickTimer::~TickTimer() {
  // A newer clock may have taken the pointer, which must then stay.
  if (g_pTickTimer == this) g_pTickTimer = nullptr;
}

int TickTimer::Start() {
  const uint32_t now = plat::GetMilliseconds();
  m_nNow.store(now, std::memory_order_relaxed);
  m_nPrev = now;
  m_nDelta = 0;
  return 1;
}

uint32_t TickTimer::Update() {
  m_nPrev = GetTime();
  const uint32_t now = plat::GetMilliseconds();
  m_nNow.store(now, std::memory_order_relaxed);
  m_nDelta = now - m_nPrev;
  return m_nDelta;
}

SystemTimer::SystemTimer() {
  g_pSystemTimer = this;
  SystemTimer::Start();
}

SystemTimer::~SystemTimer() {
  if (g_pSystemTimer == this) g_pSystemTimer = nullptr;
}

int SystemTimer::Start() {
  m_dCurrent = 0.0;
  m_dPrevious = 0.0;
  m_dSecondsPerCount = 0.0;
  m_nStartCount = 0;
  int64_t frequency = 0;
  if (!plat::QueryCounterFrequency(frequency)) {
    ReportError(1, plat::Lit("경고"), plat::Lit("QueryPerformanceFrequency 처리 에러"));
    return 0;
  }
  m_nFrequency = frequency;
  if (frequency <= 0) {
    ReportError(1, plat::Lit("경고"), plat::Lit("m_TicksPerSecond 값을 얻지 못했습니다."));
    return 0;
  }
  m_dSecondsPerCount = 1.0 / static_cast<double>(frequency);
  int64_t count = 0;
  if (plat::QueryCounter(count)) m_nStartCount = count;
  return 1;
}

namespace {
// Milliseconds of a seconds reading as a wrapping 32-bit value (no undefined conversion for
// readings beyond 32 bits).
uint32_t ToMilliseconds(double seconds) { return static_cast<uint32_t>(static_cast<int64_t>(seconds * 1000.0)); }
}  // namespace

uint32_t SystemTimer::Update() {
  m_dPrevious = m_dCurrent;
  int64_t count = 0;
  // With a scale of 0 after a failed Start, or a failed counter query, the reading stays and the
  // delta is 0.
  if (m_dSecondsPerCount > 0.0 && plat::QueryCounter(count))
    m_dCurrent = static_cast<double>(count - m_nStartCount) * m_dSecondsPerCount;
  m_nPrev = ToMilliseconds(m_dPrevious);
  const uint32_t now = ToMilliseconds(m_dCurrent);
  m_nNow.store(now, std::memory_order_relaxed);
  // Subtracting whole milliseconds carries the fractions over: from 0, readings of 16.7, 33.4 and
  // 50.1 ms give 16, 17 and 17.
  m_nDelta = now - m_nPrev;
  return m_nDelta;
}
