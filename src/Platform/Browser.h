// Browser windows over the game: one narrow interface in front of a browser engine. A window lies
// at a rectangle of the game's frame, shows web pages (addresses with optional form POST data),
// reports each loaded document and frame, calls page functions, reads and writes elements, reports
// clicks on hooked elements, draws its pixels into the game's frame and takes the mouse, keys and
// text while it has the focus. Texts at this interface are UTF-8; POST data are bytes.
//
// Engines: Chromium (headless, driven over its DevTools pipe), none (no windows at all: the game
// then takes its window-less paths), and a fake for tests (BrowserFake.h). The engine is chosen
// once at start by StartBrowserEngine: the setting RIVVA_BROWSER (environment) forces "chromium"
// or "none"; without it Chromium is used when it is installed. RIVVA_CHROMIUM names the Chromium
// program (a name looked up on PATH, or a path); by default "chromium" or "chromium-browser" on PATH.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/Video.h"

namespace plat {

using BrowserWindowId = uint32_t;  // 0 = none

enum class BrowserEventKind : uint8_t {
  FrameLoaded,     // a document (top or frame) finished loading; address: its address
  DocumentLoaded,  // the top document finished loading (after its FrameLoaded); address: the location
  Click,           // a hooked element was clicked; element: its name
  Failed,          // the window's browser died or stopped answering: nothing more comes from it
};

struct BrowserEvent {
  BrowserWindowId window = 0;
  BrowserEventKind kind = BrowserEventKind::FrameLoaded;
  std::string address;  // UTF-8
  std::string element;  // UTF-8
};

// What ReadElement reads: the value of a hidden input (fails for any other element), the value of
// any element that has one, or an element's text.
enum class ElementRead : uint8_t { HiddenInputValue, Value, Text };

// Modifier bits of mouse and key events.
constexpr uint32_t BROWSER_MOD_ALT = 1, BROWSER_MOD_CTRL = 2, BROWSER_MOD_SHIFT = 8;
// Button bits of mouse events (the buttons held).
constexpr uint32_t BROWSER_BUTTON_LEFT = 1, BROWSER_BUTTON_RIGHT = 2, BROWSER_BUTTON_MIDDLE = 4;

struct BrowserMouseEvent {
  enum Kind : uint8_t { Move, Press, Release, Wheel } kind = Move;
  enum Button : uint8_t { NoButton, Left, Right, Middle } button = NoButton;  // the button pressed or released
  int x = 0, y = 0;                                                           // in the window (its top-left is 0, 0)
  int clickCount = 0;      // 1, or 2 for the second click of a double click
  uint32_t buttons = 0;    // BROWSER_BUTTON_* held
  int wheelDelta = 0;      // Wheel: 120 per notch, positive away from the player (scrolls up)
  uint32_t modifiers = 0;  // BROWSER_MOD_*
};

struct BrowserKeyEvent {
  bool down = true;
  uint32_t vk = 0;  // virtual-key code
  uint32_t modifiers = 0;
};

class BrowserEngine {
 public:
  virtual ~BrowserEngine() = default;

  virtual const char* GetName() const = 0;
  // False for the engine that has no windows.
  virtual bool CanShowWindows() const = 0;

  // A new window at rect (game frame coordinates), hidden and empty; 0 when the engine cannot make
  // one. Everything below returns at once (the engine works in the background) unless it says it
  // waits; a window whose browser fails reports Failed once and then ignores every call.
  virtual BrowserWindowId OpenWindow(const Rect& rect) = 0;
  virtual void CloseWindow(BrowserWindowId window) = 0;
  // Loads a page. With POST data the request is a POST of those bytes with the content type
  // "application/x-www-form-urlencoded"; without, a plain GET. Both texts are carried whole.
  virtual void Navigate(BrowserWindowId window, std::string_view address, std::string_view postData) = 0;
  virtual void ShowWindow(BrowserWindowId window, bool show) = 0;

  // The page's global function of that name, called without arguments; nothing when there is none.
  virtual void CallFunction(BrowserWindowId window, std::string_view name) = 0;
  // Elements are found by id or name, the first in document order. These wait for the answer (a
  // bounded time) and return false when there is no such element, or no answer.
  virtual bool ReadElement(BrowserWindowId window, std::string_view name, ElementRead what, std::string& value) = 0;
  // Gives a script element a new text and runs that text in the page; false when the element is
  // missing or is not a script.
  virtual bool SetScriptText(BrowserWindowId window, std::string_view name, std::string_view text) = 0;
  // Clicks on the element (of the current top document) report Click with its name from now on;
  // false when the document has no such element.
  virtual bool HookClicks(BrowserWindowId window, std::string_view name) = 0;

  // Input for the page; the caller decides which window has the mouse and the focus.
  virtual void SendMouse(BrowserWindowId window, const BrowserMouseEvent& event) = 0;
  virtual void SendKey(BrowserWindowId window, const BrowserKeyEvent& event) = 0;
  virtual void SendText(BrowserWindowId window, std::string_view text) = 0;

  // The next event, oldest first; false when none is waiting. Main thread.
  virtual bool PollEvent(BrowserEvent& event) = 0;
  // Called (from any thread) whenever an event becomes ready to poll; null for none.
  virtual void SetEventNotifier(std::function<void()> notify) = 0;

  // Draws the last picture of every shown window into target at its rectangle (white where the
  // page has not drawn yet), in the order the windows were opened. Main thread.
  virtual void Compose(const SurfaceView& target) = 0;
};

// The engine of the process: the one with no windows until another is installed.
BrowserEngine& GetBrowserEngine();
// Installs an engine (null: the one with no windows); the previous one is shut down and deleted.
void InstallBrowserEngine(std::unique_ptr<BrowserEngine> engine);
// The engine without windows.
std::unique_ptr<BrowserEngine> MakeNoBrowserEngine();
// Chooses the engine by the setting and what is installed, writes one line naming it to the log
// (standard error) and installs it.
void StartBrowserEngine();
// Installs the engine without windows (ends a browser that runs).
void StopBrowserEngine();

}  // namespace plat
