// Packed archives: a 16-byte header, the stored files, and a directory of 152-byte entries that
// ends the file; the last entry is the archive's main table (layout script or item table).
#pragma once

#include <cstdint>

#include "Utility/File.h"
#include "Utility/PackFormat.h"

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
