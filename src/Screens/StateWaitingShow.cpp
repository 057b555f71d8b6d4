// The waiting room's announcements, its presentation while the system's windows are over the game,
// the album-information popup it keeps up to date, and the stage's two effect animations.
#include <string>

#include "Controls/EditBox.h"
#include "Controls/Label.h"
#include "Display/DXSurface.h"
#include "Display/Display.h"
#include "Display/DisplayManager.h"
#include "Display/Drawable.h"
#include "Display/SurfaceManager.h"
#include "Interface/StateManager.h"
#include "Screens/DialogAlbumPages.h"
#include "Screens/LobbyRules.h"
#include "Screens/StateWaiting.h"
#include "Screens/WaitingRoomRules.h"
#include "Utility/ScreenHooks.h"

namespace {

constexpr uint32_t kStageEffectFrameMs = 60;

// The driver's own answer: the room has no page, only the system's text entry over the game.
bool CanRenderWindowed() {
  ScreenDisplayHooks* hooks = GetScreenDisplayHooks();
  return hooks && hooks->CanRenderWindowed();
}

void SetFlipAllowed(int flag) {
  Display* display = g_pDisplayManager ? g_pDisplayManager->GetDisplay() : nullptr;
  if (display) display->SetFlipAllowed(flag);
}

DXSurface* LoadScreenSprite(const std::string& name) {
  if (!g_pStateManager || !g_pSurfaceManager) return nullptr;
  DXSurface* image = nullptr;
  g_pStateManager->OpenArchive(1);
  g_pSurfaceManager->LoadSurface(&image, name.c_str(), 1, SURFACE_GROUP_SCREEN);
  g_pStateManager->CloseArchive(1);
  return image && g_pSurfaceManager->Contains(image, SURFACE_GROUP_SCREEN) ? image : nullptr;
}

}  // namespace

void StateWaiting::ShowAnnouncement() {
  uint32_t colour = 0;
  if (!AnnouncementColour(g_GameData.m_byAnnounceKind, colour)) return;
  auto* balloons = dynamic_cast<BalloonList*>(FindControl(waiting::ID_BALLOONS));
  if (balloons == nullptr) return;
  const char* text = g_GameData.m_strAnnounce.GetText();
  for (const std::string& line : SplitAnnouncement(text != nullptr ? text : "")) balloons->Add(line.c_str(), colour);
}

void StateWaiting::ShowOverSystemWindows(bool entering) {
  if (!entering)
    if (plat::WindowHandle window = EditBox::MainWindow()) SetImeNativeMode(window, false);
  if (CanRenderWindowed()) SetFlipAllowed(entering ? 0 : 1);
}

void StateWaiting::RefreshAlbumInfo() {
  auto* info = dynamic_cast<DialogAlbumInfo*>(g_pStateManager ? g_pStateManager->GetPopup() : nullptr);
  if (info == nullptr) return;
  info->SetAlbum(std::to_string(m_Context.Room().m_nAlbumId).c_str());
}

void StateWaiting::ShowStageEffects(uint32_t stage) {
  for (uint32_t k = 0; k < 2; ++k) {
    Control* image = FindControl(waiting::ID_STAGE_EFFECT + k);
    Drawable* drawable = image ? image->GetDrawable() : nullptr;
    if (drawable == nullptr) continue;
    DXSurface* sprite = LoadScreenSprite(room::StageEffectName(stage, static_cast<int>(k) + 1));
    if (sprite == nullptr) continue;  // the image keeps what it shows
    const Rect rect = image->GetRect();
    drawable->AttachSurface(sprite, rect.left, rect.top, 0, DRAWMODE_KEYED, nullptr);
    drawable->SetPlayMode(PLAY_LOOP);
    drawable->Play(0, kStageEffectFrameMs, 0, 0);
    drawable->SetVisible(1);
  }
}
