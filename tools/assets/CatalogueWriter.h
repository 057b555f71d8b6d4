// CatalogueWriter: builds the song catalogue KXNList.dat: the chart headers, the song marks table,
// the price table and the date table, each with its count in front.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/HostFile.h"

namespace assets {

struct CatalogueMark {
  uint32_t songId = 0;
  int32_t newSong = 0;  // non-zero opens the song to the new-songs pass
  int32_t weekly = 0;   // 1 this week, 2 or more Best 50
  int32_t lastWeek = 0;
};

struct CataloguePrice {
  uint32_t songId = 0;
  uint32_t cash = 0;
  uint32_t gem = 0;
  uint32_t reserved = 0;
};

struct CatalogueDate {
  uint32_t songId = 0;
  std::string text;  // "2005-12-08"; cut to 23 bytes and terminated in its 24-byte field
};

struct Catalogue {
  std::vector<Bytes> headers;  // 300 bytes each (shorter ones are padded with zeros, longer cut)
  std::vector<CatalogueMark> marks;
  std::vector<CataloguePrice> prices;
  std::vector<CatalogueDate> dates;
};

Bytes BuildCatalogue(const Catalogue& catalogue);

}  // namespace assets
