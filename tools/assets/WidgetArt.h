// WidgetArt: placeholder pictures for the children of the game's rows and cards, in the frame
// counts the widgets use: digits (frame d + 1 shows d), lamps (lit, full), row backgrounds (at
// rest, under the cursor, selected in three planet colours), marks and labelled icons. Frames are
// drawn at (x, y) by their offsets; widgets that place a child's picture at its rectangle want 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Utility/HitRectFormat.h"
#include "assets/HostFile.h"
#include "assets/ImageWriter.h"

namespace assets {

// The colours the demo's screens share (RGB555).
constexpr uint16_t kWhite = Rgb555(255, 255, 255);
constexpr uint16_t kYellow = Rgb555(255, 230, 80);
constexpr uint16_t kFace = Rgb555(72, 96, 152);     // a button at rest
constexpr uint16_t kHover = Rgb555(112, 144, 224);  // a button under the cursor
constexpr uint16_t kPressed = Rgb555(40, 48, 104);  // a button held down
constexpr uint16_t kLit = Rgb555(255, 200, 64);     // a tab or choice that is on
constexpr uint16_t kPanelEdge = Rgb555(200, 200, 255);
constexpr uint16_t kTitleBar = Rgb555(64, 88, 168);
constexpr uint16_t kBox = Rgb555(8, 8, 24);     // a dark field
constexpr uint16_t kKey = Rgb555(255, 0, 255);  // transparent

// A place on the screen: left, top, width, height.
struct Box {
  int x, y, w, h;
  Rect AsRect() const { return Rect{x, y, x + w, y + h}; }
};

class Canvas;

// One frame of a button's picture: its fill, its edge and text colours, and how far its text
// sits below the centre.
struct ButtonLook {
  uint16_t fill;
  uint16_t edge = kYellow;
  uint16_t ink = kWhite;
  int textDy = 0;
};
// A push button's looks: hovered, then pressed with yellow text lowered by pressDy (at rest it
// shows none: the face beneath is the background's).
std::vector<ButtonLook> PushLooks(int pressDy);
// A button's frames, one per look, placed at the box by their offsets: an edge of edgeWidth and
// the label centred, its text textHeight high at the scale.
Bytes ButtonFrames(const Box& b, const std::string& label, const std::vector<ButtonLook>& looks, int scale,
                   int textHeight, int edgeWidth = 2);
// A button's face at rest, drawn on the frame or background beneath it.
void DrawButtonFace(Canvas& c, const Box& b, const std::string& label, int scale, int textHeight);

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
