// Test fixtures of the play field: the chart fixture (offline sound, catalogue host, manual clock)
// with the shared records reset, a play screen that records the notices and sends, and helpers
// that play a song frame by frame with key presses at chosen ticks.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "TestSupport/ChartFixture.h"
#include "Play/PlayField.h"
#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "Utility/EventListener.h"

namespace playtest {

// The shared records as a fresh program has them.
inline void ResetRecords() {
  g_GameData.Clear();
  g_MyInfo.Clear();
  g_MyInfo.ResetScore(true);
}

// The play screen's side: every notice and send, in order.
class RecordingOwner : public EventListener, public PlayPacketSender {
 public:
  struct Message {
    int32_t kind;
    intptr_t a, b, c;
  };
  int OnNotify(int32_t, uint32_t, intptr_t, intptr_t) override { return 0; }
  int OnMessage(int32_t kind, intptr_t a, intptr_t b, intptr_t c) override {
    m_vMessages.push_back({kind, a, b, c});
    return 1;
  }
  int SendPlayPacket(int32_t opcode, int32_t argument) override {
    m_vSends.emplace_back(opcode, argument);
    return 1;
  }
  int Count(int32_t code) const {
    int n = 0;
    for (const Message& m : m_vMessages) n += m.kind == 17 && m.a == code;
    return n;
  }

  std::vector<Message> m_vMessages;
  std::vector<std::pair<int32_t, int32_t>> m_vSends;
};

// A key event at a distance in ticks from a tick of the song.
struct KeyAt {
  int lane;
  int32_t tick;  // the tick the key lands on (truncated), from the song's start
  bool pressed;
};

// The millisecond after the song's start at which the position first reaches the tick, for a song
// of one tempo: ceil(tick x msPerTick).
inline uint32_t MsForTick(int32_t tick, double msPerTick) {
  return static_cast<uint32_t>(std::ceil(static_cast<double>(tick) * msPerTick - 1e-9));
}

class PlayFieldTest : public gametest::ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    ResetRecords();
  }
  void TearDown() override {
    ResetRecords();
    ChartTest::TearDown();
  }

  // Starts the song and runs the 2-second lead-in; returns the song's start on the clock.
  uint32_t StartSong(PlayField& field) {
    field.Start();
    m_clock.ms += KxnChart::kLeadInMs;
    field.Update();
    return field.GetChart().GetStartTime();
  }
  // Frames of step ms until the song time reaches untilMs (or the song ends), pushing each key event
  // in the frame where it is due.
  void PlayFrames(PlayField& field, uint32_t start, uint32_t untilMs, const std::vector<KeyAt>& keys, double msPerTick,
                  uint32_t step = 4) {
    size_t next = 0;
    while (m_clock.ms - start <= untilMs && field.GetState() == PLAYFIELD_PLAYING) {
      for (; next < keys.size() && MsForTick(keys[next].tick, msPerTick) <= m_clock.ms - start; ++next)
        field.PushKey(keys[next].lane, keys[next].pressed, start + MsForTick(keys[next].tick, msPerTick));
      field.Update();
      m_clock.ms += step;
    }
  }
};

}  // namespace playtest
