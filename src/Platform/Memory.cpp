// Memory figures of the machine, from the system's page counts.
#include "Platform/Memory.h"

#include <unistd.h>

namespace plat {

uint64_t GetAvailablePhysicalMemory() {
  long pages = sysconf(_SC_AVPHYS_PAGES);
  long size = sysconf(_SC_PAGESIZE);
  if (pages < 0 || size < 0) return UINT64_MAX;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(size);
}

}  // namespace plat
