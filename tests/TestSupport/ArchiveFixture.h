// Test helpers for the update code: archives built and read back, and the installation folder.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ByteStream/ByteStream.h"
#include "TestSupport/CurrentFolder.h"
#include "Utility/PackFormat.h"
#include "Utility/PackingFile.h"
#include "assets/ArchiveWriter.h"

namespace startup_test {

// One stored file of a fixture archive.
struct FixtureEntry {
  std::string name;
  std::string data;
  uint32_t reserved = 0;  // 0: as large as the data
  uint32_t kind = 1;
  uint32_t extra0 = 0, extra1 = 0;
};

// Builds an archive with the assets library's writer: each entry's data padded to its reserved
// space, in the order given (so the last entry given is the table), then the directory.
inline std::string BuildArchive(const std::vector<FixtureEntry>& entries, uint32_t word0 = 0x11, uint32_t word2 = 0x22,
                                uint32_t word3 = 0x33) {
  assets::ArchiveWriter writer;
  writer.SetHeaderWords(word0, word2, word3);
  for (const FixtureEntry& f : entries) {
    assets::ArchiveEntry e;
    e.kind = f.kind;
    e.name = f.name;
    e.data.assign(f.data.begin(), f.data.end());
    e.reserved = f.reserved;
    e.extra[0] = f.extra0;
    e.extra[1] = f.extra1;
    writer.AddEntry(std::move(e));
  }
  const assets::Bytes bytes = writer.Build();
  return std::string(bytes.begin(), bytes.end());
}

// An archive read back: valid when the directory fits and every stored file lies before it.
struct ParsedArchive {
  bool valid = false;
  PackHeader header{};
  std::vector<PackEntry> entries;
};

inline ParsedArchive ParseArchive(const std::string& bytes) {
  ParsedArchive out;
  if (bytes.size() < pack::kHeaderSize) return out;
  ByteReader in(bytes.data(), bytes.size());
  out.header = ReadRecord<PackHeader>(in);
  const uint64_t dirBytes = uint64_t(out.header.count) * pack::kEntrySize;
  if (dirBytes > bytes.size() - pack::kHeaderSize) return out;
  const uint64_t dirStart = bytes.size() - dirBytes;
  in.Seek(dirStart);
  for (uint32_t k = 0; k < out.header.count; ++k) out.entries.push_back(ReadRecord<PackEntry>(in));
  for (const PackEntry& e : out.entries)
    if (e.size > 0 && (e.offset < pack::kHeaderSize || uint64_t(e.offset) + e.size > dirStart)) return out;
  out.valid = true;
  return out;
}

// Changes directory entry `index` of an archive's bytes in place.
template <class Edit>
void EditEntry(std::string& bytes, size_t index, Edit edit) {
  ByteReader header(bytes.data(), bytes.size());
  const size_t at = bytes.size() - (header.U32At(4) - index) * pack::kEntrySize;
  ByteReader in(bytes.data(), bytes.size(), at);
  PackEntry e = ReadRecord<PackEntry>(in);
  edit(e);
  ByteWriter out(bytes.data(), bytes.size(), at);
  WriteRecord(out, e);
}

inline std::string NameOf(const PackEntry& e) { return std::string(e.name, strnlen(e.name, sizeof(e.name))); }

inline std::string DataOf(const std::string& bytes, const PackEntry& e) {
  if (uint64_t(e.offset) + e.size > bytes.size()) return "<outside>";
  return bytes.substr(e.offset, e.size);
}

// A limit on the size of the files this process writes while it lives, as a full disk or a quota
// imposes one: a write beyond it fails (the signal that would end the process is ignored meanwhile).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_saved);
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_saved;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_savedHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit m_saved{};
  void (*m_savedHandler)(int) = SIG_DFL;
};

using CurrentFolder = testsupport::CurrentFolder;

}  // namespace startup_test
