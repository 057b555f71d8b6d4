// The shops' rules without their screens: listing and paging, the cart, trying on, the purchase,
// gift and sale checks, the my-items boxes, wear answers and transfers, and the music shop's list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "Avatar/Inventory.h"
#include "Avatar/ItemMgr.h"
#include "Avatar/ShopCart.h"
#include "ByteStream/ByteStream.h"
#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "Platform/StringTable.h"
#include "Screens/LevelMissions.h"
#include "Screens/MusicShopRules.h"
#include "Screens/MyItemsRules.h"
#include "Screens/ShopRules.h"
#include "Vocabulary/StateIds.h"
#include "Web/WebPageAddress.h"
#include "assets/ItemTableWriter.h"

namespace {

// The gender sits in bits 7 and 8 of an item's flags, giving 0, 128 and 256. Both is a value of
// its own and not the two other values combined, so a mask test of one bit cannot tell who may
// wear an item.
constexpr uint16_t kFemale = 0 << 7, kMale = 1 << 7, kBoth = 2 << 7;

// Items: id, category, gender flags, gem price, cash price, box, counted, list kind, quantity.
assets::ItemSpec Item(uint32_t id, uint8_t category, uint16_t gender, uint32_t gem, uint32_t cash, uint8_t box = 1,
                      uint8_t counted = 0, uint8_t listKind = 0, uint16_t quantity = 0) {
  assets::ItemSpec s;
  s.id = id;
  s.category = category;
  s.brand = 1;
  s.flags = gender;
  s.gemPrice = gem;
  s.cashPrice = cash;
  s.box = box;
  s.counted = counted;
  s.listKind = listKind;
  s.quantity = quantity;
  // The name is built from the id so that the tests can predict message texts: item 41 appears as
  // "item41" in the sale question.
  s.name = "item" + std::to_string(id);
  return s;
}

assets::SetSpec Set(uint32_t id, std::vector<uint32_t> items, uint8_t gender) {
  assets::SetSpec s;
  s.id = id;
  // Brand 0 keeps set 0 out of the listings although its gender is both, which is why the expected
  // set lists start at id 1.
  s.brand = id == 0 ? 0 : 1;
  // A set keeps its gender two bits up from bit 6 of a single byte, unlike an item: 2 for both
  // becomes 128.
  s.gender = static_cast<uint8_t>(gender << 6);
  s.items = std::move(items);
  s.prices = {100, 100, 0, 0, 0};
  s.name = "set" + std::to_string(id);
  return s;
}

// The rules work on global state (game data, local player, bag, catalogue), so the fixture resets
// it on both sides of each test. The cart is a member, and a fresh fixture object per test means
// it starts new.
class ShopRules : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetLanguage(plat::Language::SimplifiedChinese);
    Reset();
    // The expected numbers below depend on these rows. 35 and 36 are the basic male and female
    // faces, 41 is female only and 42 male only, 44 is an instrument in box 0, 46 has a box beyond
    // the shown ones, and 47 is counted with a quantity of 5.
    std::vector<assets::ItemSpec> items = {
        Item(35, 5, kMale, 0, 0, 11),          Item(36, 5, kFemale, 0, 0, 11), Item(40, 6, kBoth, 20, 0, 1),
        Item(41, 6, kFemale, 0, 300, 1),       Item(42, 19, kMale, 7, 0, 5),   Item(43, 13, kBoth, 0, 50, 6),
        Item(44, 16, kBoth, 0, 80, 0),         Item(45, 5, kBoth, 0, 10, 11),  Item(46, 20, kBoth, 0, 5, 30),
        Item(47, 24, kBoth, 4, 0, 1, 1, 1, 5), Item(48, 6, kBoth, 0, 0, 1),
    };
    // Twelve distinct items without a gem price, used to fill the cart and the bag without running
    // into the gem check.
    for (uint32_t id = 50; id < 62; ++id) items.push_back(Item(id, 11, kBoth, 0, 1, 2));
    // Ids that are not in the list, such as 49, become gap records, so the tests can ask for an id
    // that the catalogue covers but that has no item behind it.
    const assets::Bytes catalogue = assets::BuildItemCatalogue(assets::WithGapRecords(items));
    ASSERT_TRUE(g_ItemMgr.ReadCatalogue(catalogue.data(), catalogue.size()));
    const assets::Bytes sets =
        assets::BuildSetTable({Set(0, {}, 2), Set(1, {40, 43}, 2), Set(2, {41}, 0), Set(3, {42}, 1), Set(4, {43}, 2)});
    ASSERT_TRUE(g_ItemMgr.ReadSetTable(sets.data(), sets.size()));  // ids below the count: set 0 of no brand
    SetItemCatalogue(&g_ItemMgr);
    g_pShopCart = &cart;
  }
  void TearDown() override {
    Reset();
    SetItemCatalogue(nullptr);
    // The global points into this fixture object, which is destroyed after the test, so it must
    // not outlive it.
    g_pShopCart = nullptr;
  }
  static void Reset() {
    g_GameData.Clear();
    g_MyInfo.Clear();
    for (int slot = 0; slot < INVENTORY_SLOT_COUNT; ++slot) g_Inventory.ClearSlot(slot);
    g_Inventory.SetSelected(-1);
    // Trying an item on switches this on. It has to start off, or the check for it would pass
    // without the call doing anything.
    g_ItemMgr.SetLoadAllSprites(false);
  }
  static SongEntry Song(uint32_t id, bool owned) {
    SongEntry entry;
    // The song's id is not a field of its own here: it is written into the first four bytes of the
    // header.
    ByteWriter(entry.m_Header, sizeof entry.m_Header).U32At(0, id);
    entry.m_bOwned = owned;
    return entry;
  }
  static void FillBag() {
    // The ids run from 50 to 61 and repeat, so slot 13 holds 51 again. None of them is an item
    // that the transfer or wear tests ask about, so a refusal with this bag comes from the lack of
    // room and not from owning the item.
    for (int slot = 0; slot < INVENTORY_SLOT_COUNT; ++slot) g_Inventory.SetSlot(slot, 50 + slot % 12, 0);
  }

  ShopCart cart;
};

TEST_F(ShopRules, TheTabTableBrandsAndKeepersFollowTheShop) {
  EXPECT_EQ(shop::CategoryOf(0, 0), shop::kSetList);
  EXPECT_EQ(shop::CategoryOf(4, 4), 21);
  // Not every tab has the same number of entries: column 3 of row 3 is a hole within the table,
  // while rows 5 and -1 lie outside it. All three give the same "no category" answer.
  EXPECT_EQ(shop::CategoryOf(3, 3), shop::kNoCategory);
  EXPECT_EQ(shop::CategoryOf(5, 0), shop::kNoCategory);
  EXPECT_EQ(shop::CategoryOf(-1, 0), shop::kNoCategory);
  EXPECT_EQ(shop::NextBrand(11), 12);
  // Brands go round in a ring from 1 to 12, with no stop at 0 or 13.
  EXPECT_EQ(shop::NextBrand(12), 1);
  EXPECT_EQ(shop::PreviousBrand(1), 12);
  EXPECT_EQ(shop::PreviousBrand(12), 11);
  EXPECT_STREQ(shop::KeeperSprite(shop::KeeperLook(1), 0), "Shop_master_cvn_main.kxs");
  EXPECT_STREQ(shop::KeeperSprite(shop::KeeperLook(11), 2), "shop_master_Event_Say.kxs");
  EXPECT_STREQ(shop::KeeperSprite(shop::KeeperLook(12), 1), "Shop_Master_CloseEye.kxs");
}

// A forward scroll past the end shows the last full page; a short list never starts before 0.
TEST_F(ShopRules, TheItemListScrollStaysWithinTheListAlsoForShortLists) {
  // Items stand two to a row and the position counts rows, so position 3 starts at item 6. Four
  // rows fit: 20 items make 10 rows, and the last start is row 6, item 12. The open panel covers
  // one row, which moves the last start to item 14. Sets take a whole row each, so 10 sets end at
  // 6, or at 7 with the panel.
  struct Case {
    int count;
    bool sets, panel;
    int position, first;
  } cases[] = {
      {3, false, false, 40, 0},  // count / 2 - 7 would be -6
      {0, false, false, 5, 0},  {8, false, false, 1, 0},     {9, false, false, 9, 2},
      {20, false, false, 3, 6}, {20, false, false, 100, 12}, {20, false, true, 100, 14},
      {2, true, false, 7, 0},   {10, true, false, 100, 6},   {10, true, true, 100, 7},
  };
  for (const Case& c : cases) {
    shop::ListPager pager;
    pager.Reset(c.count, c.sets, c.panel);
    pager.ScrollTo(c.position);
    EXPECT_EQ(pager.GetFirst(), c.first) << c.count << " " << c.sets << " " << c.panel << " " << c.position;
    for (int cell = 0; cell < 8; ++cell) {
      // A cell with nothing to show must give -1, so callers can test for that before they index
      // the list. With 3 items most of the 8 cells are empty.
      const int index = pager.IndexInCell(cell);
      EXPECT_LT(index, c.count);
      EXPECT_GE(index, -1);
    }
  }
  shop::ListPager items;
  items.Reset(21, false, true);
  // 21 items need 11 rows, the odd one having a row to itself, and the open panel adds one more:
  // 12.
  EXPECT_EQ(items.GetScrollRange(), 21 / 2 + 1 + 1);
  EXPECT_EQ(items.IndexInCell(0), -1);  // under the open panel
  EXPECT_EQ(items.IndexInCell(2), 0);
  items.StepBy(-5);
  EXPECT_EQ(items.GetFirst(), 0);
}

TEST_F(ShopRules, CartPagesStepAndComeBackWhenTheLastPageEmpties) {
  // A page holds five entries. Forward stops at the last page while Back wraps from the first to
  // the last.
  shop::PageCounter pages;
  pages.Update(0);
  EXPECT_EQ(pages.GetPageCount(), 0);
  // Without pages both steps must leave the page at 0. The wrap takes a remainder by the page
  // count, which would be a division by zero here.
  pages.Back();
  pages.Forward();
  EXPECT_EQ(pages.GetPage(), 0);
  pages.Update(11);
  EXPECT_EQ(pages.GetPageCount(), 3);
  pages.Forward();
  pages.Forward();
  pages.Forward();
  EXPECT_EQ(pages.GetPage(), 2);
  pages.Update(10);  // the third page emptied
  EXPECT_EQ(pages.GetPage(), 1);
  pages.Back();
  pages.Back();
  EXPECT_EQ(pages.GetPage(), 1);  // (0 + 2 - 1) mod 2
  // Page 1 starts at entry 5, so its row 3 is entry 8.
  EXPECT_EQ(pages.IndexInRow(3), 8);
}

TEST_F(ShopRules, ListingsKeepTheShownGenderAndBothAndSetsAreCountedPerGender) {
  // Brand 12 takes in items whose own brand is 1, so it serves as the entry for all brands. Brand
  // 13 is past the range and gives an empty list.
  EXPECT_EQ(shop::ListItems(6, 12, 0).size(), 3u);  // 40 both, 41 female, 48 both
  EXPECT_EQ(shop::ListItems(6, 12, 1).size(), 2u);
  EXPECT_TRUE(shop::ListItems(30, 12, 1).empty());
  EXPECT_TRUE(shop::ListItems(6, 13, 1).empty());
  // The order is highest id first. Set 3 is missing because it is for males, and set 0 because it
  // has no brand.
  EXPECT_EQ(shop::ListSets(12, 0), (std::vector<uint32_t>{4, 2, 1}));
  shop::SetCounts counts;
  counts.Count();
  EXPECT_EQ(counts.Get(0, 12), 3);
  EXPECT_EQ(counts.Get(1, 1), 3);
  // Only genders 0 and 1 have counts. Sets for both are already added to each of them, so asking
  // for gender 2 gives 0.
  EXPECT_EQ(counts.Get(2, 1), 0);
}

TEST_F(ShopRules, AddingItemsChecksGemsLimitsSetsAndDoubles) {
  // Basic faces, unknown items and id 0.
  EXPECT_EQ(shop::AddItemToCart(cart, 35, 1000).message.text, shop::Entry(134));
  EXPECT_FALSE(shop::AddItemToCart(cart, 0, 1000).message.Shows());
  EXPECT_FALSE(shop::AddItemToCart(cart, 49, 1000).openCart);  // a gap record of the catalogue
  // Gems 100, a cart of gem total 90, an item of gem price 20.
  ASSERT_TRUE(cart.Add(CART_ITEM, 42));  // gem 7
  // The last argument is the gems in hand, and it must cover the cart as well as the new item. The
  // cart holds 7 and the item costs 20, so 26 is refused and leaves the cart alone, while exactly
  // 27 passes below.
  const shop::CartChange poor = shop::AddItemToCart(cart, 40, 26);
  EXPECT_EQ(poor.message.text, shop::Entry(137));
  EXPECT_EQ(cart.GetCount(), 1);
  EXPECT_TRUE(shop::AddItemToCart(cart, 40, 27).refreshed);
  EXPECT_EQ(shop::AddItemToCart(cart, 40, 100).message.text, "Same item is in cart");
  // An item of a set in the cart is not added again, with no message.
  ASSERT_TRUE(cart.Add(CART_SET, 4));
  // "Refreshed" does not prove that something was added: here it is set although the item count
  // stays at 2. A caller that needs to know must look at the cart.
  const shop::CartChange inSet = shop::AddItemToCart(cart, 43, 100);
  EXPECT_TRUE(inSet.refreshed);
  EXPECT_FALSE(inSet.message.Shows());
  EXPECT_EQ(cart.CountItems(), 2);
  // The eleventh item.
  for (uint32_t id = 50; cart.CountItems() < 10; ++id) ASSERT_TRUE(shop::AddItemToCart(cart, id, 100).refreshed);
  // Item 60 is not in the cart yet, so only the limit can refuse it. The set in the cart does not
  // count towards the ten items.
  const shop::CartChange full = shop::AddItemToCart(cart, 60, 100);
  EXPECT_EQ(full.message.text, shop::EntryWith(160, 10));
  EXPECT_NE(full.message.text.find("10"), std::string::npos);
  EXPECT_EQ(cart.CountItems(), 10);
}

TEST_F(ShopRules, AddingASetTakesItsItemsOutFirstAndAThirdSetIsRefused) {
  ASSERT_TRUE(cart.Add(CART_ITEM, 40));
  ASSERT_TRUE(cart.Add(CART_ITEM, 42));
  // Item 40 is taken out because the set brings it along; otherwise the cart would hold it twice.
  // Item 42 is not part of the set and stays, which leaves one item.
  const shop::CartChange added = shop::AddSetToCart(cart, 1);  // holds 40 and 43
  EXPECT_TRUE(added.refreshed);
  EXPECT_EQ(cart.CountItems(), 1);
  EXPECT_EQ(cart.CountSets(), 1);
  EXPECT_FALSE(shop::AddSetToCart(cart, 1).refreshed);  // already there, no message
  EXPECT_FALSE(shop::AddSetToCart(cart, 1).message.Shows());
  ASSERT_TRUE(shop::AddSetToCart(cart, 2).refreshed);
  const shop::CartChange third = shop::AddSetToCart(cart, 3);
  EXPECT_NE(third.message.text.find('2'), std::string::npos);
  EXPECT_EQ(cart.CountSets(), 2);
}

TEST_F(ShopRules, TryingOnWearsTakesOffAndRefusesTheOtherGender) {
  PlayerInfo preview;
  preview.m_byModelKind = 1;  // male
  // The category of an item is also the index of its equip slot, so item 40 lands in slot 6. An
  // item of the other gender is refused with a message, while success is an empty text.
  EXPECT_EQ(shop::TryOnItem(preview, 1, 41, false).text, shop::Entry(136));
  EXPECT_TRUE(shop::TryOnItem(preview, 1, 40, false).text.empty());
  EXPECT_EQ(preview.GetEquip(6).m_nId, 40u);
  EXPECT_TRUE(g_ItemMgr.GetLoadAllSprites());
  shop::TryOnItem(preview, 1, 40, true);  // a double click on what is worn
  EXPECT_EQ(preview.GetEquip(6).m_nId, 0u);
  shop::TryOnItem(preview, 1, 45, false);
  // The face slot is never left empty by taking off: the basic face, 35 for a male, replaces what
  // was worn. Other categories go to 0.
  shop::TryOnItem(preview, 1, 45, true);  // a face goes back to the basic face of the gender
  EXPECT_EQ(preview.GetEquip(5).m_nId, 35u);
  // An instrument is worn as the active item and not in the equip slot of its category 16, which
  // stays empty throughout.
  shop::TryOnItem(preview, 1, 44, false);  // an instrument
  EXPECT_EQ(preview.m_nActiveItem.m_nId, 44u);
  shop::TryOnItem(preview, 1, 44, true);
  EXPECT_EQ(preview.m_nActiveItem.m_nId, 0u);
  EXPECT_EQ(preview.GetEquip(16).m_nId, 0u);

  PlayerInfo local;
  local.m_byModelKind = 1;
  local.SetEquip(13, 43, 0);
  shop::ItemPairSnapshot extra;
  extra.Take(local);
  EXPECT_EQ(shop::TryOnSet(preview, local, extra, 1, 2).text, shop::Entry(168));
  // The preview is rebuilt from the local player before the set goes on. Item 43 was never tried
  // on in the preview, so finding it there shows the copy, and the set's item 42 comes on top.
  EXPECT_TRUE(shop::TryOnSet(preview, local, extra, 1, 3).text.empty());
  EXPECT_EQ(preview.GetEquip(19).m_nId, 42u);
  EXPECT_EQ(preview.GetEquip(13).m_nId, 43u);  // copied afresh from the local player
}

TEST_F(ShopRules, APurchaseChecksGenderBagAndGemsBeforeItAsks) {
  g_MyInfo.m_byModelKind = 1;
  g_MyInfo.SetEquip(6, 40, 0);  // worn: pruned from the cart
  ASSERT_TRUE(cart.Add(CART_ITEM, 40));
  // Item 40 suits both genders, so this text comes from removing what is already worn. The removal
  // changes the cart itself, which is why the same call straight after finds nothing to say.
  EXPECT_EQ(shop::CheckPurchase(cart, 100, 30, 111, 0).text, "Cannot buy due to wrong gender.");
  EXPECT_FALSE(shop::CheckPurchase(cart, 100, 30, 111, 0).Shows());  // empty now
  ASSERT_TRUE(cart.Add(CART_ITEM, 42));
  ASSERT_TRUE(cart.Add(CART_ITEM, 43));
  // The third argument is the free room in the bag. Two items do not fit into 0 or 1 free slots,
  // and each case has its own message. These refusals keep the cart, so the same two items can be
  // asked about again.
  EXPECT_EQ(shop::CheckPurchase(cart, 100, 0, 111, 0).text, shop::Entry(138));
  EXPECT_EQ(shop::CheckPurchase(cart, 100, 1, 111, 0).text, shop::EntryWith(162, 1));
  const shop::ShopMessage ask = shop::CheckPurchase(cart, 100, 5, 111, 0);
  EXPECT_EQ(ask.kind, POPUP_CONFIRM);
  EXPECT_EQ(ask.code, 111);
  // The cart's gem total is 7, so 6 gems fall one short. Unlike the bag refusals, this one costs
  // the player the cart.
  EXPECT_EQ(shop::CheckPurchase(cart, 6, 5, 111, 0).text, shop::Entry(163));
  EXPECT_EQ(cart.GetCount(), 0);  // cleared when the gems do not cover it
}

// Removing the other gender's entries can empty the cart: the gift stops there, as the music
// shop's does, with no gift flag and no payment question.
TEST_F(ShopRules, TheGiftStopsWhenTheRecipientsGenderEmptiesTheCart) {
  ASSERT_TRUE(cart.Add(CART_ITEM, 42));  // male only
  // An item may depend on gender, so a gift first asks about the recipient. The answer goes to
  // AfterGiftGender, which removes unsuitable entries and only then asks about the payment.
  const shop::ShopMessage question = shop::StartGift(cart, 100, 112, 0);
  EXPECT_EQ(question.kind, POPUP_CONFIRM_ALT);
  EXPECT_EQ(question.text, shop::Entry(165));
  EXPECT_FALSE(shop::AfterGiftGender(cart, true, 100, 112, 0).Shows());
  EXPECT_EQ(cart.GetGiftFlag(), 0);

  ASSERT_TRUE(cart.Add(CART_ITEM, 43));
  // Item 43 suits both genders and survives the removal, so this time the flow goes on and marks
  // the cart as a gift.
  const shop::ShopMessage ask = shop::AfterGiftGender(cart, true, 100, 112, 0);
  EXPECT_EQ(ask.kind, POPUP_CONFIRM);
  EXPECT_EQ(cart.GetGiftFlag(), 1);
  // While the gift flag is set StartGift stays silent, so it has to be cleared before the next
  // gift can begin.
  cart.SetGiftFlag(0);

  cart.Clear();
  g_GameData.m_vSongs = {Song(12, false)};
  ASSERT_TRUE(cart.Add(CART_SONG, 12));
  // Songs have no gender, so the recipient question is skipped and the first popup is already the
  // payment one. This call also sets the gift flag.
  EXPECT_EQ(shop::StartGift(cart, 100, 10, 10).kind, POPUP_CONFIRM);  // songs only: the gem check
  EXPECT_FALSE(shop::StartGift(cart, 100, 10, 10).Shows());           // the gift flag is set
}

TEST_F(ShopRules, SalesOfferTheirRefundAndTheReplyEmptiesTheSlot) {
  // The refund is in gems and follows the gem price when there is one, falling back to the cash
  // price only without it. A gem price of 7 gives back 1, while 300 cash gives 600.
  EXPECT_EQ(shop::SaleRefund(42), 1u);    // gem price 7
  EXPECT_EQ(shop::SaleRefund(41), 600u);  // cash 300, no gem price
  EXPECT_EQ(shop::OfferSale(-1, 5).text, shop::Entry(131));
  EXPECT_EQ(shop::OfferSale(3, 5).text, shop::Entry(131));  // empty slot
  g_Inventory.SetSlot(3, 36, 0);
  // A basic face can be neither bought nor sold: this is the same message as when one is put into
  // the cart.
  EXPECT_EQ(shop::OfferSale(3, 5).text, shop::Entry(134));
  g_Inventory.SetSlot(3, 41, 0);
  const shop::ShopMessage offer = shop::OfferSale(3, 5);
  EXPECT_EQ(offer.kind, POPUP_CONFIRM);
  EXPECT_EQ(offer.text, "Item :   sells item41\n\r\ngain\n\n600GEM.");
  g_Inventory.SetSlot(4, 47, 3);
  EXPECT_EQ(shop::OfferSale(4, 4).text, shop::EntryWith(161, "item47"));
  // Item 47 is counted and its list kind is 1, so its owned entry lives in list 1 beside the bag
  // slot. The sale reply has to clear the entry, the slot and the selection together, or the three
  // would disagree.
  g_GameData.m_vItemLists[1].push_back(OwnedItem{47, 3, 4, 1});
  g_Inventory.SetSelected(4);
  shop::ApplySale(g_GameData, 4);
  EXPECT_TRUE(g_GameData.m_vItemLists[1].empty());
  EXPECT_EQ(g_Inventory.GetSlot(4), InventorySlot{});
  EXPECT_EQ(g_Inventory.GetSelected(), -1);
  EXPECT_EQ(shop::BagCountText(0), "");
  // The number is padded on the left to five characters, and a count of 0 shows nothing.
  EXPECT_EQ(shop::BagCountText(42), "   42");
  EXPECT_EQ(shop::LevelNameLabel(7, "Bob"), " Lv.7:Bob");
}

TEST_F(ShopRules, BoxesShowWornItemsAndWearingGoesThroughTheBag) {
  g_MyInfo.SetEquip(6, 40, 0);
  g_MyInfo.SetEquip(20, 46, 0);  // box 30: not shown
  g_MyInfo.EquipItem(44, 0);
  uint32_t boxes[myitems::kBoxes];
  // Boxes are filled by each worn item's box number and not by its equip slot: item 40 sits in
  // equip slot 6 but shows in box 1. Box 0 belongs to the active instrument.
  myitems::FillBoxes(g_MyInfo, boxes);
  EXPECT_EQ(boxes[1], 40u);
  EXPECT_EQ(boxes[0], 44u);
  EXPECT_EQ(myitems::BoxItem(g_MyInfo, 0), 44u);
  EXPECT_EQ(myitems::BoxCategory(11), 5);
  EXPECT_EQ(myitems::BoxCategory(16), -1);

  g_Inventory.SetSlot(2, 45, 0);  // a face: box 11
  // This only works out which box to ask for and changes neither the bag nor the player. The
  // change comes with the answer, in ApplyWear.
  EXPECT_EQ(myitems::WearFromBag(2)->box, 11u);
  g_Inventory.SetSlot(3, 44, 0);  // an instrument: box 0 is sent
  EXPECT_EQ(myitems::WearFromBag(3)->box, 0u);
  g_Inventory.SetSlot(4, 46, 0);  // a box above 15
  // Three different refusals with one result: a box that is not shown, an empty slot, and 30, the
  // first index past the bag.
  EXPECT_FALSE(myitems::WearFromBag(4).has_value());
  EXPECT_FALSE(myitems::WearFromBag(5).has_value());
  EXPECT_FALSE(myitems::WearFromBag(30).has_value());

  // The answer: the bag slot's item is worn, the slot gets what was worn there.
  g_Inventory.SetSlot(6, 48, 0);
  ASSERT_TRUE(myitems::ApplyWear(g_MyInfo, 1, 6));
  EXPECT_EQ(g_MyInfo.GetEquip(6).m_nId, 48u);
  EXPECT_EQ(g_Inventory.GetSlot(6).m_nItemId, 40);
  // An empty slot: the box's item goes to the first free slot.
  ASSERT_TRUE(myitems::ApplyWear(g_MyInfo, 0, 29));
  EXPECT_EQ(g_MyInfo.m_nActiveItem.m_nId, 0u);
  EXPECT_EQ(g_Inventory.GetSlot(0).m_nItemId, 44);

  bool full = false;
  // Box 1 still counts as worn after this call, since the next one gets as far as the bag check.
  // Taking off is also just a request until it is answered.
  EXPECT_TRUE(myitems::TakeOffBox(g_MyInfo, 1, full).has_value());
  FillBag();
  EXPECT_FALSE(myitems::TakeOffBox(g_MyInfo, 1, full).has_value());
  EXPECT_TRUE(full);
  EXPECT_FALSE(myitems::TakeOffBox(g_MyInfo, 7, full).has_value());  // nothing worn there
  // The flag is written on every call, so the true from the full bag does not linger and an empty
  // box is not reported as a lack of room.
  EXPECT_FALSE(full);
}

// The answer's box and slot are checked before they index the boxes and the bag.
TEST_F(ShopRules, AWearAnswerOutsideTheBoxesOrTheBagChangesNothing) {
  g_MyInfo.SetEquip(6, 40, 0);
  g_Inventory.SetSlot(0, 48, 0);
  // Each pair has one bad index beside a good one, so both checks are proved separately. 16 and 30
  // are the first values past the end, and the two large ones would turn negative in a signed
  // comparison and slip under an upper limit.
  for (auto [box, slot] : {std::pair{16u, 0u}, {1u, 30u}, {0xFFFFFFFFu, 0u}, {1u, 0x80000000u}}) {
    EXPECT_FALSE(myitems::ApplyWear(g_MyInfo, box, slot)) << box << " " << slot;
    EXPECT_EQ(g_MyInfo.GetEquip(6).m_nId, 40u);
    EXPECT_EQ(g_Inventory.GetSlot(0).m_nItemId, 48);
  }
}

TEST_F(ShopRules, TransferChecksRefuseWhatIsOwnedWornOrHasNoRoom) {
  TransferRecord item{0, 9, 40, "item40"};
  g_MyInfo.SetEquip(6, 40, 0);
  // The checks run from worn to owned to room. The test removes one obstacle at a time, so each
  // message shows that the earlier checks have passed.
  EXPECT_EQ(myitems::CheckTransfer(g_MyInfo, item), "Already equipped.");
  g_MyInfo.SetEquip(6, 0, 0);
  g_Inventory.SetSlot(5, 40, 0);
  EXPECT_EQ(myitems::CheckTransfer(g_MyInfo, item), "Already own it");
  g_Inventory.ClearSlot(5);
  EXPECT_EQ(myitems::CheckTransfer(g_MyInfo, item), "");
  FillBag();
  EXPECT_EQ(myitems::CheckTransfer(g_MyInfo, item), "No record");
  g_GameData.m_vSongs = {Song(12, true), Song(13, false)};
  EXPECT_EQ(myitems::CheckTransfer(g_MyInfo, TransferRecord{1, 0, 12, ""}), "Already purchased.");
  // The bag is still full here, yet the song passes: songs take no slot, and only owning one
  // already stops the transfer.
  EXPECT_EQ(myitems::CheckTransfer(g_MyInfo, TransferRecord{1, 0, 13, ""}), "");
}

// An answer that no transfer waits for reads nothing, whatever it says.
TEST_F(ShopRules, ATransferAnswerWithNoTransferAwaitedReadsNothing) {
  g_GameData.m_vTransfers = {TransferRecord{0, 1, 40, "a"}};
  std::string message;
  // -1 means that nothing is awaited, while 1 and 7 lie past the single entry. The index is set to
  // -1 in every case, so a stale value cannot be used by a later answer.
  for (int awaited : {-1, 1, 7}) {
    int index = awaited;
    EXPECT_FALSE(myitems::ApplyTransfer(g_GameData, 0, index, message));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(message, "");
    EXPECT_EQ(g_GameData.m_vTransfers.size(), 1u);
  }
  int index = 0;
  // The index is valid here and the negative result is what fails. The record stays in the list,
  // so the transfer can be tried again.
  EXPECT_FALSE(myitems::ApplyTransfer(g_GameData, -3, index, message));
  EXPECT_EQ(message, "Check ");
  EXPECT_EQ(g_GameData.m_vTransfers.size(), 1u);
}

TEST_F(ShopRules, TransfersFillTheBagTheCountsAndTheSongs) {
  g_GameData.m_vSongs = {Song(13, false)};
  g_GameData.m_vTransfers = {TransferRecord{0, 1, 40, "a"}, TransferRecord{0, 2, 47, "b"},
                             TransferRecord{1, 3, 13, "c"}, TransferRecord{1, 4, 99, "d"}};
  std::string message;
  // A handled record is removed and the next one moves to the front, so the index is set to 0
  // before each call. The four records are thus taken in order.
  int index = 0;
  EXPECT_TRUE(myitems::ApplyTransfer(g_GameData, 0, index, message));
  EXPECT_EQ(g_Inventory.GetSlot(0).m_nItemId, 40);
  // A counted item: its quantity into a new slot, and a new owned-item entry.
  index = 0;
  EXPECT_TRUE(myitems::ApplyTransfer(g_GameData, 0, index, message));
  EXPECT_EQ(g_Inventory.GetSlot(1), (InventorySlot{47, 5}));
  ASSERT_EQ(g_GameData.m_vItemLists[1].size(), 1u);
  EXPECT_EQ(g_GameData.m_vItemLists[1][0].m_wCount, 5);
  // Arrived again while a transfer was under way: added to its slot and capped at 9999.
  g_Inventory.AddCount(1, 9990);
  g_GameData.m_vItemLists[1][0].m_wCount = 9998;
  // Inserted at the front so that index 0 means this record and not the two songs still waiting.
  g_GameData.m_vTransfers.insert(g_GameData.m_vTransfers.begin(), TransferRecord{0, 5, 47, "e"});
  index = 0;
  EXPECT_TRUE(myitems::ApplyTransfer(g_GameData, 0, index, message));
  EXPECT_EQ(g_Inventory.GetSlot(1).m_nCount, 9999);
  EXPECT_EQ(g_GameData.m_vItemLists[1][0].m_wCount, 9999);
  index = 0;
  EXPECT_TRUE(myitems::ApplyTransfer(g_GameData, 0, index, message));
  EXPECT_EQ(g_GameData.m_vSongs[0].m_bOwned, 1u);
  // A transferred song is marked as owned and also gets its three lowest flag bits set.
  EXPECT_EQ(g_GameData.m_vSongs[0].m_nFlags & 7u, 7u);
  index = 0;
  // Song 99 is not in the catalogue. The answer still counts as handled and its record is removed,
  // and only the message tells that no song was gained.
  EXPECT_TRUE(myitems::ApplyTransfer(g_GameData, 0, index, message));
  EXPECT_EQ(message, "Fail to transfer song");
  EXPECT_TRUE(g_GameData.m_vTransfers.empty());
}

// The experience table has 100 entries: the next level's is shown only below level 99.
TEST_F(ShopRules, TheNextLevelsExperienceIsReadOnlyWithinTheTable) {
  EXPECT_EQ(g_nLevelExpBase[3], 2839);
  EXPECT_EQ(g_nLevelExpBase[4], 3978);
  EXPECT_EQ(g_nLevelExpBase[99], 5667783);
  EXPECT_EQ(myitems::NextLevelExperience(0), 884u);
  EXPECT_EQ(myitems::NextLevelExperience(98), 5667783u);
  EXPECT_FALSE(myitems::NextLevelExperience(99).has_value());
  // Adding 1 to this level wraps round to 0 and would read the first entry, so the level has to be
  // checked before the addition.
  EXPECT_FALSE(myitems::NextLevelExperience(0xFFFFFFFFu).has_value());
  EXPECT_EQ(g_nLevelExpBase.size(), 100u);  // no entry past level 99
  EXPECT_NE(myitems::PassOf(1056).name, nullptr);
  EXPECT_EQ(myitems::PassOf(3).name, nullptr);
  const std::string text = "abcdefghij";
  size_t at = 0;
  // Each call moves the position on by what it returned. The last piece may be shorter, and an
  // empty piece marks the end of the text.
  EXPECT_EQ(myitems::NextLine(text, at, 4), "abcd");
  EXPECT_EQ(myitems::NextLine(text, at, 4), "efgh");
  EXPECT_EQ(myitems::NextLine(text, at, 4), "ij");
  EXPECT_EQ(myitems::NextLine(text, at, 4), "");
}

TEST_F(ShopRules, TheMusicShopOffersUnownedSongsAndTakesPicksIntoTheCart) {
  g_GameData.m_vSongs = {Song(7, false), Song(235, false), Song(12, false), Song(3, true)};
  // Ids come highest first, owned songs are left out, and 235 is skipped although it is not owned.
  EXPECT_EQ(MusicShopSongList(), "mids=\"12\",\"7\"");
  g_GameData.m_vSongs = {Song(3, true)};
  EXPECT_EQ(MusicShopSongList(), "mids=");
  g_GameData.m_vSongs.clear();
  for (uint32_t id = 1; id <= 2100; ++id) g_GameData.m_vSongs.push_back(Song(id, false));
  // The newest 2048 ids only: 2100 down to 52 (235 is never offered).
  const std::string many = MusicShopSongList();
  // Entries are counted by their commas plus one. From 2100 down to 52 there are 2049 ids, and
  // without 235 exactly 2048 remain.
  ASSERT_EQ(static_cast<size_t>(std::count(many.begin(), many.end(), ',')) + 1, kMusicShopSongsMax);
  EXPECT_EQ(many.substr(0, 12), "mids=\"2100\",");
  EXPECT_EQ(many.substr(many.size() - 5), ",\"52\"");

  EXPECT_TRUE(musicshop::PickSong(cart, "12").added);
  const musicshop::PickOutcome again = musicshop::PickSong(cart, "12");
  EXPECT_EQ(again.message.text, "Already have the songs.");
  EXPECT_EQ(again.message.code, 7102);
  // The whole text must be a number: digits followed by anything else are refused and not read as
  // 12.
  EXPECT_FALSE(musicshop::PickSong(cart, "12x").added);
  EXPECT_FALSE(musicshop::PickSong(cart, "").added);
  // Song 12 is already in the cart, so ids 20 to 28 bring it to ten. Song 40 is new to the cart,
  // which leaves the limit as the reason for its refusal.
  for (uint32_t id = 20; cart.CountSongs() < 10; ++id) ASSERT_TRUE(musicshop::PickSong(cart, std::to_string(id)).added);
  const musicshop::PickOutcome eleventh = musicshop::PickSong(cart, "40");
  EXPECT_EQ(eleventh.message.text, "Can hold max 10..");
  EXPECT_FALSE(eleventh.openCart);
  EXPECT_EQ(cart.CountSongs(), 10);
}

}  // namespace
