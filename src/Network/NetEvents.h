// NetEvents: what the network client asks of the screens: notice popups and the current screen.
// The application connects it to the state manager.
#pragma once

class NetEvents {
 public:
  virtual ~NetEvents() = default;
  // A notice popup (kind 1) with this code and text (in the game's code page). Called from the main
  // thread and from the network thread: the request must be stored as one unit; a later request
  // replaces one not yet applied.
  virtual void RequestNotice(int code, const char* text) = 0;
  // The current screen number (main thread only).
  virtual int GetCurrentScreen() = 0;
};
