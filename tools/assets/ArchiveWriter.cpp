// ArchiveWriter: lays out archives in the client's packed format, and reads them back for checks.
#include "assets/ArchiveWriter.h"

#include <algorithm>
#include <cstring>

#include "ByteStream/ByteStream.h"
#include "Utility/PackFormat.h"

namespace assets {

namespace {

// Lays out archives front to back and takes them apart again. The writer gathers entries in call
// order and keeps the main table aside, so it comes out last whenever it was set. Build writes the
// header, then the data, and the directory after that, because the offsets are known only once the
// data is placed. ReadArchive finds the directory by counting back from the end with the header's
// entry count.
void PutEntry(ByteWriter& out, const ArchiveEntry& entry, uint32_t offset) {
  PackEntry e{};
  e.kind = entry.kind;
  pack::SetEntryName(e, entry.name.data(), entry.name.size());
  e.offset = offset;
  e.size = static_cast<uint32_t>(entry.data.size());
  // The same rule as in Build, so the directory agrees with the space laid out: 10 bytes of data
  // with 4 reserved are recorded as 10.
  e.reserved = std::max<uint32_t>(entry.reserved, e.size);
  e.extra[0] = entry.extra[0];
  e.extra[1] = entry.extra[1];
  WriteRecord(out, e);
}

}  // namespace

void ArchiveWriter::SetHeaderWords(uint32_t word0, uint32_t word2, uint32_t word3) {
  m_Words[0] = word0;
  m_Words[1] = word2;
  m_Words[2] = word3;
}

void ArchiveWriter::AddFile(const std::string& name, Bytes data, uint32_t reserved) {
  ArchiveEntry entry;
  entry.name = name;
  entry.data = std::move(data);
  entry.reserved = reserved;
  m_vEntries.push_back(std::move(entry));
}

void ArchiveWriter::AddFile(const std::string& name, const std::string& text, uint32_t reserved) {
  AddFile(name, Bytes(text.begin(), text.end()), reserved);
}

void ArchiveWriter::AddFreeSlot(uint32_t reserved, const std::string& name) {
  ArchiveEntry entry;
  entry.kind = 0;
  entry.name = name;
  entry.reserved = reserved;
  m_vEntries.push_back(std::move(entry));
}

void ArchiveWriter::AddEntry(ArchiveEntry entry) { m_vEntries.push_back(std::move(entry)); }

// A second call replaces the earlier table.
void ArchiveWriter::SetTable(const std::string& name, Bytes data, uint32_t reserved) {
  ArchiveEntry entry;
  entry.name = name;
  entry.data = std::move(data);
  entry.reserved = reserved;
  m_Table = std::move(entry);
}

void ArchiveWriter::SetTable(const std::string& name, const std::string& text, uint32_t reserved) {
  SetTable(name, Bytes(text.begin(), text.end()), reserved);
}

Bytes ArchiveWriter::Build() const {
  std::vector<const ArchiveEntry*> order;
  // Pointers avoid copying the data; they hold because nothing changes the entries while Build
  // runs.
  for (const ArchiveEntry& entry : m_vEntries) order.push_back(&entry);
  if (m_Table) order.push_back(&*m_Table);

  Bytes out;
  ByteWriter w(out);
  WriteRecord(w, PackHeader{m_Words[0], static_cast<uint32_t>(order.size()), m_Words[1], m_Words[2]});
  std::vector<uint32_t> offsets;
  for (const ArchiveEntry* entry : order) {
    // Taken before the data is appended, and counted from the start of the file, header included.
    offsets.push_back(static_cast<uint32_t>(out.size()));
    out.insert(out.end(), entry->data.begin(), entry->data.end());
    // The rest of the reserved space stays free for a later replacement.
    size_t reserved = std::max<size_t>(entry->reserved, entry->data.size());
    out.resize(out.size() + (reserved - entry->data.size()), 0);
  }
  // Directory order must match data order, as offsets[i] belongs to order[i].
  for (size_t i = 0; i < order.size(); ++i) PutEntry(w, *order[i], offsets[i]);
  return out;
}

bool ArchiveWriter::WriteTo(const std::string& hostPath) const { return WriteHostFile(hostPath, Build()); }

std::optional<ArchiveImage> ReadArchive(const Bytes& bytes) {
  if (bytes.size() < pack::kHeaderSize) return std::nullopt;
  ArchiveImage image;
  ByteReader in(bytes);
  const PackHeader header = ReadRecord<PackHeader>(in);
  image.words[0] = header.word0;
  image.words[1] = header.count;
  image.words[2] = header.word2;
  image.words[3] = header.word3;
  uint64_t count = header.count;
  // The 64-bit product cannot wrap for any 32-bit count, and the size check above keeps the
  // subtraction from going below zero.
  if (count * pack::kEntrySize > bytes.size() - pack::kHeaderSize) return std::nullopt;
  in.Seek(bytes.size() - count * pack::kEntrySize);
  for (uint64_t i = 0; i < count; ++i) {
    const PackEntry e = ReadRecord<PackEntry>(in);
    ArchiveEntry entry;
    entry.kind = e.kind;
    // A name that fills its field has no terminator, so the search stops at the field's end.
    entry.name.assign(e.name, strnlen(e.name, pack::kNameSize));
    uint64_t offset = e.offset, size = e.size;
    entry.reserved = e.reserved;
    entry.extra[0] = e.extra[0];
    entry.extra[1] = e.extra[1];
    // Added in 64 bits: offset 0xFFFFFFF0 and size 0x20 give 0x100000010, where 32 bits would wrap
    // to 0x10 and pass. The reserved size is not checked.
    if (offset + size > bytes.size()) return std::nullopt;
    entry.data.assign(bytes.begin() + static_cast<ptrdiff_t>(offset),
                      bytes.begin() + static_cast<ptrdiff_t>(offset + size));
    image.offsets.push_back(static_cast<uint32_t>(offset));
    image.entries.push_back(std::move(entry));
  }
  return image;
}

}  // namespace assets
