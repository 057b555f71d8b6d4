// ItemTableWriter: the item catalogue Itemdata_China.dat (the avatar archive's last entry) and the
// item set table SetInfodata.kxs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/HostFile.h"

namespace assets {

struct ItemSpec {
  uint32_t id = 0;
  uint8_t category = 0;
  uint8_t brand = 1;
  uint16_t flags = 2 << 7;  // gender in bits 7 to 10 (2: both)
  uint16_t quantity = 0;
  uint8_t counted = 0;
  uint8_t listKind = 0;
  uint8_t third = 0;
  uint32_t gemPrice = 0;
  uint32_t cashPrice = 0;
  uint8_t box = 0;
  std::string name, description;
  std::array<std::string, 42> sprites;  // empty: absent
};

struct SetSpec {
  uint32_t id = 0;
  uint8_t brand = 1;
  uint8_t gender = 2 << 6;
  uint8_t sale = 0;
  uint8_t last = 0;
  std::vector<uint32_t> items;  // at most 5; the item count says how many
  std::array<uint32_t, 5> prices{}, salePrices{};
  std::string name, description;
};

// The records in the order given, after their count; count: the stored count (-1: the records').
Bytes BuildItemCatalogue(const std::vector<ItemSpec>& items, int64_t count = -1);
Bytes BuildSetTable(const std::vector<SetSpec>& sets, int64_t count = -1);
// The items in id order with a record for every id below the highest: a catalogue's ids must be
// below its count, so the ids between the items get records of no category and no brand, which no
// list holds.
std::vector<ItemSpec> WithGapRecords(std::vector<ItemSpec> items);

}  // namespace assets
