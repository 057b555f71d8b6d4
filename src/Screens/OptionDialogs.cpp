// What the option dialogs share: raw keys while open, Close and the tabs, the toast, and pictures
// placed on their hit rectangles.
#include "Screens/OptionDialogs.h"

#include "Controls/Control.h"
#include "Controls/NoticePopup.h"
#include "Display/DXSurface.h"
#include "Display/Drawable.h"
#include "Input/InputManager.h"
#include "Interface/StateManager.h"
#include "Platform/Window.h"
#include "Screens/StateLobby.h"

namespace {

// The lobby under the dialog, when the lobby is the current screen.
StateLobby* Lobby() { return g_pStateManager ? dynamic_cast<StateLobby*>(g_pStateManager->GetScreen()) : nullptr; }

}  // namespace

OptionDialog::OptionDialog(int kind, const CommonButtons& buttons) : m_nKind(kind), m_Buttons(buttons) {
  // While an option dialog exists the lobby's chat box is taken away: the dialog has the keys.
  if (StateLobby* lobby = Lobby()) lobby->DestroyChatEdit();
  Build();
}

OptionDialog::~OptionDialog() {
  if (StateLobby* lobby = Lobby()) lobby->CreateChatEdit();
}

int OptionDialog::Open(uint32_t popupId, intptr_t arg) {
  Dialog::Open(popupId, arg);
  // Keyboard events carry the scan code of the key, as the lane keys are stored.
  if (g_pInputManager) g_pInputManager->SetMode(kInputMode);
  g_MessageToast.SetTimeout(kToastMs);
  return 1;
}

void OptionDialog::Close() { Answer(2, 1, 0); }

void OptionDialog::SwitchTo(int kind) {
  Close();
  if (g_pStateManager) g_pStateManager->RequestPopup(static_cast<uint32_t>(kind), kTabCode, nullptr, 0);
}

bool OptionDialog::OnCommonCommand(uint32_t controlId) {
  if (controlId == m_Buttons.close) {
    Close();
    return true;
  }
  for (const auto& tab : m_Buttons.tabs)
    if (controlId == tab.id) {
      SwitchTo(tab.kind);
      return true;
    }
  return false;
}

void OptionDialog::OnKeyDown(uint32_t vk) {
  if (m_Buttons.escapeCloses && vk == plat::VK_ESCAPE) Close();
}

void OptionDialog::PlaceAtHitRect(uint32_t id) {
  if (Drawable* d = DrawableOf(id)) {
    const Rect rect = HitRect(id);
    d->SetPos(rect.left, rect.top);
  }
}

void OptionDialog::CentreOnHitRect(uint32_t id) {
  Drawable* d = DrawableOf(id);
  const SurfaceBase* image = d ? d->GetImage() : nullptr;
  if (!image) return;
  const plat::Rect frame = image->GetFrameRect(d->GetCurrentFrame());
  if (frame.left == -100 && frame.right == -100) return;  // no such frame
  const Rect rect = HitRect(id);
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  // The frame is drawn at the position plus its own offset.
  d->SetPos(rect.left + (rect.right - rect.left - w) / 2 - frame.left,
            rect.top + (rect.bottom - rect.top - h) / 2 - frame.top);
}
