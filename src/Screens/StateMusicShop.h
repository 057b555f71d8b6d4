// StateMusicShop: the music shop (screen 10). The shop's song list is a page of the game's web
// host in a browser window over the left of the screen, with a blank page over the upper right;
// songs picked on the page go into the cart, which the screen shows five entries at a time, and
// the purchase and gift flows lead to the payment screen.
#pragma once

#include <cstdint>
#include <string>

#include "Screens/ShopScreen.h"

class DXSurface;
class WebPage;

class StateMusicShop : public ShopScreen {
 public:
  enum : uint32_t {
    ID_LOBBY = 0x1A200002,
    ID_BUY = 0x1A200007,
    ID_CART_BACK = 0x1A200008,
    ID_CART_FORWARD = 0x1A200009,
    ID_GIFT = 0x1A20000A,
    ID_CART_ROW_FIRST = 0x1A01B00B,     // 5 cart rows
    ID_PAGE_DIGIT_FIRST = 0x1A500015,   // page tens, ones, count tens, ones
    ID_NUMBER_RECT_FIRST = 0x1A400003,  // gem and cash balance, cart gem and cash total
  };
  static constexpr int kMusic = 13;
  static constexpr uint32_t kInputMode = 0x30C;

  // The page objects of the two windows: the shop page and the blank page. The page classes
  // install their makers; until then the screen's own minimal pages are used.
  using PageMaker = WebPage* (*)();
  static void SetPageMakers(PageMaker shop, PageMaker blank);

  int Enter(int32_t screen, intptr_t arg) override;
  int Leave() override;
  void OnPopupResult(int32_t kind, int32_t code, int32_t result, intptr_t extra) override;
  void OnPacket(int32_t kind, intptr_t opcode, intptr_t data, intptr_t length) override;
  void OnCommand(uint32_t id) override;
  // Control input is dropped while a screen change is pending: an activation that dropped the
  // textures re-enters the screen at the next update, and nothing may touch them before.
  int OnNotify(int32_t type, uint32_t controlId, intptr_t a, intptr_t b) override;

  // A song picked on the page (the notice's text).
  void OnSongPicked(const std::string& idText);
  const std::string& GetMids() const { return m_strMids; }
  bool IsCartView() const { return m_bCartView; }

 private:
  void PaintPrices() override;
  void RefreshCart() override;
  void ShowWindowOnce(uint32_t window, bool& notShown);

  std::string m_strMids;        // the page's POST text
  bool m_bShopNotShown = true;  // each window is shown once, when its page has loaded
  bool m_bBlankNotShown = true;
  int m_aNumber[4][2] = {};  // right edge less 10 and top of the four number rectangles
  bool m_aHasNumber[4] = {};
  DXSurface* m_pDigits = nullptr;
  DXSurface* m_pOver = nullptr;
};
