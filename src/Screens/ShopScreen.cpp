// The shops' shared screen work: digits, cart rows and pages, the cart flows, the bag.
#include "Screens/ShopScreen.h"

#include "Avatar/Inventory.h"
#include "Avatar/ShopCart.h"
#include "Controls/ImageControls.h"
#include "Controls/Label.h"
#include "Display/DXSurface.h"
#include "Display/DisplayManager.h"
#include "Display/Drawable.h"
#include "Display/SurfaceManager.h"
#include "Input/Input.h"
#include "Input/InputManager.h"
#include "Interface/StateManager.h"
#include "Network/GameClient.h"
#include "Network/GameData.h"
#include "Screens/ShopRows.h"
#include "Sound/SoundManager.h"
#include "Vocabulary/StateIds.h"

namespace {

constexpr int kInterfaceArchive = 1;
constexpr int kSelectEffect = 24;

}  // namespace

bool ShopScreen::IsAwaitingReply() { return g_pGameClient != nullptr && g_pGameClient->IsPending(0); }

void ShopScreen::SendEmpty(uint16_t opcode) {
  if (g_pGameClient == nullptr) return;
  Packet packet;
  packet.Setup(opcode);
  g_pGameClient->SendRequest(packet);
}

void ShopScreen::Show(const shop::ShopMessage& message) {
  if (!message.Shows() || g_pStateManager == nullptr) return;
  g_pStateManager->RequestPopup(static_cast<uint32_t>(message.kind), static_cast<uint32_t>(message.code),
                                message.text.c_str(), 0);
}

void ShopScreen::ShowText(const char* text, int32_t code) {
  if (g_pStateManager) g_pStateManager->RequestPopup(POPUP_MESSAGE, static_cast<uint32_t>(code), text, 0);
}

void ShopScreen::PaintNumber(DXSurface* digits, uint32_t value, int right, int y, int spacing) {
  if (digits == nullptr || digits->GetFrameCount() < 10) return;
  int x = right - spacing;
  do {
    digits->SetFrame(static_cast<int>(value % 10));
    digits->Draw(nullptr, x, y);
    x -= spacing;
    value /= 10;
  } while (value != 0);
}

void ShopScreen::ShowControl(Control* control, bool on) {
  if (control == nullptr) return;
  control->SetDrawFlag(on ? 1 : 0);
  control->SetEnabled(on ? 1 : 0);
}

void ShopScreen::SetInputMode(uint32_t mode) {
  if (g_pInputManager == nullptr) return;
  g_pInputManager->SetMode(mode);
  if (Input* input = g_pInputManager->GetInput()) input->Acquire();
}

int ShopScreen::Leave() {
  m_pPriceDrawable = nullptr;  // display layer 0 deletes it
  return State::Leave();
}

void ShopScreen::CreatePriceDrawable() {
  if (m_pPriceDrawable != nullptr || g_pDisplayManager == nullptr) return;
  m_pPriceDrawable = new Drawable();
  m_pPriceDrawable->SetDrawCallback([this] {
    if (g_pStateManager == nullptr || g_pStateManager->GetPopup() == nullptr) PaintPrices();
    return 1;
  });
  g_pDisplayManager->AddDrawable(m_pPriceDrawable, 0);
}

DXSurface* ShopScreen::LoadInterfaceImage(const char* name) {
  DXSurface* surface = nullptr;
  if (g_pSurfaceManager == nullptr || g_pStateManager == nullptr) return nullptr;
  g_pStateManager->OpenArchive(kInterfaceArchive);
  g_pSurfaceManager->LoadSurface(&surface, name, kInterfaceArchive, SURFACE_GROUP_SCREEN);
  g_pStateManager->CloseArchive(kInterfaceArchive);
  return surface;
}

bool ShopScreen::RectAnchor(uint32_t id, int& right, int& top) {
  Rect rect;
  if (g_pInputManager == nullptr || g_pInputManager->GetRect(&rect, id) == 0) return false;
  right = rect.right - 10;
  top = rect.top;
  return true;
}

void ShopScreen::ShowCartRows(uint32_t firstRow, int rows) {
  if (g_pShopCart == nullptr) return;
  m_CartPages.Update(g_pShopCart->GetCount());
  for (int r = 0; r < rows; ++r) {
    auto* row = dynamic_cast<PriceRow*>(FindControl(firstRow + static_cast<uint32_t>(r)));
    if (row == nullptr) continue;
    const int index = m_CartPages.IndexInRow(r);
    if (const CartEntry* entry = g_pShopCart->GetEntry(index))
      row->SetEntry(*entry, index + 1);
    else
      row->Clear();
  }
}

void ShopScreen::CartAdded(uint32_t firstRow, int rows) {
  if (g_pShopCart) m_CartPages.Update(g_pShopCart->GetCount());
  m_CartPages.Forward();
  ShowCartRows(firstRow, rows);
}

void ShopScreen::RemoveCartRow(uint32_t rowId, uint32_t firstRow, int rows) {
  auto* row = dynamic_cast<PriceRow*>(FindControl(rowId));
  if (row == nullptr || !row->IsShown() || g_pShopCart == nullptr) return;
  g_pShopCart->Remove(row->GetEntryKind(), row->GetEntryValue());
  ShowCartRows(firstRow, rows);
}

void ShopScreen::ShowPageDigits(const uint32_t (&ids)[4], const shop::PageCounter& pages) {
  const int page = pages.GetPageCount() == 0 ? 0 : pages.GetPage() + 1;
  const int values[4] = {page / 10 % 10, page % 10, pages.GetPageCount() / 10 % 10, pages.GetPageCount() % 10};
  for (int i = 0; i < 4; ++i)
    if (Control* digit = FindControl(ids[i]))
      if (Drawable* drawable = digit->GetDrawable()) drawable->SetFrame(values[i] + 1, 0);  // frame d + 1 shows d
}

void ShopScreen::StartPurchase(const CartCodes& codes, int freeSlots) {
  if (IsAwaitingReply() || g_pShopCart == nullptr) return;
  Show(shop::CheckPurchase(*g_pShopCart, g_GameData.m_nGem, freeSlots, codes.purchaseConfirm, codes.purchaseRefusal));
}

void ShopScreen::StartGift(const CartCodes& codes) {
  if (IsAwaitingReply() || g_pShopCart == nullptr) return;
  Show(shop::StartGift(*g_pShopCart, g_GameData.m_nGem, codes.giftQuestion, codes.giftSongsRefusal));
}

bool ShopScreen::OnCartPopup(const CartCodes& codes, int32_t kind, int32_t code, int32_t result) {
  if (g_pShopCart == nullptr) return false;
  if (kind == POPUP_CONFIRM_ALT && code == codes.giftQuestion) {
    Show(shop::AfterGiftGender(*g_pShopCart, result == 1, g_GameData.m_nGem, codes.giftQuestion, codes.giftRefusal));
    RefreshCart();
    return true;
  }
  if (kind != POPUP_CONFIRM) return false;
  if (code == codes.giftQuestion) {
    g_pShopCart->SetGiftFlag(0);
    if (result == 1) {
      SendEmpty(REQ_PAYMENT_ENTER);
      m_nPurchaseMode = 2;
    }
    return true;
  }
  if (code == codes.purchaseConfirm) {
    if (result == 1) {
      SendEmpty(REQ_PAYMENT_ENTER);
      m_nPurchaseMode = 1;
    }
    return true;
  }
  return false;
}

void ShopScreen::OnPaymentEnter(const CartCodes& codes) {
  if (m_nPurchaseMode == 0 || g_pShopCart == nullptr) return;
  g_pShopCart->SetPaymentTarget(m_nPurchaseMode == 1 ? 0 : 2, codes.returnScreen);
  m_nPurchaseMode = 0;
  if (g_pStateManager) g_pStateManager->RequestScreen(SCREEN_PAYMENT);
}

void ShopScreen::ShowBag(uint32_t firstSlot, uint32_t countFirst) {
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

void ShopScreen::SelectBagSlot(int slot) {
  if (!Inventory::IsSlot(slot)) return;
  g_Inventory.SetSelected(slot);
  if (g_pSoundManager) g_pSoundManager->PlayEffect(kSelectEffect, 0);
  if (g_Inventory.GetSlot(slot).m_nCount != 0 && g_pStateManager)
    g_pStateManager->RequestPopup(POPUP_ITEM_INFO, 0, "Skill Info", slot);
}
