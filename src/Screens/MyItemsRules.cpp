// The my-items screen's rules: boxes, wearing and taking off, transfers, the info panel's values.
#include "Screens/MyItemsRules.h"

#include <algorithm>

#include "Avatar/Inventory.h"
#include "Avatar/ItemMgr.h"
#include "Network/GameData.h"
#include "Network/PlayPass.h"
#include "Network/PlayerInfo.h"
#include "Platform/Text.h"
#include "Screens/LevelMissions.h"
#include "Screens/ShopRules.h"
#include "Songs/SongList.h"

namespace myitems {

namespace {

// Works out what wearing, taking off and transferring items do to the player's record, the bag in
// g_Inventory and the transfer list. Each action has two halves: WearFromBag, TakeOffBox and
// CheckTransfer only read the state before a request is sent, and ApplyWear and ApplyTransfer
// change it when the answer comes. Boxes are the screen's places and categories the record's; this
// table leads from one to the other. Its -1 marks box 0, whose item is held in m_nActiveItem and
// has to be handled apart throughout.
constexpr int kBoxCategories[kBoxes] = {-1, 6, 11, 12, 9, 19, 13, 7, 8, 10, 14, 5, 20, 21, 22, 23};
// Looks through the category places only, not the extra item. An id of 0 would match an empty
// place, so callers rule it out first.
bool Wears(const PlayerInfo& player, uint32_t id) {
  for (int c = 0; c < EQUIP_CATEGORIES; ++c)
    if (player.GetEquip(c).m_nId == id) return true;
  return false;
}

// The pair that the item's place on the record holds: the extra item for an instrument, else the
// pair of its category.
ItemPair PlaceOf(const PlayerInfo& player, const ItemRecord& item) {
  return shop::IsInstrumentCategory(item.m_byCategory) ? player.m_nActiveItem : player.GetEquip(item.m_byCategory);
}

}  // namespace

int BoxCategory(int box) { return box >= 0 && box < kBoxes ? kBoxCategories[box] : -1; }

// The box comes from the item's own record, not from the table above. If two worn items name the
// same box, the one of the higher category stays; unknown ids are skipped.
void FillBoxes(const PlayerInfo& player, uint32_t (&boxes)[kBoxes]) {
  std::fill(std::begin(boxes), std::end(boxes), 0u);
  for (int c = 0; c < EQUIP_CATEGORIES; ++c) {
    const ItemRecord* item = shop::KnownItem(player.GetEquip(c).m_nId);
    if (item != nullptr && item->m_byBox < kBoxes) boxes[item->m_byBox] = item->m_nId;
  }
}

uint32_t BoxItem(const PlayerInfo& player, int box) {
  if (box == kExtraBox) return player.m_nActiveItem.m_nId;
  const int category = BoxCategory(box);
  return category < 0 ? 0 : player.GetEquip(category).m_nId;
}

std::optional<WearRequest> WearFromBag(int slot) {
  if (!Inventory::IsSlot(slot)) return std::nullopt;
  const ItemRecord* item = shop::KnownItem(static_cast<uint32_t>(g_Inventory.GetSlot(slot).m_nItemId));
  if (item == nullptr) return std::nullopt;
  // A face goes to box 11 whatever box its record names, so the range check below cannot turn it
  // away.
  const int box = item->m_byCategory == shop::kFaceCategory ? kFaceBox : item->m_byBox;
  if (box >= kBoxes) return std::nullopt;
  // An instrument is sent as box 0, the extra item's, but its record's box must still have passed
  // the check above.
  return WearRequest{shop::IsInstrumentCategory(item->m_byCategory) ? 0u : static_cast<uint32_t>(box),
                     static_cast<uint32_t>(slot)};
}

// bagFull becomes true only when there is an item to take off and no room for it, so the caller
// can tell that case from an empty or invalid box.
std::optional<WearRequest> TakeOffBox(const PlayerInfo& player, int box, bool& bagFull) {
  bagFull = false;
  if (box < 0 || box >= kBoxes || BoxItem(player, box) == 0) return std::nullopt;
  const int free = g_Inventory.FindFree();
  if (free < 0) {
    bagFull = true;
    return std::nullopt;
  }
  // The slot sent is an empty one, which is what makes ApplyWear take its take-off branch.
  return WearRequest{static_cast<uint32_t>(box), static_cast<uint32_t>(free)};
}

// The content of the bag slot decides the direction: an item there is put on, and an empty slot
// means that the box is taken off. When putting on, the box only has to be in range; the item's
// category picks the place.
bool ApplyWear(PlayerInfo& player, uint32_t box, uint32_t slot) {
  // The answer names a box and a slot of this screen, or nothing is changed.
  if (box >= static_cast<uint32_t>(kBoxes) || !Inventory::IsSlot(static_cast<int>(slot))) return false;
  const int bagSlot = static_cast<int>(slot);
  const InventorySlot held = g_Inventory.GetSlot(bagSlot);
  if (held.m_nItemId != 0) {
    const ItemRecord* item = shop::KnownItem(static_cast<uint32_t>(held.m_nItemId));
    if (item == nullptr) return false;
    // Read before Wear overwrites the place. If slot 5 holds A and the place holds B, B ends in
    // slot 5 and A is worn; an empty place leaves id 0 in the slot.
    const ItemPair previous = PlaceOf(player, *item);
    g_Inventory.SetSlot(bagSlot, static_cast<int32_t>(previous.m_nId), 0);
    shop::Wear(player, *item);
    return true;
  }
  const int b = static_cast<int>(box);
  const uint32_t worn = BoxItem(player, b);
  if (worn == 0) return false;
  // The item goes to the first free slot, which need not be the one named. A full bag returns
  // before anything has changed.
  const int free = g_Inventory.FindFree();
  if (free < 0) return false;
  g_Inventory.SetSlot(free, static_cast<int32_t>(worn), 0);
  // Box 0 has no category, so it cannot be emptied through SetEquip.
  if (b == kExtraBox)
    player.EquipItem(0, 0);
  else
    player.SetEquip(BoxCategory(b), 0, 0);
  return true;
}

// Kind 0 is an item and kind 1 a song; other kinds pass unchecked. An item needs a free slot even
// if it would be added to a stack. A song missing from the list passes here and is reported by
// ApplyTransfer.
std::string CheckTransfer(const PlayerInfo& player, const TransferRecord& record) {
  if (record.m_nKind == 0) {
    if (g_Inventory.FindFree() < 0) return "No record";
    if (record.m_nId != 0 && g_Inventory.FindItem(static_cast<int32_t>(record.m_nId)) >= 0) return "Already own it";
    if (record.m_nId != 0 && Wears(player, record.m_nId)) return "Already equipped.";
  } else if (record.m_nKind == 1) {
    const SongEntry* song = SongList::FindSong(record.m_nId);
    if (song != nullptr && song->m_bOwned != 0) return "Already purchased.";
  }
  return {};
}

bool ApplyTransfer(GameData& data, int32_t result, int& awaited, std::string& message) {
  message.clear();
  // An answer that no transfer of this screen waits for reads nothing.
  if (awaited < 0 || static_cast<size_t>(awaited) >= data.m_vTransfers.size()) {
    awaited = -1;
    return false;
  }
  // A copy, because the erase below would leave a reference pointing at another record or past the
  // end.
  const TransferRecord record = data.m_vTransfers[static_cast<size_t>(awaited)];
  awaited = -1;
  // A refused transfer leaves the record in the list, so it can be sent again.
  if (result != 0) {
    message = "Check ";
    return false;
  }
  auto& list = data.m_vTransfers;
  auto it = std::find_if(list.begin(), list.end(), [&](const TransferRecord& r) {
    return r.m_nKind == record.m_nKind && r.m_nId == record.m_nId;
  });
  // The record leaves the list before its effect is tried, so the paths below return true even
  // when they set a failure message.
  if (it != list.end()) list.erase(it);

  if (record.m_nKind == 1) {
    SongEntry* song = SongList::FindSong(record.m_nId);
    if (song == nullptr) {
      message = "Fail to transfer song";
    } else {
      song->m_bOwned = 1;
      song->m_nFlags |= SONG_FLAG_DIFF1 | SONG_FLAG_DIFF2 | SONG_FLAG_DIFF3;
    }
    return true;
  }
  if (record.m_nKind != 0) return true;
  const int32_t id = static_cast<int32_t>(record.m_nId);
  const ItemRecord* item = shop::KnownItem(record.m_nId);
  // Counted items share one slot: a held stack of 3 and a quantity of 5 make 8. A new stack starts
  // at 0 so that AddCount serves both cases.
  if (item != nullptr && item->m_byCounted != 0) {
    int slot = g_Inventory.FindItem(id);
    if (slot < 0) {
      slot = g_Inventory.FindFree();
      if (slot < 0) {
        message = "Fail to transfer item";
        return true;
      }
      g_Inventory.SetSlot(slot, id, 0);
    }
    g_Inventory.AddCount(slot, item->m_wQuantity);
    // The list kind is used as an index, so items with a kind of 4 or more change the bag only.
    if (item->m_byListKind < 4) {
      auto& owned = data.m_vItemLists[item->m_byListKind];
      auto entry =
          std::find_if(owned.begin(), owned.end(), [&](const OwnedItem& o) { return o.m_nItemId == record.m_nId; });
      if (entry != owned.end()) {
        // The sum is formed and capped as a 32-bit value before it is narrowed to 16 bits, so it
        // cannot wrap round.
        entry->m_wCount =
            static_cast<uint16_t>(std::min<int32_t>(entry->m_wCount + item->m_wQuantity, INVENTORY_COUNT_MAX));
      } else {
        OwnedItem o;
        o.m_nItemId = record.m_nId;
        // Read after AddCount, so the new entry already includes the quantity just received.
        o.m_wCount = static_cast<uint16_t>(g_Inventory.GetSlot(slot).m_nCount);
        o.m_bySlot = static_cast<uint8_t>(slot);
        o.m_byCounted = item->m_byCounted;
        owned.push_back(o);
      }
    }
    return true;
  }
  // An item that is not counted takes a slot of its own, and the owned lists are left alone.
  if (!g_Inventory.SetFirstFree(id, 0)) message = "Fail to transfer item";
  return true;
}

std::optional<uint32_t> NextLevelExperience(uint32_t level) {
  if (level >= kLevelTop) return std::nullopt;
  return static_cast<uint32_t>(NextLevelExp(level));
}

PassText PassOf(uint32_t flags) {
  const PlayPass* pass = FindPlayPass(flags);
  if (pass == nullptr) return {};
  return {plat::Lit(pass->name), plat::Lit(pass->description)};
}

// Call it repeatedly with the same at, starting from 0, until at reaches the text's size. With n =
// 4, ten single-byte characters give lines of 4, 4 and 2. If no whole character fits, n raw bytes
// are taken instead; n must be at least 1, or at would not advance.
std::string NextLine(const std::string& text, size_t& at, size_t n) {
  if (at >= text.size()) return {};
  const std::string_view rest = std::string_view(text).substr(at);
  size_t cut = plat::CutAtCharBoundary(rest, n);
  if (cut == 0) cut = std::min(rest.size(), n);  // never stands still
  at += cut;
  return std::string(rest.substr(0, cut));
}

}  // namespace myitems
