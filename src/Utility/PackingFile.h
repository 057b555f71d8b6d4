// Packed archives: a 16-byte header, the stored files, and a directory of 152-byte entries that
// ends the file; the last entry is the archive's main table (layout script or item table).
#pragma once

#include <cstdint>

#include "Utility/File.h"

// One directory entry, exactly as stored (little-endian words).
struct PackEntry {
  uint32_t kind;      // 1 live file, 0 free slot
  char name[128];     // zero-terminated within the field when it fits; compared without case
  uint32_t offset;    // absolute offset of the data
  uint32_t size;      // bytes of data
  uint32_t reserved;  // space set aside for the data (at least the size)
  uint32_t extra[2];  // carried unchanged
};
static_assert(sizeof(PackEntry) == 152, "archive entries are 152 bytes");

struct PackHeader {
  uint32_t word0;         // carried unchanged
  uint32_t count;         // number of directory entries
  uint32_t word2, word3;  // carried unchanged
};
static_assert(sizeof(PackHeader) == 16, "archive headers are 16 bytes");

// The entry's name as a bounded text (the field need not hold a terminator).
int PackEntryNameLength(const PackEntry& entry);

class PackingFile {
 public:
  PackingFile() = default;
  virtual ~PackingFile();

  void SetPath(const char* path);
  const char* GetPath() const { return m_szPath; }
  int Open();
  int Close();
  int FindEntry(const char* name, PackEntry* entry);
  int SeekEntry(File& target, uint32_t offset);
  int GetRefCount() const { return m_nRefCount; }
  const PackHeader& GetHeader() const { return m_Header; }
  bool IsFileOpen() const { return m_File.IsOpen(); }

 private:
  File m_File;
  PackHeader m_Header = {};
  int32_t m_nRefCount = 0;
  char m_szPath[256] = {};
};

// The exit reason that a missing archive of this path records (EXIT_AVATAR_IMAGES, EXIT_INTERFACE_IMAGES,
// EXIT_PLAY_IMAGES), 0 for any other path.
int ArchiveExitCode(const char* path);
