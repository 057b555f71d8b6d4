// What the web-page screens share: the page window's life (opened where the display can show it,
// shown once its page has loaded, closed on leaving), the keys that give the keyboard back, the
// requests and the balance digits.
#include "Screens/WebScreens.h"

#include <algorithm>

#include "Controls/Control.h"
#include "Display/DXSurface.h"
#include "Display/Display.h"
#include "Input/InputManager.h"
#include "Interface/StateManager.h"
#include "Screens/ScreenHelpers.h"
#include "Sound/SoundManager.h"
#include "Utility/AppServices.h"
#include "Vocabulary/StateIds.h"
#include "Web/WebPageAddress.h"
#include "Web/WebPages.h"

bool g_bCommunityOpensBoard = false;
bool g_bLobbyPassFetched = false;

namespace {

constexpr int kShopMusic = 3;     // the shops' background music, looped
constexpr int kDigitStep = 9;     // balance digits are 9 pixels apart
constexpr int kDigitMargin = 10;  // and end 10 pixels inside the rectangle's right edge
constexpr const char* kDigitFile = "Shop_GemFont.kxs";

}  // namespace

StateWebPage::~StateWebPage() {
  // The manager leaves a screen before deleting it; a window still open belongs to nobody else.
  if (m_hPage) StateWebPage::Leave();
}

void StateWebPage::EnterShared(int32_t screen, intptr_t arg, uint32_t inputMode) {
  State::Enter(screen, arg);
  screens::SetInputMode(inputMode);
  if (g_pSoundManager) g_pSoundManager->PlayBgm(kShopMusic, 1);
}

bool StateWebPage::OpenPage(const plat::Rect& rect, const WebPageRequest& request) {
  if (!screens::DisplayShowsPages()) return true;  // no window: the screen counts as opened
  m_hPage = OpenWebPage(rect, request, new WebPageGeneric);
  if (!m_hPage) return false;
  g_hWebCtrl = m_hPage;
  if (g_pDisplay) g_pDisplay->SetFlipAllowed(0);
  return true;
}

bool StateWebPage::ControlRect(uint32_t id, plat::Rect& rect, int left, int top, int right, int bottom) {
  Control* control = FindControl(id);
  if (!control) return false;
  const Rect& r = control->GetRect();
  rect = plat::Rect{r.left + left, r.top + top, r.right + right, r.bottom + bottom};
  return true;
}

int StateWebPage::Leave() {
  if (m_hPage) {
    if (IsWebCtrl(m_hPage)) SendWebCtrlMessage(m_hPage, plat::WM_CLOSE, 0, 0);
    if (g_hWebCtrl == m_hPage) g_hWebCtrl = 0;
    m_hPage = 0;
  }
  if (screens::DisplayShowsPages() && g_pDisplay) g_pDisplay->SetFlipAllowed(1);
  m_pDigits = nullptr;  // the surface manager frees the screen's images
  m_nBalanceCount = 0;
  return State::Leave();
}

void StateWebPage::OnPacket(int32_t kind, intptr_t code, intptr_t data, intptr_t length) {
  if (kind != MSG_PACKET || code != WEB_PAGE_LOADED) return;
  WebCtrlHandle sender = 0;
  // A notice of another window (a late one of the screen before) is not this page's.
  if (!m_hPage || !GetWebNotice(data, nullptr, &sender) || sender != m_hPage) return;
  AppServices* app = GetAppServices();
  if ((app && !app->IsActive()) || !m_bNotShown) return;
  m_bNotShown = false;
  ShowWebCtrl(m_hPage, true);
  FocusWebCtrl(m_hPage);
  screens::ReacquireInput();
}

void StateWebPage::OnKeyDown(uint32_t vk) {
  if (!m_bKeysToGame || (vk != 13 && vk != 27)) return;
  FocusWebCtrl(0);
  screens::ReacquireInput();
}

bool StateWebPage::IsPopupOpen() { return g_pStateManager && g_pStateManager->GetPopup() != nullptr; }

void StateWebPage::ClosePopupIfOpen() {
  if (IsPopupOpen()) g_pStateManager->RequestPopup(0, 0, nullptr, 0);
}

void StateWebPage::RequestScreen(int32_t screen) {
  if (g_pStateManager) g_pStateManager->RequestScreen(screen);
}

void StateWebPage::SetBalances(const uint32_t* const* values, const uint32_t* rectIds, int count) {
  m_nBalanceCount = std::clamp(count, 0, 5);
  for (int i = 0; i < m_nBalanceCount; ++i) {
    m_pValues[i] = values[i];
    Rect r{0, 0, 0, 0};
    if (g_pInputManager) g_pInputManager->GetRect(&r, rectIds[i]);
    m_BalanceRects[i] = plat::Rect{r.left, r.top, r.right, r.bottom};
  }
  if (!m_pDigits) m_pDigits = screens::LoadInterfaceImage(kDigitFile);
}

int StateWebPage::Draw() {
  State::Draw();
  AppServices* app = GetAppServices();
  if ((!app || app->IsActive()) && !IsPopupOpen()) DrawBalances();
  return 1;
}

void StateWebPage::DrawBalances() {
  DXSurface* back = g_pDisplay ? g_pDisplay->GetBackBuffer() : nullptr;
  for (int i = 0; i < m_nBalanceCount; ++i)
    if (m_pValues[i])
      screens::PaintNumber(m_pDigits, *m_pValues[i], m_BalanceRects[i].right - kDigitMargin, m_BalanceRects[i].top,
                           kDigitStep, back);
}
