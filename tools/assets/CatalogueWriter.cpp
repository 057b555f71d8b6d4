// CatalogueWriter: the four sections of KXNList.dat.
#include "assets/CatalogueWriter.h"

#include <algorithm>

#include "Game/KxnFormat.h"

namespace assets {

Bytes BuildCatalogue(const Catalogue& catalogue) {
  Bytes out;
  PutWord(out, static_cast<uint32_t>(catalogue.headers.size()));
  for (const Bytes& h : catalogue.headers) {
    Bytes header(kxn::kHeaderSize, 0);
    std::copy_n(h.begin(), std::min<size_t>(h.size(), kxn::kHeaderSize), header.begin());
    out.insert(out.end(), header.begin(), header.end());
  }
  PutWord(out, static_cast<uint32_t>(catalogue.marks.size()));
  for (const CatalogueMark& m : catalogue.marks) {
    PutWord(out, m.songId);
    PutWord(out, static_cast<uint32_t>(m.newSong));
    PutWord(out, static_cast<uint32_t>(m.weekly));
    PutWord(out, static_cast<uint32_t>(m.lastWeek));
  }
  PutWord(out, static_cast<uint32_t>(catalogue.prices.size()));
  for (const CataloguePrice& p : catalogue.prices) {
    PutWord(out, p.songId);
    PutWord(out, p.cash);
    PutWord(out, p.gem);
    PutWord(out, p.reserved);
  }
  PutWord(out, static_cast<uint32_t>(catalogue.dates.size()));
  for (const CatalogueDate& d : catalogue.dates) {
    PutWord(out, d.songId);
    uint8_t text[24] = {};
    std::copy_n(d.text.begin(), std::min<size_t>(d.text.size(), sizeof text - 1), text);
    out.insert(out.end(), text, text + sizeof text);
  }
  return out;
}

}  // namespace assets
