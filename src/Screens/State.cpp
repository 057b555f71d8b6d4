// The screen base: the listener's routing and the program-wide answers.
#include "Screens/State.h"

#include "Interface/StateManager.h"
#include "Vocabulary/StateIds.h"

// LATER: entering builds the screen's controls from its layout and loads its hit rectangles, and
// leaving, drawing, FindControl and ResetPushButtons work on those controls, once controls exist.

void State::OnPopupResult(int32_t kind, int32_t code, int32_t result, intptr_t extra) {
  if (result != 1) return;
  // LATER: the cursor-switch code and the two leave-the-server codes, with the screen bodies.
  // The quit question: confirming it ends the program through screen 19.
  if (code == POPUP_CODE_QUIT && g_pStateManager) g_pStateManager->RequestScreen(SCREEN_QUIT);
}

int State::OnNotify(int32_t type, uint32_t controlId, intptr_t a, intptr_t b) {
  switch (type) {
    case 1:
      OnPress(controlId);
      break;
    case 2:
      OnCommand(controlId);
      break;
    case 3:
      OnDoubleClick(controlId);
      break;
    case 4:
      OnHover(controlId);
      break;
    case 5:
      OnMove(controlId);
      break;
    case 13:
      OnScrollForward(controlId, a, b);
      break;
    case 14:
      OnScrollBack(controlId, a, b);
      break;
    default:
      break;
  }
  return 0;
}
