// The packed archive format (.vqi, .vqa): a 16-byte header, the stored files, and a directory of
// 152-byte entries that ends the file, its last entry the archive's main table (layout script or
// item table). The archive reader, the layout-script reader, the update merge and the assets
// writer all read and write archives through this header.
#pragma once

#include <cstdint>
#include <cstring>

#include "ByteStream/ByteStream.h"

// One directory entry, field by field as stored.
struct PackEntry {
  uint32_t kind;      // 1 live file, 0 free slot
  char name[128];     // zero-terminated within the field when it fits; compared without case
  uint32_t offset;    // absolute offset of the data
  uint32_t size;      // bytes of data
  uint32_t reserved;  // space set aside for the data (at least the size)
  uint32_t extra[2];  // carried unchanged

  // The entry's 152 stored bytes, for reading and for writing.
  template <typename Stream, typename Self>
  static void Layout(Stream& s, Self& e) {
    Field(s, e.kind);
    Field(s, e.name);
    Field(s, e.offset);
    Field(s, e.size);
    Field(s, e.reserved);
    Field(s, e.extra);
  }
};

struct PackHeader {
  uint32_t word0;         // carried unchanged
  uint32_t count;         // number of directory entries
  uint32_t word2, word3;  // carried unchanged

  // The header's 16 stored bytes, for reading and for writing.
  template <typename Stream, typename Self>
  static void Layout(Stream& s, Self& h) {
    Field(s, h.word0);
    Field(s, h.count);
    Field(s, h.word2);
    Field(s, h.word3);
  }
};

namespace pack {

constexpr uint32_t kHeaderSize = 16;
constexpr uint32_t kEntrySize = 152;
constexpr uint32_t kNameSize = 128;
constexpr uint32_t kKindFile = 1;
constexpr uint32_t kKindFree = 0;
// Where an entry keeps the offset and the size of its data.
constexpr uint32_t OFS_ENTRY_OFFSET = 132;
constexpr uint32_t OFS_ENTRY_SIZE = 136;

// Stores a name in an entry's field, cut to the field (a name of 128 bytes keeps no terminator).
inline void SetEntryName(PackEntry& e, const char* name, size_t length) {
  std::memset(e.name, 0, kNameSize);
  std::memcpy(e.name, name, length < kNameSize ? length : kNameSize);
}

}  // namespace pack
