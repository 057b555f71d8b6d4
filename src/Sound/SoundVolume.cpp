// Volume conversions of the sound manager and the music streamer.
#include "Sound/SoundVolume.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

std::array<int32_t, 256> BuildTable() {
  std::array<int32_t, 256> t{};
  t[0] = -10000;
  for (int i = 1; i < 256; ++i) t[i] = static_cast<int32_t>(std::lround(1000.0 * std::log(i / 255.0)));
  return t;
}

const std::array<int32_t, 256> g_VolumeDb = BuildTable();

}  // namespace

int32_t VolumeDbTable(int32_t setting) { return g_VolumeDb[std::clamp(setting, 0, 255)]; }

int32_t SettingVolume(int32_t setting) {
  double v = std::clamp(setting, 0, 255);
  return static_cast<int32_t>(std::floor((100.0 - v * 100.0 / 255.0) * -30.0));
}

// Settings come from option.ini and note values from charts: both are held to their ranges so
// that the result is always a volume and a pan the buffers take.
int32_t KeySoundVolume(int32_t bankSetting, int32_t noteVolume) {
  double v = std::clamp(bankSetting, 0, 255);
  double a = std::clamp(noteVolume, 0, 16);
  return static_cast<int32_t>(std::floor((100.0 - v * a * 100.0 / 4080.0) * -30.0));
}

int32_t KeySoundPan(int32_t notePan) {
  double b = std::clamp(notePan, 0, 16);
  return static_cast<int32_t>(std::floor((100.0 - b * 12.5) * -30.0));
}
