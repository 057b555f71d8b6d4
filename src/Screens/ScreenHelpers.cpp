// The pieces the shop and web-page screens share.
#include "Screens/ScreenHelpers.h"

#include "Controls/ControlImage.h"
#include "Display/DXSurface.h"
#include "Display/DisplayManager.h"
#include "Display/SurfaceManager.h"
#include "Input/Input.h"
#include "Input/InputManager.h"
#include "Interface/StateManager.h"
#include "Network/GameClient.h"
#include "Network/Packet.h"
#include "Utility/AppServices.h"
#include "Utility/ArchiveAccess.h"
#include "Vocabulary/StateIds.h"
#include "Web/WebCtrl.h"

namespace screens {

namespace {

// Small wrappers through which screens reach the global managers; where a wrapped manager is
// missing, the call does nothing or answers false or null, so screens need no checks of their own.
// SetInputMode and ShowLoadedPage both finish in ReacquireInput. Image loads run between an
// archive open and its close, and an ArchiveHold around several of them keeps the archive open
// throughout.
constexpr int kInterfaceArchive = 1;

}  // namespace

bool AnyReplyAwaited() { return g_pGameClient != nullptr && g_pGameClient->IsPending(0); }

bool SendEmpty(uint16_t opcode, bool awaited) {
  if (g_pGameClient == nullptr) return false;
  Packet packet;
  packet.Setup(opcode);
  return g_pGameClient->SendRequest(packet, awaited ? SendForm::Awaited : SendForm::Usual);
}

void ShowMessage(const char* text, int32_t code) {
  if (g_pStateManager) g_pStateManager->RequestPopup(POPUP_MESSAGE, static_cast<uint32_t>(code), text, 0);
}

void SetInputMode(uint32_t mode) {
  if (g_pInputManager == nullptr) return;
  g_pInputManager->SetMode(mode);
  ReacquireInput();
}

void ReacquireInput() {
  if (g_pInputManager == nullptr) return;
  if (Input* input = g_pInputManager->GetInput()) input->Acquire();
}

bool ShowLoadedPage(uint32_t window) {
  const AppServices* app = GetAppServices();
  // Without an application service object the game counts as active, so the page is still shown.
  if (app != nullptr && !app->IsActive()) return false;
  ShowWebCtrl(window, true);
  FocusWebCtrl(0);
  ReacquireInput();
  return true;
}

DXSurface* LoadInterfaceImage(const char* name) {
  if (g_pSurfaceManager == nullptr || g_pStateManager == nullptr) return nullptr;
  g_pStateManager->OpenArchive(kInterfaceArchive);
  DXSurface* surface = controls::LoadSurface(name, kInterfaceArchive, SURFACE_GROUP_SCREEN);
  // Reached whether or not the load succeeded, so opens and closes stay paired.
  g_pStateManager->CloseArchive(kInterfaceArchive);
  return surface;
}

void PaintNumber(DXSurface* digits, uint32_t value, int right, int y, int spacing, DXSurface* target) {
  if (digits == nullptr || digits->GetFrameCount() < 10) return;
  int x = right - spacing;
  // The test comes last so that 0 still draws one digit. For 305 with right 100 and spacing 10,
  // the 5 goes to x 90, the 0 to 80 and the 3 to 70.
  do {
    digits->SetFrame(static_cast<int>(value % 10));
    digits->Draw(target, x, y);
    x -= spacing;
    value /= 10;
  } while (value != 0);
}

bool DisplayShowsPages() { return g_pDisplayManager != nullptr && g_pDisplayManager->CanRenderWindowed(); }

void SetFlipAllowed(int flag) {
  Display* display = g_pDisplayManager ? g_pDisplayManager->GetDisplay() : nullptr;
  if (display) display->SetFlipAllowed(flag);
}

ArchiveHold::ArchiveHold(int archive, bool hold) : m_nArchive(archive) {
  if (!hold) return;
  m_pArchives = GetArchiveAccess();
  if (m_pArchives != nullptr) m_pArchives->OpenArchive(archive);
}

ArchiveHold::~ArchiveHold() {
  // The pointer is set only when a hold was asked for, so an unheld object closes nothing.
  if (m_pArchives != nullptr) m_pArchives->CloseArchive(m_nArchive);
}

}  // namespace screens
