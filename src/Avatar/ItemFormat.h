// The item catalogue (Itemdata_China.dat, the avatar archive's last directory entry) and the item
// set table (SetInfodata.kxs): little-endian records whose texts are a 32-bit byte length followed
// by that many bytes. The item manager reads them and the assets command writes them through the
// layouts here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ByteStream/ByteStream.h"

namespace itemfile {

constexpr const char* kCatalogueName = "Itemdata_China.dat";
constexpr const char* kSetTableName = "SetInfodata.kxs";
constexpr int kSprites = 42;       // sprite entries of an item record
constexpr int kSetItems = 5;       // item places of a set record
constexpr int kCategories = 25;    // 0 to 24
constexpr int kBrands = 12;        // brand slots 0 to 11
constexpr size_t kMaxText = 4096;  // the longest text a record may hold (names, descriptions, sprite names)

// The fixed fields of an item record, before its name.
struct ItemFields {
  uint32_t id = 0;
  uint8_t category = 0;
  uint8_t brand = 0;
  uint16_t flags = 0;  // bits 7 to 10 the gender, 2048 and above a new item
  uint16_t quantity = 0;
  uint8_t counted = 0;  // counted consumable; for rings the ring's effect
  uint8_t listKind = 0;
  uint8_t third = 0;
  uint32_t gemPrice = 0;
  uint32_t cashPrice = 0;
  uint8_t box = 0;

  template <typename Stream, typename Self>
  static void Layout(Stream& s, Self& r) {
    Field(s, r.id);
    Field(s, r.category);
    Field(s, r.brand);
    Field(s, r.flags);
    Field(s, r.quantity);
    Field(s, r.counted);
    Field(s, r.listKind);
    Field(s, r.third);
    Field(s, r.gemPrice);
    Field(s, r.cashPrice);
    Field(s, r.box);
  }
};
constexpr size_t kItemFieldsSize = 22;
// The least an item record takes: its fields, two empty texts and 42 absent sprites.
constexpr size_t kMinItemRecord = kItemFieldsSize + 4 + 4 + kSprites;

// The fixed fields of a set record, before its name.
struct SetFields {
  uint32_t id = 0;
  uint8_t brand = 0;   // bits 0 to 6 the brand slot
  uint8_t gender = 0;  // bits 6 and 7 the gender
  uint8_t sale = 0;    // stored before the item count
  uint8_t itemCount = 0;
  uint8_t last = 0;
  uint32_t items[kSetItems] = {};
  uint32_t prices[kSetItems] = {};
  uint32_t salePrices[kSetItems] = {};

  template <typename Stream, typename Self>
  static void Layout(Stream& s, Self& r) {
    Field(s, r.id);
    Field(s, r.brand);
    Field(s, r.gender);
    Field(s, r.sale);
    Field(s, r.itemCount);
    Field(s, r.last);
    Field(s, r.items);
    Field(s, r.prices);
    Field(s, r.salePrices);
  }
};
constexpr size_t kSetFieldsSize = 69;
constexpr size_t kMinSetRecord = kSetFieldsSize + 4 + 4;

// A text: false (nothing taken) when its length is above kMaxText or beyond the bytes left.
inline bool ReadText(ByteReader& in, std::string_view& out) {
  const uint32_t length = in.U32();
  if (in.Failed() || length > kMaxText || !in.Has(length)) return false;
  out = std::string_view(reinterpret_cast<const char*>(in.Take(length)), length);
  return true;
}
inline void WriteText(ByteWriter& out, std::string_view text) {
  out.U32(static_cast<uint32_t>(text.size()));
  out.Write(text.data(), text.size());
}

}  // namespace itemfile
