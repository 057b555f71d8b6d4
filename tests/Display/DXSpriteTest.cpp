// Run-length sprites: loading with run validation, frame ranges, the six draw modes on both pixel
// formats, clipping with the alpha bytes in step, colour boxes.
#include <gtest/gtest.h>

#include "Display/DXSprite.h"
#include "TestSupport/ImageFixture.h"

namespace displaytest {
namespace {

using assets::SpriteFrame;
using assets::SpriteRunData;

// One frame of w x 1 with a single run over the whole row; pixel i is colour base + i.
SpriteFrame RowFrame(uint16_t w, uint16_t base, std::vector<uint8_t> alpha = {}) {
  SpriteFrame f;
  f.width = w;
  f.height = 1;
  SpriteRunData run;
  for (uint16_t i = 0; i < w; ++i) run.pixels.push_back(static_cast<uint16_t>(base + i));
  run.alpha = std::move(alpha);
  f.runs.push_back(run);
  return f;
}

class DXSpriteTest : public ImageTest {
 protected:
  DXSprite* LoadSprite(const char* name, const assets::Bytes& bytes, int first = 0, int last = 0) {
    WriteArchive(1, {{name, bytes}});
    DXSprite* sprite = new DXSprite();
    m_loaded = sprite->Load(name, 1, 0, first, last);
    if (!m_loaded) m_owned.emplace_back(sprite);
    return sprite;
  }
  uint16_t Blend(uint16_t p, uint16_t b, unsigned a) const {
    const unsigned A = 256 - a;
    if (Format() == plat::PixelFormat::Rgb565)
      return static_cast<uint16_t>((((p >> 11) * a + (b >> 11) * A) >> 8) << 11 |
                                   ((((p >> 5) & 63) * a + ((b >> 5) & 63) * A) >> 8) << 5 |
                                   (((p & 31) * a + (b & 31) * A) >> 8));
    return static_cast<uint16_t>((((p >> 10) * a + (b >> 10) * A) >> 8) << 10 |
                                 ((((p >> 5) & 31) * a + ((b >> 5) & 31) * A) >> 8) << 5 |
                                 (((p & 31) * a + (b & 31) * A) >> 8));
  }
  int m_loaded = 0;
  std::vector<std::unique_ptr<DXSprite>> m_owned;
};

TEST_P(DXSpriteTest, DrawsRunsInEveryModeExactly) {
  // Two runs with a gap: (1, 0) x 3 and (0, 2) x 2 in a 4 x 3 frame offset by (5, 6).
  SpriteFrame f;
  f.x = 5;
  f.y = 6;
  f.width = 4;
  f.height = 3;
  f.runs.push_back(SpriteRunData{1, 0, {0x7C00, 0x03E0, 0x001F}, {255, 240, 16}});
  f.runs.push_back(SpriteRunData{0, 2, {0x7FFF, 0x4210}, {241, 17}});
  DXSprite* sprite = LoadSprite("Effect.kxa", assets::WriteSprite({f}, assets::SpriteOptions{true, {}, {}}));
  ASSERT_EQ(m_loaded, 1);
  EXPECT_TRUE(m_surfaces->Contains(sprite, 0));
  const uint16_t back = 0x0861, shadow = 0x1082;
  auto reset = [&] {
    FillBack(back);
    FillShadow(shadow);
  };
  const int ox = 105, oy = 206;  // (100, 200) plus the frame offset

  reset();
  sprite->SetDrawMode(DRAWMODE_KEYED);
  ASSERT_EQ(sprite->Draw(nullptr, 100, 200), 1);
  EXPECT_EQ(Read(Back(), ox + 1, oy), Screen(0x7C00));
  EXPECT_EQ(Read(Back(), ox + 3, oy), Screen(0x001F));
  EXPECT_EQ(Read(Back(), ox, oy), back);  // not covered by a run
  EXPECT_EQ(Read(Back(), ox + 1, oy + 2), Screen(0x4210));
  EXPECT_EQ(Read(Back(), ox + 2, oy + 2), back);

  const uint16_t m = HalfMask();
  auto half = [&](uint16_t s, uint16_t b) { return static_cast<uint16_t>(((s >> 1) & m) + ((b >> 1) & m)); };
  // Mode 4 uses the shadow as it is: the back buffer's own pixels do not show through.
  reset();
  sprite->SetDrawMode(DRAWMODE_HALFSHADOW);
  sprite->Draw(nullptr, 100, 200);
  EXPECT_EQ(Read(Back(), ox + 2, oy), half(Screen(0x03E0), shadow));
  EXPECT_EQ(ShadowAt(ox + 2, oy), shadow);
  // Mode 3 first copies the back buffer under the sprite into the shadow, then blends with it.
  reset();
  sprite->SetDrawMode(DRAWMODE_HALF);
  sprite->Draw(nullptr, 100, 200);
  EXPECT_EQ(Read(Back(), ox + 2, oy), half(Screen(0x03E0), back));
  EXPECT_EQ(ShadowAt(ox, oy), back);
  EXPECT_EQ(ShadowAt(ox + 4, oy), shadow);  // outside the rectangle

  // Mode 5: above 240 opaque, 17..240 blended, 16 and less untouched.
  reset();
  sprite->SetDrawMode(DRAWMODE_ALPHA);
  sprite->Draw(nullptr, 100, 200);
  EXPECT_EQ(Read(Back(), ox + 1, oy), Screen(0x7C00));
  EXPECT_EQ(Read(Back(), ox + 2, oy), Blend(Screen(0x03E0), shadow, 240));
  EXPECT_EQ(Read(Back(), ox + 3, oy), back);
  EXPECT_EQ(Read(Back(), ox, oy + 2), Screen(0x7FFF));
  EXPECT_EQ(Read(Back(), ox + 1, oy + 2), Blend(Screen(0x4210), shadow, 17));

  // Mode 1 draws nothing.
  reset();
  sprite->SetDrawMode(DRAWMODE_OPAQUE);
  sprite->Draw(nullptr, 100, 200);
  EXPECT_EQ(Read(Back(), ox + 1, oy), back);
}

TEST_P(DXSpriteTest, ClippedOnTheLeftKeepsAlphaInStep) {
  std::vector<uint8_t> alpha = {255, 0, 255, 0, 255, 0, 255, 0};
  DXSprite* sprite =
      LoadSprite("Soft.kxa", assets::WriteSprite({RowFrame(8, 0x100, alpha)}, assets::SpriteOptions{true, {}, {}}));
  ASSERT_EQ(m_loaded, 1);
  sprite->SetDrawMode(DRAWMODE_ALPHA);
  FillBack(0);
  FillShadow(0);
  // Starts 3 pixels left of the screen: pixel 3 (alpha 0) lands on x 0, pixel 4 (255) on x 1.
  ASSERT_EQ(sprite->Draw(nullptr, -3, 10), 1);
  EXPECT_EQ(Read(Back(), 0, 10), 0);
  EXPECT_EQ(Read(Back(), 1, 10), Screen(0x104));
  EXPECT_EQ(Read(Back(), 3, 10), Screen(0x106));
  // Past the bottom-right corner: nothing outside the screen is touched (checked by the sanitizers).
  EXPECT_EQ(sprite->Draw(nullptr, 796, 599), 1);
  EXPECT_EQ(Read(Back(), 798, 599), Screen(0x102));
  EXPECT_EQ(Read(Back(), 799, 599), 0);
  EXPECT_EQ(sprite->Draw(nullptr, 900, 10), 0);
}

TEST_P(DXSpriteTest, LoadsOnlyTheRequestedFrames) {
  std::vector<SpriteFrame> frames;
  for (uint16_t i = 0; i < 6; ++i)
    frames.push_back(RowFrame(static_cast<uint16_t>(2 + i), static_cast<uint16_t>(i * 0x20)));
  DXSprite* sprite = LoadSprite("Num.kxi", assets::WriteSprite(frames), 3, 5);
  ASSERT_EQ(m_loaded, 1);
  EXPECT_EQ(sprite->GetFrameCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(sprite->GetRunData(i) != nullptr, i == 2 || i == 3) << i;
  EXPECT_EQ((*sprite->GetRunData(3))[3], Screen(3 * 0x20));
  // A frame whose first run count is 0 draws nothing.
  SpriteFrame empty;
  empty.width = 4;
  empty.height = 4;
  DXSprite* blank = LoadSprite("Blank.kxi", assets::WriteSprite({empty}));
  ASSERT_EQ(m_loaded, 1);
  FillBack(0x0042);
  blank->Draw(nullptr, 0, 0);
  EXPECT_EQ(Read(Back(), 0, 0), 0x0042);
}

TEST_P(DXSpriteTest, DamagedRunsAndEntriesLoadNothing) {
  auto patched = [](assets::Bytes bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
    return bytes;
  };
  const assets::Bytes good = assets::WriteSprite({RowFrame(4, 1)});  // runs start at byte 28
  const assets::Bytes goodAlpha = assets::WriteSprite({RowFrame(4, 1)}, assets::SpriteOptions{true, {}, {}});
  assets::Bytes noTerminator = good;
  noTerminator.resize(good.size() - 2);
  noTerminator[20] = static_cast<uint8_t>(noTerminator[20] - 2);  // run size without the terminator
  assets::Bytes alphaShort = goodAlpha;
  alphaShort[24] = 2;  // alpha size 2 for 4 run pixels
  const std::vector<std::pair<const char*, assets::Bytes>> cases = {
      {"tag", patched(good, 2, 0x1111)},
      {"count 0", patched(good, 4, 0)},
      {"run count past the data", patched(good, 28, 200)},
      {"run past the width", patched(good, 30, 2)},
      {"run below the height", patched(good, 32, 1)},
      {"no terminator", noTerminator},
      {"odd run size", patched(good, 20, 11)},
      {"run size past the entry", patched(good, 20, 4000)},
      {"data offset past the entry", patched(good, 16, 4000)},
      {"alpha bytes short", alphaShort},
      {"entry cut short", assets::Bytes(good.begin(), good.end() - 4)},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    m_boxes.clear();
    DXSprite* sprite = LoadSprite("Bad.kxi", bytes);
    EXPECT_EQ(m_loaded, 0);
    EXPECT_EQ(sprite->GetFrameCount(), 0);
    EXPECT_TRUE(m_boxes.empty());  // damaged sprites stay empty without a message
    EXPECT_FALSE(m_surfaces->Contains(sprite, 0));
  }
  // A missing entry is reported.
  DXSprite missing;
  EXPECT_EQ(missing.Load("None.kxi", 1, 0), 0);
  EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_P(DXSpriteTest, ColourBoxesBlendAndAFullBoxIsOpaque) {
  DXSprite* box = nullptr;
  m_surfaces->LoadSprite(&box, nullptr, 1, 0);
  ASSERT_NE(box, nullptr);
  const uint16_t colour = Format() == plat::PixelFormat::Rgb565 ? 0x07E0 : 0x03E0;
  const uint16_t back = 0x0010;
  box->SetDrawMode(DRAWMODE_COLORBOX);
  const plat::Rect size{0, 0, 10, 5};
  box->SetAlpha(colour, 22);
  EXPECT_EQ(box->GetAlpha(), 56);
  EXPECT_EQ(box->GetFrameCount(), 1);  // a box is one frame, so a drawable shows it
  FillBack(back);
  FillShadow(0);
  ASSERT_EQ(box->Draw(nullptr, 795, 10, &size), 1);
  EXPECT_EQ(Read(Back(), 799, 14), Blend(colour, back, 56));  // the shadow was refreshed from the back buffer
  EXPECT_EQ(Read(Back(), 799, 15), back);
  box->SetAlpha(colour, 100);
  FillBack(back);
  box->Draw(nullptr, 0, 0, &size);
  EXPECT_EQ(Read(Back(), 9, 4), colour);
  // Without a rectangle a box draws nothing.
  EXPECT_EQ(box->Draw(nullptr, 0, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, DXSpriteTest, ::testing::Values(plat::PixelFormat::Rgb565, plat::PixelFormat::Rgb555),
                         FormatName);

}  // namespace
}  // namespace displaytest
