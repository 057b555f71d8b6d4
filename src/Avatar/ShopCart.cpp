// ShopCart: the entries, their totals, pruning and the payment query.
#include "Avatar/ShopCart.h"

#include <algorithm>
#include <cstring>

#include "Avatar/Inventory.h"
#include "Avatar/ItemMgr.h"
#include "Network/PlayerInfo.h"
#include "Platform/Text.h"
#include "Songs/SongList.h"
#include "Vocabulary/StateIds.h"

// Keeps a priced list of items, songs and sets, unique by kind and id, and turns it into the
// numbered query parameters for payment. Adding copies name, price and gender out of the catalogue
// or song list into the entry, so later steps work mostly on those copies. Pruning goes back to
// the player's profile, inventory and song ownership to drop entries. Whatever changes the entries
// must end by bringing both totals back in line. The payment mode and return screen are globals
// outside the cart object.
ShopCart* g_pShopCart = nullptr;
int32_t g_nPaymentMode = 1;
int32_t g_nPaymentReturnScreen = SCREEN_ITEM_SHOP;

namespace {

void CopyName(char (&field)[CART_NAME_SIZE], std::string_view name) {
  const size_t n = plat::CutAtCharBoundary(name, CART_NAME_SIZE - 1);
  std::memcpy(field, name.data(), n);
  field[n] = '\0';
}

// Gives only 0 or 1, so entries marked 2 (both) or 3 (neither) never match it in the gender
// filters.
uint8_t OppositeGender(uint8_t gender) { return gender == 0 ? 1 : 0; }

}  // namespace

std::string FirstPieceByBytes(const std::string& text, size_t n) {
  // Steps over whole characters, so the piece can pass n by one byte: with n 20, a two-byte
  // character starting at byte 19 gives 21 bytes.
  size_t at = 0;
  while (at < text.size() && at < n) at += plat::IsLeadByte(static_cast<unsigned char>(text[at])) ? 2 : 1;
  return text.substr(0, std::min(at, text.size()));
}

void ShopCart::Clear() {
  m_vEntries.clear();
  m_nCashTotal = m_nGemTotal = 0;
  m_nContentKind = 0;
}

bool ShopCart::Add(int32_t kind, uint32_t id) {
  for (const CartEntry& e : m_vEntries)
    if (e.m_nKind == kind && e.m_nId == id) return false;
  // Filled in locally and appended last, so a failed lookup leaves the cart as it was.
  CartEntry entry;
  entry.m_nKind = kind;
  entry.m_nId = id;
  if (kind == CART_ITEM) {
    if (!g_ItemMgr.IsKnownItem(id)) return false;
    const ItemRecord& item = *g_ItemMgr.GetItem(id);
    entry.m_nCashPrice = item.m_nCashPrice;
    entry.m_nGemPrice = item.m_nGemPrice;
    CopyName(entry.m_szName, item.m_strName);
    entry.m_byGender = item.GetGender();
  } else if (kind == CART_SONG) {
    const SongEntry* song = SongList::FindSong(id);
    if (song == nullptr) return false;
    // A song is charged in one currency, and cash wins: prices of 300 cash and 50 gems give an
    // entry of 300 cash and 0 gems.
    if (song->m_nCashPrice != 0)
      entry.m_nCashPrice = song->m_nCashPrice;
    else
      entry.m_nGemPrice = song->m_nGemPrice;
    std::string title(SongTitle(*song));
    if (title.size() > CART_SONG_TITLE_BYTES) title = FirstPieceByBytes(title, CART_SONG_TITLE_BYTES) + "..";
    CopyName(entry.m_szName, title);
  } else if (kind == CART_SET) {
    const SetRecord* set = g_ItemMgr.GetSet(id);
    if (set == nullptr) return false;
    uint32_t sum = 0;
    // The sale flag switches the whole set to its sale prices; the two price lists are not mixed
    // within a sum.
    for (int i = 0; i < itemfile::kSetItems; ++i) sum += set->m_bySale ? set->m_aSalePrices[i] : set->m_aPrices[i];
    (IsGemSet(id) ? entry.m_nGemPrice : entry.m_nCashPrice) = sum;
    CopyName(entry.m_szName, set->m_strName);
    entry.m_byGender = set->GetGender();
  } else {
    return false;
  }
  m_vEntries.push_back(entry);
  Recompute();
  return true;
}

bool ShopCart::Remove(int32_t kind, uint32_t id) {
  auto it = std::find_if(m_vEntries.begin(), m_vEntries.end(),
                         [&](const CartEntry& e) { return e.m_nKind == kind && e.m_nId == id; });
  if (it == m_vEntries.end()) return false;
  m_vEntries.erase(it);
  Recompute();
  return true;
}

const CartEntry* ShopCart::GetEntry(int index) const {
  return index >= 0 && index < GetCount() ? &m_vEntries[static_cast<size_t>(index)] : nullptr;
}

int ShopCart::CountKind(int32_t kind) const {
  return static_cast<int>(
      std::count_if(m_vEntries.begin(), m_vEntries.end(), [kind](const CartEntry& e) { return e.m_nKind == kind; }));
}

// Summed afresh from the entries, so one call is enough after several removals.
void ShopCart::Recompute() {
  m_nCashTotal = m_nGemTotal = 0;
  for (const CartEntry& e : m_vEntries) {
    m_nCashTotal += e.m_nCashPrice;
    m_nGemTotal += e.m_nGemPrice;
  }
}

int32_t ShopCart::GetContentKind() {
  // Taking the last song out after a result of 1 still gives 1 here, until Clear or a new entry
  // changes it.
  if (m_vEntries.empty()) return m_nContentKind;
  const bool songs = CountSongs() > 0, others = CountItems() + CountSets() > 0;
  m_nContentKind = songs ? (others ? 3 : 1) : 0;
  return m_nContentKind;
}

// Keeps the order of the remaining entries but leaves the totals stale; the caller must run
// Recompute afterwards.
template <typename Pred>
void ShopCart::RemoveIf(Pred pred) {
  m_vEntries.erase(std::remove_if(m_vEntries.begin(), m_vEntries.end(), pred), m_vEntries.end());
}

int ShopCart::Prune() {
  const uint8_t opposite = OppositeGender(g_MyInfo.m_byModelKind);
  // Songs carry gender 0, so without the kind test a player of model kind 1 would lose them here.
  RemoveIf([opposite](const CartEntry& e) { return e.m_nKind != CART_SONG && e.m_byGender == opposite; });

  if (CountItems() > 0) {
    for (int slot = 0; slot < INVENTORY_SLOT_COUNT; ++slot) {
      const InventorySlot s = g_Inventory.GetSlot(slot);
      const uint32_t id = static_cast<uint32_t>(s.m_nItemId);
      const ItemRecord* item = g_ItemMgr.GetItem(id);
      // Owned for good, or restocked up to the most a slot may hold.
      const bool full = (item != nullptr && item->m_byListKind == 0) || s.m_nCount > INVENTORY_COUNT_MAX - 1;
      // Matches single items only; a set that contains the same item stays in the cart.
      if (full) RemoveIf([id](const CartEntry& e) { return e.m_nKind == CART_ITEM && e.m_nId == id; });
    }
    // What the player wears: the first entry of each worn item.
    for (int category = 0; category < EQUIP_CATEGORIES; ++category) {
      const uint32_t worn = g_MyInfo.GetEquip(category).m_nId;
      auto it = std::find_if(m_vEntries.begin(), m_vEntries.end(),
                             [worn](const CartEntry& e) { return e.m_nKind == CART_ITEM && e.m_nId == worn; });
      if (it != m_vEntries.end()) m_vEntries.erase(it);
    }
  }
  if (CountSongs() > 0) {
    RemoveIf([](const CartEntry& e) {
      if (e.m_nKind != CART_SONG) return false;
      const SongEntry* song = SongList::FindSong(e.m_nId);
      // A song that the list no longer finds counts as not owned and stays.
      return song != nullptr && song->m_bOwned != 0;
    });
  }
  Recompute();
  return GetCount();
}

int ShopCart::RemoveByGender(uint8_t gender) {
  const uint8_t opposite = OppositeGender(gender);
  RemoveIf([opposite](const CartEntry& e) { return e.m_nKind != CART_SONG && e.m_byGender == opposite; });
  Recompute();
  return GetCount();
}

void ShopCart::SetPaymentTarget(int32_t mode, int32_t returnScreen) {
  g_nPaymentMode = mode;
  g_nPaymentReturnScreen = returnScreen;
}

std::string ShopCart::BuildQuery() const {
  std::string parts[3];
  int numbers[3] = {0, 0, 0};
  static const char* const kKeys[3] = {"&aid", "&sid", "&tid"};
  for (const CartEntry& e : m_vEntries) {
    if (e.m_nKind < CART_ITEM || e.m_nKind > CART_SET) continue;
    const int k = e.m_nKind;
    // The kind is the index into the three arrays, so each kind counts for itself: item 501, song
    // 12, item 733 give "&aid1=501&aid2=733&sid1=12". The id is printed as signed, so 4294967295
    // would appear as -1.
    parts[k] += kKeys[k] + std::to_string(++numbers[k]) + "=" + std::to_string(static_cast<int32_t>(e.m_nId));
  }
  return parts[0] + parts[1] + parts[2];
}
