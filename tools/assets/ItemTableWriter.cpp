// ItemTableWriter: both tables through the client's layouts of their fixed fields.
#include "assets/ItemTableWriter.h"

#include <algorithm>

#include "Avatar/ItemFormat.h"

namespace assets {

// Serialises item and set records as a 32-bit count followed by the records one after another.
// Each record is a fixed block stored through WriteRecord, then its variable texts, so nothing can
// be found without reading from the start. A negative count argument stores the real number of
// records, while zero or more is stored as given, even if it differs. WithGapRecords prepares a
// list for BuildItemCatalogue when ids must match positions.
Bytes BuildItemCatalogue(const std::vector<ItemSpec>& items, int64_t count) {
  Bytes out;
  ByteWriter w(out);
  w.U32(static_cast<uint32_t>(count >= 0 ? count : static_cast<int64_t>(items.size())));
  for (const ItemSpec& s : items) {
    const itemfile::ItemFields fields{s.id,       s.category, s.brand,    s.flags,     s.quantity, s.counted,
                                      s.listKind, s.third,    s.gemPrice, s.cashPrice, s.box};
    WriteRecord(w, fields);
    itemfile::WriteText(w, s.name);
    itemfile::WriteText(w, s.description);
    for (const std::string& sprite : s.sprites) {
      // Each sprite slot costs one presence byte, and a text follows only after a 1, so an absent
      // sprite keeps its place.
      w.U8(sprite.empty() ? 0 : 1);
      if (!sprite.empty()) itemfile::WriteText(w, sprite);
    }
  }
  return out;
}

Bytes BuildSetTable(const std::vector<SetSpec>& sets, int64_t count) {
  Bytes out;
  ByteWriter w(out);
  w.U32(static_cast<uint32_t>(count >= 0 ? count : static_cast<int64_t>(sets.size())));
  for (const SetSpec& s : sets) {
    itemfile::SetFields fields;
    fields.id = s.id;
    fields.brand = s.brand;
    fields.gender = s.gender;
    fields.sale = s.sale;
    // The capped count also bounds the copy loop below: with seven items, five are stored and two
    // dropped.
    fields.itemCount = static_cast<uint8_t>(std::min<size_t>(s.items.size(), itemfile::kSetItems));
    fields.last = s.last;
    for (size_t i = 0; i < fields.itemCount; ++i) fields.items[i] = s.items[i];
    std::copy(s.prices.begin(), s.prices.end(), fields.prices);
    std::copy(s.salePrices.begin(), s.salePrices.end(), fields.salePrices);
    WriteRecord(w, fields);
    itemfile::WriteText(w, s.name);
    itemfile::WriteText(w, s.description);
  }
  return out;
}

std::vector<ItemSpec> WithGapRecords(std::vector<ItemSpec> items) {
  std::sort(items.begin(), items.end(), [](const ItemSpec& a, const ItemSpec& b) { return a.id < b.id; });
  std::vector<ItemSpec> records;
  for (ItemSpec& item : items) {
    // The record count is the next id to fill: items 1 and 3 come out as records 0 (gap), 1, 2
    // (gap), 3.
    while (records.size() < item.id) {
      ItemSpec unused;
      unused.id = static_cast<uint32_t>(records.size());
      unused.category = 0xFF;
      unused.brand = 0xFF;
      records.push_back(unused);
    }
    records.push_back(std::move(item));
  }
  return records;
}

}  // namespace assets
