// Matrices, the generated play-field textures, and textured quads drawn through the 3D pass.
#include <gtest/gtest.h>

#include <cmath>

#include "Display/Texture.h"
#include "TestSupport/ImageFixture.h"

namespace displaytest {
namespace {

TEST(MatrixUtilTest, RotationsAndScales) {
  plat::Matrix4 m;
  // Sixteen different values, 1 to 16, so that a swapped, negated or overwritten element shows up.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.m[r][c] = static_cast<float>(r * 4 + c + 1);
  const plat::Matrix4 before = m;
  // The angles are in degrees. A quarter turn about y moves column 2 into column 0 and the negated
  // column 0 into column 2: row 0 goes from 1, 2, 3 to 3, 2, -1. The turned columns are compared
  // with a tolerance, as the cosine of 90 degrees is not exactly 0 in floating point.
  MatrixUtil::RotateXYZ(m, 0, 90, 0);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(m.m[r][1], before.m[r][1]);
    EXPECT_NEAR(m.m[r][0], before.m[r][2], 1e-4);
    EXPECT_NEAR(m.m[r][2], -before.m[r][0], 1e-4);
  }
  for (int c = 0; c < 4; ++c) EXPECT_EQ(m.m[3][c], before.m[3][c]);  // row 3 untouched

  plat::Matrix4 t = plat::Matrix4::Identity();
  MatrixUtil::Scale(t, 2, 3, 4);
  // Translation lives in row 3. Applied after the scale it stays 5, 6, 7 and is not multiplied to
  // 10, 18, 28.
  MatrixUtil::Translate(t, 5, 6, 7);
  EXPECT_EQ(t.m[0][0], 2);
  EXPECT_EQ(t.m[2][2], 4);
  EXPECT_EQ(t.m[3][0], 5);
  EXPECT_EQ(t.m[3][2], 7);
}

TEST(MatrixUtilTest, ScaleFactorIsNotCompounded) {
  DXTexture quad;
  quad.SetScale(0.5f, 0.25f, 1);
  // The factor applies to the scale given to SetScale, not to the current result: 0.5 times 2 is
  // 1.0 after the first call and still 1.0 after the second. A factor of 1 therefore brings 0.5
  // back.
  quad.SetScaleFactor(2);
  quad.SetScaleFactor(2);
  EXPECT_FLOAT_EQ(quad.GetScaleXYZ()[0], 1.0f);
  EXPECT_FLOAT_EQ(quad.GetScaleXYZ()[1], 0.5f);
  EXPECT_FLOAT_EQ(quad.GetScale(), 2.0f);
  quad.SetScaleFactor(1);
  EXPECT_FLOAT_EQ(quad.GetScaleXYZ()[0], 0.5f);
}

TEST(GeneratedTextureTest, BandsTouchOnlyTheLaneColumns) {
  for (int depth : {15, 16}) {
    const uint16_t white = depth == 16 ? 0xFFFF : 0x7FFF;
    for (int type : {NTEX_MASK_A, NTEX_MASK_B, NTEX_MASK_C}) {
      const std::vector<uint16_t> p = GenerateTexturePixels(type, 512, depth);
      ASSERT_EQ(p.size(), 512u * 512u);
      for (int y = 0; y < 512; ++y) {
        // These columns lie outside the lanes at a width of 512, so they must stay white in each
        // row of the three masks; white leaves the picture unchanged when the mask is multiplied
        // in.
        for (int x : {0, 2, 195, 300, 511}) EXPECT_EQ(p[y * 512 + x], white) << type << " " << x << "," << y;
      }
    }
    const std::vector<uint16_t> a = GenerateTexturePixels(NTEX_MASK_A, 512, depth);
    EXPECT_EQ(a[100 * 512 + 10], white);
    EXPECT_EQ(a[300 * 512 + 10], 0);
    // The product is exactly 255, so both formats come out white: 31, 63, 31 packs to 0xFFFF, and
    // 31 * 0x421 is 0x7FFF. Multiplying by 0x421 copies a five-bit grey into the three channels of
    // a 15-bit pixel.
    const int g = static_cast<int>(std::floor(96 * 2.65625));  // row 192: 255
    EXPECT_EQ(a[192 * 512 + 10], depth == 16 ? ((g >> 3) << 11 | (g >> 2) << 5 | (g >> 3)) : (g >> 3) * 0x421);
    // The width is also the row stride, so the indexes below step by 800 instead of 512.
    const std::vector<uint16_t> wide = GenerateTexturePixels(NTEX_MASK_B, 800, depth);
    EXPECT_EQ(wide[100 * 800 + 700], 0);  // the second player's lanes
    EXPECT_EQ(wide[100 * 800 + 604], white);
    EXPECT_EQ(GenerateTexturePixels(NTEX_BLACK, 512, depth)[1000], 0);
    EXPECT_EQ(GenerateTexturePixels(7, 512, depth)[1000], white);
  }
}

class TextureTest : public ImageTest {};

TEST_P(TextureTest, QuadCoversItsTextureSizeAtTheScreenPosition) {
  plat::Raster3D* device = Device()->GetD3DDevice();
  if (device == nullptr) GTEST_SKIP() << "no 3D device";
  assets::ImageFrame f = assets::SolidFrame(16, 16, assets::Rgb555(255, 255, 255), assets::Rgb555(255, 255, 255));
  WriteArchive(2, {{"Flash.kxt", assets::WriteImage({f})}});
  DXTexture quad;
  ASSERT_EQ(quad.Create(2, "Flash.kxt"), plat::DD_OK);
  ASSERT_NE(quad.GetSurface(), nullptr);
  const plat::Rect src = quad.GetSurface()->GetFrameSourceRect();
  quad.SetScreenPos(100, 50);
  FillBack(0);

  // Frame 0 draws nothing and changes no state.
  quad.SetFrame(0);
  Device()->SetupTransforms();
  ASSERT_EQ(device->BeginScene(), plat::DD_OK);
  device->SetCullMode(plat::CullMode::CounterClockwise);
  device->SetLighting(false);
  // One and One add the quad to what is already there. On the back buffer filled with 0 the sum is
  // the texel itself, which lets the count below compare for exact equality.
  device->SetBlend(plat::BlendFactor::One, plat::BlendFactor::One);
  EXPECT_EQ(quad.Draw(), plat::DD_OK);
  quad.SetFrame(1);
  // The quad's position reaches the device through the world transform, so it has to be set before
  // the draw; it is reset afterwards so that it does not carry over to later draws.
  quad.SetWorldTransform();
  EXPECT_EQ(quad.Draw(), plat::DD_OK);
  quad.ResetWorldTransform();
  device->EndScene();

  // The quad shows exactly its texture's size in pixels, near the position asked for.
  const uint16_t white = Read(*quad.GetSurface()->GetDDS(), 0, 0);
  // The 80 by 80 window leaves room on each side of the quad, so one drawn too large would be
  // counted too. A full 16 by 16 source rectangle gives 256 pixels.
  int covered = 0;
  for (int y = 20; y < 100; ++y)
    for (int x = 70; x < 150; ++x)
      if (Read(Back(), x, y) == white) ++covered;
  EXPECT_EQ(covered, src.Width() * src.Height());
}

TEST_P(TextureTest, GeneratedQuadsAndBlanks) {
  if (Device()->GetD3DDevice() == nullptr) GTEST_SKIP() << "no 3D device";
  DXNTexture quad;
  ASSERT_EQ(quad.Create(NTEX_MASK_A, 512), plat::DD_OK);
  ASSERT_NE(quad.GetSurface(), nullptr);
  ASSERT_NE(quad.GetMask(), nullptr);
  EXPECT_EQ(quad.GetSurface()->GetFrameWidth(), 512);
  EXPECT_EQ(Read(*quad.GetMask()->GetDDS(), 10, 10), 0);
  quad.Release();
  EXPECT_EQ(quad.GetSurface(), nullptr);

  // CreateBlank hands its surface over to the caller, hence the unique_ptr.
  std::unique_ptr<DXSurface> blank(CreateBlank(800));
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->GetDrawMode(), DRAWMODE_KEYED);
  // A fill other than black, so that a blank drawn without its key would show as 0 at the pixel
  // read below.
  FillBack(0x1111);
  blank->Draw(nullptr, 0, 0);
  EXPECT_EQ(Read(Back(), 5, 5), 0x1111);  // black is transparent
}

INSTANTIATE_TEST_SUITE_P(Formats, TextureTest, ::testing::Values(plat::PixelFormat::Rgb565, plat::PixelFormat::Rgb555),
                         FormatName);

}  // namespace
}  // namespace displaytest
