// AvatarArt: the shapes of the avatar's parts.
#include "assets/AvatarArt.h"

#include <vector>

#include "assets/ImageWriter.h"
#include "assets/PlaceholderArt.h"
#include "assets/WidgetArt.h"

namespace assets {

namespace {

// Draws the avatar's parts from simple shapes. PartOf is the one table of categories, giving each
// part's box and shape, and the three public functions all ask it, so they agree on which
// categories have a part. AvatarPoseSprite has Draw paint the part once and then repeats that
// canvas in every frame, while AvatarPartPoint works out a point of the part from the same box. A
// change to a box or shape therefore has to suit both.
const uint16_t kSkin = Rgb555(248, 208, 168);
const uint16_t kOutline = Rgb555(64, 40, 32);
const uint16_t kDark = Rgb555(24, 24, 40);

// One part: its box in the sprites' space and how it is drawn inside the box.
struct Part {
  // Draw works from the box's own corner at 0, 0; x and y come in only when the canvas becomes a
  // frame.
  int x, y, w, h;
  enum Shape { BOX, ROUND, FACE, HAT, GLASSES, SHOES, GUITAR, KEYBOARD, WINGS, CAT, STICK } shape;
  // Looked at by BOX and ROUND; FACE uses the skin colour regardless, and the other shapes take
  // the item's colour.
  bool skin;  // drawn in skin colour rather than the item's
};

// Fills part only when it returns true. Callers pass it uninitialised, so they must not read it
// after false, which is the answer for gaps such as 8 to 12.
bool PartOf(uint8_t category, Part& part) {
  switch (category) {
    case 0:
      part = {132, 116, 36, 48, Part::BOX, true};
      return true;  // body
    case 1:
      part = {120, 118, 12, 42, Part::BOX, true};
      return true;  // left arm
    case 2:
      part = {168, 118, 12, 42, Part::BOX, true};
      return true;  // right arm
    case 3:
      part = {119, 158, 14, 12, Part::ROUND, true};
      return true;  // left hand
    case 4:
      part = {176, 146, 26, 6, Part::STICK, false};
      return true;  // drumstick
    case 5:
      part = {132, 76, 36, 40, Part::FACE, true};
      return true;  // face
    case 6:
      part = {128, 66, 44, 18, Part::HAT, false};
      return true;  // hat
    case 7:
      part = {137, 90, 26, 7, Part::GLASSES, false};
      return true;  // glasses
    case 13:
      part = {134, 160, 32, 36, Part::BOX, false};
      return true;  // trousers
    case 14:
      part = {130, 194, 40, 10, Part::SHOES, false};
      return true;  // shoes
    case 15:
      part = {104, 148, 92, 16, Part::KEYBOARD, false};
      return true;  // keyboard
    case 16:
      part = {122, 114, 70, 64, Part::GUITAR, false};
      return true;  // guitar
    case 19:
      part = {126, 116, 48, 44, Part::BOX, false};
      return true;  // top
    case 20:
      part = {96, 100, 108, 50, Part::WINGS, false};
      return true;  // wings
    case 22:
      part = {178, 182, 28, 24, Part::CAT, false};
      return true;  // pet
    default:
      return false;
  }
}

// The remainder picks one of eight colours, so an id keeps its colour and ids 3 and 11 share one.
uint16_t ItemColour(uint32_t id) {
  static const uint16_t kColours[] = {Rgb555(40, 96, 216),  Rgb555(216, 48, 64),  Rgb555(48, 176, 96),
                                      Rgb555(240, 176, 32), Rgb555(144, 64, 200), Rgb555(32, 176, 200),
                                      Rgb555(232, 112, 40), Rgb555(96, 96, 112)};
  return kColours[id % (sizeof kColours / sizeof kColours[0])];
}

// Tests pixel centres, hence the 0.5, which keeps the shape symmetric: at width 12 the first and
// last columns lie at -5.5/6 and 5.5/6. A width or height of 0 draws nothing and never reaches the
// division.
void Ellipse(Canvas& c, int x, int y, int w, int h, uint16_t colour) {
  const double rx = w / 2.0, ry = h / 2.0;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const double dx = (i + 0.5 - rx) / rx, dy = (j + 0.5 - ry) / ry;
      if (dx * dx + dy * dy <= 1.0) c.Put(x + i, y + j, colour);
    }
}

Canvas Draw(const Part& part, uint16_t colour, uint8_t category) {
  // Starts out in the key colour, so pixels no shape covers stay see-through in the sprite.
  Canvas c(part.w, part.h, kKey);
  const uint16_t fill = part.skin ? kSkin : colour;
  switch (part.shape) {
    case Part::BOX:
      c.FillRect(0, 0, part.w, part.h, fill);
      c.FrameRect(0, 0, part.w, part.h, kOutline);
      if (category == 19) c.FillRect(part.w / 2 - 1, 4, 2, part.h - 8, kWhite);  // the top's seam
      break;
    case Part::ROUND:
      Ellipse(c, 0, 0, part.w, part.h, kOutline);
      // One pixel smaller on each side and drawn second, which leaves the first ellipse showing as
      // a rim.
      Ellipse(c, 1, 1, part.w - 2, part.h - 2, fill);
      break;
    case Part::FACE:
      Ellipse(c, 0, 0, part.w, part.h, kOutline);
      Ellipse(c, 1, 1, part.w - 2, part.h - 2, kSkin);
      c.FillRect(11, 15, 4, 4, kDark);
      c.FillRect(21, 15, 4, 4, kDark);
      c.FillRect(13, 28, 10, 2, Rgb555(200, 64, 64));
      break;
    case Part::HAT:
      c.FillRect(6, 0, part.w - 12, part.h - 5, colour);
      // The brim starts at row 12, the crown's last row, so no gap opens between them.
      c.FillRect(0, part.h - 6, part.w, 6, colour);
      c.FrameRect(0, part.h - 6, part.w, 6, kOutline);
      break;
    case Part::GLASSES:
      c.FrameRect(0, 0, 11, part.h, colour, 2);
      c.FrameRect(15, 0, 11, part.h, colour, 2);
      c.FillRect(11, 2, 4, 2, colour);
      break;
    case Part::SHOES:
      c.FillRect(0, 0, 18, part.h, colour);
      c.FillRect(22, 0, 18, part.h, colour);
      break;
    case Part::KEYBOARD:
      c.FillRect(0, 0, part.w, part.h, colour);
      // The last key covers columns 87 to 90, just inside the 92-pixel box.
      for (int k = 0; k < 15; ++k) c.FillRect(3 + 6 * k, 6, 4, 8, kWhite);
      c.FrameRect(0, 0, part.w, part.h, kOutline);
      break;
    case Part::GUITAR:
      Ellipse(c, 0, 22, 44, 42, kOutline);
      Ellipse(c, 1, 23, 42, 40, colour);
      Ellipse(c, 16, 38, 12, 12, kDark);
      // The neck climbs from row 30 to row 1; multiplying before dividing keeps the integer step
      // from being 0.
      for (int k = 0; k < 40; ++k) c.FillRect(30 + k, 30 - k * 30 / 40, 4, 4, kOutline);
      break;
    case Part::WINGS:
      Ellipse(c, 0, 0, part.w / 2 + 6, part.h, colour);
      // Each wing is 60 wide in a box of 108, so they overlap by 12 columns and the middle is
      // filled.
      Ellipse(c, part.w / 2 - 6, 0, part.w / 2 + 6, part.h, colour);
      break;
    case Part::CAT:
      Ellipse(c, 0, 8, 20, 16, colour);
      Ellipse(c, 12, 0, 16, 14, colour);
      c.FillRect(17, 5, 2, 2, kDark);
      c.FillRect(23, 5, 2, 2, kDark);
      break;
    case Part::STICK:
      // Rises from row 4 at the left to row 1 at the right, two pixels thick.
      for (int k = 0; k < part.w; ++k) c.FillRect(k, part.h - 2 - k * (part.h - 2) / part.w, 2, 2, colour);
      break;
  }
  return c;
}

}  // namespace

bool HasAvatarPart(uint8_t category) {
  Part part;
  return PartOf(category, part);
}

Bytes AvatarPoseSprite(uint32_t id, uint8_t category) {
  Part part;
  // A category without a part gives empty bytes, not an empty image.
  if (!PartOf(category, part)) return {};
  const Canvas canvas = Draw(part, ItemColour(id), category);
  std::vector<ImageFrame> frames;
  for (int k = 0; k < kAvatarFrames; ++k) {
    // The avatar breathes: one pixel down through the middle of its loop.
    const int bob = k >= 3 && k < 9 ? 1 : 0;
    // The bob moves the frame's place and not its pixels: the hat sits at y 66, and at 67 in
    // frames 3 to 8.
    frames.push_back(canvas.ToFrame(static_cast<int16_t>(part.x), static_cast<int16_t>(part.y + bob)));
  }
  ImageOptions options;
  options.colorKey = kKey;
  return WriteImage(frames, options);
}

// Leaves x and y untouched when it returns false. The point ignores the bob; the hat gives 128 +
// 22 = 150 and 66 + 9 = 75.
bool AvatarPartPoint(uint8_t category, int& x, int& y) {
  Part part;
  if (!PartOf(category, part)) return false;
  // The middle of the box, except where the shape leaves it open.
  x = part.x + part.w / 2;
  y = part.y + part.h / 2;
  // The middle, column 20, falls in the gap between the shoes (18 to 21), so the left shoe's
  // middle is taken.
  if (part.shape == Part::SHOES) x = part.x + 9;
  // Takes the lower left end, where the stick covers rows 4 and 5 of its box: 177, 151.
  if (part.shape == Part::STICK) {
    x = part.x + 1;
    y = part.y + part.h - 1;
  }
  return true;
}

}  // namespace assets
