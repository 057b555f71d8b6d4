// ItemMgr: the avatar-item catalogue and the item-set table read once from the avatar archive, the
// id lists by category, brand and set, and the item sprites, loaded on demand, shared by file name
// between every item that names them, and given up by the idle items when memory runs short. One
// static instance, g_ItemMgr, lives for the whole program.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Avatar/ItemFormat.h"
#include "Network/PlayerInfo.h"

class DXSurface;

// Item sprites belong to the item manager and to no surface-manager group.
constexpr int ITEM_SPRITE_GROUP = 2;
constexpr int ITEM_SPRITE_ARCHIVE = 0;   // the avatar archive
constexpr int ITEM_SPRITE_SMALL = 0;     // the item's small picture
constexpr int ITEM_SPRITE_LARGE = 1;     // the item's large picture
constexpr uint32_t ITEM_POSE_LARGE = 2;  // the pose code of the large picture
constexpr uint8_t ITEM_GENDER_BOTH = 2;

// The effect a ring carries in its counted byte: rings are the items of list kinds 2 and 3.
constexpr uint8_t RING_EFFECT_NONE = 0;                 // not a ring
constexpr uint8_t RING_EFFECT_MIRROR = 2;               // mirrored lanes (list kind 2)
constexpr uint8_t RING_EFFECT_SHUFFLE = 3;              // shuffled lanes (list kind 2)
constexpr uint8_t RING_EFFECT_SHUFFLE_PER_MEASURE = 4;  // lanes shuffled per measure (list kind 2)
constexpr uint8_t RING_EFFECT_VISIBILITY_FIRST = 5;     // 5, 6 and 7: the three visibility rings (list kind 3)
constexpr uint8_t RING_EFFECT_VISIBILITY_LAST = 7;

struct ItemRecord {
  uint32_t m_nId = 0;
  uint8_t m_byCategory = 0;  // 0 to 24, the equipment pair of the item
  uint8_t m_byBrand = 0;     // 0 to 11
  uint16_t m_wFlags = 0;     // bits 7 to 10 the gender; 2048 and above a new item
  uint16_t m_wQuantity = 0;  // what one transfer adds to a counted item's bag slot
  uint8_t m_byCounted = 0;   // counted consumable; a ring's effect for ring items
  uint8_t m_byListKind = 0;  // the owned-item list 0 to 3 of the item
  uint8_t m_byThird = 0;     // carried
  uint32_t m_nGemPrice = 0;
  uint32_t m_nCashPrice = 0;
  uint8_t m_byBox = 0;  // equipment box 0 to 15 of the my-items screen
  std::string m_strName;
  std::string m_strDescription;
  uint32_t m_nHolders = 0;                         // users that hold the item's sprites
  uint32_t m_bLoading = 0;                         // 1 while the item's sprites are being loaded
  std::string m_strSprites[itemfile::kSprites];    // empty: no sprite
  DXSurface* m_pSprites[itemfile::kSprites] = {};  // shared, owned by the item manager's cache

  // 0 or 1 one gender, 2 both.
  uint8_t GetGender() const { return static_cast<uint8_t>((m_wFlags >> 7) & 0xF); }
  bool IsNew() const { return m_wFlags >= 2048; }
};

struct SetRecord {
  uint32_t m_nId = 0;
  uint32_t m_aItems[itemfile::kSetItems] = {};
  uint32_t m_aPrices[itemfile::kSetItems] = {};
  uint32_t m_aSalePrices[itemfile::kSetItems] = {};
  uint8_t m_byBrand = 0;   // bits 0 to 6 the brand slot; bit 7 carried
  uint8_t m_byGender = 0;  // bits 6 and 7 the gender: 0 or 1, 2 both, 3 neither
  uint8_t m_byItemCount = 0;
  uint8_t m_bySale = 0;  // non-zero: sold at the sum of the sale prices
  std::string m_strName;
  std::string m_strDescription;
  uint8_t m_byLast = 0;  // carried

  uint8_t GetBrand() const { return m_byBrand & 0x7F; }
  uint8_t GetGender() const { return static_cast<uint8_t>(m_byGender >> 6); }
};

class ItemMgr : public ItemCatalogue {
 public:
  ItemMgr();
  ~ItemMgr() override;
  ItemMgr(const ItemMgr&) = delete;
  ItemMgr& operator=(const ItemMgr&) = delete;

  // Loads the catalogue from the archive file at the path, then the set table from archive 0: 0
  // when both loaded, 1 otherwise (also when a file follows the catalogue's entry).
  int CheckData(const char* archivePath);
  // The readers behind CheckData, over the bytes of one file; false ends the load (records read
  // before the failing one stay).
  bool ReadCatalogue(const uint8_t* data, size_t size);
  bool ReadSetTable(const uint8_t* data, size_t size);

  // The record of the id; null when the id is not below the record count.
  const ItemRecord* GetItem(uint32_t id) const;
  ItemRecord* GetItem(uint32_t id);
  // True when the catalogue defines an item of that id (a record that is not a gap).
  bool IsKnownItem(uint32_t id) const;
  size_t GetItemCount() const { return m_vItems.size(); }
  const SetRecord* GetSet(uint32_t id) const;
  size_t GetSetCount() const { return m_vSets.size(); }

  // The ids of one category and brand slot, as the file gave them in reverse; false for a category
  // above 24 or a brand above 11.
  bool GetBrandList(uint32_t category, uint32_t brand, std::vector<uint32_t>& out) const;
  // The ids of brand slots 1 to 11 of the category, highest first (replaces out's contents).
  void GetCategoryList(uint32_t category, std::vector<uint32_t>& out) const;
  // Appends the set ids of brand 1 to 11; false (nothing appended) for any other brand.
  bool GetSetList(uint32_t brand, std::vector<uint32_t>& out) const;
  // Appends the set ids of brands 1 to 11 and sorts the whole vector highest first.
  void GetAllSets(std::vector<uint32_t>& out) const;

  // Loads the item's sprites from the avatar archive and counts one holder. False for id 0, an id
  // not below the record count, or a sprite that cannot be made.
  bool LoadItemSprites(uint32_t id);
  // The sprite of the pose (see PoseSpriteIndex); null for an id not below the record count.
  DXSurface* GetItemSprite(uint32_t id, uint32_t poseCode) const;
  bool AddSpriteHolder(uint32_t id);
  // One more holder of the item's sprites, loading them first when the pose's sprite is not there.
  bool HoldItemSprites(uint32_t id, uint32_t poseCode);
  bool ReleaseItemSprites(uint32_t id);
  // Every sprite of the items that nobody holds or loads gives up its device surfaces (Release...)
  // or its device surfaces and pixels (Free...). A sprite that a held item shares stays.
  void ReleaseIdleSurfaces();
  int FreeIdleSprites();
  // Deletes every sprite (shutdown, before the display goes); the records forget them.
  void ClearSprites();
  size_t GetCachedSpriteCount() const { return m_Cache.size(); }

  void SetLoadAllSprites(bool flag) { m_bLoadAllSprites = flag; }
  bool GetLoadAllSprites() const { return m_bLoadAllSprites; }

  // The ring effect of a known item of list kind 2 or 3 (its counted byte); RING_EFFECT_NONE for
  // any other item and for an unknown id.
  uint8_t GetRingEffect(uint32_t id) const;

  // ItemCatalogue, for the player records: the category of a known item, else -1.
  int GetItemCategory(uint32_t id) const override;

  // The sprite index 0 to 41 of a pose code, -1 for none.
  static int PoseSpriteIndex(uint32_t poseCode);
  // The file name of a stored sprite name: its last three characters become "kxs"; empty for a
  // name shorter than three characters or of 256 bytes or more.
  static std::string SpriteFileName(const std::string& stored);

 private:
  template <typename Fn>
  void ForEachIdleSprite(Fn fn);

  std::vector<ItemRecord> m_vItems;
  std::vector<uint32_t> m_vLists[itemfile::kCategories][itemfile::kBrands];
  std::map<std::string, std::unique_ptr<DXSurface>> m_Cache;  // by sprite file name
  std::vector<SetRecord> m_vSets;
  std::vector<uint32_t> m_vSetLists[itemfile::kBrands];
  bool m_bLoadAllSprites = false;
};

extern ItemMgr g_ItemMgr;
