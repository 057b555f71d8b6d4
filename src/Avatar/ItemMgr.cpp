// ItemMgr: reading the item catalogue and the set table, the id lists, and the shared item sprites.
#include "Avatar/ItemMgr.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "Display/DXSurface.h"
#include "Platform/Text.h"
#include "Utility/AppServices.h"
#include "Utility/ArchiveAccess.h"
#include "Utility/ErrorBox.h"
#include "Utility/File.h"
#include "Utility/PackFormat.h"
#include "Utility/PackingFile.h"
#include "Vocabulary/StateIds.h"

namespace {

// The bytes of an entry: what its size gives, no more than the file holds after its offset.
std::vector<uint8_t> ReadEntryBytes(File& file, uint32_t offset, uint32_t size) {
  // In a file of 1000 bytes, offset 900 with size 200 gives 100 bytes; an offset past the end
  // gives none.
  const uint32_t fileSize = file.GetSize();
  const uint32_t available = offset <= fileSize ? fileSize - offset : 0;
  std::vector<uint8_t> bytes(std::min(size, available));
  if (bytes.empty()) return bytes;
  if (file.Seek(static_cast<int32_t>(offset), 0) == File::kSeekError) return {};
  // A short read shrinks the vector, so the parser sees just the bytes that were really read.
  bytes.resize(file.Read(bytes.data(), static_cast<uint32_t>(bytes.size())));
  return bytes;
}

bool IsItemShopCurrent() {
  AppServices* app = GetAppServices();
  return app != nullptr && app->GetCurrentScreen() == SCREEN_ITEM_SHOP;
}

}  // namespace

// One blank record stands at index 0, so GetItem(0) has a record even before a catalogue is read.
ItemMgr::ItemMgr() { m_vItems.resize(1); }

ItemMgr::~ItemMgr() {
  ClearSprites();
  // The registration is taken back only if it names this manager; another registered one stays.
  if (GetItemCatalogue() == this) SetItemCatalogue(nullptr);
}

// Returns 0 when both the catalogue and the set table were read, 1 on any failure. The catalogue
// comes straight from the file, the set table through the archive access.
int ItemMgr::CheckData(const char* archivePath) {
  File file;
  if (archivePath == nullptr || !file.OpenRead(archivePath)) return 1;
  // The catalogue is the last directory entry, read by position.
  const uint32_t fileSize = file.GetSize();
  uint8_t last[pack::kEntrySize] = {};
  // The size test comes first, because the subtraction in the seek would wrap on a file shorter
  // than one entry.
  const bool entryRead = fileSize >= pack::kHeaderSize + pack::kEntrySize &&
                         file.Seek(static_cast<int32_t>(fileSize - pack::kEntrySize), 0) != File::kSeekError &&
                         file.Read(last, pack::kEntrySize) == pack::kEntrySize;
  if (!entryRead) {
    file.Close();
    return 1;
  }
  ByteReader in(last, sizeof last);
  const PackEntry entry = ReadRecord<PackEntry>(in);
  const std::string_view name(entry.name, static_cast<size_t>(PackEntryNameLength(entry)));
  if (!plat::EqualsNoCase(name, itemfile::kCatalogueName)) {
    file.Close();
    return 1;
  }
  const std::vector<uint8_t> catalogue = ReadEntryBytes(file, entry.offset, entry.size);
  file.Close();
  if (!ReadCatalogue(catalogue.data(), catalogue.size())) return 1;

  ArchiveAccess* archives = GetArchiveAccess();
  if (archives == nullptr) return 1;
  archives->OpenArchive(ITEM_SPRITE_ARCHIVE);
  PackEntry setEntry = {};
  File setFile;
  const bool found = archives->FindArchiveEntry(ITEM_SPRITE_ARCHIVE, itemfile::kSetTableName, &setEntry) &&
                     archives->SeekArchiveEntry(ITEM_SPRITE_ARCHIVE, setFile, setEntry.offset);
  std::vector<uint8_t> sets;
  // The bytes are copied out before the archive is closed, and the parsing below works on that
  // copy.
  if (found) sets = ReadEntryBytes(setFile, setEntry.offset, setEntry.size);
  archives->CloseArchive(ITEM_SPRITE_ARCHIVE);
  if (!found) {
    // A set table that cannot be found is reported to the user; the other failures here return 1
    // without a message.
    char text[512];
    std::snprintf(text, sizeof text, plat::Lit("파일 열기에 실패 하였습니다. : %s"), itemfile::kSetTableName);
    ReportError(1, plat::Lit("경고"), text);
    return 1;
  }
  return ReadSetTable(sets.data(), sets.size()) ? 0 : 1;
}

bool ItemMgr::ReadCatalogue(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  // A record takes at least 22 + 4 + 4 + 42 = 72 bytes, so 720 bytes left after the count allow no
  // more than 10 records.
  const uint32_t count = in.U32();
  // A count that the bytes left cannot hold is refused before anything is made for it.
  if (in.Failed() || count > in.Remaining() / itemfile::kMinItemRecord) return false;
  m_vItems.assign(count, ItemRecord{});
  for (auto& category : m_vLists)
    for (auto& list : category) list.clear();

  for (uint32_t i = 0; i < count; ++i) {
    const itemfile::ItemFields fields = ReadRecord<itemfile::ItemFields>(in);
    // The id is the index into m_vItems, so it must lie below the count; the records themselves
    // may come in any order.
    if (in.Failed() || fields.id >= count) return false;
    ItemRecord record;
    record.m_nId = fields.id;
    record.m_byCategory = fields.category;
    record.m_byBrand = fields.brand;
    record.m_wFlags = fields.flags;
    record.m_wQuantity = fields.quantity;
    record.m_byCounted = fields.counted;
    record.m_byListKind = fields.listKind;
    record.m_byThird = fields.third;
    record.m_nGemPrice = fields.gemPrice;
    record.m_nCashPrice = fields.cashPrice;
    record.m_byBox = fields.box;
    std::string_view name, description;
    if (!itemfile::ReadText(in, name) || !itemfile::ReadText(in, description)) return false;
    record.m_strName = name;
    record.m_strDescription = description;
    for (std::string& sprite : record.m_strSprites) {
      // A zero byte means that no name follows. The string then stays empty and LoadItemSprites
      // passes over that entry.
      const uint8_t present = in.U8();
      if (in.Failed()) return false;
      std::string_view text;
      if (present != 0) {
        if (!itemfile::ReadText(in, text)) return false;
        sprite = text;
      }
    }
    m_vItems[fields.id] = std::move(record);
    // An item with a category or brand outside the lists can still be reached by id, but appears
    // in no list.
    if (fields.category < itemfile::kCategories && fields.brand < itemfile::kBrands) {
      std::vector<uint32_t>& list = m_vLists[fields.category][fields.brand];
      // Inserting at the front puts later records first: ids read as 5, 6, 7 are listed as 7, 6,
      // 5.
      list.insert(list.begin(), fields.id);
    }
  }
  return true;
}

bool ItemMgr::ReadSetTable(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  const uint32_t count = in.U32();
  // The same guard as for the catalogue, with at least 69 + 4 + 4 = 77 bytes for each set.
  if (in.Failed() || count > in.Remaining() / itemfile::kMinSetRecord) return false;
  m_vSets.assign(count, SetRecord{});
  for (auto& list : m_vSetLists) list.clear();

  for (uint32_t i = 0; i < count; ++i) {
    const itemfile::SetFields fields = ReadRecord<itemfile::SetFields>(in);
    if (in.Failed() || fields.id >= count) return false;
    SetRecord record;
    record.m_nId = fields.id;
    record.m_byBrand = fields.brand;
    record.m_byGender = fields.gender;
    record.m_bySale = fields.sale;
    record.m_byItemCount = fields.itemCount;
    record.m_byLast = fields.last;
    std::copy(std::begin(fields.items), std::end(fields.items), record.m_aItems);
    std::copy(std::begin(fields.prices), std::end(fields.prices), record.m_aPrices);
    std::copy(std::begin(fields.salePrices), std::end(fields.salePrices), record.m_aSalePrices);
    std::string_view name, description;
    if (!itemfile::ReadText(in, name) || !itemfile::ReadText(in, description)) return false;
    record.m_strName = name;
    record.m_strDescription = description;
    m_vSets[fields.id] = std::move(record);
    // The top bit is masked off for the list only: 0x83 goes to brand 3, while the record keeps
    // the whole byte.
    const uint8_t brand = fields.brand & 0x7F;
    if (brand < itemfile::kBrands) m_vSetLists[brand].insert(m_vSetLists[brand].begin(), fields.id);
  }
  return true;
}

const ItemRecord* ItemMgr::GetItem(uint32_t id) const { return id < m_vItems.size() ? &m_vItems[id] : nullptr; }
ItemRecord* ItemMgr::GetItem(uint32_t id) { return id < m_vItems.size() ? &m_vItems[id] : nullptr; }

// The stored id must match the index, which tells a record that was read from a blank one left at
// an unused id.
bool ItemMgr::IsKnownItem(uint32_t id) const { return id != 0 && id < m_vItems.size() && m_vItems[id].m_nId == id; }

const SetRecord* ItemMgr::GetSet(uint32_t id) const { return id < m_vSets.size() ? &m_vSets[id] : nullptr; }

// Replaces what out held; on false out is left as it was.
bool ItemMgr::GetBrandList(uint32_t category, uint32_t brand, std::vector<uint32_t>& out) const {
  if (category >= itemfile::kCategories || brand >= itemfile::kBrands) return false;
  out = m_vLists[category][brand];
  return true;
}

void ItemMgr::GetCategoryList(uint32_t category, std::vector<uint32_t>& out) const {
  out.clear();
  if (category >= itemfile::kCategories) return;
  // Brand 0 is left out. The sort then orders the ids from high to low across the brands, so the
  // order of this walk does not show.
  for (int brand = itemfile::kBrands - 1; brand >= 1; --brand)
    out.insert(out.end(), m_vLists[category][brand].begin(), m_vLists[category][brand].end());
  std::sort(out.begin(), out.end(), std::greater<uint32_t>());
}

bool ItemMgr::GetSetList(uint32_t brand, std::vector<uint32_t>& out) const {
  if (brand < 1 || brand >= itemfile::kBrands) return false;
  // Appends to out, unlike GetBrandList, so a caller that wants this brand alone must pass an
  // empty vector.
  out.insert(out.end(), m_vSetLists[brand].begin(), m_vSetLists[brand].end());
  return true;
}

void ItemMgr::GetAllSets(std::vector<uint32_t>& out) const {
  for (int brand = itemfile::kBrands - 1; brand >= 1; --brand)
    out.insert(out.end(), m_vSetLists[brand].begin(), m_vSetLists[brand].end());
  // The sort covers the whole vector, including ids that the caller had put in it before.
  std::sort(out.begin(), out.end(), std::greater<uint32_t>());
}

std::string ItemMgr::SpriteFileName(const std::string& stored) {
  // The last three characters are replaced: "body.png" becomes "body.kxs". A name too short or too
  // long gives the empty text, which the loader skips.
  if (stored.size() < 3 || stored.size() >= 256) return {};
  return stored.substr(0, stored.size() - 3) + "kxs";
}

bool ItemMgr::LoadItemSprites(uint32_t id) {
  if (id == 0 || id >= m_vItems.size()) return false;
  ItemRecord& record = m_vItems[id];
  // Marks the record busy, so that ForEachIdleSprite passes over its sprites until AddSpriteHolder
  // clears the mark.
  record.m_bLoading = 1;
  // The item shop's lists show only the small and the large picture.
  const bool pictures = IsItemShopCurrent() && !m_bLoadAllSprites;
  ArchiveAccess* archives = GetArchiveAccess();
  if (archives != nullptr) archives->OpenArchive(ITEM_SPRITE_ARCHIVE);
  for (int i = 0; i < itemfile::kSprites; ++i) {
    if (pictures && i > ITEM_SPRITE_LARGE) break;
    record.m_pSprites[i] = nullptr;
    const std::string file = SpriteFileName(record.m_strSprites[i]);
    if (file.empty()) continue;
    // The cache is keyed by file name and owns the surfaces; the records hold plain pointers. Two
    // items that name the same file share one surface, which is read once.
    auto it = m_Cache.find(file);
    if (it == m_Cache.end()) {
      auto sprite = std::make_unique<DXSurface>();
      // A sprite whose file cannot be read stays in the cache without pixels and draws nothing.
      sprite->LoadPixels(file.c_str(), ITEM_SPRITE_ARCHIVE, ITEM_SPRITE_GROUP);
      it = m_Cache.emplace(file, std::move(sprite)).first;
    }
    record.m_pSprites[i] = it->second.get();
  }
  if (archives != nullptr) archives->CloseArchive(ITEM_SPRITE_ARCHIVE);
  // Every load counts a holder, the shop's picture loads too, so that each release meets a hold
  // and no sprite that is still shown counts as idle.
  return AddSpriteHolder(id);
}

// The two low bits choose first: 1 or 3 the small picture, 2 the large one, 0 a body sprite worked
// out from the higher bits.
int ItemMgr::PoseSpriteIndex(uint32_t poseCode) {
  switch (poseCode & 3) {
    case 1:
    case 3:
      return ITEM_SPRITE_SMALL;
    case 2:
      return ITEM_SPRITE_LARGE;
    default:
      break;
  }
  // A body sprite: a base index by bits 3 to 5, a pose set by bits 8 to 10, one more for bit 6.
  static const int kBase[8] = {2, 4, 6, 8, 10, 2, 2, 2};
  static const int kPoseSet[8] = {0, 10, 20, 0, 30, 0, 0, 0};
  // Code 0x140 has pose set 1 and bit 6, giving 2 + 10 + 1 = 13. The largest sum, 10 + 30 + 1 =
  // 41, is the last sprite entry.
  int index = kBase[(poseCode >> 3) & 7] + kPoseSet[(poseCode >> 8) & 7];
  if (poseCode & 0x40) index += 1;
  return index < itemfile::kSprites ? index : -1;
}

// Loads nothing: the result is null while the item's sprite for that pose has not been loaded.
DXSurface* ItemMgr::GetItemSprite(uint32_t id, uint32_t poseCode) const {
  if (id >= m_vItems.size()) return nullptr;
  const int index = PoseSpriteIndex(poseCode);
  return index >= 0 ? m_vItems[id].m_pSprites[index] : nullptr;
}

bool ItemMgr::AddSpriteHolder(uint32_t id) {
  if (id == 0 || id >= m_vItems.size()) return false;
  ++m_vItems[id].m_nHolders;
  m_vItems[id].m_bLoading = 0;
  return true;
}

// Either path adds exactly one holder for a valid id, so each call that returns true needs one
// ReleaseItemSprites.
bool ItemMgr::HoldItemSprites(uint32_t id, uint32_t poseCode) {
  return GetItemSprite(id, poseCode) != nullptr ? AddSpriteHolder(id) : LoadItemSprites(id);
}

bool ItemMgr::ReleaseItemSprites(uint32_t id) {
  if (id == 0 || id >= m_vItems.size()) return false;
  // The count stops at 0. Nothing is freed here: the sprites stay loaded for the next holder until
  // an idle pass or ClearSprites.
  if (m_vItems[id].m_nHolders > 0) --m_vItems[id].m_nHolders;
  return true;
}

// Works in two passes because items share surfaces: the first collects the sprites of busy
// records, the second visits those of idle records that are not among them. A surface shared by
// two idle records reaches fn twice, so fn must bear repetition.
template <typename Fn>
void ItemMgr::ForEachIdleSprite(Fn fn) {
  auto busy = [](const ItemRecord& r) { return r.m_nHolders != 0 || r.m_bLoading != 0; };
  std::set<const DXSurface*> shown;
  for (const ItemRecord& record : m_vItems)
    if (busy(record))
      for (const DXSurface* sprite : record.m_pSprites)
        if (sprite != nullptr) shown.insert(sprite);
  for (ItemRecord& record : m_vItems) {
    if (busy(record)) continue;
    for (DXSurface* sprite : record.m_pSprites)
      if (sprite != nullptr && shown.count(sprite) == 0) fn(*sprite);
  }
}

void ItemMgr::ReleaseIdleSurfaces() {
  // The surface objects stay in the cache and the records keep their pointers; the same holds for
  // FreeIdleSprites.
  ForEachIdleSprite([](DXSurface& sprite) { sprite.ReleaseDevice(); });
}

int ItemMgr::FreeIdleSprites() {
  ForEachIdleSprite([](DXSurface& sprite) { sprite.FreePixels(); });
  return 1;
}

void ItemMgr::ClearSprites() {
  // The records' pointers are emptied before the cache destroys the surfaces. Sprite pointers that
  // callers took earlier are invalid after this.
  for (ItemRecord& record : m_vItems)
    for (DXSurface*& sprite : record.m_pSprites) sprite = nullptr;
  m_Cache.clear();
}

int ItemMgr::GetItemCategory(uint32_t id) const { return IsKnownItem(id) ? m_vItems[id].m_byCategory : -1; }

uint8_t ItemMgr::GetRingEffect(uint32_t id) const {
  if (!IsKnownItem(id)) return RING_EFFECT_NONE;
  const ItemRecord& item = m_vItems[id];
  // The counted byte is a ring effect only for list kinds 2 and 3; for other kinds it has another
  // meaning and is not returned.
  return item.m_byListKind == 2 || item.m_byListKind == 3 ? item.m_byCounted : RING_EFFECT_NONE;
}
