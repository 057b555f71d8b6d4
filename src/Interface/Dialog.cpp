// The dialog base: opening with a popup id and answering the owner once.
#include "Interface/Dialog.h"

#include "Interface/StateManager.h"

int Dialog::Release() {
  PostResult(m_nResult, m_nExtra);
  return 0;
}

int Dialog::Open(uint32_t popupId, intptr_t arg) {
  m_nGroupId = popupId;
  return 1;
}

void Dialog::PostResult(int32_t result, intptr_t extra) {
  if (m_bSilent || m_bAnswered) return;
  m_bAnswered = true;
  if (m_pOwner) m_pOwner->OnMessage(MSG_POPUP_RESULT, static_cast<intptr_t>(m_nGroupId), result, extra);
}
