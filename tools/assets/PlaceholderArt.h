// PlaceholderArt: plain pictures for the demo installation, drawn on RGB555 canvases: fills,
// frames, gradients and labels in a fixed-cell placeholder font (5 x 7 glyphs in 6 x 8 cells:
// upper-case letters, digits and the common signs; lower case is drawn as upper case).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/ImageWriter.h"

namespace assets {

class Canvas {
 public:
  static constexpr int kCellWidth = 6;
  static constexpr int kCellHeight = 8;

  Canvas(int width, int height, uint16_t fill);

  int Width() const { return m_nWidth; }
  int Height() const { return m_nHeight; }
  uint16_t At(int x, int y) const { return m_Pixels[static_cast<size_t>(y) * m_nWidth + x]; }
  void Put(int x, int y, uint16_t colour);  // nothing outside the canvas
  void FillRect(int x, int y, int width, int height, uint16_t colour);
  // A border of the given thickness inside the rectangle.
  void FrameRect(int x, int y, int width, int height, uint16_t colour, int thickness = 1);
  // From top to bottom, colour a to colour b, channel by channel.
  void VerticalGradient(int x, int y, int width, int height, uint16_t a, uint16_t b);
  // A line of text with the top-left of its first cell at (x, y), each cell scale x scale pixels.
  void Text(int x, int y, const std::string& text, uint16_t colour, int scale = 1);
  // The text centred on cx.
  void TextCentred(int cx, int y, const std::string& text, uint16_t colour, int scale = 1);
  static int TextWidth(const std::string& text, int scale = 1);

  // The canvas as one frame of an image file, drawn with its top-left at (x, y).
  ImageFrame ToFrame(int16_t x = 0, int16_t y = 0) const;

 private:
  int m_nWidth, m_nHeight;
  std::vector<uint16_t> m_Pixels;
};

}  // namespace assets
