// Coordinates anywhere in the range of int: every way of placing an image, a sprite, a colour box,
// a sprite-sheet cell, a quad or a text, and every rectangle handed to them, from the screen's
// own values out to the limits. Nothing overflows (an UndefinedBehaviorSanitizer test: run it in
// the sanitizer build), nothing outside the back buffer is touched, and what lies off the screen
// draws nothing.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "Display/DXSprite.h"
#include "Display/DXSurface.h"
#include "Display/Drawable.h"
#include "Display/SpriteSheet.h"
#include "Display/Texture.h"
#include "TestSupport/ImageFixture.h"

namespace displaytest {
namespace {

// -v, kept inside int.
int Mirror(int v) { return v == INT_MIN ? INT_MAX : -v; }

// The twelve values make 144 positions when used for both axes. 799 is the last column of the
// 800-wide screen but lies below its 600 rows, so (799, 5) is on the screen and (5, 799) is off
// it. 70000 no longer fits in 16 bits, and INT_MIN + 1 is the lowest value that can be negated
// within int.
const std::vector<int> kCoordinates = {INT_MIN, INT_MIN + 1, -1000000000, -70000,     -1,          0,
                                       5,       799,         70000,       1000000000, INT_MAX - 1, INT_MAX};

// Rectangles from those values: the screen-sized ones, the inverted ones and the ones that span
// the whole range of int.
std::vector<plat::Rect> ExtremeRects() {
  std::vector<plat::Rect> rects;
  // Left and top share a, right and bottom share b: 5 and 10 give a 5 by 5 square, 0 and 0 an
  // empty one, 799 and 10 an inverted one. That makes 48 rectangles, and the three below bring the
  // list to 51.
  for (int a : kCoordinates)
    for (int b : {INT_MIN, 0, 10, INT_MAX}) rects.push_back(plat::Rect{a, a, b, b});
  rects.push_back(plat::Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX});
  rects.push_back(plat::Rect{INT_MAX, INT_MAX, INT_MIN, INT_MIN});
  // The two axes differ here: the width is a harmless 10, while the height, INT_MAX - INT_MIN, is
  // 4294967295 and does not fit in int.
  rects.push_back(plat::Rect{-5, INT_MIN, 5, INT_MAX});
  return rects;
}

// The positions every source rectangle is tried at.
const std::vector<int> kFewCoordinates = {INT_MIN, 5, INT_MAX};

class ExtremeCoordinatesTest : public ImageTest {
 protected:
  // The back buffer keeps this colour wherever nothing is drawn.
  void Clear() { FillBack(0x0421); }
  // Samples every third pixel of every third row, so a stray block of 3 by 3 pixels or more is
  // sure to hit a sample. A failed lock counts as touched, so it fails the test instead of passing
  // unseen. The loops end through their conditions rather than a return, so that Unlock is reached
  // before the next draw.
  bool Untouched() {
    plat::SurfaceView view;
    if (Back().Lock(nullptr, view) != plat::DD_OK) return false;
    bool same = true;
    for (int y = 0; y < view.height && same; y += 3)
      for (int x = 0; x < view.width && same; x += 3) same = view.Row(y)[x] == 0x0421;
    Back().Unlock();
    return same;
  }
};

TEST_P(ExtremeCoordinatesTest, ImagesAndSpritesDrawSafelyAnywhere) {
  assets::ImageFrame frame = assets::SolidFrame(8, 6, 0x7C00, 0x001F);
  frame.x = -3;
  frame.y = 4;
  assets::SpriteFrame runs;
  runs.x = 2;
  runs.y = -1;
  runs.width = 6;
  runs.height = 2;
  runs.runs.push_back(
      assets::SpriteRunData{0, 0, {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x4210, 0x2108}, {255, 200, 100, 20, 10, 250}});
  runs.runs.push_back(assets::SpriteRunData{1, 1, {0x7FFF, 0x7FFF}, {255, 128}});
  WriteArchive(1, {{"Tile.kxs", assets::WriteImage({frame})},
                   {"Note.kxa", assets::WriteSprite({runs}, assets::SpriteOptions{true, {}, {}})}});
  DXSurface* image = nullptr;
  m_surfaces->LoadSurface(&image, "Tile.kxs", 1, SURFACE_GROUP_SCREEN);
  DXSprite* sprite = nullptr;
  m_surfaces->LoadSprite(&sprite, "Note.kxa", 1, SURFACE_GROUP_SCREEN);
  DXSprite* box = nullptr;
  m_surfaces->LoadSprite(&box, nullptr, 1, SURFACE_GROUP_SCREEN);
  box->SetAlpha(Screen(0x03E0), 50);
  // A failed load still hands out an image, one that draws nothing. Without these two checks such
  // an image would pass each off-screen test below without proving anything.
  ASSERT_TRUE(m_surfaces->Contains(image, SURFACE_GROUP_SCREEN));
  ASSERT_TRUE(m_surfaces->Contains(sprite, SURFACE_GROUP_SCREEN));

  const std::vector<plat::Rect> rects = ExtremeRects();
  // Every position: those off the screen (tried first, on a clean back buffer) draw nothing.
  auto everywhere = [&](int margin, const auto& draw) {
    Clear();
    for (bool onScreen : {false, true})
      for (int x : kCoordinates)
        for (int y : kCoordinates) {
          // The margin is how far left of or above the screen a position may lie and still count
          // as on it. With 10, (-1, 5) is on the screen, because an 8 by 6 image there can still
          // reach column 0. It must cover the size of what is drawn, or a correct draw would be
          // reported as a stray one.
          if ((x > -margin && x < 800 && y > -margin && y < 600) != onScreen) continue;
          draw(x, y);
          if (!onScreen) EXPECT_TRUE(Untouched()) << "at " << x << "," << y;
        }
  };
  for (int mode : {DRAWMODE_OPAQUE, DRAWMODE_KEYED, DRAWMODE_HALF}) {
    SCOPED_TRACE(mode);
    image->SetDrawMode(mode);
    everywhere(10, [&](int x, int y) { image->Draw(nullptr, x, y); });
    // These draws have no pixel check, since position 5 may rightly paint the screen. They pass by
    // finishing without a sanitizer report: 9 positions with 51 source rectangles in each mode.
    for (int x : kFewCoordinates)
      for (int y : kFewCoordinates)
        for (const plat::Rect& src : rects) image->Draw(nullptr, x, y, &src);
  }
  // The modes are stepped through as integers, so the range depends on the order of the constants;
  // a mode added between these two is tested without a change here.
  for (int mode = DRAWMODE_KEYED; mode <= DRAWMODE_COLORBOX; ++mode) {
    SCOPED_TRACE(mode);
    sprite->SetDrawMode(mode);
    box->SetDrawMode(mode);
    // The margin grows to 40 because the box drawn below is 30 by 20, larger than the image above.
    everywhere(40, [&](int x, int y) {
      if (mode != DRAWMODE_COLORBOX) sprite->Draw(nullptr, x, y);
      const plat::Rect size{0, 0, 30, 20};
      box->Draw(nullptr, x, y, &size);
    });
    for (int x : kFewCoordinates)
      for (int y : kFewCoordinates)
        for (const plat::Rect& src : rects) {
          sprite->Draw(nullptr, x, y, &src);
          if (mode == DRAWMODE_COLORBOX) box->Draw(nullptr, x, y, &src);
        }
  }
  // Painting into the shadow buffer with any rectangle.
  for (const plat::Rect& rect : rects) {
    m_manager->CopySurfaceToShadow(image, &rect);
    Device()->CopySurfaceToShadow(image, &rect, 1);
  }
}

TEST_P(ExtremeCoordinatesTest, DrawablesSpriteSheetsAndQuadsPlaceSafelyAnywhere) {
  Drawable drawable;
  // Success is 1 here, not DD_OK as for the sheet and the quad below.
  ASSERT_EQ(drawable.CreateOwnSurface(8, 8, MEMORY_SYSTEM, 0), 1);
  drawable.SetFrame(1, 0);
  const std::vector<plat::Rect> rects = ExtremeRects();
  for (int x : kCoordinates)
    for (int y : kCoordinates) {
      drawable.SetPos(x, y);
      // From INT_MAX this asks for twice INT_MAX, and from INT_MIN for twice INT_MIN, neither of
      // which int can hold. The next move goes the other way, with Mirror keeping the test itself
      // from negating INT_MIN.
      drawable.MoveBy(x, y);
      drawable.MoveBy(Mirror(x), Mirror(y));
      drawable.Update(nullptr);
    }
  for (int x : kFewCoordinates)
    for (int y : kFewCoordinates) {
      drawable.SetPos(x, y);
      for (const plat::Rect& r : rects) {
        drawable.SetClipRect(r.left, r.top, r.right, r.bottom);
        drawable.Update(nullptr);
        drawable.DrawFrame(0, x, y, &r, nullptr);
      }
      drawable.FreeClipRect();
    }

  // Two frames of 4 by 4 pixels at 3 bytes each, 96 bytes in all; CreateFrames gets no length, so
  // the buffer must match the counts passed to it. The -1 means no colour key.
  std::vector<uint8_t> rgb(4 * 4 * 3 * 2, 0x80);
  SpriteSheet sheet;
  ASSERT_EQ(sheet.CreateFrames(2, 4, 4, rgb.data(), -1), plat::DD_OK);
  for (int x : kCoordinates)
    for (int y : kCoordinates) {
      // The last two arguments are added to the cell's size. For these 4 by 4 cells 0 keeps the
      // size, -1 gives 3, -70000 a negative size, and INT_MAX a sum beyond int.
      sheet.Draw(nullptr, x, y, nullptr, 0, 0);
      sheet.Draw(nullptr, x, y, nullptr, x, y);
      sheet.Draw(nullptr, 10, 10, nullptr, x, y);  // stretched by any amount
    }
  for (int x : kFewCoordinates)
    for (int y : kFewCoordinates)
      for (const plat::Rect& r : rects) sheet.Draw(nullptr, x, y, &r, 3, 3);

  // A plain condition instead of a skip, so that the drawable and sheet results above still count
  // where there is no 3D device.
  if (Device()->GetD3DDevice() != nullptr) {
    WriteArchive(2, {{"Glow.kxt", assets::WriteImage({assets::SolidFrame(16, 16, 0x7FFF, 0x7FFF)})}});
    DXTexture quad;
    ASSERT_EQ(quad.Create(2, "Glow.kxt"), plat::DD_OK);
    for (int x : kCoordinates)
      for (int y : kCoordinates) quad.SetScreenPos(x, y);
  }
}

TEST_P(ExtremeCoordinatesTest, TextAndLinesPlaceSafelyAnywhere) {
  SurfaceFont* font = m_manager->CreateFont(nullptr, 6, 12, 400);
  const std::vector<plat::Rect> rects = ExtremeRects();
  DXSurface& back = *BackBuffer();
  Clear();
  for (bool onScreen : {false, true})
    for (int x : kCoordinates)
      for (int y : kCoordinates) {
        // "text" is four cells of 6 by 12, so 24 by 12 pixels, and the outline adds a few more; 40
        // and 20 leave room for both.
        if ((x > -40 && x < 800 && y > -20 && y < 600) != onScreen) continue;
        m_manager->DrawText("text", x, y, 0xFFFFFF, font);
        // With w 3 and h 4 the text itself goes to (x + 1, y + 1) and its outline copies reach x +
        // 2 and y + 3, sums that do not fit in int at INT_MAX.
        back.DrawTextOutlined("text", x, y, 0xFFFFFF, 0, 3, 4, font);
        if (!onScreen) EXPECT_TRUE(Untouched()) << x << "," << y;
      }
  for (int x : kCoordinates)
    for (int y : kCoordinates) {
      back.DrawFrameLines(x, y, x, y);
      // Opposite corners: -70000 gives a frame around the whole screen, 70000 the same frame
      // inverted. The right and bottom edges are drawn too, so at INT_MAX there is no room for an
      // end one past them.
      back.DrawFrameLines(x, y, Mirror(x), Mirror(y));
      back.FillRect(x, y, Mirror(x), Mirror(y), 0x1234);
    }
  for (const plat::Rect& r : rects) {
    back.DrawTextRect("a long text that wraps", r, 0xFFFFFF, font, plat::DT_WORDBREAK);
    // Whether this text wraps depends on its width against the rectangle's, which for the widest
    // rectangle exceeds int.
    back.DrawTextFit("a long text that wraps", r, 0xFFFFFF, font);
    back.DrawTextRectOutlined("text", r, 0xFFFFFF, 0, 3, 4, font);
    back.DrawFrameLines(r.left, r.top, r.right, r.bottom);
    back.FillRect(r.left, r.top, r.right, r.bottom, 0x1234);
  }
  m_manager->DeleteFont(&font);
}

INSTANTIATE_TEST_SUITE_P(Formats, ExtremeCoordinatesTest,
                         ::testing::Values(plat::PixelFormat::Rgb565, plat::PixelFormat::Rgb555), FormatName);

}  // namespace
}  // namespace displaytest
