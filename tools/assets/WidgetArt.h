// WidgetArt: placeholder pictures for the children of the game's rows and cards, in the frame
// counts the widgets use: digits (frame d + 1 shows d), lamps (lit, full), row backgrounds (at
// rest, under the cursor, selected in three planet colours), marks and labelled icons. Frames are
// drawn at (x, y) by their offsets; widgets that place a child's picture at its rectangle want 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/HostFile.h"

namespace assets {

// Ten frames: the digits 0 to 9 in the colour on a dark cell of w x h.
Bytes DigitPictures(int w, int h, uint16_t colour, int16_t x = 0, int16_t y = 0);
// Two frames of a load lamp: lit, full.
Bytes LampPictures(int w, int h, int16_t x = 0, int16_t y = 0);
// Five frames of a row's background: at rest, under the cursor, and selected on planets 0 and 1,
// on planet 2 and on the others.
Bytes RowBackgroundPictures(int w, int h, int16_t x = 0, int16_t y = 0);
// One frame per label: a small box with the label in it, in the colour.
Bytes LabelPictures(int w, int h, const std::vector<std::string>& labels, uint16_t colour, int16_t x = 0,
                    int16_t y = 0);

}  // namespace assets
