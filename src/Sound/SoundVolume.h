// Volume conversions: the 0 to 255 settings and a note's volume and pan to hundredths of a decibel.
#pragma once

#include <cstdint>

// Entry 0 is silence (-10000); entry i is 1000 x ln(i / 255) rounded; outside 0..255 the nearest end.
int32_t VolumeDbTable(int32_t setting);
// floor((100 - v x 100 / 255) x -30): a whole bank's volume for a setting (clamped to 0..255).
int32_t SettingVolume(int32_t setting);
// floor((100 - V x a x 100 / 4080) x -30) for the bank's setting V and the note's volume a (0..16).
int32_t KeySoundVolume(int32_t bankSetting, int32_t noteVolume);
// floor((100 - b x 12.5) x -30) for the note's pan b: 0 left (-3000), 8 centre, 16 right (3000).
int32_t KeySoundPan(int32_t notePan);
