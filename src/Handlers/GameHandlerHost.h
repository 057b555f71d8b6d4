// GameHandlerHost: the handlers' host in the running game: the state manager's queues and requests,
// the game client's requests, the downloaded notice text and the frame's millisecond clock. The
// application object adds leaving the login server and the notice popup.
#pragma once

#include "Handlers/HandlerContext.h"

class GameHandlerHost : public HandlerHost {
 public:
  void PostMessage(int32_t kind, intptr_t a, intptr_t b, intptr_t c) override;
  void PushTextLine(const char* text, uint32_t a, uint32_t b) override;
  void RequestScreen(int32_t screen) override;
  void RequestPopup(uint32_t kind, uint32_t code, const char* text) override;
  int32_t GetCurrentScreen() override;
  uint32_t GetPopupKind() override;
  bool SendRequest(const Packet& packet, SendForm form) override;
  bool GetNoticeLines(int32_t section, std::vector<std::string>& out) override;
  uint32_t GetTime() override;
};
