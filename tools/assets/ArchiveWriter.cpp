// ArchiveWriter: lays out archives in the client's packed format, and reads them back for checks.
#include "assets/ArchiveWriter.h"

#include <algorithm>
#include <cstring>

namespace assets {

namespace {

constexpr size_t kHeaderSize = 16;
constexpr size_t kEntrySize = 152;
constexpr size_t kNameSize = 128;

uint32_t LoadWord(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void PutEntry(Bytes& out, const ArchiveEntry& entry, uint32_t offset) {
  PutWord(out, entry.kind);
  uint8_t name[kNameSize] = {};
  std::memcpy(name, entry.name.data(), std::min(entry.name.size(), kNameSize));
  out.insert(out.end(), name, name + kNameSize);
  PutWord(out, offset);
  PutWord(out, static_cast<uint32_t>(entry.data.size()));
  PutWord(out, std::max<uint32_t>(entry.reserved, static_cast<uint32_t>(entry.data.size())));
  PutWord(out, entry.extra[0]);
  PutWord(out, entry.extra[1]);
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
  for (const ArchiveEntry& entry : m_vEntries) order.push_back(&entry);
  if (m_Table) order.push_back(&*m_Table);

  Bytes out;
  PutWord(out, m_Words[0]);
  PutWord(out, static_cast<uint32_t>(order.size()));
  PutWord(out, m_Words[1]);
  PutWord(out, m_Words[2]);
  std::vector<uint32_t> offsets;
  for (const ArchiveEntry* entry : order) {
    offsets.push_back(static_cast<uint32_t>(out.size()));
    out.insert(out.end(), entry->data.begin(), entry->data.end());
    // The rest of the reserved space stays free for a later replacement.
    size_t reserved = std::max<size_t>(entry->reserved, entry->data.size());
    out.resize(out.size() + (reserved - entry->data.size()), 0);
  }
  for (size_t i = 0; i < order.size(); ++i) PutEntry(out, *order[i], offsets[i]);
  return out;
}

bool ArchiveWriter::WriteTo(const std::string& hostPath) const { return WriteHostFile(hostPath, Build()); }

std::optional<ArchiveImage> ReadArchive(const Bytes& bytes) {
  if (bytes.size() < kHeaderSize) return std::nullopt;
  ArchiveImage image;
  for (int i = 0; i < 4; ++i) image.words[i] = LoadWord(bytes.data() + 4 * i);
  uint64_t count = image.words[1];
  if (count * kEntrySize > bytes.size() - kHeaderSize) return std::nullopt;
  const uint8_t* directory = bytes.data() + bytes.size() - count * kEntrySize;
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* p = directory + i * kEntrySize;
    ArchiveEntry entry;
    entry.kind = LoadWord(p);
    const char* name = reinterpret_cast<const char*>(p + 4);
    entry.name.assign(name, strnlen(name, kNameSize));
    uint64_t offset = LoadWord(p + 132), size = LoadWord(p + 136);
    entry.reserved = LoadWord(p + 140);
    entry.extra[0] = LoadWord(p + 144);
    entry.extra[1] = LoadWord(p + 148);
    if (offset + size > bytes.size()) return std::nullopt;
    entry.data.assign(bytes.begin() + static_cast<ptrdiff_t>(offset),
                      bytes.begin() + static_cast<ptrdiff_t>(offset + size));
    image.offsets.push_back(static_cast<uint32_t>(offset));
    image.entries.push_back(std::move(entry));
  }
  return image;
}

}  // namespace assets
