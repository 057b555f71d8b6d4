// MatrixUtil, the textured quads DXTexture and DXNTexture, and the generated play-field textures.
#include "Display/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Display/DXSurface.h"
#include "Display/Display.h"
#include "Display/ImageFile.h"
#include "Display/SurfaceManager.h"
#include "Utility/ErrorBox.h"

// ---------------------------------------------------------------------------------------------
// MatrixUtil

void MatrixUtil::Identity(plat::Matrix4& m) { m = plat::Matrix4::Identity(); }

// Points are row vectors here, so this multiplies a translation on the right. In a matrix whose
// last column is 0, 0, 0, 1 only row 3 changes.
void MatrixUtil::Translate(plat::Matrix4& m, float x, float y, float z) {
  for (int r = 0; r < 4; ++r) {
    m.m[r][0] += m.m[r][3] * x;
    m.m[r][1] += m.m[r][3] * y;
    m.m[r][2] += m.m[r][3] * z;
  }
}

// The angle is in degrees; 90 about AXIS_Z turns (1, 0, 0) into (0, 1, 0). Row 3 is left out, so a
// translation already in the matrix isn't turned. An unknown axis changes nothing.
void MatrixUtil::Rotate(plat::Matrix4& m, float angle, int axis) {
  const float a = angle * kDegToRad;
  const float c = std::cos(a), s = std::sin(a);
  for (int r = 0; r < 3; ++r) {
    float* row = m.m[r];
    if (axis == AXIS_X) {
      // Both old values are copied first, because the second formula still needs the one that the
      // first overwrites.
      const float y = row[1], z = row[2];
      row[1] = c * y - s * z;
      row[2] = s * y + c * z;
    } else if (axis == AXIS_Y) {
      const float x = row[0], z = row[2];
      row[0] = c * x + s * z;
      row[2] = c * z - s * x;
    } else if (axis == AXIS_Z) {
      const float x = row[0], y = row[1];
      row[0] = c * x - s * y;
      row[1] = s * x + c * y;
    }
  }
}

// The order X, Y, Z is part of the result: the same angles applied in another order generally give
// another orientation.
void MatrixUtil::RotateXYZ(plat::Matrix4& m, float ax, float ay, float az) {
  if (ax != 0) Rotate(m, ax, AXIS_X);
  if (ay != 0) Rotate(m, ay, AXIS_Y);
  if (az != 0) Rotate(m, az, AXIS_Z);
}

// Scales the columns, so it acts along the axes that hold after any earlier rotation. Like Rotate
// it leaves the translation row alone.
void MatrixUtil::Scale(plat::Matrix4& m, float sx, float sy, float sz) {
  for (int r = 0; r < 3; ++r) {
    m.m[r][0] *= sx;
    m.m[r][1] *= sy;
    m.m[r][2] *= sz;
  }
}

// Writes exactly six vertices, so out must have room for them. They are the z = -1 face of a cube
// from -1 to 1, as two triangles sharing the diagonal from corner 0 to corner 2. The texture's top
// row lies at y = 1.
void BuildQuadVertices(plat::Vertex out[6]) {
  static const float cube[8][3] = {{-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1},
                                   {-1, 1, 1},  {1, 1, 1},  {1, -1, 1},  {-1, -1, 1}};
  static const int corners[6] = {0, 1, 2, 0, 2, 3};
  static const float uv[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 6; ++i) {
    plat::Vertex& v = out[i];
    v.x = cube[corners[i]][0];
    v.y = cube[corners[i]][1];
    v.z = cube[corners[i]][2];
    v.diffuse = 0xFFFFFFFF;
    // Both coordinate sets are equal, so a texture on stage 1 lines up with the one on stage 0.
    v.tu0 = v.tu1 = uv[i][0];
    v.tv0 = v.tv1 = uv[i][1];
  }
}

// ---------------------------------------------------------------------------------------------
// Generated textures

std::vector<uint16_t> GenerateTexturePixels(int type, int width, int bitDepth) {
  const int height = 512;
  const uint16_t white = bitDepth == 16 ? 0xFFFF : 0x7FFF;
  // Packs a grey level as 5-6-5 or 5-5-5 bits: 128 gives 0x8410 in 16-bit and 0x4210 otherwise.
  // Multiplying by 0x421 puts the same five bits into all three channels.
  auto grey = [&](int g) -> uint16_t {
    g = std::clamp(g, 0, 255);
    if (bitDepth == 16) return static_cast<uint16_t>((g >> 3) << 11 | (g >> 2) << 5 | (g >> 3));
    return static_cast<uint16_t>((g >> 3) * 0x421);
  };
  std::vector<uint16_t> pixels(static_cast<size_t>(width) * height, type == NTEX_BLACK ? 0 : white);
  // Types other than the three masks are finished here as one flat colour. For the masks the white
  // fill stays visible in the columns that the loop below skips.
  if (type != NTEX_MASK_A && type != NTEX_MASK_B && type != NTEX_MASK_C) return pixels;
  for (int y = 0; y < height; ++y) {
    uint16_t value = white;
    // White down to row 191, then a fade over 96 rows: 96 x 2.65625 = 255 at row 192, down to 2 at
    // row 287. Black follows, and white again from row 480.
    if (type == NTEX_MASK_A) {
      if (y < 192)
        value = white;
      else if (y < 288)
        value = grey(static_cast<int>(std::floor((96 - (y - 192)) * 2.65625)));
      else if (y < 480)
        value = 0;
      else
        value = white;
    } else if (type == NTEX_MASK_B) {
      // The fade runs the other way: 0 at row 192, 252 at row 287, then white to the bottom.
      if (y < 192)
        value = 0;
      else if (y < 288)
        value = grey(static_cast<int>(std::floor((y - 192) * 2.65625)));
      else
        value = white;
    } else {
      // A white band with a short fade on both sides. Each fade has 24 rows, hence the step 10.625
      // = 255 / 24: it rises from 0 at row 192 to 244 at row 215, and falls from 255 at row 264 to
      // 10 at row 287.
      if (y < 192)
        value = 0;
      else if (y < 216)
        value = grey(static_cast<int>(std::floor((y - 192) * 10.625)));
      else if (y < 264)
        value = white;
      else if (y < 288)
        value = grey(static_cast<int>(std::floor((24 - (y - 264)) * 10.625)));
      else if (y < 480)
        value = 0;
      else
        value = white;
    }
    uint16_t* row = pixels.data() + static_cast<size_t>(y) * width;
    // At width 800 this fills columns 3 to 194 and 605 to 799.
    for (int x = 3; x < width; ++x) {
      if (x >= 195 && x <= 604) continue;  // between the lanes of the two players
      row[x] = value;
    }
  }
  return pixels;
}

// The caller owns the result, which is null when the surface can't be made. The pixel callback
// ignores the depth, since black is 0 in either format.
DXSurface* CreateBlank(int width) {
  DXSurface* blank = new DXSurface();
  if (!blank->CreateGenerated(width, 512, false, MEMORY_VIDEO, 0,
                              [&](int) { return std::vector<uint16_t>(static_cast<size_t>(width) * 512, 0); })) {
    delete blank;
    return nullptr;
  }
  blank->SetDrawMode(DRAWMODE_KEYED);
  // Key 0: black is transparent (the surface's key is set although its value is 0).
  blank->SetBlackKey();
  return blank;
}

// ---------------------------------------------------------------------------------------------
// DXTexture

DXTexture::~DXTexture() { ReleaseBuffers(); }

void DXTexture::ReleaseBuffers() {
  m_pvbShape.reset();
  m_pvbView.reset();
}

// m_nTriangles must be set before the call. It stops at the first failure and returns that code,
// which can leave one buffer made and the other missing. Scale, rotation and translation are set
// afresh, so a caller's own values must come afterwards.
int32_t DXTexture::BuildBuffers(DXSurface* shapeSource, const char* source) {
  int32_t r = plat::VertexBuffer::Create(plat::VertexFormat::Xyz, 192, m_pvbShape);
  if (r != plat::DD_OK) {
    ReportDxError(static_cast<uint32_t>(r), "m_pd3dDevice->CreateVertexBuffer Failed");
    return r;
  }
  void* data = nullptr;
  if ((r = m_pvbShape->Lock(data)) != plat::DD_OK) {
    ReportDxError(static_cast<uint32_t>(r), "m_pvbShape->Lock");
    return r;
  }
  BuildQuadVertices(static_cast<plat::Vertex*>(data));
  m_pvbShape->Unlock();

  const plat::Rect src = shapeSource != nullptr ? shapeSource->GetFrameSourceRect() : plat::Rect{};
  // 0.00125 is 1 / 800, and the quad is 2 units wide before scaling. A source 800 x 600 gets the
  // scales 1 and 0.75, which agrees with the 0.0025 units per pixel in SetScreenPos.
  m_fScale[0] = src.Width() * 0.00125f;
  m_fScale[1] = src.Height() * 0.00125f;
  m_fScale[2] = 1;
  m_fRotate[0] = m_fRotate[1] = m_fRotate[2] = 0;
  m_fTranslate[0] = m_fTranslate[1] = m_fTranslate[2] = 0;

  r = plat::VertexBuffer::Create(plat::VertexFormat::Xyz, static_cast<uint32_t>(m_nTriangles * 3), m_pvbView);
  if (r != plat::DD_OK) {
    ReportDxError(static_cast<uint32_t>(r), "m_pD3D->CreateVertexBuffer Failed");
    return r;
  }
  void* view = nullptr;
  void* shape = nullptr;
  if ((r = m_pvbView->Lock(view)) != plat::DD_OK) {
    ReportDxError(static_cast<uint32_t>(r), "m_pvbView->Lock");
    return r;
  }
  if ((r = m_pvbShape->Lock(shape)) != plat::DD_OK) {
    // The view buffer is already locked here and must not stay so on the way out.
    m_pvbView->Unlock();
    ReportDxError(static_cast<uint32_t>(r), "m_pvbShape->Lock");
    return r;
  }
  // 96 bytes are three vertices of 32 bytes. The shape holds six built vertices, so m_nTriangles
  // must not go above 2.
  std::memcpy(view, shape, static_cast<size_t>(m_nTriangles) * 96);
  if ((r = m_pvbShape->Unlock()) != plat::DD_OK) ReportDxError(static_cast<uint32_t>(r), "m_pvbShape->Unlock");
  m_pvbView->Unlock();
  (void)source;
  return r;
}

// Without a display the serial becomes 0 and both device pointers null, which the drawing and
// transform methods test for.
void DXTexture::TakeCurrentDevice() {
  m_pDisplay = CurrentDisplay();
  m_nDisplaySerial = m_pDisplay != nullptr ? m_pDisplay->GetSerial() : 0;
  m_pD3D = m_pDisplay != nullptr ? m_pDisplay->GetD3D() : nullptr;
  m_pd3dDevice = m_pDisplay != nullptr ? m_pDisplay->GetD3DDevice() : nullptr;
}

// Compares serials rather than pointers, so a new display is noticed even if it sits at the old
// address. With no display the cached pointers are cleared on each call.
void DXTexture::FollowDevice() {
  const Display* current = CurrentDisplay();
  if (current != nullptr && current->GetSerial() == m_nDisplaySerial) return;
  TakeCurrentDevice();
  if (m_pSurface != nullptr && m_pDisplay != nullptr) m_pSurface->EnsureDevice();
}

// The surface belongs to the manager's screen group, so this object doesn't delete it and must not
// draw with it after that group is released. A failed load still yields a surface, but an empty
// one; an empty name leaves m_pSurface as it was.
int32_t DXTexture::Create(int archive, const char* name) {
  TakeCurrentDevice();
  m_nTriangles = 2;
  if (g_pSurfaceManager != nullptr) g_pSurfaceManager->LoadSurface(&m_pSurface, name, archive, SURFACE_GROUP_SCREEN);
  return BuildBuffers(m_pSurface, "DXTexture");
}

// Rebuilds the matrix from the stored values on each call, so nothing accumulates. Scaling follows
// rotation, so a turned quad is stretched along the world axes and not along its own.
void DXTexture::SetWorldTransform() {
  FollowDevice();
  MatrixUtil::Identity(m_World);
  MatrixUtil::RotateXYZ(m_World, m_fRotate[0], m_fRotate[1], m_fRotate[2]);
  MatrixUtil::Scale(m_World, m_fScale[0], m_fScale[1], m_fScale[2]);
  MatrixUtil::Translate(m_World, m_fTranslate[0], m_fTranslate[1], m_fTranslate[2]);
  if (m_pd3dDevice != nullptr) m_pd3dDevice->SetTransform(plat::TransformState::World, m_World);
}

// The stored scale, rotation and translation stay, so the next SetWorldTransform brings them back.
void DXTexture::ResetWorldTransform() {
  FollowDevice();
  MatrixUtil::Identity(m_World);
  if (m_pd3dDevice != nullptr) m_pd3dDevice->SetTransform(plat::TransformState::World, m_World);
}

void DXTexture::SetScale(float x, float y, float z) {
  m_fScale[0] = x;
  m_fScale[1] = y;
  m_fScale[2] = z;
}

void DXTexture::SetRotation(float x, float y, float z) {
  m_fRotate[0] = x;
  m_fRotate[1] = y;
  m_fRotate[2] = z;
}

void DXTexture::SetTranslation(float x, float y, float z) {
  m_fTranslate[0] = x;
  m_fTranslate[1] = y;
  m_fTranslate[2] = z;
}

// m_fScaleFactor gathers the product of the factors, which lets SetScaleFactor take them out
// again. The z scale isn't touched.
void DXTexture::MulScale(float f) {
  m_fScaleFactor *= f;
  m_fScale[0] *= f;
  m_fScale[1] *= f;
}

// Replaces the factor instead of adding to it: with scale 1 at factor 2, a call with 3 first goes
// back to 0.5 and then to 1.5. A factor of 0 can't be divided out and is skipped.
void DXTexture::SetScaleFactor(float f) {
  if (m_fScaleFactor != 1.0f && m_fScaleFactor != 0.0f) {
    m_fScale[0] /= m_fScaleFactor;
    m_fScale[1] /= m_fScaleFactor;
    m_fScaleFactor = 1.0f;
  }
  if (f != 1.0f) MulScale(f);
}

void DXTexture::SetScreenPos(int x, int y) {
  if (m_pSurface == nullptr) return;
  // m_nFrame counts from 1 while frame entries count from 0. Entry -1 serves when no frame is
  // chosen or the chosen one has no entry.
  const int index = m_nFrame > 0 ? m_nFrame - 1 : -1;
  const ImageFrameEntry* f = m_pSurface->GetFrameEntry(index);
  if (f == nullptr) f = m_pSurface->GetFrameEntry(-1);
  if (f == nullptr) return;
  const plat::Rect src = m_pSurface->GetFrameSourceRect();
  const int W = src.Width(), H = src.Height();
  // Whole pixels summed in 64 bits: any position is safe.
  m_fTranslate[0] = (static_cast<float>(int64_t{x} + f->x + (W - f->width) / 2 - 400) - 0.5f) * 0.0025f;
  // Screen y grows downwards and world y upwards, hence the subtraction from 300. With no frame
  // offset and equal sizes, the position (400, 300) gives -0.00125 on both axes, half a pixel from
  // the centre. A source larger than its frame moves the quad right and down by half the
  // difference.
  m_fTranslate[1] = (static_cast<float>(int64_t{300} - (H - f->height) / 2 - f->y - y) - 0.5f) * 0.0025f;
  m_fTranslate[2] = 0;
}

// The caller must have checked the device and the view buffer, as neither is tested here. The
// buffer stays locked while the triangles are drawn one by one, and is unlocked on a failed draw
// too.
int32_t DXTexture::DrawTriangles(const char* source) {
  void* data = nullptr;
  int32_t r = m_pvbView->Lock(data);
  if (r != plat::DD_OK) return r;
  const auto* v = static_cast<const plat::Vertex*>(data);
  for (int t = 0; t < m_nTriangles; ++t) {
    r = m_pd3dDevice->DrawPrimitive(plat::VertexFormat::Xyz, v + t * 3, 3);
    if (r != plat::DD_OK) {
      ReportDxError(static_cast<uint32_t>(r), "m_pd3dDevice->DrawPrimitive Fail");
      m_pvbView->Unlock();
      return r;
    }
  }
  (void)source;
  return m_pvbView->Unlock();
}

int32_t DXTexture::Draw() {
  // Frame 0 means nothing to show, which counts as success.
  if (m_nFrame == 0) return plat::DD_OK;
  FollowDevice();
  if (m_pd3dDevice == nullptr || m_pSurface == nullptr || !m_pvbView) return plat::DDERR_GENERIC;
  m_pSurface->SetFrame(m_nFrame - 1);
  m_pd3dDevice->SetAlphaBlendEnable(true);
  m_pd3dDevice->SetTexCoordIndex(0, 0);
  m_pd3dDevice->SetColorArgs(0, plat::TextureArg::Texture, plat::TextureArg::Diffuse);
  // Argument 1 is the texture and argument 2 the vertex colour; the diffuse flag wins if both
  // flags are set. The quad's vertices are white, so modulating leaves the texture's colours as
  // they are.
  const plat::TextureOp op = (m_nFlags & TEXFLAG_DIFFUSE)    ? plat::TextureOp::SelectArg2
                             : (m_nFlags & TEXFLAG_MODULATE) ? plat::TextureOp::Modulate
                                                             : plat::TextureOp::SelectArg1;
  m_pd3dDevice->SetColorOp(0, op);
  int32_t r = m_pd3dDevice->SetTexture(0, m_pSurface->GetDDS());
  if (r != plat::DD_OK) {
    ReportDxError(static_cast<uint32_t>(r), "m_pd3dDevice->SetTexture( 0, m_pSurface->GetDDS() )");
    m_pd3dDevice->SetAlphaBlendEnable(false);
    return r;
  }
  // Stage 1 multiplies the result of stage 0 by the alpha plane. Otherwise the stage is switched
  // off, since device state outlasts a draw and an earlier one may have left it on.
  if ((m_nFlags & TEXFLAG_ALPHAPLANE) && m_pSurface->GetDDSAlpha()) {
    m_pd3dDevice->SetTexCoordIndex(1, 1);
    m_pd3dDevice->SetColorArgs(1, plat::TextureArg::Texture, plat::TextureArg::Current);
    m_pd3dDevice->SetColorOp(1, plat::TextureOp::Modulate);
    r = m_pd3dDevice->SetTexture(1, m_pSurface->GetDDSAlpha());
    if (r != plat::DD_OK) {
      ReportDxError(static_cast<uint32_t>(r), "m_pd3dDevice->SetTexture( 1, m_pSurface->GetDDSAlpha() )");
      m_pd3dDevice->SetAlphaBlendEnable(false);
      return r;
    }
  } else {
    m_pd3dDevice->SetColorOp(1, plat::TextureOp::Disable);
    m_pd3dDevice->SetAlphaOp(1, plat::TextureOp::Disable);
  }
  r = DrawTriangles("DXTexture");
  m_pd3dDevice->SetAlphaBlendEnable(false);
  return r;
}

// ---------------------------------------------------------------------------------------------
// DXNTexture

DXNTexture::~DXNTexture() { Release(); }

// Unlike the base class, this one made its surfaces itself and so deletes them. The pointers are
// cleared because Create and the destructor both come through here.
void DXNTexture::Release() {
  delete m_pSurface;
  m_pSurface = nullptr;
  delete m_pMask;
  m_pMask = nullptr;
  ReleaseBuffers();
}

// The serial is tested before the base call, which updates it; tested afterwards it would match
// and the mask would miss the new device.
void DXNTexture::FollowDevice() {
  const Display* current = CurrentDisplay();
  if (current != nullptr && current->GetSerial() == m_nDisplaySerial) return;
  DXTexture::FollowDevice();
  if (m_pMask != nullptr && m_pDisplay != nullptr) m_pMask->EnsureDevice();
}

int32_t DXNTexture::Create(int type, int width) {
  Release();
  TakeCurrentDevice();
  m_nTriangles = 2;
  m_pSurface = new DXSurface();
  m_pSurface->SetGeneratedWidth(width);
  // The pixels come from a callback because their values depend on the depth it is given.
  m_pSurface->CreateGenerated(width, 512, true, MEMORY_VIDEO, 0,
                              [&](int depth) { return GenerateTexturePixels(type, width, depth); });
  m_pMask = new DXSurface();
  m_pMask->SetGeneratedWidth(width);
  m_pMask->CreateGenerated(width, 512, true, MEMORY_VIDEO, 0,
                           [&](int depth) { return GenerateTexturePixels(NTEX_BLACK, width, depth); });
  return BuildBuffers(m_pSurface, "DXNTexture");
}

// No frame is selected on the surface here, so m_nFrame only switches the drawing on or off.
int32_t DXNTexture::DrawOneStage() {
  if (m_nFrame == 0) return plat::DD_OK;
  FollowDevice();
  if (m_pd3dDevice == nullptr || m_pSurface == nullptr || !m_pvbView) return plat::DDERR_GENERIC;
  m_pd3dDevice->SetAlphaBlendEnable(true);
  m_pd3dDevice->SetTexCoordIndex(0, 0);
  m_pd3dDevice->SetColorArgs(0, plat::TextureArg::Texture, plat::TextureArg::Diffuse);
  m_pd3dDevice->SetColorOp(0, plat::TextureOp::SelectArg1);
  int32_t r = m_pd3dDevice->SetTexture(0, m_pSurface->GetDDS());
  if (r != plat::DD_OK) {
    ReportDxError(static_cast<uint32_t>(r), "m_pd3dDevice->SetTexture( 0, m_pSurface->GetDDS() )");
    m_pd3dDevice->SetAlphaBlendEnable(false);
    return r;
  }
  m_pd3dDevice->SetColorOp(1, plat::TextureOp::Disable);
  m_pd3dDevice->SetAlphaOp(1, plat::TextureOp::Disable);
  r = DrawTriangles("DXNTexture");
  m_pd3dDevice->SetAlphaBlendEnable(false);
  return r;
}

// Stage 0 supplies the black mask and stage 1 subtracts that from the generated texture. As black
// is 0, the texture's colours come through unchanged.
int32_t DXNTexture::DrawTwoStages() {
  if (m_nFrame == 0) return plat::DD_OK;
  FollowDevice();
  if (m_pd3dDevice == nullptr || m_pSurface == nullptr || m_pMask == nullptr || !m_pvbView) return plat::DDERR_GENERIC;
  m_pd3dDevice->SetAlphaBlendEnable(true);
  m_pd3dDevice->SetTexCoordIndex(0, 0);
  m_pd3dDevice->SetColorArgs(0, plat::TextureArg::Texture, plat::TextureArg::Diffuse);
  m_pd3dDevice->SetColorOp(0, plat::TextureOp::SelectArg1);
  int32_t r = m_pd3dDevice->SetTexture(0, m_pMask->GetDDS());
  if (r == plat::DD_OK) {
    m_pd3dDevice->SetTexCoordIndex(1, 1);
    m_pd3dDevice->SetColorArgs(1, plat::TextureArg::Texture, plat::TextureArg::Current);
    m_pd3dDevice->SetColorOp(1, plat::TextureOp::Subtract);
    r = m_pd3dDevice->SetTexture(1, m_pSurface->GetDDS());
  }
  // Handles a failure of either texture, since the second is tried only after the first succeeds.
  if (r != plat::DD_OK) {
    ReportDxError(static_cast<uint32_t>(r), "m_pd3dDevice->SetTexture( 0, m_pSurface->GetDDS() )");
    m_pd3dDevice->SetAlphaBlendEnable(false);
    return r;
  }
  // Two stages are in use, so the chain is ended at stage 2.
  m_pd3dDevice->SetColorOp(2, plat::TextureOp::Disable);
  m_pd3dDevice->SetAlphaOp(2, plat::TextureOp::Disable);
  r = DrawTriangles("DXNTexture");
  m_pd3dDevice->SetAlphaBlendEnable(false);
  return r;
}
