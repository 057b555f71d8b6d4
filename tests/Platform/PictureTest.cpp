// Tests of the picture codecs: JPEG written and read back (in memory and as a file), damaged and
// oversized JPEG data refused, and the BMP reader on every depth it takes and the files it refuses.
#include "Platform/Picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace plat {
namespace {

// Red rises from left to right, green from top to bottom, and blue stays at 128. The change is
// smooth, so JPEG loses little of it. Both sides must be at least 2, because the divisors are w -
// 1 and h - 1; at w = 64 the last column gives 63 * 255 / 63 = 255.
std::vector<uint8_t> Gradient(int w, int h) {
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = static_cast<uint8_t>(x * 255 / (w - 1));
      p[1] = static_cast<uint8_t>(y * 255 / (h - 1));
      p[2] = 128;
    }
  return rgb;
}

// Returns the largest error of a single channel. It stops at the shorter input and gives 0 for an
// empty one, so callers check the picture size separately.
int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int worst = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}

TEST(Jpeg, EncodesAndDecodesBackCloseToTheInput) {
  const std::vector<uint8_t> rgb = Gradient(64, 48);
  std::vector<uint8_t> jpeg;
  ASSERT_TRUE(JpegEncode(rgb.data(), 64, 48, 95, jpeg));
  ASSERT_GT(jpeg.size(), 100u);
  // FF D8 is the marker that opens a JPEG stream.
  EXPECT_EQ(jpeg[0], 0xFF);
  EXPECT_EQ(jpeg[1], 0xD8);
  RgbImage image;
  ASSERT_TRUE(JpegDecode(jpeg.data(), jpeg.size(), image));
  EXPECT_EQ(image.width, 64);
  EXPECT_EQ(image.height, 48);
  ASSERT_EQ(image.pixels.size(), rgb.size());
  // JPEG is lossy, so the pixels are compared within a tolerance. The file test below allows 16
  // because it encodes at quality 80 instead of 95.
  EXPECT_LE(MaxDifference(image.pixels, rgb), 12);
  RgbImage viaAny;
  ASSERT_TRUE(DecodePicture(jpeg.data(), jpeg.size(), viaAny));
  // DecodePicture is given no format, so it has to recognise the JPEG from its bytes; equal pixels
  // show that it reaches the same decoder result.
  EXPECT_EQ(viaAny.pixels, image.pixels);

  // A lower quality gives a smaller file; out-of-range qualities are clamped, not refused.
  std::vector<uint8_t> low;
  ASSERT_TRUE(JpegEncode(rgb.data(), 64, 48, 10, low));
  EXPECT_LT(low.size(), jpeg.size());
  EXPECT_TRUE(JpegEncode(rgb.data(), 64, 48, 0, low));
  EXPECT_TRUE(JpegEncode(rgb.data(), 64, 48, 1000, low));
  // Unlike a quality out of range, an empty side or missing pixels cannot be mended by clamping
  // and make the call fail.
  EXPECT_FALSE(JpegEncode(rgb.data(), 0, 48, 80, low));
  EXPECT_FALSE(JpegEncode(nullptr, 64, 48, 80, low));
}

class JpegFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random number keeps test runs that go on at the same time out of each other's folder.
    m_dir = std::filesystem::temp_directory_path() / ("rivva-picture-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }
  std::filesystem::path m_dir;
};

TEST_F(JpegFile, WritesAScreenSizedFileThatDecodesToTheFrame) {
  const std::vector<uint8_t> rgb = Gradient(800, 600);
  const std::string path = (m_dir / "ScreenShot001.jpg").string();
  // The file exists beforehand, so the write has to replace it. The temporary stream closes at the
  // end of this statement, before the encoder opens the same path.
  std::ofstream(path) << "older content";
  // The result is an int, 1 for success and 0 for failure.
  ASSERT_EQ(JpegWriteFile(path, rgb.data(), 800, 600, 80), 1);
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  RgbImage image;
  ASSERT_TRUE(JpegDecode(bytes.data(), bytes.size(), image));
  EXPECT_EQ(image.width, 800);
  EXPECT_EQ(image.height, 600);
  EXPECT_LE(MaxDifference(image.pixels, rgb), 16);

  // A missing folder is a failure: it is not created on the way.
  EXPECT_EQ(JpegWriteFile((m_dir / "missing" / "x.jpg").string(), rgb.data(), 800, 600, 80), 0);
  EXPECT_FALSE(std::filesystem::exists(m_dir / "missing"));
}

TEST(Jpeg, RefusesDamagedTruncatedAndOversizedData) {
  const std::vector<uint8_t> rgb = Gradient(32, 32);
  std::vector<uint8_t> jpeg;
  ASSERT_TRUE(JpegEncode(rgb.data(), 32, 32, 80, jpeg));
  RgbImage image;

  // Half a stream still has a valid start, so the decoder must notice that the data ends early and
  // must not hand back the rows it has read.
  std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + jpeg.size() / 2);
  EXPECT_FALSE(JpegDecode(cut.data(), cut.size(), image));
  EXPECT_TRUE(image.pixels.empty());
  EXPECT_FALSE(JpegDecode(jpeg.data(), 3, image));
  // The start marker is right and the rest is not, so checking the first two bytes alone would let
  // this through.
  const uint8_t junk[] = {0xFF, 0xD8, 0x12, 0x34, 0x56, 0x78, 0x9A};
  EXPECT_FALSE(JpegDecode(junk, sizeof junk, image));
  EXPECT_FALSE(JpegDecode(nullptr, 100, image));

  // The frame header claims 60000 x 60000: refused before any pixel memory is taken.
  std::vector<uint8_t> huge = jpeg;
  bool patched = false;
  // Looks for FF C0, the baseline frame header. After the marker come two length bytes and one
  // precision byte, so the height is at i + 5 and the width at i + 7, high byte first: EA 60 is
  // 60000. The bound keeps i + 8 inside the data.
  for (size_t i = 2; i + 9 < huge.size(); ++i)
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      huge[i + 5] = 0xEA, huge[i + 6] = 0x60, huge[i + 7] = 0xEA, huge[i + 8] = 0x60;
      patched = true;
      break;
    }
  ASSERT_TRUE(patched);
  EXPECT_FALSE(JpegDecode(huge.data(), huge.size(), image));
}

// A BMP file in memory: 14-byte file header, 40-byte info header, optional masks or palette.
struct BmpSpec {
  // A negative height means that the rows are stored from the top down.
  int width = 2, height = 2, bits = 24;
  uint32_t compression = 0;
  // Zero stands for the full palette of the depth, 256 entries at 8 bits.
  uint32_t coloursUsed = 0;
  std::vector<uint32_t> masks;    // bit fields after the header
  std::vector<uint32_t> palette;  // 0x00RRGGBB entries
  std::vector<uint8_t> rows;      // the pixel data as stored, padding included
};

// BMP fields are little-endian. Both writers expect the bytes to exist already, so the vector is
// grown before they are called.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v), b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Builds the file in stored order: headers, masks, palette, rows. It checks nothing, so a test can
// describe a broken file with it.
std::vector<uint8_t> MakeBmp(const BmpSpec& s) {
  std::vector<uint8_t> b(54, 0);
  b[0] = 'B', b[1] = 'M';
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<uint32_t>(s.width));
  Put32(b, 22, static_cast<uint32_t>(s.height));
  Put16(b, 26, 1);
  Put16(b, 28, static_cast<uint32_t>(s.bits));
  Put32(b, 30, s.compression);
  Put32(b, 46, s.coloursUsed);
  for (uint32_t m : s.masks) {
    b.resize(b.size() + 4);
    Put32(b, b.size() - 4, m);
  }
  for (uint32_t c : s.palette) {
    b.resize(b.size() + 4);
    Put32(b, b.size() - 4, c);  // stored as blue, green, red, 0
  }
  // The pixel offset can be written only now that masks and palette are in place: two palette
  // entries make it 54 + 8 = 62. The file size has to wait for the rows in the same way.
  Put32(b, 10, static_cast<uint32_t>(b.size()));
  b.insert(b.end(), s.rows.begin(), s.rows.end());
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  return b;
}

TEST(Bmp, DecodesEveryDepthItTakes) {
  struct Case {
    const char* name;
    BmpSpec spec;
    std::vector<uint8_t> want;  // RGB, rows from the top
  };
  // Stored rows are padded to four bytes, so two 24-bit pixels take 6 + 2. Five-bit channels widen
  // by repeating their top bits: the RGB565 value 0x8410 has red 16, green 32 and blue 16, which
  // become 132, 130 and 132.
  const Case cases[] = {
      {"24-bit bottom-up with row padding",
       {2, 2, 24, 0, 0, {}, {}, {/*bottom*/ 1, 2, 3, 4, 5, 6, 0, 0, /*top*/ 7, 8, 9, 10, 11, 12, 0, 0}},
       {9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}},
      {"24-bit top-down", {1, -2, 24, 0, 0, {}, {}, {1, 2, 3, 0, 4, 5, 6, 0}}, {3, 2, 1, 6, 5, 4}},
      {"8-bit palette; an index past the palette is black",
       {3, 1, 8, 0, 2, {}, {0x00FF8000, 0x000010FF}, {1, 0, 7, 0}},
       {0x00, 0x10, 0xFF, 0xFF, 0x80, 0x00, 0, 0, 0}},
      {"16-bit RGB555", {2, 1, 16, 0, 0, {}, {}, {0x00, 0x7C, 0x1F, 0x00}}, {255, 0, 0, 0, 0, 255}},
      {"16-bit bit fields RGB565",
       {2, 1, 16, 3, 0, {0xF800, 0x07E0, 0x001F}, {}, {0xE0, 0x07, 0x10, 0x84}},
       {0, 255, 0, 132, 130, 132}},
      {"32-bit BGRX", {1, 1, 32, 0, 0, {}, {}, {10, 20, 30, 99}}, {30, 20, 10}},
      {"32-bit bit fields", {1, 1, 32, 3, 0, {0x000000FF, 0x0000FF00, 0x00FF0000}, {}, {10, 20, 30, 99}}, {10, 20, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> file = MakeBmp(c.spec);
    RgbImage image;
    ASSERT_TRUE(BmpDecode(file.data(), file.size(), image));
    EXPECT_EQ(image.width, c.spec.width);
    // The image reports a positive height for top-down files as well.
    EXPECT_EQ(image.height, std::abs(c.spec.height));
    EXPECT_EQ(image.pixels, c.want);
    RgbImage viaAny;
    ASSERT_TRUE(DecodePicture(file.data(), file.size(), viaAny));
  }
}

TEST(Bmp, RefusesWhatItCannotReadSafely) {
  const BmpSpec good{2, 2, 24, 0, 0, {}, {}, std::vector<uint8_t>(16, 1)};
  struct Case {
    const char* name;
    BmpSpec spec;
    // Edits the finished bytes, for faults that a BmpSpec cannot express; null when the spec
    // itself is the fault.
    void (*patch)(std::vector<uint8_t>&);
  };
  // The short file lacks just one padding byte, so whole stored rows are required. 100000 x 100000
  // x 3 bytes does not fit in 32 bits, and INT32_MIN has no positive counterpart. A palette count
  // of 0 asks for 256 entries where 3 exist. The mask 0xF100 has a gap between bit 12 and bit 8.
  const Case cases[] = {
      {"wrong magic", good, [](std::vector<uint8_t>& b) { b[1] = 'A'; }},
      {"pixel data runs short", good, [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
      {"pixel offset past the end", good, [](std::vector<uint8_t>& b) { Put32(b, 10, 0xFFFFFFF0u); }},
      {"header size past the end", good, [](std::vector<uint8_t>& b) { Put32(b, 14, 0x7FFFFFFF); }},
      {"short header", good, [](std::vector<uint8_t>& b) { Put32(b, 14, 12); }},
      {"run-length compression", {2, 2, 8, 1, 0, {}, std::vector<uint32_t>(256), std::vector<uint8_t>(8)}, nullptr},
      {"4-bit", {2, 2, 4, 0, 16, {}, std::vector<uint32_t>(16), std::vector<uint8_t>(8)}, nullptr},
      {"palette over 256", {2, 2, 8, 0, 257, {}, std::vector<uint32_t>(257), std::vector<uint8_t>(8)}, nullptr},
      {"palette past the end", {2, 2, 8, 0, 0, {}, std::vector<uint32_t>(3), {}}, nullptr},
      {"zero width", {0, 2, 24, 0, 0, {}, {}, {}}, nullptr},
      {"huge sides", {100000, 100000, 24, 0, 0, {}, {}, std::vector<uint8_t>(64)}, nullptr},
      {"most negative height", {2, INT32_MIN, 24, 0, 0, {}, {}, std::vector<uint8_t>(64)}, nullptr},
      {"two planes", good, [](std::vector<uint8_t>& b) { Put16(b, 26, 2); }},
      {"empty mask", {1, 1, 16, 3, 0, {0, 0x07E0, 0x001F}, {}, {0, 0, 0, 0}}, nullptr},
      {"mask with a hole", {1, 1, 16, 3, 0, {0xF000 | 0x0100, 0x07E0, 0x001F}, {}, {0, 0, 0, 0}}, nullptr},
      {"bit fields on 24 bits", {1, 1, 24, 3, 0, {0xFF, 0xFF00, 0xFF0000}, {}, {0, 0, 0, 0}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> file = MakeBmp(c.spec);
    if (c.patch != nullptr) c.patch(file);
    RgbImage image;
    EXPECT_FALSE(BmpDecode(file.data(), file.size(), image));
    // A refused file leaves the image empty, with no size set from a header that was already read.
    EXPECT_EQ(image.width, 0);
    EXPECT_TRUE(image.pixels.empty());
  }
  RgbImage image;
  EXPECT_FALSE(DecodePicture(nullptr, 0, image));
}

}  // namespace
}  // namespace plat
