// NetEvents: what the network client asks of the screens: the current screen, for its keep-alive
// rule. The application connects it to the state manager. Notices go through AppServices.
#pragma once

class NetEvents {
 public:
  virtual ~NetEvents() = default;
  // The current screen number (main thread only).
  virtual int GetCurrentScreen() = 0;
};
