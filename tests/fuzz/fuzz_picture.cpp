// Fuzz target: the input is a picture file, read by the BMP reader, the JPEG reader and the reader
// that tells them apart; a decoded picture must have exactly the bytes its size says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Platform/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x200000) return 0;
  plat::RgbImage image;
  auto check = [&](bool ok) {
    if (ok && image.pixels.size() != static_cast<size_t>(image.width) * image.height * 3) std::abort();
    if (!ok && !image.pixels.empty()) std::abort();
  };
  check(plat::BmpDecode(data, size, image));
  check(plat::JpegDecode(data, size, image));
  check(plat::DecodePicture(data, size, image));
  return 0;
}
