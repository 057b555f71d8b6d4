// Inventory: the player's bag of 30 slots of owned items that are not worn, each an item id with a
// count, holding the item's sprites while it is in a slot. One static instance, g_Inventory.
#pragma once

#include <cstdint>

class DXSurface;

constexpr int INVENTORY_SLOT_COUNT = 30;
constexpr int32_t INVENTORY_COUNT_MAX = 9999;

struct InventorySlot {
  int32_t m_nItemId = 0;
  int32_t m_nCount = 0;
  bool operator==(const InventorySlot&) const = default;
};

class Inventory {
 public:
  Inventory() = default;
  ~Inventory();  // clears every slot
  Inventory(const Inventory&) = delete;
  Inventory& operator=(const Inventory&) = delete;

  // Every index is checked at both ends: a negative one is as far outside as one of 30 or more.
  void ClearSlot(int index);
  // A copy of the slot; the empty pair outside the slots.
  InventorySlot GetSlot(int index) const;
  // Stores id and count and holds the item's sprites (loading them when its large picture is not
  // loaded yet); false outside 0 to 29.
  bool SetSlot(int index, int32_t itemId, int32_t count);
  int FindFree() const;
  int FindItem(int32_t itemId) const;
  // The slot's count goes down by one (not below 0) when it holds the id; at 0 its picture is no
  // longer shown. False when the slot does not hold the id.
  bool UseOne(int index, int32_t itemId);
  // The count of the first slot with the id, as a signed 16-bit value; 0 when none.
  int16_t GetCount(int32_t itemId) const;
  // The count goes up by n, stopping at 9999.
  void AddCount(int index, int32_t n);
  bool SetFirstFree(int32_t itemId, int32_t count);
  // The slot's large picture while it is shown; null otherwise.
  DXSurface* GetHeldSprite(int index) const;

  int GetSelected() const { return m_nSelected; }
  void SetSelected(int index) { m_nSelected = index; }

  static bool IsSlot(int index) { return index >= 0 && index < INVENTORY_SLOT_COUNT; }

 private:
  int m_nSelected = -1;  // -1 when no slot is selected
  InventorySlot m_Slots[INVENTORY_SLOT_COUNT];
  DXSurface* m_pHeld[INVENTORY_SLOT_COUNT] = {};  // the item's large picture, while shown
  bool m_bHolds[INVENTORY_SLOT_COUNT] = {};       // the slot holds its item's sprites
};

extern Inventory g_Inventory;
