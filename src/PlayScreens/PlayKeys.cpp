// The play screen's keys: the lanes with their own time stamps, the volumes, the note options,
// chat mode and the screenshot that holds the chart clock while it is written.
#include <string>

#include "Controls/EditBox.h"
#include "Controls/TextPopup.h"
#include "Display/DisplayManager.h"
#include "Input/Input.h"
#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "Platform/Clock.h"
#include "PlayScreens/PlayState.h"
#include "Utility/EventRing.h"

namespace {

constexpr int kVolumeStep = 12;

}  // namespace

int PlayState::OnKeyboard() {
  ProcessKeys();
  return 1;
}

// Every lane event of the queue is handled; of the other keys only the first event taken in a call
// (a press or a release) is acted on, the later ones of the call are dropped.
void PlayState::ProcessKeys() {
  EventRing* ring = GetKeyboardQueue();
  if (!ring) return;
  bool otherTaken = false;
  InputEvent e;
  while (ring->Pop(e)) {
    const int key = e.GetKey();
    const bool couple = m_eVariant == VARIANT_COUPLE;
    const bool lane = couple ? ((key >= IK_LANE1 && key <= IK_LANE4) || (key >= IK_NUMPAD4 && key <= IK_NUMPAD6))
                             : (key >= IK_LANE1 && key <= IK_LANE7);
    if (lane) {
      HandleLane(e);
      continue;
    }
    if (couple && key >= IK_LANE5 && key <= IK_LANE7) continue;  // the couple's lanes 5 to 7 are the pad's
    if (otherTaken) continue;
    otherTaken = true;
    if (e.GetKind() == EVK_DOWN)
      HandleKey(key);
    else if (e.GetKind() == EVK_UP && key == IK_SNAPSHOT)
      TakeScreenShot();
  }
}

void PlayState::HandleLane(const InputEvent& e) {
  if (!m_pField) return;
  int key = e.GetKey();
  if (key >= IK_NUMPAD4) key = key - IK_NUMPAD4 + IK_LANE5;
  const uint32_t time = static_cast<uint32_t>(static_cast<int64_t>(e.GetTime()));
  if (e.GetKind() == EVK_UP) {
    m_pField->PushKey(key - 1, false, time);
    return;
  }
  if (e.GetKind() != EVK_DOWN) return;
  const uint8_t state = g_MyInfo.m_byPlayState;
  if (state == PLAY_STATE_PLAYING || (state == PLAY_STATE_WATCHING && PressesWhileWatching()))
    m_pField->PushKey(key - 1, true, time);
}

bool PlayState::PressesWhileWatching() const { return g_GameData.m_Room.m_byMode == 1; }

void PlayState::HandleKey(int key) {
  switch (key) {
    case IK_ESCAPE:
      if (m_bChatMode)
        EnterChatMode(false);
      else if (g_pTooltip)
        g_pTooltip->Hide(0);
      break;
    case IK_RETURN:
      if (!m_bChatMode) {
        EnterChatMode(true);
        // The tooltip shows its last box again; one that never showed a box stays hidden.
        if (g_pTooltip && g_pTooltip->GetBoxWidth() > 0) g_pTooltip->Show(0);
      } else {
        SubmitChat(m_pChatEdit ? std::string(m_pChatEdit->GetText()).c_str() : "");
      }
      break;
    case IK_F1:
    case IK_F1 + 1:
      if (m_pField) {
        const int delta = key == IK_F1 ? kVolumeStep : -kVolumeStep;
        m_pField->ChangeNoteKeyVolume(delta);
        m_pField->ChangeNoteBgVolume(delta);
      }
      break;
    case IK_F1 + 4:  // F5: the note style
      if (m_pField) m_pField->ToggleNoteType();
      UpdateIndicator();
      break;
    case IK_F1 + 5:  // F6: the note tails
      if (m_pField) m_pField->GetNoteView().CycleNoteTail();
      UpdateIndicator();
      break;
    default:
      break;
  }
}

// The song stands still while the picture is written: the chart clock is held and moved on by the
// time the screenshot took.
void PlayState::TakeScreenShot() {
  const uint32_t t0 = plat::GetMilliseconds();
  if (m_pField) m_pField->PauseSounds();
  if (g_pDisplayManager) g_pDisplayManager->TakeScreenShot();
  const uint32_t t1 = plat::GetMilliseconds();
  if (m_pField) m_pField->ResumeSounds(t0 - t1);
}
