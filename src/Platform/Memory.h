// Memory figures of the machine.
#pragma once

#include <cstdint>

namespace plat {

// Bytes of physical memory that are free now.
uint64_t GetAvailablePhysicalMemory();

}  // namespace plat
