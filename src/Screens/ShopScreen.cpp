// The shops' shared screen work: the price painter, cart rows and pages, the cart flows, the bag.
#include "Screens/ShopScreen.h"

#include "Avatar/Inventory.h"
#include "Avatar/ShopCart.h"
#include "Controls/ImageControls.h"
#include "Controls/Label.h"
#include "Display/DXSurface.h"
#include "Display/DisplayManager.h"
#include "Display/Drawable.h"
#include "Input/InputManager.h"
#include "Interface/StateManager.h"
#include "Network/GameData.h"
#include "Network/Protocol.h"
#include "Screens/ScreenHelpers.h"
#include "Screens/ShopRows.h"
#include "Sound/SoundManager.h"
#include "Vocabulary/StateIds.h"

namespace {

constexpr int kSelectEffect = 24;

}  // namespace

// A message of kind 0 is dropped here, so callers can pass on whatever a rule function returns
// without testing it first.
void ShopScreen::Show(const shop::ShopMessage& message) {
  if (!message.Shows() || g_pStateManager == nullptr) return;
  g_pStateManager->RequestPopup(static_cast<uint32_t>(message.kind), static_cast<uint32_t>(message.code),
                                message.text.c_str(), 0);
}

// Only the pointer is dropped, because the display layer deletes the drawable. Clearing it also
// lets CreatePriceDrawable build a new one at the next entry; a stale pointer would make it return
// early.
int ShopScreen::Leave() {
  m_pPriceDrawable = nullptr;  // display layer 0 deletes it
  return State::Leave();
}

// Does nothing while a price drawable exists, so repeated calls never add a second painter.
void ShopScreen::CreatePriceDrawable() {
  if (m_pPriceDrawable != nullptr || g_pDisplayManager == nullptr) return;
  m_pPriceDrawable = new Drawable();
  // The hook captures this screen, so the drawable must not be drawn after the screen is gone.
  // Prices are left out while a popup is open.
  m_pPriceDrawable->SetDrawCallback([this] {
    if (g_pStateManager == nullptr || g_pStateManager->GetPopup() == nullptr) PaintPrices();
    return 1;
  });
  g_pDisplayManager->AddDrawable(m_pPriceDrawable, 0);
}

// On failure, right and top keep the caller's values, so the result must be tested before they are
// used.
bool ShopScreen::RectAnchor(uint32_t id, int& right, int& top) {
  Rect rect;
  if (g_pInputManager == nullptr || g_pInputManager->GetRect(&rect, id) == 0) return false;
  right = rect.right - 10;
  top = rect.top;
  return true;
}

void ShopScreen::ShowCartRows(uint32_t firstRow, int rows) {
  if (g_pShopCart == nullptr) return;
  // Update comes before any row is filled because removals can empty the last page. With 6 entries
  // and page 1 shown, removing one leaves 5 entries and one page, and the page steps back to 0.
  m_CartPages.Update(g_pShopCart->GetCount());
  for (int r = 0; r < rows; ++r) {
    auto* row = dynamic_cast<PriceRow*>(FindControl(firstRow + static_cast<uint32_t>(r)));
    if (row == nullptr) continue;
    // The row gets a number counted from 1 across all pages: row 2 of page 1 is index 7 and is
    // numbered 8. Rows past the last entry are cleared, so nothing of an earlier page stays in
    // them.
    const int index = m_CartPages.IndexInRow(r);
    if (const CartEntry* entry = g_pShopCart->GetEntry(index))
      row->SetEntry(*entry, index + 1);
    else
      row->Clear();
  }
}

// The count is updated before the step forward, so a page opened by the new entry can be reached.
// Should the step leave the page at the count, the Update in ShowCartRows brings it back.
void ShopScreen::CartAdded(uint32_t firstRow, int rows) {
  if (g_pShopCart) m_CartPages.Update(g_pShopCart->GetCount());
  m_CartPages.Forward();
  ShowCartRows(firstRow, rows);
}

// The entry is found by the kind and value the row holds, not by its position. Hidden rows are
// ignored, and the redraw closes the gap.
void ShopScreen::RemoveCartRow(uint32_t rowId, uint32_t firstRow, int rows) {
  auto* row = dynamic_cast<PriceRow*>(FindControl(rowId));
  if (row == nullptr || !row->IsShown() || g_pShopCart == nullptr) return;
  g_pShopCart->Remove(row->GetEntryKind(), row->GetEntryValue());
  ShowCartRows(firstRow, rows);
}

void ShopScreen::ShowPageDigits(const uint32_t (&ids)[4], const shop::PageCounter& pages) {
  // Pages count from 0 inside and from 1 on screen. Page index 11 of 12 gives the digits 1, 2, 1,
  // 2, drawn with frames 2, 3, 2, 3; an empty cart shows 00 and 00.
  const int page = pages.GetPageCount() == 0 ? 0 : pages.GetPage() + 1;
  const int values[4] = {page / 10 % 10, page % 10, pages.GetPageCount() / 10 % 10, pages.GetPageCount() % 10};
  for (int i = 0; i < 4; ++i)
    if (Control* digit = FindControl(ids[i]))
      if (Drawable* drawable = digit->GetDrawable()) drawable->SetFrame(values[i] + 1, 0);  // frame d + 1 shows d
}

void ShopScreen::StartPurchase(const CartCodes& codes, int freeSlots) {
  // While a reply is awaited the click is ignored, so a second request cannot overlap the first.
  if (screens::AnyReplyAwaited() || g_pShopCart == nullptr) return;
  Show(shop::CheckPurchase(*g_pShopCart, g_GameData.m_nGem, freeSlots, codes.purchaseConfirm, codes.purchaseRefusal));
}

void ShopScreen::StartGift(const CartCodes& codes) {
  if (screens::AnyReplyAwaited() || g_pShopCart == nullptr) return;
  Show(shop::StartGift(*g_pShopCart, g_GameData.m_nGem, codes.giftQuestion, codes.giftSongsRefusal));
}

bool ShopScreen::OnCartPopup(const CartCodes& codes, int32_t kind, int32_t code, int32_t result) {
  if (g_pShopCart == nullptr) return false;
  // The gift question's code serves two popups, and the kind tells them apart: POPUP_CONFIRM_ALT
  // asks for the gender, POPUP_CONFIRM for the payment. Result 1 here means female.
  if (kind == POPUP_CONFIRM_ALT && code == codes.giftQuestion) {
    Show(shop::AfterGiftGender(*g_pShopCart, result == 1, g_GameData.m_nGem, codes.giftQuestion, codes.giftRefusal));
    // The gender answer may have taken entries out of the cart, so the rows are shown again.
    RefreshCart();
    return true;
  }
  if (kind != POPUP_CONFIRM) return false;
  if (code == codes.giftQuestion) {
    // The gift flag is cleared whatever the answer; from here the gift is carried by purchase mode
    // 2.
    g_pShopCart->SetGiftFlag(0);
    if (result == 1) {
      screens::SendEmpty(REQ_PAYMENT_ENTER);
      m_nPurchaseMode = 2;
    }
    return true;
  }
  if (code == codes.purchaseConfirm) {
    if (result == 1) {
      screens::SendEmpty(REQ_PAYMENT_ENTER);
      m_nPurchaseMode = 1;
    }
    return true;
  }
  return false;
}

void ShopScreen::OnPaymentEnter(const CartCodes& codes) {
  // Mode 0 means no confirmed purchase or gift is waiting, so the reply is ignored. Resetting the
  // mode below makes each confirmation open the payment screen once.
  if (m_nPurchaseMode == 0 || g_pShopCart == nullptr) return;
  g_pShopCart->SetPaymentTarget(m_nPurchaseMode == 1 ? 0 : 2, codes.returnScreen);
  m_nPurchaseMode = 0;
  if (g_pStateManager) g_pStateManager->RequestScreen(SCREEN_PAYMENT);
}

void ShopScreen::ShowBag(uint32_t firstSlot, uint32_t countFirst) {
  // The clamp also rounds down to an even slot: 7 becomes 6 and 23 becomes 20, so the last view
  // covers slots 20 to 29.
  m_nBagFirst = shop::ClampBagFirst(m_nBagFirst);
  for (int i = 0; i < shop::kBagShown; ++i) {
    const int slot = m_nBagFirst + i;
    // A slot icon draws whatever its draw flag says: a hidden bag shows no pictures.
    if (auto* icon = dynamic_cast<IconControl*>(FindControl(firstSlot + static_cast<uint32_t>(i))))
      icon->m_pImage = icon->GetDrawFlag() ? g_Inventory.GetHeldSprite(slot) : nullptr;
    if (countFirst == 0) continue;
    if (auto* label = dynamic_cast<Label*>(FindControl(countFirst + static_cast<uint32_t>(i))))
      label->SetText(shop::BagCountText(g_Inventory.GetSlot(slot).m_nCount).c_str());
  }
}

// An invalid slot leaves the selection as it was. A slot with count 0 is still selected, but opens
// no popup.
void ShopScreen::SelectBagSlot(int slot) {
  if (!Inventory::IsSlot(slot)) return;
  g_Inventory.SetSelected(slot);
  if (g_pSoundManager) g_pSoundManager->PlayEffect(kSelectEffect, 0);
  if (g_Inventory.GetSlot(slot).m_nCount != 0 && g_pStateManager)
    g_pStateManager->RequestPopup(POPUP_ITEM_INFO, 0, "Skill Info", slot);
}
