// The handlers' host over the state manager, the game client, the notice text and the clocks.
#include "Handlers/GameHandlerHost.h"

#include "Interface/StateManager.h"
#include "Network/GameClient.h"
#include "Platform/Clock.h"
#include "Utility/Timer.h"
#include "Web/NoticeText.h"

// Passes each handler call to the global object that does the work, testing its pointer anew every
// time. Without a state manager, messages and requests to it are dropped silently and its queries
// answer 0.
void GameHandlerHost::PostMessage(int32_t kind, intptr_t a, intptr_t b, intptr_t c) {
  if (g_pStateManager) g_pStateManager->PostMessage(kind, a, b, c);
}

void GameHandlerHost::PushTextLine(const char* text, uint32_t a, uint32_t b) {
  if (g_pStateManager) g_pStateManager->PushTextLine(text, a, b);
}

void GameHandlerHost::RequestScreen(int32_t screen) {
  if (g_pStateManager) g_pStateManager->RequestScreen(screen);
}

void GameHandlerHost::RequestPopup(uint32_t kind, uint32_t code, const char* text) {
  if (g_pStateManager) g_pStateManager->RequestPopup(kind, code, text, 0);
}

int32_t GameHandlerHost::GetCurrentScreen() { return g_pStateManager ? g_pStateManager->GetCurrentScreenId() : 0; }

// The kind is the popup id's high half: 0x00030005 gives 3.
uint32_t GameHandlerHost::GetPopupKind() { return g_pStateManager ? g_pStateManager->GetPopupId() >> 16 : 0; }

// False means either no client exists or the client's own send returned false.
bool GameHandlerHost::SendRequest(const Packet& packet, SendForm form) {
  return g_pGameClient != nullptr && g_pGameClient->SendRequest(packet, form);
}

bool GameHandlerHost::GetNoticeLines(int32_t section, std::vector<std::string>& out) {
  // Until Poll returns 1, out stays untouched.
  if (g_pNoticeTextLoader == nullptr || g_pNoticeTextLoader->Poll() != 1) return false;
  g_pNoticeTextLoader->GetLines(section, out);
  // True says the loader was ready, not that the section had lines.
  return true;
}

uint32_t GameHandlerHost::GetTime() { return g_pTickTimer ? g_pTickTimer->GetTime() : plat::GetMilliseconds(); }
