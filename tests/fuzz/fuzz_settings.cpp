// Fuzz target: the number parsing of the settings files. The input gives a value text for
// option.ini and for the registry file; GetProfileInt must read its leading decimal number the way
// a reference does, the registry reads must accept only what they can write, and what is written
// reads back unchanged. The raw input is also read as a whole initialization file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "FuzzQuiet.h"
#include "Platform/Settings.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path p = fuzzquiet::RunFolder("settings");
    plat::SetSettingsFolder(p.string());
    return p;
  }();
  return folder;
}

// Writes a settings file the way another program would replace it (a new file renamed over the old).
void Replace(const std::string& name, const std::string& text) {
  const std::filesystem::path path = Folder() / name;
  fuzzquiet::WriteBytes(path.string() + ".new", reinterpret_cast<const uint8_t*>(text.data()), text.size());
  std::filesystem::rename(path.string() + ".new", path);
}

// The leading decimal number of a text: an optional sign, then digits, held to 32 signed bits.
int32_t LeadingNumber(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long double v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    v = std::min<long double>(v * 10 + (text[i] - '0'), 1e12L);
  if (negative) v = -v;
  return static_cast<int32_t>(std::clamp<long double>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  Folder();
  // The value: the input's bytes as number-like characters (no blanks, quotes or line ends, which
  // the file format itself takes apart).
  static const char kAlphabet[] = "0123456789+-.xeE";
  std::string value;
  for (size_t i = 0; i < size && i < 40; ++i) value += kAlphabet[data[i] % (sizeof kAlphabet - 1)];

  Replace("option.ini", "[Sound]\r\nBGVolume=" + value + "\r\n");
  const uint32_t read = plat::GetProfileInt("sound", "bgvolume", 255, "option.ini");
  if (static_cast<int32_t>(read) != LeadingNumber(value)) std::abort();

  Replace("registry.ini", "count=dword:" + value + "\nscale=float:" + value + "\n");
  uint32_t dword = 0;
  const bool digits = !value.empty() &&
                      value.find_first_not_of("0123456789", value[0] == '+' ? 1 : 0) == std::string::npos &&
                      value != "+";
  const bool fits = digits && std::strtoull(value.c_str(), nullptr, 10) <= UINT32_MAX;
  if (plat::RegReadDword("", "count", dword) != fits) std::abort();
  if (fits && dword != std::strtoull(value.c_str(), nullptr, 10)) std::abort();
  float scale = 0.0f;
  if (plat::RegReadFloat("", "scale", scale)) {
    float again = 0.0f;
    if (!plat::RegWriteFloat("", "scale", scale) || !plat::RegReadFloat("", "scale", again)) std::abort();
    if (std::memcmp(&again, &scale, sizeof scale) != 0 && !(std::isnan(again) && std::isnan(scale))) std::abort();
  }
  if (!plat::RegWriteDword("", "count", dword) || !plat::RegReadDword("", "count", dword)) std::abort();

  // The raw bytes as option.ini: every read stays inside its buffer.
  Replace("option.ini", std::string(reinterpret_cast<const char*>(data), size));
  char buffer[8];
  if (plat::GetProfileString("Key", "KEY_1", "31", buffer, sizeof buffer, "option.ini") >= sizeof buffer) std::abort();
  plat::GetProfileInt("Key", "KEY_1", 31, "option.ini");
  plat::GetProfileInt("NOTE", "NoteType", 0, "option.ini");
  return 0;
}
