// The installed archive provider (the state manager) that the loaders reach the archives through.
#include "Utility/ArchiveAccess.h"

namespace {
ArchiveAccess* g_pArchiveAccess = nullptr;
}

ArchiveAccess* GetArchiveAccess() { return g_pArchiveAccess; }
void SetArchiveAccess(ArchiveAccess* archives) { g_pArchiveAccess = archives; }
