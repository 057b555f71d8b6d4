// The one place where every screen, popup and control class enters the state manager's tables.
// It is an explicit list called once at start-up: objects that register themselves from a static
// library would be dropped by the linker, since nothing refers to them.
#include <memory>

#include "Avatar/AvatarView.h"
#include "Controls/Control.h"
#include "Controls/ControlFactory.h"
#include "Controls/EditBox.h"
#include "Interface/ScreenFactory.h"
#include "PlayScreens/PlayScreens.h"
#include "Screens/MessageDialogs.h"
#include "Screens/OptionDialogs.h"
#include "Screens/State.h"
#include "Screens/StateIntro.h"
#include "Screens/StateResult.h"
#include "System/System.h"
#include "System/WaitingRoomStandIn.h"
#include "Vocabulary/StateIds.h"

namespace {

template <class T>
StateBase* MakeScreen() {
  return new T();
}

template <class T>
DialogBase* MakePopup() {
  return new T();
}

// LATER: the login screen's class takes this one's place. Until it lands, the screen base shows the
// login layout with the two boxes of the account id and the password as the login screen makes
// them (white text, no background, 12 pixels, 20 bytes; the password box masked and without the
// input method), so that typing can be tried on it; its buttons do nothing.
class LoginLayoutScreen : public State {
 public:
  int Enter(int32_t screen, intptr_t arg) override {
    State::Enter(screen, arg);
    m_pId = MakeBox(0x11300004, 0);
    m_pPassword = MakeBox(0x11300005, EDIT_NO_IME | EDIT_PASSWORD);
    if (m_pId) g_pFocusedEdit = m_pId.get();
    return 1;
  }
  int Leave() override {
    m_pId.reset();
    m_pPassword.reset();
    return State::Leave();
  }
  int Draw() override {
    State::Draw();
    EditBox::DrawAll();
    return 1;
  }

 private:
  // A box over the control's rectangle, 6 pixels to the left.
  std::unique_ptr<EditBox> MakeBox(uint32_t id, uint32_t flags) {
    Control* place = FindControl(id);
    if (!place) return nullptr;
    Rect r = place->GetRect();
    r.left -= 6;
    r.right -= 6;
    auto box = std::make_unique<EditBox>();
    box->Create(EditBox::MainWindow(), r, flags, 0xFFFFFF, EditBox::kTransparent, 12, 0, 400);
    box->SetMaxLength(20);
    return box;
  }

  std::unique_ptr<EditBox> m_pId, m_pPassword;
};

}  // namespace

void RegisterGameClasses() {
  RegisterControlKinds();
  RegisterControlKind(KIND_AVATAR, &CreateOwnedAvatarView);

  RegisterScreen(SCREEN_INTRO, &MakeScreen<StateIntro>);
  RegisterScreen(SCREEN_LOGIN, &MakeScreen<LoginLayoutScreen>);
  RegisterScreen(SCREEN_RESULT, &MakeScreen<StateResult>);
  RegisterScreen(SCREEN_WAITING, &MakeScreen<WaitingRoomStandIn>);
  RegisterScreen(SCREEN_PLAY, &MakeScreen<StatePlayRoom>);
  RegisterScreen(SCREEN_TUTORIAL, &MakeScreen<StateTutorial>);
  RegisterScreen(SCREEN_PLAY_ALBUM, &MakeScreen<StatePlayAlbum>);
  RegisterScreen(SCREEN_PLAY_COUPLE, &MakeScreen<StatePlayCouple>);

  RegisterPopup(POPUP_MESSAGE, &MakePopup<DialogMessage>);
  RegisterPopup(POPUP_CONFIRM, &MakePopup<DialogConfirm>);
  RegisterPopup(POPUP_CONFIRM_ALT, &MakePopup<DialogConfirmAlt>);
  RegisterPopup(POPUP_CONFIRM_TEXT, &MakePopup<DialogConfirmText>);
  RegisterPopup(POPUP_WAIT, &MakePopup<DialogWait>);
  RegisterPopup(POPUP_KEY_CONFIG, &MakePopup<DialogKeyConfig>);
  RegisterPopup(POPUP_SOUND_OPTION, &MakePopup<DialogSoundOption>);
  RegisterPopup(POPUP_DISPLAY_OPTION, &MakePopup<DialogDisplayOption>);
}
