// The one place where every screen, popup and control class enters the state manager's tables.
// It is an explicit list called once at start-up: objects that register themselves from a static
// library would be dropped by the linker, since nothing refers to them.
#include "Controls/ControlFactory.h"
#include "Interface/ScreenFactory.h"
#include "PlayScreens/PlayScreens.h"
#include "Screens/MessageDialogs.h"
#include "Screens/State.h"
#include "Screens/StateIntro.h"
#include "Screens/StateResult.h"
#include "System/System.h"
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

}  // namespace

void RegisterGameClasses() {
  // LATER: the avatar view's kind (0x700000) joins the small factory with the avatar view.
  RegisterControlKinds();

  RegisterScreen(SCREEN_INTRO, &MakeScreen<StateIntro>);
  // LATER: the login screen's class; until it lands the plain screen base shows its layout, so the
  // intro has a screen to give way to.
  RegisterScreen(SCREEN_LOGIN, &MakeScreen<State>);
  RegisterScreen(SCREEN_RESULT, &MakeScreen<StateResult>);
  RegisterScreen(SCREEN_PLAY, &MakeScreen<StatePlayRoom>);
  RegisterScreen(SCREEN_TUTORIAL, &MakeScreen<StateTutorial>);
  RegisterScreen(SCREEN_PLAY_ALBUM, &MakeScreen<StatePlayAlbum>);
  RegisterScreen(SCREEN_PLAY_COUPLE, &MakeScreen<StatePlayCouple>);

  RegisterPopup(POPUP_MESSAGE, &MakePopup<DialogMessage>);
  RegisterPopup(POPUP_CONFIRM, &MakePopup<DialogConfirm>);
  RegisterPopup(POPUP_CONFIRM_ALT, &MakePopup<DialogConfirmAlt>);
  RegisterPopup(POPUP_CONFIRM_TEXT, &MakePopup<DialogConfirmText>);
  RegisterPopup(POPUP_WAIT, &MakePopup<DialogWait>);
}
