// Tests of drawables: the seven play modes stepped against the clock, start delays, callbacks,
// frame handling and drawing at a position with a clip rectangle; and the surface manager's cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Display/DXSprite.h"
#include "Display/Drawable.h"
#include "TestSupport/DisplayCoreFixture.h"
#include "Platform/Clock.h"

using displaytest::DisplayCoreTest;
using displaytest::Pixel;

namespace {

class DrawableClock : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::InstallManualClock(&m_clock);
    m_clock.ms = 5000;
  }
  void TearDown() override { plat::InstallManualClock(nullptr); }

  // A drawable without an image whose frame count is n.
  static void Frames(Drawable& d, int n) {
    d.ClearFrames();
    d.SetFrame(0, n);
  }
  // The current frame after each of count steps, each 31 ms after the last.
  std::vector<int> Steps(Drawable& d, int count) {
    std::vector<int> seen;
    for (int i = 0; i < count; ++i) {
      m_clock.ms = m_clock.ms + 31;
      d.Update(nullptr);
      seen.push_back(d.GetCurrentFrame());
    }
    return seen;
  }
  plat::ManualClock m_clock;
};

}  // namespace

TEST_F(DrawableClock, PlayModesStepAsTheirRulesSay) {
  struct Case {
    const char* name;
    int mode, frames, repeats;
    int firstShown;
    std::vector<int> steps;
    int countAfterMode;
  };
  const Case cases[] = {
      {"loop", PLAY_LOOP, 4, 0, 2, {3, 1, 2, 3, 1, 2}, 4},
      {"repeat twice", PLAY_REPEAT, 4, 2, 1, {2, 3, 1, 2, 3, 0, 0}, 4},
      {"cycle", PLAY_CYCLE, 4, 0, 1, {2, 3, 0, 1, 2, 3, 0}, 3},
      {"once", PLAY_ONCE, 5, 0, 1, {2, 3, 4, 4, 4}, 4},
      {"up and down", PLAY_UPDOWN, 3, 0, 1, {2, 3, 2, 1, 0, 0}, 3},
      {"still", PLAY_STILL, 3, 0, 1, {1, 1}, 3},
      {"still on the first", PLAY_STILL_FIRST, 3, 0, 2, {2, 2}, 3},
  };
  for (const Case& c : cases) {
    Drawable d;
    Frames(d, c.frames);
    d.SetPlayMode(c.mode);
    EXPECT_EQ(d.GetFrameCount(), c.countAfterMode) << c.name;
    d.Play(c.repeats, 0, 0, 9);
    EXPECT_EQ(d.GetCurrentFrame(), c.firstShown) << c.name;
    EXPECT_EQ(Steps(d, static_cast<int>(c.steps.size())), c.steps) << c.name;
    EXPECT_EQ(d.GetUserValue(), 9);
  }
}

TEST_F(DrawableClock, StepsNeedStrictlyMoreThanTheDelayAndDoNotCatchUp) {
  Drawable d;
  Frames(d, 10);
  d.SetPlayMode(PLAY_LOOP);
  d.Play(0, 0, 0, 0);  // 0 means 30 ms
  ASSERT_EQ(d.GetCurrentFrame(), 2);
  m_clock.ms = m_clock.ms + 30;
  d.Update(nullptr);
  EXPECT_EQ(d.GetCurrentFrame(), 2);
  m_clock.ms = m_clock.ms + 1;
  d.Update(nullptr);
  EXPECT_EQ(d.GetCurrentFrame(), 3);
  m_clock.ms = m_clock.ms + 500;  // a long frame is one step, not sixteen
  d.Update(nullptr);
  EXPECT_EQ(d.GetCurrentFrame(), 4);

  Drawable slow;
  Frames(slow, 10);
  slow.SetPlayMode(PLAY_LOOP);
  slow.Play(0, 100, 0, 0);
  m_clock.ms = m_clock.ms + 100;
  slow.Update(nullptr);
  EXPECT_EQ(slow.GetCurrentFrame(), 2);
  m_clock.ms = m_clock.ms + 1;
  slow.Update(nullptr);
  EXPECT_EQ(slow.GetCurrentFrame(), 3);
}

TEST_F(DrawableClock, AStartDelayArmsPlayingLater) {
  Drawable d;
  Frames(d, 5);
  d.SetPlayMode(PLAY_LOOP);
  d.Play(0, 0, 200, 0);
  EXPECT_FALSE(d.IsPlaying());
  EXPECT_EQ(d.GetCurrentFrame(), 1);  // loop-start
  m_clock.ms = m_clock.ms + 200;
  d.Update(nullptr);
  EXPECT_FALSE(d.IsPlaying());
  m_clock.ms = m_clock.ms + 1;
  d.Update(nullptr);
  EXPECT_TRUE(d.IsPlaying());
}

TEST_F(DrawableClock, StopPauseRewindAndFrameSetting) {
  Drawable d;
  Frames(d, 5);
  d.SetPlayMode(PLAY_LOOP);
  d.Play(0, 0, 0, 0);
  d.Stop();
  EXPECT_EQ(d.GetCurrentFrame(), 0);  // mode 3 stops on nothing
  EXPECT_FALSE(d.IsPlaying());
  d.SetPlayMode(PLAY_ONCE);  // count 4
  d.Play(0, 0, 0, 0);
  d.Pause();
  EXPECT_EQ(d.GetCurrentFrame(), 5);
  d.Rewind();
  EXPECT_EQ(d.GetCurrentFrame(), 0);
  d.RewindPastStart();
  EXPECT_EQ(d.GetCurrentFrame(), 1);
  d.SetFrame(-1, 0);
  EXPECT_EQ(d.GetCurrentFrame(), 4);
  d.SetFrame(9, 0);  // clamped to the count
  EXPECT_EQ(d.GetCurrentFrame(), 4);
  d.SetFrame(2, 6);
  EXPECT_EQ(d.GetFrameCount(), 6);
  EXPECT_EQ(d.GetLoopStart(), 2);
  d.StepFrames(5);  // past the count: loop-start
  EXPECT_EQ(d.GetCurrentFrame(), 2);
  d.StepFrames(-1);  // below loop-start: the count
  EXPECT_EQ(d.GetCurrentFrame(), 6);
  d.SetLoopStart(-1);
  EXPECT_EQ(d.GetLoopStart(), 6);
}

TEST_F(DrawableClock, ACallbackReplacesTheDrawingAndFrameZeroDrawsNothing) {
  Drawable d;
  int calls = 0;
  d.SetDrawCallback([&] { return ++calls * 10; });
  EXPECT_EQ(d.Update(nullptr), 10);
  EXPECT_EQ(d.Update(nullptr), 20);
  Drawable empty;
  EXPECT_EQ(empty.Update(nullptr), 0);
  EXPECT_EQ(empty.DrawFrame(0, 0, 0, nullptr, nullptr), 0);
}

TEST_P(DisplayCoreTest, DrawablesDrawTheirFrameAtTheirPositionThroughTheClipRectangle) {
  StartManager();
  const uint16_t green = Pixel(Format(), 0, 31, 0), red = Pixel(Format(), 31, 0, 0);
  Back().ColorFill(nullptr, 0);
  Drawable d;
  ASSERT_EQ(d.CreateOwnSurface(10, 10, MEMORY_SYSTEM, 0), 1);
  d.GetSurface()->Fill(green, nullptr);
  d.GetSurface()->FillRect(0, 0, 5, 10, red);
  d.SetPos(100, 200);
  d.SetClipRect(3, 2, 8, 6);  // columns 3..7, rows 2..5 of the image
  d.SetFrame(1, 0);
  ASSERT_EQ(d.GetCurrentFrame(), 1);
  d.Update(nullptr);
  EXPECT_EQ(Read(Back(), 100, 200), red);
  EXPECT_EQ(Read(Back(), 101, 200), red);
  EXPECT_EQ(Read(Back(), 102, 200), green);
  EXPECT_EQ(Read(Back(), 104, 203), green);
  EXPECT_EQ(Read(Back(), 105, 200), 0);
  EXPECT_EQ(Read(Back(), 100, 204), 0);
  d.SetVisible(0);
  Back().ColorFill(nullptr, 0);
  d.Update(nullptr);
  EXPECT_EQ(Read(Back(), 100, 200), 0);
  // A frame the image does not have draws nothing, not the image's current frame again.
  d.SetVisible(1);
  EXPECT_EQ(d.DrawFrame(2, 100, 200, nullptr, nullptr), 0);
  EXPECT_EQ(Read(Back(), 100, 200), 0);
  // The image belongs to the surface manager's group 0.
  EXPECT_TRUE(m_surfaces->Contains(d.GetSurface(), SURFACE_GROUP_SCREEN));
}

TEST_P(DisplayCoreTest, TheSurfaceManagerCachesByNameWithinAGroup) {
  StartManager();
  SurfaceManager& manager = *m_surfaces;
  auto* image = new DXSurface();
  image->SetName("button.kxi");
  manager.Add(image, SURFACE_GROUP_SCREEN);
  DXSurface* found = nullptr;
  manager.LoadSurface(&found, "button.kxi", 1, SURFACE_GROUP_SCREEN);
  EXPECT_EQ(found, image);
  DXSurface* none = reinterpret_cast<DXSurface*>(0x1);
  manager.LoadSurface(&none, "", 1, SURFACE_GROUP_SCREEN);  // no name: nothing happens
  EXPECT_EQ(none, reinterpret_cast<DXSurface*>(0x1));

  // Unnamed sprites are colour boxes named from the counter.
  DXSprite* boxA = nullptr;
  DXSprite* boxB = nullptr;
  manager.LoadSprite(&boxA, nullptr, 1, SURFACE_GROUP_SCREEN);
  manager.LoadSprite(&boxB, "", 1, SURFACE_GROUP_SCREEN);
  ASSERT_NE(boxA, nullptr);
  ASSERT_NE(boxB, nullptr);
  EXPECT_STREQ(boxA->GetName(), "NoFileName_2");
  EXPECT_STREQ(boxB->GetName(), "NoFileName_3");
  DXSprite* again = boxA;
  manager.LoadSprite(&again, nullptr, 1, SURFACE_GROUP_SCREEN);  // already set: nothing
  EXPECT_EQ(again, boxA);

  // The same name in the other group is another image.
  auto* kept = new DXSurface();
  kept->SetName("button.kxi");
  manager.Add(kept, SURFACE_GROUP_KEPT);
  EXPECT_EQ(manager.Find("button.kxi", SURFACE_GROUP_KEPT), kept);
  EXPECT_EQ(manager.Find("BUTTON.kxi", SURFACE_GROUP_SCREEN), nullptr);  // exact names

  // Removing from the wrong group leaves the caller's pointer alone.
  DXSurface* keptPointer = kept;
  EXPECT_EQ(manager.Remove(&keptPointer, SURFACE_GROUP_SCREEN), 0);
  EXPECT_EQ(keptPointer, kept);
  EXPECT_EQ(manager.Remove(&keptPointer, SURFACE_GROUP_KEPT), 1);
  EXPECT_EQ(keptPointer, nullptr);

  for (int i = 0; i < 3; ++i) manager.Add(new DXSurface(), SURFACE_GROUP_SCREEN);
  ASSERT_EQ(manager.GetGroupSize(SURFACE_GROUP_SCREEN), 6);
  manager.ReleaseGroupFrom(3, SURFACE_GROUP_SCREEN);
  ASSERT_EQ(manager.GetGroupSize(SURFACE_GROUP_SCREEN), 3);
  EXPECT_EQ(manager.GetGroupEntry(SURFACE_GROUP_SCREEN, 0), image);
  EXPECT_EQ(manager.GetGroupEntry(SURFACE_GROUP_SCREEN, 2), boxB);
  manager.ReleaseGroup(SURFACE_GROUP_SCREEN);
  EXPECT_EQ(manager.GetGroupSize(SURFACE_GROUP_SCREEN), 0);
}

// A name cached as one kind of image is never handed out as another kind: a layout that names the
// same entry for a sprite and for an image surface gets one of each.
TEST_P(DisplayCoreTest, TheSurfaceManagerHandsOutCachedImagesOnlyAsTheirOwnKind) {
  StartManager();
  SurfaceManager& manager = *m_surfaces;
  auto* sprite = new DXSprite();
  sprite->SetName("shared.kxi");
  manager.Add(sprite, SURFACE_GROUP_SCREEN);
  auto* surface = new DXSurface();
  surface->SetName("plain.kxs");
  manager.Add(surface, SURFACE_GROUP_SCREEN);

  DXSprite* asSprite = nullptr;
  manager.LoadSprite(&asSprite, "shared.kxi", 1, SURFACE_GROUP_SCREEN);
  EXPECT_EQ(asSprite, sprite);
  DXSurface* asSurface = nullptr;
  manager.LoadSurface(&asSurface, "plain.kxs", 1, SURFACE_GROUP_SCREEN);
  EXPECT_EQ(asSurface, surface);

  // The other kind: a new image of the asked kind (its load fails here: no archives), outside the group.
  DXSurface* spriteAsSurface = nullptr;
  manager.LoadSurface(&spriteAsSurface, "shared.kxi", 1, SURFACE_GROUP_SCREEN);
  ASSERT_NE(spriteAsSurface, nullptr);
  EXPECT_NE(static_cast<SurfaceBase*>(spriteAsSurface), static_cast<SurfaceBase*>(sprite));
  EXPECT_FALSE(manager.Contains(spriteAsSurface, SURFACE_GROUP_SCREEN));
  DXSprite* surfaceAsSprite = nullptr;
  manager.LoadSprite(&surfaceAsSprite, "plain.kxs", 1, SURFACE_GROUP_SCREEN);
  ASSERT_NE(surfaceAsSprite, nullptr);
  EXPECT_NE(static_cast<SurfaceBase*>(surfaceAsSprite), static_cast<SurfaceBase*>(surface));
  DXPictureSurface* surfaceAsPicture = nullptr;
  manager.LoadPicture(&surfaceAsPicture, "plain.kxs", 1, SURFACE_GROUP_SCREEN);
  ASSERT_NE(surfaceAsPicture, nullptr);
  EXPECT_NE(static_cast<SurfaceBase*>(surfaceAsPicture), static_cast<SurfaceBase*>(surface));
  EXPECT_EQ(manager.GetGroupSize(SURFACE_GROUP_SCREEN), 2);
}
