// The key-event ring's refusals and capacity, and the tempo map's lookups, replacement and cursor.
#include <gtest/gtest.h>

#include "Game/KeyEventRing.h"
#include "Game/TempoMap.h"

TEST(KeyEventRingTest, RefusesRepeatedStatesBadLanesAndBadStates) {
  KeyEventRing ring;
  struct Case { uint32_t lane, state; int expected; } cases[] = {
      {0, 1, 0},  // a release first: every lane starts released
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
  struct Case { int32_t time; double tick; float bpm; } cases[] = {
      {0, 0.0, 125.0f}, {70, 7.0, 125.0f}, {1919, 191.9, 125.0f}, {1920, 192.0, 125.0f},
      {2880, 288.0, 250.0f}, {3120, 336.0, 250.0f}, {3360, TempoMap::kEndTick, 250.0f}, {99999, TempoMap::kEndTick, 250.0f},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(map.TickAt(c.time), c.tick) << c.time;
    EXPECT_EQ(map.BpmAt(c.time), c.bpm) << c.time;
  }
  // A time on a tick gives exactly that tick, so truncation never loses one.
  for (int32_t t = 0; t < 1920; t += 10) EXPECT_EQ(static_cast<int32_t>(map.TickAt(t)), t / 10) << t;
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
  EXPECT_DOUBLE_EQ(map.TickAt(500), 96.0);
  EXPECT_EQ(map.BpmAt(1500), 121.0f);
  map.Advance(1000000);
  EXPECT_EQ(map.GetCursor(), 4u);  // never past the last point
  map.Advance(1000000);
  EXPECT_EQ(map.GetCursor(), 4u);
}
