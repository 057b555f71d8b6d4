// KxnChart's clock and judgement: the lead-in, pause and resume, background samples, presses and
// releases judged by their own time stamps, misses, measure lines, visible notes and the end.
#include <cmath>
#include <cstdlib>

#include "Game/KxnChart.h"
#include "Platform/Clock.h"

using namespace kxn;

namespace {

constexpr int32_t kCoolTicks = 6;
constexpr int32_t kGoodTicks = 18;
constexpr int32_t kBadTicks = 25;

bool IsJudged(const NoteRecord& n) { return (n.wJudge & JUDGE_DONE_MASK) != 0; }
// A note a press can take: neither a tail (bit 24, kind 1 included) nor judged.
bool IsPressable(const NoteRecord& n) { return !IsTailForPlay(n.dwValue) && !IsJudged(n); }

uint16_t CodeForDistance(int64_t d) {
  if (d <= kCoolTicks) return JUDGE_COOL;
  if (d <= kGoodTicks) return JUDGE_GOOD;
  if (d <= kBadTicks) return JUDGE_BAD;
  return JUDGE_MISS;
}

// floor of a position as a tick; the end-of-song position 1e9 fits.
int32_t FloorTick(float position) {
  const float f = std::floor(position);
  if (!(f < 2147483648.0f)) return INT32_MAX;
  if (f < -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(f);
}

}  // namespace

void KxnChart::Start() {
  for (int i = 0; i < kLanes; ++i) {
    m_uJudgeCursor[i] = m_uDrawCursor[i] = 0;
    m_nHeldTail[i] = -1;
    m_bNotesVisible[i] = false;
  }
  for (size_t& c : m_uBgCursor) c = 0;
  m_uMeasureCursor = 0;
  m_dwStartTime = plat::GetMilliseconds();
  m_fCurrentBpm = GetHeaderView().Bpm();
  m_nState = CHART_STATE_RUNNING;
  m_bLeadIn = true;
}

// Pausing acts only on a running clock, and resuming only on a paused one, so that neither can
// start an ended or never started song. The key events queued before the pause are judged first, at
// their own times: the resume moves the song's start by the pause, which would put them that much
// earlier in the song.
void KxnChart::Pause() {
  if (m_nState != CHART_STATE_RUNNING) return;
  if (!m_bLeadIn) JudgeKeyEvents();
  m_nState = CHART_STATE_PAUSED;
}

void KxnChart::Resume(uint32_t shift) {
  if (m_nState != CHART_STATE_PAUSED) return;
  m_nState = CHART_STATE_RUNNING;
  m_dwStartTime -= shift;
}

void KxnChart::SetScrollWindow(int ahead, int behind) {
  if (ahead < 0 || behind < 0) return;
  m_nLookAhead = ahead;
  m_nLookBehind = behind;
}

int KxnChart::Tick(uint32_t now) {
  if (m_nState != CHART_STATE_RUNNING) return 0;
  if (m_bLeadIn) {
    const uint32_t c = plat::GetMilliseconds();
    if (c - m_dwStartTime < static_cast<uint32_t>(kLeadInMs)) return 1;
    m_dwStartTime = c;
    m_bLeadIn = false;
    if (m_pListener) m_pListener->OnStart(c);
    return 1;
  }
  const int32_t elapsed = static_cast<int32_t>(now - m_dwStartTime);

  const float bpm = m_TempoMap.BpmAt(elapsed);
  if (bpm != m_fCurrentBpm) {
    m_fCurrentBpm = bpm;
    if (m_pListener) m_pListener->OnBpm(bpm);
  }
  const float position = m_TempoMap.TickAt(elapsed);
  const int32_t tick = FloorTick(position);
  if (m_pListener) m_pListener->OnPosition(position, elapsed);

  if (m_pListener) {
    for (int list = 0; list <= m_nHighestBgList && list < kBgLists; ++list) {
      const auto& events = m_vBgLists[list];
      size_t& c = m_uBgCursor[list];
      while (c < events.size() && int64_t(events[c].nTime) <= int64_t(elapsed) + 4) {
        m_pListener->OnSample(events[c].dwValue, list + 9);
        ++c;
      }
    }
  }
  JudgeKeyEvents();
  MarkMisses(tick);
  if (m_pListener) {
    EmitMeasures(tick);
    EmitVisibleNotes(tick);
  }
  m_TempoMap.Advance(elapsed);
  return 1;
}

void KxnChart::JudgeKeyEvents() {
  KeyEvent e;
  while (m_KeyRing.Pop(&e)) {
    const int32_t sinceStart = static_cast<int32_t>(e.dwTime - m_dwStartTime);
    if (sinceStart < 0) continue;  // before the start, the lead-in included
    const int32_t t = FloorTick(std::trunc(m_TempoMap.TickAt(sinceStart)));
    if (e.wState == KeyEventRing::kReleased)
      JudgeRelease(e.wLane, t);
    else
      JudgePress(e.wLane, t);
  }
}

void KxnChart::JudgeRelease(int lane, int32_t t) {
  const ptrdiff_t held = m_nHeldTail[lane];
  m_nHeldTail[lane] = -1;
  if (held < 0) return;
  NoteRecord& tail = m_vLanes[lane][held];
  if (IsJudged(tail)) return;
  const uint16_t code = CodeForDistance(std::llabs(int64_t(tail.nTick) - t));
  tail.wJudge |= code;
  if (m_pListener) m_pListener->OnJudge(tail.dwValue, code, lane);
}

void KxnChart::JudgePress(int lane, int32_t t) {
  auto& notes = m_vLanes[lane];
  const size_t start = m_uJudgeCursor[lane];
  size_t i = start;
  ptrdiff_t before = -1;
  size_t last = start;
  for (; i < notes.size() && notes[i].nTick < t; ++i) {
    if (IsPressable(notes[i])) before = static_cast<ptrdiff_t>(i);
    last = i;
  }
  ptrdiff_t after = -1;
  for (; i < notes.size(); ++i) {
    if (IsPressable(notes[i])) {
      after = static_cast<ptrdiff_t>(i);
      break;
    }
  }
  ptrdiff_t chosen = before >= 0 ? before : after;
  if (before >= 0 && after >= 0 && int64_t(t) - notes[before].nTick > int64_t(notes[after].nTick) - t) chosen = after;

  const int64_t d = chosen >= 0 ? std::llabs(int64_t(notes[chosen].nTick) - t) : 0;
  if (chosen < 0 || d > kBadTicks) {
    // Judges nothing; the press still plays the sample of the last note before it.
    if (start < notes.size() && m_pListener) m_pListener->OnEmptyPress(notes[last].dwValue, lane);
    return;
  }
  NoteRecord& note = notes[chosen];
  const uint16_t code = CodeForDistance(d);
  note.wJudge |= code;
  if (m_pListener) m_pListener->OnJudge(note.dwValue, code, lane);
  if (!IsHead(note.dwValue) || static_cast<size_t>(chosen) + 1 >= notes.size()) return;
  NoteRecord& tail = notes[chosen + 1];
  if (!IsTailForPlay(tail.dwValue) || IsJudged(tail)) return;
  if (code == JUDGE_BAD) {
    tail.wJudge |= JUDGE_TAIL_MISS;
    if (m_pListener) m_pListener->OnJudge(note.dwValue, JUDGE_TAIL_MISS, lane);
  } else {
    m_nHeldTail[lane] = chosen + 1;
  }
}

void KxnChart::MarkMisses(int32_t tick) {
  for (int lane = 0; lane < kLanes; ++lane) {
    auto& notes = m_vLanes[lane];
    const size_t start = m_uJudgeCursor[lane];
    size_t i = start;
    for (; i < notes.size() && int64_t(notes[i].nTick) + kBadTicks < tick; ++i) {
      NoteRecord& n = notes[i];
      if (IsJudged(n)) continue;
      n.wJudge |= JUDGE_MISS;
      if (m_pListener) m_pListener->OnJudge(n.dwValue, JUDGE_MISS, lane);
      if (IsHead(n.dwValue) && i + 1 < notes.size() && IsTailForPlay(notes[i + 1].dwValue) && !IsJudged(notes[i + 1])) {
        notes[i + 1].wJudge |= JUDGE_TAIL_MISS;
        if (m_pListener) m_pListener->OnJudge(notes[i + 1].dwValue, JUDGE_TAIL_MISS, lane);
      }
    }
    // One note behind the judgeable notes; unchanged when nothing was passed or all are late.
    if (i < notes.size() && i > start) m_uJudgeCursor[lane] = i - 1;
  }
}

void KxnChart::EmitMeasures(int32_t tick) {
  const int64_t low = tick > m_nLookBehind ? int64_t(tick) - m_nLookBehind : 0;
  const int64_t high = int64_t(tick) + m_nLookAhead;
  size_t& c = m_uMeasureCursor;
  while (c < m_vMeasures.size() && m_vMeasures[c].nTick < low) ++c;
  if (c >= m_vMeasures.size()) {
    m_nState = CHART_STATE_ENDED;
    m_pListener->OnEnd();
    return;
  }
  const size_t first = c;
  if (c > 0) --c;
  for (size_t r = first; r < m_vMeasures.size() && m_vMeasures[r].nTick < high; ++r)
    m_pListener->OnMeasure(m_vMeasures[r]);
}

void KxnChart::EmitVisibleNotes(int32_t tick) {
  const int64_t low = tick > m_nLookBehind ? int64_t(tick) - m_nLookBehind : 0;
  const int64_t high = int64_t(tick) + m_nLookAhead;
  for (int lane = 0; lane < kLanes; ++lane) {
    const auto& notes = m_vLanes[lane];
    size_t& c = m_uDrawCursor[lane];
    while (c < notes.size() && notes[c].nTick < low) ++c;
    m_bNotesVisible[lane] = false;
    if (c >= notes.size()) continue;
    const size_t f = c;
    if (c > 0) --c;
    bool emitted = false;
    const uint32_t v = notes[f].dwValue;
    if (IsTailForPlay(v)) {
      // Its head lies below the window: the long note is drawn whatever the tail's tick.
      if (f > 0) {
        c = f - 1;
        m_pListener->OnLongNote(lane, notes[f - 1], notes[f]);
        emitted = true;
      }
    } else if (notes[f].nTick < high) {
      if (IsHead(v)) {
        if (f + 1 < notes.size()) {
          m_pListener->OnLongNote(lane, notes[f], notes[f + 1]);
          emitted = true;
        }
      } else {
        m_pListener->OnNote(lane, notes[f]);
        emitted = true;
      }
    }
    for (size_t k = f + 1; k < notes.size() && notes[k].nTick < high; ++k) {
      const uint32_t w = notes[k].dwValue;
      if (IsHead(w)) {
        if (k + 1 < notes.size()) {
          m_pListener->OnLongNote(lane, notes[k], notes[k + 1]);
          emitted = true;
          ++k;  // its tail
        }
      } else if (!IsTailForPlay(w)) {
        m_pListener->OnNote(lane, notes[k]);
        emitted = true;
      }
    }
    m_bNotesVisible[lane] = emitted;
  }
}
