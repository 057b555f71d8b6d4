// The chart clock and judgement: presses and releases at chosen times (125 BPM, 10 ms a tick),
// misses, long notes, empty presses, the lead-in, pause and resume, drawing and the end.
#include "TestSupport/ChartFixture.h"

using namespace gametest;

namespace {

// The kinds of event a chart reports, one for each listener method.
enum EventKind { JUDGE, SAMPLE, NOTE, LONG_NOTE, MEASURE, POSITION, EMPTY_PRESS, END, BPM, START };

// One reported event: a, b and c as the method passed them (values, codes, lanes), f a float, and
// the records it pointed at.
struct Event {
  EventKind kind;
  int64_t a = 0, b = 0, c = 0;
  float f = 0.0f;
  const NoteRecord* note = nullptr;
  const NoteRecord* tail = nullptr;
  const MeasureRecord* measure = nullptr;
};

class Recorder : public ChartListener {
 public:
  void OnJudge(uint32_t value, uint16_t code, int lane) override { Add({JUDGE, value, code, lane}); }
  void OnSample(uint32_t value, int channel) override { Add({SAMPLE, value, channel}); }
  void OnNote(int lane, const NoteRecord& note) override {
    Event e{NOTE, lane};
    e.note = &note;
    Add(e);
  }
  void OnLongNote(int lane, const NoteRecord& head, const NoteRecord& tail) override {
    Event e{LONG_NOTE, lane};
    e.note = &head;
    e.tail = &tail;
    Add(e);
  }
  void OnMeasure(const MeasureRecord& measure) override {
    Event e{MEASURE};
    e.measure = &measure;
    Add(e);
  }
  void OnPosition(float ticks, int32_t elapsedMs) override {
    Event e{POSITION, 0, elapsedMs};
    e.f = ticks;
    Add(e);
  }
  void OnEmptyPress(uint32_t value, int lane) override { Add({EMPTY_PRESS, value, 0, lane}); }
  void OnEnd() override { Add({END}); }
  void OnBpm(float bpm) override {
    Event e{BPM};
    e.f = bpm;
    Add(e);
  }
  void OnStart(uint32_t clock) override { Add({START, clock}); }

  std::vector<Event> m_vEvents;

 private:
  void Add(const Event& e) { m_vEvents.push_back(e); }
};

}  // namespace

class JudgeTest : public ChartTest {
 protected:
  // Loads the song, starts it and runs the lead-in; the song's time 0 is then m_uStart.
  void Play(const Song& song) {
    ASSERT_EQ(LoadSong(song), 1);
    m_chart.SetListener(&m_Recorder);
    m_chart.Start();
    EXPECT_EQ(m_chart.Tick(m_clock.ms), 1);
    m_clock.ms += 1999;
    m_chart.Tick(m_clock.ms);
    EXPECT_TRUE(m_chart.IsLeadIn());
    m_clock.ms += 1;
    m_chart.Tick(m_clock.ms);
    ASSERT_FALSE(m_chart.IsLeadIn());
    m_uStart = m_clock.ms;
    ASSERT_EQ(Kinds(START).size(), 1u);
    m_vEvents.clear();
  }
  uint32_t AtTick(int tick) const { return m_uStart + 10 * tick; }
  // The judgements of one lane, as (code, lane).
  std::vector<std::pair<int64_t, int64_t>> JudgementsOf(int lane) const {
    std::vector<std::pair<int64_t, int64_t>> out;
    for (const auto& j : Judgements())
      if (j.second == lane) out.push_back(j);
    return out;
  }
  void Press(int lane, int tick) { ASSERT_EQ(m_chart.PushKeyEvent(lane, 0, AtTick(tick)), 1); }
  void Release(int lane, int tick) { ASSERT_EQ(m_chart.PushKeyEvent(lane, 1, AtTick(tick)), 1); }
  void RunTo(int tick) { m_chart.Tick(AtTick(tick)); }
  std::vector<Event> Kinds(EventKind kind) const {
    std::vector<Event> out;
    for (const Event& e : m_vEvents)
      if (e.kind == kind) out.push_back(e);
    return out;
  }
  // (judgement code, lane) of every judgement so far.
  std::vector<std::pair<int64_t, int64_t>> Judgements() const {
    std::vector<std::pair<int64_t, int64_t>> out;
    for (const Event& e : Kinds(JUDGE)) out.emplace_back(e.b, e.c);
    return out;
  }

  Recorder m_Recorder;
  std::vector<Event>& m_vEvents = m_Recorder.m_vEvents;
  uint32_t m_uStart = 0;
};

TEST_F(JudgeTest, WindowEdges) {
  struct Case {
    int offset;
    int64_t code;
  } cases[] = {
      {-6, JUDGE_COOL}, {-7, JUDGE_GOOD}, {-18, JUDGE_GOOD}, {-19, JUDGE_BAD}, {-25, JUDGE_BAD}, {-26, 0},
      {6, JUDGE_COOL},  {7, JUDGE_GOOD},  {19, JUDGE_BAD},   {25, JUDGE_BAD},  {26, 0},
  };
  for (const Case& c : cases) {
    Song song;
    song.Note(0, 0, 0, 1).Note(1, 3, 8, 2);  // the note under test: lane 3, tick 200
    m_vEvents.clear();
    Play(song);
    Press(3, 200 + c.offset);
    RunTo(200 + c.offset);
    std::vector<Event> judged;
    for (const Event& e : Kinds(JUDGE))
      if (e.c == 3) judged.push_back(e);
    const auto empty = Kinds(EMPTY_PRESS);
    if (c.code) {
      ASSERT_EQ(judged.size(), 1u) << c.offset;
      EXPECT_EQ(judged[0].b, c.code) << c.offset;
      EXPECT_EQ(judged[0].c, 3);
      EXPECT_EQ(judged[0].a, static_cast<int64_t>(assets::KxnNote(2)));
      EXPECT_TRUE(empty.empty());
    } else {
      ASSERT_EQ(empty.size(), 1u) << c.offset;
      EXPECT_EQ(empty[0].c, 3);
      // Judges nothing now; only the miss pass may mark the passed note.
      for (const Event& e : judged) EXPECT_EQ(e.b, JUDGE_MISS) << c.offset;
      EXPECT_EQ(judged.size(), c.offset > 0 ? 1u : 0u) << c.offset;
    }
  }
}

TEST_F(JudgeTest, TieGoesToTheEarlierNoteAndPressesUseTheirOwnTime) {
  Song song;
  song.Note(1, 0, 0, 1).Note(1, 0, 20, 2);  // ticks 192 and 212
  Play(song);
  Press(0, 202);
  RunTo(209);  // the frame comes later; the press is judged at its own tick
  ASSERT_EQ(Judgements(), (std::vector<std::pair<int64_t, int64_t>>{{JUDGE_GOOD, 0}}));
  EXPECT_EQ(Kinds(JUDGE)[0].a, static_cast<int64_t>(assets::KxnNote(1)));
  EXPECT_EQ(m_chart.GetLane(0)[0].wJudge, JUDGE_GOOD);
  EXPECT_EQ(m_chart.GetLane(0)[1].wJudge, 0);
  Release(0, 209);
  Press(0, 210);
  RunTo(210);
  EXPECT_EQ(m_chart.GetLane(0)[1].wJudge, JUDGE_COOL);
}

TEST_F(JudgeTest, NotesAreMissedTwentySixTicksLate) {
  Song song;
  song.Note(0, 2, 100).Note(1, 2, 0);
  Play(song);
  RunTo(125);
  EXPECT_TRUE(Judgements().empty());
  RunTo(126);
  EXPECT_EQ(Judgements(), (std::vector<std::pair<int64_t, int64_t>>{{JUDGE_MISS, 2}}));
  // A press now takes the next note, never the missed one.
  Press(2, 180);
  RunTo(180);
  EXPECT_EQ(m_chart.GetLane(2)[1].wJudge, JUDGE_GOOD);
}

TEST_F(JudgeTest, LongNotes) {
  // Lane 1: a head at tick 192 and its tail at tick 384 (value of the tail: sample 2).
  auto song = [] {
    Song s;
    s.Note(0, 0, 0).Note(1, 1, 0, 1, 2).Note(2, 1, 0, 2, 3).Note(4, 0, 0);
    return s;
  };
  const int64_t head = assets::KxnNote(1, 0, 2), tail = assets::KxnNote(2, 0, 3);
  struct Case {
    const char* name;
    int pressAt, releaseAt;  // -1: no release
    int runTo;
    std::vector<std::pair<int64_t, int64_t>> codes;  // (value, code)
  } cases[] = {
      {"release 20 early", 192, 364, 400, {{head, JUDGE_COOL}, {tail, JUDGE_BAD}}},
      {"release 30 early", 194, 354, 400, {{head, JUDGE_COOL}, {tail, JUDGE_MISS}}},
      {"release on time", 180, 386, 400, {{head, JUDGE_GOOD}, {tail, JUDGE_COOL}}},
      {"never released", 192, -1, 410, {{head, JUDGE_COOL}, {tail, JUDGE_MISS}}},
      {"release 25 late", 192, 409, 420, {{head, JUDGE_COOL}, {tail, JUDGE_BAD}}},
      {"release 26 late", 192, 410, 420, {{head, JUDGE_COOL}, {tail, JUDGE_MISS}}},
      {"head BAD", 212, 384, 400, {{head, JUDGE_BAD}, {head, JUDGE_TAIL_MISS}}},
      {"head missed", -1, -1, 218, {{head, JUDGE_MISS}, {tail, JUDGE_TAIL_MISS}}},
  };
  for (const Case& c : cases) {
    m_vEvents.clear();
    Play(song());
    if (c.pressAt >= 0) {
      Press(1, c.pressAt);
      RunTo(c.pressAt);
    }
    if (c.releaseAt >= 0) {
      Release(1, c.releaseAt);
      RunTo(c.releaseAt);
    }
    RunTo(c.runTo);
    std::vector<std::pair<int64_t, int64_t>> got;
    for (const Event& e : Kinds(JUDGE))
      if (e.c == 1) got.emplace_back(e.a, e.b);
    EXPECT_EQ(got, c.codes) << c.name;
  }
  // The tail missed 26 ticks after its tick, not before.
  m_vEvents.clear();
  Play(song());
  Press(1, 192);
  RunTo(409);
  EXPECT_EQ(m_chart.GetLane(1)[1].wJudge, 0);
  RunTo(410);
  EXPECT_EQ(m_chart.GetLane(1)[1].wJudge, JUDGE_MISS);
}

TEST_F(JudgeTest, EmptyPressPlaysTheLastEarlierNote) {
  Song song;
  song.Note(0, 5, 0, 1).Note(1, 5, 0, 2).Note(3, 5, 0, 3);  // ticks 0, 192, 576
  Play(song);
  Press(5, 232);  // 40 ticks after 192
  RunTo(232);
  ASSERT_EQ(Kinds(EMPTY_PRESS).size(), 1u);
  EXPECT_EQ(Kinds(EMPTY_PRESS)[0].a, static_cast<int64_t>(assets::KxnNote(2)));
  EXPECT_EQ(Kinds(EMPTY_PRESS)[0].c, 5);
  // Before any walked note it plays the cursor's note.
  Release(5, 233);
  m_vEvents.clear();
  Play(song);
  Press(5, 60);
  RunTo(60);
  ASSERT_EQ(Kinds(EMPTY_PRESS).size(), 1u);
  EXPECT_EQ(Kinds(EMPTY_PRESS)[0].a, static_cast<int64_t>(assets::KxnNote(1)));
  // A lane without notes plays nothing.
  m_chart.PushKeyEvent(6, 0, AtTick(61));
  RunTo(61);
  EXPECT_EQ(Kinds(EMPTY_PRESS).size(), 1u);
}

TEST_F(JudgeTest, LeadInPausesAndStaleEventsJudgeNothing) {
  Song song;
  song.Note(1, 0, 0).Note(3, 0, 0);
  ASSERT_EQ(LoadSong(song), 1);
  m_chart.SetListener(&m_Recorder);
  m_chart.Start();
  const uint32_t started = m_clock.ms;
  m_chart.PushKeyEvent(0, 0, started + 500);  // during the lead-in
  m_chart.PushKeyEvent(0, 1, started + 600);
  m_clock.ms = started + 2000;
  m_chart.Tick(m_clock.ms);  // the lead-in ends: nothing else happens in that frame
  EXPECT_EQ(Kinds(START).size(), 1u);
  EXPECT_EQ(Kinds(POSITION).size(), 0u);
  m_uStart = m_clock.ms;
  RunTo(1);
  EXPECT_TRUE(Judgements().empty());
  EXPECT_TRUE(Kinds(EMPTY_PRESS).empty());

  // While paused nothing is missed; after resuming with the pause's length the song goes on.
  RunTo(100);
  m_chart.Pause();
  EXPECT_EQ(m_chart.GetState(), CHART_STATE_PAUSED);
  EXPECT_EQ(m_chart.Tick(AtTick(5000)), 0);
  EXPECT_TRUE(Judgements().empty());
  const uint32_t pause = 10 * 4900;
  m_chart.Resume(static_cast<uint32_t>(-static_cast<int32_t>(pause)));  // clock before - clock after
  m_uStart += pause;
  RunTo(192 + 25);
  EXPECT_TRUE(Judgements().empty());
  Press(0, 190);
  RunTo(192 + 26);
  EXPECT_EQ(Judgements(), (std::vector<std::pair<int64_t, int64_t>>{{JUDGE_COOL, 0}}));
}

// A press queued in the frame that pauses the song (the play screen's screenshot) is judged at its
// own time before the pause takes effect: the resume moves the song's start by the pause, which
// would otherwise put the press that much earlier in the song.
TEST_F(JudgeTest, APressQueuedBeforeAPauseKeepsItsTime) {
  Song song;
  song.Note(1, 4, 0);  // tick 192
  Play(song);
  RunTo(191);
  Press(4, 191);
  m_chart.Pause();
  const uint32_t pause = 400;  // 40 ticks: enough to make the press a miss if judged afterwards
  m_chart.Resume(static_cast<uint32_t>(-static_cast<int32_t>(pause)));
  m_uStart += pause;
  RunTo(200);
  EXPECT_EQ(Judgements(), (std::vector<std::pair<int64_t, int64_t>>{{JUDGE_COOL, 4}}));
  EXPECT_TRUE(Kinds(EMPTY_PRESS).empty());
}

TEST_F(JudgeTest, BackgroundSamplesMeasureLinesNotesAndTheEnd) {
  Song song;
  song.Note(0, 0, 0).Note(1, 0, 96, 1, 2).Note(2, 0, 0, 2, 3).Note(3, 1, 0);
  song.Bg(0, 3, 10, assets::KxnNote(4)).Bg(2, 0, 0, assets::KxnNote(2, 1));
  Play(song);
  m_chart.Tick(AtTick(10) - 5);
  EXPECT_TRUE(Kinds(SAMPLE).empty());
  m_chart.Tick(AtTick(10) - 4);  // due 4 ms early
  ASSERT_EQ(Kinds(SAMPLE).size(), 1u);
  EXPECT_EQ(Kinds(SAMPLE)[0].b, 12);

  // Drawing window: ticks 250..490 with look-behind 50.
  m_chart.SetScrollWindow(240, 50);
  m_chart.SetScrollWindow(-1, 5);  // refused
  EXPECT_EQ(m_chart.GetLookBehind(), 50);
  m_vEvents.clear();
  RunTo(300);
  const auto longs = Kinds(LONG_NOTE);
  ASSERT_EQ(longs.size(), 1u);
  EXPECT_EQ(longs[0].note->nTick, 288);
  EXPECT_EQ(longs[0].tail->nTick, 384);
  EXPECT_TRUE(Kinds(NOTE).empty());
  std::vector<int32_t> lines;
  for (const Event& e : Kinds(MEASURE)) lines.push_back(e.measure->nTick);
  EXPECT_EQ(lines, (std::vector<int32_t>{384}));
  ASSERT_EQ(Kinds(POSITION).size(), 1u);
  EXPECT_EQ(Kinds(POSITION)[0].f, 300.0f);
  EXPECT_EQ(Kinds(POSITION)[0].b, 3000);
  EXPECT_TRUE(m_chart.AreNotesVisible(0));
  EXPECT_FALSE(m_chart.AreNotesVisible(1));

  // Head below the window, tail above: the long note is still drawn.
  m_vEvents.clear();
  RunTo(350);
  ASSERT_EQ(Kinds(LONG_NOTE).size(), 1u);
  ASSERT_EQ(Kinds(NOTE).size(), 1u);
  EXPECT_EQ(Kinds(NOTE)[0].a, 1);

  // The song ends when the position passes the closing record (tick 768, 7680 ms).
  m_vEvents.clear();
  RunTo(767);
  EXPECT_EQ(m_chart.GetState(), CHART_STATE_RUNNING);
  RunTo(768);
  EXPECT_EQ(m_chart.GetState(), CHART_STATE_ENDED);
  EXPECT_EQ(Kinds(END).size(), 1u);
  EXPECT_EQ(m_chart.Tick(AtTick(800)), 0);
  m_chart.Resume(0);  // an ended song does not start again
  EXPECT_EQ(m_chart.GetState(), CHART_STATE_ENDED);
}

TEST_F(JudgeTest, TempoChangesAreReported) {
  Song song(101, 125.0f);
  song.Tempo(1, 0, 250.0f).Note(2, 0, 0);
  Play(song);
  RunTo(100);
  EXPECT_TRUE(Kinds(BPM).empty());
  RunTo(192);
  ASSERT_EQ(Kinds(BPM).size(), 1u);
  EXPECT_EQ(Kinds(BPM)[0].f, 250.0f);
  // At 250 BPM a tick is 5 ms: a press 30 ms after the measure start lies at tick 198.
  m_vEvents.clear();
  m_chart.PushKeyEvent(0, 0, AtTick(192) + 30);
  m_chart.Tick(AtTick(192) + 30);
  EXPECT_EQ(Kinds(EMPTY_PRESS).size(), 1u);  // the note at 384 is 186 ticks away
  m_chart.PushKeyEvent(0, 1, AtTick(192) + 31);
  m_chart.PushKeyEvent(0, 0, AtTick(192) + 960 - 30);
  m_chart.Tick(AtTick(192) + 960);
  EXPECT_EQ(Judgements(), (std::vector<std::pair<int64_t, int64_t>>{{JUDGE_COOL, 0}}));
}

// Presses are judged before misses: a press that a frame takes only when its note is 26 or more
// ticks late is still judged from its own time stamp.
TEST_F(JudgeTest, PressesAreJudgedBeforeMisses) {
  struct Case {
    int pressAt, frameAt;
    int64_t code;
  } cases[] = {{200, 226, JUDGE_COOL}, {206, 240, JUDGE_COOL}, {218, 260, JUDGE_GOOD}, {225, 300, JUDGE_BAD}};
  for (const Case& c : cases) {
    Song song;
    song.Note(0, 0, 0).Note(1, 3, 8, 2);  // lane 3, tick 200
    m_vEvents.clear();
    Play(song);
    RunTo(220);
    Press(3, c.pressAt);
    RunTo(c.frameAt);
    EXPECT_EQ(JudgementsOf(3), (std::vector<std::pair<int64_t, int64_t>>{{c.code, 3}})) << c.pressAt;
  }
}

// At 250 BPM a tick is 5 ms. A press's tick is truncated, so the windows are not the same on both
// sides of the note when measured in milliseconds.
TEST_F(JudgeTest, WindowEdgesAtAnotherTempo) {
  struct Case {
    int ms;  // from the note
    int64_t code;
  } cases[] = {{-126, 0},         {-125, JUDGE_BAD}, {-91, JUDGE_BAD}, {-90, JUDGE_GOOD}, {-31, JUDGE_GOOD},
               {-30, JUDGE_COOL}, {0, JUDGE_COOL},   {34, JUDGE_COOL}, {35, JUDGE_GOOD},  {94, JUDGE_GOOD},
               {95, JUDGE_BAD},   {129, JUDGE_BAD},  {130, 0}};
  for (const Case& c : cases) {
    Song song(101, 250.0f);
    song.Note(0, 0, 0, 1).Note(1, 3, 8, 2);  // lane 3, tick 200: 1000 ms
    m_vEvents.clear();
    Play(song);
    ASSERT_EQ(m_chart.PushKeyEvent(3, 0, m_uStart + 1000 + c.ms), 1);
    m_chart.Tick(m_uStart + 1000 + c.ms);
    if (c.code) {
      EXPECT_EQ(JudgementsOf(3), (std::vector<std::pair<int64_t, int64_t>>{{c.code, 3}})) << c.ms;
      EXPECT_TRUE(Kinds(EMPTY_PRESS).empty()) << c.ms;
    } else {
      EXPECT_EQ(Kinds(EMPTY_PRESS).size(), 1u) << c.ms;
      // The press judges nothing; only the miss pass may mark a note 26 ticks late.
      for (const auto& j : JudgementsOf(3)) EXPECT_EQ(j.first, JUDGE_MISS) << c.ms;
    }
  }
}

// A press stamped exactly at the song's start is played; one a millisecond earlier is dropped.
TEST_F(JudgeTest, PressStampedExactlyAtTheStart) {
  struct Case {
    int32_t stamp;  // from the start
    std::vector<std::pair<int64_t, int64_t>> judged;
  } cases[] = {{0, {{JUDGE_COOL, 2}}}, {-1, {}}, {6 * 10, {{JUDGE_COOL, 2}}}};
  for (const Case& c : cases) {
    Song song;
    song.Note(0, 2, 0).Note(1, 2, 0);
    m_vEvents.clear();
    Play(song);
    ASSERT_EQ(m_chart.PushKeyEvent(2, 0, m_uStart + static_cast<uint32_t>(c.stamp)), 1);
    RunTo(10);
    EXPECT_EQ(JudgementsOf(2), c.judged) << c.stamp;
    EXPECT_TRUE(Kinds(EMPTY_PRESS).empty()) << c.stamp;
  }
}

// A press that finds no note after a long note plays the tail's sample, whether the long note was
// played or missed.
TEST_F(JudgeTest, EmptyPressAfterALongNotePlaysTheTail) {
  const int64_t tail = assets::KxnNote(3, 0, 3);
  for (bool played : {true, false}) {
    Song song;
    song.Note(1, 4, 0, 2, 2).Note(2, 4, 0, 3, 3).Note(3, 0, 0);  // head at 192, tail at 384
    m_vEvents.clear();
    Play(song);
    if (played) {
      Press(4, 192);
      RunTo(192);
      Release(4, 384);
      RunTo(384);
    }
    RunTo(430);
    Press(4, 440);
    RunTo(440);
    const auto empty = Kinds(EMPTY_PRESS);
    ASSERT_EQ(empty.size(), 1u) << played;
    EXPECT_EQ(empty[0].a, tail) << played;
    EXPECT_EQ(empty[0].c, 4) << played;
  }
}

// The millisecond clock wraps after 2^32 ms: a lead-in or a song that runs across the wrap goes on
// as if nothing happened, presses stamped after it included.
TEST_F(JudgeTest, TheClockWrapsAround) {
  for (uint32_t before : {500u, 3000u, 4000u}) {  // ms from the start to the wrap
    Song song;
    song.Note(0, 0, 50).Note(1, 0, 8).Note(0, 1, 150).Note(3, 0, 0);
    m_clock.ms = static_cast<uint32_t>(0u - before);
    m_vEvents.clear();
    Play(song);
    Press(0, 50);
    RunTo(50);
    Release(0, 60);
    Press(0, 203);
    RunTo(175);
    EXPECT_EQ(JudgementsOf(1), (std::vector<std::pair<int64_t, int64_t>>{})) << before;
    RunTo(176);
    EXPECT_EQ(JudgementsOf(1), (std::vector<std::pair<int64_t, int64_t>>{{JUDGE_MISS, 1}})) << before;
    EXPECT_EQ(JudgementsOf(0), (std::vector<std::pair<int64_t, int64_t>>{{JUDGE_COOL, 0}, {JUDGE_COOL, 0}})) << before;
    RunTo(767);
    EXPECT_EQ(m_chart.GetState(), CHART_STATE_RUNNING) << before;
    RunTo(768);
    EXPECT_EQ(m_chart.GetState(), CHART_STATE_ENDED) << before;
  }
}
