// Writing the presented frame as a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace drive {

// Writes width x height pixels 0x00RRGGBB as an 8-bit RGB PNG; false with error set on failure.
bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height, std::string& error);

}  // namespace drive
