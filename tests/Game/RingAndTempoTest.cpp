// The key-event ring's refusals and capacity, and the tempo map's lookups, replacement and cursor.
#include <gtest/gtest.h>

#include <cmath>

#include "Game/KeyEventRing.h"
#include "Game/TempoMap.h"

TEST(KeyEventRingTest, RefusesRepeatedStatesBadLanesAndBadStates) {
  KeyEventRing ring;
  struct Case {
    uint32_t lane, state;
    int expected;
  } cases[] = {
      {0, 1, 0},             // a release first: every lane starts released
      {0, 0, 1}, {0, 0, 0},  // a second press without a release
      {0, 1, 1}, {0, 1, 0},  // a second release
      {7, 0, 0}, {0xFFFFFFFFu, 0, 0}, {3, 2, 0}, {6, 0, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ring.Push(c.lane, c.state, 5), c.expected) << c.lane << "/" << c.state;
  KeyEvent e;
  ASSERT_EQ(ring.Pop(&e), 1);
  EXPECT_EQ(e.wLane, 0);
  EXPECT_EQ(e.wState, 0);
  ring.Reset();
  EXPECT_EQ(ring.Pop(&e), 0);
  EXPECT_EQ(ring.Push(6, 1, 0), 0);  // released again after the reset
}

TEST(KeyEventRingTest, HoldsOneHundredTwentySevenEventsInOrder) {
  KeyEventRing ring;
  int pushed = 0;
  for (uint32_t i = 0; i < 200; ++i) pushed += ring.Push(i % 7, (i / 7) % 2 == 0 ? 0 : 1, i);
  EXPECT_EQ(pushed, 127);
  KeyEvent e;
  for (uint32_t i = 0; i < 127; ++i) {
    ASSERT_EQ(ring.Pop(&e), 1);
    EXPECT_EQ(e.dwTime, i);
  }
  EXPECT_EQ(ring.Pop(&e), 0);
  EXPECT_TRUE(ring.IsEmpty());
}

TEST(TempoMapTest, EmptyMapGivesZero) {
  TempoMap map;
  EXPECT_EQ(map.TickAt(500), 0.0);
  EXPECT_EQ(map.BpmAt(500), 0.0f);
  map.Advance(1000);
  EXPECT_EQ(map.GetCursor(), 0u);
}

TEST(TempoMapTest, InterpolatesBetweenPointsAndEndsAtTheLastPoint) {
  TempoMap map;
  map.AddPoint(0, 0, 125.0f);
  map.AddPoint(1920, 192, 125.0f);
  map.SetBpm(2880, 288, 250.0f);
  map.AddPoint(3360, 384, 250.0f);
  struct Case {
    int32_t time;
    float tick;
    float bpm;
  } cases[] = {
      {0, 0.0f, 125.0f},
      {70, 7.0f, 125.0f},
      {1919, 191.9f, 125.0f},
      {1920, 192.0f, 125.0f},
      {2880, 288.0f, 250.0f},
      {3120, 336.0f, 250.0f},
      {3360, TempoMap::kEndTick, 250.0f},
      {99999, TempoMap::kEndTick, 250.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(map.TickAt(c.time), c.tick) << c.time;
    EXPECT_EQ(map.BpmAt(c.time), c.bpm) << c.time;
  }
  EXPECT_EQ(map.TickAt(3360), 1000000000.0f);
  // At 10 ms a tick, a time on a tick gives exactly that tick, so truncation never loses one.
  for (int32_t t = 0; t < 1920; t += 10) EXPECT_EQ(static_cast<int32_t>(map.TickAt(t)), t / 10) << t;
}

// The interpolation is P.tick + (time - P.time) / (N.time - P.time) x (N.tick - P.tick) in 32-bit
// floats, the division first: 13 / 22 x 22 rounds to just below 13, and a press there truncates to
// tick 12, where exact arithmetic would give 13.
TEST(TempoMapTest, InterpolatesInFloat32DividingFirst) {
  TempoMap map;
  map.AddPoint(0, 0, 120.0f);
  map.AddPoint(22, 22, 120.0f);
  map.AddPoint(1000, 100, 120.0f);
  struct Case {
    int32_t time;
    float tick;
    int32_t truncated;
  } cases[] = {
      {11, 11.0f, 11},
      {13, std::nextafter(13.0f, 0.0f), 12},
      {22, 22.0f, 22},
      {511, 61.0f, 61},  // 489 / 978 x 78 = 39, after the second point
  };
  for (const Case& c : cases) {
    EXPECT_EQ(map.TickAt(c.time), c.tick) << c.time;
    EXPECT_EQ(static_cast<int32_t>(map.TickAt(c.time)), c.truncated) << c.time;
  }
}

TEST(TempoMapTest, SetBpmReplacesThePointOfTheSameTick) {
  TempoMap map;
  map.SetBpm(0, 0, 120.0f);  // empty: appended
  EXPECT_EQ(map.GetPointCount(), 1u);
  map.SetBpm(0, 0, 150.0f);  // a change at tick 0 replaces the song's first point, cursor on it
  ASSERT_EQ(map.GetPointCount(), 1u);
  EXPECT_EQ(map.GetPoint(0).fBpm, 150.0f);
  EXPECT_EQ(map.GetCursor(), 0u);
  map.SetBpm(500, 96, 180.0f);
  EXPECT_EQ(map.GetPointCount(), 2u);
  EXPECT_EQ(map.GetCursor(), 0u);
}

TEST(TempoMapTest, CursorStaysMoreThanTenMsBehindAndLookupsBeforeItStillWork) {
  TempoMap map;
  for (int i = 0; i < 5; ++i) map.AddPoint(i * 1000, i * 192, 120.0f + i);
  map.Advance(5);
  EXPECT_EQ(map.GetCursor(), 0u);  // never before the first point
  map.Advance(1010);
  EXPECT_EQ(map.GetCursor(), 0u);  // point 1 is only 10 ms before
  map.Advance(1011);
  EXPECT_EQ(map.GetCursor(), 1u);
  map.Advance(3500);
  EXPECT_EQ(map.GetCursor(), 3u);
  // A key event older than the cursor's point still finds its own point.
  EXPECT_FLOAT_EQ(map.TickAt(500), 96.0f);
  // The tempo is read from the cursor on: the cursor point's when even that point is later.
  EXPECT_EQ(map.BpmAt(1500), 123.0f);
  EXPECT_EQ(map.BpmAt(3500), 123.0f);
  EXPECT_EQ(map.BpmAt(4000), 124.0f);
  map.Advance(1000000);
  EXPECT_EQ(map.GetCursor(), 4u);  // never past the last point
  map.Advance(1000000);
  EXPECT_EQ(map.GetCursor(), 4u);
}
