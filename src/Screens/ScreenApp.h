// ScreenApp: what the screens and dialogs ask of the application object, which sits above them:
// the connection, the cursor mode, its question and a passing switch, the equaliser setting, the registry key and
// the flag that the window was deactivated. The application object installs itself while it
// lives; without it (tests of one screen) the screens do without.
#pragma once

#include <cstdint>

class ScreenApp {
 public:
  virtual ~ScreenApp() = default;
  // Connects to one of the planet's servers at random (or, still connected, disconnects first and
  // leaves the reconnection to the login screen); 0 when no connection could be started.
  virtual int ConnectToPlanet(int planet) = 0;
  // Tells the server the client leaves when connected; 1 when the network client exists.
  virtual int Disconnect() = 0;
  virtual int IsConnected() const = 0;
  // Switches between the game's drawn cursor and the system cursor; with ask, the question first
  // (or a notice when switching to the drawn cursor).
  virtual void ToggleMouseCursorSetting(int ask) = 0;
  virtual int IsWindowsCursorMode() const = 0;
  // Shows the system cursor (1) or the game's drawn cursor (0) for a while, the setting unchanged
  // (the result screen shows the system cursor during its slide).
  virtual void SetWindowsCursorMode(int flag) = 0;
  // The equaliser display setting (the registry's EQ value, 0 when missing).
  virtual uint32_t ReadEqSetting() = 0;
  // The registry key under which the program keeps its values.
  virtual const char* GetRegistryKey() const = 0;
  // Set each time the window becomes inactive, until a screen clears it.
  virtual int IsDeactivated() const = 0;
  virtual void ClearDeactivated() = 0;
};

ScreenApp* GetScreenApp();
void SetScreenApp(ScreenApp* app);
// Reads and clears the application's deactivated flag (the lobby and the waiting room, entered
// after the window was away, make their chat box active again); 0 without an application object.
int TakeDeactivated();
