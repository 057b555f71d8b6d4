// What the state manager drives of a dialog: opening with a popup id and answering the owner once.
#include "Interface/DialogBase.h"

#include "Interface/StateManager.h"

int DialogBase::Open(uint32_t popupId, intptr_t arg) {
  m_nGroupId = popupId;
  return 1;
}

void DialogBase::PostResult(int32_t result, intptr_t extra) {
  if (m_bSilent || m_bAnswered) return;
  m_bAnswered = true;
  if (m_pOwner) m_pOwner->OnMessage(MSG_POPUP_RESULT, static_cast<intptr_t>(m_nGroupId), result, extra);
}
