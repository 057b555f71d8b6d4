// The intro screen's fade in and out.
#include "Screens/StateIntro.h"

#include "Display/DisplayManager.h"
#include "Input/Input.h"
#include "Input/InputManager.h"
#include "Interface/StateManager.h"
#include "Sound/SoundManager.h"
#include "Utility/Timer.h"

namespace {

// Fades the display by stepping a gamma level on the tick clock: Enter starts it at black, Process
// raises it to full and lowers it to 0, and reaching 0 requests the login screen once.
constexpr uint32_t kIntroInputMode = 0x30C;

}  // namespace

int StateIntro::Enter(int32_t screen, intptr_t arg) {
  State::Enter(screen, arg);
  if (g_pInputManager) {
    g_pInputManager->SetMode(kIntroInputMode);
    if (Input* input = g_pInputManager->GetInput()) input->Acquire();
  }
  if (g_pSoundManager) g_pSoundManager->PlayBgm(kIntroMusic, 0);
  m_nGamma = 0;
  ApplyGamma();
  return 1;
}

void StateIntro::ApplyGamma() {
  if (g_pDisplayManager && g_pDisplayManager->IsGammaAvailable()) g_pDisplayManager->SetGamma(m_nGamma);
}

int StateIntro::Process() {
  if (!g_pTickTimer || m_nPhase == PHASE_DONE) return 0;
  const uint32_t now = g_pTickTimer->GetTime();
  // Unsigned subtraction keeps the interval right when the tick clock wraps past zero.
  if (now - m_nStepTime <= kStepMs) return 0;
  m_nStepTime = now;
  if (m_nPhase == PHASE_FADE_IN) {
    // The cap matters because 256 is no multiple of 3: step 85 gives 255 and step 86 would give
    // 258.
    m_nGamma = m_nGamma + kStepIn > kFullGamma ? kFullGamma : m_nGamma + kStepIn;
    ApplyGamma();
    if (m_nGamma == kFullGamma) m_nPhase = PHASE_FADE_OUT;
  } else {
    m_nGamma = m_nGamma - kStepOut < 0 ? 0 : m_nGamma - kStepOut;
    ApplyGamma();
    if (m_nGamma == 0) {
      m_nPhase = PHASE_DONE;
      if (g_pStateManager) g_pStateManager->RequestScreen(SCREEN_LOGIN);
    }
  }
  return 0;
}

int StateIntro::Leave() {
  State::Leave();
  // Gamma outlives the screen, so leaving in mid-fade would keep the next one dark.
  m_nGamma = kFullGamma;
  ApplyGamma();
  return 0;
}
