// ArchiveWriter: builds packed archives (header, stored files, 152-byte directory, main table last),
// and ReadArchive, which takes one apart again for checks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assets/HostFile.h"

namespace assets {

// One directory entry with its data, as the writer lays it out.
struct ArchiveEntry {
  uint32_t kind = 1;           // 1 live file, 0 free slot
  std::string name;            // cut to the 128-byte field; a 128-byte name is stored without terminator
  Bytes data;                  // the entry's size is the data's size
  uint32_t reserved = 0;       // space set aside; never less than the data's size
  uint32_t extra[2] = {0, 0};  // the two words carried unchanged
};

class ArchiveWriter {
 public:
  // The three header words that readers carry but do not use.
  void SetHeaderWords(uint32_t word0, uint32_t word2, uint32_t word3);
  // A live file (kind 1); reserved space below the size is raised to the size.
  void AddFile(const std::string& name, Bytes data, uint32_t reserved = 0);
  void AddFile(const std::string& name, const std::string& text, uint32_t reserved = 0);
  // A free slot: kind 0, size 0, with reserved space (and optionally the name it once had).
  void AddFreeSlot(uint32_t reserved, const std::string& name = "");
  // Any entry as given (tests build odd archives with it).
  void AddEntry(ArchiveEntry entry);
  // The main table: the layout script or item table, always written as the last entry.
  void SetTable(const std::string& name, Bytes data, uint32_t reserved = 0);
  void SetTable(const std::string& name, const std::string& text, uint32_t reserved = 0);

  // The archive's bytes: header, each entry's data at the next free offset followed by the rest of
  // its reserved space (zeros), then the directory.
  Bytes Build() const;
  bool WriteTo(const std::string& hostPath) const;

 private:
  uint32_t m_Words[3] = {0, 0, 0};
  std::vector<ArchiveEntry> m_vEntries;
  std::optional<ArchiveEntry> m_Table;
};

// An archive taken apart: the header words and the directory with each entry's data.
struct ArchiveImage {
  uint32_t words[4] = {0, 0, 0, 0};   // word0, count, word2, word3
  std::vector<ArchiveEntry> entries;  // in directory order; data is the entry's size in bytes
  std::vector<uint32_t> offsets;      // each entry's stored offset
};
// Nothing when the bytes do not hold a well-formed archive (directory or data outside the file).
std::optional<ArchiveImage> ReadArchive(const Bytes& bytes);

}  // namespace assets
