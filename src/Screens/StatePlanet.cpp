// The planet screen: ten channel buttons a page over planet 0's channel table.
#include "Screens/StatePlanet.h"

#include <algorithm>

#include "Controls/Control.h"
#include "Display/DisplayManager.h"
#include "Display/Drawable.h"
#include "Input/Input.h"
#include "Input/InputManager.h"
#include "Interface/StateManager.h"
#include "Network/GameData.h"
#include "Network/Protocol.h"
#include "Platform/Text.h"
#include "Screens/ChannelWidgets.h"
#include "Sound/SoundManager.h"
#include "Utility/ScreenHooks.h"
#include "Utility/Timer.h"
#include "Vocabulary/StateIds.h"

namespace {

// OnCommand compares a channel's user count with kFullUsers below, not with the row's own
// capacity, which Refresh only hands to the button.
constexpr uint32_t kPlanetInputMode = 0x30C;
constexpr int kPlanetMusic = 12;
constexpr uint32_t kFadeStepMs = 5;
constexpr int kFadeStep = 8;
constexpr int kFullGamma = 256;
constexpr uint32_t kFullUsers = 100;

// Without a timer the time reads 0; if that holds from construction on, the difference in Process
// stays 0 and the fade does not advance.
uint32_t Now() { return g_pTickTimer ? g_pTickTimer->GetTime() : 0; }

void PlayEffect(int slot) {
  if (g_pSoundManager) g_pSoundManager->PlayEffect(slot, 0);
}

// Covers the null check as well, so callers may use g_pDisplayManager directly once this returns
// true.
bool GammaAvailable() { return g_pDisplayManager && g_pDisplayManager->IsGammaAvailable(); }

void Popup(uint32_t kind, uint32_t code, const char* utf8) {
  if (g_pStateManager) g_pStateManager->RequestPopup(kind, code, plat::Lit(utf8), 0);
}

}  // namespace

// The stored page is taken as it is: Refresh skips rows outside the table, and OnCommand clamps
// the page before using it. Gamma 0 matches the initial m_nGamma, from which Process climbs.
StatePlanet::StatePlanet() {
  m_nPage = g_GameData.m_nPlanetPage;
  if (GammaAvailable()) {
    m_nStepTime = Now();
    g_pDisplayManager->SetGamma(0);
  }
}

// The cap keeps the highest row reached from a valid page at 29 * 10 + 9 = 299.
int StatePlanet::PageCount() const { return std::min<int>(g_GameData.m_byServerCounts[0], kMaxPages); }

int StatePlanet::Enter(int32_t screen, intptr_t arg) {
  State::Enter(screen, arg);
  if (g_pInputManager) {
    g_pInputManager->SetMode(kPlanetInputMode);
    if (Input* input = g_pInputManager->GetInput()) input->Acquire();
  }
  if (g_pDisplayManager) {
    auto* drawable = new Drawable();
    drawable->SetDrawCallback([] { return 1; });
    g_pDisplayManager->AddDrawable(drawable, 0);
  }
  if (g_pSoundManager) g_pSoundManager->PlayBgm(kPlanetMusic, 1);
  Refresh();
  for (uint32_t k = 0; k < 3; ++k)
    if (Control* image = FindControl(kFirstHidden + k)) image->SetDrawFlag(0);
  return 1;
}

int StatePlanet::Leave() {
  if (g_pInputManager) g_pInputManager->SetMode(0);
  return State::Leave();
}

// The difference is unsigned, so it stays right when the timer wraps. Restarting from now means a
// long frame gives one step, not several at once; 0 to 256 in steps of 8 takes 32 steps.
int StatePlanet::Process() {
  const uint32_t now = Now();
  if (GammaAvailable() && m_nGamma < kFullGamma && now - m_nStepTime > kFadeStepMs) {
    m_nStepTime = now;
    m_nGamma = std::min(m_nGamma + kFadeStep, kFullGamma);
    g_pDisplayManager->SetGamma(m_nGamma);
  }
  return 0;
}

// Button i of page p stands for row p * 10 + i and shows that index plus one: page 2, button 3 is
// row 23, shown as 24. A button that is missing or whose row lies outside the table is left as it
// was.
void StatePlanet::Refresh() {
  for (int i = 0; i < kButtons; ++i) {
    auto* button = dynamic_cast<ChannelButton*>(FindControl(kFirstButton + static_cast<uint32_t>(i)));
    const int c = m_nPage * kButtons + i;
    if (!button || c < 0 || c >= CHANNEL_ROWS) continue;
    const ChannelRow& row = g_GameData.m_Planets[0][c];
    button->SetChannel(static_cast<uint32_t>(c + 1), row.m_nUsers, row.m_nCapacity);
  }
}

void StatePlanet::OnCommand(uint32_t controlId) {
  const int count = PageCount();
  if (controlId >= kFirstButton && controlId < kFirstButton + kButtons) {
    PlayEffect(9);
    // The page count may have shrunk since the page was chosen: page 5 of 3 becomes page 2. With
    // no pages it falls back to 0.
    m_nPage = count > 0 ? std::clamp(m_nPage, 0, count - 1) : 0;
    g_GameData.m_nPlanetPage = m_nPage;
    // Thirty channels, or three pages, make one server: page 4, button 7 gives channel 47 on
    // server 1. The server number must be stored before SendRequest, which reads it from the
    // global data; a refused click stores these values too.
    const int c = m_nPage * kButtons + static_cast<int>(controlId - kFirstButton);
    g_GameData.m_nPlanetChannel = c;
    g_GameData.m_nServerNumber = static_cast<uint32_t>(c / 30);
    const ChannelRow& row = g_GameData.m_Planets[0][c];
    if (row.m_byOpen != 0 && row.m_nUsers < kFullUsers)
      SendRequest(REQ_CHANNEL_ENTER, row.m_wChannelId);
    else if (row.m_byOpen != 0)
      Popup(POPUP_MESSAGE, controlId & 0xFFF,
            "채널 허용 인원이 초과된 상태라서 더 이상 들어갈 수 없습니다.\n다른 채널을 이용해 주세요.");
    else
      Popup(POPUP_MESSAGE, controlId & 0xFFF, "서버에 접속할 수 없습니다.");
  } else if (controlId == kExitButton) {
    PlayEffect(5);
    ScreenServiceHooks* services = GetScreenServiceHooks();
    // The two questions carry different codes; OnPopupResult here acts on kQuitCode and passes
    // every answer to the base class.
    if (services && services->IsDownloadBusy())
      Popup(POPUP_CONFIRM, POPUP_CODE_QUIT,
            "다운로드 받고 있는 곡이\n있습니다. \n다운로드를 취소하고\n게임을 종료하시겠습니까?");
    else
      Popup(POPUP_CONFIRM, kQuitCode, "게임을 종료하시겠습니까?");
  } else if ((controlId == kPrevPage || controlId == kNextPage) && count > 0) {
    PlayEffect(6);
    // Adding count first keeps the remainder from going negative: with 4 pages, back from page 0
    // gives (0 + 4 - 1) % 4 = 3. The new page reaches the global data only when a channel is
    // clicked.
    m_nPage = (m_nPage + count + (controlId == kPrevPage ? -1 : 1)) % count;
    Refresh();
  }
}

void StatePlanet::OnPopupResult(int32_t kind, int32_t code, int32_t result, intptr_t extra) {
  if (code == static_cast<int32_t>(kQuitCode) && result == 1) {
    PlayEffect(3);
    if (g_pStateManager) g_pStateManager->RequestScreen(SCREEN_QUIT);
  }
  State::OnPopupResult(kind, code, result, extra);
}

// The payload is not read here; Refresh takes the rows from the global table, which must hold the
// new list by then.
void StatePlanet::OnPacket(int32_t kind, intptr_t opcode, intptr_t data, intptr_t length) {
  if (kind == MSG_PACKET && opcode == ACK_CHANNEL_LIST) Refresh();
}

// The value matters only for the channel entry, where it is cut to 16 bits. Other opcodes send
// nothing. The global function needs its :: because this method hides it.
void StatePlanet::SendRequest(uint32_t opcode, intptr_t value) {
  Packet packet;
  if (opcode == REQ_CHANNEL_LIST)
    MakeEmpty(packet, REQ_CHANNEL_LIST);
  else if (opcode == REQ_CHANNEL_ENTER)
    MakeChannelEnter(packet, static_cast<uint16_t>(g_GameData.m_nServerNumber), static_cast<uint16_t>(value));
  else
    return;
  ::SendRequest(packet);
}
