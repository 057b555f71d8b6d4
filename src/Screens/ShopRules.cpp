// The shops' rules: listing, paging, the cart, trying on, the purchase, gift and sale checks.
#include "Screens/ShopRules.h"

#include <algorithm>
#include <cstdio>

#include "Avatar/Inventory.h"
#include "Avatar/ItemMgr.h"
#include "Avatar/ShopCart.h"
#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "Platform/StringTable.h"
#include "Platform/Text.h"
#include "Vocabulary/StateIds.h"

namespace shop {

namespace {

// Decides what the shops list, what may enter the cart and which popup answers a purchase, gift or
// sale. The checks draw nothing themselves: they return a ShopMessage or CartChange for the screen
// to act on, and an empty message means there is nothing to say. Item ids pass through KnownItem
// before their records are used, and listings are then paged by ListPager. A gift may take two
// steps, StartGift and then AfterGiftGender, which meet in GiftGemCheck. The cart, the item
// manager and the inventory hold the state between calls.
constexpr int kCategoryTable[kMainTabs][kSubTabs] = {
    {kSetList, 20, 22, 24, kNoCategory, kNoCategory},
    {19, 13, 10, 14, kNoCategory, kNoCategory},
    {11, 8, 9, 7, 12, kNoCategory},
    {6, 23, 5, kNoCategory, kNoCategory, kNoCategory},
    {16, 18, 15, 17, 21, kNoCategory},
};

// Looks of brands 1 to 12.
constexpr int kBrandLooks[12] = {1, 2, 0, 3, 0, 3, 2, 1, 0, 3, 4, 0};

// One row for each look from 0 to 4, with the main, closed-eye and speaking sprites in that order.
// The bounds in KeeperSprite must grow with this table.
const char* const kKeeperSprites[5][3] = {
    {"Shop_Master_main.kxs", "Shop_Master_CloseEye.kxs", "Shop_Master_Say.kxs"},
    {"Shop_master_cvn_main.kxs", "Shop_master_cvn_CloseEye.kxs", "Shop_master_cvn_Say.kxs"},
    {"shop_master_Aqua_main.kxs", "shop_master_Aqua_Closeeye.kxs", "shop_master_Aqua_Say.kxs"},
    {"Shop_master_graf_main.kxs", "Shop_master_graf_CloseEye.kxs", "Shop_master_graf_Say.kxs"},
    {"shop_master_Event_main.kxs", "shop_master_Event_Closeeye.kxs", "shop_master_Event_Say.kxs"},
};

// Ids for Entry. The texts of 160, 162 and 167 are filled by the number form of EntryWith and 161
// by the text form, so they need their %d or %s for the value to appear.
constexpr uint32_t kEntryBasicItem = 134;
constexpr uint32_t kEntryOtherGender = 136;
constexpr uint32_t kEntryNoMoney = 137;
constexpr uint32_t kEntryBagFull = 138;
constexpr uint32_t kEntryNoSelection = 131;
constexpr uint32_t kEntryCartItems = 160;
constexpr uint32_t kEntryCountedSale = 161;
constexpr uint32_t kEntryBagShort = 162;
constexpr uint32_t kEntryNoGems = 163;
constexpr uint32_t kEntryGoToPayment = 164;
constexpr uint32_t kEntryRecipientFemale = 165;
constexpr uint32_t kEntryCartSets = 167;
constexpr uint32_t kEntrySetGender = 168;
constexpr const char* kWrongGender = "Cannot buy due to wrong gender.";
constexpr const char* kSameItem = "Same item is in cart";
// The order of %s and %d must match the arguments in OfferSale: first the name, then the refund.
constexpr const char* kSaleQuestion = "Item :   sells %s\n\r\ngain\n\n%dGEM.";

ShopMessage Message(std::string text, int32_t code = 0) { return {POPUP_MESSAGE, code, std::move(text)}; }

// An item for both genders never counts as the other gender's, whichever gender is asked about.
bool IsOtherSingleGender(uint8_t itemGender, uint8_t gender) {
  return itemGender != ITEM_GENDER_BOTH && itemGender != gender;
}

// The stored count is capped at the array size, so loops over a set's items stay within the array.
int SetItemCount(const SetRecord& set) { return std::min<int>(set.m_byItemCount, itemfile::kSetItems); }

bool SetHoldsItem(const SetRecord& set, uint32_t id) {
  for (int i = 0; i < SetItemCount(set); ++i)
    if (set.m_aItems[i] == id) return true;
  return false;
}

}  // namespace

// The catalogue's gap records carry their ids too, but no category: they are no items.
const ItemRecord* KnownItem(uint32_t id) {
  const ItemRecord* item = g_ItemMgr.IsKnownItem(id) ? g_ItemMgr.GetItem(id) : nullptr;
  return item != nullptr && item->m_byCategory < EQUIP_CATEGORIES ? item : nullptr;
}

// The item should come from KnownItem, which has checked that its category is below
// EQUIP_CATEGORIES; here it is used as a slot without another test.
void Wear(PlayerInfo& record, const ItemRecord& item) {
  if (IsInstrumentCategory(item.m_byCategory))
    record.EquipItem(item.m_nId, 0);
  else
    record.SetEquip(item.m_byCategory, item.m_nId, 0);
}

std::string Entry(uint32_t id) { return plat::StringResource(id); }

std::string EntryWith(uint32_t id, int32_t value) {
  const std::string format = Entry(id);
  // The entries used here carry exactly one %d; anything else is shown as it stands.
  if (format.find("%d") == std::string::npos || format.find('%', format.find("%d") + 2) != std::string::npos)
    return format;
  char text[600];
  std::snprintf(text, sizeof text, format.c_str(), value);
  return text;
}

std::string EntryWith(uint32_t id, const char* value) {
  const std::string format = Entry(id);
  const size_t at = format.find("%s");
  if (at == std::string::npos) return format;
  // The name is spliced in rather than printed through the format, so a percent sign in either
  // text stays plain text. Only the first %s is replaced.
  return format.substr(0, at) + (value != nullptr ? value : "") + format.substr(at + 2);
}

int CategoryOf(int mainTab, int subTab) {
  if (mainTab < 0 || mainTab >= kMainTabs || subTab < 0 || subTab >= kSubTabs) return kNoCategory;
  // Main tab 1 with sub tab 2 gives category 10. Tabs outside the table and its unused places both
  // give kNoCategory.
  return kCategoryTable[mainTab][subTab];
}

// Brands count from 1 and the table from 0, so brand 4 reads place 3 and gets look 3. Any brand
// outside 1 to 12 gets look 0.
int KeeperLook(int brand) { return brand >= 1 && brand <= 12 ? kBrandLooks[brand - 1] : 0; }

const char* KeeperSprite(int look, int which) {
  if (look < 0 || look > 4 || which < 0 || which > 2) return kKeeperSprites[0][0];
  return kKeeperSprites[look][which];
}

// Brand 12 wraps to 1, and a value outside 1 to 12 also starts at 1. PreviousBrand mirrors this
// and lands on 12.
int NextBrand(int brand) { return brand >= 1 && brand < 12 ? brand + 1 : 1; }

int PreviousBrand(int brand) { return brand > 1 && brand <= 12 ? brand - 1 : 12; }

// ListPager

void ListPager::Reset(int count, bool sets, bool panelOpen) {
  m_nCount = std::max(count, 0);
  m_bSets = sets;
  m_bPanel = panelOpen;
  m_nFirst = 0;
}

void ListPager::SetPanel(bool open) {
  m_bPanel = open;
  // Closing the panel uncovers cells and so lowers the last allowed start; without the clamp the
  // list could end before the last cell.
  m_nFirst = std::min(m_nFirst, LastFirst());
}

int ListPager::GetScrollRange() const {
  // Items scroll by rows of two, so 7 items give 7 / 2 + 1 = 4, while 7 sets give 7. An open panel
  // adds one more position.
  const int range = m_bSets ? m_nCount : m_nCount / 2 + 1;
  return range + (m_bPanel ? 1 : 0);
}

int ListPager::GetShownCells() const {
  const int cells = m_bSets ? kSetRows : kItemCells;
  return cells - (m_bPanel ? (m_bSets ? 1 : kCoveredCells) : 0);
}

int ListPager::LastFirst() const {
  // The last full page: the end of the list in the last cell (items keep rows of two).
  int last = m_nCount - GetShownCells();
  // An odd start is raised to the next even one, 3 to 4 for example, so that each item keeps its
  // column; the final cell may then stay empty.
  if (!m_bSets && last > 0) last += last & 1;
  return std::max(last, 0);
}

void ListPager::ScrollTo(int position) {
  // The product is taken in 64 bits, so a huge position cannot overflow before it is cut to the
  // last start.
  const long long first = static_cast<long long>(std::max(position, 0)) * Step();
  m_nFirst = static_cast<int>(std::min<long long>(first, LastFirst()));
}

// Stepping past either end is harmless to the index, since ScrollTo limits it at both.
void ListPager::StepBy(int steps) { ScrollTo(m_nFirst / Step() + steps); }

int ListPager::IndexInCell(int cell) const {
  const int cells = m_bSets ? kSetRows : kItemCells;
  if (cell < 0 || cell >= cells) return -1;
  const int covered = m_bPanel ? (m_bSets ? 1 : kCoveredCells) : 0;
  if (cell < covered) return -1;
  // The cells under the panel come first and show nothing, so the first uncovered cell shows
  // m_nFirst.
  const int index = m_nFirst + cell - covered;
  return index < m_nCount ? index : -1;
}

// PageCounter

void PageCounter::Update(int count) {
  count = std::max(count, 0);
  // A partly filled page counts as a whole one.
  m_nPages = count / kCartPageSize + (count % kCartPageSize != 0 ? 1 : 0);
  if (m_nPage > m_nPages) m_nPage = m_nPages;
  // Pages count from 0, so page 2 of what are now 2 pages becomes page 1. An empty list keeps page
  // 0.
  if (m_nPage == m_nPages && m_nPage != 0) --m_nPage;
}

void PageCounter::Back() {
  // Goes round from the first page to the last: with 3 pages, (0 + 3 - 1) % 3 = 2. The test for
  // pages also prevents a division by zero. Forward, by contrast, stops at the last page.
  if (m_nPages > 0) m_nPage = (m_nPage + m_nPages - 1) % m_nPages;
}

void PageCounter::Forward() {
  if (m_nPage + 1 < m_nPages) ++m_nPage;
}

// Listings

std::vector<uint32_t> ListItems(int category, int brand, uint8_t gender) {
  std::vector<uint32_t> ids;
  if (category < 0 || category >= itemfile::kCategories) return ids;
  if (brand == kBrandAll)
    g_ItemMgr.GetCategoryList(static_cast<uint32_t>(category), ids);
  else if (!g_ItemMgr.GetBrandList(static_cast<uint32_t>(category), static_cast<uint32_t>(brand), ids))
    ids.clear();
  // Drops ids that KnownItem refuses as well as items made only for the other gender.
  std::erase_if(ids, [gender](uint32_t id) {
    const ItemRecord* item = KnownItem(id);
    return item == nullptr || IsOtherSingleGender(item->GetGender(), gender);
  });
  return ids;
}

std::vector<uint32_t> ListSets(int brand, uint8_t gender) {
  std::vector<uint32_t> ids;
  if (brand == kBrandAll)
    g_ItemMgr.GetAllSets(ids);
  else
    g_ItemMgr.GetSetList(static_cast<uint32_t>(brand), ids);
  std::erase_if(ids, [gender](uint32_t id) {
    const SetRecord* set = g_ItemMgr.GetSet(id);
    return set == nullptr || (set->GetGender() != gender && set->GetGender() != ITEM_GENDER_BOTH);
  });
  return ids;
}

void SetCounts::Count() {
  std::vector<uint32_t> all;
  g_ItemMgr.GetAllSets(all);
  // Starting from zero lets the count be repeated without adding to the old figures.
  for (auto& row : m_aCounts) std::fill(std::begin(row), std::end(row), 0);
  for (uint32_t id : all) {
    const SetRecord* set = g_ItemMgr.GetSet(id);
    if (set == nullptr) continue;
    const int brand = set->GetBrand();
    // A set for both genders is counted once in each gender's row.
    for (uint8_t g = 0; g < 2; ++g) {
      if (set->GetGender() != g && set->GetGender() != ITEM_GENDER_BOTH) continue;
      if (brand < 12) ++m_aCounts[g][brand];
      // Column 12 is the gender's total; a set whose brand is 12 or higher is counted only there.
      ++m_aCounts[g][12];
    }
  }
  m_bCounted = true;
}

int SetCounts::Get(uint8_t gender, int brand) const {
  if (gender > 1 || brand < 0 || brand > 12) return 0;
  return m_aCounts[gender][brand];
}

// The cart

CartChange AddItemToCart(ShopCart& cart, uint32_t id, uint32_t gemBalance) {
  CartChange change;
  if (id == 0) return change;
  // The comma stores the message and then returns the whole change, with openCart still unset.
  if (IsBasicItem(id)) return change.message = Message(Entry(kEntryBasicItem)), change;
  const ItemRecord* item = KnownItem(id);
  if (item == nullptr) return change;
  // The price is added to what the cart already costs, in 64 bits so that the sum cannot wrap.
  // With a balance of 1000, a cart of 800 and an item of 300, 1100 is too much and the item is
  // refused.
  if (static_cast<uint64_t>(gemBalance) < static_cast<uint64_t>(cart.GetGemTotal()) + item->m_nGemPrice)
    return change.message = Message(Entry(kEntryNoMoney)), change;
  if (cart.CountItems() > kCartItemsMax - 1)
    return change.message = Message(EntryWith(kEntryCartItems, kCartItemsMax)), change;
  change.openCart = true;
  for (int i = 0; i < cart.GetCount(); ++i) {
    const CartEntry* e = cart.GetEntry(i);
    const SetRecord* set = e->m_nKind == CART_SET ? g_ItemMgr.GetSet(e->m_nId) : nullptr;
    // The item already comes with a set in the cart, so it is not added again, but the cart is
    // still reported as refreshed.
    if (set != nullptr && SetHoldsItem(*set, id)) return change.refreshed = true, change;
  }
  if (cart.Add(CART_ITEM, id))
    change.refreshed = true;
  else
    change.message = Message(kSameItem);
  return change;
}

CartChange AddSetToCart(ShopCart& cart, uint32_t setId) {
  CartChange change;
  const SetRecord* set = g_ItemMgr.GetSet(setId);
  if (set == nullptr) return change;
  if (cart.CountSets() > kCartSetsMax - 1)
    return change.message = Message(EntryWith(kEntryCartSets, kCartSetsMax)), change;
  change.openCart = true;
  // Single items that the set contains leave the cart first, so they are not paid for twice.
  // AddItemToCart keeps the same rule from the other side.
  for (int i = 0; i < SetItemCount(*set); ++i) cart.Remove(CART_ITEM, set->m_aItems[i]);
  change.refreshed = cart.Add(CART_SET, setId);
  return change;
}

// Trying on

void ItemPairSnapshot::Take(const PlayerInfo& local) {
  m_nId = local.m_nActiveItem.m_nId;
  m_nExtra = local.m_nActiveItem.m_nExtra;
}

void ItemPairSnapshot::Restore(PlayerInfo& record) const {
  record.m_nActiveItem.m_nId = m_nId;
  record.m_nActiveItem.m_nExtra = m_nExtra;
}

ShopMessage TryOnItem(PlayerInfo& preview, uint8_t gender, uint32_t id, bool takeOffWhenWorn) {
  const ItemRecord* item = KnownItem(id);
  if (item == nullptr) return {};
  if (IsOtherSingleGender(item->GetGender(), gender)) return Message(Entry(kEntryOtherGender));
  const int category = item->m_byCategory;
  bool worn = false;
  for (int c = 0; c < EQUIP_CATEGORIES; ++c) worn = worn || preview.GetEquip(c).m_nId == id;
  if (takeOffWhenWorn && worn) {
    // Taking off an instrument goes through EquipItem, as putting it on does. A face is replaced
    // by the basic one for the model kind rather than removed, and other categories are emptied.
    if (IsInstrumentCategory(category))
      preview.EquipItem(0, 0);
    else if (category == kFaceCategory)
      preview.SetEquip(category, preview.m_byModelKind != 0 ? kBasicFaceMale : kBasicFaceFemale, 0);
    else
      preview.SetEquip(category, 0, 0);
    return {};
  }
  Wear(preview, *item);
  g_ItemMgr.SetLoadAllSprites(true);
  return {};
}

ShopMessage TryOnSet(PlayerInfo& preview, const PlayerInfo& local, const ItemPairSnapshot& extra, uint8_t gender,
                     uint32_t setId) {
  const SetRecord* set = g_ItemMgr.GetSet(setId);
  if (set == nullptr) return {};
  if (set->GetGender() != gender && set->GetGender() != ITEM_GENDER_BOTH) return Message(Entry(kEntrySetGender));
  // Starting again from the player's own record removes whatever was tried on before; the active
  // item then comes from the snapshot instead of from that record.
  preview = local;
  extra.Restore(preview);
  for (int i = 0; i < SetItemCount(*set); ++i)
    if (const ItemRecord* item = KnownItem(set->m_aItems[i])) Wear(preview, *item);
  return {};
}

// Purchase and gift

ShopMessage CheckPurchase(ShopCart& cart, uint32_t gemBalance, int freeSlots, int32_t confirmCode,
                          int32_t refusalCode) {
  const int before = cart.GetCount();
  // A changed count means entries were dropped, so the purchase stops here. They are already gone,
  // and a second attempt goes on with the rest.
  if (cart.Prune() != before) return Message(kWrongGender, refusalCode);
  if (cart.GetCount() == 0) return {};
  const int items = cart.CountItems();
  // A negative freeSlots skips the bag check, and sets are not counted against the slots. With 2
  // free slots and 5 items the message says 3.
  if (freeSlots >= 0 && items > 0) {
    if (freeSlots == 0) return Message(Entry(kEntryBagFull), refusalCode);
    if (freeSlots < items) return Message(EntryWith(kEntryBagShort, items - freeSlots), refusalCode);
  }
  if (gemBalance < cart.GetGemTotal()) {
    // Too few gems empties the whole cart, not just the entries that cost gems.
    cart.Clear();
    return Message(Entry(kEntryNoGems), refusalCode);
  }
  return {POPUP_CONFIRM, confirmCode, Entry(kEntryGoToPayment)};
}

ShopMessage GiftGemCheck(ShopCart& cart, uint32_t gemBalance, int32_t questionCode, int32_t refusalCode) {
  if (gemBalance < cart.GetGemTotal()) {
    cart.Clear();
    return Message(Entry(kEntryNoGems), refusalCode);
  }
  // The flag marks the gift as under way, and StartGift then returns an empty message instead of
  // asking again for content that needs no gender question.
  cart.SetGiftFlag(1);
  return {POPUP_CONFIRM, questionCode, Entry(kEntryGoToPayment)};
}

ShopMessage StartGift(ShopCart& cart, uint32_t gemBalance, int32_t questionCode, int32_t refusalCode) {
  if (cart.GetCount() == 0) return {};
  const int32_t kind = cart.GetContentKind();
  // For these content kinds the recipient's gender must be known first, so the gem check waits for
  // AfterGiftGender.
  if (kind == 0 || kind == 3) return {POPUP_CONFIRM_ALT, questionCode, Entry(kEntryRecipientFemale)};
  if (cart.GetGiftFlag() != 0) return {};
  return GiftGemCheck(cart, gemBalance, questionCode, refusalCode);
}

ShopMessage AfterGiftGender(ShopCart& cart, bool female, uint32_t gemBalance, int32_t questionCode,
                            int32_t refusalCode) {
  // Nothing is left to give once the other gender's entries are gone.
  if (cart.RemoveByGender(female ? 0 : 1) == 0) return {};
  // The gems are compared after the removal, so entries that were dropped no longer count towards
  // the total.
  return GiftGemCheck(cart, gemBalance, questionCode, refusalCode);
}

// Selling

uint32_t SaleRefund(uint32_t id) {
  const ItemRecord* item = KnownItem(id);
  if (item == nullptr) return 0;
  // A gem price of 1000 refunds 250, with fractions dropped, so 3 refunds 0. Without a gem price
  // the cash price is doubled: 50 gives 100 gems.
  return item->m_nGemPrice != 0 ? item->m_nGemPrice / 4 : item->m_nCashPrice * 2;
}

ShopMessage OfferSale(int selectedSlot, int32_t confirmCode) {
  const InventorySlot slot = g_Inventory.GetSlot(selectedSlot);
  if (!Inventory::IsSlot(selectedSlot) || slot.m_nItemId == 0) return Message(Entry(kEntryNoSelection));
  const uint32_t id = static_cast<uint32_t>(slot.m_nItemId);
  if (IsBasicItem(id)) return Message(Entry(kEntryBasicItem));
  const ItemRecord* item = KnownItem(id);
  const std::string name = item != nullptr ? item->m_strName : std::string();
  // Counted items get their own question, which names the item but no refund.
  if (item != nullptr && item->m_byCounted != 0)
    return {POPUP_CONFIRM, confirmCode, EntryWith(kEntryCountedSale, name.c_str())};
  char text[400];
  // The cut keeps a multi-byte character whole, and at 255 bytes the name, the question and the
  // number fit into text.
  const size_t n = plat::CutAtCharBoundary(name, 255);
  std::snprintf(text, sizeof text, kSaleQuestion, name.substr(0, n).c_str(), static_cast<int>(SaleRefund(id)));
  return {POPUP_CONFIRM, confirmCode, text};
}

void ApplySale(GameData& data, int slot) {
  const InventorySlot sold = g_Inventory.GetSlot(slot);
  const ItemRecord* item = KnownItem(static_cast<uint32_t>(sold.m_nItemId));
  // A counted item is also kept in one of the item lists, so all its entries there must go too.
  // The limit of 4 guards the list index.
  if (item != nullptr && item->m_byCounted != 0 && item->m_byListKind < 4) {
    auto& list = data.m_vItemLists[item->m_byListKind];
    std::erase_if(list, [&](const OwnedItem& owned) { return owned.m_nItemId == item->m_nId; });
  }
  if (Inventory::IsSlot(slot)) g_Inventory.SetSlot(slot, 0, 0);
  // The selection is dropped because its slot is now empty.
  g_Inventory.SetSelected(-1);
}

std::string BagCountText(int32_t count) {
  if (count == 0) return {};
  char text[16];
  // A count of 12 becomes "   12", five places wide; zero has already returned an empty label.
  std::snprintf(text, sizeof text, "%5d", static_cast<int>(count));
  return text;
}

std::string LevelNameLabel(uint32_t level, const char* name) {
  char text[64];
  // The name is limited to 24 bytes, so any level fits into text with it. Level 7 and "Ann" give "
  // Lv.7:Ann".
  std::snprintf(text, sizeof text, " Lv.%d:%.24s", static_cast<int>(level), name != nullptr ? name : "");
  return text;
}

}  // namespace shop
