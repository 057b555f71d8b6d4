// The bag's slots with their sprite holds, and the purchase cart: entries, totals, the content
// kind, pruning, the gender filter and the payment query.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AvatarFixture.h"

namespace {

using avatartest::Item;

// Items 0 to 11, sets 0 to 8 and songs 100 to 102, with a few varied so that each rule of the bag
// and the cart has an entry to act on. The bag is the global g_Inventory, so its slots must be
// emptied after each test; the cart is a fresh member.
class InventoryCartTest : public avatartest::AvatarTest {
 protected:
  void SetUp() override {
    // The base comes first: it sets the archive's path and clears the game data that is filled
    // below.
    AvatarTest::SetUp();
    std::vector<assets::ItemSpec> items;
    for (uint32_t id = 0; id < 12; ++id)
      items.push_back(Item(id, 6, 1, "item " + std::to_string(id), {"p.bmp", "q.bmp"}));
    items[1].listKind = 0;    // owned for good once in the bag
    items[2].listKind = 1;    // restockable
    items[3].flags = 1 << 7;  // male only
    items[4].flags = 0;       // female only
    items[5].cashPrice = 700, items[5].gemPrice = 30;
    items[6].name = std::string(254, 'n') + "\xB0\xA1";  // a double-byte character across the 255th byte
    items[7].listKind = 2;
    std::vector<assets::SetSpec> sets(9);
    for (uint32_t id = 0; id < sets.size(); ++id) {
      sets[id].id = id;
      sets[id].name = "set " + std::to_string(id);
      // A set costs the sum of its five prices: 150 normally, 1 + 2 + 3 + 4 + 5 = 15 on sale.
      sets[id].prices = {10, 20, 30, 40, 50};
      sets[id].salePrices = {1, 2, 3, 4, 5};
    }
    sets[3].sale = 1;
    sets[4].gender = 1 << 6;  // male
    WriteArchive(items, sets, {"p.kxs", "q.kxs"});
    ASSERT_EQ(g_ItemMgr.CheckData("Image\\Avatar.vqa"), 0);

    g_GameData.m_vSongs.resize(3);
    // The second title has a space as its 20th byte. The third has 19 digits, so its double-byte
    // character covers bytes 20 and 21.
    const char* titles[3] = {"Short", "A title longer than twenty bytes", "0123456789012345678\xB0\xA1tail"};
    for (uint32_t i = 0; i < 3; ++i) {
      SongEntry& song = g_GameData.m_vSongs[i];
      // A song's id is read from the start of its raw header and its title from byte 108, so both
      // are written there directly.
      ByteWriter w(song.m_Header, sizeof song.m_Header);
      w.U32(100 + i);
      ByteWriter(song.m_Header, sizeof song.m_Header, 108).Text(titles[i], 64);
    }
    g_GameData.m_vSongs[0].m_nGemPrice = 300;
    g_GameData.m_vSongs[1].m_nCashPrice = 50, g_GameData.m_vSongs[1].m_nGemPrice = 9;
    g_GameData.m_vSongs[2].m_bOwned = 1;
  }
  void TearDown() override {
    // The slots give back their sprite holds before the sprites are cleared and the base takes the
    // archive away.
    for (int i = 0; i < INVENTORY_SLOT_COUNT; ++i) g_Inventory.ClearSlot(i);
    g_ItemMgr.ClearSprites();
    AvatarTest::TearDown();
  }
  ShopCart m_Cart;
};

TEST_F(InventoryCartTest, SlotsAreCheckedAtBothEndsAndHoldTheirSprites) {
  // Valid slots are 0 to 29. The last value is the lowest int, spelled as a subtraction because
  // 2147483648 does not fit an int literal.
  for (int index : {-1, 30, -2147483647 - 1}) {
    EXPECT_FALSE(g_Inventory.SetSlot(index, 5, 1)) << index;
    EXPECT_EQ(g_Inventory.GetSlot(index), InventorySlot{}) << index;
    g_Inventory.ClearSlot(index);
    g_Inventory.AddCount(index, 5);
    EXPECT_FALSE(g_Inventory.UseOne(index, 0));
    EXPECT_EQ(g_Inventory.GetHeldSprite(index), nullptr);
  }
  ASSERT_TRUE(g_Inventory.SetSlot(0, 5, 9990));
  EXPECT_EQ(g_ItemMgr.GetItem(5)->m_nHolders, 1u);
  EXPECT_EQ(g_Inventory.GetHeldSprite(0), g_ItemMgr.GetItem(5)->m_pSprites[ITEM_SPRITE_LARGE]);
  ASSERT_TRUE(g_Inventory.SetSlot(1, 5, 1));  // already loaded: one more holder
  EXPECT_EQ(g_ItemMgr.GetItem(5)->m_nHolders, 2u);
  // 9990 + 20 would be 10010; a slot stops at 9999.
  g_Inventory.AddCount(0, 20);
  EXPECT_EQ(g_Inventory.GetSlot(0).m_nCount, 9999);
  // Slot 1 holds one more of item 5, yet the answer stays at 9999 and not 10000.
  EXPECT_EQ(g_Inventory.GetCount(5), 9999);
  EXPECT_EQ(g_Inventory.FindItem(5), 0);
  EXPECT_EQ(g_Inventory.FindFree(), 2);

  // Using the last one hides the picture; the hold is given back once, when the slot changes.
  EXPECT_FALSE(g_Inventory.UseOne(1, 6));
  EXPECT_TRUE(g_Inventory.UseOne(1, 5));
  // The slot is already at zero, but still names item 5: the use succeeds and the count does not
  // go below zero.
  EXPECT_TRUE(g_Inventory.UseOne(1, 5));
  EXPECT_EQ(g_Inventory.GetSlot(1).m_nCount, 0);
  EXPECT_EQ(g_Inventory.GetHeldSprite(1), nullptr);
  ASSERT_TRUE(g_Inventory.SetSlot(1, 6, 3));
  // Only slot 0 still holds item 5. Giving the hold back at each use as well would have brought
  // this to zero too early.
  EXPECT_EQ(g_ItemMgr.GetItem(5)->m_nHolders, 1u);
  g_Inventory.ClearSlot(0);
  EXPECT_EQ(g_ItemMgr.GetItem(5)->m_nHolders, 0u);
  EXPECT_EQ(g_Inventory.GetSlot(0), InventorySlot{});

  // Filling every slot also replaces the 6 in slot 1, so its hold must be gone below, and item 7
  // gains one holder for each of the 30 slots.
  for (int i = 0; i < INVENTORY_SLOT_COUNT; ++i) g_Inventory.SetSlot(i, 7, 1);
  EXPECT_FALSE(g_Inventory.SetFirstFree(8, 1));
  EXPECT_EQ(g_ItemMgr.GetItem(6)->m_nHolders, 0u);
  EXPECT_EQ(g_ItemMgr.GetItem(7)->m_nHolders, 30u);
}

TEST_F(InventoryCartTest, EntriesAndTotals) {
  EXPECT_TRUE(m_Cart.Add(CART_ITEM, 5));
  EXPECT_FALSE(m_Cart.Add(CART_ITEM, 5));
  EXPECT_TRUE(m_Cart.Add(CART_SET, 5));  // the same id once as an item and once as a set
  // Item 0 is in the catalogue, but the cart refuses id 0. The next four fail on ids just not in
  // the tables and on an unknown kind.
  EXPECT_FALSE(m_Cart.Add(CART_ITEM, 0));
  EXPECT_FALSE(m_Cart.Add(CART_ITEM, 99));
  EXPECT_FALSE(m_Cart.Add(CART_SET, 9));
  EXPECT_FALSE(m_Cart.Add(CART_SONG, 7));
  EXPECT_FALSE(m_Cart.Add(3, 1));
  EXPECT_TRUE(m_Cart.Add(CART_SONG, 100));
  EXPECT_TRUE(m_Cart.Add(CART_SONG, 101));
  EXPECT_TRUE(m_Cart.Add(CART_SET, 3));  // on sale
  // Item 5: 700 cash and 30 gems; set 5 (gems) 150; song 100: 300 gems; song 101: 50 cash; set 3 15.
  EXPECT_EQ(m_Cart.GetCashTotal(), 700u + 50 + 15);
  EXPECT_EQ(m_Cart.GetGemTotal(), 30u + 150 + 300);
  EXPECT_EQ(m_Cart.CountItems(), 1);
  EXPECT_EQ(m_Cart.CountSongs(), 2);
  EXPECT_EQ(m_Cart.CountSets(), 2);
  // Items, songs and sets together give 3; once only songs are left the kind is 1.
  EXPECT_EQ(m_Cart.GetContentKind(), 3);
  EXPECT_EQ(std::string(m_Cart.GetEntry(3)->m_szName), "A title longer than ..");
  EXPECT_EQ(m_Cart.GetEntry(-1), nullptr);
  EXPECT_EQ(m_Cart.GetEntry(5), nullptr);
  // Entries are grouped by kind, each group numbered from 1 in the order added, so set 5 comes
  // before set 3.
  EXPECT_EQ(m_Cart.BuildQuery(), "&aid1=5&sid1=100&sid2=101&tid1=5&tid2=3");

  EXPECT_TRUE(m_Cart.Remove(CART_ITEM, 5));
  EXPECT_FALSE(m_Cart.Remove(CART_ITEM, 5));
  EXPECT_TRUE(m_Cart.Remove(CART_SET, 5));
  EXPECT_TRUE(m_Cart.Remove(CART_SET, 3));
  EXPECT_EQ(m_Cart.GetContentKind(), 1);
  EXPECT_TRUE(m_Cart.Remove(CART_SONG, 100));
  EXPECT_TRUE(m_Cart.Remove(CART_SONG, 101));
  EXPECT_EQ(m_Cart.GetContentKind(), 1);  // an empty cart keeps the last kind
  EXPECT_EQ(m_Cart.GetCashTotal(), 0u);
  m_Cart.SetGiftFlag(1);
  // Unlike removing the last entry, Clear sets the content kind back to 0; the gift flag outlives
  // it.
  m_Cart.Clear();
  EXPECT_EQ(m_Cart.GetContentKind(), 0);
  EXPECT_EQ(m_Cart.GetGiftFlag(), 1);
  EXPECT_EQ(m_Cart.BuildQuery(), "");
  ASSERT_TRUE(m_Cart.Add(CART_SET, 6));
  EXPECT_EQ(m_Cart.BuildQuery(), "&tid1=6");
}

TEST_F(InventoryCartTest, NamesAreCutAtCharacterBoundaries) {
  ASSERT_TRUE(m_Cart.Add(CART_ITEM, 6));
  // The name is 256 bytes long. A cut at 255 would leave half a character, so the whole character
  // is dropped, and no dots are added.
  EXPECT_EQ(std::string(m_Cart.GetEntry(0)->m_szName), std::string(254, 'n'));
  ASSERT_TRUE(m_Cart.Add(CART_SONG, 102));  // the 20th byte starts a double-byte character
  // A song title keeps the character that crosses the limit, giving 21 bytes before the dots.
  EXPECT_EQ(std::string(m_Cart.GetEntry(1)->m_szName), "0123456789012345678\xB0\xA1..");
  ASSERT_TRUE(m_Cart.Add(CART_SONG, 100));
  EXPECT_EQ(std::string(m_Cart.GetEntry(2)->m_szName), "Short");
  EXPECT_EQ(FirstPieceByBytes("abc", 20), "abc");
}

// Add takes entries whatever the player owns, wears or may wear; Prune judges that later, against
// the bag, the equipment and the model kind set up here.
TEST_F(InventoryCartTest, PruneRemovesWhatMayNotBeBoughtNow) {
  g_MyInfo.SetModelKind(0);         // female
  g_Inventory.SetSlot(0, 1, 1);     // list kind 0: owned for good
  g_Inventory.SetSlot(1, 2, 9999);  // restockable but full
  g_Inventory.SetSlot(2, 7, 5);     // restockable
  g_MyInfo.SetEquipId(6, 8);        // worn
  for (uint32_t id : {1u, 2u, 3u, 4u, 7u, 8u, 9u}) ASSERT_TRUE(m_Cart.Add(CART_ITEM, id)) << id;
  ASSERT_TRUE(m_Cart.Add(CART_SET, 4));  // male set
  ASSERT_TRUE(m_Cart.Add(CART_SET, 1));
  ASSERT_TRUE(m_Cart.Add(CART_SONG, 100));
  ASSERT_TRUE(m_Cart.Add(CART_SONG, 102));  // owned
  // The result is the number of entries left, not removed: of 11, six go (items 1, 2, 3 and 8, set
  // 4, song 102) and five stay, in their old order.
  EXPECT_EQ(m_Cart.Prune(), 5);
  std::vector<std::pair<int32_t, uint32_t>> left;
  for (int i = 0; i < m_Cart.GetCount(); ++i) left.emplace_back(m_Cart.GetEntry(i)->m_nKind, m_Cart.GetEntry(i)->m_nId);
  EXPECT_EQ(left, (std::vector<std::pair<int32_t, uint32_t>>{
                      {CART_ITEM, 4}, {CART_ITEM, 7}, {CART_ITEM, 9}, {CART_SET, 1}, {CART_SONG, 100}}));
  // Song 100 alone accounts for the 300 gems; the set that stayed adds none.
  EXPECT_EQ(m_Cart.GetGemTotal(), 300u);

  // This too returns what is left: one of five entries goes, so 4.
  EXPECT_EQ(m_Cart.RemoveByGender(1), 4);  // the female item goes; both-gender entries and songs stay
  EXPECT_EQ(m_Cart.GetCount(), 4);
}

}  // namespace
