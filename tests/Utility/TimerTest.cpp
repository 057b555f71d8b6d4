// Tests of the frame clocks over a manual clock: Elapsed, the tick clock's delta and the
// high-resolution clock's start-up reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Clock.h"
#include "Platform/MessageBox.h"
#include "Platform/Text.h"
#include "Utility/AppServices.h"
#include "Utility/Timer.h"

namespace {

// Both frame clocks run on a ManualClock that the tests move by hand, so nothing waits for real
// time. SetUp installs the clock and the message box hook before a timer is built, because the
// constructors already read the clock and may raise a warning, which lands in m_Boxes. After that
// a timer's time moves only through Update or Process, so each test sets the clock, updates and
// compares.
class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAppServices(nullptr);
    plat::InstallManualClock(&m_Clock);
    plat::SetMessageBoxHook([this](const char* caption, const char* text) { m_Boxes.push_back({caption, text}); });
  }
  void TearDown() override {
    // The hook holds this and the clock is a member, so both are taken out before the fixture is
    // destroyed.
    plat::SetMessageBoxHook(nullptr);
    plat::InstallManualClock(nullptr);
  }
  plat::ManualClock m_Clock;
  std::vector<std::pair<std::string, std::string>> m_Boxes;
};

TEST_F(TimerTest, TickTimerTracksTheClockAndWraps) {
  // Starts 16 ms before the 32-bit counter wraps.
  m_Clock.ms = 0xFFFFFFF0u;
  {
    TickTimer tick;
    // The constructor publishes the timer in the global pointer and the destructor clears it,
    // which is why the timer lives in an inner block.
    EXPECT_EQ(g_pTickTimer, &tick);
    EXPECT_EQ(tick.GetTime(), 0xFFFFFFF0u);
    EXPECT_EQ(tick.GetDelta(), 0u);

    m_Clock.ms = 0xFFFFFFFAu;
    EXPECT_EQ(tick.Process(), 10);
    m_Clock.ms = 0x10u;  // across the 32-bit wrap
    // Unsigned subtraction carries the delta over the wrap: 0x10 - 0xFFFFFFFA is 0x16, or 22 ms.
    EXPECT_EQ(tick.Update(), 0x16u);
    EXPECT_EQ(tick.GetDelta(), 0x16u);
    EXPECT_EQ(tick.GetTime(), 0x10u);

    m_Clock.ms = 0x500u;  // later in the same frame: readings stay the frame's
    EXPECT_EQ(tick.GetTime(), 0x10u);
    EXPECT_EQ(tick.GetTime(), 0x10u);
  }
  EXPECT_EQ(g_pTickTimer, nullptr);
  EXPECT_TRUE(m_Boxes.empty());
}

TEST_F(TimerTest, ElapsedComparesUnsignedAndResetsOnlyOnOne) {
  // Elapsed fires when now - mark, taken as unsigned, is greater than the interval; equal is not
  // enough. Across the wrap 0x11 - 0xFFFFFFF0 is 0x21, above 0x20, so it fires. A mark 5 ms in the
  // future gives 0xFFFFFFFB and fires at once.
  struct Case {
    const char* what;
    uint32_t now, mark, interval;
    int reset;
    int fired;
    uint32_t markAfter;
  };
  const Case cases[] = {
      {"interval 0, same time", 1000, 1000, 0, 1, 0, 1000},
      {"interval 0, next ms", 1001, 1000, 0, 1, 1, 1001},
      {"exactly the interval", 1500, 1000, 500, 1, 0, 1000},
      {"one past the interval", 1501, 1000, 500, 1, 1, 1501},
      {"across the wrap, not yet", 0x10, 0xFFFFFFF0u, 0x20, 1, 0, 0xFFFFFFF0u},
      {"across the wrap, fired", 0x11, 0xFFFFFFF0u, 0x20, 1, 1, 0x11},
      {"mark in the future", 1000, 1005, 500, 1, 1, 1000},
      {"reset 0 keeps the mark", 2000, 1000, 500, 0, 1, 1000},
      {"reset 2 keeps the mark", 2000, 1000, 500, 2, 1, 1000},
      {"reset -1 keeps the mark", 2000, 1000, 500, -1, 1, 1000},
  };
  TickTimer tick;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_Clock.ms = c.now;
    tick.Update();
    // A copy, because Elapsed writes the current time into the mark when it fires with reset 1.
    uint32_t mark = c.mark;
    EXPECT_EQ(tick.Elapsed(mark, c.interval, c.reset), c.fired);
    EXPECT_EQ(mark, c.markAfter);
  }
}

TEST_F(TimerTest, SystemTimerCountsMillisecondsFromStart) {
  // At 1000 counts a second one count is one millisecond. The 5000 counts at the start are
  // subtracted, so 6500 reads as 1500.
  m_Clock.frequency = 1000;
  m_Clock.count = 5000;
  SystemTimer timer;
  EXPECT_EQ(g_pSystemTimer, &timer);
  EXPECT_EQ(timer.GetTime(), 0u);
  m_Clock.count = 6500;
  EXPECT_EQ(timer.Update(), 1500u);
  m_Clock.count = 6750;
  // Process returns the step since the last update, 6750 - 6500, while GetTime returns the sum
  // since the start.
  EXPECT_EQ(timer.Process(), 250);
  EXPECT_EQ(timer.GetTime(), 1750u);
  EXPECT_DOUBLE_EQ(timer.GetSeconds(), 1.75);
  EXPECT_TRUE(m_Boxes.empty());
}

TEST_F(TimerTest, SystemTimerBeyond32BitMillisecondsWraps) {
  m_Clock.frequency = 1;
  m_Clock.count = 0;
  SystemTimer timer;
  m_Clock.count = 5000000;  // 5e9 ms: more than 32 bits hold
  timer.Update();
  // The cast keeps the low 32 bits: 5000000000 - 4294967296 = 705032704.
  EXPECT_EQ(timer.GetTime(), static_cast<uint32_t>(5000000000LL));
}

TEST_F(TimerTest, SystemTimerWithoutFrequencyReportsAndStaysAtZero) {
  // fail makes the frequency query itself fail; without it the query succeeds but yields 0. Each
  // way has its own text.
  struct Case {
    bool fail;
    const char* text;
  };
  for (const Case c :
       {Case{true, "QueryPerformanceFrequency 처리 에러"}, Case{false, "m_TicksPerSecond 값을 얻지 못했습니다."}}) {
    SCOPED_TRACE(c.text);
    m_Boxes.clear();
    // Set before the timer is built, since the report comes from its constructor.
    m_Clock.failFrequency = c.fail;
    m_Clock.frequency = 0;
    m_Clock.count = 100;
    SystemTimer timer;
    ASSERT_EQ(m_Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes[0].first, plat::Lit("경고"));
    EXPECT_EQ(m_Boxes[0].second, plat::Lit(c.text));
    m_Clock.count = 1000000;
    // Without a frequency counts cannot be turned into milliseconds, so the time stays 0 however
    // far the counter moves.
    EXPECT_EQ(timer.Update(), 0u);
    EXPECT_EQ(timer.GetTime(), 0u);
  }
}

}  // namespace
