// ImageWriter: raw-frame image files (.kxs, .kxt; with or without the alpha plane) and run-length
// sprite files (.kxi, .kxa), with any number of frames; plus plain placeholder frames.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Display/ImageFormat.h"
#include "assets/HostFile.h"

namespace assets {

// One frame: RGB555 pixels row by row (width x height) and, for the alpha tag, one alpha byte each.
struct ImageFrame {
  int16_t x = 0, y = 0;  // offset added to every draw position
  uint16_t width = 0, height = 0;
  std::vector<uint16_t> pixels;
  std::vector<uint8_t> alpha;  // empty: 255 everywhere when an alpha plane is written
};

struct ImageOptions {
  bool alphaPlane = false;             // IMAGE_TAG_ALPHA
  uint16_t colorKey = 0;               // RGB555; 0 = none
  std::optional<uint16_t> tag;         // another tag (damaged files for tests)
  std::optional<uint16_t> frameCount;  // another stored count
};

// The raw-frame image file: header, 20-byte frame table, each frame's pixels (and alpha plane).
Bytes WriteImage(const std::vector<ImageFrame>& frames, const ImageOptions& options = {});

// One run of a sprite frame: count pixels starting at (x, y) of the frame.
struct SpriteRunData {
  uint16_t x = 0, y = 0;
  std::vector<uint16_t> pixels;  // RGB555
  std::vector<uint8_t> alpha;    // one byte per pixel for the alpha tag (empty: 255)
};

struct SpriteFrame {
  int16_t x = 0, y = 0;
  uint16_t width = 0, height = 0;
  std::vector<SpriteRunData> runs;  // top to bottom
};

struct SpriteOptions {
  bool alphaPlane = false;  // IMAGE_TAG_ALPHA
  std::optional<uint16_t> tag;
  std::optional<uint16_t> frameCount;
};

// The sprite file: header, frame table (data offsets from the end of the table, run-data and alpha
// sizes), then each frame's runs with their terminator and, for the alpha tag, its alpha bytes.
Bytes WriteSprite(const std::vector<SpriteFrame>& frames, const SpriteOptions& options = {});

// A sprite frame cut into runs from a picture: every pixel other than transparent (and, with an
// alpha plane, every pixel whose alpha is above 0) is part of a run.
SpriteFrame SpriteFrameFromImage(const ImageFrame& frame, uint16_t transparent);

// Placeholder art: a frame of one colour with a one-pixel border of another.
ImageFrame SolidFrame(uint16_t width, uint16_t height, uint16_t colour, uint16_t border);
// RGB555 from 8-bit channels.
constexpr uint16_t Rgb555(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

}  // namespace assets
