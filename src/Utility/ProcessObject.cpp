// ProcessObject: the common bodies, and the event rings it creates for the input manager.
#include "Utility/ProcessObject.h"

#include "Utility/InputRegistry.h"

ProcessObject::~ProcessObject() {
  // Classes release their queues in Release; this catches one that forgot (or was deleted without
  // Release), so the input manager never routes to a deleted object.
  UnregisterInput();
  delete m_pKeyboardQueue;
  delete m_pMouseQueue;
}

int ProcessObject::Init(uint32_t groupId, intptr_t arg) {
  m_nGroupId = groupId;
  return 1;
}

void ProcessObject::SetRing(EventRing*& ring, int wanted) {
  if (wanted && ring == nullptr) {
    ring = new EventRing(OBJECT_EVENT_RING_SIZE);
  } else if (!wanted && ring != nullptr) {
    ring->Release();
    delete ring;
    ring = nullptr;
  }
}

int ProcessObject::EnableInputQueues(int keyboard, int mouse) {
  m_bWantsKeyboard = keyboard;
  m_bWantsMouse = mouse;
  SetRing(m_pKeyboardQueue, keyboard);
  SetRing(m_pMouseQueue, mouse);
  if ((keyboard || mouse) && !m_bRegistered) {
    if (InputRegistry* registry = GetInputRegistry()) {
      registry->Register(this);
      m_bRegistered = true;
    }
  }
  return (keyboard || mouse) ? 1 : 0;
}

void ProcessObject::UnregisterInput() {
  if (!m_bRegistered) return;
  m_bRegistered = false;
  if (InputRegistry* registry = GetInputRegistry()) registry->Unregister(this);
}

void ProcessObject::ReleaseInputQueues() {
  m_bWantsKeyboard = 0;
  m_bWantsMouse = 0;
  // Unregister whenever registered, also after EnableInputQueues(0, 0) cleared the wants-flags.
  UnregisterInput();
  SetRing(m_pKeyboardQueue, 0);
  SetRing(m_pMouseQueue, 0);
}
