// What the core utilities ask of the application object. The application object installs itself
// here; without it (tools, tests of one class) the utilities fall back to the plain system paths.
#pragma once

#include <cstdint>

#include "Platform/Window.h"
#include "Vocabulary/StateIds.h"

class AppServices {
 public:
  virtual ~AppServices() = default;
  // The one way to show the player a notice: the notice popup (kind 1) with this code and a text in
  // the game's code page. Safe on any thread: the request is stored as one unit and handed to the
  // state manager on the main thread before its next update, and a later request replaces one not
  // handed over yet. False, with nothing stored, while no state manager runs to show it.
  virtual bool RequestNotice(int code, const char* text) = 0;
  // Records why the program must end (EXIT_UPDATE_INSTALLED to EXIT_PLAY_IMAGES, Vocabulary/ExitCodes.h).
  virtual void SetExitCode(int code) = 0;
  // A screen request to the state manager, when there is one.
  virtual void RequestScreen(int screen) = 0;
  // The state manager's current screen number; 0 without a state manager or a screen.
  virtual int GetCurrentScreen() { return 0; }
  // Queues the message {kind, a, b, c} for the current screen, when there is a state manager.
  virtual void PostStateMessage(int32_t kind, intptr_t a, intptr_t b, intptr_t c) {}
  // The application's active flag (WM_ACTIVATEAPP).
  virtual bool IsActive() const = 0;
  // Sends WM_CLOSE to the main window when it exists.
  virtual void CloseMainWindow() = 0;
  // True while the main window exists.
  virtual bool HasMainWindow() const { return false; }
  // The main window (the edit boxes' window, whose messages they take); null without one.
  virtual plat::WindowHandle GetMainWindowHandle() const { return nullptr; }
  // The cursor type: 1 normal, 2 pressed.
  virtual void SetCursorType(int type) = 0;
  // Moves the game's sprite cursor to the position (window coordinates); nothing by default.
  virtual void MoveCursor(int x, int y) {}
  // Before surfaces are created: with little physical memory left, idle item sprites are freed.
  // Returns the flag (or what the item manager's freeing returned).
  virtual int CheckLowMemory(int flag) { return flag; }
};

// Notice codes that the lower layers give: a plain notice, and the state manager's quit code
// (POPUP_CODE_QUIT), whose confirmation ends the program.
constexpr int NOTICE_CODE_PLAIN = 0;
constexpr int NOTICE_CODE_QUIT = POPUP_CODE_QUIT;

AppServices* GetAppServices();
void SetAppServices(AppServices* services);
// RequestNotice of the installed services; false when there are none.
bool RequestNotice(int code, const char* text);
