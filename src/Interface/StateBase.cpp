// What the state manager drives of a screen: its number and the way messages reach it.
#include "Interface/StateBase.h"

#include "Interface/StateManager.h"

int StateBase::Enter(int32_t screen, intptr_t arg) {
  ProcessObject::Init(static_cast<uint32_t>(screen), arg);
  return screen != 0 ? 1 : 0;
}

int StateBase::OnMessage(int32_t kind, intptr_t a, intptr_t b, intptr_t c) {
  if (kind == MSG_POPUP_RESULT) {
    if (g_pStateManager) g_pStateManager->PostMessage(MSG_POPUP_RESULT, a, b, c);
  } else if (kind == MSG_PACKET) {
    OnPacket(MSG_PACKET, a, b, c);
  }
  return 0;
}
