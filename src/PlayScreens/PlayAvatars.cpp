// The slots' avatars in play: each player's avatar stands at its place of the avatar rectangles,
// drawn by the screen over the loading picture and, from the start, by the draw hook.
#include <memory>

#include "Avatar/AvatarView.h"
#include "Network/GameData.h"
#include "PlayScreens/PlayState.h"

namespace {

constexpr uint32_t kAvatarKind = 0x700000;

}  // namespace

void PlayState::BuildAvatar(int slot, const Rect& place) {
  if (slot < 0 || slot >= ROOM_SLOTS || place.right <= place.left) return;
  ControlDef definition;
  definition.id = kAvatarKind | static_cast<uint32_t>(slot + 1);
  definition.player = slot == g_MyInfo.m_bySlot ? &g_MyInfo : &g_RoomPlayers[slot];
  auto view = std::make_unique<AvatarView>();
  if (!view->Init(definition.id, reinterpret_cast<intptr_t>(&definition))) return;
  view->SetOrigin(place.left + AvatarView::kOriginDx, place.top + AvatarView::kOriginDy);
  m_pAvatars[slot] = std::move(view);
}

void PlayState::DrawAvatar(int slot) {
  if (slot < 0 || slot >= ROOM_SLOTS || !m_pAvatars[slot]) return;
  if (DXSurface* back = BackBuffer()) m_pAvatars[slot]->Draw(back);
}

void PlayState::ReleaseAvatar(int slot) {
  if (slot < 0 || slot >= ROOM_SLOTS || !m_pAvatars[slot]) return;
  m_pAvatars[slot]->Release();
  m_pAvatars[slot].reset();
}
