// The music shop screen: the shop page, the blank page, the picks and the cart.
#include "Screens/StateMusicShop.h"

#include "Avatar/ShopCart.h"
#include "Display/DXSurface.h"
#include "Display/Display.h"
#include "Interface/StateManager.h"
#include "Network/GameData.h"
#include "Network/Protocol.h"
#include "Screens/MusicShopRules.h"
#include "Screens/ScreenHelpers.h"
#include "Sound/SoundManager.h"
#include "Vocabulary/StateIds.h"
#include "Web/WebCtrl.h"
#include "Web/WebPage.h"
#include "Web/WebPageAddress.h"
#include "Web/WebPages.h"

namespace {

constexpr int kEffectLobby = 35;
constexpr int kEffectAnswer = 1;
constexpr plat::Rect kShopPageRect{4, 0, 384, 541};
constexpr plat::Rect kBlankPageRect{389, 0, 800, 344};

// The cart flows' popup codes.
constexpr ShopScreen::CartCodes kCodes{7, 7, 10, 3, 10, SCREEN_MUSIC_SHOP};

// The shop's song page and its blank second window; tests may put their own pages in.
StateMusicShop::PageMaker g_MakeShopPage = [] { return static_cast<WebPage*>(new WebPageMusicShop()); };
// The cast gives the lambda the return type WebPage*. Without it the lambda would return the
// derived pointer and could not convert to PageMaker.
StateMusicShop::PageMaker g_MakeBlankPage = [] { return static_cast<WebPage*>(new WebPageBlank()); };

// The window of a page that opened: the display no longer flips while it is there.
WebCtrlHandle Opened(WebCtrlHandle window) {
  // A handle of 0 means no window opened, and flipping is then left as it was.
  if (window != 0 && g_pDisplay) g_pDisplay->SetFlipAllowed(0);
  return window;
}

// Takes the handle by reference and clears it, so closing again sends nothing and the globals do
// not keep a closed window.
void CloseWindow(WebCtrlHandle& window) {
  if (window != 0) SendWebCtrlMessage(window, plat::WM_CLOSE, 0, 0);
  window = 0;
}

}  // namespace

// A null argument keeps the maker already set. Enter calls the makers, so a change takes effect at
// the next entry.
void StateMusicShop::SetPageMakers(PageMaker shop, PageMaker blank) {
  if (shop) g_MakeShopPage = shop;
  if (blank) g_MakeBlankPage = blank;
}

int StateMusicShop::Enter(int32_t screen, intptr_t arg) {
  m_strMids = MusicShopSongList();
  State::Enter(screen, arg);
  screens::SetInputMode(kInputMode);
  CreatePriceDrawable();
  // The positions of the four numbers are looked up once here. A rectangle the layout lacks leaves
  // its flag false, and PaintPrices then skips that number.
  for (int i = 0; i < 4; ++i)
    m_aHasNumber[i] = RectAnchor(ID_NUMBER_RECT_FIRST + static_cast<uint32_t>(i), m_aNumber[i][0], m_aNumber[i][1]);
  m_pOver = screens::LoadInterfaceImage("MShop_MMY_Over.kxs");
  m_pDigits = screens::LoadInterfaceImage("Shop_GemFont.kxs");
  RefreshCart();
  if (g_pSoundManager) g_pSoundManager->PlayBgm(kMusic, 1);
  if (screens::DisplayShowsPages()) {
    // The page is POSTed the song list built above, before the base entered.
    const WebPageRequest request = MusicShopPageRequest(m_strMids);
    // An empty address opens no shop window; the blank page below is opened regardless of that.
    if (!request.address.empty()) g_hWebCtrl = Opened(OpenWebPage(kShopPageRect, request, g_MakeShopPage()));
  }
  if (screens::DisplayShowsPages())
    g_hWebCtrl2 = Opened(OpenWebPage(kBlankPageRect, BlankPageRequest(), g_MakeBlankPage()));
  return 1;
}

int StateMusicShop::Leave() {
  CloseWindow(g_hWebCtrl);
  CloseWindow(g_hWebCtrl2);
  ShopScreen::Leave();
  return 0;
}

int StateMusicShop::OnNotify(int32_t type, uint32_t controlId, intptr_t a, intptr_t b) {
  // A next screen other than 0 means that a change is already requested.
  if (g_pStateManager != nullptr && g_pStateManager->GetNextScreen() != 0) return 0;
  return State::OnNotify(type, controlId, a, b);
}

// Runs after each action that can alter the cart or turn its page, so that rows and page digits
// keep showing the same state.
void StateMusicShop::RefreshCart() {
  ShowCartRows(ID_CART_ROW_FIRST, shop::kCartPageSize);
  ShowPageDigits({ID_PAGE_DIGIT_FIRST, ID_PAGE_DIGIT_FIRST + 1, ID_PAGE_DIGIT_FIRST + 2, ID_PAGE_DIGIT_FIRST + 3},
                 m_CartPages);
}

void StateMusicShop::OnCommand(uint32_t id) {
  if (id == ID_LOBBY) {
    if (g_pSoundManager) g_pSoundManager->PlayEffect(kEffectLobby, 0);
    if (g_pStateManager) g_pStateManager->RequestScreen(SCREEN_LOBBY);
    screens::SendEmpty(REQ_LOBBY_RETURN);
  } else if (id == ID_BUY) {
    StartPurchase(kCodes, -1);
    RefreshCart();
  } else if (id == ID_GIFT) {
    StartGift(kCodes);
  } else if (id == ID_CART_BACK || id == ID_CART_FORWARD) {
    // The page buttons do nothing until the cart view is open.
    if (!m_bCartView) return;
    if (id == ID_CART_BACK)
      m_CartPages.Back();
    else
      m_CartPages.Forward();
    RefreshCart();
  } else if (id >= ID_CART_ROW_FIRST && id < ID_CART_ROW_FIRST + shop::kCartPageSize) {
    // The row range is half open: with five rows it covers 0x1A01B00B to 0x1A01B00F. The refresh
    // follows because removing a row changes what the remaining ones show.
    RemoveCartRow(id, ID_CART_ROW_FIRST, shop::kCartPageSize);
    RefreshCart();
  }
}

// PickSong decides what the pick means and reports it in three separate parts: whether to open the
// cart view, whether an entry was added, and the message to show. The view is switched first, so
// the row updates after it already work with the cart open.
void StateMusicShop::OnSongPicked(const std::string& idText) {
  if (g_pShopCart == nullptr) return;
  const musicshop::PickOutcome outcome = musicshop::PickSong(*g_pShopCart, idText);
  if (outcome.openCart) m_bCartView = true;
  if (outcome.added) CartAdded(ID_CART_ROW_FIRST, shop::kCartPageSize);
  RefreshCart();
  Show(outcome.message);
}

// The flag falls only when the page was really shown, so a failed try is repeated at the next load
// notice. Once it has fallen, further notices leave the window alone.
void StateMusicShop::ShowWindowOnce(uint32_t window, bool& notShown) {
  if (window != 0 && notShown && screens::ShowLoadedPage(window)) notShown = false;
}

void StateMusicShop::OnPacket(int32_t kind, intptr_t opcode, intptr_t data, intptr_t) {
  if (kind != MSG_PACKET) return;
  if (opcode == ACK_PAYMENT_ENTER) return OnPaymentEnter(kCodes);
  // Other opcodes are turned away before data is read as a web notice.
  if (opcode != WEB_PAGE_LOADED && opcode != WEB_PAGE_PICK && opcode != WEB_BLANK_LOADED) return;
  std::string text;
  WebCtrlHandle sender = 0;
  // A notice of a window that has closed, or of another screen's window, reads as nothing.
  if (!GetWebNotice(data, &text, &sender)) return;
  // Load notices and picks count only when they come from the window they belong to; a pick sent
  // by the blank page is ignored.
  if (opcode == WEB_PAGE_LOADED && sender == g_hWebCtrl) ShowWindowOnce(g_hWebCtrl, m_bShopNotShown);
  if (opcode == WEB_BLANK_LOADED && sender == g_hWebCtrl2) ShowWindowOnce(g_hWebCtrl2, m_bBlankNotShown);
  if (opcode == WEB_PAGE_PICK && sender == g_hWebCtrl) OnSongPicked(text);
}

void StateMusicShop::OnPopupResult(int32_t kind, int32_t code, int32_t result, intptr_t extra) {
  if (g_pSoundManager) g_pSoundManager->PlayEffect(kEffectAnswer, 0);
  OnCartPopup(kCodes, kind, code, result);
  // The answer may have changed the cart, so the rows are redrawn before the base handles the
  // result.
  RefreshCart();
  State::OnPopupResult(kind, code, result, extra);
}

void StateMusicShop::PaintPrices() {
  // The order must match the rectangles from ID_NUMBER_RECT_FIRST on: gem balance, cash balance,
  // then the cart's gem and cash totals. Without a cart the totals are 0.
  const uint32_t values[4] = {g_GameData.m_nGem, g_GameData.m_nCash, g_pShopCart ? g_pShopCart->GetGemTotal() : 0,
                              g_pShopCart ? g_pShopCart->GetCashTotal() : 0};
  for (int i = 0; i < 4; ++i) {
    // Entries 2 and 3 are the cart totals and appear only in the cart view; the balances are
    // painted in either view.
    if (!m_aHasNumber[i] || (i >= 2 && !m_bCartView)) continue;
    screens::PaintNumber(m_pDigits, values[i], m_aNumber[i][0], m_aNumber[i][1], 9);
  }
}
