// The shops' rules, apart from their screens: the item shop's tab table and list paging, the cart
// pages, adding items and sets to the cart, trying items on a preview record, the purchase, gift
// and sale checks, and what a sale's reply changes. The screens show what these decide; every
// refusal comes back as the message to show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PlayerInfo;
class ShopCart;
class GameData;
struct ItemRecord;
struct SetRecord;

namespace shop {

// A message popup to show: kind 0 shows nothing.
struct ShopMessage {
  int32_t kind = 0;  // POPUP_MESSAGE, POPUP_CONFIRM or POPUP_CONFIRM_ALT
  int32_t code = 0;
  std::string text;  // code page 936
  bool Shows() const { return kind != 0; }
};

// A string-table entry as it stands, or with one number or one text put into its %d or %s.
std::string Entry(uint32_t id);
std::string EntryWith(uint32_t id, int32_t value);
std::string EntryWith(uint32_t id, const char* value);

constexpr int kSetList = -2;     // the category value of the set list (tab 0, sub-tab 0)
constexpr int kNoCategory = -1;  // a hidden sub-tab
constexpr int kMainTabs = 5;
constexpr int kSubTabs = 6;
constexpr int kBrandAll = 12;     // brand 12: every brand
constexpr int kItemCells = 8;     // item cells of the catalogue
constexpr int kSetRows = 4;       // set rows of the catalogue
constexpr int kCoveredCells = 2;  // cells under the open brand panel (and one set row)
constexpr int kCartPageSize = 5;  // cart rows and transfer rows per page
constexpr int kBagShown = 10;     // bag slots shown at a time
constexpr int kBagFirstMax = 20;  // the bag's first shown slot runs 0 to 20
constexpr int kCartItemsMax = 10;
constexpr int kCartSetsMax = 2;
constexpr uint32_t kBasicFaceMale = 35;
constexpr uint32_t kBasicFaceFemale = 36;
constexpr int kFaceCategory = 5;

// The category of a (main tab, sub-tab) pair: kSetList, kNoCategory or 0 to 24.
int CategoryOf(int mainTab, int subTab);
// The shop keeper's look of brand 1 to 12 (0 plain, 1 cvn, 2 Aqua, 3 graf, 4 Event); plain outside.
int KeeperLook(int brand);
// The three keeper sprites of a look: main figure, closed eyes, talking.
const char* KeeperSprite(int look, int which);
// The next brand after b (1 .. 11, 12, 1) and the one before it.
int NextBrand(int brand);
int PreviousBrand(int brand);

// Items 35 and 36 are the basic faces: never bought, never sold.
inline bool IsBasicItem(uint32_t id) { return id == kBasicFaceMale || id == kBasicFaceFemale; }
inline bool IsInstrumentCategory(int category) { return category >= 15 && category <= 18; }
// The catalogue's record of an item id; null for an unknown id and for the catalogue's gap records,
// which carry their ids too but no category (so a record given has a category below
// EQUIP_CATEGORIES).
const ItemRecord* KnownItem(uint32_t id);
// Wears the item on the record: an instrument through the record's equip operation (one at a time),
// anything else in its category's pair.
void Wear(PlayerInfo& record, const ItemRecord& item);

// The catalogue's first shown index. Items move two a step (a row of two cells) and sets one; the
// index stays where the last full page still shows, so a short list never starts before 0.
class ListPager {
 public:
  // The list's length, whether it holds sets, and whether the brand panel covers the first cells.
  void Reset(int count, bool sets, bool panelOpen);
  void SetPanel(bool open);
  // The scroll bar's range: count / 2 + 1 for items, the count for sets; one more while the panel
  // is open.
  int GetScrollRange() const;
  // The first shown index for a scroll bar position (clamped to the last full page).
  void ScrollTo(int position);
  void StepBy(int steps);
  int GetFirst() const { return m_nFirst; }
  int GetCount() const { return m_nCount; }
  // The cells (or rows) the list fills: 8 items or 4 sets, less the covered ones.
  int GetShownCells() const;
  // The index shown in cell (or row) n, -1 for an empty or covered cell.
  int IndexInCell(int cell) const;

 private:
  int Step() const { return m_bSets ? 1 : 2; }
  int LastFirst() const;

  int m_nCount = 0;
  bool m_bSets = false;
  bool m_bPanel = false;
  int m_nFirst = 0;
};

// Pages of five entries: the cart's and the transfer list's.
class PageCounter {
 public:
  // The page count for the entries (count / 5, one more for a remainder); the page steps back
  // when it stands at the count and is not 0.
  void Update(int count);
  void Back();     // (p + n - 1) mod n
  void Forward();  // p + 1 while below n
  int GetPage() const { return m_nPage; }
  int GetPageCount() const { return m_nPages; }
  // The entry index shown in row r of the current page.
  int IndexInRow(int row) const { return m_nPage * kCartPageSize + row; }

 private:
  int m_nPage = 0;
  int m_nPages = 0;
};

// The bag's first shown slot: two a step, 0 to 20.
inline int ClampBagFirst(int first) { return first < 0 ? 0 : first > kBagFirstMax ? kBagFirstMax : first & ~1; }

// The ids of a listing: the category's (or brand's) items of the shown gender or of both.
std::vector<uint32_t> ListItems(int category, int brand, uint8_t gender);
// The sets of a brand (12: all) of the shown gender or of both.
std::vector<uint32_t> ListSets(int brand, uint8_t gender);
// The number of sets of a gender (0 or 1) and brand slot 0 to 11, or of all brands for 12; a set
// of gender 2 counts for both.
class SetCounts {
 public:
  void Count();
  int Get(uint8_t gender, int brand) const;
  bool IsCounted() const { return m_bCounted; }

 private:
  bool m_bCounted = false;
  int m_aCounts[2][13] = {};
};

// What a cart addition did: the message to show, and whether the cart view opens and moves to its
// next page.
struct CartChange {
  ShopMessage message;
  bool openCart = false;
  bool refreshed = false;
};
// A cell click: the item into the cart, checked against the gem balance and the cart's limits.
CartChange AddItemToCart(ShopCart& cart, uint32_t id, uint32_t gemBalance);
// A set row's first action: the set's own items leave the cart, then the set goes in.
CartChange AddSetToCart(ShopCart& cart, uint32_t setId);

// Trying on, on the preview record; gender is the local player's (0 female, 1 male). A refusal
// comes back as its message.
ShopMessage TryOnItem(PlayerInfo& preview, uint8_t gender, uint32_t id, bool takeOffWhenWorn);
ShopMessage TryOnSet(PlayerInfo& preview, const PlayerInfo& local, const class ItemPairSnapshot& extra, uint8_t gender,
                     uint32_t setId);
// The local player's extra item pair at the screen's entry, put back on the preview and on leaving.
class ItemPairSnapshot {
 public:
  void Take(const PlayerInfo& local);
  void Restore(PlayerInfo& record) const;

 private:
  uint32_t m_nId = 0, m_nExtra = 0;
};

// The purchase checks of the buy button; result confirm means the question is asked (OK sends the
// payment request). freeSlots is the bag's number of empty slots.
ShopMessage CheckPurchase(ShopCart& cart, uint32_t gemBalance, int freeSlots, int32_t confirmCode, int32_t refusalCode);

// The gift flow. Start: a cart with items or sets asks for the recipient's gender (popup 3); a
// cart of songs only goes to the gem check. AfterGender: the other gender's entries go, and the
// flow stops when that emptied the cart. The gem check clears the cart or sets the gift flag and
// asks the payment question.
ShopMessage StartGift(ShopCart& cart, uint32_t gemBalance, int32_t questionCode, int32_t refusalCode);
ShopMessage AfterGiftGender(ShopCart& cart, bool female, uint32_t gemBalance, int32_t questionCode,
                            int32_t refusalCode);
ShopMessage GiftGemCheck(ShopCart& cart, uint32_t gemBalance, int32_t questionCode, int32_t refusalCode);

// The sale offer of a bag slot: the refund is the gem price / 4, else twice the cash price.
uint32_t SaleRefund(uint32_t id);
// The question (or refusal) of the sell button for the selected slot; confirm means OK sells.
ShopMessage OfferSale(int selectedSlot, int32_t confirmCode);
// ACK_ITEM_SELL: a counted item leaves its owned-item list, the slot empties, no slot is selected.
void ApplySale(GameData& data, int slot);

// The count text of a bag slot: right-aligned in five characters, empty for 0.
std::string BagCountText(int32_t count);
// The player's label " Lv.%d:%s".
std::string LevelNameLabel(uint32_t level, const char* name);

}  // namespace shop
