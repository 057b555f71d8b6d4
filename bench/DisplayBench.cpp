// Display benchmark: composing a play-screen-like frame (background, seven lanes of keyed notes,
// half-transparent overlays, colour boxes, a text line, an additive quad) and presenting it,
// against copying one 800 x 600 16-bit frame (the floor), timed side by side in the same run:
// headless, and presented on a window (SDL's dummy driver when there is no display: SDL's
// software renderer then shows the frame).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "Display/DXSprite.h"
#include "Display/DXSurface.h"
#include "Display/Display.h"
#include "Display/DisplayManager.h"
#include "Display/Drawable.h"
#include "Display/SurfaceManager.h"
#include "Platform/FontEngine.h"
#include "Platform/Raster3D.h"
#include "Platform/VideoTest.h"
#include "Platform/Window.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 800, kHeight = 600;

struct Frame {
  plat::TestVideo video;  // a headless device that does not wait for the vertical blank
  SurfaceManager surfaces;
  DisplayManager manager;
  std::vector<Drawable*> drawables;  // owned by the manager's layers
  std::vector<DXSprite*> boxes;
  plat::SurfacePtr quadTexture;
  std::vector<plat::TransformedVertex> quad;
  std::vector<uint16_t> from, to;  // the floor's two frames

  plat::WindowHandle window = nullptr;

  explicit Frame(bool onWindow) : from(kWidth * kHeight, 0x1234), to(kWidth * kHeight) {
    plat::SetFixedCellFonts(true);
    video.Config().waitForVerticalBlank = false;
    plat::InstallTestVideo(&video);
    if (onWindow) {
      plat::WindowDesc desc;
      desc.title = "bench";
      desc.visible = false;
      desc.proc = plat::DefWindowProc;
      window = plat::CreateMainWindow(desc);
    }
    surfaces.Init(SURFACE_MANAGER_GROUP, 0);
    manager.Init(DISPLAY_MANAGER_GROUP, reinterpret_cast<intptr_t>(window));

    std::vector<uint16_t> pixels(kWidth * kHeight);
    for (int i = 0; i < kWidth * kHeight; ++i) pixels[i] = static_cast<uint16_t>(i * 37);
    Add(Image(kWidth, kHeight, pixels, 0, DRAWMODE_OPAQUE), 0, 0);
    // Seven lanes of six keyed notes, half of each note transparent.
    std::vector<uint16_t> note(40 * 12);
    for (int i = 0; i < 40 * 12; ++i) note[i] = (i % 40 < 20) ? 0xF81F : static_cast<uint16_t>(0x07E0 + i);
    DXSurface* noteImage = Image(40, 12, note, 0xF81F, DRAWMODE_KEYED);
    for (int lane = 0; lane < 7; ++lane)
      for (int n = 0; n < 6; ++n) Add(noteImage, 40 + lane * 44, 30 + n * 90);
    // Three half-transparent overlays over the shadow buffer.
    std::vector<uint16_t> overlay(200 * 100, 0x7BEF);
    DXSurface* overlayImage = Image(200, 100, overlay, 0, DRAWMODE_HALF);
    for (int i = 0; i < 3; ++i) Add(overlayImage, 400 + i * 60, 100 + i * 120);
    // Two translucent colour boxes.
    for (int i = 0; i < 2; ++i) {
      DXSprite* box = nullptr;
      surfaces.LoadSprite(&box, nullptr, 1, 0);
      box->SetAlpha(0x001F, 40);
      box->SetDrawMode(DRAWMODE_COLORBOX);
      boxes.push_back(box);
    }
    // One additive 256 x 256 quad, as the 3D pass draws an effect image.
    plat::SurfaceRequest req;
    req.kind = plat::SurfaceKind::Texture;
    req.width = req.height = 256;
    g_pDisplay->GetDirectDraw()->CreateSurface(req, quadTexture);
    quadTexture->ColorFill(nullptr, 0x2104);
    const float l = 271.5f, t = 171.5f, r = 527.5f, b = 427.5f;
    quad = {{l, t, 0, 1, 0xFFFFFFFF, 0, 0, 0}, {r, t, 0, 1, 0xFFFFFFFF, 0, 1, 0}, {r, b, 0, 1, 0xFFFFFFFF, 0, 1, 1},
            {l, t, 0, 1, 0xFFFFFFFF, 0, 0, 0}, {r, b, 0, 1, 0xFFFFFFFF, 0, 1, 1}, {l, b, 0, 1, 0xFFFFFFFF, 0, 0, 1}};
  }

  ~Frame() {
    manager.Release();
    if (window != nullptr) plat::DestroyWindow(window);
  }

  DXSurface* Image(int w, int h, const std::vector<uint16_t>& pixels, uint16_t key, int mode) {
    auto* image = new DXSurface();
    surfaces.Add(image, 0);
    image->CreateSurface(w, h, MEMORY_EITHER, key);
    if (image->Lock(nullptr) == 0) {
      const plat::SurfaceView v = image->GetSurfaceDesc().view;
      for (int y = 0; y < h; ++y)
        std::memcpy(v.Row(y), &pixels[static_cast<size_t>(y) * w], static_cast<size_t>(w) * 2);
      image->Unlock();
    }
    image->SetDrawMode(mode);
    return image;
  }
  void Add(DXSurface* image, int x, int y) {
    auto* drawable = new Drawable();
    drawable->SetSurface(image, x, y, 0, static_cast<uint16_t>(image->GetDrawMode()), nullptr);
    drawable->SetFrame(1, 0);
    drawables.push_back(drawable);
  }

  void Compose() {
    // The background is also the shadow copy the blends read.
    for (Drawable* d : drawables) d->Update(nullptr);
    for (size_t i = 0; i < boxes.size(); ++i) {
      const plat::Rect box{0, 0, 300, 40};
      boxes[i]->Draw(nullptr, 20 + static_cast<int>(i) * 400, 540, &box);
    }
    manager.DrawText("Score 0001234567  Combo 0123  MAX 0456 ok", 20, 10, 0xFFFFFF, nullptr);
    plat::Raster3D* d3d = g_pDisplay->GetD3DDevice();
    d3d->SetTexture(0, quadTexture);
    d3d->SetColorOp(0, plat::TextureOp::SelectArg1);
    d3d->SetAlphaBlendEnable(true);
    d3d->SetBlend(plat::BlendFactor::One, plat::BlendFactor::One);
    d3d->SetCullMode(plat::CullMode::None);
    d3d->BeginScene();
    d3d->DrawPrimitive(plat::VertexFormat::Transformed, quad.data(), 6);
    d3d->EndScene();
    g_pDisplay->Present(0, 1);
  }

  double Floor() {
    const auto start = Clock::now();
    std::memcpy(to.data(), from.data(), from.size() * 2);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
};

// One frame set-up at a time (the display manager is a single instance).
Frame& Shared(bool onWindow) {
  static std::unique_ptr<Frame> frame;
  if (!frame || (frame->window != nullptr) != onWindow) {
    frame.reset();
    frame = std::make_unique<Frame>(onWindow);
    // The static background goes into the shadow buffer once, as screens paint theirs.
    g_pDisplayManager->CopyDrawableToShadow(frame->drawables.front(), nullptr);
  }
  return *frame;
}

void Run(benchmark::State& state, bool onWindow) {
  Frame& f = Shared(onWindow);
  if (onWindow && (f.window == nullptr || g_pDisplay->GetDirectDraw()->IsHeadless())) {
    state.SkipWithError("no window to present on");
    return;
  }
  double measured = 0, floor = 0;
  for (auto _ : state) {
    floor += f.Floor();
    const auto start = Clock::now();
    f.Compose();
    measured += std::chrono::duration<double>(Clock::now() - start).count();
  }
  state.counters["ratio"] = measured / floor;
}

void BM_PlayScreenFrame(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_PlayScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_PlayScreenFrameOnWindow(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_PlayScreenFrameOnWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
