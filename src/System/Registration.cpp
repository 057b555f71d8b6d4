// The one place where every screen, popup and control class enters the state manager's tables.
// It is an explicit list called once at start-up: objects that register themselves from a static
// library would be dropped by the linker, since nothing refers to them.
#include "Avatar/AvatarView.h"
#include "Controls/ControlFactory.h"
#include "Interface/ScreenFactory.h"
#include "PlayScreens/PlayScreens.h"
#include "Screens/ChatDialogs.h"
#include "Screens/DialogAlbumPages.h"
#include "Screens/DialogSelectAlbum.h"
#include "Screens/DialogSelectMusic.h"
#include "Screens/MessageDialogs.h"
#include "Screens/OptionDialogs.h"
#include "Screens/RoomDialogs.h"
#include "Screens/StateChannel.h"
#include "Screens/StateIntro.h"
#include "Screens/StateLobby.h"
#include "Screens/StateItemShop.h"
#include "Screens/StateMusicShop.h"
#include "Screens/StateMyItems.h"
#include "Screens/StateWaiting.h"
#include "Screens/StateLogin.h"
#include "Screens/StatePlanet.h"
#include "Screens/StateResult.h"
#include "Screens/ViewerDialogs.h"
#include "Screens/WebScreens.h"
#include "System/System.h"
#include "Vocabulary/StateIds.h"

namespace {

// Turns a screen class into a plain function that takes no arguments and returns the base pointer,
// so classes of different types can be registered in one form. T must convert to StateBase and be
// constructible without arguments; otherwise the registration line that names it does not compile.
template <class T>
StateBase* MakeScreen() {
  // Each call builds a separate object on the heap. No pointer to it is kept here, so the caller
  // that receives it is the one holding it.
  return new T();
}

// Popups need their own template: a function returning DialogBase* has a different type from one
// returning StateBase*, even though the two bodies match.
template <class T>
DialogBase* MakePopup() {
  return new T();
}

}  // namespace

// Passing a function's address runs no constructor, so no screen or popup object is built while
// the lists are filled. A new class needs its header included above and one line here under its
// own id.
void RegisterGameClasses() {
  RegisterControlKinds();
  // The avatar view is registered by itself, with a creation function of its own instead of one of
  // the templates above.
  RegisterControlKind(KIND_AVATAR, &CreateOwnedAvatarView);

  // Callers name a screen by its id alone, as RoomLeft does with SCREEN_LOBBY, so the pairing on
  // these lines decides which class that id opens.
  RegisterScreen(SCREEN_INTRO, &MakeScreen<StateIntro>);
  RegisterScreen(SCREEN_LOGIN, &MakeScreen<StateLogin>);
  RegisterScreen(SCREEN_LOBBY, &MakeScreen<StateLobby>);
  RegisterScreen(SCREEN_PLANET, &MakeScreen<StatePlanet>);
  RegisterScreen(SCREEN_CHANNEL, &MakeScreen<StateChannel>);
  RegisterScreen(SCREEN_PAYMENT, &MakeScreen<StatePayment>);
  RegisterScreen(SCREEN_COMMUNITY, &MakeScreen<StateCommunity>);
  RegisterScreen(SCREEN_FREEPASS_PAYMENT, &MakeScreen<StateFreePassPayment>);
  RegisterScreen(SCREEN_SONORATH, &MakeScreen<StateSonorath>);
  RegisterScreen(SCREEN_ITEM_SHOP, &MakeScreen<StateItemShop>);
  RegisterScreen(SCREEN_MY_ITEMS, &MakeScreen<StateMyItems>);
  RegisterScreen(SCREEN_MUSIC_SHOP, &MakeScreen<StateMusicShop>);
  RegisterScreen(SCREEN_WAITING, &MakeScreen<StateWaiting>);
  RegisterScreen(SCREEN_RESULT, &MakeScreen<StateResult>);
  // GameStarted in StandIns.cpp tests for SCREEN_PLAY, SCREEN_PLAY_ALBUM and SCREEN_PLAY_COUPLE by
  // id, and SCREEN_TUTORIAL is not among them. Another play screen for room games has to be added
  // to that test too.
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
  RegisterPopup(POPUP_CREATE_ROOM, &MakePopup<DialogCreateRoom>);
  RegisterPopup(POPUP_ROOM_PASSWORD, &MakePopup<DialogRoomPassword>);
  RegisterPopup(POPUP_ROOM_NAME, &MakePopup<DialogRoomName>);
  RegisterPopup(POPUP_NOTE_SPEED, &MakePopup<DialogNoteSpeed>);
  RegisterPopup(POPUP_PAGE_VIEWER, &MakePopup<DialogPageViewer>);
  RegisterPopup(POPUP_RECORD_LIST, &MakePopup<DialogRecordList>);
  RegisterPopup(POPUP_INFO_PANEL, &MakePopup<DialogInfoPanel>);
  RegisterPopup(POPUP_ITEM_INFO, &MakePopup<DialogItemInfo>);
  RegisterPopup(POPUP_ANNOUNCER, &MakePopup<DialogAnnouncer>);
  RegisterPopup(POPUP_WHISPER_TARGET, &MakePopup<DialogWhisperTarget>);
  RegisterPopup(POPUP_SELECT_MUSIC, &MakePopup<DialogSelectMusic>);
  RegisterPopup(POPUP_SELECT_ALBUM, &MakePopup<DialogSelectAlbum>);
  RegisterPopup(POPUP_ALBUM_INFO, &MakePopup<DialogAlbumInfo>);
  RegisterPopup(POPUP_ALBUM_BROWSER, &MakePopup<DialogAlbumBrowser>);
}
