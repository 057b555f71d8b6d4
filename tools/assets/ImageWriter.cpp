// ImageWriter: the raw-frame image and run-length sprite writers.
#include "assets/ImageWriter.h"

namespace assets {

namespace {

// Encodes frames in memory into two layouts that share a header and a table of frame entries. The
// raw layout stores each pixel of a frame, while the sprite layout stores runs of visible pixels,
// which can be cut from a raw frame first. Sprite data is built in side buffers before the table,
// because the table precedes the data yet must state its sizes and offsets.
void PutEntry(ByteWriter& out, int16_t x, int16_t y, uint16_t w, uint16_t h, uint32_t offset, uint32_t runs,
              uint32_t alpha) {
  WriteRecord(out, ImageFrameEntry{x, y, w, h, offset, runs, alpha});
}

}  // namespace

Bytes WriteImage(const std::vector<ImageFrame>& frames, const ImageOptions& options) {
  Bytes out;
  ByteWriter w(out);
  const uint16_t tag = options.tag.value_or(options.alphaPlane ? IMAGE_TAG_ALPHA : IMAGE_TAG_PLAIN);
  WriteRecord(w,
              ImageHeader{0, tag, options.frameCount.value_or(static_cast<uint16_t>(frames.size())), options.colorKey});
  for (const ImageFrame& f : frames) PutEntry(w, f.x, f.y, f.width, f.height, 0, 0, 0);
  for (const ImageFrame& f : frames) {
    const size_t n = static_cast<size_t>(f.width) * f.height;
    // Missing pixels become 0 and surplus ones are dropped, so a frame always takes exactly width
    // x height pixels and the next one starts where its size implies.
    for (size_t i = 0; i < n; ++i) w.U16(i < f.pixels.size() ? f.pixels[i] : 0);
    if (options.alphaPlane)
      for (size_t i = 0; i < n; ++i) out.push_back(i < f.alpha.size() ? f.alpha[i] : 255);
  }
  return out;
}

Bytes WriteSprite(const std::vector<SpriteFrame>& frames, const SpriteOptions& options) {
  std::vector<Bytes> runData, alphaData;
  for (const SpriteFrame& f : frames) {
    Bytes runs, alpha;
    ByteWriter w(runs);
    for (const SpriteRunData& r : f.runs) {
      w.U16(static_cast<uint16_t>(r.pixels.size()));
      w.U16(r.x);
      w.U16(r.y);
      for (uint16_t p : r.pixels) w.U16(p);
      if (options.alphaPlane)
        for (size_t i = 0; i < r.pixels.size(); ++i) alpha.push_back(i < r.alpha.size() ? r.alpha[i] : 255);
    }
    // A zero count ends the frame's runs. A run without pixels would write the same count, so runs
    // passed in must not be empty.
    w.U16(0);
    runData.push_back(std::move(runs));
    alphaData.push_back(std::move(alpha));
  }
  Bytes out;
  ByteWriter w(out);
  const uint16_t tag = options.tag.value_or(options.alphaPlane ? IMAGE_TAG_ALPHA : IMAGE_TAG_PLAIN);
  WriteRecord(w, ImageHeader{0, tag, options.frameCount.value_or(static_cast<uint16_t>(frames.size())), 0});
  uint32_t offset = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    const SpriteFrame& f = frames[i];
    PutEntry(w, f.x, f.y, f.width, f.height, offset, static_cast<uint32_t>(runData[i].size()),
             static_cast<uint32_t>(alphaData[i].size()));
    // Offsets count run data and alpha together, in the order of the loop below. A frame with one
    // 3-pixel run takes 6 + 6 + 2 = 14 bytes, plus 3 of alpha, so the next starts at 17.
    offset += static_cast<uint32_t>(runData[i].size() + alphaData[i].size());
  }
  for (size_t i = 0; i < frames.size(); ++i) {
    out.insert(out.end(), runData[i].begin(), runData[i].end());
    out.insert(out.end(), alphaData[i].begin(), alphaData[i].end());
  }
  return out;
}

SpriteFrame SpriteFrameFromImage(const ImageFrame& frame, uint16_t transparent) {
  SpriteFrame out;
  out.x = frame.x;
  out.y = frame.y;
  out.width = frame.width;
  out.height = frame.height;
  for (uint16_t y = 0; y < frame.height; ++y) {
    SpriteRunData run;
    bool open = false;
    // Goes one step past the last column, where nothing is visible, so that a run touching the
    // right edge is still closed and stored.
    for (uint16_t x = 0; x <= frame.width; ++x) {
      const size_t i = static_cast<size_t>(y) * frame.width + x;
      const bool visible = x < frame.width && i < frame.pixels.size() && frame.pixels[i] != transparent &&
                           (frame.alpha.empty() || (i < frame.alpha.size() && frame.alpha[i] > 0));
      // With T transparent, the row T A A T B gives a run at x 1 of two pixels and one at x 4 of
      // one pixel. Runs never span rows.
      if (visible) {
        if (!open) {
          run = SpriteRunData{};
          run.x = x;
          run.y = y;
          open = true;
        }
        run.pixels.push_back(frame.pixels[i]);
        if (!frame.alpha.empty()) run.alpha.push_back(frame.alpha[i]);
      } else if (open) {
        out.runs.push_back(std::move(run));
        open = false;
      }
    }
  }
  return out;
}

ImageFrame SolidFrame(uint16_t width, uint16_t height, uint16_t colour, uint16_t border) {
  ImageFrame f;
  f.width = width;
  f.height = height;
  f.pixels.resize(static_cast<size_t>(width) * height);
  for (uint16_t y = 0; y < height; ++y)
    for (uint16_t x = 0; x < width; ++x) {
      // A frame at most two pixels wide or high is all border.
      const bool edge = x == 0 || y == 0 || x + 1 == width || y + 1 == height;
      f.pixels[static_cast<size_t>(y) * width + x] = edge ? border : colour;
    }
  return f;
}

}  // namespace assets
