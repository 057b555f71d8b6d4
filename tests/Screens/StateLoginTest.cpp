// The login screen: its boxes and version, the refusals of a blank id and an empty password, one
// attempt at a time, the key request and the masked login it leads to, the end of an attempt, and
// a connection that cannot be started.
#include "Screens/StateLogin.h"

#include "Controls/Control.h"
#include "Controls/EditBox.h"
#include "Display/Drawable.h"
#include "Network/GameClient.h"
#include "Network/GameData.h"
#include "Network/Protocol.h"
#include "Platform/Settings.h"
#include "Platform/StringTable.h"
#include "ConnectingFixture.h"
#include "Utility/InputEvent.h"

namespace screenstest {
namespace {

// Plays the login screen's attempts from the keyboard to the server's replies without a network.
// m_Login records the planet of each connection it is asked to start, and m_Client remembers which
// replies are awaited, so the tests read an attempt's progress from these two, from IsBusy and
// from the notice. ShowLogin enters the screen, Type fills both boxes and Key hands over one key
// press; phases and replies are then set by hand through g_GameData and OnPacket. g_GameData is
// shared by the whole program, so it is cleared before and after each test.
class StateLoginTest : public ScreensTest {
 protected:
  // The planet count is set after Clear, which would otherwise wipe it.
  void SetUp() override {
    ScreensTest::SetUp();
    g_GameData.Clear();
    g_GameData.m_nPlanetCount = 8;
    RegisterScreen(SCREEN_LOGIN, [] { return static_cast<StateBase*>(new StateLogin()); });
    assets::LayoutRecord login;
    login.label = "STATE";
    login.key = SCREEN_LOGIN;
    login.name = "Login.rct";
    // The order matters: the rectangles below are listed in the same order, so the id box's place
    // is the fourth, at 340, 404, and the dots are the sixth, at 300, 530.
    login.defs = {{0x11100001, "Back.kxs"},
                  {StateLogin::kLoginButton, "Button.kxs"},
                  {StateLogin::kExitButton, "Button.kxs"},
                  {StateLogin::kIdBoxPlace, ""},
                  {StateLogin::kPasswordBoxPlace, ""},
                  {StateLogin::kConnecting, "Dots.kxs"}};
    // The two dialog layouts are for the popups the tests open: the notices and the quit question.
    Start({DialogLayout(POPUP_MESSAGE), DialogLayout(POPUP_CONFIRM)}, {login},
          {{"Dots.kxs", Picture(4, 60, 10, 300, 530)},
           {"Login.rct",
            assets::WriteHitRects({Rect{0, 0, 800, 600}, Rect{100, 100, 150, 120}, Rect{200, 100, 250, 120},
                                   Rect{340, 404, 510, 424}, Rect{340, 444, 510, 464}, Rect{300, 530, 360, 540}})}});
  }
  void TearDown() override {
    g_GameData.Clear();
    ScreensTest::TearDown();
  }

  // A request takes effect only in the next frame, hence the Frame before the screen is fetched.
  // The result is null if another screen is current.
  StateLogin* ShowLogin() {
    Core().states->RequestScreen(SCREEN_LOGIN);
    Core().Frame();
    return dynamic_cast<StateLogin*>(Core().states->GetScreen());
  }
  // The queue is handled at once, without a frame, so the clock does not move and timed steps
  // cannot run in between.
  static void Key(StateLogin* login, int32_t key) {
    login->GetKeyboardQueue()->Push(InputEvent::Make(key, EVK_DOWN));
    login->OnKeyboard();
  }
  static void Type(StateLogin* login, const char* id, const char* password) {
    login->GetIdBox()->SetText(id);
    login->GetPasswordBox()->SetText(password);
  }
  // Gives an empty text when no notice was asked for, which the accepted case below relies on.
  std::string Notice(uint32_t* code = nullptr) { return TakeNotice(Core(), code); }

  ConnectingApp m_Login;
  GameClient m_Client;  // never connected: requests are only recorded as awaited
};

TEST_F(StateLoginTest, TheBoxesLieLeftOfTheirPlacesAndTheIdBoxHasTheFocus) {
  StateLogin* login = ShowLogin();
  ASSERT_NE(login, nullptr);
  ASSERT_NE(login->GetIdBox(), nullptr);
  ASSERT_NE(login->GetPasswordBox(), nullptr);
  EXPECT_EQ(g_pFocusedEdit, login->GetIdBox());
  // The place starts at 340 and the box at 334, six pixels further left; the top stays that of the
  // place.
  EXPECT_EQ(login->GetIdBox()->GetRect().left, 334);
  EXPECT_EQ(login->GetPasswordBox()->GetRect().top, 444);
  // The id holds 20 bytes: of the 26 letters, those after t are dropped.
  login->GetIdBox()->SetText("abcdefghijklmnopqrstuvwxyz");
  EXPECT_STREQ(login->GetIdBox()->GetText(), "abcdefghijklmnopqrst");
  Core().states->RequestScreen(SCREEN_CHANNEL);
  Core().Frame();
  EXPECT_EQ(g_pFocusedEdit, nullptr);  // both boxes went with the screen
}

TEST_F(StateLoginTest, ABlankIdOrAnEmptyPasswordIsRefusedAndNothingStarts) {
  struct Case {
    const char* id;
    const char* password;
    uint32_t entry;  // the notice, 0 none
  } cases[] = {{"", "pw", 10}, {"   ", "pw", 10}, {"a b", "", 11}, {"a b", "pw", 0}};
  for (const Case& c : cases) {
    StateLogin* login = ShowLogin();
    // The app outlives the four cases, so the planets of an earlier case must not be counted in
    // this one.
    m_Login.planets.clear();
    Type(login, c.id, c.password);
    Key(login, IK_RETURN);
    EXPECT_EQ(Notice(), c.entry ? Entry(c.entry) : "") << c.id;
    EXPECT_EQ(m_Login.planets.size(), c.entry ? 0u : 1u) << c.id;
    EXPECT_EQ(login->IsBusy(), c.entry ? 0 : 1) << c.id;
    if (!c.entry) EXPECT_STREQ(g_GameData.m_szUserId, "a b");
    Core().states->RequestPopup(0, 0, nullptr, 0);
    // Leaving for another screen makes the next ShowLogin enter the login screen anew, with no
    // notice open and no attempt running.
    Core().states->RequestScreen(SCREEN_INTRO);
    Core().Frame();
  }
}

TEST_F(StateLoginTest, OneAttemptRunsAtATimeThroughTheKeyRequestToTheLogin) {
  StateLogin* login = ShowLogin();
  Type(login, "demo", "secret");
  Key(login, IK_RETURN);
  Key(login, IK_RETURN);  // ignored while the attempt runs
  ASSERT_EQ(m_Login.planets.size(), 1u);
  EXPECT_GE(m_Login.planets[0], 0);
  EXPECT_LT(m_Login.planets[0], 8);
  EXPECT_STREQ(g_GameData.m_szPassword, "secret");
  Drawable* dots = login->FindControl(StateLogin::kConnecting)->GetDrawable();
  EXPECT_TRUE(dots->IsPlaying());

  // Connected: the key request waits 2 s after the phase began, then repeats every 2 s while
  // nothing is awaited.
  g_GameData.m_nConnState = CONN_CONNECTING;
  // The wait is measured from this time: after 1000 ms nothing is asked, after 2100 ms the 2 s
  // have passed and the key is requested.
  g_GameData.m_dwConnStateTime = Core().clock.ms;
  Core().Frame(1000);
  EXPECT_FALSE(Awaits(ACK_ACCOUNT_KEY));
  Core().Frame(1100);
  EXPECT_TRUE(Awaits(ACK_ACCOUNT_KEY));

  // The client is not connected, so the replies are handed to the screen directly. The key's reply
  // sends the login, and the login's reply ends the attempt.
  login->OnPacket(MSG_PACKET, ACK_ACCOUNT_KEY, 0, 0);
  EXPECT_TRUE(Awaits(ACK_ACCOUNT_LOGIN));
  login->OnPacket(MSG_PACKET, ACK_ACCOUNT_LOGIN, 0, 0);
  EXPECT_EQ(login->IsBusy(), 0);
  EXPECT_FALSE(dots->IsPlaying());
  EXPECT_EQ(dots->GetCurrentFrame(), 1);
  Key(login, IK_RETURN);  // ready to try again
  EXPECT_EQ(m_Login.planets.size(), 2u);

  // A launcher line that named no planet still gives a planet of the eight.
  login->EndConnecting(0);
  g_GameData.m_nPlanetCount = 0;
  // Enter is ignored during an attempt, so the second one had to be ended first for this press to
  // count.
  Key(login, IK_RETURN);
  ASSERT_EQ(m_Login.planets.size(), 3u);
  EXPECT_GE(m_Login.planets[2], 0);
  EXPECT_LT(m_Login.planets[2], 8);
}

TEST_F(StateLoginTest, ALeftLoginServerIsConnectedAgainEveryHalfSecond) {
  StateLogin* login = ShowLogin();
  Type(login, "demo", "secret");
  Key(login, IK_RETURN);
  g_GameData.m_nConnState = CONN_RECONNECT;
  // The half second runs from here: 400 ms is too early, 600 ms is enough. The new connection goes
  // to the planet already chosen, not to a fresh choice.
  g_GameData.m_dwConnStateTime = Core().clock.ms;
  Core().Frame(400);
  EXPECT_EQ(m_Login.planets.size(), 1u);
  Core().Frame(200);
  ASSERT_EQ(m_Login.planets.size(), 2u);
  EXPECT_EQ(m_Login.planets[1], login->GetChosenPlanet());
}

TEST_F(StateLoginTest, AConnectionThatCannotStartIsToldAndTheButtonWorksAgain) {
  m_Login.connectResult = 0;
  StateLogin* login = ShowLogin();
  Type(login, "demo", "secret");
  Key(login, IK_RETURN);
  uint32_t code = 0;
  EXPECT_EQ(Notice(&code), Entry(31));
  // A popup's code is the low 12 bits of the button's id, as the popup id carries it below the
  // dialog's number.
  EXPECT_EQ(code, StateLogin::kLoginButton & 0xFFF);
  EXPECT_EQ(login->IsBusy(), 0);
  EXPECT_FALSE(login->FindControl(StateLogin::kConnecting)->GetDrawable()->IsPlaying());
}

TEST_F(StateLoginTest, ANetworkNoticeEndsTheAttemptInPlace) {
  StateLogin* login = ShowLogin();
  Type(login, "demo", "wrong");
  Key(login, IK_RETURN);
  ASSERT_EQ(login->IsBusy(), 1);
  g_GameData.m_nConnState = CONN_CONNECTING;
  // The answer is given without opening the notice. As this already is the login screen, it is
  // reset where it stands instead of being requested again.
  login->OnPopupResult(POPUP_MESSAGE, POPUP_CODE_DISCONNECT_ALT, 1, 0);
  EXPECT_EQ(login->IsBusy(), 0);
  EXPECT_EQ(g_GameData.m_nConnState.load(), CONN_NONE);
  EXPECT_EQ(Core().states->GetCurrentScreenId(), SCREEN_LOGIN);
}

TEST_F(StateLoginTest, EscapeAsksTheQuitQuestionAndYesLeaves) {
  StateLogin* login = ShowLogin();
  Key(login, IK_ESCAPE);
  Core().Frame();
  EXPECT_EQ(Core().states->GetPopupId(), static_cast<uint32_t>(POPUP_CONFIRM) << 16 | StateLogin::kQuitCode);
  // Only the answer 1 requests the quit screen; 0 leaves the next screen alone. No frame follows,
  // so the request can be read before it is carried out.
  EXPECT_EQ(Core().states->GetPopupText(), Entry(6));
  login->OnPopupResult(POPUP_CONFIRM, StateLogin::kQuitCode, 0, 0);
  EXPECT_NE(Core().states->GetNextScreen(), SCREEN_QUIT);
  login->OnPopupResult(POPUP_CONFIRM, StateLogin::kQuitCode, 1, 0);
  EXPECT_EQ(Core().states->GetNextScreen(), SCREEN_QUIT);
}

TEST_F(StateLoginTest, TheVersionOfTheRegistryIsDrawnAtTheCorner) {
  StateLogin* login = ShowLogin();
  EXPECT_STREQ(login->GetVersionText(), "");  // no value: no version
  // The layer's size without a version; the version's drawable is later expected at this index, as
  // the one added entry.
  const int plain = Core().display->GetLayerSize(0);

  ASSERT_TRUE(plat::RegWriteFloat("", "Version3", 1.5f));
  Core().states->RequestScreen(SCREEN_INTRO);
  Core().Frame();
  login = ShowLogin();
  EXPECT_STREQ(login->GetVersionText(), "Ver.1.50");
  EXPECT_EQ(Core().display->GetLayerSize(0), plain + 1);
  // Only the version's entry is drawn on a cleared back buffer, so each white pixel counted
  // belongs to its text. More than 40 of the 720 pixels must be lit, which leaves the exact letter
  // shapes open, and the column just left of the text must stay black.
  Core().ClearBack();
  Core().display->GetLayerEntry(0, plain)->Update(Core().Back());
  int lit = 0;
  for (int y = 580; y < 592; ++y)
    for (int x = 730; x < 790; ++x) lit += Core().BackPixel(x, y) == Core().ScreenColor(0xFFFFFF);
  EXPECT_GT(lit, 40);
  EXPECT_EQ(Core().BackPixel(729, 585), 0);
}

}  // namespace
}  // namespace screenstest
