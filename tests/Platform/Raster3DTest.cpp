// Tests of the software rasteriser on both pixel formats: the pixel-centre and top-left rules,
// culling, the game's textured quad through world, view and projection, the texture-stage
// operations, the two blends, perspective interpolation, scene errors and hostile geometry.
#include "Platform/Raster3D.h"
#include "Platform/VideoTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace plat {
namespace {

struct Rgb8 {
  int r, g, b;
};

// Widens each channel to 8 bits by repeating its top bits below, so that full intensity stays
// full: 31 gives 248 | 7 = 255, and 16 gives 128 | 4 = 132. Green has six bits in Rgb565, where 32
// gives 128 | 2 = 130.
Rgb8 Expand(uint16_t p, PixelFormat f) {
  if (f == PixelFormat::Rgb565) {
    const int r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
  }
  const int r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
  return {(r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2)};
}

// The reverse of Expand: it cuts the low bits off, so expanding a pixel and packing it again
// returns the same value. Channels must lie in 0 to 255, or they spill into their neighbours.
uint16_t Pack(Rgb8 c, PixelFormat f) {
  if (f == PixelFormat::Rgb565) return static_cast<uint16_t>((c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3);
  return static_cast<uint16_t>((c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3);
}

// Multiplies two channels with 255 standing for one, rounded to nearest: 128 by 128 is 64.25 and
// gives 64.
int Mul(int a, int b) { return static_cast<int>(std::lround(a * b / 255.0)); }

// Runs every test once for each pixel format. SetUp makes the device on a test video, MakeTarget
// adds the render target and the 3D device, and the helpers then draw in a scene and read raw
// pixels back. A test must call MakeTarget before it draws or reads.
class RasterTest : public ::testing::TestWithParam<PixelFormat> {
 protected:
  void SetUp() override {
    m_video.SetConfig(VideoConfig::Default(GetParam()));
    m_video.Config().waitForVerticalBlank = false;
    // Installed by address before the device is created; TearDown takes it out while m_video still
    // exists.
    InstallTestVideo(&m_video);
    m_device = VideoDevice::Create();
    ASSERT_TRUE(m_device);
  }
  void TearDown() override { InstallTestVideo(nullptr); }

  void MakeTarget(int w, int h) {
    SurfaceRequest req;
    req.width = w;
    req.height = h;
    req.memory = MemoryPlace::System;
    req.renderTarget = true;
    ASSERT_EQ(m_device->CreateSurface(req, m_target), DD_OK);
    ASSERT_EQ(m_device->CreateDevice3D(Device3DType::Hal, m_target, m_d3d), DD_OK);
  }

  // Fills the texture through a lock, one row at a time, and packs the texels in the format under
  // test. The lock is released before the texture is handed out.
  SurfacePtr MakeTexture(int w, int h, uint16_t (*texel)(int x, int y, PixelFormat f)) {
    SurfaceRequest req;
    req.kind = SurfaceKind::Texture;
    req.width = w;
    req.height = h;
    SurfacePtr t;
    EXPECT_EQ(m_device->CreateSurface(req, t), DD_OK);
    SurfaceView v;
    EXPECT_EQ(t->Lock(nullptr, v), DD_OK);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) v.Row(y)[x] = texel(x, y, GetParam());
    t->Unlock();
    return t;
  }

  // Reads one raw pixel. The unlock matters as much as the read, because drawing to a locked
  // target is refused with DDERR_SURFACEBUSY.
  uint16_t At(int x, int y) {
    SurfaceView v;
    EXPECT_EQ(m_target->Lock(nullptr, v), DD_OK);
    const uint16_t p = v.Row(y)[x];
    m_target->Unlock();
    return p;
  }
  // Copies the visible width of each row without gaps, so pixel (x, y) is at y * width + x
  // whatever the row pitch of the surface.
  std::vector<uint16_t> All() {
    SurfaceView v;
    EXPECT_EQ(m_target->Lock(nullptr, v), DD_OK);
    std::vector<uint16_t> out;
    for (int y = 0; y < v.height; ++y) out.insert(out.end(), v.Row(y), v.Row(y) + v.width);
    m_target->Unlock();
    return out;
  }

  // Two triangles of an axis-aligned rectangle in screen pixels, clockwise on the screen.
  static std::vector<TransformedVertex> Quad(float l, float t, float r, float b, uint32_t diffuse = 0xFFFFFFFF,
                                             float rhwLeft = 1, float rhwRight = 1) {
    // Texture coordinates run from 0 to 1 across the rectangle. The two triangles share the
    // diagonal from top left to bottom right, and different rhw values on the left and right make
    // the quad recede in depth.
    const TransformedVertex tl{l, t, 0, rhwLeft, diffuse, 0, 0, 0}, tr{r, t, 0, rhwRight, diffuse, 0, 1, 0};
    const TransformedVertex br{r, b, 0, rhwRight, diffuse, 0, 1, 1}, bl{l, b, 0, rhwLeft, diffuse, 0, 0, 1};
    return {tl, tr, br, tl, br, bl};
  }

  // Wraps one draw in its own scene. The draw result is kept until the scene has ended, so a
  // refused draw does not leave a scene open for the next call.
  int32_t Draw(const std::vector<TransformedVertex>& v) {
    EXPECT_EQ(m_d3d->BeginScene(), DD_OK);
    const int32_t r = m_d3d->DrawPrimitive(VertexFormat::Transformed, v.data(), static_cast<uint32_t>(v.size()));
    EXPECT_EQ(m_d3d->EndScene(), DD_OK);
    return r;
  }

  // Diffuse colour straight out, added to the target.
  void AddDiffuse() {
    // SelectArg2 picks the second argument, the diffuse colour. With One and One the blend sums
    // source and target, so a pixel counts how often it was hit; callers clear the target first.
    // Culling is off so that the winding does not matter.
    m_d3d->SetColorOp(0, TextureOp::SelectArg2);
    m_d3d->SetColorArgs(0, TextureArg::Texture, TextureArg::Diffuse);
    m_d3d->SetAlphaBlendEnable(true);
    m_d3d->SetBlend(BlendFactor::One, BlendFactor::One);
    m_d3d->SetCullMode(CullMode::None);
  }

  // Members are destroyed from the last to the first: the 3D device goes before its target and the
  // video device, and the test video goes last.
  TestVideo m_video;
  std::unique_ptr<VideoDevice> m_device;
  SurfacePtr m_target;
  std::unique_ptr<Raster3D> m_d3d;
};

INSTANTIATE_TEST_SUITE_P(Formats, RasterTest, ::testing::Values(PixelFormat::Rgb555, PixelFormat::Rgb565),
                         [](const auto& info) { return info.param == PixelFormat::Rgb555 ? "Rgb555" : "Rgb565"; });

// Pixel centres sit on integer coordinates; a centre on an edge belongs to the triangle only on a
// top or left edge, so triangles sharing an edge never both draw a pixel. Each hit adds 8 to
// blue, so a pixel drawn twice would read 2 instead of 1.
TEST_P(RasterTest, PixelCentresAndTheTopLeftRuleCoverEachPixelOnce) {
  MakeTarget(40, 20);
  AddDiffuse();
  // A blue of 8 is 1 after the shift by three in either format, so one hit adds exactly 1 to the
  // raw pixel.
  const uint32_t blue8 = 0xFF000008;
  struct Case {
    float l, t, r, b;
  };
  // The three offsets must cover the same pixels. With edges 10 and 20, centre 10 lies on the left
  // edge and counts while 20 lies on the right edge and does not. Edges 9.5 and 19.5, or 9.6 and
  // 19.6, also hold the centres 10 to 19.
  for (const Case& c : {Case{10, 5, 20, 8}, Case{9.5f, 4.5f, 19.5f, 7.5f}, Case{9.6f, 4.6f, 19.6f, 7.6f}}) {
    m_target->ColorFill(nullptr, 0);
    // Two quads sharing the edge x = 15 (moved along with the case's offset).
    const float mid = c.l + 5;
    std::vector<TransformedVertex> v = Quad(c.l, c.t, mid, c.b, blue8);
    const std::vector<TransformedVertex> right = Quad(mid, c.t, c.r, c.b, blue8);
    // Both quads go into a single draw of four triangles, which puts two diagonals and one
    // vertical edge to the test.
    v.insert(v.end(), right.begin(), right.end());
    ASSERT_EQ(Draw(v), DD_OK);
    const std::vector<uint16_t> p = All();
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) {
        const bool in = x >= 10 && x < 20 && y >= 5 && y < 8;
        ASSERT_EQ(p[y * 40 + x], in ? 1 : 0) << c.l << ": " << x << "," << y;
      }
  }
}

TEST_P(RasterTest, CullingDropsTheChosenWinding) {
  MakeTarget(8, 8);
  AddDiffuse();
  const TransformedVertex a{0, 0, 0, 1, 0xFF000008, 0, 0, 0}, b{8, 0, 0, 1, 0xFF000008, 0, 0, 0},
      c{8, 8, 0, 1, 0xFF000008, 0, 0, 0};
  // With y pointing down, (0,0), (8,0), (8,8) runs clockwise on the screen; swapping the last two
  // corners reverses it. The triangle covers the half where x is greater than y, which is why (6,
  // 2) is the pixel read.
  const std::vector<TransformedVertex> clockwise{a, b, c}, counter{a, c, b};
  struct Case {
    CullMode mode;
    bool cw, ccw;  // drawn?
  };
  // The mode names the winding that is dropped, so CounterClockwise keeps the clockwise triangle.
  for (const Case& k : {Case{CullMode::None, true, true}, Case{CullMode::CounterClockwise, true, false},
                        Case{CullMode::Clockwise, false, true}}) {
    m_d3d->SetCullMode(k.mode);
    m_target->ColorFill(nullptr, 0);
    Draw(clockwise);
    EXPECT_EQ(At(6, 2), k.cw ? 1 : 0);
    m_target->ColorFill(nullptr, 0);
    Draw(counter);
    EXPECT_EQ(At(6, 2), k.ccw ? 1 : 0);
  }
}

// Gives every texel of the 8 x 4 texture its own colour, red by column and green by row, so a
// shift by one texel is seen.
uint16_t Distinct(int x, int y, PixelFormat f) { return Pack(Rgb8{x * 32, y * 64, 255 - x * 16}, f); }

// The quad the display code draws: the unit cube's front face scaled to the texture's size in
// pixels, placed by translation, seen through the fixed camera at (0, 0, 1) and the projection
// with m22 = 800 / 600 and m34 = 1. Each texel lands on one pixel.
TEST_P(RasterTest, TheGamesQuadMapsTexelsOntoPixelsOneToOne) {
  MakeTarget(800, 600);
  const int tw = 8, th = 4;
  SurfacePtr tex = MakeTexture(tw, th, Distinct);
  const std::vector<Vertex> quad = [] {
    const float u[6] = {0, 1, 1, 0, 1, 0}, v[6] = {0, 0, 1, 0, 1, 1};
    const float x[6] = {-1, 1, 1, -1, 1, -1}, y[6] = {1, 1, -1, 1, -1, -1};
    std::vector<Vertex> out;
    for (int i = 0; i < 6; ++i) out.push_back(Vertex{x[i], y[i], -1, 0xFFFFFFFF, u[i], v[i], u[i], v[i]});
    return out;
  }();
  // Screen position (100, 50): x' = (100 - 400 - 0.5) * 0.0025, y' = (300 - 50 - 0.5) * 0.0025.
  Matrix4 world = Matrix4::Identity();
  // The cube side is 2 and the screen is 2 / 800 = 0.0025 units per pixel, so half of that per
  // texel makes the width right: 8 * 0.00125 = 0.01, times 400 is 4 pixels to either side of the
  // centre.
  world.m[0][0] = tw * 0.00125f;
  world.m[1][1] = th * 0.00125f;
  // Horizontally -300.5 * 0.0025 * 400 + 400 = 99.5, so the quad spans 95.5 to 103.5 and covers
  // pixels 96 to 103. Vertically the centre is 300 - 249.5 = 50.5, which covers 49 to 52. The half
  // pixels put pixel centres on texel centres.
  world.m[3][0] = (100 - 400 - 0.5f) * 0.0025f;
  world.m[3][1] = (300 - 50 - 0.5f) * 0.0025f;
  Matrix4 view = Matrix4::Identity();
  // The front face at z = -1 moves to z = 0. The projection then gives w = 0 * 1 + 1 = 1, so the
  // division by w changes nothing and the size stays exact.
  view.m[3][2] = 1;
  Matrix4 projection = Matrix4::Identity();
  // One vertical unit spans 300 pixels and one horizontal unit 400; the factor 4 / 3 makes them
  // equal, so height and width can use the same scale per pixel.
  projection.m[1][1] = 800.0f / 600.0f;
  projection.m[2][3] = 1;
  projection.m[3][2] = 0;
  m_d3d->SetTransform(TransformState::World, world);
  m_d3d->SetTransform(TransformState::View, view);
  m_d3d->SetTransform(TransformState::Projection, projection);
  m_d3d->SetTexture(0, tex);
  m_d3d->SetColorOp(0, TextureOp::SelectArg1);
  m_d3d->SetColorArgs(0, TextureArg::Texture, TextureArg::Diffuse);

  const uint16_t back = Pack(Rgb8{64, 64, 64}, GetParam());
  const Rect origin{96, 49, 96 + tw, 49 + th};  // centred on (100 - 0.5, 50 + 0.5)
  struct Case {
    bool blend;
    BlendFactor src, dest;
  };
  // The cases are a plain copy, a saturating sum, and the target multiplied by the source colour.
  for (const Case& c :
       {Case{false, BlendFactor::One, BlendFactor::Zero}, Case{true, BlendFactor::One, BlendFactor::One},
        Case{true, BlendFactor::Zero, BlendFactor::SrcColor}}) {
    m_target->ColorFill(nullptr, back);
    m_d3d->SetAlphaBlendEnable(c.blend);
    m_d3d->SetBlend(c.src, c.dest);
    ASSERT_EQ(m_d3d->BeginScene(), DD_OK);
    ASSERT_EQ(m_d3d->DrawPrimitive(VertexFormat::Xyz, quad.data(), 6), DD_OK);
    ASSERT_EQ(m_d3d->EndScene(), DD_OK);
    // The blend starts from what the target can store, not from 64: five bits hold 8, which widens
    // to 66, and the six-bit green of Rgb565 gives 65.
    const Rgb8 b = Expand(back, GetParam());
    // A border of two pixels round the quad is read as well and must still show the background.
    for (int y = origin.top - 2; y < origin.bottom + 2; ++y)
      for (int x = origin.left - 2; x < origin.right + 2; ++x) {
        uint16_t want = back;
        if (x >= origin.left && x < origin.right && y >= origin.top && y < origin.bottom) {
          const Rgb8 t = Expand(Distinct(x - origin.left, y - origin.top, GetParam()), GetParam());
          if (!c.blend)
            want = Pack(t, GetParam());
          else if (c.dest == BlendFactor::One)
            want = Pack(Rgb8{std::min(t.r + b.r, 255), std::min(t.g + b.g, 255), std::min(t.b + b.b, 255)}, GetParam());
          else
            want = Pack(Rgb8{Mul(b.r, t.r), Mul(b.g, t.g), Mul(b.b, t.b)}, GetParam());
        }
        ASSERT_EQ(At(x, y), want) << "blend " << c.blend << " at " << x << "," << y;
      }
  }
}

// Ramp and Mask differ in every channel, so a stage that reads the wrong texture is noticed. Their
// blues, 120 and 255, also drive the subtraction below zero.
uint16_t Ramp(int x, int y, PixelFormat f) { return Pack(Rgb8{x * 80, 200 - y * 40, 120}, f); }
uint16_t Mask(int x, int y, PixelFormat f) { return Pack(Rgb8{(x + y) * 30, 60, 255}, f); }

TEST_P(RasterTest, TextureStagesCombineAsTheirOperationsSay) {
  MakeTarget(4, 4);
  SurfacePtr first = MakeTexture(4, 4, Mask), second = MakeTexture(4, 4, Ramp);
  const PixelFormat f = GetParam();
  const Rgb8 diffuse{255, 128, 0};
  // The wanted colours start from the texels as stored, after their loss of low bits, since that
  // is what the stages read.
  auto t0 = [&](int x, int y) { return Expand(Mask(x, y, f), f); };
  auto t1 = [&](int x, int y) { return Expand(Ramp(x, y, f), f); };
  struct Case {
    const char* name;
    TextureOp op0;
    TextureArg a1, a2;
    TextureOp op1;
    Rgb8 (*want)(Rgb8 t0, Rgb8 t1, Rgb8 d);
  };
  // Subtract takes the second argument from the first, here the texture of stage 1 minus the
  // result of stage 0, and stops at 0: blue 120 - 255 gives 0. In the disabled case stage 1 is set
  // to Modulate but must not run, because a disabled stage ends the chain.
  const Case cases[] = {
      {"select texture", TextureOp::SelectArg1, TextureArg::Texture, TextureArg::Diffuse, TextureOp::Disable,
       [](Rgb8 a, Rgb8, Rgb8) { return a; }},
      {"select diffuse", TextureOp::SelectArg2, TextureArg::Texture, TextureArg::Diffuse, TextureOp::Disable,
       [](Rgb8, Rgb8, Rgb8 d) { return d; }},
      {"modulate", TextureOp::Modulate, TextureArg::Texture, TextureArg::Diffuse, TextureOp::Disable,
       [](Rgb8 a, Rgb8, Rgb8 d) {
         return Rgb8{Mul(a.r, d.r), Mul(a.g, d.g), Mul(a.b, d.b)};
       }},
      {"disabled stage 0 shows the diffuse colour", TextureOp::Disable, TextureArg::Texture, TextureArg::Diffuse,
       TextureOp::Modulate, [](Rgb8, Rgb8, Rgb8 d) { return d; }},
      {"second stage subtracts", TextureOp::SelectArg1, TextureArg::Texture, TextureArg::Diffuse, TextureOp::Subtract,
       [](Rgb8 a, Rgb8 b, Rgb8) {
         return Rgb8{std::max(b.r - a.r, 0), std::max(b.g - a.g, 0), std::max(b.b - a.b, 0)};
       }},
      {"second stage modulates", TextureOp::SelectArg1, TextureArg::Texture, TextureArg::Diffuse, TextureOp::Modulate,
       [](Rgb8 a, Rgb8 b, Rgb8) {
         return Rgb8{Mul(a.r, b.r), Mul(a.g, b.g), Mul(a.b, b.b)};
       }},
  };
  m_d3d->SetTexture(0, first);
  m_d3d->SetTexture(1, second);
  m_d3d->SetTexCoordIndex(1, 1);
  // Current is the result of the stage before, which links the second stage to the first.
  m_d3d->SetColorArgs(1, TextureArg::Texture, TextureArg::Current);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_d3d->SetColorOp(0, c.op0);
    m_d3d->SetColorArgs(0, c.a1, c.a2);
    m_d3d->SetColorOp(1, c.op1);
    m_target->ColorFill(nullptr, 0);
    // From -0.5 to 3.5 the quad puts each pixel centre on a texel centre: pixel 0 reads u = 0.5 /
    // 4, the middle of texel 0. The diffuse value 0xFFFF8000 is the same colour as the diffuse
    // constant above.
    ASSERT_EQ(Draw(Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFF8000)), DD_OK);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) ASSERT_EQ(At(x, y), Pack(c.want(t0(x, y), t1(x, y), diffuse), f)) << x << "," << y;
  }
  // A stage without a texture reads white.
  m_d3d->SetTexture(0, nullptr);
  // Modulating with white leaves the diffuse colour as it is, so that is the colour expected.
  m_d3d->SetColorOp(0, TextureOp::Modulate);
  m_d3d->SetColorOp(1, TextureOp::Disable);
  ASSERT_EQ(Draw(Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFF8000)), DD_OK);
  EXPECT_EQ(At(2, 2), Pack(diffuse, f));
}

// Stores the column number as the raw pixel, so a pixel read back names the column that was
// sampled.
uint16_t Columns(int x, int, PixelFormat) { return static_cast<uint16_t>(x); }

// Texture coordinates follow the depth: across a span whose right end is four times as far away,
// u(t) = t u1 w1 / (t w1 + (1 - t) w0) with w the reciprocal depths.
TEST_P(RasterTest, TexturesAreInterpolatedInPerspective) {
  MakeTarget(16, 1);
  SurfacePtr tex = MakeTexture(16, 1, Columns);
  m_d3d->SetTexture(0, tex);
  m_d3d->SetColorOp(0, TextureOp::SelectArg1);
  // Columns hold raw values 0..15 (blue channel), which round-trip through 8 bits unchanged.
  ASSERT_EQ(Draw(Quad(-0.5f, -0.5f, 15.5f, 0.5f, 0xFFFFFFFF, 1.0f, 0.25f)), DD_OK);
  int checked = 0;
  for (int x = 0; x < 16; ++x) {
    // The span starts at -0.5, so the centre of pixel x lies x + 0.5 sixteenths along it.
    const double t = (x + 0.5) / 16;
    // The reciprocal depths are 1 on the left and 0.25 on the right. For x = 8, t is 0.53125 and u
    // is 0.1328 / 0.6016 * 16, about 3.53, so column 3 is wanted; plain linear steps would give
    // column 8.
    const double u = t * 0.25 / (t * 0.25 + (1 - t) * 1.0) * 16;
    if (std::fabs(u - std::round(u)) < 1e-3) continue;  // too close to a texel edge to say
    EXPECT_EQ(At(x, 0), static_cast<uint16_t>(std::floor(u))) << x;
    ++checked;
  }
  // Keeps the test from passing on nothing if the skip above dropped too many pixels.
  EXPECT_GT(checked, 10);
}

TEST_P(RasterTest, SceneAndBufferRulesAreEnforced) {
  MakeTarget(8, 8);
  const std::vector<TransformedVertex> v = Quad(0, 0, 4, 4);
  EXPECT_EQ(m_d3d->DrawPrimitive(VertexFormat::Transformed, v.data(), 6), D3DERR_SCENE_NOT_IN_SCENE);
  EXPECT_EQ(m_d3d->EndScene(), D3DERR_SCENE_NOT_IN_SCENE);
  ASSERT_EQ(m_d3d->BeginScene(), DD_OK);
  EXPECT_EQ(m_d3d->BeginScene(), D3DERR_SCENE_IN_SCENE);
  EXPECT_EQ(m_d3d->DrawPrimitive(VertexFormat::Transformed, nullptr, 6), DDERR_INVALIDPARAMS);
  // The array holds just six vertices, so the count has to be refused before any vertex is read.
  EXPECT_EQ(m_d3d->DrawPrimitive(VertexFormat::Transformed, v.data(), kMaxVertices + 1), DDERR_INVALIDPARAMS);
  EXPECT_EQ(m_d3d->DrawPrimitive(VertexFormat::Transformed, v.data(), 2), DD_OK);  // no whole triangle
  EXPECT_EQ(m_d3d->SetColorOp(kMaxTextureStages, TextureOp::Modulate), DDERR_INVALIDPARAMS);
  EXPECT_EQ(m_d3d->SetTexCoordIndex(0, 2), DDERR_INVALIDPARAMS);
  EXPECT_EQ(m_d3d->SetTexture(0, m_target), DDERR_INVALIDPARAMS);  // not a texture

  std::unique_ptr<VertexBuffer> vb;
  EXPECT_EQ(VertexBuffer::Create(VertexFormat::Transformed, 0, vb), DDERR_INVALIDPARAMS);
  EXPECT_EQ(VertexBuffer::Create(VertexFormat::Transformed, kMaxVertices + 1, vb), DDERR_INVALIDPARAMS);
  ASSERT_EQ(VertexBuffer::Create(VertexFormat::Transformed, 6, vb), DD_OK);
  void* data = nullptr;
  ASSERT_EQ(vb->Lock(data), DD_OK);
  std::memcpy(data, v.data(), 6 * kVertexSize);
  // A locked buffer can be neither locked again nor drawn from, as its contents may be half
  // written.
  EXPECT_EQ(vb->Lock(data), DDERR_SURFACEBUSY);
  EXPECT_EQ(m_d3d->DrawPrimitiveVB(*vb, 0, 6), DDERR_SURFACEBUSY);
  ASSERT_EQ(vb->Unlock(), DD_OK);
  EXPECT_EQ(vb->Unlock(), DDERR_NOTLOCKED);
  // Start and count are checked together against the six vertices: 3 + 6 is 9. A start of 7 is
  // refused even when nothing is to be drawn.
  EXPECT_EQ(m_d3d->DrawPrimitiveVB(*vb, 3, 6), DDERR_INVALIDPARAMS);
  EXPECT_EQ(m_d3d->DrawPrimitiveVB(*vb, 7, 0), DDERR_INVALIDPARAMS);
  m_target->ColorFill(nullptr, 0);
  m_d3d->SetColorOp(0, TextureOp::SelectArg2);
  m_d3d->SetColorArgs(0, TextureArg::Texture, TextureArg::Diffuse);
  ASSERT_EQ(m_d3d->DrawPrimitiveVB(*vb, 0, 6), DD_OK);
  EXPECT_EQ(Expand(At(1, 1), GetParam()).r, 255);

  SurfaceView view;
  ASSERT_EQ(m_target->Lock(nullptr, view), DD_OK);
  // The scene is still open here; it is the lock on the target that blocks the draw. The scene
  // itself survives and ends normally after the unlock.
  EXPECT_EQ(m_d3d->DrawPrimitive(VertexFormat::Transformed, v.data(), 6), DDERR_SURFACEBUSY);
  m_target->Unlock();
  ASSERT_EQ(m_d3d->EndScene(), DD_OK);

  // A lost target refuses the scene until it is restored.
  SurfaceRequest req;
  req.width = req.height = 8;
  req.memory = MemoryPlace::Video;
  req.renderTarget = true;
  SurfacePtr vid;
  ASSERT_EQ(m_device->CreateSurface(req, vid), DD_OK);
  std::unique_ptr<Raster3D> d3d;
  ASSERT_EQ(m_device->CreateDevice3D(Device3DType::Rgb, vid, d3d), DD_OK);
  // The first target was placed in system memory; this one asks for video memory, the kind that
  // can be lost, and gets a device of its own.
  m_video.LoseSurfaces();
  EXPECT_EQ(d3d->BeginScene(), DDERR_SURFACELOST);
  vid->Restore();
  EXPECT_EQ(d3d->BeginScene(), DD_OK);
  d3d->EndScene();
}

// Geometry the game would never send still draws nothing outside the target and nothing at all
// for triangles that cannot be placed.
TEST_P(RasterTest, HostileGeometryIsDroppedOrClipped) {
  MakeTarget(16, 16);
  AddDiffuse();
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  m_target->ColorFill(nullptr, 0);
  for (float bad : {nan, inf, -inf, 3e9f, -3e9f}) {
    std::vector<TransformedVertex> v = Quad(0, 0, 8, 8, 0xFF000008);
    // Vertex 1 belongs to the first triangle and vertex 3 to the second, so neither triangle of
    // the quad is left intact.
    v[1].x = bad;
    v[3].y = bad;
    ASSERT_EQ(Draw(v), DD_OK);
    std::vector<TransformedVertex> w = Quad(0, 0, 8, 8, 0xFF000008);
    // The infinity round tries an rhw of zero and the other rounds a negative one; neither
    // describes a point in front of the eye.
    for (auto& p : w) p.rhw = bad == inf ? 0.0f : -1.0f;
    ASSERT_EQ(Draw(w), DD_OK);
  }
  // The draws add to the target and nothing clears it between rounds, so one stray pixel from any
  // round would still show here.
  for (uint16_t p : All()) ASSERT_EQ(p, 0);

  // Far larger than the target: clipped to it, every pixel once.
  ASSERT_EQ(Draw(Quad(-500000, -500000, 500000, 500000, 0xFF000008)), DD_OK);
  for (uint16_t p : All()) ASSERT_EQ(p, 1);

  // Behind the eye: w <= 0 after projection.
  Matrix4 projection = Matrix4::Identity();
  // With these two entries w equals z, so the triangle at z = -2 has w = -2 at all three corners
  // and must vanish whole.
  projection.m[2][3] = 1;
  projection.m[3][3] = 0;
  m_d3d->SetTransform(TransformState::Projection, projection);
  m_target->ColorFill(nullptr, 0);
  const std::vector<Vertex> behind{{-1, 1, -2}, {1, 1, -2}, {1, -1, -2}};
  ASSERT_EQ(m_d3d->BeginScene(), DD_OK);
  ASSERT_EQ(m_d3d->DrawPrimitive(VertexFormat::Xyz, behind.data(), 3), DD_OK);
  m_d3d->EndScene();
  for (uint16_t p : All()) ASSERT_EQ(p, 0);

  // Enormous texture coordinates wrap without overflowing.
  SurfacePtr tex = MakeTexture(4, 4, Columns);
  m_d3d->SetTexture(0, tex);
  m_d3d->SetColorOp(0, TextureOp::SelectArg1);
  m_d3d->SetColorArgs(0, TextureArg::Texture, TextureArg::Diffuse);
  std::vector<TransformedVertex> v = Quad(0, 0, 16, 16);
  // The coordinates become -5e29 and 5e29, far outside any integer type, and tv is not a number.
  // Just the result code is checked, since no particular texel can be expected.
  for (auto& p : v) p.tu = p.tu * 1e30f - 5e29f, p.tv = nan;
  EXPECT_EQ(Draw(v), DD_OK);
}

TEST(Matrix4, RowVectorsAreTransformedLeftToRight) {
  Matrix4 scale = Matrix4::Identity(), move = Matrix4::Identity();
  // The scale sits on the diagonal and the shift in the last row, as row vectors need it.
  scale.m[0][0] = 2;
  move.m[3][0] = 5;
  // Scale then move: x = 1 -> 2 -> 7.
  const Matrix4 m = scale * move;
  // Multiplies the point x = 1 by the first column, with an implied fourth coordinate of 1 that
  // brings in the shift.
  EXPECT_FLOAT_EQ(1 * m.m[0][0] + m.m[3][0], 7.0f);
  const Matrix4 n = move * scale;  // move then scale: (1 + 5) x 2
  EXPECT_FLOAT_EQ(1 * n.m[0][0] + n.m[3][0], 12.0f);
}

}  // namespace
}  // namespace plat
