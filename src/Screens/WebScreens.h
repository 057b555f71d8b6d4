// The screens that show one web page over the game with a few buttons around it: the payment
// screen (a cart purchase, a cash charge or a gift, screen 13), the free-pass payment screen
// (screen 15), the community screen with its six tabs (screen 14) and the web-feature screen
// (screen 18).
//
// They share StateWebPage: the page opens only where the display can show browser windows, and
// otherwise the screen works without it (its buttons still send their requests). The window stays
// hidden until its page has loaded; it then shows, takes the keyboard and the input devices are
// acquired again. Enter or Escape gives the keyboard back to the game. Leaving closes the window.
//
// How the shops use the payment screen: they fill the cart (g_pShopCart), call
// g_pShopCart->SetPaymentTarget(mode, returnScreen) with mode 0 (purchase) or 2 (gift) and their
// own screen number, then request SCREEN_PAYMENT. The payment ends when the server has answered
// (or a popup opened over it): the cart is emptied and the return screen requested.
#pragma once

#include <cstdint>
#include <string>

#include "Screens/State.h"
#include "Web/WebCtrl.h"

class Drawable;
class DXSurface;
struct WebPageRequest;

// Set by the lobby's board button before it requests the community screen: the screen then opens
// on the board page instead of the front page, and clears the flag.
extern bool g_bCommunityOpensBoard;
// The lobby's note that it has the play pass; the free-pass screen clears it when it returns, so
// that the lobby asks for the pass again.
extern bool g_bLobbyPassFetched;

// Control ids of the screens.
enum : uint32_t {
  PAYMENT_TITLE = 0x1D100001,
  PAYMENT_CONFIRM = 0x1D200004,
  PAYMENT_GEM_RECT = 0x1D400002,
  PAYMENT_CASH_RECT = 0x1D400003,
  PAYMENT_PAGE = 0x1D500005,
  PAYMENT_SENT = 0x1D500006,  // the animation after confirming
  COMMUNITY_LOBBY = 0x1E200002,
  COMMUNITY_FIRST_TAB = 0x1E200003,  // tabs 0 to 5: ..03 to ..08
  COMMUNITY_PAGE = 0x1E500009,
  FREEPASS_BACK = 0x1F200004,
  FREEPASS_CARD_TAB = 0x1F20200A,
  FREEPASS_COUPON_TAB = 0x1F20200B,
  FREEPASS_PAGE = 0x1F500005,
  FREEPASS_BALANCE_RECT3 = 0x1D400007,
  FREEPASS_BALANCE_RECT4 = 0x1D400008,
  FREEPASS_BALANCE_RECT5 = 0x1D400009,
  WEBFEATURE_BACK = 0x51200003,
  WEBFEATURE_PAGE = 0x51500002,
};

class StateWebPage : public State {
 public:
  ~StateWebPage() override;
  int Leave() override;
  int Draw() override;
  // WEB_PAGE_LOADED of the screen's own window shows it the first time.
  void OnPacket(int32_t kind, intptr_t code, intptr_t data, intptr_t length) override;
  // Enter and Escape give the keyboard back to the game (where the screen allows it).
  void OnKeyDown(uint32_t vk) override;

  WebCtrlHandle GetPageWindow() const { return m_hPage; }
  bool IsPageShown() const { return !m_bNotShown; }

 protected:
  // The shared part of entering: the base, the input mode with the devices acquired again, the
  // shops' background music.
  void EnterShared(int32_t screen, intptr_t arg, uint32_t inputMode);
  // Opens the page at rect when the display can show browser windows (the window becomes
  // g_hWebCtrl and the display may no longer flip); true when it opened or the display cannot
  // show one (the screen then works without a page), false when it could not be opened.
  bool OpenPage(const plat::Rect& rect, const WebPageRequest& request);
  // The layout rectangle of the control, grown by the given amounts at its edges; false without it.
  bool ControlRect(uint32_t id, plat::Rect& rect, int left, int top, int right, int bottom);
  static void ClosePopupIfOpen();
  static bool IsPopupOpen();
  static void RequestScreen(int32_t screen);
  // The balances: value k drawn with the balance digits, right-aligned 9 pixels apart, ending 10
  // pixels left of the right edge of rectangle id k.
  void SetBalances(const uint32_t* const* values, const uint32_t* rectIds, int count);

  bool m_bKeysToGame = true;  // Enter and Escape give the keyboard back (not on the web-feature screen)

 private:
  void DrawBalances();

  WebCtrlHandle m_hPage = 0;
  bool m_bNotShown = true;  // the window has not been shown yet
  DXSurface* m_pDigits = nullptr;
  int m_nBalanceCount = 0;
  const uint32_t* m_pValues[5] = {};
  plat::Rect m_BalanceRects[5] = {};
};

class StatePayment : public StateWebPage {
 public:
  int Enter(int32_t screen, intptr_t arg) override;
  int Process() override;
  void OnCommand(uint32_t id) override;
  void OnPacket(int32_t kind, intptr_t code, intptr_t data, intptr_t length) override;

  const std::string& GetAddress() const { return m_strAddress; }
  const std::string& GetPostData() const { return m_strPost; }

 private:
  void End();

  int32_t m_nMode = 1;
  std::string m_strAddress;  // the page and the POST text it was opened with, kept whole
  std::string m_strPost;
};

class StateFreePassPayment : public StateWebPage {
 public:
  int Enter(int32_t screen, intptr_t arg) override;
  int Process() override;
  void OnCommand(uint32_t id) override;
  void OnPacket(int32_t kind, intptr_t code, intptr_t data, intptr_t length) override;
};

class StateCommunity : public StateWebPage {
 public:
  int Enter(int32_t screen, intptr_t arg) override;
  int Process() override;
  void OnCommand(uint32_t id) override;

  int GetTab() const { return m_nTab; }

 private:
  // To the lobby with the return request, which goes once however often this is asked.
  void BackToLobby();

  int m_nTab = -1;  // the tab last chosen (-1: the page it opened with)
  bool m_bReturnSent = false;
};

class StateSonorath : public StateWebPage {
 public:
  int Enter(int32_t screen, intptr_t arg) override;
  int Process() override;
  void OnCommand(uint32_t id) override;
  void OnPacket(int32_t kind, intptr_t code, intptr_t data, intptr_t length) override;
  // Popup answers are not this screen's concern.
  void OnPopupResult(int32_t kind, int32_t code, int32_t result, intptr_t extra) override {}
};
