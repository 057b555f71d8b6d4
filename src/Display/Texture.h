// Textured quads of the 3D pass: MatrixUtil (the 4 x 4 matrix steps), DXTexture (one frame of a
// .kxt image on a quad) and DXNTexture (the play field's generated lane mask and effect textures).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Raster3D.h"
#include "Platform/Video.h"

class Display;
class DXSurface;

// Rotation axis codes.
constexpr int AXIS_X = 11;
constexpr int AXIS_Y = 12;
constexpr int AXIS_Z = 13;

constexpr float kDegToRad = 0.017453292f;

// DXTexture flags.
constexpr int TEXFLAG_MODULATE = 1;    // texture x vertex colour
constexpr int TEXFLAG_ALPHAPLANE = 2;  // the image's alpha plane as a second stage
constexpr int TEXFLAG_DIFFUSE = 4;     // vertex colour only

// Generated texture types of DXNTexture::Create.
constexpr int NTEX_MASK_A = 1;
constexpr int NTEX_MASK_B = 2;
constexpr int NTEX_MASK_C = 3;
constexpr int NTEX_BLACK = 99;

class MatrixUtil {
 public:
  virtual ~MatrixUtil() = default;

  static void Identity(plat::Matrix4& m);
  static void Translate(plat::Matrix4& m, float x, float y, float z);
  static void Rotate(plat::Matrix4& m, float angle, int axis);  // degrees; AXIS_*
  static void RotateXYZ(plat::Matrix4& m, float ax, float ay, float az);
  static void Scale(plat::Matrix4& m, float sx, float sy, float sz);
};

// The six vertices of a quad: the unit cube's front face as two triangles.
void BuildQuadVertices(plat::Vertex out[6]);

// The generated W x 512 textures (pixels in the texture's format: depth 15 or 16).
std::vector<uint16_t> GenerateTexturePixels(int type, int width, int bitDepth);
// A blank W x 512 off-screen surface for the play field: draw mode 2, key 0, all black.
DXSurface* CreateBlank(int width);

class DXTexture : public MatrixUtil {
 public:
  DXTexture() = default;
  ~DXTexture() override;

  // Loads the image into group 0 and builds the quad. 0 on success, the error otherwise.
  int32_t Create(int archive, const char* name);
  int32_t Draw();
  void SetWorldTransform();
  void ResetWorldTransform();
  void SetScale(float x, float y, float z);
  void SetRotation(float x, float y, float z);
  void SetTranslation(float x, float y, float z);
  void MulScale(float f);
  float GetScale() const { return m_fScaleFactor; }
  void SetScaleFactor(float f);
  void SetFrame(int frame) { m_nFrame = frame; }  // 1-based; 0 draws nothing
  int GetFrame() const { return m_nFrame; }
  void SetScreenPos(int x, int y);
  int IsVisible() const { return m_bVisible; }
  void SetVisible(int flag) { m_bVisible = flag; }
  void AddFlags(int bits) { m_nFlags |= bits; }
  int GetFlags() const { return m_nFlags; }
  DXSurface* GetSurface() const { return m_pSurface; }
  void ReleaseBuffers();

  const float* GetScaleXYZ() const { return m_fScale; }
  const float* GetTranslation() const { return m_fTranslate; }
  const plat::Matrix4& GetWorld() const { return m_World; }

 protected:
  // Takes the display and 3D device the quad was made on as its own.
  void TakeCurrentDevice();
  // A quad follows the display manager's device: after a screen-mode change it takes the new
  // device, and its images are made again on it.
  virtual void FollowDevice();
  int32_t BuildBuffers(DXSurface* shapeSource, const char* source);
  int32_t DrawTriangles(const char* source);

  Display* m_pDisplay = nullptr;
  uint32_t m_nDisplaySerial = 0;  // of m_pDisplay: a replaced device is never dereferenced
  plat::VideoDevice* m_pD3D = nullptr;
  plat::Raster3D* m_pd3dDevice = nullptr;
  float m_fUnused[3] = {1, 1, 1};
  int m_bVisible = 1;
  std::unique_ptr<plat::VertexBuffer> m_pvbShape;  // the quad as built
  std::unique_ptr<plat::VertexBuffer> m_pvbView;   // drawn from
  DXSurface* m_pSurface = nullptr;                 // the image (surface manager, group 0)
  float m_fScale[3] = {1, 1, 1};
  float m_fRotate[3] = {0, 0, 0};  // degrees
  float m_fTranslate[3] = {0, 0, 0};
  int m_nTriangles = 2;
  int m_nFrame = 1;  // 1-based; 0 draws nothing
  int m_nFlags = 0;  // TEXFLAG_*
  float m_fScaleFactor = 1.0f;
  plat::Matrix4 m_World = plat::Matrix4::Identity();
};

class DXNTexture : public DXTexture {
 public:
  DXNTexture() = default;
  ~DXNTexture() override;

  // Generates the effect texture of the type and a black mask texture, and builds the quad.
  int32_t Create(int type, int width = 512);  // width: 800 in couple rooms
  int32_t DrawOneStage();                     // the effect texture alone (the multiply pass)
  int32_t DrawTwoStages();                    // mask, minus the effect texture (the 3D pass)
  void Release();                             // deletes both images and releases both vertex buffers
  DXSurface* GetMask() const { return m_pMask; }

 private:
  void FollowDevice() override;

  DXSurface* m_pMask = nullptr;  // owned
};
