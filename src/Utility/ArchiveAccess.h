// The three packed archives as the loaders reach them: 0 avatar, 1 interface, 2 play. The state
// manager owns them and installs itself here.
#pragma once

#include <cstdint>

class File;
struct PackEntry;

class ArchiveAccess {
 public:
  virtual ~ArchiveAccess() = default;
  virtual int OpenArchive(int n) = 0;  // reference counted
  virtual int CloseArchive(int n) = 0;
  // Fills the 152-byte entry of that name; 1 when found and live.
  virtual int FindArchiveEntry(int n, const char* name, PackEntry* entry) = 0;
  // Positions the file on the archive at the offset (0 leaves the position) and shares its handle.
  virtual int SeekArchiveEntry(int n, File& file, uint32_t offset) = 0;
};

ArchiveAccess* GetArchiveAccess();
void SetArchiveAccess(ArchiveAccess* archives);
