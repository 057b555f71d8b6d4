// WidgetArt: the pictures of the widgets' children.
#include "assets/WidgetArt.h"

#include "assets/ImageWriter.h"
#include "assets/PlaceholderArt.h"

namespace assets {

namespace {

const uint16_t kCell = Rgb555(16, 16, 32);
const uint16_t kEdge = Rgb555(200, 200, 255);

}  // namespace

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
    c.FrameRect(0, 0, w, h, kEdge);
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
