// The program image resource, built once at start-up from code: plain placeholder art laid out
// exactly as the play screen reads it.
#include "Display/ProgramImage.h"

#include <cstring>
#include <vector>

namespace {

struct Writer {
  std::vector<uint8_t>& out;
  void Pixel(uint8_t r, uint8_t g, uint8_t b) {
    out.push_back(r);
    out.push_back(g);
    out.push_back(b);
  }
};

std::vector<uint8_t> Build() {
  std::vector<uint8_t> out;
  out.reserve(kProgramImageSize);
  Writer w{out};
  // Judgement-line glow: 3 frames of 190 x 73, a horizontal band brightest at the middle row,
  // each frame a little brighter than the last.
  for (int f = 0; f < 3; ++f)
    for (int y = 0; y < 73; ++y)
      for (int x = 0; x < 190; ++x) {
        const int d = y < 36 ? 36 - y : y - 36;
        const int level = (36 - d) * (4 + f * 2) / 2;
        const uint8_t v = static_cast<uint8_t>(level > 255 ? 255 : level);
        w.Pixel(v / 2, v, v);
      }
  // Note-option indicator: 8 frames of 17 x 25 on the transparent colour, frame k showing k + 1
  // filled rows of five pixels in a box.
  for (int f = 0; f < 8; ++f)
    for (int y = 0; y < 25; ++y)
      for (int x = 0; x < 17; ++x) {
        const bool border = x == 0 || x == 16 || y == 0 || y == 24;
        const bool bar = x >= 3 && x <= 13 && y >= 24 - 3 * (f + 1) && y < 24 && (y % 3) != 0;
        if (border || bar)
          w.Pixel(255, 255, 255);
        else
          w.Pixel(0xF8, 0x50, 0xF8);
      }
  // Measure line: 3 frames of 188 x 3, grey of three strengths.
  for (int f = 0; f < 3; ++f)
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 188; ++x) {
        const uint8_t v = static_cast<uint8_t>(96 + 64 * f);
        w.Pixel(v, v, v);
      }
  // Notes: per style, heads 28/22/32 x 7 (3 frames each) and body rows 28/22/32 (3 frames each).
  // Lane colours: white for the outer lanes, blue for the narrow ones, gold for the middle one; the
  // frames are the normal, the pressed and the long-note look.
  static const uint8_t colours[3][3] = {{231, 227, 231}, {120, 170, 255}, {255, 210, 120}};
  static const int widths[3] = {28, 22, 32};
  for (int style = 0; style < 2; ++style) {
    for (int sheet = 0; sheet < 3; ++sheet)
      for (int f = 0; f < 3; ++f)
        for (int y = 0; y < 7; ++y)
          for (int x = 0; x < widths[sheet]; ++x) {
            const bool edge = y == 0 || y == 6 || x == 0 || x == widths[sheet] - 1;
            const int shade = edge ? 2 : 1 + f;
            const uint8_t* c = colours[sheet];
            if (style == 1 && (x + y) % 2 == 0 && !edge)
              w.Pixel(0xF8, 0x50, 0xF8);
            else
              w.Pixel(static_cast<uint8_t>(c[0] * shade / 3), static_cast<uint8_t>(c[1] * shade / 3),
                      static_cast<uint8_t>(c[2] * shade / 3));
          }
    for (int sheet = 0; sheet < 3; ++sheet)
      for (int f = 0; f < 3; ++f)
        for (int x = 0; x < widths[sheet]; ++x) {
          const uint8_t* c = colours[sheet];
          const bool edge = x == 0 || x == widths[sheet] - 1;
          const int shade = edge ? 3 : 1 + f;
          w.Pixel(static_cast<uint8_t>(c[0] * shade / 4), static_cast<uint8_t>(c[1] * shade / 4),
                  static_cast<uint8_t>(c[2] * shade / 4));
        }
  }
  return out;
}

}  // namespace

const uint8_t* FindProgramResource(const char* type, int id, uint32_t* size) {
  static const std::vector<uint8_t> image = Build();
  if (type == nullptr || std::strcmp(type, "BINARY") != 0 || id != kProgramImageId ||
      image.size() != kProgramImageSize) {
    if (size != nullptr) *size = 0;
    return nullptr;
  }
  if (size != nullptr) *size = static_cast<uint32_t>(image.size());
  return image.data();
}
