// The software 3D rasteriser: vertex transformation, culling, edge-function rasterisation with
// the top-left rule on 1/256-pixel positions, texture stages and the frame-buffer blend.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/BlendKernels.h"
#include "Platform/Raster3D.h"

namespace plat {

Matrix4 Matrix4::Identity() {
  Matrix4 m;
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
  Matrix4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
      r.m[i][j] = s;
    }
  return r;
}

// ---- vertex buffers ---------------------------------------------------------------------------

int32_t VertexBuffer::Create(VertexFormat format, uint32_t count, std::unique_ptr<VertexBuffer>& buffer) {
  buffer.reset();
  if (count < 1 || count > kMaxVertices) return DDERR_INVALIDPARAMS;
  std::unique_ptr<VertexBuffer> b(new VertexBuffer);
  b->m_format = format;
  b->m_count = count;
  b->m_data.reset(new (std::nothrow) unsigned char[static_cast<size_t>(count) * kVertexSize]());
  if (!b->m_data) return DDERR_OUTOFMEMORY;
  buffer = std::move(b);
  return DD_OK;
}

int32_t VertexBuffer::Lock(void*& data) {
  data = nullptr;
  if (m_locked) return DDERR_SURFACEBUSY;
  m_locked = true;
  data = m_data.get();
  return DD_OK;
}

int32_t VertexBuffer::Unlock() {
  if (!m_locked) return DDERR_NOTLOCKED;
  m_locked = false;
  return DD_OK;
}

// ---- the device -------------------------------------------------------------------------------

namespace {

constexpr int kSubBits = 8;  // positions are snapped to 1/256 pixel
constexpr float kSub = 1 << kSubBits;
constexpr float kMaxCoordinate = 1 << 20;  // beyond this a triangle is dropped

struct Rgb {
  int r, g, b;
};

inline Rgb Decode(uint16_t p, PixelFormat f) {
  if (f == PixelFormat::Rgb565) {
    const int r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    return Rgb{(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
  }
  const int r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
  return Rgb{(r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2)};
}

inline uint16_t Encode(Rgb c, PixelFormat f) {
  if (f == PixelFormat::Rgb565) return static_cast<uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
  return static_cast<uint16_t>(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3));
}

// a x b / 255, rounded, for 0..255.
inline int Mul255(int a, int b) {
  const int t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

inline Rgb Mul(Rgb a, Rgb b) { return Rgb{Mul255(a.r, b.r), Mul255(a.g, b.g), Mul255(a.b, b.b)}; }

}  // namespace

// A vertex after transformation: snapped screen position and the values interpolated across the
// triangle (each multiplied by rhw for perspective-correct interpolation).
struct Raster3D::ScreenVertex {
  float x = 0, y = 0;  // pixels
  float rhw = 1;
  float u[2] = {}, v[2] = {};
  float r = 255, g = 255, b = 255;
  bool valid = false;
};

Raster3D::~Raster3D() = default;

int32_t Raster3D::BeginScene() {
  if (m_inScene) return D3DERR_SCENE_IN_SCENE;
  if (m_target->IsLost()) return DDERR_SURFACELOST;
  m_inScene = true;
  return DD_OK;
}

int32_t Raster3D::EndScene() {
  if (!m_inScene) return D3DERR_SCENE_NOT_IN_SCENE;
  m_inScene = false;
  return DD_OK;
}

void Raster3D::SetTransform(TransformState state, const Matrix4& matrix) {
  m_transforms[static_cast<int>(state)] = matrix;
}

const Matrix4& Raster3D::GetTransform(TransformState state) const { return m_transforms[static_cast<int>(state)]; }

int32_t Raster3D::SetTexture(int stage, const SurfacePtr& texture) {
  if (stage < 0 || stage >= kMaxTextureStages) return DDERR_INVALIDPARAMS;
  if (texture && texture->GetKind() != SurfaceKind::Texture) return DDERR_INVALIDPARAMS;
  m_stages[stage].texture = texture;
  return DD_OK;
}

int32_t Raster3D::SetColorOp(int stage, TextureOp op) {
  if (stage < 0 || stage >= kMaxTextureStages) return DDERR_INVALIDPARAMS;
  m_stages[stage].colorOp = op;
  return DD_OK;
}

int32_t Raster3D::SetColorArgs(int stage, TextureArg arg1, TextureArg arg2) {
  if (stage < 0 || stage >= kMaxTextureStages) return DDERR_INVALIDPARAMS;
  m_stages[stage].arg1 = arg1;
  m_stages[stage].arg2 = arg2;
  return DD_OK;
}

int32_t Raster3D::SetAlphaOp(int stage, TextureOp op) {
  if (stage < 0 || stage >= kMaxTextureStages) return DDERR_INVALIDPARAMS;
  m_stages[stage].alphaOp = op;
  return DD_OK;
}

int32_t Raster3D::SetTexCoordIndex(int stage, int index) {
  if (stage < 0 || stage >= kMaxTextureStages || index < 0 || index > 1) return DDERR_INVALIDPARAMS;
  m_stages[stage].texCoordIndex = index;
  return DD_OK;
}

int32_t Raster3D::DrawPrimitiveVB(const VertexBuffer& buffer, uint32_t start, uint32_t count) {
  if (buffer.m_locked) return DDERR_SURFACEBUSY;
  if (start > buffer.m_count || count > buffer.m_count - start) return DDERR_INVALIDPARAMS;
  return DrawPrimitive(buffer.m_format, buffer.m_data.get() + static_cast<size_t>(start) * kVertexSize, count);
}

int32_t Raster3D::DrawPrimitive(VertexFormat format, const void* vertices, uint32_t count) {
  if (!m_inScene) return D3DERR_SCENE_NOT_IN_SCENE;
  if (vertices == nullptr || count > kMaxVertices) return DDERR_INVALIDPARAMS;
  VideoSurface& target = *m_target;
  if (const int32_t r = target.CheckUsable(); r != DD_OK) return r;
  target.BeforeWrite(false);

  // The chain of enabled stages; a lost texture fails the draw as the hardware would.
  int stageCount = 0;
  while (stageCount < kMaxTextureStages && m_stages[stageCount].colorOp != TextureOp::Disable) {
    const SurfacePtr& t = m_stages[stageCount].texture;
    if (t && t->IsLost()) return DDERR_SURFACELOST;
    ++stageCount;
  }

  const SurfaceView view = target.View();
  const float vw = static_cast<float>(view.width), vh = static_cast<float>(view.height);
  const Matrix4 m = m_transforms[0] * m_transforms[1] * m_transforms[2];

  auto toScreen = [&](const unsigned char* p) {
    ScreenVertex s;
    if (format == VertexFormat::Xyz) {
      Vertex v;
      std::memcpy(&v, p, sizeof v);
      const float x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0];
      const float y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1];
      const float w = v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + m.m[3][3];
      if (!(w > 1e-6f) || !std::isfinite(w)) return s;
      s.rhw = 1.0f / w;
      s.x = (x * s.rhw + 1.0f) * 0.5f * vw;
      s.y = (1.0f - y * s.rhw) * 0.5f * vh;
      s.u[0] = v.tu0, s.v[0] = v.tv0, s.u[1] = v.tu1, s.v[1] = v.tv1;
      s.r = static_cast<float>((v.diffuse >> 16) & 255);
      s.g = static_cast<float>((v.diffuse >> 8) & 255);
      s.b = static_cast<float>(v.diffuse & 255);
    } else {
      TransformedVertex v;
      std::memcpy(&v, p, sizeof v);
      if (!(v.rhw > 0) || !std::isfinite(v.rhw)) return s;
      s.rhw = v.rhw;
      s.x = v.x, s.y = v.y;
      s.u[0] = s.u[1] = v.tu, s.v[0] = s.v[1] = v.tv;
      s.r = static_cast<float>((v.diffuse >> 16) & 255);
      s.g = static_cast<float>((v.diffuse >> 8) & 255);
      s.b = static_cast<float>(v.diffuse & 255);
    }
    if (!std::isfinite(s.x) || !std::isfinite(s.y) || std::fabs(s.x) > kMaxCoordinate ||
        std::fabs(s.y) > kMaxCoordinate)
      return s;
    s.valid = true;
    return s;
  };

  const auto* bytes = static_cast<const unsigned char*>(vertices);
  for (uint32_t i = 0; i + 3 <= count; i += 3) {
    const ScreenVertex a = toScreen(bytes + i * kVertexSize);
    const ScreenVertex b = toScreen(bytes + (i + 1) * kVertexSize);
    const ScreenVertex c = toScreen(bytes + (i + 2) * kVertexSize);
    if (a.valid && b.valid && c.valid) DrawTriangle(a, b, c, view, stageCount);
  }
  return DD_OK;
}

namespace {

// Floor of a coordinate scaled to a texture side, wrapped into the texture. Far-out or undefined
// coordinates land on texel 0 instead of overflowing.
inline int WrapTexel(float coordinate, int size, int mask) {
  float f = coordinate * static_cast<float>(size);
  if (!(f > -1073741824.0f && f < 1073741824.0f)) f = 0;  // also catches NaN
  int i = static_cast<int>(f);
  if (f < static_cast<float>(i)) --i;
  if (mask >= 0) return i & mask;
  i %= size;
  return i < 0 ? i + size : i;
}

enum class BlendKind : uint8_t { Replace, Add, Multiply, Other };

// floor(n / d) for n >= 0 and d > 0: the quotient of the doubles, corrected by whole steps, is
// exact and cheaper than a 64-bit integer division (for the values of a screen the estimate is
// off by one at most; for the largest edge values a triangle may have, by a few dozen).
inline int64_t FloorDiv(int64_t n, int64_t d) {
  int64_t q = static_cast<int64_t>(static_cast<double>(n) / static_cast<double>(d));
  while (q > 0 && q * d > n) --q;
  while ((q + 1) * d <= n) ++q;
  return q;
}

// The first pixel k >= 0 of a row at which e + bias + k * step >= 0, and the last; an empty
// range when there is none. step is the edge value's change per pixel.
inline void SpanOfEdge(int64_t e, int64_t bias, int64_t step, int64_t count, int64_t& first, int64_t& last) {
  const int64_t v = e + bias;  // the edge test is v + k * step >= 0
  if (step == 0) {
    if (v < 0) first = count, last = -1;
    return;
  }
  if (step > 0) {
    if (v < 0) first = std::max(first, FloorDiv(-v + step - 1, step));
  } else {
    if (v < 0) {
      first = count, last = -1;
      return;
    }
    last = std::min(last, FloorDiv(v, -step));
  }
}

// A texture as a kernel walks it: 16.16 coordinates stepping per pixel, masks for wrapping.
struct KernelTexture {
  const uint16_t* pixels = nullptr;
  int pitch = 0, maskX = 0, maskY = 0;
  int64_t u = 0, v = 0, du = 0, dv = 0;
};
using FastKernel = void (*)(uint16_t* out, int n, KernelTexture a, KernelTexture b);

// 8-bit products of expanded channel values, taken back to the channel's width.
struct MulTables {
  uint8_t five[32][32];
  uint8_t six[64][64];
  MulTables() {
    for (int a = 0; a < 32; ++a)
      for (int b = 0; b < 32; ++b)
        five[a][b] = static_cast<uint8_t>(Mul255((a << 3) | (a >> 2), (b << 3) | (b >> 2)) >> 3);
    for (int a = 0; a < 64; ++a)
      for (int b = 0; b < 64; ++b)
        six[a][b] = static_cast<uint8_t>(Mul255((a << 2) | (a >> 4), (b << 2) | (b >> 4)) >> 2);
  }
};
const MulTables& Tables() {
  static const MulTables tables;
  return tables;
}

// The next n texels along a span, and the texture moved on by n pixels. Spans of the game's quads
// keep one texture row and step one texel per pixel: those are read in place, or copied in runs
// into buf where they wrap; any other walk is read texel by texel into buf.
inline const uint16_t* FetchRun(KernelTexture& t, uint16_t* buf, int n) {
  if (t.dv == 0) {
    const uint16_t* row = t.pixels + static_cast<ptrdiff_t>(static_cast<int>(t.v >> 16) & t.maskY) * t.pitch;
    if (t.du == 65536) {
      // The texel index grows by one per pixel and wraps at the texture's side.
      const uint32_t side = static_cast<uint32_t>(t.maskX) + 1;
      uint32_t x = static_cast<uint32_t>(t.u >> 16) & static_cast<uint32_t>(t.maskX);
      t.u += static_cast<int64_t>(n) * t.du;
      if (static_cast<uint32_t>(n) <= side - x) return row + x;
      for (int done = 0; done < n;) {
        const int len = static_cast<int>(std::min<uint32_t>(static_cast<uint32_t>(n - done), side - x));
        std::memcpy(buf + done, row + x, static_cast<size_t>(len) * 2);
        done += len;
        x = 0;
      }
      return buf;
    }
    int64_t u = t.u;
    for (int i = 0; i < n; ++i, u += t.du) buf[i] = row[static_cast<int>(u >> 16) & t.maskX];
    t.u = u;
    return buf;
  }
  for (int i = 0; i < n; ++i) {
    buf[i] = t.pixels[static_cast<ptrdiff_t>(static_cast<int>(t.v >> 16) & t.maskY) * t.pitch +
                      (static_cast<int>(t.u >> 16) & t.maskX)];
    t.u += t.du;
    t.v += t.dv;
  }
  return buf;
}

// Decoding to 8 bits, combining and encoding again equals combining the channels themselves:
// saturating sums and differences of expanded values truncate back to the channels' own. The span
// goes in chunks: texels are read first, then combined with the target in straight loops.
template <PixelFormat F, BlendKind B, bool Subtract>
void Kernel(uint16_t* out, int n, KernelTexture a, KernelTexture b) {
  using S = blend::Spread<F>;
  constexpr int rs = S::kRedShift;
  constexpr uint32_t gmax = S::kGreen >> 5;
  constexpr int kChunk = 256;
  uint16_t first[kChunk], second[kChunk];
  for (int done = 0; done < n;) {
    const int m = std::min(kChunk, n - done);
    uint16_t* o = out + done;
    done += m;
    const uint16_t* p = FetchRun(a, first, m);
    if constexpr (Subtract) {
      const uint16_t* q = FetchRun(b, second, m);
      blend::SubtractRow<F>(first, q, p, m);
      p = first;
    }
    if constexpr (B == BlendKind::Replace) {
      if constexpr (F == PixelFormat::Rgb565)
        std::memcpy(o, p, static_cast<size_t>(m) * 2);
      else
        for (int i = 0; i < m; ++i)
          o[i] = static_cast<uint16_t>(p[i] & (S::kRedBlue | S::kGreen));  // bit 15 is not a channel
    } else if constexpr (B == BlendKind::Add) {
      blend::AddRow<F>(o, p, m);
    } else {
      const MulTables& mul = Tables();
      for (int i = 0; i < m; ++i) {
        const uint16_t t = p[i], d = o[i];
        const int r = mul.five[(d >> rs) & 31][(t >> rs) & 31];
        const int g = gmax == 63 ? mul.six[(d >> 5) & 63][(t >> 5) & 63] : mul.five[(d >> 5) & 31][(t >> 5) & 31];
        const int bl = mul.five[d & 31][t & 31];
        o[i] = static_cast<uint16_t>((r << rs) | (g << 5) | bl);
      }
    }
  }
}

template <PixelFormat F>
FastKernel PickFor(BlendKind blend, bool subtract) {
  switch (blend) {
    case BlendKind::Add:
      return subtract ? Kernel<F, BlendKind::Add, true> : Kernel<F, BlendKind::Add, false>;
    case BlendKind::Multiply:
      return subtract ? Kernel<F, BlendKind::Multiply, true> : Kernel<F, BlendKind::Multiply, false>;
    default:
      return subtract ? Kernel<F, BlendKind::Replace, true> : Kernel<F, BlendKind::Replace, false>;
  }
}

FastKernel PickKernel(PixelFormat format, BlendKind blend, bool subtract) {
  return format == PixelFormat::Rgb565 ? PickFor<PixelFormat::Rgb565>(blend, subtract)
                                       : PickFor<PixelFormat::Rgb555>(blend, subtract);
}

}  // namespace

void Raster3D::DrawTriangle(const ScreenVertex& va, const ScreenVertex& vb0, const ScreenVertex& vc0,
                            const SurfaceView& target, int stageCount) {
  // Snap to 1/256 pixel.
  struct P {
    int64_t x, y;
  };
  auto snap = [](const ScreenVertex& v) { return P{std::llround(v.x * kSub), std::llround(v.y * kSub)}; };
  P a = snap(va), b = snap(vb0), c = snap(vc0);
  const ScreenVertex* pa = &va;
  const ScreenVertex* pb = &vb0;
  const ScreenVertex* pc = &vc0;

  // Positive: clockwise on the screen (y grows downwards).
  int64_t area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (area == 0) return;
  if (m_cull == CullMode::Clockwise && area > 0) return;
  if (m_cull == CullMode::CounterClockwise && area < 0) return;
  if (area < 0) {
    std::swap(b, c);
    std::swap(pb, pc);
    area = -area;
  }

  // Edge from p to q: E(x, y) = (q.x - p.x)(y - p.y) - (q.y - p.y)(x - p.x), positive inside. A
  // pixel centre exactly on an edge belongs to the triangle only on a top or a left edge.
  struct Edge {
    int64_t dx, dy;
    int64_t bias;  // 0 on top and left edges, -1 elsewhere
    int64_t At(const P& p, int64_t x, int64_t y) const { return dx * (y - p.y) - dy * (x - p.x); }
  };
  auto makeEdge = [](const P& p, const P& q) {
    Edge e{q.x - p.x, q.y - p.y, -1};
    const bool top = e.dy == 0 && e.dx > 0;
    const bool left = e.dy < 0;
    if (top || left) e.bias = 0;
    return e;
  };
  const Edge ebc = makeEdge(b, c), eca = makeEdge(c, a), eab = makeEdge(a, b);

  // Pixel centres sit on integer coordinates.
  const int64_t one = int64_t{1} << kSubBits;
  const int64_t minX = std::max<int64_t>(0, (std::min({a.x, b.x, c.x}) + one - 1) >> kSubBits);
  const int64_t maxX = std::min<int64_t>(target.width - 1, std::max({a.x, b.x, c.x}) >> kSubBits);
  const int64_t minY = std::max<int64_t>(0, (std::min({a.y, b.y, c.y}) + one - 1) >> kSubBits);
  const int64_t maxY = std::min<int64_t>(target.height - 1, std::max({a.y, b.y, c.y}) >> kSubBits);
  if (minX > maxX || minY > maxY) return;

  // The stages, resolved once for the triangle.
  struct StageRun {
    TextureOp op;
    TextureArg arg1, arg2;
    int attr;  // index of its u in the attribute list (v follows), -1 when it samples nothing
    SurfaceView tex;
    int maskX, maskY;  // side - 1 for power-of-two sides, else -1
  };
  StageRun stages[kMaxTextureStages];

  // Interpolated values: per sampling stage u and v, then the diffuse colour unless it is flat,
  // then the reciprocal depth in perspective. Each is stored at the vertices multiplied by rhw
  // when in perspective.
  const bool perspective = !(pa->rhw == pb->rhw && pb->rhw == pc->rhw);
  const bool flatColour =
      pa->r == pb->r && pb->r == pc->r && pa->g == pb->g && pb->g == pc->g && pa->b == pb->b && pb->b == pc->b;
  constexpr int kMaxAttrs = 2 * kMaxTextureStages + 4;
  float at[3][kMaxAttrs];
  int attrs = 0;
  auto addAttr = [&](float x, float y, float z) {
    const float k0 = perspective ? pa->rhw : 1, k1 = perspective ? pb->rhw : 1, k2 = perspective ? pc->rhw : 1;
    at[0][attrs] = x * k0, at[1][attrs] = y * k1, at[2][attrs] = z * k2;
    return attrs++;
  };
  for (int s = 0; s < stageCount; ++s) {
    const Stage& st = m_stages[s];
    StageRun& r = stages[s];
    r.op = st.colorOp;
    r.arg1 = st.arg1;
    r.arg2 = st.arg2;
    r.tex = st.texture ? st.texture->View() : SurfaceView{};
    const bool uses1 = r.op != TextureOp::SelectArg2 && r.arg1 == TextureArg::Texture;
    const bool uses2 = r.op != TextureOp::SelectArg1 && r.arg2 == TextureArg::Texture;
    r.attr = -1;
    if ((uses1 || uses2) && r.tex.pixels != nullptr && r.tex.width > 0 && r.tex.height > 0) {
      const int set = st.texCoordIndex;
      r.attr = addAttr(pa->u[set], pb->u[set], pc->u[set]);
      addAttr(pa->v[set], pb->v[set], pc->v[set]);
      r.maskX = (r.tex.width & (r.tex.width - 1)) == 0 ? r.tex.width - 1 : -1;
      r.maskY = (r.tex.height & (r.tex.height - 1)) == 0 ? r.tex.height - 1 : -1;
    }
  }
  const int colourAttr = flatColour ? -1 : attrs;
  if (!flatColour) {
    addAttr(pa->r, pb->r, pc->r);
    addAttr(pa->g, pb->g, pc->g);
    addAttr(pa->b, pb->b, pc->b);
  }
  int depthAttr = -1;
  if (perspective) {
    depthAttr = attrs;
    at[0][attrs] = pa->rhw, at[1][attrs] = pb->rhw, at[2][attrs] = pc->rhw;
    ++attrs;
  }

  // Barycentric weights of a and b and their change per pixel in x and y; c's weight is the rest.
  const double invArea = 1.0 / static_cast<double>(area);
  const int64_t stepX0 = -ebc.dy * one, stepX1 = -eca.dy * one, stepX2 = -eab.dy * one;
  const double dlaX = static_cast<double>(stepX0) * invArea, dlbX = static_cast<double>(stepX1) * invArea;
  float grad[kMaxAttrs];
  for (int i = 0; i < attrs; ++i)
    grad[i] = static_cast<float>(dlaX * (at[0][i] - at[2][i]) + dlbX * (at[1][i] - at[2][i]));

  BlendKind blend = BlendKind::Replace;
  if (m_blendEnable) {
    if (m_srcBlend == BlendFactor::One && m_destBlend == BlendFactor::One)
      blend = BlendKind::Add;
    else if (m_srcBlend == BlendFactor::Zero && m_destBlend == BlendFactor::SrcColor)
      blend = BlendKind::Multiply;
    else
      blend = BlendKind::Other;
  }
  const BlendFactor srcFactor = m_srcBlend, destFactor = m_destBlend;
  const PixelFormat outFormat = target.format;
  const Rgb flat{static_cast<int>(pa->r), static_cast<int>(pa->g), static_cast<int>(pa->b)};
  const int64_t count = maxX - minX + 1;

  // Without perspective, colour gradients or odd texture sides (the game's quads), texture
  // coordinates step in 16.16 texels and wrap by masking.
  bool fixedCoords = !perspective && flatColour;
  for (int s = 0; s < stageCount; ++s)
    if (stages[s].attr >= 0 && (stages[s].maskX < 0 || stages[s].maskY < 0)) fixedCoords = false;
  int64_t fu[kMaxTextureStages] = {}, fv[kMaxTextureStages] = {}, dfu[kMaxTextureStages] = {};
  int64_t dfv[kMaxTextureStages] = {};
  constexpr double kFixed = 65536.0;
  auto toFixed = [](double v) -> int64_t {
    if (v != v) return 0;
    // The floor, exactly: within the clamp every integer is a double.
    const double c = std::clamp(v, -1e15, 1e15);
    const int64_t i = static_cast<int64_t>(c);
    return static_cast<double>(i) > c ? i - 1 : i;
  };
  if (fixedCoords)
    for (int s = 0; s < stageCount; ++s)
      if (stages[s].attr >= 0) {
        dfu[s] = toFixed(grad[stages[s].attr] * stages[s].tex.width * kFixed);
        dfv[s] = toFixed(grad[stages[s].attr + 1] * stages[s].tex.height * kFixed);
      }

  // The pipelines the game draws (one texture, optionally minus a second one; replaced, added or
  // multiplied) have a kernel on the pixels' own channels, which gives the same result exactly.
  FastKernel kernel = nullptr;
  if (fixedCoords && flat.r == 255 && flat.g == 255 && flat.b == 255 && stageCount >= 1 && stageCount <= 2) {
    const StageRun& s0 = stages[0];
    // Texels are read ahead of the writes: a texture must not be the target itself.
    const bool apart = s0.tex.pixels != target.pixels && (stageCount == 1 || stages[1].tex.pixels != target.pixels);
    const bool firstSelects =
        apart && s0.attr >= 0 && s0.tex.format == outFormat &&
        ((s0.op == TextureOp::SelectArg1 && s0.arg1 == TextureArg::Texture) ||
         (s0.op == TextureOp::SelectArg2 && s0.arg2 == TextureArg::Texture) ||
         (s0.op == TextureOp::Modulate && ((s0.arg1 == TextureArg::Texture) != (s0.arg2 == TextureArg::Texture))));
    const bool secondSubtracts = stageCount == 2 && stages[1].attr >= 0 && stages[1].tex.format == outFormat &&
                                 stages[1].op == TextureOp::Subtract && stages[1].arg1 == TextureArg::Texture &&
                                 stages[1].arg2 == TextureArg::Current;
    if (firstSelects && (stageCount == 1 || secondSubtracts) && blend != BlendKind::Other)
      kernel = PickKernel(outFormat, blend, stageCount == 2);
  }

  float value[kMaxAttrs];
  for (int64_t py = minY; py <= maxY; ++py) {
    const int64_t sy = py << kSubBits, sx = minX << kSubBits;
    const int64_t e0 = ebc.At(b, sx, sy), e1 = eca.At(c, sx, sy), e2 = eab.At(a, sx, sy);
    int64_t first = 0, last = count - 1;
    SpanOfEdge(e0, ebc.bias, stepX0, count, first, last);
    SpanOfEdge(e1, eca.bias, stepX1, count, first, last);
    SpanOfEdge(e2, eab.bias, stepX2, count, first, last);
    if (first > last) continue;

    // The values at the span's first pixel.
    const double la = static_cast<double>(e0 + stepX0 * first) * invArea;
    const double lb = static_cast<double>(e1 + stepX1 * first) * invArea;
    // Fixed coordinates replace the stepped values.
    if (!fixedCoords)
      for (int i = 0; i < attrs; ++i)
        value[i] = static_cast<float>(at[2][i] + la * (at[0][i] - at[2][i]) + lb * (at[1][i] - at[2][i]));
    if (fixedCoords)
      for (int s = 0; s < stageCount; ++s)
        if (stages[s].attr >= 0) {
          const int i = stages[s].attr;
          fu[s] = toFixed((at[2][i] + la * (at[0][i] - at[2][i]) + lb * (at[1][i] - at[2][i])) * stages[s].tex.width *
                          kFixed);
          fv[s] = toFixed((at[2][i + 1] + la * (at[0][i + 1] - at[2][i + 1]) + lb * (at[1][i + 1] - at[2][i + 1])) *
                          stages[s].tex.height * kFixed);
        }

    uint16_t* out = target.Row(static_cast<int>(py)) + minX + first;
    if (kernel != nullptr) {
      const KernelTexture t0{
          stages[0].tex.pixels, stages[0].tex.pitch, stages[0].maskX, stages[0].maskY, fu[0], fv[0], dfu[0], dfv[0]};
      const KernelTexture t1 = stageCount == 2 ? KernelTexture{stages[1].tex.pixels,
                                                               stages[1].tex.pitch,
                                                               stages[1].maskX,
                                                               stages[1].maskY,
                                                               fu[1],
                                                               fv[1],
                                                               dfu[1],
                                                               dfv[1]}
                                               : KernelTexture{};
      kernel(out, static_cast<int>(last - first + 1), t0, t1);
      continue;
    }
    for (int64_t k = first; k <= last; ++k, ++out) {
      const float q = depthAttr >= 0 ? 1.0f / value[depthAttr] : 1.0f;
      Rgb diffuse = flat;
      if (colourAttr >= 0) {
        diffuse.r = std::clamp(static_cast<int>(value[colourAttr] * q + 0.5f), 0, 255);
        diffuse.g = std::clamp(static_cast<int>(value[colourAttr + 1] * q + 0.5f), 0, 255);
        diffuse.b = std::clamp(static_cast<int>(value[colourAttr + 2] * q + 0.5f), 0, 255);
      }
      Rgb current = diffuse;
      for (int s = 0; s < stageCount; ++s) {
        const StageRun& st = stages[s];
        Rgb texel{255, 255, 255};
        if (st.attr >= 0) {
          int tx, ty;
          if (fixedCoords) {
            tx = static_cast<int>(fu[s] >> 16) & st.maskX;
            ty = static_cast<int>(fv[s] >> 16) & st.maskY;
            fu[s] += dfu[s];
            fv[s] += dfv[s];
          } else {
            tx = WrapTexel(value[st.attr] * q, st.tex.width, st.maskX);
            ty = WrapTexel(value[st.attr + 1] * q, st.tex.height, st.maskY);
          }
          texel = Decode(st.tex.Row(ty)[tx], st.tex.format);
        }
        const Rgb x = st.arg1 == TextureArg::Texture ? texel : st.arg1 == TextureArg::Diffuse ? diffuse : current;
        const Rgb y = st.arg2 == TextureArg::Texture ? texel : st.arg2 == TextureArg::Diffuse ? diffuse : current;
        switch (st.op) {
          case TextureOp::SelectArg1:
            current = x;
            break;
          case TextureOp::SelectArg2:
            current = y;
            break;
          case TextureOp::Modulate:
            current = Mul(x, y);
            break;
          case TextureOp::Subtract:
            current = Rgb{std::max(x.r - y.r, 0), std::max(x.g - y.g, 0), std::max(x.b - y.b, 0)};
            break;
          case TextureOp::Disable:
            break;
        }
      }

      switch (blend) {
        case BlendKind::Replace:
          break;
        case BlendKind::Add: {
          const Rgb d = Decode(*out, outFormat);
          current = Rgb{std::min(current.r + d.r, 255), std::min(current.g + d.g, 255), std::min(current.b + d.b, 255)};
          break;
        }
        case BlendKind::Multiply:
          current = Mul(Decode(*out, outFormat), current);
          break;
        case BlendKind::Other: {
          const Rgb d = Decode(*out, outFormat);
          auto term = [](BlendFactor f, int v, int src) {
            return f == BlendFactor::Zero ? 0 : f == BlendFactor::One ? v : Mul255(v, src);
          };
          current = Rgb{std::min(term(srcFactor, current.r, current.r) + term(destFactor, d.r, current.r), 255),
                        std::min(term(srcFactor, current.g, current.g) + term(destFactor, d.g, current.g), 255),
                        std::min(term(srcFactor, current.b, current.b) + term(destFactor, d.b, current.b), 255)};
          break;
        }
      }
      *out = Encode(current, outFormat);
      if (!fixedCoords)
        for (int i = 0; i < attrs; ++i) value[i] += grad[i];
    }
  }
}

}  // namespace plat
