// Inventory: the bag's slots and the sprites they hold.
#include "Avatar/Inventory.h"

#include <algorithm>

#include "Avatar/ItemMgr.h"
#include "Utility/ArchiveAccess.h"

namespace {
// Id 0 with count 0 marks a free slot: ClearSlot writes this pair and FindFree compares both
// fields with it.
const InventorySlot kEmptySlot{};
}  // namespace

Inventory::~Inventory() {
  for (int i = 0; i < INVENTORY_SLOT_COUNT; ++i) ClearSlot(i);
}

// The release needs the slot's old id, so it comes before the pair is emptied. Clearing twice is
// harmless, since m_bHolds is false after the first call.
void Inventory::ClearSlot(int index) {
  if (!IsSlot(index)) return;
  if (m_bHolds[index]) g_ItemMgr.ReleaseItemSprites(static_cast<uint32_t>(m_Slots[index].m_nItemId));
  m_Slots[index] = kEmptySlot;
  m_pHeld[index] = nullptr;
  m_bHolds[index] = false;
}

InventorySlot Inventory::GetSlot(int index) const { return IsSlot(index) ? m_Slots[index] : kEmptySlot; }

// The slot keeps at most one hold. The old item's hold is given back under the old id before the
// pair is overwritten, then one is taken for the new id.
bool Inventory::SetSlot(int index, int32_t itemId, int32_t count) {
  if (!IsSlot(index)) return false;
  ArchiveAccess* archives = GetArchiveAccess();
  if (archives != nullptr) archives->OpenArchive(ITEM_SPRITE_ARCHIVE);
  if (m_bHolds[index]) g_ItemMgr.ReleaseItemSprites(static_cast<uint32_t>(m_Slots[index].m_nItemId));
  m_Slots[index] = InventorySlot{itemId, count};
  const uint32_t id = static_cast<uint32_t>(itemId);
  const ItemRecord* record = g_ItemMgr.GetItem(id);
  // With the large picture already there, only the holder count rises; otherwise the load counts
  // the holder itself. Id 0 gets no hold on either path, yet the pair is stored and the result is
  // true.
  if (record != nullptr && record->m_pSprites[ITEM_SPRITE_LARGE] != nullptr)
    m_bHolds[index] = g_ItemMgr.AddSpriteHolder(id);
  else
    m_bHolds[index] = g_ItemMgr.LoadItemSprites(id);
  record = g_ItemMgr.GetItem(id);
  m_pHeld[index] = m_bHolds[index] && record != nullptr ? record->m_pSprites[ITEM_SPRITE_LARGE] : nullptr;
  if (archives != nullptr) archives->CloseArchive(ITEM_SPRITE_ARCHIVE);
  return true;
}

int Inventory::FindFree() const {
  for (int i = 0; i < INVENTORY_SLOT_COUNT; ++i)
    if (m_Slots[i] == kEmptySlot) return i;
  return -1;
}

int Inventory::FindItem(int32_t itemId) const {
  for (int i = 0; i < INVENTORY_SLOT_COUNT; ++i)
    if (m_Slots[i].m_nItemId == itemId) return i;
  return -1;
}

bool Inventory::UseOne(int index, int32_t itemId) {
  if (!IsSlot(index) || m_Slots[index].m_nItemId != itemId) return false;
  if (m_Slots[index].m_nCount > 0) --m_Slots[index].m_nCount;
  // The used-up item's picture is no longer shown; its hold ends when the slot is cleared or
  // refilled, so that the hold is given back once.
  if (m_Slots[index].m_nCount == 0) m_pHeld[index] = nullptr;
  return true;
}

int16_t Inventory::GetCount(int32_t itemId) const {
  const int index = FindItem(itemId);
  return index >= 0 ? static_cast<int16_t>(m_Slots[index].m_nCount) : 0;
}

void Inventory::AddCount(int index, int32_t n) {
  if (!IsSlot(index)) return;
  // The sum is taken in 64 bits so that it cannot overflow before the clamp: 9990 plus 20 gives
  // 10010, stored as 9999.
  const int64_t sum = int64_t(m_Slots[index].m_nCount) + n;
  m_Slots[index].m_nCount = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INVENTORY_COUNT_MAX));
}

bool Inventory::SetFirstFree(int32_t itemId, int32_t count) {
  const int index = FindFree();
  // The index is tested first, so a full bag returns false and changes nothing.
  return index >= 0 && SetSlot(index, itemId, count);
}

DXSurface* Inventory::GetHeldSprite(int index) const { return IsSlot(index) ? m_pHeld[index] : nullptr; }
