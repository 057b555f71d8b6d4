// Fuzz target: the lane keys of option.ini. The input is the file; whatever it says, every lane
// gets a usable scan code, each lane's code leads to that lane (the lowest lane where two share a
// code), and saving the keys and loading them again gives the same keys.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzQuiet.h"
#include "Input/Input.h"
#include "Platform/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  fuzzquiet::InstallQuiet();
  static const std::filesystem::path folder = [] {
    const std::filesystem::path p = fuzzquiet::RunFolder("lanekeys");
    plat::SetSettingsFolder(p.string());
    return p;
  }();
  static Input input;
  // A new file renamed over the old one, as another program would replace it.
  fuzzquiet::WriteBytes(folder / "option.new", data, size);
  std::filesystem::rename(folder / "option.new", folder / "option.ini");

  input.LoadKeyConfig();
  int32_t keys[INPUT_LANE_COUNT];
  input.GetLaneKeys(keys);
  for (int lane = 0; lane < INPUT_LANE_COUNT; ++lane) {
    if (keys[lane] < Input::kLaneKeyMin || keys[lane] > Input::kLaneKeyMax) std::abort();
    int first = lane;
    for (int other = 0; other < lane; ++other)
      if (keys[other] == keys[lane]) first = std::min(first, other);
    if (input.GetScanCodeEntry(keys[lane]) != IK_LANE1 + first) std::abort();
  }
  // Saving writes the file seven times; one input in four tries it.
  if (size > 0 && data[0] % 4 == 0 && input.SaveKeyConfig(keys)) {
    int32_t again[INPUT_LANE_COUNT];
    input.GetLaneKeys(again);
    for (int lane = 0; lane < INPUT_LANE_COUNT; ++lane)
      if (again[lane] != keys[lane]) std::abort();
  }
  return 0;
}
