// The waiting room's presentation while the system's windows are over the game, the
// album-information popup it keeps up to date, the stage's two effect animations, the chosen
// rings' pictures, and what it draws over everything each frame: the emoticons over the speakers'
// cards and the hover frame over the rows of an open song or album dialog.
#include <algorithm>
#include <string>

#include "Avatar/ItemMgr.h"

#include "Controls/EditBox.h"
#include "Controls/Label.h"
#include "Display/DXSurface.h"
#include "Display/Display.h"
#include "Display/DisplayManager.h"
#include "Display/Drawable.h"
#include "Input/InputManager.h"
#include "Interface/StateManager.h"
#include "Screens/ScreenHelpers.h"
#include "Screens/DialogAlbumPages.h"
#include "Screens/DialogSelectAlbum.h"
#include "Screens/DialogSelectMusic.h"
#include "Screens/PlayerCard.h"
#include "Screens/SelectionDialog.h"
#include "Screens/SongRow.h"
#include "Screens/StateWaiting.h"
#include "Screens/WaitingRoomRules.h"
#include "Utility/ScreenHooks.h"

namespace {

constexpr uint32_t kStageEffectFrameMs = 60;
constexpr int kEmoticonFrameMs = 120;
constexpr int kEmoticonDx = 75, kEmoticonDy = -5;  // from the sender card's top left

// The driver's own answer: the room has no page, only the system's text entry over the game.
bool CanRenderWindowed() {
  ScreenDisplayHooks* hooks = GetScreenDisplayHooks();
  return hooks && hooks->CanRenderWindowed();
}

bool Inside(const CursorPos& p, const Rect& r) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

void StateWaiting::ShowOverSystemWindows(bool entering) {
  if (!entering)
    if (plat::WindowHandle window = EditBox::MainWindow()) SetImeNativeMode(window, false);
  if (CanRenderWindowed()) screens::SetFlipAllowed(entering ? 0 : 1);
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
    DXSurface* sprite = screens::LoadInterfaceImage(room::StageEffectName(stage, static_cast<int>(k) + 1).c_str());
    if (sprite == nullptr) continue;  // the image keeps what it shows
    const Rect rect = image->GetRect();
    drawable->AttachSurface(sprite, rect.left, rect.top, 0, DRAWMODE_KEYED, nullptr);
    drawable->SetPlayMode(PLAY_LOOP);
    drawable->Play(0, kStageEffectFrameMs, 0, 0);
    drawable->SetVisible(1);
  }
}

// ---- the rings' pictures ----

void StateWaiting::ShowRingPicture(int list, uint32_t itemId) {
  Control* image = FindControl(waiting::ID_RING_IMAGE + static_cast<uint32_t>(list));
  Drawable* drawable = image ? image->GetDrawable() : nullptr;
  if (drawable == nullptr) return;
  DXSurface* picture = nullptr;
  if (itemId != 0) {
    // The screen holds each ring's sprites once until it leaves.
    if (std::find(m_vRingItems.begin(), m_vRingItems.end(), itemId) == m_vRingItems.end() &&
        g_ItemMgr.HoldItemSprites(itemId, ITEM_POSE_LARGE))
      m_vRingItems.push_back(itemId);
    picture = g_ItemMgr.GetItemSprite(itemId, ITEM_POSE_LARGE);
  }
  if (picture == nullptr) picture = m_pNoRing;
  if (picture == nullptr) return;  // the image keeps what it shows
  const Rect rect = image->GetRect();
  drawable->AttachSurface(picture, rect.left, rect.top, 0, DRAWMODE_OPAQUE, drawable->GetTarget());
  drawable->SetPlayMode(PLAY_STILL_FIRST);
}

// ---- what the room draws over everything ----

void StateWaiting::LoadRoomPictures() {
  if (g_pDisplayManager == nullptr) return;
  if (m_pOverlay == nullptr) {
    m_pOverlay = new Drawable();
    m_pOverlay->SetDrawCallback([this] {
      DrawOverlays();
      return 1;
    });
    g_pDisplayManager->AddDrawable(m_pOverlay, 0);
  }
  m_pMusicHover = screens::LoadInterfaceImage("Dialog_SelectMusicMM.kxs");
  m_pAlbumHover = screens::LoadInterfaceImage("Dialog_SelectAlbumOver.kxs");
  m_pNoRing = screens::LoadInterfaceImage("Wait_No_skill_Image.kxs");
  for (int k = 0; k < room::kEmoticons; ++k) {
    if (m_pEmoticons[k] != nullptr) continue;
    DXSurface* sprite = screens::LoadInterfaceImage(room::EmoticonFile(k));
    if (sprite == nullptr) continue;  // that emoticon shows nothing
    auto* emoticon = new Drawable();
    emoticon->SetSurface(sprite, 0, 0, 0, DRAWMODE_KEYED, nullptr);
    emoticon->SetVisible(0);
    m_pEmoticons[k] = emoticon;
  }
}

void StateWaiting::ReleaseRoomPictures() {
  for (uint32_t id : m_vRingItems) g_ItemMgr.ReleaseItemSprites(id);
  m_vRingItems.clear();
  // The drawables go with the display's layer 0 and the pictures with the screen's image group.
  m_pOverlay = nullptr;
  for (Drawable*& emoticon : m_pEmoticons) emoticon = nullptr;
  m_pMusicHover = m_pAlbumHover = m_pNoRing = nullptr;
}

void StateWaiting::DrawOverlays() {
  const bool popup = g_pStateManager != nullptr && g_pStateManager->GetPopup() != nullptr;
  if (m_bEmoticonDue && !popup) {
    Drawable* emoticon = m_pEmoticons[(m_nEmoticon >> 16) % room::kEmoticons];
    PlayerCard* card = Card(static_cast<int>(m_nEmoticon & 0xFFFF));
    if (emoticon != nullptr && card != nullptr) {
      const Rect r = card->GetRect();
      emoticon->SetPos(r.left + kEmoticonDx, r.top + kEmoticonDy);
      emoticon->SetPlayMode(PLAY_REPEAT);
      emoticon->Play(1, kEmoticonFrameMs, 0, 0);
      emoticon->SetVisible(1);
    }
    // An emoticon without its picture or card is not waited for.
    m_bEmoticonDue = emoticon != nullptr && card != nullptr && emoticon->IsPlaying() == 0;
  }
  if (popup) DrawListHover();
}

// Drawn on the display's back buffer (the null target).
void StateWaiting::DrawListHover() {
  if (!m_bListRowRects || g_pInputManager == nullptr || g_pStateManager == nullptr) return;
  const CursorPos cursor = g_pInputManager->GetMousePos();
  int row = -1;
  for (int r = 0; r < kListRows && row < 0; ++r)
    if (Inside(cursor, m_ListRows[r])) row = r;
  if (row < 0) return;
  const Rect& rect = m_ListRows[row];
  DialogBase* popup = g_pStateManager->GetPopup();
  if (auto* music = dynamic_cast<DialogSelectMusic*>(popup)) {
    // The random ranges' information is no list of songs.
    if (m_pMusicHover != nullptr && !music->IsRandomMode()) m_pMusicHover->Draw(nullptr, rect.left, rect.top - 1);
  } else if (auto* album = dynamic_cast<DialogSelectAlbum*>(popup)) {
    auto* albumRow =
        dynamic_cast<SongRow*>(album->FindControl(DialogSelectAlbum::kFirstRow + static_cast<uint32_t>(row)));
    if (m_pAlbumHover != nullptr && albumRow != nullptr && !albumRow->IsBlank())
      m_pAlbumHover->Draw(nullptr, rect.left - 7, rect.top - 1);
  }
}
