// The play screen's glow, note-option indicator and measure line, and the beat timer.
#include "Play/PlayHud.h"

#include <algorithm>
#include <cmath>

#include "Display/ProgramImage.h"
#include "Platform/Clock.h"

int HudSprite::Load(const uint8_t* block, uint32_t size) {
  // A longer block passes; the glow needs at least 3 x 190 x 73 x 3 = 124830 bytes.
  if (block == nullptr || size < BlockSize()) return 0;
  return m_Sheet.CreateFrames(m_nFrames, m_nWidth, m_nHeight, block, m_nColorKey) == plat::DD_OK ? 1 : 0;
}

// Tail 1 with type 1 gives frame 5.
int NoteOptionIndicator::FrameFor(int noteTail, int noteType) { return std::clamp(noteTail + 4 * noteType, 0, 7); }

void BeatTimer::Start(float bpm) {
  // Zero (and a tempo that is not a number) leaves the timer as it is.
  if (!(bpm > 0.0f || bpm < 0.0f)) return;
  m_nState = 0;
  m_nLastToggle = plat::GetMilliseconds();
  const double interval = std::trunc(245760.0 / static_cast<double>(bpm) * 0.125);
  // At 150 BPM 204.8 is cut to 204. A negative tempo becomes 0, which makes Tick flip on every
  // call; the upper bound keeps a tiny tempo within the cast's range.
  m_nInterval = static_cast<uint32_t>(std::clamp(interval, 0.0, 4294967295.0));
}

void BeatTimer::Tick() {
  const uint32_t now = plat::GetMilliseconds();
  // The unsigned difference stays right when the clock wraps.
  if (now - m_nLastToggle < m_nInterval) return;
  // Counting restarts from now, so a late call flips once and missed beats are not caught up.
  m_nLastToggle = now;
  m_nState ^= 1;
}

int PlayHud::Load(const uint8_t* image, uint32_t size) {
  if (image == nullptr || size < kProgramImageSize) return 0;
  // All three loads run before the results are combined, so one failure does not stop the others.
  const int a = glow.Load(image + kGlowOffset, kGlowSize);
  const int b = indicator.Load(image + kIndicatorOffset, kIndicatorSize);
  const int c = measureLine.Load(image + kMeasureOffset, kMeasureSize);
  return a && b && c ? 1 : 0;
}

void PlayHud::Release() {
  glow.Release();
  indicator.Release();
  measureLine.Release();
  beat.Clear();
}

int32_t PlayHud::RestoreSurfaces() {
  // Every sheet is tried even after a failure; the last failure is returned.
  int32_t r = glow.RestoreSurfaces();
  if (const int32_t s = indicator.RestoreSurfaces(); s != plat::DD_OK) r = s;
  if (const int32_t s = measureLine.RestoreSurfaces(); s != plat::DD_OK) r = s;
  return r;
}
