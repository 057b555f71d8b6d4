// The room's rings in play: their item pictures in the skill windows, and using them up when the
// game starts.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "Avatar/Inventory.h"
#include "Avatar/ItemMgr.h"
#include "Display/DXSurface.h"
#include "Network/GameData.h"
#include "PlayScreens/PlayLayout.h"
#include "PlayScreens/PlayState.h"

namespace {

constexpr uint32_t kRingPose = ITEM_POSE_LARGE;

uint32_t ItemIdOf(const RingEntry& ring) { return ring.m_nValue & 0x0FFFFFFF; }

}  // namespace

void PlayState::LoadRingIcons() {
  ReleaseRingIcons();
  const bool couple = m_eVariant == VARIANT_COUPLE;
  for (const RingEntry& ring : g_GameData.m_Room.m_vRings) {
    const uint8_t list = ring.m_byListKind;
    const uint32_t id = ItemIdOf(ring);
    if (list < 1 || list > 3 || ring.m_wCount == 0 || id == 0) continue;
    // The screen holds the item's sprites while it shows them.
    if (!g_ItemMgr.HoldItemSprites(id, kRingPose)) continue;
    RingIcon icon;
    icon.id = id;
    icon.x = playlayout::kRingX[list - 1] + (couple ? playlayout::kCoupleRingDx : 0);
    icon.y = playlayout::kRingY[list - 1] + (couple ? playlayout::kCoupleRingDy : 0);
    m_vRingIcons.push_back(icon);
  }
}

void PlayState::DrawRingIcons() {
  DXSurface* back = BackBuffer();
  if (!back) return;
  for (const RingIcon& icon : m_vRingIcons)
    if (DXSurface* sprite = g_ItemMgr.GetItemSprite(icon.id, kRingPose)) sprite->Draw(back, icon.x, icon.y);
}

void PlayState::ReleaseRingIcons() {
  for (const RingIcon& icon : m_vRingIcons) g_ItemMgr.ReleaseItemSprites(icon.id);
  m_vRingIcons.clear();
}

void PlayState::UseRoomRings(bool priced) {
  for (const RingEntry& ring : g_GameData.m_Room.m_vRings) {
    if (ring.m_wCount == 0) continue;
    if (ring.m_byCounted == playlayout::RING_FREE_PLAY && !priced) continue;
    const uint8_t list = ring.m_byListKind;
    const uint32_t id = ItemIdOf(ring);
    if (list >= 4 || id == 0) continue;
    std::vector<OwnedItem>& owned = g_GameData.m_vItemLists[list];
    for (size_t i = 0; i < owned.size(); ++i) {
      if (owned[i].m_nItemId != id) continue;
      // The bag's count of the ring goes down with it; a ring that is not in the bag counts what
      // its list entry holds.
      const int bagSlot = g_Inventory.FindItem(static_cast<int32_t>(id));
      const int count = bagSlot >= 0 ? g_Inventory.GetSlot(bagSlot).m_nCount : owned[i].m_wCount;
      if (bagSlot >= 0) g_Inventory.UseOne(bagSlot, static_cast<int32_t>(id));
      if (count <= 1)
        owned.erase(owned.begin() + static_cast<ptrdiff_t>(i));
      else
        owned[i].m_wCount = static_cast<uint16_t>(std::min(count - 1, 0xFFFF));
      break;
    }
  }
}
