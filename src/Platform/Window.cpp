// The main window and its messages on SDL2: window life, the message queue, the SDL event
// translation, window procedures with their hook chain, focus, activation and the cursor.
#include "Platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Clock.h"
#include "Platform/KeyCodes.h"
#include "Platform/Text.h"
#include "Platform/TextInput.h"
#include "Platform/TextInputSdl.h"
#include "Platform/WindowSdl.h"

namespace plat {

namespace {

struct HookEntry {
  int m_id = 0;
  std::shared_ptr<WindowHook> m_hook;  // shared so that a hook removed while it runs stays alive
};

}  // namespace

struct Window {
  uint64_t m_serial = 0;  // unique per window, so that a reused address is told apart
  SDL_Window* m_sdl = nullptr;
  uint32_t m_sdlId = 0;
  WindowProc m_proc = nullptr;
  int m_x = 0, m_y = 0, m_width = 0, m_height = 0;
  bool m_visible = false;
  bool m_destroying = false;       // WM_DESTROY is being sent
  std::vector<HookEntry> m_hooks;  // oldest first
  ImeContext m_ime;                // the input context (TextInput.cpp)
};

namespace {

// Bits of the lParam of key messages.
constexpr uint32_t kKeyExtended = 1u << 24;
constexpr uint32_t kKeyAltHeld = 1u << 29;
constexpr uint32_t kKeyWasDown = 1u << 30;
constexpr uint32_t kKeyReleased = 1u << 31;

constexpr int kWheelDelta = 120;                      // one notch of the wheel
constexpr size_t kMaxPosted = 10000;                  // PostMessage refuses beyond this, as the system's queue did
constexpr int kWaitSliceMs = 100;                     // the longest GetMessage sleeps before it looks again
constexpr int kEventSliceMs = 1;                      // the longest a frame's wait sleeps in SDL before it looks again
constexpr std::chrono::microseconds kPollSlice{500};  // where SDL cannot wait for events: the poll

// Everything the window layer keeps. The queue and the list of live windows are shared with the
// threads that post; the rest belongs to the main thread.
struct WindowSystem {
  std::mutex m_lock;
  std::condition_variable m_posted;
  std::deque<Message> m_queue;
  std::vector<Window*> m_windows;
  uint64_t m_nextSerial = 1;

  std::atomic<bool> m_videoReady{false};
  std::atomic<bool> m_waiting{false};  // GetMessage sleeps in SDL and wants a wake event
  std::atomic<uint32_t> m_wakeEvent{0};
  bool m_videoTried = false;
  bool m_realDisplay = false;
  std::thread::id m_videoThread;  // the thread that started the video: the one that takes events

  Window* m_focus = nullptr;
  bool m_appActive = false;
  std::shared_ptr<RawEventSink> m_sink;
  int m_nextHookId = 1;

  bool m_keyDown[256] = {};     // as of the key messages taken from the queue
  uint32_t m_mouseButtons = 0;  // MK_LBUTTON and MK_RBUTTON as the button events left them
  int m_mouseX = 0, m_mouseY = 0;

  CursorShape m_cursor = CursorShape::Arrow;
  SDL_Cursor* m_arrowCursor = nullptr;
  SDL_Cursor* m_handCursor = nullptr;
  bool m_arrowTried = false, m_handTried = false;
};

WindowSystem& Sys() {
  static WindowSystem* sys = new WindowSystem;  // never destroyed: other threads may post at exit
  return *sys;
}

bool IsLive(WindowSystem& s, const Window* window) {
  return window != nullptr && std::find(s.m_windows.begin(), s.m_windows.end(), window) != s.m_windows.end();
}

// The window is still the same live window it was when its serial was read.
bool StillAlive(WindowHandle window, uint64_t serial) { return IsWindow(window) && window->m_serial == serial; }

void WakeWaiter(WindowSystem& s) {
  s.m_posted.notify_all();
  if (s.m_videoReady && s.m_waiting) {
    SDL_Event wake;
    SDL_zero(wake);
    wake.type = s.m_wakeEvent;
    SDL_PushEvent(&wake);
  }
}

void Enqueue(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  WindowSystem& s = Sys();
  {
    std::lock_guard<std::mutex> lock(s.m_lock);
    s.m_queue.push_back(Message{window, message, wParam, lParam});
  }
  WakeWaiter(s);
}

void UpdateKeyState(const Message& msg) {
  const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
  const bool up = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
  if (down || up) Sys().m_keyDown[msg.wParam & 0xFF] = down;
}

bool TakeMessage(Message& msg, bool remove) {
  WindowSystem& s = Sys();
  {
    std::lock_guard<std::mutex> lock(s.m_lock);
    if (s.m_queue.empty()) return false;
    msg = s.m_queue.front();
    if (remove) s.m_queue.pop_front();
  }
  if (remove) {
    UpdateKeyState(msg);
    NoteTextInputTaken(msg);
  }
  return true;
}

bool QueueEmpty() {
  WindowSystem& s = Sys();
  std::lock_guard<std::mutex> lock(s.m_lock);
  return s.m_queue.empty();
}

Window* WindowOfSdlId(uint32_t id) {
  WindowSystem& s = Sys();
  std::lock_guard<std::mutex> lock(s.m_lock);
  for (Window* w : s.m_windows)
    if (w->m_sdlId == id) return w;
  return nullptr;
}

// The window an input event belongs to: the one SDL names, or (events without a window id) the
// focused window, else the first window. Events of windows that are not ours are dropped.
Window* TargetWindow(uint32_t sdlWindowId) {
  if (sdlWindowId != 0) return WindowOfSdlId(sdlWindowId);
  WindowSystem& s = Sys();
  std::lock_guard<std::mutex> lock(s.m_lock);
  if (IsLive(s, s.m_focus)) return s.m_focus;
  return s.m_windows.empty() ? nullptr : s.m_windows.front();
}

WParam MouseKeyFlags() {
  WindowSystem& s = Sys();
  WParam flags = s.m_mouseButtons;
  const SDL_Keymod mod = SDL_GetModState();
  if (mod & KMOD_SHIFT) flags |= MK_SHIFT;
  if (mod & KMOD_CTRL) flags |= MK_CONTROL;
  return flags;
}

void TranslateKey(const SDL_KeyboardEvent& key) {
  Window* window = TargetWindow(key.windowID);
  if (window == nullptr) return;
  const uint8_t vk = VkFromSdlKey(key.keysym.sym, key.keysym.scancode, (key.keysym.mod & KMOD_NUM) != 0);
  const uint8_t dik = DikFromSdlScancode(key.keysym.scancode);
  if (vk == 0 && dik == 0) return;

  const bool down = key.type == SDL_KEYDOWN;
  const bool repeat = key.repeat != 0;
  const bool altHeld = (key.keysym.mod & KMOD_ALT) != 0;
  // Alt makes keys system keys (the Alt key itself included), unless Ctrl is held too (AltGr).
  const bool alt = (altHeld || vk == VK_MENU) && (key.keysym.mod & KMOD_CTRL) == 0;

  if (down && alt && vk == VK_F4) {
    // Alt+F4 asks to close, as the close box does; holding it down asks only once.
    if (!repeat) Enqueue(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return;
  }

  uint32_t bits = 1;  // repeat count
  bits |= static_cast<uint32_t>(dik & 0x7F) << 16;
  if (dik & 0x80) bits |= kKeyExtended;
  if (altHeld) bits |= kKeyAltHeld;
  if (repeat || !down) bits |= kKeyWasDown;
  if (!down) bits |= kKeyReleased;

  const uint32_t message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  Enqueue(window, message, vk, static_cast<LParam>(bits));
}

void TranslateMouseButton(const SDL_MouseButtonEvent& button) {
  Window* window = TargetWindow(button.windowID);
  WindowSystem& s = Sys();
  s.m_mouseX = button.x;
  s.m_mouseY = button.y;
  const bool down = button.type == SDL_MOUSEBUTTONDOWN;
  uint32_t message = 0;
  if (button.button == SDL_BUTTON_LEFT) {
    s.m_mouseButtons = down ? (s.m_mouseButtons | MK_LBUTTON) : (s.m_mouseButtons & ~MK_LBUTTON);
    // The second click of each pair, as a window class with double clicks receives it.
    const bool second = button.clicks >= 2 && button.clicks % 2 == 0;
    message = down ? (second ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
  } else if (button.button == SDL_BUTTON_RIGHT) {
    s.m_mouseButtons = down ? (s.m_mouseButtons | MK_RBUTTON) : (s.m_mouseButtons & ~MK_RBUTTON);
    message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
  } else {
    return;
  }
  if (window != nullptr) Enqueue(window, message, MouseKeyFlags(), MakeMousePos(button.x, button.y));
}

void TranslateEvent(const SDL_Event& ev) {
  WindowSystem& s = Sys();
  switch (ev.type) {
    case SDL_QUIT: {
      // A request of the window system (the session ending) is treated as the close box.
      if (Window* window = TargetWindow(0)) Enqueue(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    }
    case SDL_WINDOWEVENT: {
      Window* window = WindowOfSdlId(ev.window.windowID);
      if (window == nullptr) break;
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          Enqueue(window, WM_SYSCOMMAND, SC_CLOSE, 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          s.m_focus = window;
          if (!s.m_appActive) {
            s.m_appActive = true;
            Enqueue(window, WM_ACTIVATEAPP, 1, 0);
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (s.m_focus == window) s.m_focus = nullptr;
          if (s.m_appActive) {
            s.m_appActive = false;
            Enqueue(window, WM_ACTIVATEAPP, 0, 0);
          }
          break;
        case SDL_WINDOWEVENT_SHOWN:
          window->m_visible = true;
          break;
        case SDL_WINDOWEVENT_HIDDEN:
          window->m_visible = false;
          break;
        case SDL_WINDOWEVENT_MOVED:
          window->m_x = ev.window.data1;
          window->m_y = ev.window.data2;
          break;
        default:
          break;
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      TranslateKey(ev.key);
      break;
    case SDL_TEXTINPUT:
      TranslateTextInput(TargetWindow(ev.text.windowID),
                         std::string_view(ev.text.text, strnlen(ev.text.text, sizeof(ev.text.text))));
      break;
    case SDL_TEXTEDITING:
      TranslateTextEditing(TargetWindow(ev.edit.windowID),
                           std::string_view(ev.edit.text, strnlen(ev.edit.text, sizeof(ev.edit.text))));
      break;
    case SDL_TEXTEDITING_EXT:  // a composition too long for the event's own buffer
      TranslateTextEditing(TargetWindow(ev.editExt.windowID), ev.editExt.text != nullptr ? ev.editExt.text : "");
      SDL_free(ev.editExt.text);
      break;
    case SDL_MOUSEMOTION: {
      Window* window = TargetWindow(ev.motion.windowID);
      s.m_mouseX = ev.motion.x;
      s.m_mouseY = ev.motion.y;
      if (window == nullptr) break;
      WParam buttons = 0;
      if (ev.motion.state & SDL_BUTTON_LMASK) buttons |= MK_LBUTTON;
      if (ev.motion.state & SDL_BUTTON_RMASK) buttons |= MK_RBUTTON;
      const SDL_Keymod mod = SDL_GetModState();
      if (mod & KMOD_SHIFT) buttons |= MK_SHIFT;
      if (mod & KMOD_CTRL) buttons |= MK_CONTROL;
      Enqueue(window, WM_SETCURSOR, reinterpret_cast<WParam>(window),
              HTCLIENT | (static_cast<LParam>(WM_MOUSEMOVE) << 16));
      Enqueue(window, WM_MOUSEMOVE, buttons, MakeMousePos(ev.motion.x, ev.motion.y));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      TranslateMouseButton(ev.button);
      break;
    case SDL_MOUSEWHEEL: {
      Window* window = TargetWindow(ev.wheel.windowID);
      if (window == nullptr) break;
      int notches = ev.wheel.y;
      if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches == 0) break;
      const int delta = std::clamp(notches * kWheelDelta, -32768, 32767);  // a signed 16-bit word
      const WParam wParam = (static_cast<WParam>(static_cast<uint16_t>(delta)) << 16) | MouseKeyFlags();
      Enqueue(window, WM_MOUSEWHEEL, wParam, MakeMousePos(ev.wheel.mouseX, ev.wheel.mouseY));
      break;
    }
    default:
      break;
  }
}

void HandleEvent(const SDL_Event& ev) {
  WindowSystem& s = Sys();
  if (ev.type == s.m_wakeEvent) return;
  if (std::shared_ptr<RawEventSink> sink = s.m_sink; sink && *sink) (*sink)(&ev);
  TranslateEvent(ev);
}

// Turns every SDL event waiting now into messages; never waits.
void PumpEvents() {
  WindowSystem& s = Sys();
  if (!s.m_videoReady) return;
  SDL_PumpEvents();
  SDL_Event ev;
  while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) HandleEvent(ev);
}

// One slice of a frame's wait on the real clock, `left` before its end. On a real display SDL
// waits on the window system's connection and wakes as an event arrives (or another thread queues
// one), which is then taken; SDL's own wait would poll only each millisecond and a bit where the
// driver cannot wait (the dummy driver), so there the slice is a short sleep of our own.
void WaitSlice(WindowSystem& s, std::chrono::steady_clock::duration left) {
  if (s.m_realDisplay && left >= std::chrono::milliseconds(kEventSliceMs)) {
    SDL_Event ev;
    if (SDL_WaitEventTimeout(&ev, kEventSliceMs) == 1) HandleEvent(ev);
    return;
  }
  std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, kPollSlice));
}

// Runs the hooks, newest first, then the procedure. The window may be destroyed by any of them.
LResult CallWindow(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  if (!IsWindow(window)) return 0;
  const uint64_t serial = window->m_serial;
  const WindowProc proc = window->m_proc;
  if (!window->m_hooks.empty()) {
    const std::vector<HookEntry> hooks(window->m_hooks.rbegin(), window->m_hooks.rend());
    for (const HookEntry& entry : hooks) {
      if (!StillAlive(window, serial)) return 0;
      const auto& live = window->m_hooks;
      const bool present =
          std::any_of(live.begin(), live.end(), [&](const HookEntry& h) { return h.m_id == entry.m_id; });
      if (!present) continue;
      LResult result = 0;
      if ((*entry.m_hook)(window, message, wParam, lParam, result)) return result;
    }
    if (!StillAlive(window, serial)) return 0;
  }
  return proc != nullptr ? proc(window, message, wParam, lParam) : DefWindowProc(window, message, wParam, lParam);
}

SDL_Cursor* SystemCursor(WindowSystem& s, bool hand) {
  SDL_Cursor*& cursor = hand ? s.m_handCursor : s.m_arrowCursor;
  bool& tried = hand ? s.m_handTried : s.m_arrowTried;
  if (cursor == nullptr && !tried) {
    tried = true;  // the dummy driver has no cursors; do not ask again on every mouse move
    cursor = SDL_CreateSystemCursor(hand ? SDL_SYSTEM_CURSOR_HAND : SDL_SYSTEM_CURSOR_ARROW);
  }
  return cursor;
}

}  // namespace

bool InitVideo() {
  WindowSystem& s = Sys();
  if (s.m_videoTried) return s.m_videoReady;
  s.m_videoTried = true;

  const bool headless = std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
  // A hint of normal priority: an SDL_VIDEODRIVER set by the user still wins.
  if (headless || std::getenv("RIVVA_TEST") != nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  // Closing the window asks the game (SDL_WINDOWEVENT_CLOSE); SDL must not add a quit of its own.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // SDL installs no signal handlers: the program entry catches interrupt and terminate itself
  // (Signals.h) and ends through its closing path; the window's close box asks the player first.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Compositions longer than a text event holds come whole (SDL_TEXTEDITING_EXT).
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");

  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "video: %s; running without a window\n", SDL_GetError());
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      std::fprintf(stderr, "video: %s\n", SDL_GetError());
      return false;
    }
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  s.m_realDisplay = driver != nullptr && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
  // A player who did not ask for it is told once that no window will appear.
  if (headless && std::getenv("RIVVA_TEST") == nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr)
    std::fprintf(stderr, "video: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); running without a window\n");
  s.m_videoThread = std::this_thread::get_id();
  const uint32_t wake = SDL_RegisterEvents(1);
  s.m_wakeEvent = wake != static_cast<uint32_t>(-1) ? wake : SDL_USEREVENT;
  SDL_StartTextInput();
  s.m_videoReady = true;
  return true;
}

bool HasDisplay() { return Sys().m_videoReady && Sys().m_realDisplay; }

WindowHandle CreateMainWindow(const WindowDesc& desc) {
  if (!InitVideo()) return nullptr;
  WindowSystem& s = Sys();
  Uint32 flags = SDL_WINDOW_BORDERLESS;
  if (desc.topmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  if (desc.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= desc.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  const std::string title = Cp936ToUtf8(desc.title != nullptr ? desc.title : "");
  SDL_Window* sdl = SDL_CreateWindow(title.c_str(), desc.x, desc.y, desc.width, desc.height, flags);
  if (sdl == nullptr) {
    std::fprintf(stderr, "video: cannot create the window: %s\n", SDL_GetError());
    return nullptr;
  }

  auto* window = new Window;
  window->m_sdl = sdl;
  window->m_sdlId = SDL_GetWindowID(sdl);
  window->m_proc = desc.proc;
  window->m_x = desc.x;
  window->m_y = desc.y;
  window->m_width = desc.width;
  window->m_height = desc.height;
  window->m_visible = desc.visible;
  uint64_t serial = 0;
  {
    std::lock_guard<std::mutex> lock(s.m_lock);
    serial = window->m_serial = s.m_nextSerial++;
    s.m_windows.push_back(window);
  }

  const LResult created = SendMessage(window, WM_CREATE, 0, reinterpret_cast<LParam>(&desc));
  if (!StillAlive(window, serial)) return nullptr;  // the procedure destroyed it
  if (created == -1) {
    DestroyWindow(window);
    return nullptr;
  }
  return window;
}

void DestroyWindow(WindowHandle window) {
  if (!IsWindow(window) || window->m_destroying) return;
  window->m_destroying = true;
  SendMessage(window, WM_DESTROY, 0, 0);

  WindowSystem& s = Sys();
  {
    std::lock_guard<std::mutex> lock(s.m_lock);
    s.m_windows.erase(std::remove(s.m_windows.begin(), s.m_windows.end(), window), s.m_windows.end());
    // Messages still queued for it would reach nothing; drop them now.
    s.m_queue.erase(
        std::remove_if(s.m_queue.begin(), s.m_queue.end(), [window](const Message& m) { return m.window == window; }),
        s.m_queue.end());
    if (s.m_windows.empty()) {
      // With the last window gone the application is inactive and no key is held for it.
      s.m_appActive = false;
      std::fill(std::begin(s.m_keyDown), std::end(s.m_keyDown), false);
      s.m_mouseButtons = 0;
    }
  }
  if (s.m_focus == window) s.m_focus = nullptr;
  SDL_DestroyWindow(window->m_sdl);
  delete window;
}

bool IsWindow(WindowHandle window) {
  WindowSystem& s = Sys();
  std::lock_guard<std::mutex> lock(s.m_lock);
  return IsLive(s, window);
}

void ShowWindow(WindowHandle window, bool show) {
  if (!IsWindow(window)) return;
  window->m_visible = show;
  if (show)
    SDL_ShowWindow(window->m_sdl);
  else
    SDL_HideWindow(window->m_sdl);
}

void MoveWindow(WindowHandle window, int x, int y, int width, int height) {
  if (!IsWindow(window)) return;
  window->m_x = x;
  window->m_y = y;
  window->m_width = width;
  window->m_height = height;
  SDL_SetWindowPosition(window->m_sdl, x, y);
  SDL_SetWindowSize(window->m_sdl, width, height);
}

void SetFocus(WindowHandle window) {
  WindowSystem& s = Sys();
  if (window == nullptr) {
    s.m_focus = nullptr;
    return;
  }
  if (!IsWindow(window)) return;
  s.m_focus = window;
  if (s.m_realDisplay) {
    SDL_RaiseWindow(window->m_sdl);  // the window system answers with a focus event
  } else if (window->m_visible && !s.m_appActive) {
    s.m_appActive = true;
    Enqueue(window, WM_ACTIVATEAPP, 1, 0);
  }
}

bool HasFocus(WindowHandle window) { return window != nullptr && Sys().m_focus == window && IsWindow(window); }

bool PeekMessage(Message& msg, bool remove) {
  PumpEvents();
  return TakeMessage(msg, remove);
}

bool GetMessage(Message& msg) {
  WindowSystem& s = Sys();
  for (;;) {
    PumpEvents();
    if (TakeMessage(msg, true)) return msg.message != WM_QUIT;
    if (s.m_videoReady) {
      // Ask posting threads for a wake event before the last look, so no post is missed.
      s.m_waiting = true;
      if (!QueueEmpty()) {
        s.m_waiting = false;
        continue;
      }
      SDL_Event ev;
      const int got = SDL_WaitEventTimeout(&ev, kWaitSliceMs);
      s.m_waiting = false;
      if (got == 1) HandleEvent(ev);
    } else {
      std::unique_lock<std::mutex> lock(s.m_lock);
      s.m_posted.wait_for(lock, std::chrono::milliseconds(kWaitSliceMs), [&s] { return !s.m_queue.empty(); });
    }
  }
}

void WaitTakingEvents(uint32_t ms) {
  WindowSystem& s = Sys();
  if (!s.m_videoReady || std::this_thread::get_id() != s.m_videoThread) {
    SleepMilliseconds(ms);
    return;
  }
  if (IsManualClockInstalled()) {
    // The test clock moves a millisecond at a time, with the events taken between its steps.
    for (uint32_t i = 0; i < ms; ++i) {
      PumpEvents();
      SleepMilliseconds(kEventSliceMs);
    }
    PumpEvents();
    return;
  }
  using Steady = std::chrono::steady_clock;
  const Steady::time_point end = Steady::now() + std::chrono::milliseconds(ms);
  for (;;) {
    PumpEvents();
    const Steady::duration left = end - Steady::now();
    if (left <= Steady::duration::zero()) return;
    WaitSlice(s, left);
  }
}

void TranslateMessage(const Message& msg) {
  if (msg.message != WM_KEYDOWN || IsKeyDown(VK_CONTROL)) return;
  WParam character = 0;
  switch (msg.wParam) {
    case VK_BACK:
      character = 8;
      break;
    case VK_TAB:
      character = 9;
      break;
    case VK_RETURN:
      character = 13;
      break;
    case VK_ESCAPE:
      character = 27;
      break;
    default:
      return;
  }
  // The character comes next, before the key's release and anything queued after the key-down.
  WindowSystem& s = Sys();
  {
    std::lock_guard<std::mutex> lock(s.m_lock);
    s.m_queue.push_front(Message{msg.window, WM_CHAR, character, msg.lParam});
  }
  WakeWaiter(s);
}

LResult DispatchMessage(const Message& msg) { return CallWindow(msg.window, msg.message, msg.wParam, msg.lParam); }

bool PostMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  WindowSystem& s = Sys();
  {
    std::lock_guard<std::mutex> lock(s.m_lock);
    if (window != nullptr && !IsLive(s, window)) return false;
    // A main thread that stops taking messages must not let a posting thread grow the queue
    // without end; the poster learns the message was not queued.
    if (s.m_queue.size() >= kMaxPosted) return false;
    s.m_queue.push_back(Message{window, message, wParam, lParam});
  }
  WakeWaiter(s);
  return true;
}

LResult SendMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  return CallWindow(window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  Enqueue(nullptr, WM_QUIT, static_cast<WParam>(static_cast<intptr_t>(exitCode)), 0);
}

bool IsKeyDown(uint32_t vk) { return vk < 256 && Sys().m_keyDown[vk]; }

bool IsNumLockOn() { return (SDL_GetModState() & KMOD_NUM) != 0; }

void SetNumLock(bool on) {
  const SDL_Keymod mod = SDL_GetModState();
  SDL_SetModState(static_cast<SDL_Keymod>(on ? (mod | KMOD_NUM) : (mod & ~KMOD_NUM)));
}

LResult DefWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_IME_COMPOSITION:
      return DefImeComposition(window, lParam);
    default:
      return 0;
  }
}

int AddWindowHook(WindowHandle window, WindowHook hook) {
  if (!IsWindow(window) || !hook) return 0;
  const int id = Sys().m_nextHookId++;
  window->m_hooks.push_back(HookEntry{id, std::make_shared<WindowHook>(std::move(hook))});
  return id;
}

void RemoveWindowHook(WindowHandle window, int hookId) {
  if (!IsWindow(window)) return;
  auto& hooks = window->m_hooks;
  hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [hookId](const HookEntry& h) { return h.m_id == hookId; }),
              hooks.end());
}

void SetCursorShape(CursorShape shape) {
  WindowSystem& s = Sys();
  s.m_cursor = shape;
  if (!s.m_videoReady) return;
  if (shape == CursorShape::None) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  if (SDL_Cursor* cursor = SystemCursor(s, shape == CursorShape::Pressed)) SDL_SetCursor(cursor);
  SDL_ShowCursor(SDL_ENABLE);
}

CursorShape GetCursorShape() { return Sys().m_cursor; }

void GetCursorPos(int& x, int& y) {
  WindowSystem& s = Sys();
  if (s.m_videoReady && SDL_GetMouseFocus() != nullptr) {
    SDL_GetMouseState(&x, &y);
    return;
  }
  // No window holds the mouse (or no display): where the last mouse event left it.
  x = s.m_mouseX;
  y = s.m_mouseY;
}

void SetRawEventSink(RawEventSink sink) {
  Sys().m_sink = sink ? std::make_shared<RawEventSink>(std::move(sink)) : nullptr;
}

ImeContext* GetImeContext(WindowHandle window) { return IsWindow(window) ? &window->m_ime : nullptr; }

SDL_Window* GetSdlWindow(WindowHandle window) { return IsWindow(window) ? window->m_sdl : nullptr; }

WindowHandle FindWindowBySdlId(uint32_t windowId) { return windowId != 0 ? WindowOfSdlId(windowId) : nullptr; }

}  // namespace plat
