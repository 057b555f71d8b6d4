// The screen base: entering with a number, the listener's routing, and the program-wide answers.
#include "Interface/State.h"

#include "Interface/StateManager.h"

// LATER: entering builds the screen's controls from its layout and loads its hit rectangles, and
// leaving, drawing, FindControl and ResetPushButtons work on those controls, once controls exist.
int State::Enter(int32_t screen, intptr_t arg) {
  ProcessObject::Init(static_cast<uint32_t>(screen), arg);
  return screen != 0 ? 1 : 0;
}

int State::Leave() { return 0; }

void State::OnPopupResult(int32_t kind, int32_t code, int32_t result, intptr_t extra) {
  if (result != 1) return;
  // LATER: the cursor-switch code and the two leave-the-server codes, with the screen bodies.
  // The quit question: confirming it ends the program through screen 19.
  if (code == POPUP_CODE_QUIT && g_pStateManager) g_pStateManager->RequestScreen(SCREEN_QUIT);
}

int State::Draw() { return 1; }

Control* State::FindControl(uint32_t id) { return nullptr; }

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

int State::OnMessage(int32_t kind, intptr_t a, intptr_t b, intptr_t c) {
  if (kind == MSG_POPUP_RESULT) {
    if (g_pStateManager) g_pStateManager->PostMessage(MSG_POPUP_RESULT, a, b, c);
  } else if (kind == MSG_PACKET) {
    OnPacket(MSG_PACKET, a, b, c);
  }
  return 0;
}
