// Text drawing speed: a 40-character line (narrow and double-byte characters) drawn on a 16-bit
// frame, against copying the same rectangle of pixels; reported as a ratio of the two times.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/FontEngine.h"
#include "Platform/Text.h"

namespace {

using Clock = std::chrono::steady_clock;

// The line: 30 narrow characters and 10 double-byte ones, as a chat line might hold.
std::string MakeLine() {
  std::string line = "[Lv.12] player_name: ";
  line += plat::Lit("你好，今天一起玩吗");
  line += " ok?!";
  line += plat::Lit("好");
  while (line.size() < 50) line += 'x';
  return line;
}

void DrawLineAgainstCopy(benchmark::State& state, bool fixedCell) {
  plat::SetFixedCellFonts(fixedCell);
  auto font = plat::Font::Create("MS Goth", 6, 12, 400);
  if (!font) {
    state.SkipWithError("no font");
    return;
  }
  constexpr int kWidth = 800, kHeight = 600;
  std::vector<uint16_t> frame(kWidth * kHeight, 0x0841), source(kWidth * kHeight, 0x7BEF);
  plat::DeviceContext dc;
  dc.view = plat::SurfaceView{frame.data(), kWidth, kWidth, kHeight, plat::PixelFormat::Rgb565};
  dc.font = font.get();
  dc.transparent = true;
  dc.textColor = 0xFFFFFF;
  const std::string line = MakeLine();
  const plat::TextSize size = plat::MeasureText(dc, line);
  plat::DrawTextAt(dc, 10, 100, line);  // glyphs are rendered once, then come from the cache

  double draw = 0, copy = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (int i = 0; i < 100; ++i) plat::DrawTextAt(dc, 10, 100 + (i & 31), line);
    const auto middle = Clock::now();
    for (int i = 0; i < 100; ++i) {
      const int y0 = 100 + (i & 31);
      for (int y = 0; y < size.cy; ++y)
        std::memcpy(&frame[static_cast<size_t>(y0 + y) * kWidth + 10], &source[static_cast<size_t>(y) * kWidth],
                    static_cast<size_t>(size.cx) * sizeof(uint16_t));
    }
    benchmark::ClobberMemory();
    const auto end = Clock::now();
    draw += std::chrono::duration<double>(middle - start).count();
    copy += std::chrono::duration<double>(end - middle).count();
  }
  state.counters["ratio"] = draw / copy;
  state.counters["width"] = size.cx;
}

void BM_TextLineInstalledFont(benchmark::State& state) { DrawLineAgainstCopy(state, false); }
void BM_TextLineFixedCell(benchmark::State& state) { DrawLineAgainstCopy(state, true); }
BENCHMARK(BM_TextLineInstalledFont)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextLineFixedCell)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
