// Fuzzes the text engine with outside texts (chat, names, notice text) at any place, rectangle and
// format: nothing outside the target may be written, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "Platform/FontEngine.h"

namespace {

// Draws the input's text into a small 16-bit view set in the middle of a larger buffer, then
// checks that the border around the view still has its fill value. The first eight bytes choose
// the pixel format, font, places and flags, and the rest is the text. All drawing calls share one
// device context and buffer, so a single scan at the end covers them together.
constexpr int kWidth = 64, kHeight = 48, kGuard = 16;
constexpr uint16_t kBack = 0x5A5A;

// Gives even values from -256 to 254, so places beyond every side of the 64 by 48 view occur: 0x80
// gives -128 * 2 = -256.
int Coordinate(const uint8_t* p) { return static_cast<int8_t>(p[0]) * 2; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  static std::unique_ptr<plat::Font> fixedCell = plat::Font::CreateFixedCell("MS Goth");
  static std::unique_ptr<plat::Font> installed = [] {
    // The switch is global, so it is set back once this font is made; a null result falls back to
    // the fixed-cell font below.
    plat::SetFixedCellFonts(false);
    auto f = plat::Font::Create("MS Goth", 6, 12, 700);
    plat::SetFixedCellFonts(true);
    return f;
  }();
  const int pitch = kWidth + 2 * kGuard, rows = kHeight + 2 * kGuard;
  std::vector<uint16_t> buffer(static_cast<size_t>(pitch) * rows, kBack);
  plat::DeviceContext dc;
  // The view starts 16 * 96 + 16 = 1552 pixels into the buffer, and its pitch spans the guard
  // columns too.
  dc.view = plat::SurfaceView{buffer.data() + kGuard * pitch + kGuard, pitch, kWidth, kHeight,
                              (data[0] & 1) ? plat::PixelFormat::Rgb555 : plat::PixelFormat::Rgb565};
  dc.font = ((data[0] & 2) && installed) ? installed.get() : fixedCell.get();
  dc.transparent = (data[0] & 4) != 0;
  dc.textColor = 0x10E0F0;
  plat::Rect rect{Coordinate(data + 1), Coordinate(data + 2), Coordinate(data + 3), Coordinate(data + 4)};
  const uint32_t format =
      (data[5] & (plat::DT_CENTER | plat::DT_RIGHT | plat::DT_VCENTER | plat::DT_WORDBREAK | plat::DT_SINGLELINE)) |
      ((data[6] & 1) ? plat::DT_CALCRECT : 0);
  const std::string_view text(reinterpret_cast<const char*>(data + 8), size - 8);
  plat::DrawTextInRect(dc, text, rect, format);
  plat::DrawTextAt(dc, Coordinate(data + 6), Coordinate(data + 7), text);
  (void)plat::MeasureText(dc, text);
  plat::MoveTo(dc, Coordinate(data + 1), Coordinate(data + 2));
  plat::LineTo(dc, Coordinate(data + 3) * 100, Coordinate(data + 4));
  plat::DrawRectangle(dc, rect);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < pitch; ++x) {
      const bool inside = x >= kGuard && y >= kGuard && x < kGuard + kWidth && y < kGuard + kHeight;
      if (!inside && buffer[static_cast<size_t>(y) * pitch + x] != kBack) std::abort();
    }
  return 0;
}
