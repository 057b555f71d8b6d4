// Fuzz target: the launcher's command line parsed from arbitrary text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Startup/CommandLine.h"

// Passes the input to ParseCommandLine as a C string and aborts if the return value or the sizes
// in the filled LaunchArgs break the limits checked here.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // cut at the first zero
  LaunchArgs args;
  const int result = ParseCommandLine(text.c_str(), args);
  // Text that is empty, or whose first byte is zero, must return 0; other text must return 1.
  if (result != (text.c_str()[0] != '\0' ? 1 : 0)) std::abort();
  for (int k = 0; k < kPlanetCount; ++k) {
    if (args.addresses[k].size() != args.ports[k].size()) std::abort();
    if (args.addresses[k].size() > args.serverCounts[k]) std::abort();
    for (const std::string& a : args.addresses[k])
      if (a.empty() || a.size() > kMaxLaunchWord) std::abort();
  }
  if (args.hostWord.size() > kMaxLaunchWord || args.firstWord.size() > kMaxLaunchWord) std::abort();
  return 0;
}
