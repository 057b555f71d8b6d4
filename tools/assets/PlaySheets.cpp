// PlaySheets: seven-segment digit sheets, equaliser bars and the buffer gauge.
#include "assets/PlaySheets.h"

#include <algorithm>

#include "assets/ImageWriter.h"

namespace assets {

namespace {

// Segments a (top), b (top right), c (bottom right), d (bottom), e (bottom left), f (top left),
// g (middle) as bits 0 to 6 of each digit.
constexpr uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

ImageFrame Blank(uint16_t width, uint16_t height) {
  ImageFrame f;
  f.width = width;
  f.height = height;
  f.pixels.assign(static_cast<size_t>(width) * height, kPlaySheetKey);
  return f;
}

void FillBox(ImageFrame& f, int x0, int y0, int x1, int y1, uint16_t colour) {
  for (int y = std::max(0, y0); y < std::min<int>(f.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min<int>(f.width, x1); ++x)
      f.pixels[static_cast<size_t>(y) * f.width + x] = colour;
}

ImageFrame DigitFrame(int digit, uint16_t width, uint16_t height, uint16_t ink) {
  ImageFrame f = Blank(width, height);
  const int t = std::max(1, width / 6);  // stroke
  const int w = width, h = height, mid = height / 2;
  const uint8_t s = kSegments[digit];
  if (s & 0x01) FillBox(f, t, 0, w - t, t, ink);
  if (s & 0x02) FillBox(f, w - t, t, w, mid, ink);
  if (s & 0x04) FillBox(f, w - t, mid, w, h - t, ink);
  if (s & 0x08) FillBox(f, t, h - t, w - t, h, ink);
  if (s & 0x10) FillBox(f, 0, mid, t, h - t, ink);
  if (s & 0x20) FillBox(f, 0, t, t, mid, ink);
  if (s & 0x40) FillBox(f, t, mid - t / 2, w - t, mid - t / 2 + t, ink);
  return f;
}

ImageOptions Keyed() {
  ImageOptions options;
  options.colorKey = kPlaySheetKey;
  return options;
}

// Eight frames of a 7 x 32 bar: frame n lights n + 1 of eight 3-row steps from the bottom.
Bytes EqualizerSheet() {
  std::vector<ImageFrame> frames;
  for (int n = 0; n < 8; ++n) {
    ImageFrame f = Blank(7, 32);
    for (int k = 0; k <= n; ++k) FillBox(f, 0, 32 - 4 * (k + 1) + 1, 7, 32 - 4 * k, Rgb555(80 + 20 * k, 220, 80));
    frames.push_back(std::move(f));
  }
  return WriteImage(frames, Keyed());
}

// Six frames of an 18 x 10 pill, brighter frame by frame.
Bytes BufferSheet() {
  std::vector<ImageFrame> frames;
  for (int n = 0; n < 6; ++n) {
    ImageFrame f = Blank(18, 10);
    FillBox(f, 1, 0, 17, 10, Rgb555(0, static_cast<uint8_t>(120 + 27 * n), 255));
    FillBox(f, 0, 1, 18, 9, Rgb555(0, static_cast<uint8_t>(120 + 27 * n), 255));
    frames.push_back(std::move(f));
  }
  return WriteImage(frames, Keyed());
}

}  // namespace

Bytes DigitSheet(uint16_t width, uint16_t height, uint16_t ink) {
  std::vector<ImageFrame> frames;
  for (int d = 0; d < 10; ++d) frames.push_back(DigitFrame(d, width, height, ink));
  return WriteImage(frames, Keyed());
}

std::vector<std::pair<std::string, Bytes>> PlaySheetEntries() {
  // Each digit narrow enough that a 1, drawn further right in its place, stays clear of the next
  // place (steps 10, 24, 26 and 27 with shifts 1, 5, 3 and 3).
  return {
      {"NotePointNum.kxs", DigitSheet(8, 9, Rgb555(255, 255, 255))},  // the count rows stand 10 apart
      {"PointNum.kxs", DigitSheet(18, 28, Rgb555(255, 230, 120))},
      {"Note_JamNum.kxs", DigitSheet(20, 30, Rgb555(120, 255, 255))},
      {"equalizer_ani.kxs", EqualizerSheet()},
      {"PlayTimeNum.kxs", DigitSheet(20, 26, Rgb555(255, 255, 255))},
      {"Buffer.kxs", BufferSheet()},
  };
}

}  // namespace assets
