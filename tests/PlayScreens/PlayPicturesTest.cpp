// The play layout's still pictures in a game: the level picture of the room's speed and difficulty,
// and couple play's own two pictures, drawn every frame over the play view.
#include <gtest/gtest.h>

#include "PlayScreensFixture.h"
#include "assets/ImageWriter.h"

namespace playscreens {
namespace {

// Pixels of that screen colour in the rectangle of the back buffer.
int CountPixels(testsupport::ClientCore& core, uint16_t pixel, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) n += core.BackPixel(x, y) == pixel;
  return n;
}

TEST_F(PlayScreenTest, TheLevelAndCouplePicturesAreDrawnInPlay) {
  // The demo's level picture writes its white label at (230, 42); the couple pictures their cyan
  // ones at (340, 42) and (340, 492).
  const uint16_t white = m_pCore->ScreenPixel(assets::Rgb555(255, 255, 255));
  const uint16_t cyan = m_pCore->ScreenPixel(assets::Rgb555(80, 230, 255));
  SetRoom(0, 1001, 1, {});
  g_GameData.m_Room.m_bySpeed = 2;
  ASSERT_NE(Enter(SCREEN_PLAY), nullptr);
  AllLoaded(0);
  ASSERT_EQ(g_MyInfo.m_byPlayState, PLAY_STATE_PLAYING);
  Frame();
  EXPECT_GT(CountPixels(*m_pCore, white, 230, 42, 350, 54), 0);

  Post(103);
  Frame();
  SetRoom(3, 1002, 0, {});
  ASSERT_NE(Enter(SCREEN_PLAY_COUPLE), nullptr);
  g_GameData.m_Room.m_nLoadedCount = 1;
  Post(EVT_PLAYER_LOADED, 0);
  Frame();
  ASSERT_EQ(g_MyInfo.m_byPlayState, PLAY_STATE_PLAYING);
  Frame();
  EXPECT_GT(CountPixels(*m_pCore, cyan, 340, 42, 460, 54), 0);
  EXPECT_GT(CountPixels(*m_pCore, cyan, 340, 492, 460, 504), 0);
}

}  // namespace
}  // namespace playscreens
