// Tests of the state manager: the frame order of screen and popup changes, the queues, the
// archives and the layout tables, with recording test screens and dialogs in the factories.
#include "Interface/StateManager.h"

#include <gtest/gtest.h>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Interface/DialogBase.h"
#include "Interface/ScreenFactory.h"
#include "Interface/StateBase.h"
#include "Platform/Clock.h"
#include "Platform/Text.h"
#include "TestSupport/RecordingApp.h"
#include "TestSupport/TempDir.h"
#include "Utility/AppServices.h"
#include "Utility/ScreenHooks.h"
#include "assets/ArchiveWriter.h"
#include "assets/LayoutWriter.h"

namespace {

// SetUp, ShowScreen and OpenPopup clear this log, so an expected list covers just the events after
// the last of those calls.
std::vector<std::string> g_Log;  // what the test screens and dialogs saw, in order

// The values travel as long, so a format has to use %ld or %lx. Unused trailing arguments are
// ignored, and text beyond 127 characters is cut.
std::string Str(const char* format, long a = 0, long b = 0, long c = 0, long d = 0) {
  char text[128];
  std::snprintf(text, sizeof(text), format, a, b, c, d);
  return text;
}

// A stand-in for a control: the manager only passes the pointer on, it never looks inside.
char g_FirstControl;
// The result is the address of a single char dressed up as a control. It may be compared or passed
// on, but dereferencing it would read memory that is not a Control.
Control* FirstControl() { return reinterpret_cast<Control*>(&g_FirstControl); }

// Each instance is made by the factory inside the manager, so the tests steer it through static
// flags and read its behaviour from g_Log.
class TestScreen : public StateBase {
 public:
  // The base runs first so that GetGroupId gives the screen number in the later "leave" and
  // "result" lines.
  int Enter(int32_t screen, intptr_t arg) override {
    StateBase::Enter(screen, arg);
    g_Log.push_back(Str("enter %ld", screen));
    return 1;
  }
  int Leave() override {
    g_Log.push_back(Str("leave %ld", static_cast<long>(GetGroupId())));
    return 0;
  }
  // The line reads screen, kind, code, result, extra: "result 3: 2 7 1 42" is screen 3 hearing
  // from popup 2/7 with result 1 and extra 42. Str takes four values, so the fifth is appended
  // separately.
  void OnPopupResult(int32_t kind, int32_t code, int32_t result, intptr_t extra) override {
    g_Log.push_back(Str("result %ld: %ld %ld %ld", static_cast<long>(GetGroupId()), kind, code, result) +
                    Str(" %ld", extra));
    // As the screen base answers it: confirming the quit question ends the program.
    if (code == POPUP_CODE_QUIT && result == 1) g_pStateManager->RequestScreen(SCREEN_QUIT);
  }
  void OnPacket(int32_t kind, intptr_t opcode, intptr_t data, intptr_t length) override {
    g_Log.push_back(Str("packet %ld %ld %ld", opcode, data, length));
    // A screen that answers a message with another message gets it in the next frame.
    if (opcode == 500) g_pStateManager->PostMessage(MSG_PACKET, 501, 0, 0);
  }
  int Process() override {
    g_Log.push_back("process");
    return 0;
  }
  int Draw() override {
    g_Log.push_back("draw");
    return 1;
  }
  void OnKeyDown(uint32_t vk) override { g_Log.push_back(Str("screen key %ld", vk)); }
  Control* FindControl(uint32_t id) override { return id == 1 && s_bHasControl ? FirstControl() : nullptr; }
  void ResetPushButtons() override { g_Log.push_back("reset buttons"); }
  // While this is true the manager must not process or render the popup itself. This screen does
  // not run it either, so the popup lines vanish from the log altogether.
  bool RunsPopup() const override { return s_bRunsPopup; }
  int OnNotify(int32_t type, uint32_t controlId, intptr_t a, intptr_t b) override { return 0; }

  // Both flags outlive a screen object and a test, which is why SetUp puts them back to these
  // defaults.
  static inline bool s_bHasControl = true;
  static inline bool s_bRunsPopup = false;
};

// The popup counterpart of TestScreen. Tests reach the instance the manager created through
// s_pLast, which is null once that dialog is destroyed.
class TestDialog : public DialogBase {
 public:
  TestDialog() { s_pLast = this; }
  ~TestDialog() override {
    // The check keeps the pointer to a newer dialog intact when an older one is destroyed after
    // it.
    if (s_pLast == this) s_pLast = nullptr;
  }
  int Open(uint32_t popupId, intptr_t arg) override {
    DialogBase::Open(popupId, arg);
    // The popup id holds the kind in the upper 16 bits and the code in the lower ones, so
    // 0x0001000C is logged as "open 1/12".
    g_Log.push_back(Str("open %ld/%ld", popupId >> 16, popupId & 0xFFFF));
    return 1;
  }
  void SetParam(const char* text) override {
    // The pointer is stored without copying the text, so that a test can compare it with the
    // address of the manager's own buffer.
    m_pText = text;
    g_Log.push_back(std::string("param ") + text);
  }
  // Answers its owner as it goes, as the notice does, unless it answered before or is silent.
  int Release() override {
    g_Log.push_back(Str("release %ld/%ld", GetGroupId() >> 16, GetGroupId() & 0xFFFF));
    PostResult(m_nResult, m_nExtra);
    return DialogBase::Release();
  }
  // Sets what Release will post later. Without this call the answer is 0 with extra 0, which shows
  // up as a result line ending in "0 0".
  void SetResult(int32_t result, intptr_t extra) {
    m_nResult = result;
    m_nExtra = extra;
  }
  int Process() override {
    g_Log.push_back("popup process");
    return 0;
  }
  int Render() override {
    g_Log.push_back("popup render");
    return 1;
  }
  void OnKeyDown(uint32_t vk) override { g_Log.push_back(Str("popup key %ld", vk)); }
  int OnNotify(int32_t type, uint32_t controlId, intptr_t a, intptr_t b) override { return 0; }

  const char* m_pText = nullptr;  // the manager's popup text (text kinds)
  int32_t m_nResult = 0;          // what Release answers
  intptr_t m_nExtra = 0;
  static inline TestDialog* s_pLast = nullptr;
};

// The factories return plain heap objects. The tests never delete them, so ownership lies with the
// manager that asked for them.
StateBase* MakeScreen() { return new TestScreen; }
DialogBase* MakeDialog() { return new TestDialog; }

// Records display requests in order. The windowed flag chooses the branch under test: a windowed
// lobby expects "flip", a full-screen one "mode 6".
class FakeDisplay : public ScreenDisplayHooks {
 public:
  bool CanRenderWindowed() override { return windowed; }
  void FlipToGDISurface() override { calls.push_back("flip"); }
  void ChangeScreenMode(uint32_t mode) override { calls.push_back(Str("mode %ld", mode)); }
  void CopyDrawableToShadow(Control* control) override {
    calls.push_back(control == FirstControl() ? "shadow first" : "shadow other");
  }

  bool windowed = true;
  std::vector<std::string> calls;
};

// The illegal and busy fields are inputs the test sets before the manager asks; the counters and
// checkedPath are what it reads back afterwards.
class FakeServices : public ScreenServiceHooks {
 public:
  int CheckAvatarData(const char* path) override {
    checkedPath = path;
    return illegal;
  }
  bool IsDownloadBusy() override { return busy; }
  void RequestDownloadCancel() override { ++cancels; }
  void ClearWhisperTargets() override { ++whisperClears; }

  int illegal = 0;
  bool busy = false;
  int cancels = 0, whisperClears = 0;
  std::string checkedPath;
};

// What the control factory hands back: the manager only passes the pointer on.
Control* MakeTestControl(const ControlDef& definition, EventListener* owner) {
  // The id is logged in hexadecimal, and " owned" is added when a listener was passed, so one line
  // checks both arguments.
  g_Log.push_back(Str("control %lx", definition.id) + (owner ? " owned" : ""));
  return FirstControl();
}

// Builds a manager surrounded by fakes. GoogleTest makes a new fixture object for each test, so
// the clock, app and hook members start fresh, while the log, the screen flags and the factory
// tables are shared by the process and need explicit resetting.
class StateManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_Log.clear();
    TestScreen::s_bHasControl = true;
    TestScreen::s_bRunsPopup = false;
    // Every valid number gets the same test class, so the log tells screens apart by number and
    // not by type.
    for (int n = 1; n <= kScreenClassCount; ++n) RegisterScreen(n, MakeScreen);
    for (int n = 1; n <= kPopupClassCount; ++n) RegisterPopup(n, MakeDialog);
    plat::InstallManualClock(&m_Clock);
    SetAppServices(&m_App);
    SetScreenDisplayHooks(&m_Display);
    SetScreenServiceHooks(&m_Services);
    // The manager comes last, after the factories, clock, services and hooks it relies on are in
    // place.
    m_pManager = new StateManager;
  }
  void TearDown() override {
    // The manager goes first, while the fakes it was working with are still installed; after that
    // the global pointers to fixture members are cleared before those members die.
    delete m_pManager;
    SetScreenServiceHooks(nullptr);
    SetScreenDisplayHooks(nullptr);
    SetAppServices(nullptr);
    plat::InstallManualClock(nullptr);
    for (int n = 1; n <= kScreenClassCount; ++n) RegisterScreen(n, nullptr);
    for (int n = 1; n <= kPopupClassCount; ++n) RegisterPopup(n, nullptr);
  }

  // Shows screen n (and clears the log).
  void ShowScreen(int32_t n) {
    // A request only records the number; the change itself happens in Update. That is why the
    // helper needs both calls before it can check the current screen.
    m_pManager->RequestScreen(n);
    m_pManager->Update();
    // A failed ASSERT in a helper returns from the helper only. The test goes on, with the log not
    // cleared.
    ASSERT_EQ(m_pManager->GetCurrentScreenId(), n);
    g_Log.clear();
  }
  // The param reaches the dialog as its auto-close time in milliseconds. A screen has to be shown
  // first in tests that expect an answer, because the screen is what hears it.
  void OpenPopup(uint32_t kind, uint32_t code, const char* text = nullptr, int32_t param = 0) {
    m_pManager->RequestPopup(kind, code, text, param);
    m_pManager->Update();
    ASSERT_NE(m_pManager->GetPopup(), nullptr);
    g_Log.clear();
  }
  static std::vector<std::string> Log() { return g_Log; }

  plat::ManualClock m_Clock;
  testsupport::RecordingApp m_App;
  FakeDisplay m_Display;
  FakeServices m_Services;
  StateManager* m_pManager = nullptr;
};

using Lines = std::vector<std::string>;

// The lobby is screen 3 and the waiting room screen 6 in the log. The previous screen is already
// set by the request, before any Update, and the new screen gets its first process and draw in the
// frame of the change.
TEST_F(StateManagerTest, ScreenChangeLeavesOldAndEntersNewInOneUpdate) {
  EXPECT_EQ(g_pStateManager, m_pManager);
  ShowScreen(SCREEN_LOBBY);
  m_pManager->RequestScreen(SCREEN_WAITING);
  EXPECT_EQ(m_pManager->GetPrevScreen(), SCREEN_LOBBY);
  m_pManager->Update();
  EXPECT_EQ(Log(), (Lines{"leave 3", "enter 6", "process", "draw"}));
  EXPECT_EQ(m_pManager->GetCurrentScreenId(), SCREEN_WAITING);
  // Zero means that no request is pending. Were the number left standing, the next Update would
  // enter the screen again.
  EXPECT_EQ(m_pManager->GetNextScreen(), 0);
}

// The "leave 3" and "enter 3" pair shows that the screen is really taken down and rebuilt, not
// merely kept.
TEST_F(StateManagerTest, RequestZeroReentersTheCurrentScreenAsANewObject) {
  ShowScreen(SCREEN_LOBBY);
  m_pManager->RequestScreen(0);
  // The zero is resolved when the request is made, so the pending number is already 3 here.
  EXPECT_EQ(m_pManager->GetNextScreen(), SCREEN_LOBBY);
  m_pManager->Update();
  EXPECT_EQ(Log(), (Lines{"leave 3", "enter 3", "process", "draw"}));
  EXPECT_EQ(m_pManager->GetCurrentScreenId(), SCREEN_LOBBY);
  // Before the first screen there is nothing to enter again.
  delete m_pManager;
  // The new manager has to go back into the fixture member, because TearDown deletes whatever that
  // member points to.
  m_pManager = new StateManager;
  m_pManager->RequestScreen(0);
  EXPECT_EQ(m_pManager->GetNextScreen(), 0);
}

TEST_F(StateManagerTest, NoticeOpenDuringScreenChangeReappearsOverTheNewScreen) {
  ShowScreen(SCREEN_LOBBY);
  // Kind 1 with code 12 gives id (1 << 16) | 12 = 65548. This same id, the text and the 5000 have
  // to survive the screen change.
  OpenPopup(POPUP_MESSAGE, 12, "notice text", 5000);
  m_pManager->RequestScreen(SCREEN_WAITING);
  m_pManager->Update();
  // Taken down without an answer; the old screen hears nothing.
  EXPECT_EQ(Log(), (Lines{"release 1/12", "leave 3", "enter 6", "process", "draw"}));
  EXPECT_EQ(m_pManager->GetPopup(), nullptr);
  EXPECT_EQ(m_pManager->GetPopupId(), 0u);
  // The notice is queued again under its old id, so it opens in the following Update, when its
  // owner can be the new screen.
  EXPECT_EQ(m_pManager->GetNextPopupId(), (1u << 16) | 12);
  EXPECT_EQ(m_pManager->GetMessageCount(), 0);

  g_Log.clear();
  // Moving the clock between the frames proves that the open time belongs to the second opening
  // and not to the first.
  m_Clock.ms = 777;
  m_pManager->Update();
  // SetParam has to come before Open, so that a dialog has its text when it builds itself.
  EXPECT_EQ(Log(), (Lines{"param notice text", "open 1/12", "reset buttons", "process", "draw", "popup process",
                          "popup render"}));
  DialogBase* popup = m_pManager->GetPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->GetAutoCloseMs(), 5000);
  EXPECT_EQ(popup->GetOpenTime(), 777u);
  EXPECT_EQ(popup->GetOwner(), static_cast<EventListener*>(m_pManager->GetScreen()));
  // Compares addresses, not contents: the dialog works on the manager's buffer, so a later popup
  // text overwrites what it sees.
  EXPECT_EQ(TestDialog::s_pLast->m_pText, m_pManager->GetPopupText());
}

TEST_F(StateManagerTest, OtherPopupOpenDuringScreenChangeAnswersTheOldScreenBeforeItLeaves) {
  ShowScreen(SCREEN_LOBBY);
  OpenPopup(POPUP_CONFIRM, 7, "sure?");
  // Unusual values make the answer recognisable: 1 and 42 reappear at the end of "result 3: 2 7 1
  // 42".
  TestDialog::s_pLast->SetResult(1, 42);
  m_pManager->RequestScreen(SCREEN_WAITING);
  m_pManager->Update();
  EXPECT_EQ(Log(), (Lines{"release 2/7", "result 3: 2 7 1 42", "leave 3", "enter 6", "process", "draw"}));
  EXPECT_EQ(m_pManager->GetPopupId(), 0u);
  // Unlike a notice, this popup is not queued again. The second Update confirms it by logging the
  // screen's work alone.
  EXPECT_EQ(m_pManager->GetNextPopupId(), 0u);
  g_Log.clear();
  m_pManager->Update();
  EXPECT_EQ(Log(), (Lines{"process", "draw"}));
}

TEST_F(StateManagerTest, ReplacingAPopupReleasesOldOpensNewThenDeliversOldResult) {
  ShowScreen(SCREEN_LOBBY);
  OpenPopup(POPUP_CONFIRM, 5, "first");
  m_pManager->RequestPopup(POPUP_CONFIRM_TEXT, 9, "second", 0);
  m_pManager->Update();
  // The old answer arrives after the new popup has opened, yet it carries its own id: "2 5" names
  // the closed dialog while 6/9 is already showing.
  EXPECT_EQ(Log(), (Lines{"release 2/5", "param second", "open 6/9", "result 3: 2 5 0 0", "reset buttons", "process",
                          "draw", "popup process", "popup render"}));
  EXPECT_EQ(m_pManager->GetPopupId(), (6u << 16) | 9);
}

TEST_F(StateManagerTest, AnsweredPopupResultReachesTheScreenInTheFrameItIsDeleted) {
  ShowScreen(SCREEN_LOBBY);
  OpenPopup(POPUP_CONFIRM, 3, "q");
  // The dialog answers (through the screen's listener) and asks to be closed.
  TestDialog::s_pLast->PostResult(1, 5);
  // Kind 0 asks for the popup to be closed. Like any other request it waits for the next Update.
  m_pManager->RequestPopup(0, 0, nullptr, 0);
  // The answer is held in the message queue until the popup change is carried out, so one message
  // is waiting here.
  EXPECT_EQ(m_pManager->GetMessageCount(), 1);
  m_pManager->Update();
  // Release does not answer a second time.
  EXPECT_EQ(Log(), (Lines{"release 2/3", "result 3: 2 3 1 5", "reset buttons", "process", "draw"}));
  EXPECT_EQ(m_pManager->GetMessageCount(), 0);
  // The screen's background goes back into the shadow buffer from its first control.
  EXPECT_EQ(m_Display.calls, (Lines{"flip", "shadow first"}));
}

TEST_F(StateManagerTest, ClosingAPopupOnAPlayScreenSkipsTheShadowCopy) {
  // The loop covers the play screens and one ordinary screen, the result screen. IsPlayScreen
  // picks the expectation: no calls for the former, one shadow copy for the latter.
  for (int32_t screen : {SCREEN_PLAY, SCREEN_TUTORIAL, SCREEN_PLAY_ALBUM, SCREEN_PLAY_COUPLE, SCREEN_RESULT}) {
    ShowScreen(screen);
    OpenPopup(POPUP_MESSAGE, 0, "x");
    // Cleared after the opening, so that the calls made by the screen change do not count towards
    // the closing.
    m_Display.calls.clear();
    m_pManager->RequestPopup(0, 0, nullptr, 0);
    m_pManager->Update();
    const Lines expected = IsPlayScreen(screen) ? Lines{} : Lines{"shadow first"};
    EXPECT_EQ(m_Display.calls, expected) << "screen " << screen;
  }
  // No first control, or no display yet: nothing is copied and nothing breaks.
  TestScreen::s_bHasControl = false;
  ShowScreen(SCREEN_LOBBY);
  OpenPopup(POPUP_MESSAGE, 0, "x");
  m_Display.calls.clear();
  m_pManager->RequestPopup(0, 0, nullptr, 0);
  m_pManager->Update();
  EXPECT_TRUE(m_Display.calls.empty());
  // The hooks are removed in mid-test on purpose. TearDown clears them a second time, which does
  // no harm.
  SetScreenDisplayHooks(nullptr);
  TestScreen::s_bHasControl = true;
  OpenPopup(POPUP_MESSAGE, 0, "x");
  m_pManager->RequestPopup(0, 0, nullptr, 0);
  m_pManager->Update();
  EXPECT_EQ(m_pManager->GetPopup(), nullptr);
}

// A play screen runs the popup at the end of its draw hook: the manager then leaves it alone, so
// that the popup's per-frame work runs once in the frame.
TEST_F(StateManagerTest, APopupThatTheScreenRunsItselfIsLeftToTheScreen) {
  ShowScreen(SCREEN_PLAY);
  OpenPopup(POPUP_MESSAGE, 0, "note");
  // The flag changes after the popup is open, which shows that the manager asks the screen anew in
  // each frame.
  TestScreen::s_bRunsPopup = true;
  m_pManager->Update();
  EXPECT_EQ(Log(), (Lines{"process", "draw"}));
  g_Log.clear();
  TestScreen::s_bRunsPopup = false;
  m_pManager->Update();
  EXPECT_EQ(Log(), (Lines{"process", "draw", "popup process", "popup render"}));
}

TEST_F(StateManagerTest, InactiveWindowDefersRequestsButStillDeliversAndProcesses) {
  ShowScreen(SCREEN_LOBBY);
  OpenPopup(POPUP_CONFIRM, 1, "q");
  // With the window inactive, messages and the two Process calls go on, but there is no screen or
  // popup change and no drawing.
  m_App.active = false;
  m_pManager->RequestScreen(SCREEN_WAITING);
  m_pManager->RequestPopup(POPUP_WAIT, 2, "wait", 0);
  m_pManager->PostMessage(MSG_PACKET, 2001, 0, 8);
  m_pManager->Update();
  EXPECT_EQ(Log(), (Lines{"packet 2001 0 8", "process", "popup process"}));
  EXPECT_EQ(m_pManager->GetCurrentScreenId(), SCREEN_LOBBY);

  g_Log.clear();
  m_App.active = true;
  m_pManager->Update();
  // The held requests run in one Update, popup first. Confirm 2/1 gives way to wait 15/2; then the
  // screen change takes the wait down again, and since that is no notice it answers 0 to screen 3
  // before the screen leaves.
  EXPECT_EQ(Log(), (Lines{"release 2/1", "param wait", "open 15/2", "result 3: 2 1 0 0", "reset buttons",
                          "release 15/2", "result 3: 15 2 0 0", "leave 3", "enter 6", "process", "draw"}));
}

TEST_F(StateManagerTest, PopupResultPostedWhileInactiveWaitsForItsPopupChange) {
  ShowScreen(SCREEN_LOBBY);
  OpenPopup(POPUP_CONFIRM, 4094, "quit?");
  m_App.active = false;
  // The dialog answers yes while the game is in the background (its own Process, a time-out).
  TestDialog::s_pLast->PostResult(1, 0);
  m_pManager->RequestPopup(0, 0, nullptr, 0);
  // The packet is posted after the popup answer but overtakes it: while inactive it is delivered,
  // whereas the answer stays until its dialog is actually closed.
  m_pManager->PostMessage(MSG_PACKET, 3000, 0, 0);
  m_pManager->Update();
  EXPECT_EQ(Log(), (Lines{"packet 3000 0 0", "process", "popup process"}));
  EXPECT_EQ(m_pManager->GetMessageCount(), 1);

  g_Log.clear();
  m_App.active = true;
  // The screen answers the quit code with screen 19, which ends the program in this update.
  EXPECT_EQ(m_pManager->Update(), 0);
  EXPECT_EQ(Log(), (Lines{"release 2/4094", "result 3: 2 4094 1 0", "reset buttons", "leave 3"}));
  EXPECT_EQ(m_App.closes, 1);
}

TEST_F(StateManagerTest, MessagesGoToTheScreenOldestFirstAndOthersAreDropped) {
  ShowScreen(SCREEN_LOBBY);
  m_pManager->PostMessage(MSG_PACKET, 10, 1, 2);
  // The kind 99 is not one the manager handles. The message leaves the queue without reaching the
  // screen.
  m_pManager->PostMessage(99, 1, 1, 1);
  m_pManager->PostMessage(MSG_POPUP_RESULT, 1 << 16, 1, 0);  // no popup change pending: dropped
  m_pManager->PostMessage(MSG_PACKET, 500, 0, 0);            // the screen answers with 501
  m_pManager->Update();
  EXPECT_EQ(Log(), (Lines{"packet 10 1 2", "packet 500 0 0", "process", "draw"}));
  // The one message left is 501, posted while 500 was being delivered. Deferring it stops a screen
  // that answers itself from holding up the frame for ever.
  EXPECT_EQ(m_pManager->GetMessageCount(), 1);
  g_Log.clear();
  m_pManager->Update();
  EXPECT_EQ(Log(), (Lines{"packet 501 0 0", "process", "draw"}));

  // A hidden screen gets no messages, no update and no drawing; its messages wait.
  g_Log.clear();
  // A draw flag of 0 hides the screen. The packet must stay in the queue and not be lost, as the
  // count of 1 shows.
  m_pManager->GetScreen()->SetDrawFlag(0);
  m_pManager->PostMessage(MSG_PACKET, 11, 0, 0);
  m_pManager->Update();
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(m_pManager->GetMessageCount(), 1);
}

TEST_F(StateManagerTest, OpenPopupMessageOpensInTheNextFrameAndTheLastOfAFrameWins) {
  ShowScreen(SCREEN_LOBBY);
  std::string first = "first notice";
  m_pManager->PostMessage(MSG_OPEN_POPUP, POPUP_MESSAGE, reinterpret_cast<intptr_t>(first.c_str()), 0);
  first.assign("overwritten by the caller");  // the manager keeps its own copy
  m_pManager->PostMessage(MSG_OPEN_POPUP, POPUP_CONFIRM, reinterpret_cast<intptr_t>("second notice"), 0);
  // Takes out the older of the two messages, the one with POPUP_MESSAGE. Both share the manager's
  // single text buffer, so its pointer now leads to "second notice".
  StateMessage peek = m_pManager->PopMessage(MSG_OPEN_POPUP);
  EXPECT_EQ(reinterpret_cast<const char*>(peek.b), m_pManager->GetPopupText());
  // Posting it again puts it behind the POPUP_CONFIRM message, so it becomes the last and wins.
  // Its text pointer is the destination buffer itself, and copying that onto itself must leave the
  // text unchanged.
  m_pManager->PostMessage(peek.kind, peek.a, peek.b, peek.c);  // handing the buffer itself on
  EXPECT_STREQ(m_pManager->GetPopupText(), "second notice");

  m_pManager->Update();
  // Messages are handled after the popup step of the frame, so this Update merely turns them into
  // a request, with code 0, and the next one opens the dialog.
  EXPECT_EQ(m_pManager->GetPopup(), nullptr);
  EXPECT_EQ(m_pManager->GetNextPopupId(), static_cast<uint32_t>(POPUP_MESSAGE) << 16);
  g_Log.clear();
  m_pManager->Update();
  EXPECT_EQ(Log(), (Lines{"param second notice", "open 1/0", "reset buttons", "process", "draw", "popup process",
                          "popup render"}));
}

TEST_F(StateManagerTest, ScreenNineteenClosesTheWindowAndReturnsBeforeMessages) {
  ShowScreen(SCREEN_LOBBY);
  OpenPopup(POPUP_CONFIRM, 4094, "quit?");
  // A busy download makes the manager ask for its cancellation. The fake stays busy throughout, so
  // the quit must not depend on the download really ending.
  m_Services.busy = true;
  m_pManager->PostMessage(MSG_PACKET, 1, 0, 0);
  m_pManager->RequestScreen(SCREEN_QUIT);
  m_Clock.ms = 100;
  EXPECT_EQ(m_pManager->Update(), 0);
  // The popup still answers before the screen leaves. Its default result is 0, so the test screen
  // does not ask to quit a second time.
  EXPECT_EQ(Log(), (Lines{"release 2/4094", "result 3: 2 4094 0 0", "leave 3"}));
  EXPECT_EQ(m_App.closes, 1);
  EXPECT_EQ(m_Services.cancels, 1);
  EXPECT_EQ(m_Clock.ms, 1100u);  // slept 1000 ms
  // The packet is still queued because Update returns before it gets to the messages; by then
  // there is no screen to receive it.
  EXPECT_EQ(m_pManager->GetMessageCount(), 1);
  EXPECT_EQ(m_pManager->GetScreen(), nullptr);
  EXPECT_EQ(m_pManager->GetCurrentScreenId(), 0);
}

TEST_F(StateManagerTest, DisplayPreparationAndCursorBeforeAndAfterCreation) {
  // One row per screen and window mode: the display calls expected before creation, and whether
  // cursor type 1 is set once or not at all.
  struct Case {
    int32_t screen;
    bool windowed;
    Lines calls;
    bool cursor;
  };
  // Some rows name the same screen twice in a row. A request for the number already showing still
  // runs a full change, so the display is prepared again, as with "flip" and then "mode 6" for the
  // lobby.
  const Case cases[] = {
      {SCREEN_LOGIN, true, {}, true},
      {SCREEN_PLANET, false, {}, false},
      {SCREEN_LOBBY, true, {"flip"}, false},
      {SCREEN_LOBBY, false, {"mode 6"}, false},
      {SCREEN_WAITING, true, {"flip"}, false},
      {SCREEN_WAITING, false, {"mode 10"}, false},
      {SCREEN_ITEM_SHOP, true, {}, false},
      {SCREEN_ITEM_SHOP, false, {"mode 6"}, false},
      {SCREEN_CHANNEL, true, {"flip"}, true},
      {SCREEN_MUSIC_SHOP, false, {"mode 6"}, false},
      {SCREEN_PAYMENT, false, {"mode 6"}, false},
      {SCREEN_COMMUNITY, true, {"flip"}, false},
      {SCREEN_FREEPASS_PAYMENT, true, {"flip"}, false},
      {SCREEN_SONORATH, false, {"mode 6"}, false},
      {SCREEN_PLAY, false, {}, false},
      {SCREEN_PLAY_COUPLE, true, {}, false},
  };
  for (const Case& c : cases) {
    m_Display.windowed = c.windowed;
    // Both records are emptied for every row, otherwise the calls of earlier rows would add up.
    m_Display.calls.clear();
    m_App.cursorTypes.clear();
    ShowScreen(c.screen);
    EXPECT_EQ(m_Display.calls, c.calls) << "screen " << c.screen << " windowed " << c.windowed;
    EXPECT_EQ(m_App.cursorTypes, c.cursor ? std::vector<int>{1} : std::vector<int>{}) << "screen " << c.screen;
  }
}

TEST_F(StateManagerTest, NumbersOutsideTheTablesCreateNothingButAreRecorded) {
  ShowScreen(SCREEN_LOBBY);
  // The values are one past the last kind, the largest 16-bit kind, and one that no longer fits:
  // 0x10000 << 16 drops out of 32 bits, so the recorded id is just 1.
  for (uint32_t kind : {23u, 0xFFFFu, 0x10000u}) {
    m_pManager->RequestPopup(kind, 1, "x", 0);
    m_pManager->Update();
    EXPECT_EQ(m_pManager->GetPopup(), nullptr) << kind;
    EXPECT_EQ(m_pManager->GetPopupId(), (kind << 16) | 1) << kind;
  }
  // The extreme integers are there to catch range checks that overflow when they adjust the index.
  for (int32_t screen : {20, 25, -3, INT_MAX, INT_MIN}) {
    m_pManager->RequestScreen(screen);
    m_pManager->Update();
    EXPECT_EQ(m_pManager->GetScreen(), nullptr) << screen;
    // The requested number is kept even though nothing was created, while the current screen id
    // reads 0 because there is no screen object.
    EXPECT_EQ(m_pManager->GetScreenNumber(), screen);
    EXPECT_EQ(m_pManager->GetCurrentScreenId(), 0);
  }
  // A registered number without a class behind it creates nothing either.
  RegisterPopup(POPUP_WAIT, nullptr);
  // The cleared entries do not leak into other tests, since SetUp registers the whole range again.
  RegisterScreen(SCREEN_RESULT, nullptr);
  m_pManager->RequestScreen(SCREEN_RESULT);
  m_pManager->RequestPopup(POPUP_WAIT, 3, nullptr, 0);
  m_pManager->Update();
  EXPECT_EQ(m_pManager->GetScreen(), nullptr);
  EXPECT_EQ(m_pManager->GetPopup(), nullptr);
  EXPECT_EQ(m_pManager->GetScreenNumber(), SCREEN_RESULT);
  // Registration accepts screens from 1 to 18 and popups from 1 to 22. Number 0 stands for no
  // request, and 19 is the quit request, which has no screen class.
  EXPECT_FALSE(RegisterScreen(0, MakeScreen));
  EXPECT_FALSE(RegisterScreen(19, MakeScreen));
  EXPECT_FALSE(RegisterPopup(23, MakeDialog));
  EXPECT_EQ(CreateScreen(-1), nullptr);
  EXPECT_EQ(CreatePopup(0), nullptr);
}

TEST_F(StateManagerTest, PopupCodeIsTwelveBitsAndTextKindsGetTheText) {
  ShowScreen(SCREEN_LOBBY);
  m_pManager->RequestPopup(POPUP_CREATE_ROOM, 0x1234, "ignored", 0);
  // The code is masked to its low 12 bits: 0x1234 becomes 0x234, or 564 in the log line below.
  // Without the mask the upper digit would reach the dialog.
  EXPECT_EQ(m_pManager->GetNextPopupId(), (5u << 16) | 0x234);
  m_pManager->Update();
  EXPECT_EQ(Log().front(), "open 5/564");  // no SetParam for a kind without text
  for (int kind = 1; kind <= kPopupClassCount; ++kind) {
    const bool text = kind == 1 || kind == 2 || kind == 3 || kind == 6 || kind == 10 || kind == 12 || kind == 13 ||
                      kind == 15 || kind == 16;
    EXPECT_EQ(PopupTakesText(kind), text) << kind;
  }
  // Without a text the buffer keeps its last contents.
  m_pManager->RequestPopup(POPUP_MESSAGE, 0, nullptr, 0);
  // The earlier request stored "ignored" although kind 5 takes no text: the buffer is filled by
  // any request that brings a text, and the kind decides only whether the dialog is given it.
  EXPECT_STREQ(m_pManager->GetPopupText(), "ignored");
}

TEST_F(StateManagerTest, LongPopupTextsAreCutAtACharacterBoundary) {
  std::string wide;
  for (int i = 0; i < 150; ++i) wide += "\xB0\xA1";  // 300 bytes of double-byte characters
  m_pManager->RequestPopup(POPUP_MESSAGE, 0, wide.c_str(), 0);
  // The limit is 255 bytes, which would split the 128th double-byte character. The cut moves back
  // to 127 whole ones, 254 bytes.
  EXPECT_EQ(std::strlen(m_pManager->GetPopupText()), 254u);
  EXPECT_EQ(std::string(m_pManager->GetPopupText()), wide.substr(0, 254));

  const std::string narrow = "a" + wide;  // the 255-byte cut falls after a whole character
  // A popup asked for by message goes through the same cutting rule. Here the odd leading byte
  // makes it 1 + 127 * 2 = 255, so the full limit is used.
  m_pManager->PostMessage(MSG_OPEN_POPUP, 1, reinterpret_cast<intptr_t>(narrow.c_str()), 0);
  EXPECT_EQ(std::string(m_pManager->GetPopupText()), narrow.substr(0, 255));
}

TEST_F(StateManagerTest, MessageQueuePopsByKindAndReturnsZerosWhenEmpty) {
  // Kind 0 matches any message. An empty queue gives a zeroed message, so a kind of 0 in the
  // result means that nothing was found.
  StateMessage none = m_pManager->PopMessage(0);
  EXPECT_EQ(none.kind, 0);
  EXPECT_EQ(none.a, 0);
  EXPECT_EQ(none.b, 0);
  EXPECT_EQ(none.c, 0);
  m_pManager->PostMessage(MSG_PACKET, 1, 0, 0);
  m_pManager->PostMessage(MSG_POPUP_RESULT, 2, 1, 0);
  m_pManager->PostMessage(MSG_PACKET, 3, 0, 0);
  EXPECT_EQ(m_pManager->GetMessageCount(), 3);
  // The match is taken out of the middle of the queue. The packets around it keep their order, as
  // the values 1 and 3 show further down.
  EXPECT_EQ(m_pManager->PopMessage(MSG_POPUP_RESULT).a, 2);
  EXPECT_EQ(m_pManager->PopMessage(MSG_POPUP_RESULT).kind, 0);
  EXPECT_EQ(m_pManager->PopMessage(0).a, 1);
  EXPECT_EQ(m_pManager->PopMessage(MSG_PACKET).a, 3);
  EXPECT_EQ(m_pManager->GetMessageCount(), 0);
}

TEST_F(StateManagerTest, TextLinesKeepOrderAndCodesAndNeverOverrunTheBuffer) {
  char buffer[16];
  // The filler byte makes every write visible, both in the empty case and past the end of a line.
  std::memset(buffer, '#', sizeof(buffer));
  EXPECT_EQ(m_pManager->PopTextLine(buffer, sizeof(buffer)), 0u);
  EXPECT_EQ(buffer[0], '#');  // left alone

  std::string longLine(300, 'x');
  m_pManager->PushTextLine("hello", 2013, 3);
  m_pManager->PushTextLine("\xB0\xA1\xB0\xA1\xB0\xA1", 2018, 0);
  m_pManager->PushTextLine(longLine.c_str(), 0, 0);
  EXPECT_EQ(m_pManager->GetTextLineCount(), 3);

  // The return value packs the code into the low 16 bits and the third argument above it: 3 << 16
  // | 2013 = 198621.
  EXPECT_EQ(m_pManager->PopTextLine(buffer, sizeof(buffer)), 2013u | 3u << 16);
  EXPECT_STREQ(buffer, "hello");
  // A 6-byte buffer holds two whole characters and the terminator, never half of the third.
  std::memset(buffer, '#', sizeof(buffer));
  EXPECT_EQ(m_pManager->PopTextLine(buffer, 6), 2018u);
  EXPECT_STREQ(buffer, "\xB0\xA1\xB0\xA1");
  EXPECT_EQ(buffer[6], '#');

  // Eight spare bytes behind the nominal size reveal a write past the end without damaging
  // anything else.
  char line[StateManager::kTextLineSize + 8];
  std::memset(line, '#', sizeof(line));
  // The long line is cut to 255 characters and a terminator. Its code and flag are 0, so the
  // return value is the same as for an empty queue; the line count is what tells the two apart.
  EXPECT_EQ(m_pManager->PopTextLine(line), 0u);
  EXPECT_EQ(std::strlen(line), 255u);
  EXPECT_EQ(line[StateManager::kTextLineSize], '#');
  EXPECT_EQ(m_pManager->GetTextLineCount(), 0);
}

TEST_F(StateManagerTest, KeysGoToTheScreenThenThePopup) {
  ShowScreen(SCREEN_LOBBY);
  OpenPopup(POPUP_KEY_CONFIG, 0);
  m_pManager->ForwardKey(0x77);
  // Forwarding does not stop at the first receiver: both get the key, 0x77 being 119 in decimal.
  EXPECT_EQ(Log(), (Lines{"screen key 119", "popup key 119"}));
}

TEST_F(StateManagerTest, ControlFactoryMakesOnlyTheKnownKinds) {
  ShowScreen(SCREEN_LOBBY);
  ASSERT_TRUE(RegisterControlKind(0x500000, MakeTestControl));
  ControlDef cursor = {};
  // The kind is read from bits 16 to 23, so the top byte 0xFF does not matter and this id selects
  // 0x500000.
  cursor.id = 0xFF500001;
  std::strcpy(cursor.text, "Window_Cursor.kxs");
  EXPECT_EQ(m_pManager->CreateControlByKind(cursor, m_pManager->GetScreen()), FirstControl());
  EXPECT_EQ(Log(), (Lines{"control ff500001 owned"}));
  // The neighbouring id 0x00510001 has to fail: 0x51 is not rounded down to the registered kind
  // 0x50.
  for (uint32_t id : {0x00000001u, 0x00510001u, 0x00900001u, 0x00100001u /* nothing registered */}) {
    ControlDef def = {};
    def.id = id;
    EXPECT_EQ(m_pManager->CreateControlByKind(def, nullptr), nullptr) << std::hex << id;
  }
  // Kinds outside the known set are refused at registration, even with a valid factory function.
  EXPECT_FALSE(RegisterControlKind(0x900000, MakeTestControl));
  EXPECT_FALSE(RegisterControlKind(0x110000, MakeTestControl));
  // TearDown does not touch the control table, so the test removes its own entry to keep it from
  // later tests.
  RegisterControlKind(0x500000, nullptr);
}

TEST_F(StateManagerTest, ReleaseTakesDownPopupThenScreen) {
  ShowScreen(SCREEN_LOBBY);
  OpenPopup(POPUP_CONFIRM, 1, "q");
  // Only the increase counts, because showing the screen may already have cleared the whisper
  // targets.
  const int clears = m_Services.whisperClears;
  m_pManager->Release();
  // There is no result line: a popup taken down here does not answer the screen, unlike one closed
  // by a screen change.
  EXPECT_EQ(Log(), (Lines{"release 2/1", "leave 3"}));
  EXPECT_EQ(m_Services.whisperClears, clears + 1);
  EXPECT_EQ(m_pManager->GetScreen(), nullptr);
  EXPECT_EQ(m_pManager->GetPopup(), nullptr);
}

// Archives and layouts over a temporary installation folder (the paths are relative to it).
class StateManagerArchiveTest : public StateManagerTest {
 protected:
  void SetUp() override {
    StateManagerTest::SetUp();
    // The old folder is saved before the change. The working folder belongs to the whole process,
    // so leaving it altered would affect every later test.
    m_OldDir = std::filesystem::current_path();
    m_Dir.MakeFolder("Image");
    std::filesystem::current_path(m_Dir.Path());
  }
  void TearDown() override {
    // The manager is deleted while its relative paths still resolve, and the old folder is
    // restored before the fixture destroys m_Dir, so the process does not sit in a folder that is
    // going away.
    StateManagerTest::TearDown();
    std::filesystem::current_path(m_OldDir);
  }

  static assets::LayoutRecord Record(const std::string& name, uint32_t key, uint32_t firstId) {
    assets::LayoutRecord record;
    record.name = name;
    record.key = key;
    // Two controls with consecutive ids give each layout a record count of 2, with "button.kxi" at
    // index 1.
    record.defs = {{firstId, "back.kxs"}, {firstId + 1, "button.kxi"}};
    return record;
  }
  void WriteArchive(const std::string& file, const std::string& table, const assets::LayoutScript& script) {
    assets::ArchiveWriter writer;
    // The same ten bytes go into each archive, giving the loading test a known name, size and
    // content.
    writer.AddFile("Data.kxs", std::string("0123456789"));
    writer.SetTable(table, assets::WriteLayout(script));
    ASSERT_TRUE(writer.WriteTo(m_Dir.Join("Image/" + file)));
  }
  void WriteInstallation() {
    assets::LayoutScript interface;
    // Screens 1 to 10 and all 22 dialogs live in the interface archive, screens 11 to 18 in the
    // playing one. The names carry their numbers, so a layout stored in the wrong slot is noticed.
    for (int n = 1; n <= 10; ++n) interface.states.push_back(Record("screen " + std::to_string(n), n, 0x100001));
    for (int n = 1; n <= 22; ++n) interface.dialogs.push_back(Record("dialog " + std::to_string(n), n, 0x21100001));
    WriteArchive("Interface1.vqi", "Interface.txt", interface);
    assets::LayoutScript play;
    for (int n = 11; n <= 18; ++n) play.states.push_back(Record("play " + std::to_string(n), n, 0x100001));
    WriteArchive("Playing1.vqi", "Playing.txt", play);
    WriteArchive("Avatar.vqa", "Item.dat", {});
  }

  testsupport::TempDir m_Dir;
  std::filesystem::path m_OldDir;
};

TEST_F(StateManagerArchiveTest, InitLoadsBothLayoutTablesAndRequestsTheIntro) {
  WriteInstallation();
  EXPECT_EQ(m_pManager->Init(STATE_MANAGER_GROUP, 0), 1);
  EXPECT_EQ(m_pManager->GetGroupId(), STATE_MANAGER_GROUP);
  // Init only requests the intro. It becomes the current screen in the Update at the end of this
  // test.
  EXPECT_EQ(m_pManager->GetNextScreen(), SCREEN_INTRO);
  EXPECT_EQ(m_pManager->GetNextPopupId(), 0u);
  EXPECT_EQ(m_Services.checkedPath, "Image\\Avatar.vqa");
  EXPECT_TRUE(m_App.exitCodes.empty());
  EXPECT_STREQ(m_pManager->GetScreenLayout(1)->m_szName, "screen 1");
  EXPECT_STREQ(m_pManager->GetScreenLayout(10)->m_szName, "screen 10");
  // The second table continues the numbering of the first: screen 11 is found by its own number
  // although it comes from the other archive.
  EXPECT_STREQ(m_pManager->GetScreenLayout(11)->m_szName, "play 11");
  EXPECT_STREQ(m_pManager->GetScreenLayout(18)->m_szName, "play 18");
  ASSERT_EQ(m_pManager->GetScreenLayout(18)->m_nRecordCount, 2u);
  EXPECT_STREQ(m_pManager->GetScreenLayout(18)->m_pRecords[1].text, "button.kxi");
  EXPECT_STREQ(m_pManager->GetPopupLayout(22)->m_szName, "dialog 22");
  EXPECT_EQ(m_pManager->GetScreenLayout(0), nullptr);
  EXPECT_EQ(m_pManager->GetScreenLayout(19), nullptr);
  EXPECT_EQ(m_pManager->GetPopupLayout(23), nullptr);

  m_pManager->Update();
  EXPECT_EQ(m_pManager->GetCurrentScreenId(), SCREEN_INTRO);
}

TEST_F(StateManagerArchiveTest, IllegalAvatarDataAsksToQuit) {
  WriteInstallation();
  m_Services.illegal = 1;
  m_pManager->Init(STATE_MANAGER_GROUP, 0);
  // The notice is queued with the quit code and not opened yet, since no Update has run.
  EXPECT_EQ(m_pManager->GetNextPopupId(), (1u << 16) | POPUP_CODE_QUIT);
  EXPECT_STREQ(m_pManager->GetPopupText(), "You committed illegal act!!");
}

TEST_F(StateManagerArchiveTest, MissingInterfaceArchiveRecordsItsExitCode) {
  m_pManager->Init(STATE_MANAGER_GROUP, 0);
  // Nothing was written to the folder here. The two codes show that Init carries on after the
  // first failure and records the second as well.
  EXPECT_EQ(m_App.exitCodes, (std::vector<int>{3, 4}));
  // A valid number still yields a layout object, with no records, so callers may dereference it
  // after a failed load; null is kept for numbers out of range.
  EXPECT_EQ(m_pManager->GetScreenLayout(1)->m_nRecordCount, 0u);
}

TEST_F(StateManagerArchiveTest, CurrentArchiveFollowsOpenAndClose) {
  WriteInstallation();
  m_pManager->Init(STATE_MANAGER_GROUP, 0);
  // The value 3 means that no archive is current. The real archives are 0 to 2, so 3 is refused as
  // an argument further down.
  EXPECT_EQ(m_pManager->GetCurrentArchive(), 3);
  EXPECT_EQ(m_pManager->OpenArchive(1), 1);
  EXPECT_EQ(m_pManager->GetCurrentArchive(), 1);
  EXPECT_EQ(m_pManager->OpenArchive(0), 1);  // the avatar archive never becomes current
  EXPECT_EQ(m_pManager->GetCurrentArchive(), 1);
  EXPECT_EQ(m_pManager->OpenArchive(2), 1);
  EXPECT_EQ(m_pManager->GetCurrentArchive(), 2);
  // Closing any of the layout archives resets the current one; it does not fall back to another
  // that is still open.
  EXPECT_EQ(m_pManager->CloseArchive(1), 1);  // none current, though 2 is still open
  EXPECT_EQ(m_pManager->GetCurrentArchive(), 3);
  EXPECT_EQ(m_pManager->CloseArchive(0), 1);
  EXPECT_EQ(m_pManager->GetCurrentArchive(), 3);
  EXPECT_EQ(m_pManager->CloseArchive(2), 1);
  for (int n : {3, -1, 1000}) {
    EXPECT_EQ(m_pManager->OpenArchive(n), 0) << n;
    EXPECT_EQ(m_pManager->CloseArchive(n), 0) << n;
    PackEntry entry = {};
    EXPECT_EQ(m_pManager->FindArchiveEntry(n, "Data.kxs", &entry), 0) << n;
    File file;
    EXPECT_EQ(m_pManager->SeekArchiveEntry(n, file, 16), 0) << n;
  }
  EXPECT_EQ(m_pManager->GetCurrentArchive(), 3);
  EXPECT_EQ(GetArchiveAccess(), m_pManager);
}

TEST_F(StateManagerArchiveTest, LoadArchiveFilePositionsOnTheEntryOrReportsItMissing) {
  WriteInstallation();
  m_pManager->Init(STATE_MANAGER_GROUP, 0);
  uint32_t size = 0;
  // The name is in capitals while the archive holds "Data.kxs", so the lookup has to ignore case.
  File file = m_pManager->LoadArchiveFile(1, "DATA.KXS", &size);
  ASSERT_TRUE(file.IsOpen());
  ASSERT_EQ(size, 10u);
  // The eleventh byte stays zero and ends the string after the ten bytes read.
  char data[11] = {};
  EXPECT_EQ(file.Read(data, 10), 10u);
  EXPECT_STREQ(data, "0123456789");
  // The load leaves the archive open for reading, and closing it afterwards is up to the caller.
  EXPECT_EQ(m_pManager->CloseArchive(1), 1);
  EXPECT_TRUE(m_App.notices.empty());

  File missing = m_pManager->LoadArchiveFile(1, "Nothing.kxs", &size);
  EXPECT_FALSE(missing.IsOpen());
  // The variable still held 10 from the first load, so the zero proves that a failed lookup resets
  // the size.
  EXPECT_EQ(size, 0u);
  ASSERT_EQ(m_App.notices.size(), 1u);
  EXPECT_EQ(m_App.notices[0], plat::Lit("파일 열기에 실패 하였습니다."));
  EXPECT_EQ(m_pManager->CloseArchive(1), 1);
}

}  // namespace
