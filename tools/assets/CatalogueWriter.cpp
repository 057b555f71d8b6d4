// CatalogueWriter: the four sections of KXNList.dat.
#include "assets/CatalogueWriter.h"

#include <algorithm>

#include "Game/KxnFormat.h"

namespace assets {

// Serialises the catalogue into one buffer, section after section: headers, marks, prices, dates.
// Each section opens with its own 32-bit count, so an empty one still takes four bytes, and its
// records follow at a fixed size with no separators.
Bytes BuildCatalogue(const Catalogue& catalogue) {
  Bytes out;
  ByteWriter w(out);
  w.U32(static_cast<uint32_t>(catalogue.headers.size()));
  for (const Bytes& h : catalogue.headers) {
    // A 200-byte header is copied and followed by 100 zeros; a longer one is cut, so the
    // subtraction below cannot wrap.
    const size_t n = std::min<size_t>(h.size(), kxn::kHeaderSize);
    w.Write(h.data(), n);
    w.Zeros(kxn::kHeaderSize - n);
  }
  w.U32(static_cast<uint32_t>(catalogue.marks.size()));
  for (const CatalogueMark& m : catalogue.marks) {
    w.U32(m.songId);
    w.U32(static_cast<uint32_t>(m.newSong));
    w.U32(static_cast<uint32_t>(m.weekly));
    w.U32(static_cast<uint32_t>(m.lastWeek));
  }
  w.U32(static_cast<uint32_t>(catalogue.prices.size()));
  for (const CataloguePrice& p : catalogue.prices) {
    w.U32(p.songId);
    w.U32(p.cash);
    w.U32(p.gem);
    w.U32(p.reserved);
  }
  w.U32(static_cast<uint32_t>(catalogue.dates.size()));
  for (const CatalogueDate& d : catalogue.dates) {
    w.U32(d.songId);
    w.Text(std::string_view(d.text).substr(0, 23), 24);  // always terminated
  }
  return out;
}

}  // namespace assets
