// The software 3D rasteriser: 32-byte vertices, world/view/projection transforms, triangle lists
// from vertex buffers, textures in up to eight stages, the frame-buffer blends, culling and the
// old pixel-centre rule (pixel centres at integer coordinates, top-left fill convention).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Platform/Video.h"

namespace plat {

// 4 x 4 floats in the row-vector convention: a point is transformed as row vector x matrix;
// m[row][column], m[0][0] is m11.
struct Matrix4 {
  float m[4][4] = {};

  static Matrix4 Identity();
};
Matrix4 operator*(const Matrix4& a, const Matrix4& b);

// The vertex of the textured quads: position in model space, diffuse colour 0xAARRGGBB and two
// sets of texture coordinates. Transformed by world x view x projection.
struct Vertex {
  float x = 0, y = 0, z = 0;
  uint32_t diffuse = 0xFFFFFFFF;
  float tu0 = 0, tv0 = 0;
  float tu1 = 0, tv1 = 0;
};
static_assert(sizeof(Vertex) == 32);

// The already transformed vertex: screen position in pixels, depth, reciprocal of w, diffuse and
// specular colours and one set of texture coordinates. Not transformed again.
struct TransformedVertex {
  float x = 0, y = 0, z = 0, rhw = 1;
  uint32_t diffuse = 0xFFFFFFFF;
  uint32_t specular = 0;
  float tu = 0, tv = 0;
};
static_assert(sizeof(TransformedVertex) == 32);

enum class VertexFormat : uint8_t {
  Xyz,          // Vertex
  Transformed,  // TransformedVertex
};

constexpr uint32_t kVertexSize = 32;
constexpr uint32_t kMaxVertices = 65535;  // per buffer and per draw

// Vertices in memory that a draw reads; locked to be written.
class VertexBuffer {
 public:
  // count 1 to kMaxVertices.
  static int32_t Create(VertexFormat format, uint32_t count, std::unique_ptr<VertexBuffer>& buffer);

  VertexFormat GetFormat() const { return m_format; }
  uint32_t GetCount() const { return m_count; }
  // The vertices (count x 32 bytes); DDERR_SURFACEBUSY when already locked.
  int32_t Lock(void*& data);
  int32_t Unlock();  // DDERR_NOTLOCKED when not locked
  bool IsLocked() const { return m_locked; }

 private:
  friend class Raster3D;
  VertexBuffer() = default;
  VertexFormat m_format = VertexFormat::Xyz;
  uint32_t m_count = 0;
  bool m_locked = false;
  std::unique_ptr<unsigned char[]> m_data;
};

// Scene errors (their published values).
constexpr int32_t D3DERR_SCENE_IN_SCENE = static_cast<int32_t>(0x887602DA);
constexpr int32_t D3DERR_SCENE_NOT_IN_SCENE = static_cast<int32_t>(0x887602DB);

enum class TransformState : uint8_t { World, View, Projection };
enum class CullMode : uint8_t { None, Clockwise, CounterClockwise };  // which winding is dropped
enum class BlendFactor : uint8_t { Zero, One, SrcColor };
enum class TextureOp : uint8_t { Disable, SelectArg1, SelectArg2, Modulate, Subtract };
enum class TextureArg : uint8_t { Diffuse, Current, Texture };

constexpr int kMaxTextureStages = 8;

// One 3D device drawing on one render target. Textures are sampled with point filtering and wrap
// addressing; colours are computed in 8 bits per channel, blended with the target and written
// back in the target's format. The device does no lighting, no dithering, no depth test and no
// clipping other than to the target: the game turns lighting off, and its quads sit at one depth
// and are drawn in list order. Triangles behind the eye (w <= 0) or with positions that are not
// finite or lie more than a million pixels out are dropped.
class Raster3D {
 public:
  ~Raster3D();

  const Device3DDesc& GetDesc() const { return m_desc; }
  Device3DType GetType() const { return m_type; }
  const SurfacePtr& GetTarget() const { return m_target; }

  // Drawing happens between these; BeginScene reports DDERR_SURFACELOST while the target is lost.
  int32_t BeginScene();
  int32_t EndScene();

  void SetTransform(TransformState state, const Matrix4& matrix);
  const Matrix4& GetTransform(TransformState state) const;

  // Render states. Defaults: cull counter-clockwise, no alpha blending, source One, destination
  // Zero; clipping, lighting, ambient and dithering are kept but change nothing (see above).
  void SetCullMode(CullMode mode) { m_cull = mode; }
  void SetAlphaBlendEnable(bool enable) { m_blendEnable = enable; }
  void SetBlend(BlendFactor src, BlendFactor dest) {
    m_srcBlend = src;
    m_destBlend = dest;
  }
  void SetClipping(bool enable) { m_clipping = enable; }
  void SetLighting(bool enable) { m_lighting = enable; }
  void SetAmbient(uint32_t colour) { m_ambient = colour; }
  void SetDither(bool enable) { m_dither = enable; }

  // Texture stages 0 to kMaxTextureStages - 1 (DDERR_INVALIDPARAMS otherwise). Defaults: stage 0
  // modulates texture and diffuse colour, every later stage is disabled; arguments Texture and
  // Current; each stage reads the coordinate set of its own number. The first disabled stage ends
  // the chain. A texture must be a texture surface (DDERR_INVALIDPARAMS); a stage without one reads
  // white.
  int32_t SetTexture(int stage, const SurfacePtr& texture);
  int32_t SetColorOp(int stage, TextureOp op);
  int32_t SetColorArgs(int stage, TextureArg arg1, TextureArg arg2);
  int32_t SetAlphaOp(int stage, TextureOp op);     // kept; alpha changes no result of the blends used
  int32_t SetTexCoordIndex(int stage, int index);  // 0 or 1

  // Draws count / 3 triangles (a remainder is ignored) from vertices in the given format.
  int32_t DrawPrimitive(VertexFormat format, const void* vertices, uint32_t count);
  // The same from vertices [start, start + count) of a buffer that is not locked.
  int32_t DrawPrimitiveVB(const VertexBuffer& buffer, uint32_t start, uint32_t count);

 private:
  friend class VideoDevice;
  Raster3D() = default;

  struct Stage {
    TextureOp colorOp = TextureOp::Disable;
    TextureOp alphaOp = TextureOp::Disable;
    TextureArg arg1 = TextureArg::Texture, arg2 = TextureArg::Current;
    int texCoordIndex = 0;
    SurfacePtr texture;
  };
  struct ScreenVertex;

  void DrawTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, const SurfaceView& target,
                    int stageCount);

  Device3DType m_type = Device3DType::Rgb;
  Device3DDesc m_desc;
  SurfacePtr m_target;
  bool m_inScene = false;
  std::array<Matrix4, 3> m_transforms = {Matrix4::Identity(), Matrix4::Identity(), Matrix4::Identity()};
  CullMode m_cull = CullMode::CounterClockwise;
  bool m_blendEnable = false;
  BlendFactor m_srcBlend = BlendFactor::One, m_destBlend = BlendFactor::Zero;
  bool m_clipping = true, m_lighting = true, m_dither = false;
  uint32_t m_ambient = 0;
  std::array<Stage, kMaxTextureStages> m_stages;
};

}  // namespace plat
