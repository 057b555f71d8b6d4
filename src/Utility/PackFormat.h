// The packed archive format (.vqi, .vqa): a 16-byte header, the stored files, and a directory of
// 152-byte entries that ends the file, its last entry the archive's main table (layout script or
// item table). The archive reader, the layout-script reader, the update merge and the assets
// writer all read and write archives through this header.
#pragma once

#include <cstdint>
#include <cstring>

#include "Utility/ByteStream.h"

// One directory entry, field by field as stored.
struct PackEntry {
  uint32_t kind;      // 1 live file, 0 free slot
  char name[128];     // zero-terminated within the field when it fits; compared without case
  uint32_t offset;    // absolute offset of the data
  uint32_t size;      // bytes of data
  uint32_t reserved;  // space set aside for the data (at least the size)
  uint32_t extra[2];  // carried unchanged
};

struct PackHeader {
  uint32_t word0;         // carried unchanged
  uint32_t count;         // number of directory entries
  uint32_t word2, word3;  // carried unchanged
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

inline PackHeader ReadHeader(ByteReader& in) {
  PackHeader h;
  h.word0 = in.U32();
  h.count = in.U32();
  h.word2 = in.U32();
  h.word3 = in.U32();
  return h;
}

inline void WriteHeader(ByteWriter& out, const PackHeader& h) {
  out.U32(h.word0);
  out.U32(h.count);
  out.U32(h.word2);
  out.U32(h.word3);
}

inline PackEntry ReadEntry(ByteReader& in) {
  PackEntry e;
  e.kind = in.U32();
  in.Read(e.name, kNameSize);
  e.offset = in.U32();
  e.size = in.U32();
  e.reserved = in.U32();
  e.extra[0] = in.U32();
  e.extra[1] = in.U32();
  return e;
}

inline void WriteEntry(ByteWriter& out, const PackEntry& e) {
  out.U32(e.kind);
  out.Write(e.name, kNameSize);
  out.U32(e.offset);
  out.U32(e.size);
  out.U32(e.reserved);
  out.U32(e.extra[0]);
  out.U32(e.extra[1]);
}

// Stores a name in an entry's field, cut to the field (a name of 128 bytes keeps no terminator).
inline void SetEntryName(PackEntry& e, const char* name, size_t length) {
  std::memset(e.name, 0, kNameSize);
  std::memcpy(e.name, name, length < kNameSize ? length : kNameSize);
}

}  // namespace pack
