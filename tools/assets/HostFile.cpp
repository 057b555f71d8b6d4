// Whole-file reads and writes at host paths.
#include "assets/HostFile.h"

#include <fstream>
#include <iterator>

namespace assets {

// Moves whole files between memory and disk in binary mode, so no newline translation alters the
// bytes; the text overload converts to bytes and shares the one writing path.
bool WriteHostFile(const std::string& hostPath, const Bytes& bytes) {
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool WriteHostFile(const std::string& hostPath, const std::string& text) {
  return WriteHostFile(hostPath, Bytes(text.begin(), text.end()));
}

std::optional<Bytes> ReadHostFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return std::nullopt;
  // An empty file gives an empty vector, distinct from the nullopt of a failed open.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace assets
