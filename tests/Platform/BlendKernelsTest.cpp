// The blend kernels against a per-channel reference, on both pixel formats: rows long enough for
// the eight-pixel steps and their tails, over pixels from every corner of the channel ranges.
#include "Platform/BlendKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace plat {
namespace {

// The tests fill seeded rows with pixels, run one kernel over a whole row and compare every result
// with a slow reference that splits each pixel into channels, applies a lambda and joins them
// again. The suite runs once for each pixel format, and the helpers read the format from
// GetParam(), so kernel and reference work on the same layout. Input rows stay const or are copied
// first, because the reference still needs them after a kernel has written its destination.
struct Channels {
  int r, g, b;
};

class BlendKernelsTest : public ::testing::TestWithParam<PixelFormat> {
 protected:
  bool Is565() const { return GetParam() == PixelFormat::Rgb565; }
  int GreenMax() const { return Is565() ? 63 : 31; }
  Channels Split(uint16_t p) const {
    return Is565() ? Channels{p >> 11, (p >> 5) & 63, p & 31} : Channels{(p >> 10) & 31, (p >> 5) & 31, p & 31};
  }
  // Nothing is masked here, so each channel must already be in range: a blue of 32 would carry
  // into green as 1. In 555 the top bit stays clear.
  uint16_t Join(Channels c) const {
    return static_cast<uint16_t>(Is565() ? c.r << 11 | c.g << 5 | c.b : c.r << 10 | c.g << 5 | c.b);
  }
  // Pixels whose channels are often 0, often the maximum and otherwise anything.
  std::vector<uint16_t> Row(size_t n, unsigned seed) const {
    std::mt19937 random(seed);
    auto channel = [&](int max) {
      // A quarter of the draws give 0, a quarter the maximum and the rest a second draw from 0 to
      // max inclusive, so clamping at both ends is hit often.
      const int pick = static_cast<int>(random() % 4);
      return pick == 0 ? 0 : pick == 1 ? max : static_cast<int>(random() % (max + 1));
    };
    std::vector<uint16_t> row(n);
    // Braces evaluate their calls left to right, so the draws keep a fixed order and a seed gives
    // the same row again.
    for (uint16_t& p : row) p = Join(Channels{channel(31), channel(GreenMax()), channel(31)});
    return row;
  }
  // The lambda also gets the channel's maximum, since green clamps at 63 in 565 but at 31 in 555.
  template <class F>
  uint16_t PerChannel(uint16_t a, uint16_t b, F f) const {
    const Channels x = Split(a), y = Split(b);
    return Join(Channels{f(x.r, y.r, 31), f(x.g, y.g, GreenMax()), f(x.b, y.b, 31)});
  }
};

// 263 pixels make 32 steps of eight and leave 7, the longest tail there can be.
constexpr size_t kLength = 4 * 64 + 7;

TEST_P(BlendKernelsTest, SumsDifferencesAndHalvesMatchTheChannels) {
  const std::vector<uint16_t> a = Row(kLength, 1), b = Row(kLength, 2);
  // AddRow adds into its destination, so d starts as a copy and b stays intact for the reference.
  std::vector<uint16_t> d = b;
  if (Is565())
    blend::AddRow<PixelFormat::Rgb565>(d.data(), a.data(), static_cast<int>(kLength));
  else
    blend::AddRow<PixelFormat::Rgb555>(d.data(), a.data(), static_cast<int>(kLength));
  for (size_t i = 0; i < kLength; ++i)
    ASSERT_EQ(d[i], PerChannel(a[i], b[i], [](int x, int y, int max) { return std::min(x + y, max); })) << i;

  if (Is565())
    blend::SubtractRow<PixelFormat::Rgb565>(d.data(), a.data(), b.data(), static_cast<int>(kLength));
  else
    blend::SubtractRow<PixelFormat::Rgb555>(d.data(), a.data(), b.data(), static_cast<int>(kLength));
  for (size_t i = 0; i < kLength; ++i)
    ASSERT_EQ(d[i], PerChannel(a[i], b[i], [](int x, int y, int) { return std::max(x - y, 0); })) << i;

  // Each channel is halved before the sum, so 31 and 31 give 15 + 15 = 30, not 31.
  blend::HalfRow(d.data(), a.data(), b.data(), static_cast<int>(kLength), blend::HalfMask(GetParam()));
  for (size_t i = 0; i < kLength; ++i)
    ASSERT_EQ(d[i], PerChannel(a[i], b[i], [](int x, int y, int) { return x / 2 + y / 2; })) << i;
}

TEST_P(BlendKernelsTest, ColourBoxesAlphaAndKeysMatchThePixels) {
  const std::vector<uint16_t> s = Row(kLength, 3), b = Row(kLength, 4);
  // The weight runs to 256, not 255: at 256 the colour replaces the pixel exactly, while at 255 a
  // channel of 31 over 0 gives 7905 >> 8 = 30.
  for (unsigned a : {0u, 1u, 56u, 128u, 255u, 256u}) {
    SCOPED_TRACE(a);
    for (uint16_t colour : {s[0], s[1], s[2], uint16_t{0}, Join(Channels{31, GreenMax(), 31})}) {
      std::vector<uint16_t> d(kLength);
      blend::ColorBoxRow(GetParam(), d.data(), b.data(), static_cast<int>(kLength), colour, a);
      for (size_t i = 0; i < kLength; ++i)
        ASSERT_EQ(d[i], PerChannel(colour, b[i],
                                   [a](int x, int y, int) {
                                     return (x * static_cast<int>(a) + y * (256 - static_cast<int>(a))) >> 8;
                                   }))
            << i;
    }
  }

  std::vector<uint8_t> alpha(kLength);
  // 7 is odd, so the first 256 pixels take every alpha value once and both thresholds are met on
  // either side.
  for (size_t i = 0; i < kLength; ++i) alpha[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint16_t> d = Row(kLength, 5);
  const std::vector<uint16_t> before = d;
  blend::AlphaRow(GetParam(), d.data(), s.data(), alpha.data(), b.data(), static_cast<int>(kLength));
  for (size_t i = 0; i < kLength; ++i) {
    const unsigned a = alpha[i];
    // Alphas 241 to 255 copy the source, 17 to 240 blend and 0 to 16 leave the destination as it
    // was, hence the saved row.
    const uint16_t want = a > 240 ? s[i]
                          : a > 16
                              ? PerChannel(s[i], b[i],
                                           [a](int x, int y, int) {
                                             return (x * static_cast<int>(a) + y * (256 - static_cast<int>(a))) >> 8;
                                           })
                              : before[i];
    ASSERT_EQ(d[i], want) << i;
  }

  d = before;
  const uint16_t key = 0x1234;
  std::vector<uint16_t> keyed = s;
  // Keying every third pixel mixes skipped and copied pixels within each step of eight.
  for (size_t i = 0; i < kLength; i += 3) keyed[i] = key;
  blend::KeyedRow(d.data(), keyed.data(), static_cast<int>(kLength), key);
  for (size_t i = 0; i < kLength; ++i) ASSERT_EQ(d[i], keyed[i] == key ? before[i] : keyed[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Formats, BlendKernelsTest, ::testing::Values(PixelFormat::Rgb565, PixelFormat::Rgb555),
                         [](const ::testing::TestParamInfo<PixelFormat>& info) {
                           return info.param == PixelFormat::Rgb565 ? std::string("Rgb565") : std::string("Rgb555");
                         });

}  // namespace
}  // namespace plat
