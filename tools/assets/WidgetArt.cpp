// WidgetArt: the pictures of the widgets' children.
#include "assets/WidgetArt.h"

#include "assets/ImageWriter.h"
#include "assets/PlaceholderArt.h"

namespace assets {

namespace {

// Besides framing the lamps, this is the ground of the cells in LabelPictures, and so of the
// digits too, which are drawn there.
const uint16_t kCell = Rgb555(16, 16, 32);

}  // namespace

std::vector<ButtonLook> PushLooks(int pressDy) {
  // The order is the frame order, as ButtonFrames draws one frame per look; the hovered look keeps
  // the defaults of ButtonLook: yellow edge, white text, no shift.
  return {ButtonLook{kHover}, ButtonLook{kPressed, kYellow, kYellow, pressDy}};
}

Bytes ButtonFrames(const Box& b, const std::string& label, const std::vector<ButtonLook>& looks, int scale,
                   int textHeight, int edgeWidth) {
  // The canvas is only as large as the box and is drawn from (0, 0); the box's place on the screen
  // goes into the frame offsets alone. With a height of 40 and text 16 high the text starts at 12,
  // or at 14 for a look with textDy 2.
  std::vector<ImageFrame> frames;
  for (const ButtonLook& look : looks) {
    Canvas c(b.w, b.h, look.fill);
    c.FrameRect(0, 0, b.w, b.h, look.edge, edgeWidth);
    c.TextCentred(b.w / 2, (b.h - textHeight) / 2 + look.textDy, label, look.ink, scale);
    frames.push_back(c.ToFrame(static_cast<int16_t>(b.x), static_cast<int16_t>(b.y)));
  }
  return WriteImage(frames);
}

// Here the box's position is used on the canvas itself, so c must share the box's coordinates. The
// text position follows the same formula as ButtonFrames, so with equal scale and textHeight the
// label stays put on hover.
void DrawButtonFace(Canvas& c, const Box& b, const std::string& label, int scale, int textHeight) {
  c.FillRect(b.x, b.y, b.w, b.h, kFace);
  c.FrameRect(b.x, b.y, b.w, b.h, kWhite);
  c.TextCentred(b.x + b.w / 2, b.y + (b.h - textHeight) / 2, label, kWhite, scale);
}

Bytes DigitPictures(int w, int h, uint16_t colour, int16_t x, int16_t y) {
  std::vector<std::string> digits;
  for (char d = '0'; d <= '9'; ++d) digits.emplace_back(1, d);
  return LabelPictures(w, h, digits, colour, x, y);
}

Bytes LampPictures(int w, int h, int16_t x, int16_t y) {
  std::vector<ImageFrame> frames;
  for (uint16_t colour : {Rgb555(64, 224, 96), Rgb555(232, 56, 48)}) {
    Canvas c(w, h, colour);
    c.FrameRect(0, 0, w, h, kCell);
    frames.push_back(c.ToFrame(x, y));
  }
  return WriteImage(frames);
}

Bytes RowBackgroundPictures(int w, int h, int16_t x, int16_t y) {
  std::vector<ImageFrame> frames;
  for (uint16_t colour :
       {Rgb555(32, 40, 96), Rgb555(72, 96, 168), Rgb555(40, 120, 200), Rgb555(168, 96, 40), Rgb555(136, 48, 160)}) {
    Canvas c(w, h, colour);
    c.FrameRect(0, 0, w, h, kPanelEdge);
    frames.push_back(c.ToFrame(x, y));
  }
  return WriteImage(frames);
}

Bytes LabelPictures(int w, int h, const std::vector<std::string>& labels, uint16_t colour, int16_t x, int16_t y) {
  std::vector<ImageFrame> frames;
  for (const std::string& label : labels) {
    Canvas c(w, h, kCell);
    c.FrameRect(0, 0, w, h, colour);
    c.TextCentred(w / 2, (h - Canvas::kCellHeight) / 2 + 1, label, colour);
    frames.push_back(c.ToFrame(x, y));
  }
  return WriteImage(frames);
}

}  // namespace assets
