// Whole-file reads and writes at host paths, for the writers of the assets library, which lay out
// their bytes with the client's ByteWriter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ByteStream/ByteStream.h"

namespace assets {

using Bytes = std::vector<uint8_t>;

// Writes the bytes to the host path (created or truncated); false when that fails.
bool WriteHostFile(const std::string& hostPath, const Bytes& bytes);
bool WriteHostFile(const std::string& hostPath, const std::string& text);
// The whole file, or nothing when it cannot be read.
std::optional<Bytes> ReadHostFile(const std::string& hostPath);

}  // namespace assets
