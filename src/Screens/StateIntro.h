// StateIntro: the first screen after start-up (screen 8). It fades the display in and out once
// through the gamma ramp while its layout shows the opening picture, then requests the login
// screen.
#pragma once

#include <cstdint>

#include "Screens/State.h"

class StateIntro : public State {
 public:
  enum Phase : uint8_t { PHASE_FADE_IN = 0, PHASE_FADE_OUT = 1, PHASE_DONE = 2 };
  static constexpr uint32_t kStepMs = 30;  // a step whenever more than this has passed
  static constexpr int kStepIn = 3;
  static constexpr int kStepOut = 4;
  static constexpr int kFullGamma = 256;
  static constexpr int kIntroMusic = 20;

  // The base Enter, input mode 0x30C with the devices acquired, the intro music once, black.
  int Enter(int32_t screen, intptr_t arg) override;
  // The fade: +3 every step up to 256, then -4 every step down to 0, then the login screen.
  int Process() override;
  // The base Leave; the display is left at full brightness for whatever follows.
  int Leave() override;

  Phase GetPhase() const { return m_nPhase; }
  int GetGammaLevel() const { return m_nGamma; }

 private:
  void ApplyGamma();

  Phase m_nPhase = PHASE_FADE_IN;
  uint32_t m_nStepTime = 0;  // tick clock of the last step
  int m_nGamma = 0;
};
