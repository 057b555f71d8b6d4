// Fuzz target of the image readers: raw-frame images (both tags, and the plain-only reader) and
// run-length sprites (whole and in a frame range), each read from the bytes as an archive entry.
#include <cstddef>
#include <cstdint>

#include "Display/DXSprite.h"
#include "Display/ImageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ImageFileData image;
  {
    MemoryReader in(data, size);
    ReadRawImage(in, image, false);
  }
  {
    MemoryReader in(data, size);
    ReadRawImage(in, image, true);
  }
  {
    MemoryReader in(data, size);
    if (ReadSpriteImage(in, 0, -1, true, image) == ImageReadResult::Ok) {
      // Every frame that was read passed the run check: walk it as the painter does.
      DXSprite sprite;
      uint16_t pixels[64 * 64];
      plat::SurfaceView view{pixels, 64, 64, 64, plat::PixelFormat::Rgb565};
      (void)sprite.PaintRuns(view, 0);
      for (size_t i = 0; i < image.frames.size(); ++i) {
        size_t count = 0;
        const auto& runs = image.pixels[i];
        if (!runs.empty() &&
            !DXSprite::ValidateRuns(runs.data(), runs.size(), image.frames[i].width, image.frames[i].height, &count))
          __builtin_trap();
      }
    }
  }
  if (size > 0) {
    MemoryReader in(data + 1, size - 1);
    ReadSpriteImage(in, data[0] % 4, data[0] / 64, false, image);
  }
  return 0;
}
