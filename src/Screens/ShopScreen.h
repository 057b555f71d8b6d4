// ShopScreen: what the item shop, the my-items screen and the music shop share on top of the
// screen base: the price painter, the cart rows and pages, the purchase and gift flows that lead
// to the payment screen, the bag's slots and sale, and message popups. The pieces they share with
// the web-page screens (requests, digits, interface images) are in ScreenHelpers.
#pragma once

#include <cstdint>

#include "Screens/ShopRules.h"
#include "Screens/State.h"

class Drawable;
class Control;

class ShopScreen : public State {
 public:
  // The codes of one screen's cart flows.
  struct CartCodes {
    int32_t purchaseConfirm;   // the payment question of the buy button
    int32_t purchaseRefusal;   // its refusals
    int32_t giftQuestion;      // the recipient's gender and the gift's payment question
    int32_t giftRefusal;       // the gem refusal after the recipient's gender
    int32_t giftSongsRefusal;  // the gem refusal of a cart of songs only
    int32_t returnScreen;      // where the payment returns to
  };

  // Shows a message or question; nothing for an empty one.
  static void Show(const shop::ShopMessage& message);

 protected:
  int Leave() override;

  // The price drawable in display layer 0 whose hook is PaintPrices (the layer owns it).
  void CreatePriceDrawable();
  virtual void PaintPrices() {}
  // Shows the cart rows and page digits again.
  virtual void RefreshCart() {}
  // The right edge less 10 and the top of a screen rectangle of the layout.
  static bool RectAnchor(uint32_t id, int& right, int& top);

  // Cart rows (five ids from first) and pages: the current page's entries.
  void ShowCartRows(uint32_t firstRow, int rows);
  // After an addition: the page count follows the cart and the page moves forward.
  void CartAdded(uint32_t firstRow, int rows);
  // A cart row's click: its entry leaves the cart.
  void RemoveCartRow(uint32_t rowId, uint32_t firstRow, int rows);
  // The page digits: page tens and ones, count tens and ones.
  void ShowPageDigits(const uint32_t (&ids)[4], const shop::PageCounter& pages);

  // The purchase and gift flows; OnCartPopup answers their popups (true when it was one of theirs).
  void StartPurchase(const CartCodes& codes, int freeSlots);
  void StartGift(const CartCodes& codes);
  bool OnCartPopup(const CartCodes& codes, int32_t kind, int32_t code, int32_t result);
  // ACK_PAYMENT_ENTER: the payment target and the payment screen.
  void OnPaymentEnter(const CartCodes& codes);

  // The bag's ten shown slots from the first shown one (ids first .. first + 9) with their held
  // pictures and counts (count labels from countFirst, 0 for none).
  void ShowBag(uint32_t firstSlot, uint32_t countFirst);
  // A bag slot's click: select it (effect 24); a slot with a count opens the item-info popup.
  void SelectBagSlot(int slot);

  Drawable* m_pPriceDrawable = nullptr;  // owned by display layer 0
  shop::PageCounter m_CartPages;
  bool m_bCartView = false;
  int32_t m_nPurchaseMode = 0;  // 1 purchase, 2 gift, awaiting ACK_PAYMENT_ENTER
  int m_nBagFirst = 0;          // the bag's first shown slot, 0 to 20
  int m_nSaleSlot = -1;         // the slot whose sale was sent
};
