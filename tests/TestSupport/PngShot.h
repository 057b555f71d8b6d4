// Shots for looking at what a test drew: the back buffer written as a PNG file (8-bit RGB, the
// deflate stream in stored blocks, so no library is needed) into the folder that RIVVA_TEST_SHOTS
// names. Without that variable nothing is written.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport/ClientCore.h"

namespace testsupport {

// Reads the screen pixel by pixel, widens each one to 0x00RRGGBB and wraps the rows in a zlib
// stream inside three PNG chunks. SaveShot does the reading and hands the pixels to WritePngFile,
// which builds the whole file in memory before it opens the output. PngCrc serves the chunks and
// returns the running CRC without the final inversion, so a result can be passed back in as crc to
// continue over more data, and the caller inverts at the end.
inline uint32_t PngCrc(const uint8_t* data, size_t n, uint32_t crc = 0xFFFFFFFFu) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

// width x height pixels 0x00RRGGBB as a PNG file; false when it cannot be written.
inline bool WritePngFile(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height) {
  // Each row takes 1 + 3 * width bytes, so 800 x 600 gives 600 * 2401 = 1440600. pixels must hold
  // at least width * height values.
  std::vector<uint8_t> raw;  // filter byte 0, then RGB, per row
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
      raw.insert(raw.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)});
    }
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  // Adler-32 over the unpacked bytes, filter bytes included; zlib readers check it against the
  // four bytes at the stream's end.
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  // A stored block's length field has 16 bits, hence the step of 65535: 1440600 bytes make 22
  // blocks, the last of 64365. The test for at == 0 gives empty input one final block too.
  for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    z.push_back(at + n >= raw.size() ? 1 : 0);
    // Length and its complement go low byte first, unlike the big-endian numbers elsewhere in the
    // file.
    z.insert(z.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(~n),
                       static_cast<uint8_t>(~n >> 8)});
    z.insert(z.end(), raw.begin() + static_cast<ptrdiff_t>(at), raw.begin() + static_cast<ptrdiff_t>(at + n));
    if (n == 0) break;
  }
  const uint32_t adler = b << 16 | a;
  z.insert(z.end(), {static_cast<uint8_t>(adler >> 24), static_cast<uint8_t>(adler >> 16),
                     static_cast<uint8_t>(adler >> 8), static_cast<uint8_t>(adler)});

  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto be32 = [](std::vector<uint8_t>& out, uint32_t v) {
    out.insert(out.end(), {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                           static_cast<uint8_t>(v)});
  };
  auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    // The length counts the data alone, while the CRC below covers the type and the data.
    be32(file, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    file.insert(file.end(), body.begin(), body.end());
    be32(file, PngCrc(body.data(), body.size()) ^ 0xFFFFFFFFu);
  };
  std::vector<uint8_t> header;
  be32(header, static_cast<uint32_t>(width));
  be32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB
  chunk("IHDR", header);
  chunk("IDAT", z);
  chunk("IEND", {});
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return static_cast<bool>(out);
}

// The back buffer as <RIVVA_TEST_SHOTS>/<name>.png; nothing without the variable.
inline void SaveShot(ClientCore& core, const std::string& name) {
  const char* folder = std::getenv("RIVVA_TEST_SHOTS");
  if (folder == nullptr || folder[0] == '\0') return;
  const int w = 800, h = 600;
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  const bool wide = core.Format() == plat::PixelFormat::Rgb565;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint16_t v = core.BackPixel(x, y);
      // Channels are shifted up without filling the low bits, so white in Rgb565 comes out as 248,
      // 252, 248 rather than 255 each.
      const uint32_t r = wide ? (v >> 11) << 3 : ((v >> 10) & 31) << 3;
      const uint32_t g = wide ? ((v >> 5) & 63) << 2 : ((v >> 5) & 31) << 3;
      const uint32_t b = (v & 31) << 3;
      pixels[static_cast<size_t>(y) * w + x] = r << 16 | g << 8 | b;
    }
  // The folder must already exist, as opening the file does not create it; a failed write fails
  // the test but lets it go on.
  EXPECT_TRUE(WritePngFile(std::string(folder) + "/" + name + ".png", pixels, w, h)) << name;
}

}  // namespace testsupport
