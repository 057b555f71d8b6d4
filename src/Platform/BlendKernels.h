// The blend kernels of the software drawing, written once: the colour key, half transparency with
// its channel mask, the per-pixel alpha of sprites, the translucent colour box, and the saturating
// sum and the clamped difference of the 3D pass. Small inline functions and row loops over 16-bit pixels of
// either screen format; the image surfaces, the sprites and the rasteriser call them.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>

#include "Platform/Video.h"

namespace plat::blend {

// ---- colour key -----------------------------------------------------------------------------

// d := s wherever s is not the key. d may overlap s only when it starts at or before s.
inline void KeyedRow(uint16_t* d, const uint16_t* s, int n, uint16_t key) {
  int k = 0;
#if defined(__SSE2__)
  const __m128i keys = _mm_set1_epi16(static_cast<short>(key));
  for (; k + 8 <= n; k += 8) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + k));
    const __m128i keep = _mm_cmpeq_epi16(sv, keys);  // the old pixel where the source is the key
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k),
                     _mm_or_si128(_mm_and_si128(keep, dv), _mm_andnot_si128(keep, sv)));
  }
#endif
  for (; k < n; ++k)
    if (s[k] != key) d[k] = s[k];
}

// ---- half transparency ----------------------------------------------------------------------

// Each channel halved with the bit that would carry into the next channel masked off.
constexpr uint16_t HalfMask(PixelFormat format) { return format == PixelFormat::Rgb565 ? 0x7BEF : 0x3DEF; }

inline uint16_t Half(uint16_t s, uint16_t b, uint16_t mask) {
  return static_cast<uint16_t>(((s >> 1) & mask) + ((b >> 1) & mask));
}

// d := half of s over half of b.
inline void HalfRow(uint16_t* d, const uint16_t* s, const uint16_t* b, int n, uint16_t mask) {
  int k = 0;
#if defined(__SSE2__)
  const __m128i m = _mm_set1_epi16(static_cast<short>(mask));
  for (; k + 8 <= n; k += 8) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
    const __m128i bv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
    const __m128i half =
        _mm_add_epi16(_mm_and_si128(_mm_srli_epi16(sv, 1), m), _mm_and_si128(_mm_srli_epi16(bv, 1), m));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), half);
  }
#endif
  for (; k < n; ++k) d[k] = Half(s[k], b[k], mask);
}

// ---- alpha ----------------------------------------------------------------------------------

// a / 256 of p over (256 - a) / 256 of b, channel by channel (a from 0 to 256).
template <PixelFormat F>
inline uint16_t Mix(uint16_t p, uint16_t b, unsigned a) {
  const unsigned A = 256 - a;
  if constexpr (F == PixelFormat::Rgb565) {
    const unsigned r = (((p >> 11) * a + (b >> 11) * A) >> 8) << 11;
    const unsigned g = ((((p >> 5) & 63) * a + ((b >> 5) & 63) * A) >> 8) << 5;
    const unsigned bl = ((p & 31) * a + (b & 31) * A) >> 8;
    return static_cast<uint16_t>(r | g | bl);
  }
  const unsigned r = ((((p >> 10) & 31) * a + ((b >> 10) & 31) * A) >> 8) << 10;
  const unsigned g = ((((p >> 5) & 31) * a + ((b >> 5) & 31) * A) >> 8) << 5;
  const unsigned bl = ((p & 31) * a + (b & 31) * A) >> 8;
  return static_cast<uint16_t>(r | g | bl);
}

// A sprite pixel's alpha byte: above this it is drawn as it is ...
constexpr unsigned kAlphaOpaqueAbove = 240;
// ... and at or below this it is not drawn; in between it is mixed with the background.
constexpr unsigned kAlphaClearUpTo = 16;

// d := s over b by the alpha bytes, pixel by pixel.
template <PixelFormat F>
inline void AlphaRow(uint16_t* d, const uint16_t* s, const uint8_t* alpha, const uint16_t* b, int n) {
  for (int k = 0; k < n; ++k) {
    const unsigned a = alpha[k];
    if (a > kAlphaOpaqueAbove)
      d[k] = s[k];
    else if (a > kAlphaClearUpTo)
      d[k] = Mix<F>(s[k], b[k], a);
  }
}

// The translucent colour box: d := colour over b with alpha a (0 to 256).
template <PixelFormat F>
inline void ColorBoxRow(uint16_t* d, const uint16_t* b, int n, uint16_t colour, unsigned a) {
  int k = 0;
#if defined(__SSE2__)
  // Eight pixels at a time, channel by channel in 16-bit lanes: a channel times a plus the other
  // times 256 - a stays below 64 x 256, so the low half of each product is the whole of it.
  constexpr int kRedShift = F == PixelFormat::Rgb565 ? 11 : 10;
  constexpr int kGreenMax = F == PixelFormat::Rgb565 ? 63 : 31;
  const unsigned A = 256 - a;
  const __m128i weight = _mm_set1_epi16(static_cast<short>(A));
  const __m128i five = _mm_set1_epi16(31), green = _mm_set1_epi16(kGreenMax);
  const __m128i redPart = _mm_set1_epi16(static_cast<short>(((colour >> kRedShift) & 31) * a));
  const __m128i greenPart = _mm_set1_epi16(static_cast<short>(((colour >> 5) & kGreenMax) * a));
  const __m128i bluePart = _mm_set1_epi16(static_cast<short>((colour & 31) * a));
  for (; k + 8 <= n; k += 8) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
    const __m128i r = _mm_and_si128(_mm_srli_epi16(p, kRedShift), five);
    const __m128i g = _mm_and_si128(_mm_srli_epi16(p, 5), green);
    const __m128i bl = _mm_and_si128(p, five);
    const __m128i r2 = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(r, weight), redPart), 8);
    const __m128i g2 = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(g, weight), greenPart), 8);
    const __m128i b2 = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(bl, weight), bluePart), 8);
    const __m128i mixed = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r2, kRedShift), _mm_slli_epi16(g2, 5)), b2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), mixed);
  }
#endif
  for (; k < n; ++k) d[k] = Mix<F>(colour, b[k], a);
}

// The same for a format known at run time.
inline void AlphaRow(PixelFormat format, uint16_t* d, const uint16_t* s, const uint8_t* alpha, const uint16_t* b,
                     int n) {
  if (format == PixelFormat::Rgb565)
    AlphaRow<PixelFormat::Rgb565>(d, s, alpha, b, n);
  else
    AlphaRow<PixelFormat::Rgb555>(d, s, alpha, b, n);
}
inline void ColorBoxRow(PixelFormat format, uint16_t* d, const uint16_t* b, int n, uint16_t colour, unsigned a) {
  if (format == PixelFormat::Rgb565)
    ColorBoxRow<PixelFormat::Rgb565>(d, b, n, colour, a);
  else
    ColorBoxRow<PixelFormat::Rgb555>(d, b, n, colour, a);
}

// ---- saturating sum and clamped difference ----------------------------------------------------

// The channels of a 16-bit pixel spread over 32 bits with a spare bit above each one: red and blue
// stay where they are, green moves up by 16.
template <PixelFormat F>
struct Spread {
  static constexpr int kRedShift = F == PixelFormat::Rgb565 ? 11 : 10;
  static constexpr uint32_t kGreen = F == PixelFormat::Rgb565 ? 0x07E0u : 0x03E0u;
  static constexpr uint32_t kRedBlue = (31u << kRedShift) | 31u;
  // The bit just above each channel, split by channel width.
  static constexpr uint32_t kCarry5 = (1u << (kRedShift + 5)) | (1u << 5);
  static constexpr uint32_t kCarryG = F == PixelFormat::Rgb565 ? 1u << 27 : 1u << 26;
  static constexpr int kGreenBits = F == PixelFormat::Rgb565 ? 6 : 5;

  static uint32_t Out(uint32_t p) { return (p & kRedBlue) | ((p & kGreen) << 16); }
  static uint16_t In(uint32_t e) { return static_cast<uint16_t>((e & kRedBlue) | ((e >> 16) & kGreen)); }
  // Every channel whose spare bit is set, filled with ones.
  static uint32_t Fill(uint32_t carries) {
    const uint32_t c5 = carries & kCarry5, cg = carries & kCarryG;
    return (c5 - (c5 >> 5)) | (cg - (cg >> kGreenBits));
  }
  // Per channel min(a + b, max).
  static uint16_t AddSaturate(uint16_t a, uint16_t b) {
    const uint32_t sum = Out(a) + Out(b);
    return In(sum | Fill(sum));
  }
  // Per channel max(a - b, 0): the spare bit survives the subtraction exactly when a >= b.
  static uint16_t SubtractClamped(uint16_t a, uint16_t b) {
    const uint32_t d = (Out(a) | kCarry5 | kCarryG) - Out(b);
    return In(d & Fill(d));
  }
};

#if defined(__SSE2__)
// The same on eight pixels at a time: each channel is masked out and moved to the top of its
// 16-bit lane, where the unsigned saturating sum clamps it; differences of masked channels cannot
// borrow from the next one.
template <PixelFormat F>
struct Lanes {
  using S = Spread<F>;
  static constexpr uint16_t kRed = static_cast<uint16_t>(31u << S::kRedShift);
  static constexpr uint16_t kGreen = static_cast<uint16_t>(S::kGreen);
  static constexpr int kRedUp = 16 - 5 - S::kRedShift, kGreenUp = 16 - 5 - S::kGreenBits, kBlueUp = 11;

  template <int Up>
  static __m128i AddChannel(__m128i a, __m128i b, __m128i mask) {
    const __m128i sum =
        _mm_adds_epu16(_mm_slli_epi16(_mm_and_si128(a, mask), Up), _mm_slli_epi16(_mm_and_si128(b, mask), Up));
    return _mm_and_si128(_mm_srli_epi16(sum, Up), mask);
  }
  static __m128i AddSaturate(__m128i a, __m128i b) {
    const __m128i r = AddChannel<kRedUp>(a, b, _mm_set1_epi16(static_cast<short>(kRed)));
    const __m128i g = AddChannel<kGreenUp>(a, b, _mm_set1_epi16(static_cast<short>(kGreen)));
    // Blue needs no masks: moving it to the top drops the other channels, moving it back leaves
    // it alone.
    const __m128i bl = _mm_srli_epi16(_mm_adds_epu16(_mm_slli_epi16(a, kBlueUp), _mm_slli_epi16(b, kBlueUp)), kBlueUp);
    return _mm_or_si128(_mm_or_si128(r, g), bl);
  }
  static __m128i SubtractChannel(__m128i a, __m128i b, __m128i mask) {
    return _mm_subs_epu16(_mm_and_si128(a, mask), _mm_and_si128(b, mask));
  }
  static __m128i SubtractClamped(__m128i a, __m128i b) {
    const __m128i r = SubtractChannel(a, b, _mm_set1_epi16(static_cast<short>(kRed)));
    const __m128i g = SubtractChannel(a, b, _mm_set1_epi16(static_cast<short>(kGreen)));
    const __m128i bl = SubtractChannel(a, b, _mm_set1_epi16(31));
    return _mm_or_si128(_mm_or_si128(r, g), bl);
  }
  static __m128i Load(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static void Store(uint16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
};
#endif

// d := d + s, each channel saturating at its maximum (the additive blend).
template <PixelFormat F>
inline void AddRow(uint16_t* d, const uint16_t* s, int n) {
  int k = 0;
#if defined(__SSE2__)
  for (; k + 8 <= n; k += 8)
    Lanes<F>::Store(d + k, Lanes<F>::AddSaturate(Lanes<F>::Load(s + k), Lanes<F>::Load(d + k)));
#endif
  for (; k < n; ++k) d[k] = Spread<F>::AddSaturate(s[k], d[k]);
}

// d := a - b, each channel clamped at 0. d may be a or b.
template <PixelFormat F>
inline void SubtractRow(uint16_t* d, const uint16_t* a, const uint16_t* b, int n) {
  int k = 0;
#if defined(__SSE2__)
  for (; k + 8 <= n; k += 8)
    Lanes<F>::Store(d + k, Lanes<F>::SubtractClamped(Lanes<F>::Load(a + k), Lanes<F>::Load(b + k)));
#endif
  for (; k < n; ++k) d[k] = Spread<F>::SubtractClamped(a[k], b[k]);
}

}  // namespace plat::blend
