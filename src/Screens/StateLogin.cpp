// The login screen: the two boxes, the version, the connection to a random planet's server, the key
// request and the masked account login.
#include "Screens/StateLogin.h"

#include <cstdio>
#include <cstdlib>

#include "Controls/Control.h"
#include "Controls/EditBox.h"
#include "Controls/TextPopup.h"
#include "Display/Display.h"
#include "Display/DisplayManager.h"
#include "Display/Drawable.h"
#include "Handlers/HandlerSupport.h"
#include "Input/Input.h"
#include "Input/InputManager.h"
#include "Interface/StateManager.h"
#include "Network/GameClient.h"
#include "Network/GameData.h"
#include "Network/Protocol.h"
#include "Platform/Clock.h"
#include "Platform/Settings.h"
#include "Platform/StringTable.h"
#include "Screens/ScreenHelpers.h"
#include "Screens/RoomDialogRules.h"
#include "Screens/ScreenApp.h"
#include "Sound/SoundManager.h"
#include "Utility/ScreenHooks.h"
#include "Utility/Timer.h"
#include "Vocabulary/StateIds.h"

namespace {

constexpr uint32_t kLoginInputMode = 0x30C;
constexpr int kLoginMusic = 3;
// The comparison in Process is strict, so two steps lie at least 11 ms apart. With steps of 4 the
// way from 0 to 256 takes 64 steps, about 0.7 s at the least, and longer when the screen is
// updated less often than that.
constexpr uint32_t kFadeStepMs = 10;
constexpr int kFadeStep = 4;
constexpr int kFullGamma = 256;
// Both connection delays are measured from g_GameData.m_dwConnStateTime, which Process stamps
// again before each attempt.
constexpr uint32_t kReconnectMs = 500;
constexpr uint32_t kKeyRequestMs = 2000;
constexpr int kConnectingFrameMs = 200;

// String-table entries.
constexpr uint32_t IDS_QUIT_GAME = 6;
constexpr uint32_t IDS_ENTER_ID = 10;
constexpr uint32_t IDS_ENTER_PASSWORD = 11;
constexpr uint32_t IDS_CANNOT_CONNECT = 31;

// The platform clock stands in while no tick timer exists. Callers subtract two results as
// unsigned numbers and compare the difference, not the times themselves.
uint32_t Now() { return g_pTickTimer ? g_pTickTimer->GetTime() : plat::GetMilliseconds(); }

void PlayEffect(int slot) {
  if (g_pSoundManager) g_pSoundManager->PlayEffect(slot, 0);
}

bool DeviceRendersWindowed() {
  ScreenDisplayHooks* hooks = GetScreenDisplayHooks();
  return hooks && hooks->CanRenderWindowed();
}

// The pointer is tested first, so code behind a true answer may use g_pDisplayManager without a
// test of its own.
bool GammaAvailable() { return g_pDisplayManager && g_pDisplayManager->IsGammaAvailable(); }

// A notice of the string table's entry.
void Notice(uint32_t code, uint32_t entry) {
  char text[256];
  plat::LoadStringResource(entry, text, sizeof text);
  if (g_pStateManager) g_pStateManager->RequestPopup(POPUP_MESSAGE, code, text, 0);
}

}  // namespace

// Without gamma control the step time stays 0, which does no harm because Process asks the same
// question before it fades.
StateLogin::StateLogin() {
  m_nGamma = 0;
  if (GammaAvailable()) {
    m_nStepTime = Now();
    g_pDisplayManager->SetGamma(0);
  }
}

// The screen may go away in the middle of the fade, so the full value is set however far m_nGamma
// has come.
StateLogin::~StateLogin() {
  if (GammaAvailable()) g_pDisplayManager->SetGamma(kFullGamma);
}

// The layout's control serves only as a place: its rectangle is read and the edit box is laid over
// it. A layout without that control gives a null box, which the callers keep and TryLogin reads as
// no text.
std::unique_ptr<EditBox> StateLogin::MakeBox(uint32_t placeId, uint32_t flags) {
  Control* place = FindControl(placeId);
  if (!place) return nullptr;
  Rect r = place->GetRect();
  // Both edges move by the same 6 pixels, so the box shifts left and keeps its width: 100 to 220
  // becomes 94 to 214.
  r.left -= 6;
  r.right -= 6;
  auto box = std::make_unique<EditBox>();
  box->Create(EditBox::MainWindow(), r, flags, 0xFFFFFF, EditBox::kTransparent, 12, 0, 400);
  box->SetMaxLength(kMaxBoxBytes);
  return box;
}

int StateLogin::Enter(int32_t screen, intptr_t arg) {
  State::Enter(screen, arg);
  if (g_pInputManager) {
    g_pInputManager->SetMode(kLoginInputMode);
    if (Input* input = g_pInputManager->GetInput()) input->Acquire();
  }
  EnableInputQueues(1, 0);
  if (DeviceRendersWindowed()) screens::SetFlipAllowed(0);
  // The old boxes go before new ones are made. Assignment alone would build the new box first and
  // destroy the old one afterwards, so two would exist for a moment.
  m_pIdBox.reset();
  m_pPasswordBox.reset();
  m_pIdBox = MakeBox(kIdBoxPlace, 0);
  m_pPasswordBox = MakeBox(kPasswordBoxPlace, EDIT_NO_IME | EDIT_PASSWORD);
  if (m_pIdBox) g_pFocusedEdit = m_pIdBox.get();
  if (g_pSoundManager) g_pSoundManager->PlayBgm(kLoginMusic, 1);
  ShowVersion();
  return 1;
}

void StateLogin::ShowVersion() {
  m_szVersion[0] = 0;
  ScreenApp* app = GetScreenApp();
  float version = 0;
  // The text was emptied above, so a missing registry value leaves it empty and no drawable is
  // made. A value of 1.5 gives "Ver.1.50".
  if (!plat::RegReadFloat(app ? app->GetRegistryKey() : "", "Version3", version)) return;
  std::snprintf(m_szVersion, sizeof m_szVersion, "Ver.%.2f", static_cast<double>(version));
  if (!g_pDisplayManager) return;
  m_pVersion = new Drawable();
  // The callback holds this screen's pointer and reads m_szVersion at each drawing, so the
  // drawable must not outlive the screen. Leave sees to that through the base.
  m_pVersion->SetDrawCallback([this] {
    if (g_pDisplayManager) g_pDisplayManager->DrawText(m_szVersion, kVersionX, kVersionY, 0xFFFFFFFF, nullptr);
    return 1;
  });
  g_pDisplayManager->AddDrawable(m_pVersion, 0);
}

int StateLogin::Leave() {
  ReleaseInputQueues();
  m_pIdBox.reset();
  m_pPasswordBox.reset();
  // This undoes the lock set in Enter and must hang on the same condition, or flips would stay
  // off.
  if (DeviceRendersWindowed()) screens::SetFlipAllowed(1);
  // The base deletes the display's layer 0, the version's drawable with it.
  m_pVersion = nullptr;
  return State::Leave();
}

// Each update makes at most one fade step and then at most one connection step: a reconnection or
// a key request, never both.
int StateLogin::Process() {
  const uint32_t now = Now();
  if (GammaAvailable() && m_nGamma < kFullGamma && now - m_nStepTime > kFadeStepMs) {
    m_nStepTime = now;
    if (m_nGamma <= 254) {
      // The cap keeps the value at 256 even if the step size no longer divides it. Now 252 + 4
      // gives exactly 256 and the fade ends.
      m_nGamma = m_nGamma + kFadeStep > kFullGamma ? kFullGamma : m_nGamma + kFadeStep;
      g_pDisplayManager->SetGamma(m_nGamma);
    }
  }
  GameData& data = g_GameData;
  if (data.m_nConnState == CONN_RECONNECT && now - data.m_dwConnStateTime > kReconnectMs) {
    // Stamping before the attempt spaces the retries: while the state stays CONN_RECONNECT, the
    // planet picked by TryLogin is tried again after more than 500 ms.
    data.m_dwConnStateTime = now;
    if (ScreenApp* app = GetScreenApp()) app->ConnectToPlanet(m_nPlanet);
  } else if (data.m_nConnState == CONN_CONNECTING && g_pGameClient && !g_pGameClient->IsPending(0) &&
             now - data.m_dwConnStateTime > kKeyRequestMs) {
    // The new stamp holds back a repeat of the key request for another 2000 ms. The reply arrives
    // in OnPacket, which goes on with the login.
    data.m_dwConnStateTime = now;
    SendRequest(REQ_ACCOUNT_KEY, 0);
  }
  return 0;
}

// Empties the queue in one call and passes the keys through OnCommand, so they meet the same busy
// test and sounds as the buttons. Key releases are dropped.
int StateLogin::OnKeyboard() {
  InputEvent event;
  while (m_pKeyboardQueue && m_pKeyboardQueue->Pop(event)) {
    if (event.GetKind() != EVK_DOWN) continue;
    if (event.GetKey() == IK_ESCAPE)
      OnCommand(kExitButton);
    else if (event.GetKey() == IK_RETURN)
      OnCommand(kLoginButton);
  }
  return 1;
}

void StateLogin::OnCommand(uint32_t controlId) {
  if (controlId == kExitButton) {
    PlayEffect(5);
    char text[256];
    plat::LoadStringResource(IDS_QUIT_GAME, text, sizeof text);
    if (g_pStateManager) g_pStateManager->RequestPopup(POPUP_CONFIRM, kQuitCode, text, 0);
    return;
  }
  // Only the login waits for a running attempt to end; the exit button above works at any time.
  if (controlId == kLoginButton && !m_bBusy) TryLogin();
}

void StateLogin::TryLogin() {
  PlayEffect(1);
  const char* id = m_pIdBox ? m_pIdBox->GetText() : nullptr;
  if (roomrules::IsBlankTitle(id)) return Notice(0, IDS_ENTER_ID);
  const char* password = m_pPasswordBox ? m_pPasswordBox->GetText() : nullptr;
  // Only an empty password is refused here; one made of spaces goes through, unlike a blank id.
  if (!password || !*password) return Notice(0, IDS_ENTER_PASSWORD);
  // The texts are stored because the login packet is built later, when the key reply comes, and
  // SendRequest reads them from g_GameData.
  handlers::CopyText(g_GameData.m_szUserId, id);
  handlers::CopyText(g_GameData.m_szPassword, password);

  if (Control* connecting = FindControl(kConnecting)) {
    if (Drawable* d = connecting->GetDrawable()) {
      d->SetPlayMode(PLAY_LOOP);
      d->SetLoopStart(1);
      d->Play(0, kConnectingFrameMs, 0, 0);
    }
  }
  m_bBusy = 1;
  ScreenApp* app = GetScreenApp();
  if (!app || !app->Disconnect()) return;
  std::srand(plat::GetMilliseconds() & 0x3FF);
  // A count of 0 would make the remainder below undefined, so the constant replaces it until a
  // real count is known. With 5 planets, a random 17 picks planet 2.
  const int count = g_GameData.m_nPlanetCount > 0 ? g_GameData.m_nPlanetCount : PLANET_COUNT;
  m_nPlanet = std::rand() % count;
  // After a successful start the screen stays busy until the login reply calls EndConnecting.
  if (app->ConnectToPlanet(m_nPlanet)) return;
  // Nothing runs that could end the attempt: the screen is ready for the next one at once.
  Notice(kLoginButton & 0xFFF, IDS_CANNOT_CONNECT);
  EndConnecting(0);
}

void StateLogin::StopConnecting() {
  Control* connecting = FindControl(kConnecting);
  if (Drawable* d = connecting ? connecting->GetDrawable() : nullptr) {
    d->Stop();
    d->SetPlayMode(PLAY_STILL_FIRST);
  }
}

void StateLogin::EndConnecting(int busy) {
  m_bBusy = busy;
  StopConnecting();
}

void StateLogin::OnPopupResult(int32_t kind, int32_t code, int32_t result, intptr_t extra) {
  PlayEffect(1);
  // The notices of this screen carry code 0 or 2 (0x11200002 & 0xFFF), so their answers cannot be
  // taken for the quit question's code 3.
  if (code == static_cast<int32_t>(kQuitCode) && result == 1 && g_pStateManager)
    g_pStateManager->RequestScreen(SCREEN_QUIT);
  State::OnPopupResult(kind, code, result, extra);
}

int StateLogin::Draw() {
  State::Draw();
  EditBox::DrawAll();
  return 1;
}

void StateLogin::OnPacket(int32_t kind, intptr_t opcode, intptr_t data, intptr_t length) {
  if (kind != MSG_PACKET) return;
  if (opcode == ACK_ACCOUNT_KEY) {
    SendRequest(REQ_ACCOUNT_LOGIN, 0);
  } else if (opcode == ACK_ACCOUNT_LOGIN) {
    EndConnecting(0);
  }
}

void StateLogin::OnHover(uint32_t controlId) {
  if (!g_pTooltip) return;
  // The zeroed buffer means that a control other than the exit button passes an empty text to the
  // tooltip.
  char text[256] = {};
  if (controlId == kExitButton) plat::LoadStringResource(IDS_QUIT_GAME, text, sizeof text);
  g_pTooltip->ShowAtCursor(text, 0, 0xFFF9);
}

void StateLogin::OnMove(uint32_t controlId) {
  if (g_pTooltip) g_pTooltip->Hide(0);
}

// Opcodes other than these two send nothing. The leading :: in the last line picks the global
// function, which this method's name would otherwise hide.
void StateLogin::SendRequest(uint32_t opcode, intptr_t value) {
  Packet packet;
  if (opcode == REQ_ACCOUNT_LOGIN)
    MakeAccountLogin(packet, g_GameData.m_szUserId, g_GameData.m_szPassword);
  else if (opcode == REQ_ACCOUNT_KEY)
    MakeEmpty(packet, REQ_ACCOUNT_KEY);
  else
    return;
  ::SendRequest(packet);
}
