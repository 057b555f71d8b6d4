// What the core utilities ask of the application object. The application object installs itself
// here; without it (tools, tests of one class) the utilities fall back to the plain system paths.
#pragma once

#include <cstdint>

class AppServices {
 public:
  virtual ~AppServices() = default;
  // With a state manager: the notice popup with the quit code, result 1. Without one: the main
  // window is closed (when it exists), result 0.
  virtual int ShowNotice(const char* text) = 0;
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
  // The cursor type: 1 normal, 2 pressed.
  virtual void SetCursorType(int type) = 0;
  // Moves the game's sprite cursor to the position (window coordinates); nothing by default.
  virtual void MoveCursor(int x, int y) {}
  // Before surfaces are created: with little physical memory left, idle item sprites are freed.
  // Returns the flag (or what the item manager's freeing returned).
  virtual int CheckLowMemory(int flag) { return flag; }
};

AppServices* GetAppServices();
void SetAppServices(AppServices* services);
