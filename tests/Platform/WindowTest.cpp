// Tests of the main window and its messages: window life, the queue, hooks, the default
// procedure, and SDL events (pushed into SDL's queue) coming out as messages.
#include "Platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Platform/Clipboard.h"
#include "Platform/Text.h"
#include "Platform/TextInput.h"
#include "Platform/WindowSdl.h"

namespace plat {
namespace {

// Shared by every window made with RecordingProc, so a test clears it just before the step it
// wants to observe; otherwise messages from earlier steps would count in its size and order
// checks.
std::vector<Message> g_seen;  // every message the recording procedure was called with
// Setting this to -1 makes CreateMainWindow fail. SetUp puts it back to 0 before it creates the
// fixture's window, so a test may leave it changed.
LResult g_createResult = 0;   // what the recording procedure answers to WM_CREATE

// The message is recorded before DefWindowProc runs. Messages that the default procedure sends
// from inside that call are therefore listed after the one that caused them, which is what lets
// tests check chains such as close command, close, destroy.
LResult RecordingProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  g_seen.push_back(Message{window, message, wParam, lParam});
  // WM_CREATE is answered here and does not reach DefWindowProc, so the test alone decides whether
  // creation goes on.
  if (message == WM_CREATE) return g_createResult;
  return DefWindowProc(window, message, wParam, lParam);
}

// Reduces the record to message ids so that a whole sequence can be compared with one vector.
std::vector<uint32_t> SeenMessages() {
  std::vector<uint32_t> out;
  for (const Message& m : g_seen) out.push_back(m.message);
  return out;
}

// Takes every waiting message without dispatching it.
std::vector<Message> TakeAll() {
  std::vector<Message> out;
  // Peeking with true removes the message, and the loop stops at the first false. Peeking is also
  // what turns waiting SDL events into messages, so this drains both the pushed events and the
  // posted messages.
  Message msg;
  while (PeekMessage(msg, true)) out.push_back(msg);
  return out;
}

// The messages that are not about the mouse cursor, for tests of keys and windows.
std::vector<Message> TakeAllOf(uint32_t message) {
  // Keeps just the messages with the given id. TakeAll empties the queue first, so messages with
  // other ids are lost and a later peek will not find them.
  std::vector<Message> out;
  for (const Message& m : TakeAll())
    if (m.message == message) out.push_back(m);
  return out;
}

class WindowTest : public ::testing::Test {
 protected:
  // Video is initialised once for the whole suite; each test then gets its own window from SetUp.
  static void SetUpTestSuite() { ASSERT_TRUE(InitVideo()); }

  void SetUp() override {
    EXPECT_FALSE(HasDisplay());  // tests run on the dummy driver
    // Drains what an earlier test may have left behind before the new window exists, so that it
    // cannot be mistaken for this window's traffic.
    TakeAll();
    g_seen.clear();
    g_createResult = 0;
    WindowDesc desc;
    desc.title = "Zelmar";
    desc.proc = RecordingProc;
    m_window = CreateMainWindow(desc);
    ASSERT_NE(m_window, nullptr);
    // SDL events name their window by this id, not by the handle. The push helpers put it into
    // each event so that the event is routed to m_window.
    m_sdlId = SDL_GetWindowID(GetSdlWindow(m_window));
    // Many tests assert an exact number of messages, and leftovers from creation would shift those
    // counts. The record is cleared after this, because creation has already called the procedure
    // with WM_CREATE.
    TakeAll();  // the events of the window's creation
    g_seen.clear();
  }

  void TearDown() override {
    // Goes first: a sink may hold references to locals of the test body, which are gone by now,
    // and the lines below still pump events.
    SetRawEventSink(nullptr);
    // Some tests have already destroyed the window by this point. That is fine, since destroying a
    // stale handle does nothing.
    DestroyWindow(m_window);
    TakeAll();
  }

  // Builds a keyboard event and queues it; no message exists until something peeks. The pressed
  // state follows from the type, while mod is what the event claims is held and is independent of
  // earlier pushes. A failed ASSERT in a helper like this one leaves the helper but not the
  // calling test.
  void PushKey(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event ev;
    SDL_zero(ev);
    ev.type = type;
    ev.key.windowID = m_sdlId;
    ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    ev.key.repeat = repeat ? 1 : 0;
    ev.key.keysym.sym = sym;
    ev.key.keysym.scancode = scancode;
    ev.key.keysym.mod = mod;
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // value on error.
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
  }

  void PushWindowEvent(SDL_WindowEventID id) {
    SDL_Event ev;
    SDL_zero(ev);
    ev.type = SDL_WINDOWEVENT;
    ev.window.windowID = m_sdlId;
    ev.window.event = id;
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
  }

  // The clicks argument is SDL's count of consecutive clicks, so 2 marks the second press of a
  // pair. The caller supplies it; pushing two presses does not raise it.
  void PushButton(Uint32 type, Uint8 button, Uint8 clicks, int x, int y) {
    SDL_Event ev;
    SDL_zero(ev);
    ev.type = type;
    ev.button.windowID = m_sdlId;
    ev.button.button = button;
    ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    ev.button.clicks = clicks;
    ev.button.x = x;
    ev.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
  }

  void PushText(const char* utf8) {
    SDL_Event ev;
    SDL_zero(ev);
    ev.type = SDL_TEXTINPUT;
    ev.text.windowID = m_sdlId;
    // Copying at most size minus one bytes into a zeroed buffer keeps the last byte zero, so the
    // text stays terminated. Longer text is cut by bytes, which could split a UTF-8 character, so
    // keep test strings short.
    std::strncpy(ev.text.text, utf8, sizeof(ev.text.text) - 1);
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
  }

  // A composition of the input method, with the cursor at its end.
  void PushEditing(const char* utf8) {
    SDL_Event ev;
    SDL_zero(ev);
    ev.type = SDL_TEXTEDITING;
    ev.edit.windowID = m_sdlId;
    std::strncpy(ev.edit.text, utf8, sizeof(ev.edit.text) - 1);
    // Measured on the copied text, in bytes. For the ASCII compositions used in these tests that
    // equals the number of characters.
    ev.edit.start = static_cast<Sint32>(std::strlen(ev.edit.text));
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
  }

  // The strings of the window's input context now, in UTF-8.
  std::string Composition() const { return ImeString(GCS_COMPSTR); }
  // The result string outlives the composition that produced it, so it can still be non-empty
  // while a later composition is running.
  std::string Result() const { return ImeString(GCS_RESULTSTR); }
  // Reads one string of the input context and converts it from code page 936 so that it can be
  // compared with UTF-8 literals. The value depends on which message was taken last, so call it
  // right after the peek of interest. It also fails the test if the window has no context.
  std::string ImeString(LParam which) const {
    std::string text;
    EXPECT_TRUE(GetImeString(m_window, which, text));
    return Cp936ToUtf8(text);
  }

  WindowHandle m_window = nullptr;
  Uint32 m_sdlId = 0;
};

TEST_F(WindowTest, ProcedureGetsCreateAndDestroyAndStaleHandlesAreHarmless) {
  WindowDesc desc;
  desc.proc = RecordingProc;
  // This window exists next to the fixture's own, so the test can also show that destroying one
  // leaves the other alone.
  desc.visible = false;
  WindowHandle second = CreateMainWindow(desc);
  ASSERT_NE(second, nullptr);
  // WM_CREATE arrives during CreateMainWindow itself, with no queue involved, and is the sole
  // message the procedure gets by then.
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].message, WM_CREATE);
  EXPECT_EQ(g_seen[0].window, second);
  // The procedure receives the address of the caller's own description, not of a copy.
  EXPECT_EQ(g_seen[0].lParam, reinterpret_cast<LParam>(&desc));
  EXPECT_TRUE(IsWindow(second));
  EXPECT_NE(GetSdlWindow(second), nullptr);
  EXPECT_EQ(FindWindowBySdlId(SDL_GetWindowID(GetSdlWindow(second))), second);

  // Messages still queued for a window are dropped with it.
  EXPECT_TRUE(PostMessage(second, WM_USER, 1, 2));
  g_seen.clear();
  DestroyWindow(second);
  EXPECT_EQ(SeenMessages(), std::vector<uint32_t>{WM_DESTROY});
  EXPECT_FALSE(IsWindow(second));
  EXPECT_TRUE(TakeAll().empty());

  // From here on the handle is stale. Each call must give its neutral answer (0, false or null) or
  // do nothing, and none may reach the procedure; the empty record at the end checks that for all
  // of them together.
  g_seen.clear();
  DestroyWindow(second);
  EXPECT_EQ(SendMessage(second, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessage(second, WM_USER, 0, 0));
  // A hook id of 0 means that the hook was not added.
  EXPECT_EQ(AddWindowHook(second, [](WindowHandle, uint32_t, WParam&, LParam, LResult&) { return true; }), 0);
  ShowWindow(second, true);
  MoveWindow(second, 1, 2, 3, 4);
  SetFocus(second);
  EXPECT_FALSE(HasFocus(second));
  EXPECT_EQ(GetSdlWindow(second), nullptr);
  EXPECT_TRUE(g_seen.empty());
  EXPECT_TRUE(IsWindow(m_window));
}

// A creation refused by the procedure still gets WM_DESTROY, so a procedure can release there
// whatever it set up during WM_CREATE. The caller gets null and has nothing to destroy.
TEST_F(WindowTest, CreateAnsweredWithMinusOneFails) {
  g_createResult = -1;
  WindowDesc desc;
  desc.proc = RecordingProc;
  EXPECT_EQ(CreateMainWindow(desc), nullptr);
  EXPECT_EQ(SeenMessages(), (std::vector<uint32_t>{WM_CREATE, WM_DESTROY}));
}

TEST_F(WindowTest, PostedMessagesComeOutInOrderAndDispatchToTheProcedure) {
  EXPECT_TRUE(PostMessage(m_window, WM_USER + 1, 10, 20));
  // A message without a window is accepted and keeps its place in the queue, although dispatching
  // it later calls no procedure.
  EXPECT_TRUE(PostMessage(nullptr, WM_USER + 2, 0, 0));
  // The negative lParam checks that the sign survives the queue.
  EXPECT_TRUE(PostMessage(m_window, WM_USER + 3, 30, -40));

  Message msg;
  ASSERT_TRUE(PeekMessage(msg, false));
  EXPECT_EQ(msg.message, WM_USER + 1);
  ASSERT_TRUE(PeekMessage(msg, false));  // not removed: still first
  EXPECT_EQ(msg.message, WM_USER + 1);

  std::vector<uint32_t> order;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(GetMessage(msg));
    order.push_back(msg.message);
    DispatchMessage(msg);  // the one without a window is dropped
  }
  EXPECT_EQ(order, (std::vector<uint32_t>{WM_USER + 1, WM_USER + 2, WM_USER + 3}));
  // Three messages were taken but two recorded: the one without a window came out of GetMessage
  // and went nowhere when dispatched.
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].window, m_window);
  EXPECT_EQ(g_seen[0].wParam, 10u);
  EXPECT_EQ(g_seen[0].lParam, 20);
  EXPECT_EQ(g_seen[1].message, WM_USER + 3);
  EXPECT_EQ(g_seen[1].lParam, -40);
  EXPECT_FALSE(PeekMessage(msg, true));
}

TEST_F(WindowTest, PostingIntoAFullQueueIsRefused) {
  // The wParam of each post is its running number, so the last accepted message can be recognised
  // below. The bound of 20000 ends the loop even if posting were never refused.
  int accepted = 0;
  while (accepted < 20000 && PostMessage(m_window, WM_USER, accepted, 0)) ++accepted;
  EXPECT_EQ(accepted, 10000);
  PostQuitMessage(0);  // the quit still gets through
  Message msg;
  for (int i = 0; i < accepted; ++i) ASSERT_TRUE(GetMessage(msg));
  // With 10000 accepted, the numbers run from 0 to 9999, so the last message taken must carry
  // 9999: the refused post neither replaced nor pushed out an older one.
  EXPECT_EQ(msg.wParam, static_cast<WParam>(accepted - 1));
  // False means the quit was reached, after all the messages queued before it.
  EXPECT_FALSE(GetMessage(msg));
  // Draining the queue makes room again, so a refusal is not permanent.
  EXPECT_TRUE(PostMessage(m_window, WM_USER, 0, 0));
}

TEST_F(WindowTest, QuitEndsGetMessageWithItsCode) {
  // Posted before the quit, so it must still be delivered first; quitting does not discard waiting
  // messages.
  PostMessage(m_window, WM_USER, 0, 0);
  PostQuitMessage(7);
  Message msg;
  ASSERT_TRUE(GetMessage(msg));
  EXPECT_EQ(msg.message, WM_USER);
  EXPECT_FALSE(GetMessage(msg));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.window, nullptr);
  // The exit code travels in the unsigned wParam and is cast back to int, which is why a negative
  // code is tried below.
  EXPECT_EQ(static_cast<int>(msg.wParam), 7);

  // A second quit works after the first has been taken, so the quit state is used up by the
  // GetMessage that reports it.
  PostQuitMessage(-3);
  EXPECT_FALSE(GetMessage(msg));
  EXPECT_EQ(static_cast<int>(msg.wParam), -3);
}

TEST_F(WindowTest, HooksRunNewestFirstAndCanConsumeOrChangeTheMessage) {
  std::vector<int> calls;
  // The older of the two hooks. Returning false passes the message on, so it runs whenever the
  // newer hook does not consume the message.
  AddWindowHook(m_window, [&](WindowHandle, uint32_t message, WParam& wParam, LParam, LResult&) {
    calls.push_back(1);
    return false;
  });
  AddWindowHook(m_window, [&](WindowHandle, uint32_t message, WParam& wParam, LParam, LResult& result) {
    calls.push_back(2);
    if (message == WM_USER) {
      // The value written to result becomes what SendMessage returns.
      result = 55;
      return true;  // handled: neither the older hook nor the procedure sees it
    }
    // wParam is a reference to the value being passed along, so the change is seen by the older
    // hook and by the procedure.
    if (message == WM_CHAR && wParam == 'a') wParam = 'A';  // as a case filter does
    return false;
  });

  EXPECT_EQ(SendMessage(m_window, WM_USER, 0, 0), 55);
  EXPECT_EQ(calls, (std::vector<int>{2}));
  EXPECT_TRUE(g_seen.empty());

  calls.clear();
  // A hand-built message that was never queued also passes through the hooks, so dispatching and
  // sending take the same path.
  DispatchMessage(Message{m_window, WM_CHAR, 'a', 0});
  EXPECT_EQ(calls, (std::vector<int>{2, 1}));
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].wParam, static_cast<WParam>('A'));
  DestroyWindow(m_window);  // before the hooks' captures go
}

TEST_F(WindowTest, HooksMayRemoveHooksWhileAMessageIsDispatched) {
  std::vector<int> calls;
  // The lambdas capture these ids by reference and read them when they run, after the assignments
  // below. Capturing by value would copy the initial 0.
  int oldest = 0, selfRemoving = 0;
  oldest = AddWindowHook(m_window, [&](WindowHandle, uint32_t, WParam&, LParam, LResult&) {
    calls.push_back(1);
    return false;
  });
  AddWindowHook(m_window, [&](WindowHandle w, uint32_t, WParam&, LParam, LResult&) {
    calls.push_back(2);
    RemoveWindowHook(w, oldest);  // removes a hook that has not run yet for this message
    return false;
  });
  selfRemoving = AddWindowHook(m_window, [&](WindowHandle w, uint32_t, WParam&, LParam, LResult&) {
    calls.push_back(3);
    // The hook removes itself and then goes on using its captures, so its function has to stay
    // alive until the call returns.
    RemoveWindowHook(w, selfRemoving);
    // Adding a hook now does not make it see this message.
    AddWindowHook(w, [&](WindowHandle, uint32_t, WParam&, LParam, LResult&) {
      calls.push_back(4);
      return false;
    });
    return false;
  });

  SendMessage(m_window, WM_USER, 0, 0);
  // The walk starts at hook 3, which removes itself and adds 4. Hook 2 follows and removes 1
  // before its turn. So 1 is skipped, and 4, although newest, has to wait for the next message.
  EXPECT_EQ(calls, (std::vector<int>{3, 2}));
  EXPECT_EQ(g_seen.size(), 1u);

  calls.clear();
  SendMessage(m_window, WM_USER, 0, 0);
  // Now 4 is the newest and runs before 2. Hook 2 again removes the id of hook 1, which is already
  // gone, and that has no effect.
  EXPECT_EQ(calls, (std::vector<int>{4, 2}));
  EXPECT_EQ(g_seen.size(), 2u);
  // Destroyed here because WM_DESTROY runs the remaining hooks, and they write to the local
  // vector.
  DestroyWindow(m_window);
}

TEST_F(WindowTest, AHookThatDestroysTheWindowEndsTheWalk) {
  int olderCalls = 0;
  AddWindowHook(m_window, [&](WindowHandle, uint32_t, WParam&, LParam, LResult&) {
    ++olderCalls;
    return false;
  });
  AddWindowHook(m_window, [&](WindowHandle w, uint32_t message, WParam&, LParam, LResult&) {
    // Destroying sends WM_DESTROY through the same hooks from inside this call. The id check keeps
    // that inner pass from destroying again.
    if (message == WM_USER) DestroyWindow(w);
    return false;
  });
  // The hook returned false, which would normally let WM_USER go on to the older hook and the
  // procedure. With the window gone the walk stops and the answer is 0.
  EXPECT_EQ(SendMessage(m_window, WM_USER, 0, 0), 0);
  EXPECT_FALSE(IsWindow(m_window));
  EXPECT_EQ(olderCalls, 1);  // it saw WM_DESTROY, and nothing after the window was gone
  EXPECT_EQ(SeenMessages(), std::vector<uint32_t>{WM_DESTROY});
}

TEST_F(WindowTest, DefaultProcedureTurnsCloseCommandIntoCloseIntoDestroy) {
  EXPECT_EQ(SendMessage(m_window, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
  // The three messages are nested: each is sent while the default procedure handles the one before
  // it, so a single SendMessage has finished the whole chain when it returns.
  EXPECT_EQ(SeenMessages(), (std::vector<uint32_t>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
  EXPECT_FALSE(IsWindow(m_window));
  // The default procedure can be called without a window and answers 0.
  EXPECT_EQ(DefWindowProc(nullptr, WM_USER, 0, 0), 0);
}

// One row of the key table: the fields from type to repeat describe the SDL event to push, and the
// last three are the message expected from it.
struct KeyCase {
  const char* name;
  Uint32 type;
  SDL_Keycode sym;
  SDL_Scancode scancode;
  Uint16 mod;
  bool repeat;
  uint32_t message;
  WParam vk;
  // Win32 key data: bits 0-15 hold the repeat count, 16-23 the scan code, bit 24 marks an extended
  // key, 29 that Alt is held, 30 that the key was already down and 31 that it is being released.
  uint32_t lParam;
};

TEST_F(WindowTest, KeyEventsBecomeKeyMessages) {
  // F8 has scan code 0x42, so a press gives 0x00420001; a repeat adds bit 30 (0x40420001), a
  // release bits 30 and 31 (0xC0420001). The left arrow and numpad 4 share scan code 0x4B and
  // differ in the extended bit. With Ctrl and Alt together bit 29 is set, yet the message stays
  // WM_KEYDOWN. A key whose symbol is no plain letter falls back to its position, here '2'.
  const KeyCase cases[] = {
      {"F8 down", SDL_KEYDOWN, SDLK_F8, SDL_SCANCODE_F8, KMOD_NONE, false, WM_KEYDOWN, VK_F8, 0x00420001},
      {"F8 repeat", SDL_KEYDOWN, SDLK_F8, SDL_SCANCODE_F8, KMOD_NONE, true, WM_KEYDOWN, VK_F8, 0x40420001},
      {"F8 up", SDL_KEYUP, SDLK_F8, SDL_SCANCODE_F8, KMOD_NONE, false, WM_KEYUP, VK_F8, 0xC0420001},
      {"right Ctrl", SDL_KEYDOWN, SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL, false, WM_KEYDOWN, VK_CONTROL,
       0x011D0001},
      {"left arrow", SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, false, WM_KEYDOWN, VK_LEFT, 0x014B0001},
      {"numpad Enter", SDL_KEYDOWN, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, false, WM_KEYDOWN, VK_RETURN,
       0x011C0001},
      {"numpad 4 without Num Lock", SDL_KEYDOWN, SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NONE, false, WM_KEYDOWN, VK_LEFT,
       0x004B0001},
      {"Print Screen up", SDL_KEYUP, SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, KMOD_NONE, false, WM_KEYUP,
       VK_SNAPSHOT, 0xC1370001},
      {"letter on another layout", SDL_KEYDOWN, 0xE9, SDL_SCANCODE_2, KMOD_NONE, false, WM_KEYDOWN, '2', 0x00030001},
      {"Alt+A", SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_LALT, false, WM_SYSKEYDOWN, 'A', 0x201E0001},
      {"Alt released", SDL_KEYUP, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NONE, false, WM_SYSKEYUP, VK_MENU, 0xC0380001},
      {"AltGr (Ctrl+Alt) is no system key", SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL | KMOD_RALT, false,
       WM_KEYDOWN, 'Q', 0x20100001},
  };
  for (const KeyCase& c : cases) {
    // Adds the row's name to failure messages, since all the rows share the same checks.
    SCOPED_TRACE(c.name);
    PushKey(c.type, c.sym, c.scancode, c.mod, c.repeat);
    const std::vector<Message> got = TakeAll();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].window, m_window);
    EXPECT_EQ(got[0].message, c.message);
    EXPECT_EQ(got[0].wParam, c.vk);
    // The expected value is kept as uint32_t, so one with the top bit set, such as 0xC0420001, is
    // not sign-extended when LParam is wider.
    EXPECT_EQ(got[0].lParam, static_cast<LParam>(c.lParam));
  }
}

TEST_F(WindowTest, AltF4AsksToCloseOnce) {
  PushKey(SDL_KEYDOWN, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT);
  // The auto-repeat of a held F4 makes no message, so holding the keys cannot queue a second
  // close. Neither press shows up as a WM_SYSKEYDOWN.
  PushKey(SDL_KEYDOWN, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT, true);
  const std::vector<Message> got = TakeAll();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, WM_SYSCOMMAND);
  EXPECT_EQ(got[0].wParam, SC_CLOSE);
}

TEST_F(WindowTest, CloseRequestsBecomeTheCloseCommand) {
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  // A quit event carries no window id, yet it must come out addressed to the main window, just
  // like the window's own close event.
  SDL_Event quit;
  SDL_zero(quit);
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  const std::vector<Message> got = TakeAll();
  ASSERT_EQ(got.size(), 2u);
  for (const Message& m : got) {
    EXPECT_EQ(m.window, m_window);
    EXPECT_EQ(m.message, WM_SYSCOMMAND);
    EXPECT_EQ(m.wParam, SC_CLOSE);
  }
  // Dispatched, the close command ends the window through the default procedure.
  DispatchMessage(got[0]);
  EXPECT_FALSE(IsWindow(m_window));
}

TEST_F(WindowTest, FocusChangesActivateTheApplicationOnlyOnAChange) {
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  // Five events give three messages: the second gain and the second loss change nothing. The
  // application has to start inactive, or the first gain would be dropped and the list would begin
  // with 0.
  std::vector<WParam> activations;
  for (const Message& m : TakeAllOf(WM_ACTIVATEAPP)) {
    EXPECT_EQ(m.window, m_window);
    activations.push_back(m.wParam);
  }
  EXPECT_EQ(activations, (std::vector<WParam>{1, 0, 1}));
  EXPECT_TRUE(HasFocus(m_window));
}

TEST_F(WindowTest, FocusingAWindowWithoutAWindowSystemActivatesTheApplication) {
  EXPECT_FALSE(HasFocus(m_window));
  SetFocus(m_window);
  // The focus is reported at once, before the activation message is taken from the queue.
  EXPECT_TRUE(HasFocus(m_window));
  // Focusing the window that already has the focus posts nothing, so one message is expected below
  // for two calls.
  SetFocus(m_window);
  const std::vector<Message> got = TakeAllOf(WM_ACTIVATEAPP);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, 1u);
  SetFocus(nullptr);
  EXPECT_FALSE(HasFocus(m_window));
}

TEST_F(WindowTest, MouseEventsBecomeMouseMessages) {
  SDL_Event motion;
  SDL_zero(motion);
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = m_sdlId;
  motion.motion.x = 120;
  // The negative coordinate checks that the packed position is read back as signed 16-bit values;
  // read as unsigned, -5 would come out as 65531.
  motion.motion.y = -5;
  ASSERT_EQ(SDL_PushEvent(&motion), 1);
  PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 10, 20);
  PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 10, 20);
  PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 11, 21);
  PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2, 11, 21);
  PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 11, 21);  // a third click starts a new pair
  PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 3, 11, 21);
  // A right button press with a click count of 2 is still expected as a plain WM_RBUTTONDOWN;
  // among these events only the left button gives a double click.
  PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 2, 1, 2);
  SDL_Event wheel;
  SDL_zero(wheel);
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.windowID = m_sdlId;
  wheel.wheel.y = -2;
  wheel.wheel.mouseX = 30;
  wheel.wheel.mouseY = 40;
  ASSERT_EQ(SDL_PushEvent(&wheel), 1);

  const std::vector<Message> got = TakeAll();
  // The motion gives two messages, WM_SETCURSOR and then WM_MOUSEMOVE; the seven button events and
  // the wheel give one each, so 2 + 7 + 1 = 10.
  ASSERT_EQ(got.size(), 10u);
  EXPECT_EQ(got[0].message, WM_SETCURSOR);
  EXPECT_EQ(got[0].lParam & 0xFFFF, HTCLIENT);
  EXPECT_EQ(got[1].message, WM_MOUSEMOVE);
  EXPECT_EQ(MouseX(got[1].lParam), 120);
  EXPECT_EQ(MouseY(got[1].lParam), -5);
  const uint32_t buttons[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                              WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(got[2 + i].message, buttons[i]) << i;
  // The button flags describe the state after the event: set in the press, already clear in the
  // release.
  EXPECT_EQ(got[2].wParam & MK_LBUTTON, MK_LBUTTON);
  EXPECT_EQ(got[3].wParam & MK_LBUTTON, 0u);
  EXPECT_EQ(MouseX(got[4].lParam), 11);
  EXPECT_EQ(MouseY(got[4].lParam), 21);
  EXPECT_EQ(got[9].message, WM_MOUSEWHEEL);
  // One wheel step counts as 120, so a y of -2 becomes -240, stored in the upper half of wParam
  // and read back as signed.
  EXPECT_EQ(static_cast<int16_t>(got[9].wParam >> 16), -240);
  EXPECT_EQ(MouseX(got[9].lParam), 30);
  EXPECT_EQ(MouseY(got[9].lParam), 40);

  // Without a window system nothing holds the mouse: the position is where the events left it.
  int x = 0, y = 0;
  GetCursorPos(x, y);
  // The position is that of the right button press at (1, 2). The wheel event came later with (30,
  // 40), but it does not move the cursor.
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
}

TEST_F(WindowTest, TypedTextBecomesWholeCodePageCharacters) {
  // A double-byte character is one message, lead byte high; what code page 936 cannot hold in two
  // bytes (an emoji, which GB18030 writes in four) and control characters are refused.
  PushText("a中\U0001F600\x01\xC3\xA9");
  const std::vector<Message> got = TakeAll();
  // One text event holding five characters gives three messages; a refused character is skipped
  // and the ones after it still arrive.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].wParam, static_cast<WParam>('a'));
  // The two bytes 0xD6 and 0xD0 are packed as lead * 256 + trail into one wParam, so a receiver
  // never sees half a character.
  EXPECT_EQ(got[1].wParam, 0xD6D0u);
  EXPECT_EQ(got[2].wParam, 0xA8A6u);  // é
  for (const Message& m : got) {
    EXPECT_EQ(m.message, WM_CHAR);
    EXPECT_EQ(m.window, m_window);
  }
}

TEST_F(WindowTest, CompositionsBecomeImeMessagesWhoseStringsFollowTheMessageTaken) {
  // Every event is pumped before the first message is taken: each message still reports its own
  // strings, in order.
  PushEditing("w");
  PushEditing("wen");
  // Text that arrives while a composition runs is its result, not typing: it gives a composition
  // message with the result flag and then the end message, but no WM_CHAR.
  PushText("文");
  PushText("x");  // typed after the composition ended: a plain character
  PushEditing("zi");
  PushEditing("");  // given up
  Message msg;
  std::vector<std::string> seen;
  while (PeekMessage(msg, true)) {
    std::string line = std::to_string(msg.message);
    // The strings are read right after their message was taken. Reading them after the loop would
    // show the last state for every line.
    if (msg.message == WM_IME_COMPOSITION)
      line += " " + std::to_string(msg.lParam) + " [" + Composition() + "] [" + Result() + "]";
    if (msg.message == WM_CHAR) line += " " + std::to_string(msg.wParam);
    seen.push_back(line);
  }
  const std::string comp = std::to_string(WM_IME_COMPOSITION) + " ";
  // A typing step reports that the composition string and its cursor changed; a commit reports an
  // emptied composition string together with a new result.
  const std::string typing = std::to_string(GCS_COMPSTR | GCS_CURSORPOS) + " ";
  const std::string commit = std::to_string(GCS_COMPSTR | GCS_RESULTSTR) + " ";
  // The result of the first composition stays readable during the second, hence [文] beside [zi].
  // Giving up a composition sends an update with an empty string before the end message and leaves
  // that older result in place.
  const std::vector<std::string> expected = {
      std::to_string(WM_IME_STARTCOMPOSITION),
      comp + typing + "[w] []",
      comp + typing + "[wen] []",
      comp + commit + "[] [文]",
      std::to_string(WM_IME_ENDCOMPOSITION),
      std::to_string(WM_CHAR) + " 120",
      std::to_string(WM_IME_STARTCOMPOSITION),
      comp + typing + "[zi] [文]",
      comp + typing + "[] [文]",
      std::to_string(WM_IME_ENDCOMPOSITION),
  };
  EXPECT_EQ(seen, expected);
  // An empty composition while none runs (as input methods send after committing) is nothing.
  PushEditing("");
  EXPECT_TRUE(TakeAll().empty());
}

TEST_F(WindowTest, ACancelledCompositionReportsNothingOfWhatWasQueued) {
  PushEditing("ni");
  PushText("你");
  Message msg;
  ASSERT_TRUE(PeekMessage(msg, true));
  EXPECT_EQ(msg.message, WM_IME_STARTCOMPOSITION);
  // One message has been taken and three still wait: the update for "ni", the commit and the end.
  CancelImeComposition(m_window);
  std::vector<uint32_t> kinds;
  while (PeekMessage(msg, true)) {
    kinds.push_back(msg.message);
    EXPECT_EQ(Composition(), "");
    EXPECT_EQ(Result(), "");
  }
  // The queued messages are still delivered, so a start is matched by its end, but the strings
  // belonging to them have been emptied.
  EXPECT_EQ(kinds, (std::vector<uint32_t>{WM_IME_COMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION}));
  // Without a window there is no input context.
  std::string text;
  EXPECT_FALSE(GetImeString(nullptr, GCS_COMPSTR, text));
  EXPECT_FALSE(HasImeContext(nullptr));
}

TEST_F(WindowTest, AResultNobodyHandledIsTypedByTheDefaultProcedure) {
  PushEditing("hao");
  // The composition is still running, so the whole text becomes its result, including the plain
  // letter.
  PushText("好a");
  Message msg;
  while (PeekMessage(msg, true)) DispatchMessage(msg);  // the recording procedure calls the default
  std::vector<WParam> chars;
  for (const Message& m : g_seen)
    if (m.message == WM_CHAR) chars.push_back(m.wParam);
  // The default procedure splits the result into characters as typed text would be: one WM_CHAR
  // with both bytes for 好 and one for the letter.
  EXPECT_EQ(chars, (std::vector<WParam>{0xBAC3, 'a'}));
}

TEST_F(WindowTest, ConversionModeAndCompositionRectangleAreKeptPerWindow) {
  // A new window starts in native conversion; a null window reports false.
  EXPECT_TRUE(IsImeConversionNative(m_window));
  SetImeConversionNative(m_window, false);
  EXPECT_FALSE(IsImeConversionNative(m_window));
  EXPECT_FALSE(IsImeConversionNative(nullptr));
  const Rect none = GetImeCompositionRect(m_window);
  // Until a rectangle is set, the window reports one of zero width.
  EXPECT_EQ(none.right - none.left, 0);
  SetImeCompositionRect(m_window, Rect{100, 200, 101, 216});
  const Rect r = GetImeCompositionRect(m_window);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.bottom, 216);
}

TEST_F(WindowTest, TheClipboardSpeaksTheCodePageAndTheTestClipboardRecordsWhatIsSet) {
  // SDL's own clipboard (the dummy driver keeps it in the process).
  ASSERT_TRUE(SetClipboardText(Lit("剪贴 text")));
  std::string text;
  ASSERT_TRUE(GetClipboardText(text));
  EXPECT_EQ(Cp936ToUtf8(text), "剪贴 text");

  TestClipboard test;
  std::vector<std::string> set;
  test.onSet = [&set](const std::string& utf8) { set.push_back(utf8); };
  InstallTestClipboard(&test);
  // The string still holds the text read above, so the next check proves that a failed read clears
  // it.
  EXPECT_FALSE(GetClipboardText(text));  // nothing on it yet
  EXPECT_TRUE(text.empty());
  ASSERT_TRUE(SetClipboardText(Lit("中a")));
  // The callback gets UTF-8, although the caller passed text in the code page.
  EXPECT_EQ(set, std::vector<std::string>{"中a"});
  test.utf8 = "b\U0001F600中";  // what code page 936 cannot hold is left out
  ASSERT_TRUE(GetClipboardText(text));
  EXPECT_EQ(Cp936ToUtf8(text), "b中");
  // Uninstalled before the local object goes out of scope, since only its address was handed over.
  InstallTestClipboard(nullptr);
  ASSERT_TRUE(GetClipboardText(text));
  EXPECT_EQ(Cp936ToUtf8(text), "剪贴 text");  // the system's is untouched
}

TEST_F(WindowTest, TranslateAddsControlCharactersRightAfterTheirKey) {
  // Both events are pushed before the first peek, so the release is already waiting when
  // TranslateMessage handles the press. The character must still come out ahead of it.
  PushKey(SDL_KEYDOWN, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
  PushKey(SDL_KEYUP, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
  PushKey(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A);
  std::vector<std::pair<uint32_t, WParam>> order;
  Message msg;
  while (PeekMessage(msg, true)) {
    order.emplace_back(msg.message, msg.wParam);
    TranslateMessage(msg);
  }
  const std::vector<std::pair<uint32_t, WParam>> expected = {
      {WM_KEYDOWN, VK_BACK}, {WM_CHAR, 8}, {WM_KEYUP, VK_BACK}, {WM_KEYDOWN, 'A'}};
  EXPECT_EQ(order, expected);  // letters get their characters from text input, not from here

  // With Ctrl held, Enter gives no character.
  PostMessage(m_window, WM_KEYDOWN, VK_CONTROL, 0);
  PostMessage(m_window, WM_KEYDOWN, VK_RETURN, 0);
  order.clear();
  while (PeekMessage(msg, true)) {
    order.emplace_back(msg.message, msg.wParam);
    TranslateMessage(msg);
  }
  EXPECT_EQ(order.size(), 2u);
  // Releases Ctrl again. TakeAll has to follow, because the state changes when the release is
  // removed from the queue, not when it is posted.
  PostMessage(m_window, WM_KEYUP, VK_CONTROL, 0);
  TakeAll();
}

TEST_F(WindowTest, KeyStateFollowsTheKeyMessagesTaken) {
  PushKey(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
  Message msg;
  ASSERT_TRUE(PeekMessage(msg, false));
  EXPECT_FALSE(IsKeyDown(VK_SHIFT));  // only looked at
  ASSERT_TRUE(PeekMessage(msg, true));
  EXPECT_TRUE(IsKeyDown(VK_SHIFT));
  // Left and right Shift share one key code, so releasing the right one clears what pressing the
  // left one set.
  PushKey(SDL_KEYUP, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT);
  ASSERT_TRUE(GetMessage(msg));
  EXPECT_FALSE(IsKeyDown(VK_SHIFT));
  // A code beyond the range of key codes is reported as not held.
  EXPECT_FALSE(IsKeyDown(0x1234));
}

TEST_F(WindowTest, EveryRawEventReachesTheSink) {
  std::vector<Uint32> types;
  SetRawEventSink([&](const void* event) { types.push_back(static_cast<const SDL_Event*>(event)->type); });
  PushKey(SDL_KEYDOWN, SDLK_F9, SDL_SCANCODE_F9);
  SDL_Event user;
  SDL_zero(user);
  user.type = SDL_USEREVENT + 7;  // an event that makes no message
  ASSERT_EQ(SDL_PushEvent(&user), 1);
  // Events reach the sink while messages are being taken, so the list of types is checked after
  // this call.
  const std::vector<Message> got = TakeAll();
  EXPECT_EQ(types, (std::vector<Uint32>{SDL_KEYDOWN, SDL_USEREVENT + 7}));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, VK_F9);

  // A sink that replaces itself while it runs is safe.
  int replaced = 0;
  SetRawEventSink([&](const void*) { SetRawEventSink([&](const void*) { ++replaced; }); });
  PushKey(SDL_KEYDOWN, SDLK_F9, SDL_SCANCODE_F9);
  PushKey(SDL_KEYUP, SDLK_F9, SDL_SCANCODE_F9);
  TakeAll();
  // The key press runs the first sink, which installs the second; the release then runs the second
  // one once. A count of 2 would mean that the new sink also got the event during which it was
  // installed.
  EXPECT_EQ(replaced, 1);
}

TEST_F(WindowTest, CursorShapesAndWindowState) {
  SetCursorShape(CursorShape::None);
  EXPECT_EQ(GetCursorShape(), CursorShape::None);
  // Asks SDL itself, so the test covers the visible effect and not just the remembered shape.
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  SetCursorShape(CursorShape::Pressed);
  EXPECT_EQ(GetCursorShape(), CursorShape::Pressed);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  // The shape is not tied to a window, so the test ends on the normal one.
  SetCursorShape(CursorShape::Normal);
  EXPECT_EQ(GetCursorShape(), CursorShape::Normal);

  SDL_Window* sdl = GetSdlWindow(m_window);
  EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_BORDERLESS);
  ShowWindow(m_window, false);
  EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_HIDDEN);
  ShowWindow(m_window, true);
  EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN);
  // The last two arguments are the width and height, as the size check below shows.
  MoveWindow(m_window, 0, 0, 640, 480);
  int w = 0, h = 0;
  SDL_GetWindowSize(sdl, &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
}

}  // namespace
}  // namespace plat
