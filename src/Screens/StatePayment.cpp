// The payment screen: the purchase, cash-charge or gift page of the cart, the confirm button's
// requests by mode, and the end of the payment once the server has answered.
#include "Avatar/ShopCart.h"
#include "Controls/Control.h"
#include "Display/Drawable.h"
#include "Network/GameData.h"
#include "Network/Protocol.h"
#include "Screens/ScreenHelpers.h"
#include "Screens/WebScreens.h"
#include "Utility/ErrorBox.h"
#include "Vocabulary/StateIds.h"
#include "Web/WebPageAddress.h"

namespace {

constexpr uint32_t kPaymentInputMode = 0x304;
constexpr int kSentFrameMs = 60;

ShopCart* Cart() { return g_pShopCart; }

}  // namespace

int StatePayment::Enter(int32_t screen, intptr_t arg) {
  EnterShared(screen, arg, kPaymentInputMode);
  m_nMode = g_nPaymentMode;
  const uint32_t* values[] = {&g_GameData.m_nGem, &g_GameData.m_nCash};
  const uint32_t rects[] = {PAYMENT_GEM_RECT, PAYMENT_CASH_RECT};
  SetBalances(values, rects, 2);

  Control* title = FindControl(PAYMENT_TITLE);
  if (!title) {
    ReportError(1, "StatePayment", "Fail on page load");
    RequestScreen(g_nPaymentReturnScreen);
    return 1;
  }
  if (Drawable* picture = title->GetDrawable()) picture->SetFrame(m_nMode == PAYMENT_PAGE_CASH_CHARGE ? 2 : 1, 0);

  const WebPageRequest request = PaymentPageRequest(m_nMode);
  m_strAddress = request.address;
  m_strPost = request.postData;
  plat::Rect rect;
  const int right = m_nMode == PAYMENT_PAGE_CASH_CHARGE ? 0 : 1;
  if (!ControlRect(PAYMENT_PAGE, rect, 1, 1, right, 1) || !OpenPage(rect, request))
    RequestScreen(g_nPaymentReturnScreen);
  return 1;
}

void StatePayment::OnCommand(uint32_t id) {
  if (id != PAYMENT_CONFIRM || screens::AnyReplyAwaited()) return;
  switch (m_nMode) {
    case PAYMENT_PAGE_CART: {
      // Songs alone are paid at once; items and sets first (the songs of a mixed cart follow).
      const int32_t content = Cart() ? Cart()->GetContentKind() : 0;
      screens::SendEmpty(content == 1 ? REQ_PAY_SONGS : REQ_CASH);
      break;
    }
    case PAYMENT_PAGE_CASH_CHARGE:
      screens::SendEmpty(REQ_PAY_CHARGE);
      break;
    case PAYMENT_PAGE_GIFT:
      screens::SendEmpty(REQ_PAY_SONGS);
      break;
    default:
      break;
  }
  if (Control* sent = FindControl(PAYMENT_SENT))
    if (Drawable* picture = sent->GetDrawable()) {
      picture->SetPlayMode(PLAY_LOOP);
      picture->Play(2, kSentFrameMs, 0, 0);
    }
}

void StatePayment::OnPacket(int32_t kind, intptr_t code, intptr_t data, intptr_t length) {
  StateWebPage::OnPacket(kind, code, data, length);
  if (kind != MSG_PACKET) return;
  switch (code) {
    case ACK_CASH:
      // A cart of items and songs: the songs are paid in a second step.
      if (Cart() && Cart()->GetContentKind() == 3)
        screens::SendEmpty(REQ_PAY_SONGS);
      else
        End();
      break;
    case ACK_PAY_SONGS:
    case ACK_PAY_CHARGE:
      End();
      break;
    default:
      break;
  }
}

int StatePayment::Process() {
  // A popup over the payment (the close question, a notice) ends it.
  if (IsPopupOpen()) {
    ClosePopupIfOpen();
    End();
  }
  return 0;
}

void StatePayment::End() {
  if (Cart()) Cart()->Clear();
  RequestScreen(g_nPaymentReturnScreen);
}
