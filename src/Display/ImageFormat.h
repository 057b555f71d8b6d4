// The image and sprite file formats. Both start with an 8-byte header and a table of 20-byte frame
// entries (all little-endian). Raw-frame images (.kxs, .kxt) then hold each frame's RGB555 pixels
// row by row, followed for IMAGE_TAG_ALPHA by one alpha byte per pixel. Run-length sprites (.kxi,
// .kxa) hold each frame's runs from the entry's data offset (counted from the end of the table):
// runs of {count, x, y, count pixels} in 16-bit words, ended by a count of 0, then for
// IMAGE_TAG_ALPHA the frame's alpha bytes. The image readers and the assets writer share this.
#pragma once

#include <cstdint>

#include "ByteStream/ByteStream.h"

// The first 8 bytes of an image or sprite file.
struct ImageHeader {
  uint16_t reserved = 0;    // not examined
  uint16_t tag = 0;         // IMAGE_TAG_*
  uint16_t frameCount = 0;  // at least 1
  uint16_t colorKey = 0;    // RGB555; 0 = none (not used by sprites)

  template <typename Stream, typename Self>
  static void Layout(Stream& s, Self& h) {
    Field(s, h.reserved);
    Field(s, h.tag);
    Field(s, h.frameCount);
    Field(s, h.colorKey);
  }
};

// One 20-byte entry of the frame table.
struct ImageFrameEntry {
  int16_t x = 0, y = 0;  // offset added to every draw position
  uint16_t width = 0, height = 0;
  uint32_t dataOffset = 0;  // sprites: where the frame's data starts after the table
  uint32_t runSize = 0;     // sprites: bytes of run data (even)
  uint32_t alphaSize = 0;   // sprites: alpha bytes (0 for IMAGE_TAG_PLAIN)

  template <typename Stream, typename Self>
  static void Layout(Stream& s, Self& f) {
    Field(s, f.x);
    Field(s, f.y);
    Field(s, f.width);
    Field(s, f.height);
    Field(s, f.dataOffset);
    Field(s, f.runSize);
    Field(s, f.alphaSize);
  }
};

constexpr uint16_t IMAGE_TAG_PLAIN = 0x0555;  // RGB555 pixels
constexpr uint16_t IMAGE_TAG_ALPHA = 0x555A;  // RGB555 pixels and an 8-bit alpha plane

namespace image {

constexpr uint32_t kHeaderSize = 8;
constexpr uint32_t kFrameEntrySize = 20;
constexpr uint32_t kRunHead = 3;  // words before a run's pixels: count, x, y

}  // namespace image
