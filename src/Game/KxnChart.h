// KxnChart: one difficulty of a .kxn chart in memory (seven lanes, measures, 25 background lists,
// the tempo map and the key-event ring), its loading with the song's samples, and the chart clock
// that judges presses and reports every event to its listener.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Game/KeyEventRing.h"
#include "Game/KxnFormat.h"
#include "Game/TempoMap.h"

constexpr int LANE_MODE_NORMAL = 0;
constexpr int LANE_MODE_MIRROR = 1;
constexpr int LANE_MODE_RANDOM = 2;
constexpr int LANE_MODE_RANDOM_MEASURE = 3;

// Judgement codes, or-ed into a note's judgement bits; any bit of 0xF0 marks the note judged.
constexpr uint16_t JUDGE_COOL = 16;
constexpr uint16_t JUDGE_GOOD = 32;
constexpr uint16_t JUDGE_BAD = 64;
constexpr uint16_t JUDGE_MISS = 128;
constexpr uint16_t JUDGE_TAIL_MISS = 384;
constexpr uint16_t JUDGE_DONE_MASK = 0xF0;

// Clock states.
constexpr int CHART_STATE_EMPTY = 0;
constexpr int CHART_STATE_LOADED = 1;
constexpr int CHART_STATE_RUNNING = 2;
constexpr int CHART_STATE_PAUSED = 3;
constexpr int CHART_STATE_ENDED = 4;

struct NoteRecord {
  uint32_t dwValue;  // the note event
  int32_t nTime;     // ms from the start of the song
  int32_t nTick;     // ticks from the start of the song
  uint16_t wFlag;    // 1
  uint16_t wJudge;   // judgement bits
  uint16_t wMeasure;
};

struct MeasureRecord {
  uint32_t dwMeasure;
  int32_t nTime;  // ms
  int32_t nTick;
};

struct BgRecord {
  int32_t nTime;  // ms
  uint32_t dwValue;
};

// What a running chart reports, one method for each kind of event, all called from inside
// KxnChart::Tick. Note and measure records are the chart's own and stay valid until its next Load
// or Clear; everything else is passed by value. Each method does nothing unless overridden.
class ChartListener {
 public:
  virtual ~ChartListener() = default;
  // A note was judged (CHART_EVENT_JUDGE): its value (for a tail forced by a BAD head, the head's
  // value), the judgement code and the lane 0..6.
  virtual void OnJudge(uint32_t value, uint16_t code, int lane) {}
  // A background event is due (CHART_EVENT_SAMPLE): its value and its channel 9..33.
  virtual void OnSample(uint32_t value, int channel) {}
  // A plain note is in the drawing window (CHART_EVENT_NOTE).
  virtual void OnNote(int lane, const NoteRecord& note) {}
  // A long note is in the drawing window (CHART_EVENT_LONG_NOTE).
  virtual void OnLongNote(int lane, const NoteRecord& head, const NoteRecord& tail) {}
  // A measure line is in the drawing window (CHART_EVENT_MEASURE).
  virtual void OnMeasure(const MeasureRecord& measure) {}
  // Every running frame (CHART_EVENT_POSITION): the song's position in ticks and the milliseconds
  // since its start.
  virtual void OnPosition(float ticks, int32_t elapsedMs) {}
  // A press judged no note (CHART_EVENT_EMPTY_PRESS): the value of the note whose sample it plays.
  virtual void OnEmptyPress(uint32_t value, int lane) {}
  // The last measure passed (CHART_EVENT_END).
  virtual void OnEnd() {}
  // The tempo changed (CHART_EVENT_BPM).
  virtual void OnBpm(float bpm) {}
  // The 2-second lead-in is over (CHART_EVENT_START): the millisecond clock at the song's start.
  virtual void OnStart(uint32_t clock) {}
};

class KxnChart {
 public:
  static constexpr int kLeadInMs = 2000;
  static constexpr int kMaxPathSize = 260;  // the longest path, terminator included

  KxnChart() { Reset(); }
  ~KxnChart() { Clear(); }
  KxnChart(const KxnChart&) = delete;
  KxnChart& operator=(const KxnChart&) = delete;

  // Loading.
  int Load(const char* path, uint32_t songId, int difficulty, int laneMode, uint32_t seed);
  void Reset();
  void Clear();

  // The chart path the play field plays: "MUSIC\" and the song's sample-file name with its last
  // three letters replaced by "kxn". The name is a field of fieldWidth bytes; false (out empty)
  // unless it is a terminated plain file name of more than three letters that fits out.
  static bool BuildChartPath(const char* sampleFileField, size_t fieldWidth, char* out, size_t outSize);

  // The clock and judgement.
  void Start();
  int Tick(uint32_t now);
  void Pause();
  void Resume(uint32_t shift);
  void SetScrollWindow(int ahead, int behind);
  int PushKeyEvent(uint32_t lane, uint32_t state, uint32_t time) { return m_KeyRing.Push(lane, state, time); }
  // The lane's last key event was a press.
  bool IsLaneDown(int lane) const {
    return lane >= 0 && m_KeyRing.GetLastState(static_cast<uint32_t>(lane)) == KeyEventRing::kPressed;
  }
  // The listener of the running chart (not owned; null for none). Reset removes it.
  void SetListener(ChartListener* listener) { m_pListener = listener; }

  // What the play field and the play screens read.
  int GetState() const { return m_nState; }
  int GetDifficulty() const { return m_nDifficulty; }
  int GetLaneCount() const { return m_nLaneCount; }
  const uint8_t* GetHeader() const { return m_Header; }
  kxn::HeaderView GetHeaderView() const { return kxn::HeaderView(m_Header); }
  const std::vector<NoteRecord>& GetLane(int lane) const { return m_vLanes[lane]; }
  const std::vector<MeasureRecord>& GetMeasures() const { return m_vMeasures; }
  const std::vector<BgRecord>& GetBgList(int list) const { return m_vBgLists[list]; }
  int GetHighestBgList() const { return m_nHighestBgList; }
  int GetHighestMeasure() const { return m_nHighestMeasure; }
  const TempoMap& GetTempoMap() const { return m_TempoMap; }
  float GetCurrentBpm() const { return m_fCurrentBpm; }
  uint32_t GetStartTime() const { return m_dwStartTime; }
  bool IsLeadIn() const { return m_bLeadIn; }
  bool AreNotesVisible(int lane) const { return m_bNotesVisible[lane]; }
  int GetLookAhead() const { return m_nLookAhead; }
  int GetLookBehind() const { return m_nLookBehind; }

  // Steps of Load, public for the play field and for tests.
  int VerifyHeader() const;  // 1 when the check word has the marking form (the chart is refused)
  void ShuffleLanes(int map[7]);
  void ShuffleLanesPerMeasure(int laneMode);
  void RemoveUnpairedLongNotes();
  int LoadSamples(const char* path, const uint8_t oggUsed[kxn::kBankSize]);
  void RetimeOggSamples();
  // The chart's own generator: state x 214013 + 2531011, each draw (state >> 16) & 0x7FFF.
  void SeedRandom(uint32_t seed) { m_dwRandom = seed; }
  uint32_t DrawRandom() {
    m_dwRandom = m_dwRandom * 214013u + 2531011u;
    return (m_dwRandom >> 16) & 0x7FFF;
  }

 private:
  int CheckCatalogue(const char* path, uint32_t songId, int difficulty);
  int BuildMeasures(const uint8_t* data, uint32_t size, const int map[7], uint8_t oggUsed[kxn::kBankSize]);
  void JudgeKeyEvents();
  void JudgePress(int lane, int32_t t);
  void JudgeRelease(int lane, int32_t t);
  void MarkMisses(int32_t tick);
  void EmitMeasures(int32_t tick);
  void EmitVisibleNotes(int32_t tick);

  KeyEventRing m_KeyRing;
  TempoMap m_TempoMap;
  std::vector<NoteRecord> m_vLanes[kxn::kLanes];
  size_t m_uJudgeCursor[kxn::kLanes] = {};
  size_t m_uDrawCursor[kxn::kLanes] = {};
  std::vector<MeasureRecord> m_vMeasures;
  size_t m_uMeasureCursor = 0;
  std::vector<BgRecord> m_vBgLists[kxn::kBgLists];
  size_t m_uBgCursor[kxn::kBgLists] = {};
  uint8_t m_Header[kxn::kHeaderSize] = {};

  ChartListener* m_pListener = nullptr;
  int m_nState = CHART_STATE_EMPTY;
  int m_nLaneCount = kxn::kLanes;
  int m_nDifficulty = 0;
  uint32_t m_dwStartTime = 0;  // the millisecond clock at the song's time 0
  int m_nHighestBgList = 0;
  int m_nHighestMeasure = 0;
  bool m_bLeadIn = false;
  float m_fCurrentBpm = 0.0f;
  bool m_bNotesVisible[kxn::kLanes] = {};
  ptrdiff_t m_nHeldTail[kxn::kLanes];  // index of the held long-note tail, -1 when none
  int m_nLookAhead = 240;
  int m_nLookBehind = 0;
  char m_szName[256] = {};  // the chart's file name, for the missing-song notice
  uint32_t m_dwRandom = 0;
};
