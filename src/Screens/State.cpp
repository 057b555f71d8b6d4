// The screen base: building and taking down the controls of the layout, the listener's routing,
// the program-wide answers and drawing.
#include "Screens/State.h"

#include <cstring>

#include "Avatar/AvatarView.h"
#include "Controls/Button.h"
#include "Controls/Control.h"
#include "Display/Display.h"
#include "Display/DisplayManager.h"
#include "Display/Drawable.h"
#include "Display/SurfaceManager.h"
#include "Input/InputManager.h"
#include "Interface/StateManager.h"
#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "Screens/ControlBuilder.h"
#include "Screens/ScreenApp.h"
#include "Sound/SoundManager.h"
#include "Utility/AppServices.h"
#include "Vocabulary/StateIds.h"

namespace {

// Gives null when there is no display manager or no display; Draw hands that null on to the
// controls.
DXSurface* BackBuffer() {
  Display* display = g_pDisplayManager ? g_pDisplayManager->GetDisplay() : nullptr;
  return display ? display->GetBackBuffer() : nullptr;
}

void PlayEffect(int slot) {
  if (g_pSoundManager) g_pSoundManager->PlayEffect(slot, 0);
}

}  // namespace

// Inside a destructor the call reaches State's own Leave, since the derived part is already gone.
// The extra work of a derived screen's Leave is not done on this path.
State::~State() {
  // The manager leaves every screen before deleting it; this catches one that was not left.
  if (!m_vControls.empty() || !m_vRects.empty()) Leave();
}

int State::Enter(int32_t screen, intptr_t arg) {
  if (!StateBase::Enter(screen, arg)) return 0;
  // Without a manager the screen still counts as entered, but has no layout and no controls.
  if (!g_pStateManager) return 1;
  m_pLayout = g_pStateManager->GetScreenLayout(screen);
  // The archive stays open while the rectangles and controls are made and is closed after the
  // loop, so a return added in between would leave it open.
  g_pStateManager->OpenArchive(1);
  const bool rects = m_pLayout && m_pLayout->m_szName[0] != '\0';
  if (rects && g_pInputManager) g_pInputManager->LoadRects(1, m_pLayout->m_szName, m_vRects);
  if (m_pLayout && m_pLayout->m_pRecords) {
    for (uint32_t i = 0; i < m_pLayout->m_nRecordCount; ++i) {
      const ControlDef& def = m_pLayout->m_pRecords[i];
      // Kind 0 and failed builds leave no entry, so the positions FindControl uses count built
      // controls, not records: of three records with the middle one skipped, the third is control
      // 2.
      if (ControlKind(def.id) == 0) continue;
      if (Control* control = CreateControl(def, nullptr)) m_vControls.push_back(control);
    }
  }
  g_pStateManager->CloseArchive(1);
  return 1;
}

// The result is not put into m_vControls here; Enter does that itself. A control another caller
// makes without a parent is therefore not found, drawn or deleted by the base's loops.
Control* State::CreateControl(const ControlDef& definition, Control* parent) {
  ControlBuild build;
  build.layout = m_pLayout;
  build.rects = m_pLayout && m_pLayout->m_szName[0] != '\0';
  build.owner = GetListener();
  return BuildControl(build, definition, parent);
}

int State::Leave() {
  if (g_pInputManager) {
    uint16_t count = 0;
    // Must come before the vector is cleared, or the input manager would keep a pointer to freed
    // rectangles. If it already uses another table, that one is left in place.
    if (!m_vRects.empty() && g_pInputManager->GetRectTable(&count) == m_vRects.data())
      g_pInputManager->SetRectTable(nullptr, 0);
  }
  m_vRects.clear();
  m_vRects.shrink_to_fit();
  if (g_pInputManager) g_pInputManager->ResetQueues();
  if (g_pSurfaceManager) g_pSurfaceManager->ReleaseGroup(SURFACE_GROUP_SCREEN);
  if (g_pDisplayManager) {
    // Drawables in layer 0 die here, so any pointer a derived screen keeps to one is stale
    // afterwards and must be cleared.
    g_pDisplayManager->DeleteLayer(0);
    g_pDisplayManager->DeleteTextures();
  }
  for (Control* control : m_vControls) {
    control->Release();
    delete control;
  }
  m_vControls.clear();
  m_pLayout = nullptr;
  if (g_pSoundManager) {
    g_pSoundManager->StopBgm(1);
    g_pSoundManager->StopAllEffects();
  }
  return 0;
}

Control* State::FindControl(uint32_t id) {
  // Id 1 is m_vControls[0]; 0 or a number past the end gives null. A group id below 4096 cannot be
  // found by the search below.
  if (id < 4096) return id >= 1 && id <= m_vControls.size() ? m_vControls[id - 1] : nullptr;
  for (Control* control : m_vControls)
    if (control->GetGroupId() == id) return control;
  return nullptr;
}

void State::ResetPushButtons() {
  for (Control* control : m_vControls) {
    const uint32_t id = control->GetGroupId();
    if ((id & CONTROL_CLASS_MASK) != KIND_BUTTON || ControlStyle(id) != BUTTON_PUSH) continue;
    if (Drawable* drawable = control->GetDrawable()) drawable->Rewind();
  }
}

// With first 10, count 3 and selected 11, button 11 goes on, 10 and 12 go off, and 1 is returned.
// A selected id outside the range switches them all off and the result lies outside 0 .. count -
// 1.
int State::SelectRadio(uint32_t selected, uint32_t first, int count) {
  for (int i = 0; i < count; ++i) {
    const uint32_t id = first + static_cast<uint32_t>(i);
    auto* button = dynamic_cast<Button*>(FindControl(id));
    if (!button) continue;
    const int on = id == selected ? 1 : 0;
    if (button->IsOn() != on) button->SetState(on);
  }
  return static_cast<int>(selected - first);
}

void State::ShowControl(Control* control, bool on) {
  if (control == nullptr) return;
  control->SetDrawFlag(on ? 1 : 0);
  control->SetEnabled(on ? 1 : 0);
}

void State::SetButtonState(uint32_t id, int on) {
  if (auto* button = dynamic_cast<Button*>(FindControl(id))) button->SetState(on);
}

AvatarView* State::SetupAvatarView(uint32_t id, ControlDef& record) {
  auto* view = dynamic_cast<AvatarView*>(FindControl(id));
  if (view == nullptr) return nullptr;
  // The caller may pass a position as id; the record gets the view's real group id before Init
  // reads it.
  record.id = view->GetGroupId();
  record.text[0] = '\0';
  view->Init(record.id, reinterpret_cast<intptr_t>(&record));
  view->SetOriginFromRect();
  return view;
}

void State::ShowSurface(Drawable** slot, DXSurface* surface, int x, int y, uint16_t drawMode, DXSurface* target) {
  if (!slot) return;
  if (!*slot) *slot = new Drawable();
  (*slot)->SetSurface(surface, x, y, 0, drawMode, target);
}

int State::Draw() {
  AppServices* app = GetAppServices();
  // An inactive window skips the drawing but still reports 1. Missing app services count as
  // active.
  if (app && !app->IsActive()) return 1;
  DXSurface* back = BackBuffer();
  for (Control* control : m_vControls) control->Draw(back);
  return 1;
}

void State::OnPopupResult(int32_t kind, int32_t code, int32_t result, intptr_t extra) {
  if (result != 1) return;
  ScreenApp* app = GetScreenApp();
  switch (code) {
    case POPUP_CODE_CURSOR_TOGGLE:
      if (app) app->ToggleMouseCursorSetting(0);
      break;
    case POPUP_CODE_DISCONNECT:
    case POPUP_CODE_DISCONNECT_ALT:
      // Without a login there is no session to tear down, and only the sound and the screen change
      // below happen.
      if (g_GameData.m_bLoggedIn) {
        if (app) app->Disconnect();
        g_MyInfo.Reset();
        g_GameData.m_bLobbyChecked = 0;
        const int32_t planet = g_GameData.m_nPlanet;
        // The planet number can lie outside the table, so it is checked before it is used as an
        // index.
        if (planet >= 0 && planet < PLANET_COUNT) {
          g_GameData.m_bPlanetJoined[planet] = 0;
          std::memset(g_GameData.m_Planets[planet], 0, sizeof(g_GameData.m_Planets[planet]));
        }
      }
      PlayEffect(1);
      // The login screen is reset in place, while other screens are replaced by the channel screen
      // with the connection state left as it is.
      if (g_pStateManager && g_pStateManager->GetCurrentScreenId() == SCREEN_LOGIN) {
        g_GameData.m_nConnState = CONN_NONE;
        EndConnecting(0);
      } else if (g_pStateManager) {
        g_pStateManager->RequestScreen(SCREEN_CHANNEL);
      }
      break;
    case POPUP_CODE_QUIT:
      PlayEffect(1);
      if (g_pStateManager) g_pStateManager->RequestScreen(SCREEN_QUIT);
      break;
    default:
      break;
  }
}

int State::OnNotify(int32_t type, uint32_t controlId, intptr_t a, intptr_t b) {
  RouteNotification(*this, type, controlId, a, b);
  return 0;
}
