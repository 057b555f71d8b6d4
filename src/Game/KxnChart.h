// KxnChart: one difficulty of a .kxn chart in memory (seven lanes, measures, 25 background lists,
// the tempo map and the key-event ring), its loading with the song's samples, and the chart clock
// that judges presses and reports every event through the chart callback.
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

// Chart callback kinds.
constexpr int CHART_EVENT_JUDGE = 1;        // a: note value, b: judgement code, c: lane
constexpr int CHART_EVENT_SAMPLE = 2;       // a: event value, b: channel 9..33
constexpr int CHART_EVENT_NOTE = 5;         // a: lane, b: const NoteRecord*
constexpr int CHART_EVENT_LONG_NOTE = 6;    // a: lane, b: head NoteRecord*, c: tail NoteRecord*
constexpr int CHART_EVENT_MEASURE = 7;      // a: const MeasureRecord*
constexpr int CHART_EVENT_POSITION = 8;     // a: const float* ticks, b: elapsed ms
constexpr int CHART_EVENT_EMPTY_PRESS = 9;  // a: value whose sample the press plays, c: lane
constexpr int CHART_EVENT_END = 10;
constexpr int CHART_EVENT_BPM = 11;    // a: const float* new tempo
constexpr int CHART_EVENT_START = 12;  // a: the millisecond clock at the start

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

using ChartCallback = int (*)(int kind, intptr_t a, intptr_t b, intptr_t c, void* context);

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
  void SetCallback(ChartCallback callback, void* context) {
    m_pCallback = callback;
    m_pCallbackContext = context;
  }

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
  int Emit(int kind, intptr_t a, intptr_t b, intptr_t c) {
    return m_pCallback ? m_pCallback(kind, a, b, c, m_pCallbackContext) : 0;
  }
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

  void* m_pCallbackContext = nullptr;
  ChartCallback m_pCallback = nullptr;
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
