// The three packed archives as the state manager offers them (0 avatar, 1 interface, 2 play), for
// tests of the loaders that read through ArchiveAccess without a state manager.
#pragma once

#include "Utility/ArchiveAccess.h"
#include "Utility/PackingFile.h"

namespace testsupport {

struct TestArchives : ArchiveAccess {
  PackingFile archives[3];
  int OpenArchive(int n) override { return n >= 0 && n < 3 ? archives[n].Open() : 0; }
  int CloseArchive(int n) override { return n >= 0 && n < 3 ? archives[n].Close() : 0; }
  int FindArchiveEntry(int n, const char* name, PackEntry* entry) override {
    return n >= 0 && n < 3 ? archives[n].FindEntry(name, entry) : 0;
  }
  int SeekArchiveEntry(int n, File& file, uint32_t offset) override {
    return n >= 0 && n < 3 ? archives[n].SeekEntry(file, offset) : 0;
  }
};

}  // namespace testsupport
