// PlaySheets: the play archive's digit and HUD sheets (note counts, score, JAM count, equaliser
// bars, play time, buffer gauge) as plain placeholder art: seven-segment digits on a transparent
// background, frame d showing the digit d.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "assets/HostFile.h"

namespace assets {

// The transparent colour of the sheets (RGB555 magenta).
constexpr uint16_t kPlaySheetKey = 0x7C1F;

// A sheet of ten digit frames of width x height in the ink colour (RGB555).
Bytes DigitSheet(uint16_t width, uint16_t height, uint16_t ink);
// The six sheets by their entry names, as the play archive holds them.
std::vector<std::pair<std::string, Bytes>> PlaySheetEntries();

}  // namespace assets
