// Fuzz target: the input is an item catalogue, and after its first byte a set table; both are
// read into a fresh item manager whose lists are then walked as the shops walk them, and whose
// last entry check runs on the input written as an archive file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Avatar/ItemMgr.h"
#include "FuzzQuiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 0x40000) return 0;
  fuzzquiet::InstallQuiet();
  ItemMgr mgr;
  mgr.ReadCatalogue(data, size);
  mgr.ReadSetTable(data + 1, size - 1);
  std::vector<uint32_t> ids;
  for (uint32_t category = 0; category < 26; ++category) {
    mgr.GetCategoryList(category, ids);
    for (uint32_t brand = 0; brand < 13; ++brand) mgr.GetBrandList(category, brand, ids);
  }
  for (uint32_t id : ids) {
    if (const ItemRecord* item = mgr.GetItem(id)) {
      mgr.GetItemCategory(item->m_nId);
      for (const std::string& sprite : item->m_strSprites) ItemMgr::SpriteFileName(sprite);
    }
  }
  ids.clear();
  mgr.GetAllSets(ids);
  for (uint32_t brand = 0; brand < 13; ++brand) mgr.GetSetList(brand, ids);
  for (uint32_t id : ids) mgr.GetSet(id);

  const std::string path = (fuzzquiet::RunFolder("items") / "Avatar.vqa").string();
  fuzzquiet::WriteBytes(path, data, size);
  mgr.CheckData(path.c_str());
  return 0;
}
