// The item manager: the catalogue as the avatar archive's last entry, the set table, the lists,
// the refusals of damaged tables, and the shared sprites with their holders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AvatarFixture.h"
#include "Display/DXSurface.h"
#include "Vocabulary/StateIds.h"

namespace {

using avatartest::Item;

class ItemMgrTest : public avatartest::AvatarTest {
 protected:
  std::vector<assets::ItemSpec> Items() {
    return {Item(3, 6, 2, "hat b"),        Item(1, 6, 2, "hat a", {"s0.bmp", "s1.bmp", "", "pose.bmp"}),
            Item(4, 6, 0, "hidden hat"),   Item(2, 6, 5, "hat c", {"s0.xyz", "other.bmp"}),
            Item(5, 30, 1, "no category"), Item(0, 0, 1, "item zero")};
  }
  std::vector<assets::SetSpec> Sets() {
    assets::SetSpec a, b, c;
    a.id = 1, a.brand = 3, a.items = {1, 2};
    b.id = 2, b.brand = 3 | 0x80, b.items = {3};
    c.id = 0, c.brand = 0;
    return {a, b, c};
  }
  std::vector<std::string> SpriteFiles() { return {"s0.kxs", "s1.kxs", "pose.kxs", "other.kxs"}; }
  ItemMgr m_Mgr;
};

TEST_F(ItemMgrTest, ReadsTheCatalogueAndTheSetsIntoTheirLists) {
  ASSERT_NE(m_Mgr.GetItem(0), nullptr);  // the empty placeholder before any load
  EXPECT_TRUE(m_Mgr.GetItem(0)->m_strName.empty());
  WriteArchive(Items(), Sets(), SpriteFiles());
  ASSERT_EQ(m_Mgr.CheckData("Image\\Avatar.vqa"), 0);

  EXPECT_EQ(m_Mgr.GetItemCount(), 6u);
  EXPECT_EQ(m_Mgr.GetItem(0)->m_strName, "item zero");
  EXPECT_EQ(m_Mgr.GetItem(1)->m_strDescription, "hat a description");
  EXPECT_EQ(m_Mgr.GetItem(1)->m_strSprites[3], "pose.bmp");
  EXPECT_EQ(m_Mgr.GetItem(6), nullptr);
  std::vector<uint32_t> ids;
  EXPECT_TRUE(m_Mgr.GetBrandList(6, 2, ids));
  EXPECT_EQ(ids, (std::vector<uint32_t>{1, 3}));  // the reverse of file order
  EXPECT_FALSE(m_Mgr.GetBrandList(25, 0, ids));
  EXPECT_FALSE(m_Mgr.GetBrandList(0, 12, ids));
  m_Mgr.GetCategoryList(6, ids);
  EXPECT_EQ(ids, (std::vector<uint32_t>{3, 2, 1}));  // brand 0 left out, highest first
  EXPECT_EQ(m_Mgr.GetItemCategory(5), 30);           // stored, though listed nowhere
  EXPECT_EQ(m_Mgr.GetItemCategory(9), -1);

  ASSERT_EQ(m_Mgr.GetSetCount(), 3u);
  EXPECT_EQ(m_Mgr.GetSet(2)->GetBrand(), 3);
  ids.clear();
  EXPECT_TRUE(m_Mgr.GetSetList(3, ids));
  EXPECT_EQ(ids, (std::vector<uint32_t>{2, 1}));
  EXPECT_FALSE(m_Mgr.GetSetList(0, ids));
  EXPECT_FALSE(m_Mgr.GetSetList(12, ids));
  ids = {7};
  m_Mgr.GetAllSets(ids);
  EXPECT_EQ(ids, (std::vector<uint32_t>{7, 2, 1}));
}

TEST_F(ItemMgrTest, AnArchiveWhoseLastEntryIsNotTheCatalogueIsRefused) {
  WriteArchive(Items(), Sets(), SpriteFiles(), true, /*fileAfter=*/true);
  EXPECT_EQ(m_Mgr.CheckData("Image\\Avatar.vqa"), 1);
  EXPECT_EQ(m_Mgr.CheckData("Image\\Missing.vqa"), 1);
}

TEST_F(ItemMgrTest, AMissingSetTableIsReportedAndRefused) {
  WriteArchive(Items(), Sets(), SpriteFiles(), /*withSets=*/false);
  EXPECT_EQ(m_Mgr.CheckData("Image\\Avatar.vqa"), 1);
  ASSERT_EQ(m_Services.Notices().size(), 1u);
  EXPECT_EQ(m_Services.Notices()[0].first, int(POPUP_CODE_QUIT));
}

TEST_F(ItemMgrTest, DamagedTablesEndTheLoadWithoutReadingBeyondTheirBytes) {
  // An id not below the count ends the load; what was read before it stays.
  std::vector<assets::ItemSpec> items = {Item(1, 6, 2, "kept"), Item(2, 6, 2, "too high")};
  const assets::Bytes table = assets::BuildItemCatalogue(items);
  EXPECT_FALSE(m_Mgr.ReadCatalogue(table.data(), table.size()));
  EXPECT_EQ(m_Mgr.GetItem(1)->m_strName, "kept");

  // Counts and text lengths beyond the bytes left, and every cut of a good table.
  items = {Item(0, 1, 1, "zero", {"a.bmp"}), Item(1, 6, 2, "one")};
  const assets::Bytes good = assets::BuildItemCatalogue(items);
  EXPECT_TRUE(m_Mgr.ReadCatalogue(good.data(), good.size()));
  for (size_t cut = 0; cut < good.size(); ++cut) EXPECT_FALSE(m_Mgr.ReadCatalogue(good.data(), cut)) << cut;
  const assets::Bytes huge = assets::BuildItemCatalogue(items, 0x7FFFFFFF);
  EXPECT_FALSE(m_Mgr.ReadCatalogue(huge.data(), huge.size()));
  assets::Bytes longName = good;
  longName[4 + 22] = 0xFF;  // the first name's length
  longName[4 + 22 + 3] = 0x7F;
  EXPECT_FALSE(m_Mgr.ReadCatalogue(longName.data(), longName.size()));

  assets::SetSpec set;
  set.id = 0;
  const assets::Bytes sets = assets::BuildSetTable({set});
  EXPECT_TRUE(m_Mgr.ReadSetTable(sets.data(), sets.size()));
  for (size_t cut = 0; cut < sets.size(); ++cut) EXPECT_FALSE(m_Mgr.ReadSetTable(sets.data(), cut)) << cut;
}

TEST_F(ItemMgrTest, RingsCarryTheirEffect) {
  std::vector<assets::ItemSpec> items = {Item(0, 0, 0, "zero"), Item(1, 24, 5, "mirror"), Item(2, 24, 5, "fade"),
                                         Item(3, 6, 1, "counted hat")};
  items[1].listKind = 2, items[1].counted = RING_EFFECT_MIRROR;
  items[2].listKind = 3, items[2].counted = 6;
  items[3].counted = 1;
  const assets::Bytes table = assets::BuildItemCatalogue(items);
  ASSERT_TRUE(m_Mgr.ReadCatalogue(table.data(), table.size()));
  EXPECT_EQ(m_Mgr.GetRingEffect(1), RING_EFFECT_MIRROR);
  EXPECT_EQ(m_Mgr.GetRingEffect(2), 6);
  EXPECT_EQ(m_Mgr.GetRingEffect(3), RING_EFFECT_NONE);
  EXPECT_EQ(m_Mgr.GetRingEffect(9), RING_EFFECT_NONE);
}

TEST_F(ItemMgrTest, PoseCodesChooseTheirSprites) {
  const struct {
    uint32_t pose;
    int index;
  } cases[] = {{1, 0},     {3, 0},    {2, 1},      {0, 2},      {0x40, 3},   {0x08, 4},   {0x10, 6}, {0x18, 8},
               {0x20, 10}, {0x28, 2}, {0x140, 13}, {0x200, 22}, {0x400, 32}, {0x460, 41}, {0x300, 2}};
  for (const auto& c : cases) EXPECT_EQ(ItemMgr::PoseSpriteIndex(c.pose), c.index) << std::hex << c.pose;
  EXPECT_EQ(ItemMgr::SpriteFileName("hat.bmp"), "hat.kxs");
  EXPECT_EQ(ItemMgr::SpriteFileName("ab"), "");
  EXPECT_EQ(ItemMgr::SpriteFileName(std::string(256, 'a')), "");
}

TEST_F(ItemMgrTest, ItemsNamingOneFileShareItsSprite) {
  WriteArchive(Items(), Sets(), SpriteFiles());
  ASSERT_EQ(m_Mgr.CheckData("Image\\Avatar.vqa"), 0);
  ASSERT_TRUE(m_Mgr.LoadItemSprites(1));
  ASSERT_TRUE(m_Mgr.LoadItemSprites(2));
  EXPECT_FALSE(m_Mgr.LoadItemSprites(0));
  EXPECT_FALSE(m_Mgr.LoadItemSprites(6));
  EXPECT_EQ(m_Mgr.GetCachedSpriteCount(), 4u);
  DXSurface* shared = m_Mgr.GetItemSprite(1, 1);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(m_Mgr.GetItemSprite(2, 1), shared);  // "s0.xyz" and "s0.bmp" both name s0.kxs
  EXPECT_EQ(shared->GetLoadState(), LOADSTATE_PIXELS);
  EXPECT_EQ(m_Mgr.GetItemSprite(1, 0x40), m_Mgr.GetItemSprite(1, 0x40));
  EXPECT_NE(m_Mgr.GetItemSprite(1, 0x40), nullptr);  // sprite 3
  EXPECT_EQ(m_Mgr.GetItemSprite(1, 0), nullptr);     // sprite 2 has no name
  EXPECT_EQ(m_Mgr.GetItemSprite(9, 1), nullptr);
  EXPECT_EQ(m_Mgr.GetItem(1)->m_nHolders, 1u);
  EXPECT_EQ(m_Mgr.GetItem(1)->m_bLoading, 0u);
}

TEST_F(ItemMgrTest, HoldersKeepShownSpritesFromBeingFreed) {
  WriteArchive(Items(), Sets(), SpriteFiles());
  ASSERT_EQ(m_Mgr.CheckData("Image\\Avatar.vqa"), 0);
  ASSERT_TRUE(m_Mgr.LoadItemSprites(1));  // held (an avatar shows it)

  // The item shop's list loads the pictures only; it holds them as every load does, and its
  // release gives that hold back without touching the avatar's.
  m_Services.screen = SCREEN_ITEM_SHOP;
  ASSERT_TRUE(m_Mgr.LoadItemSprites(2));
  EXPECT_NE(m_Mgr.GetItemSprite(2, 2), nullptr);
  EXPECT_EQ(m_Mgr.GetItem(2)->m_pSprites[2], nullptr);  // nothing past the large picture
  EXPECT_EQ(m_Mgr.GetItem(2)->m_nHolders, 1u);
  EXPECT_EQ(m_Mgr.GetItem(2)->m_bLoading, 0u);
  ASSERT_TRUE(m_Mgr.LoadItemSprites(1));
  EXPECT_TRUE(m_Mgr.ReleaseItemSprites(1));
  EXPECT_EQ(m_Mgr.GetItem(1)->m_nHolders, 1u);
  EXPECT_TRUE(m_Mgr.ReleaseItemSprites(2));

  // Item 2 is idle now, but its small picture is item 1's as well: only its own sprite goes.
  m_Mgr.FreeIdleSprites();
  EXPECT_EQ(m_Mgr.GetItemSprite(1, 1)->GetLoadState(), LOADSTATE_PIXELS);
  EXPECT_EQ(m_Mgr.GetItemSprite(2, 2)->GetLoadState(), LOADSTATE_FREED);

  EXPECT_TRUE(m_Mgr.ReleaseItemSprites(1));
  EXPECT_TRUE(m_Mgr.ReleaseItemSprites(1));  // already 0: stays 0
  EXPECT_EQ(m_Mgr.GetItem(1)->m_nHolders, 0u);
  EXPECT_FALSE(m_Mgr.ReleaseItemSprites(0));
  m_Mgr.FreeIdleSprites();
  EXPECT_EQ(m_Mgr.GetItemSprite(1, 1)->GetLoadState(), LOADSTATE_FREED);
  m_Mgr.ClearSprites();
  EXPECT_EQ(m_Mgr.GetItemSprite(1, 1), nullptr);
  EXPECT_EQ(m_Mgr.GetCachedSpriteCount(), 0u);
}

}  // namespace
