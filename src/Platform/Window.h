// The main window and its messages: an SDL window whose events become messages with the
// numbers the game tests, a message queue with the peek, get, dispatch and post operations,
// window procedures, and a hook chain in place of subclassing.
#pragma once

#include <cstdint>
#include <functional>

namespace plat {

struct Window;                 // opaque
using WindowHandle = Window*;  // null = no window

using WParam = uintptr_t;
using LParam = intptr_t;
using LResult = intptr_t;
using WindowProc = LResult (*)(WindowHandle, uint32_t message, WParam, LParam);

// Message numbers (their published values).
constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_MOVE = 0x0003;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_SETCURSOR = 0x0020;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_SYSCHAR = 0x0106;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t WM_USER = 0x0400;

constexpr WParam SC_CLOSE = 0xF060;

// Key and button flags in the wParam of mouse messages.
constexpr WParam MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008, MK_MBUTTON = 0x0010;
// The hit-test code in the low word of WM_SETCURSOR's lParam (the mouse message is in the high word).
constexpr LParam HTCLIENT = 1;

// Virtual-key codes (their published values) of the keys the window procedure and screens test.
constexpr uint32_t VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12,
                   VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21,
                   VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27,
                   VK_DOWN = 0x28, VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_F1 = 0x70, VK_F2 = 0x71,
                   VK_F3 = 0x72, VK_F4 = 0x73, VK_F5 = 0x74, VK_F6 = 0x75, VK_F7 = 0x76, VK_F8 = 0x77, VK_F9 = 0x78,
                   VK_F10 = 0x79, VK_F11 = 0x7A, VK_F12 = 0x7B, VK_NUMLOCK = 0x90;

struct Message {
  WindowHandle window = nullptr;
  uint32_t message = WM_NULL;
  WParam wParam = 0;
  LParam lParam = 0;
};

// Starts the video part of SDL once: a real window when a display is there, SDL's dummy driver
// otherwise (and always in tests; an SDL_VIDEODRIVER the user set wins). A display driver that
// fails to start falls back to the dummy one. Returns false when no driver works at all.
bool InitVideo();
// True only when the windows are real ones (not the dummy driver's).
bool HasDisplay();

struct WindowDesc {
  const char* title = "";
  int x = 0, y = 0, width = 800, height = 600;
  bool topmost = false;
  bool visible = true;
  bool fullScreen = false;
  WindowProc proc = nullptr;
};

// Creates the window (borderless; full screen covers the desktop and the presentation scales the
// frame); WM_CREATE goes to its procedure before this returns, with lParam pointing at desc. Null
// on failure, or when the procedure answers WM_CREATE with -1 (the window is then destroyed).
WindowHandle CreateMainWindow(const WindowDesc& desc);
// WM_DESTROY goes to the procedure, then the window is gone.
void DestroyWindow(WindowHandle window);
bool IsWindow(WindowHandle window);
void ShowWindow(WindowHandle window, bool show);
void MoveWindow(WindowHandle window, int x, int y, int width, int height);
// Gives a window the keyboard focus. Without a window system (the dummy driver) nothing else
// would ever activate the application, so focusing a visible window there also activates it:
// WM_ACTIVATEAPP 1 is queued, as the focus event of a real display would queue it.
void SetFocus(WindowHandle window);
bool HasFocus(WindowHandle window);

// The message queue of the main thread. Peek and Get first turn pending SDL events into messages
// (Peek never waits); messages come out in the order they were queued.
bool PeekMessage(Message& msg, bool remove);
// Waits for a message; false when it is WM_QUIT (msg then holds it).
bool GetMessage(Message& msg);
// Waits ms milliseconds (the manual clock advances by them) and keeps taking the window events
// meanwhile, as PeekMessage takes them: on the thread that started the video, every SDL event that
// arrives during the wait is taken within a millisecond (the wait goes in slices of at most 1 ms,
// half a millisecond where the video driver cannot wait for events; where it can, a slice ends as
// an event arrives), so a key pressed while a frame waits is stamped when it arrives, not when the
// wait ends. The messages are queued in order; the wait itself never ends early. Every wait of a
// frame (the pause before presenting, the vertical blank, the inactive loop's sleep) goes through
// here. On any other thread, or before the video is started, it only sleeps.
void WaitTakingEvents(uint32_t ms);
// The characters of printable keys come from SDL's text input: each typed character is queued as
// one WM_CHAR in code page 936 when the events are pumped: a single byte, or a double-byte
// character whole, with its lead byte in bits 8 to 15 and its trail byte in bits 0 to 7 (as
// WM_IME_CHAR carries it). Characters the code page cannot hold in two bytes are refused; text
// an input method composed comes as its IME messages (TextInput.h). Text input carries no control
// characters, so this adds the WM_CHAR that a WM_KEYDOWN of Backspace (8), Tab (9), Enter (13) or
// Escape (27) produces, unless Ctrl is held.
void TranslateMessage(const Message& msg);
// Runs the hook chain and the window procedure of msg.window; messages without a window are dropped.
LResult DispatchMessage(const Message& msg);
// Appends a message; any thread may post. False for a window that does not exist (null posts a
// message without a window, which Get returns and Dispatch drops) and while 10000 messages wait.
bool PostMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
// Runs the hook chain and the procedure at once.
LResult SendMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
// Queues WM_QUIT (no window, wParam = exitCode).
void PostQuitMessage(int exitCode);

// Whether a key (VK_SHIFT, VK_CONTROL, VK_MENU or any other virtual-key code) is down as of the
// key messages taken from the queue so far: the state a procedure sees while it handles a message.
bool IsKeyDown(uint32_t vk);
// The Num Lock toggle of the keyboard, and switching it (the virtual-key codes of the numeric pad's
// keys follow it).
bool IsNumLockOn();
void SetNumLock(bool on);

// What a procedure does with a message it does not handle: WM_CLOSE destroys the window,
// WM_SYSCOMMAND with SC_CLOSE sends WM_CLOSE, WM_IME_COMPOSITION with a result queues the
// result's characters as WM_CHAR messages, everything else returns 0.
LResult DefWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

// Hooks see a window's messages before its procedure, newest hook first. A hook that returns true
// has handled the message (result in `result`); false passes it on, with wParam as the hook left
// it (a hook may change the character of a WM_CHAR for the hooks after it and the procedure).
// A hook may add or remove hooks, itself included, while it runs: a removed hook is not called
// again, one added during a message sees the next message.
using WindowHook = std::function<bool(WindowHandle, uint32_t, WParam& wParam, LParam, LResult& result)>;
int AddWindowHook(WindowHandle window, WindowHook hook);  // returns an id for RemoveWindowHook
void RemoveWindowHook(WindowHandle window, int hookId);

// The system cursor: the standard arrow, the game's normal and pressed shapes, or none. Normal
// shows the system arrow and Pressed the system hand until the game's own pictures are loaded.
enum class CursorShape { None, Arrow, Normal, Pressed };
void SetCursorShape(CursorShape shape);
CursorShape GetCursorShape();
// The cursor's position in window coordinates (the window sits at the screen's origin).
void GetCursorPos(int& x, int& y);

// Packs client coordinates as mouse messages carry them (signed 16-bit halves).
inline LParam MakeMousePos(int x, int y) {
  return static_cast<LParam>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                             (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}
inline int MouseX(LParam l) { return static_cast<int16_t>(static_cast<uint32_t>(l) & 0xFFFF); }
inline int MouseY(LParam l) { return static_cast<int16_t>((static_cast<uint32_t>(l) >> 16) & 0xFFFF); }

// Raw SDL events, as they are pumped and before they become messages, also go to this sink (the
// input devices read keys and the mouse from it). The argument is an SDL_Event*; only Platform code looks inside.
using RawEventSink = std::function<void(const void* sdlEvent)>;
void SetRawEventSink(RawEventSink sink);

}  // namespace plat
