// The free-pass payment screen (card payment and coupon pages), the community screen (six board
// and ranking tabs) and the web-feature screen: each one page with a way back to the lobby.
#include "Network/GameData.h"
#include "Network/Protocol.h"
#include "Platform/Text.h"
#include "Screens/ScreenHelpers.h"
#include "Screens/WebScreens.h"
#include "Sound/SoundManager.h"
#include "Vocabulary/StateIds.h"
#include "Web/WebPageAddress.h"

namespace {

constexpr uint32_t kFreePassInputMode = 0x304;
constexpr uint32_t kCommunityInputMode = 0x306;
constexpr uint32_t kWebFeatureInputMode = 0x304;
constexpr int kBackEffect = 35;
// The tab buttons have consecutive ids from COMMUNITY_FIRST_TAB, so this count also bounds the
// page numbers OnCommand can ask for: 0 to 5.
constexpr int kCommunityTabs = 6;

void PlayEffect(int slot) {
  if (g_pSoundManager) g_pSoundManager->PlayEffect(slot, 0);
}

}  // namespace

// --- the free pass ---

int StateFreePassPayment::Enter(int32_t screen, intptr_t arg) {
  // The shared setup comes first; the balances, tab state and page below are put on top of it.
  EnterShared(screen, arg, kFreePassInputMode);
  const uint32_t* values[] = {&g_GameData.m_nGem, &g_GameData.m_nCash, &g_GameData.m_nBalanceC, &g_GameData.m_nBalanceD,
                              &g_GameData.m_nBalanceE};
  // Paired with values by position: the third balance goes to the third rectangle. A new balance
  // needs an entry in both arrays and a higher count in SetBalances.
  const uint32_t rects[] = {PAYMENT_GEM_RECT, PAYMENT_CASH_RECT, FREEPASS_BALANCE_RECT3, FREEPASS_BALANCE_RECT4,
                            FREEPASS_BALANCE_RECT5};
  SetBalances(values, rects, 5);
  SetButtonState(FREEPASS_COUPON_TAB, 1);
  plat::Rect rect;
  // OpenPage runs only once ControlRect has filled rect. If either fails, the lobby is requested
  // and the message shown, yet Enter still returns 1.
  if (!ControlRect(FREEPASS_PAGE, rect, 1, 1, 1, 1) ||
      !OpenPage(rect, FreePassPageRequest(FREEPASS_PAGE_CARD_PAYMENT))) {
    RequestScreen(SCREEN_LOBBY);
    screens::ShowMessage(plat::Lit("자유이용제 결제 페이지로 이동 실패"));
  }
  return 1;
}

// Each tab loads its page into the window that Enter opened and sets state 1 on the other tab's
// button, matching the start on card payment with the coupon tab set. The back button only sends
// REQ_PASS_INFO; the screen changes when OnPacket sees the reply.
void StateFreePassPayment::OnCommand(uint32_t id) {
  switch (id) {
    case FREEPASS_CARD_TAB:
      NavigateWebPage(GetPageWindow(), FreePassPageRequest(FREEPASS_PAGE_CARD_PAYMENT));
      SetButtonState(FREEPASS_COUPON_TAB, 1);
      break;
    case FREEPASS_COUPON_TAB:
      NavigateWebPage(GetPageWindow(), FreePassPageRequest(FREEPASS_PAGE_COUPON));
      SetButtonState(FREEPASS_CARD_TAB, 1);
      break;
    case FREEPASS_BACK:
      screens::SendEmpty(REQ_PASS_INFO, true);
      break;
    default:
      break;
  }
}

void StateFreePassPayment::OnPacket(int32_t kind, intptr_t code, intptr_t data, intptr_t length) {
  StateWebPage::OnPacket(kind, code, data, length);
  if (kind == MSG_PACKET && code == ACK_PASS_INFO) {
    g_bLobbyPassFetched = false;  // the lobby asks for the pass again
    RequestScreen(SCREEN_LOBBY);
  }
}

// A popup ends this screen: it is closed and the lobby requested without waiting for a pass reply.
int StateFreePassPayment::Process() {
  if (IsPopupOpen()) {
    ClosePopupIfOpen();
    RequestScreen(SCREEN_LOBBY);
  }
  return 0;
}

// --- the community ---

int StateCommunity::Enter(int32_t screen, intptr_t arg) {
  EnterShared(screen, arg, kCommunityInputMode);
  m_nTab = -1;
  m_bReturnSent = false;
  // The flag holds for one entry: it is read and cleared here, so the next visit opens the front
  // page unless the flag is set again.
  const bool board = g_bCommunityOpensBoard;
  g_bCommunityOpensBoard = false;
  plat::Rect rect;
  if (!ControlRect(COMMUNITY_PAGE, rect, 0, 0, 0, 0) ||
      !OpenPage(rect, CommunityPageRequest(board ? COMMUNITY_PAGE_BOARD : COMMUNITY_PAGE_FRONT))) {
    RequestScreen(SCREEN_LOBBY);
    screens::ShowMessage("Community");
  }
  return 1;
}

void StateCommunity::OnCommand(uint32_t id) {
  if (id >= COMMUNITY_FIRST_TAB && id < COMMUNITY_FIRST_TAB + kCommunityTabs) {
    // The tab's offset is also its page number: COMMUNITY_FIRST_TAB + 2 stores 2 and requests page
    // 2.
    m_nTab = static_cast<int>(id - COMMUNITY_FIRST_TAB);
    NavigateWebPage(GetPageWindow(), CommunityPageRequest(m_nTab));
    return;
  }
  if (id == COMMUNITY_LOBBY && !screens::AnyReplyAwaited()) {
    PlayEffect(kBackEffect);
    BackToLobby();
  }
}

int StateCommunity::Process() {
  // Unlike the lobby button, this path does not wait for outstanding replies. It can run on
  // several frames while the popup stays open, which BackToLobby allows for.
  if (IsPopupOpen()) BackToLobby();
  return 0;
}

// May be called repeatedly: the lobby is requested each time, but REQ_LOBBY_RETURN is not sent
// again once SendEmpty has returned true. After a false result the next call tries again.
void StateCommunity::BackToLobby() {
  RequestScreen(SCREEN_LOBBY);
  if (m_bReturnSent) return;
  m_bReturnSent = screens::SendEmpty(REQ_LOBBY_RETURN);
}

// --- the web feature ---

int StateSonorath::Enter(int32_t screen, intptr_t arg) {
  EnterShared(screen, arg, kWebFeatureInputMode);
  m_bKeysToGame = false;
  plat::Rect rect;
  if (!ControlRect(WEBFEATURE_PAGE, rect, 0, 0, 0, 0) || !OpenPage(rect, WebFeaturePageRequest()))
    RequestScreen(SCREEN_LOBBY);
  return 1;
}

// The back button is ignored while a reply is awaited, so repeated presses do not stack requests.
// Leaving is finished in OnPacket, when ACK_PASS_INFO arrives.
void StateSonorath::OnCommand(uint32_t id) {
  if (id != WEBFEATURE_BACK || screens::AnyReplyAwaited()) return;
  PlayEffect(kBackEffect);
  screens::SendEmpty(REQ_PASS_INFO);
}

void StateSonorath::OnPacket(int32_t kind, intptr_t code, intptr_t data, intptr_t length) {
  StateWebPage::OnPacket(kind, code, data, length);
  if (kind == MSG_PACKET && code == ACK_PASS_INFO) RequestScreen(SCREEN_LOBBY);
}

int StateSonorath::Process() {
  if (IsPopupOpen()) {
    ClosePopupIfOpen();
    RequestScreen(SCREEN_LOBBY);
  }
  return 0;
}
