// Video benchmarks: a keyed blit, the blended effect quad and a batch of textured quads, each
// against copying one 800 x 600 16-bit frame (the floor), timed side by side in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "Platform/Raster3D.h"
#include "Platform/Video.h"
#include "Platform/VideoTest.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 800, kHeight = 600;

struct Bench {
  plat::TestVideo video;  // a headless device that does not wait for the vertical blank
  std::unique_ptr<plat::VideoDevice> device;
  plat::SurfacePtr back, image, texture;
  std::unique_ptr<plat::Raster3D> d3d;
  std::vector<uint16_t> from, to;  // the floor's two frames

  Bench() : from(kWidth * kHeight, 0x1234), to(kWidth * kHeight) {
    video.Config().waitForVerticalBlank = false;
    plat::InstallTestVideo(&video);
    device = plat::VideoDevice::Create();
    plat::SurfaceRequest req;
    req.width = kWidth;
    req.height = kHeight;
    req.renderTarget = true;
    device->CreateSurface(req, back);
    req.renderTarget = false;
    device->CreateSurface(req, image);
    // Half the image is the colour key, in runs as sprites have them.
    plat::SurfaceView v;
    image->Lock(nullptr, v);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        v.Row(y)[x] = ((x / 16 + y / 16) & 1) ? 0xF81F : static_cast<uint16_t>(x * 37 + y);
    image->Unlock();
    image->SetColorKey(0xF81F);
    req.kind = plat::SurfaceKind::Texture;
    req.width = req.height = 64;
    device->CreateSurface(req, texture);
    texture->Lock(nullptr, v);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) v.Row(y)[x] = static_cast<uint16_t>((x << 11) | (y << 5) | 7);
    texture->Unlock();
    device->CreateDevice3D(plat::Device3DType::Hal, back, d3d);
    d3d->SetAlphaBlendEnable(true);
    d3d->SetBlend(plat::BlendFactor::One, plat::BlendFactor::One);
    d3d->SetCullMode(plat::CullMode::None);
  }

  double Floor() {
    const auto start = Clock::now();
    std::memcpy(to.data(), from.data(), from.size() * 2);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
};

Bench& Shared() {
  static Bench bench;
  return bench;
}

std::vector<plat::TransformedVertex> Quad(float l, float t, float r, float b) {
  const plat::TransformedVertex tl{l, t, 0, 1, 0xFFFFFFFF, 0, 0, 0}, tr{r, t, 0, 1, 0xFFFFFFFF, 0, 1, 0};
  const plat::TransformedVertex br{r, b, 0, 1, 0xFFFFFFFF, 0, 1, 1}, bl{l, b, 0, 1, 0xFFFFFFFF, 0, 0, 1};
  return {tl, tr, br, tl, br, bl};
}

// Runs op and the floor alternately; the ratio is op's time over the floor's.
template <typename Op>
void RunAgainstFloor(benchmark::State& state, Op op) {
  Bench& b = Shared();
  double measured = 0, floor = 0;
  for (auto _ : state) {
    floor += b.Floor();
    const auto start = Clock::now();
    op(b);
    measured += std::chrono::duration<double>(Clock::now() - start).count();
  }
  state.counters["ratio"] = measured / floor;
}

void BM_FrameCopyThroughDevice(benchmark::State& state) {
  RunAgainstFloor(state, [](Bench& b) { b.back->BltFast(0, 0, *b.image, nullptr, plat::BlitKey::None); });
}
BENCHMARK(BM_FrameCopyThroughDevice)->Unit(benchmark::kMicrosecond);

void BM_KeyedBlitFullFrame(benchmark::State& state) {
  RunAgainstFloor(state, [](Bench& b) { b.back->BltFast(0, 0, *b.image, nullptr, plat::BlitKey::Source); });
}
BENCHMARK(BM_KeyedBlitFullFrame)->Unit(benchmark::kMicrosecond);

// The play field's effect quad: a 512 x 512 mask minus a 512 x 512 effect texture, added to the
// frame (two stages, additive blending), as the 3D pass draws it every frame.
void BM_BlendedEffectQuad(benchmark::State& state) {
  Bench& b = Shared();
  plat::SurfacePtr mask, effect;
  plat::SurfaceRequest req;
  req.kind = plat::SurfaceKind::Texture;
  req.width = req.height = 512;
  b.device->CreateSurface(req, mask);
  b.device->CreateSurface(req, effect);
  effect->ColorFill(nullptr, 0xFFFF);
  const auto quad = Quad(143.5f, 43.5f, 655.5f, 555.5f);
  RunAgainstFloor(state, [&](Bench& b) {
    b.d3d->SetTexture(0, mask);
    b.d3d->SetColorOp(0, plat::TextureOp::SelectArg1);
    b.d3d->SetColorArgs(0, plat::TextureArg::Texture, plat::TextureArg::Diffuse);
    b.d3d->SetTexture(1, effect);
    b.d3d->SetTexCoordIndex(1, 1);
    b.d3d->SetColorArgs(1, plat::TextureArg::Texture, plat::TextureArg::Current);
    b.d3d->SetColorOp(1, plat::TextureOp::Subtract);
    b.d3d->BeginScene();
    b.d3d->DrawPrimitive(plat::VertexFormat::Transformed, quad.data(), 6);
    b.d3d->EndScene();
    b.d3d->SetColorOp(1, plat::TextureOp::Disable);
  });
}
BENCHMARK(BM_BlendedEffectQuad)->Unit(benchmark::kMicrosecond);

// 64 textured quads of 64 x 64 pixels, added to the frame: a screen's worth of effect images.
void BM_TexturedQuadBatch(benchmark::State& state) {
  std::vector<plat::TransformedVertex> batch;
  for (int i = 0; i < 64; ++i) {
    const float x = static_cast<float>((i % 12) * 66), y = static_cast<float>((i / 12) * 100);
    const auto q = Quad(x - 0.5f, y - 0.5f, x + 63.5f, y + 63.5f);
    batch.insert(batch.end(), q.begin(), q.end());
  }
  RunAgainstFloor(state, [&](Bench& b) {
    b.d3d->SetTexture(0, b.texture);
    b.d3d->SetColorOp(0, plat::TextureOp::SelectArg1);
    b.d3d->BeginScene();
    b.d3d->DrawPrimitive(plat::VertexFormat::Transformed, batch.data(), static_cast<uint32_t>(batch.size()));
    b.d3d->EndScene();
  });
}
BENCHMARK(BM_TexturedQuadBatch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
