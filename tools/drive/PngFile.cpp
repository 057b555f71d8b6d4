// PNG files through libpng's simplified interface.
#include "drive/PngFile.h"

#include <png.h>

namespace drive {

// Packs 0x00RRGGBB pixels into tight three-byte rows and has libpng write them to a file in one
// call, so no row padding or alpha reaches it. Failures come back as false plus a text in error.
bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height, std::string& error) {
  // The product is taken in size_t so that it cannot overflow int; libpng later reads exactly
  // height rows of width * 3 bytes from rgb.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    error = "the frame has no pixels";
    return false;
  }
  std::vector<uint8_t> rgb(pixels.size() * 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    rgb[i * 3 + 0] = static_cast<uint8_t>(pixels[i] >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(pixels[i]);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), width * 3, nullptr)) {
    error = image.message[0] != 0 ? image.message : "cannot write the file";
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace drive
