// What the web-page screens share: the page window's life (opened where the display can show it,
// shown once its page has loaded, closed on leaving), the keys that give the keyboard back, the
// requests and the balance digits.
#include "Screens/WebScreens.h"

#include <algorithm>

#include "Controls/Control.h"
#include "Display/DXSurface.h"
#include "Display/Display.h"
#include "Display/DisplayManager.h"
#include "Display/SurfaceManager.h"
#include "Input/Input.h"
#include "Input/InputManager.h"
#include "Interface/StateManager.h"
#include "Network/GameClient.h"
#include "Network/Packet.h"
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

bool DisplayShowsPages() { return g_pDisplayManager && g_pDisplayManager->CanRenderWindowed(); }

}  // namespace

StateWebPage::~StateWebPage() {
  // The manager leaves a screen before deleting it; a window still open belongs to nobody else.
  if (m_hPage) StateWebPage::Leave();
}

void StateWebPage::EnterShared(int32_t screen, intptr_t arg, uint32_t inputMode) {
  State::Enter(screen, arg);
  if (g_pInputManager) {
    g_pInputManager->SetMode(inputMode);
    if (Input* input = g_pInputManager->GetInput()) input->Acquire();
  }
  if (g_pSoundManager) g_pSoundManager->PlayBgm(kShopMusic, 1);
}

bool StateWebPage::OpenPage(const plat::Rect& rect, const WebPageRequest& request) {
  if (!DisplayShowsPages()) return true;  // no window: the screen counts as opened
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
  if (DisplayShowsPages() && g_pDisplay) g_pDisplay->SetFlipAllowed(1);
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
  ReacquireInput();
}

void StateWebPage::OnKeyDown(uint32_t vk) {
  if (!m_bKeysToGame || (vk != 13 && vk != 27)) return;
  FocusWebCtrl(0);
  ReacquireInput();
}

bool StateWebPage::Send(uint16_t opcode, bool awaited) {
  if (!g_pGameClient) return false;
  Packet packet;
  packet.Setup(opcode);
  return g_pGameClient->SendRequest(packet, awaited ? SendForm::Awaited : SendForm::Usual);
}

bool StateWebPage::AnyReplyAwaited() { return g_pGameClient && g_pGameClient->IsPending(0); }

bool StateWebPage::IsPopupOpen() { return g_pStateManager && g_pStateManager->GetPopup() != nullptr; }

void StateWebPage::ClosePopupIfOpen() {
  if (IsPopupOpen()) g_pStateManager->RequestPopup(0, 0, nullptr, 0);
}

void StateWebPage::RequestScreen(int32_t screen) {
  if (g_pStateManager) g_pStateManager->RequestScreen(screen);
}

void StateWebPage::ShowMessage(const char* text) {
  if (g_pStateManager) g_pStateManager->RequestPopup(POPUP_MESSAGE, 0, text, 0);
}

void StateWebPage::ReacquireInput() {
  if (!g_pInputManager) return;
  if (Input* input = g_pInputManager->GetInput()) input->Acquire();
}

void StateWebPage::SetBalances(const uint32_t* const* values, const uint32_t* rectIds, int count) {
  m_nBalanceCount = std::clamp(count, 0, 5);
  for (int i = 0; i < m_nBalanceCount; ++i) {
    m_pValues[i] = values[i];
    Rect r{0, 0, 0, 0};
    if (g_pInputManager) g_pInputManager->GetRect(&r, rectIds[i]);
    m_BalanceRects[i] = plat::Rect{r.left, r.top, r.right, r.bottom};
  }
  if (!g_pSurfaceManager || !g_pStateManager || m_pDigits) return;
  g_pStateManager->OpenArchive(1);  // the interface archive
  g_pSurfaceManager->LoadSurface(&m_pDigits, kDigitFile, 1, SURFACE_GROUP_SCREEN);
  g_pStateManager->CloseArchive(1);
}

int StateWebPage::Draw() {
  State::Draw();
  AppServices* app = GetAppServices();
  if ((!app || app->IsActive()) && !IsPopupOpen()) DrawBalances();
  return 1;
}

void StateWebPage::DrawBalances() {
  if (!m_pDigits || m_pDigits->GetFrameCount() < 10) return;
  DXSurface* back = g_pDisplay ? g_pDisplay->GetBackBuffer() : nullptr;
  for (int i = 0; i < m_nBalanceCount; ++i) {
    if (!m_pValues[i]) continue;
    uint32_t value = *m_pValues[i];
    int x = m_BalanceRects[i].right - kDigitMargin;
    do {
      x -= kDigitStep;
      m_pDigits->SetFrame(static_cast<int>(value % 10));
      m_pDigits->Draw(back, x, m_BalanceRects[i].top);
      value /= 10;
    } while (value != 0);
  }
}
