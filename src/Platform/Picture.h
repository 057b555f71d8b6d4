// Pictures: JPEG writing and reading through libjpeg, and a bounded reader of uncompressed BMP
// files; every decoder refuses sizes beyond the limits below and data that runs short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace plat {

// 24-bit RGB: R, G, B bytes per pixel, rows from the top, no padding.
struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width x height x 3 bytes
};

constexpr int kMaxPictureSide = 8192;
constexpr int64_t kMaxPicturePixels = int64_t{16} << 20;

// Compresses width x height RGB pixels as a baseline JPEG at quality 1 to 100 (clamped).
bool JpegEncode(const uint8_t* rgb, int width, int height, int quality, std::vector<uint8_t>& jpeg);
// Writes the JPEG to a game path, replacing a file of that name: 1 on success, 0 when the picture
// cannot be compressed or the file cannot be created or written (no partial file is left).
int JpegWriteFile(std::string_view gamePath, const uint8_t* rgb, int width, int height, int quality);

// Decoders: false (and an empty image) for damaged, truncated or oversized data.
bool JpegDecode(const uint8_t* data, size_t size, RgbImage& image);
// 8-bit (palette), 16-bit (RGB555, or bit fields), 24-bit and 32-bit (BGRX, or bit fields)
// uncompressed files, bottom-up or top-down.
bool BmpDecode(const uint8_t* data, size_t size, RgbImage& image);
// A JPEG or a BMP, told apart by their first bytes.
bool DecodePicture(const uint8_t* data, size_t size, RgbImage& image);

}  // namespace plat
