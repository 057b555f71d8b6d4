// The waiting room over the demo installation: announcements reach its balloon list in the kind's
// colour, cut as the lobby cuts them; the stage's two effect animations follow the stage; the
// display stops flipping while the room is shown and flips again after it; an open album
// information popup follows the room's album.
#include <gtest/gtest.h>

#include <string>

#include "Controls/Label.h"
#include "Display/Display.h"
#include "Display/Drawable.h"
#include "PlayScreensFixture.h"
#include "Screens/DialogAlbumPages.h"
#include "Screens/StateWaiting.h"

namespace playscreens {
namespace {

class WaitingRoomShowTest : public PlayScreenTest {
 protected:
  void SetUp() override {
    PlayScreenTest::SetUp();
    RegisterScreen(SCREEN_WAITING, [] { return static_cast<StateBase*>(new StateWaiting()); });
    RegisterPopup(POPUP_ALBUM_INFO, [] { return static_cast<DialogBase*>(new DialogAlbumInfo()); });
    for (SongEntry& s : g_GameData.m_vSongs) s.m_nFlags = 0xF;
  }
  StateWaiting* EnterRoom(uint8_t mode) {
    SetRoom(mode, 1001, 0, {1});
    g_MyInfo.SetPlayState(0);
    States().RequestScreen(SCREEN_WAITING);
    Frame();
    return dynamic_cast<StateWaiting*>(States().GetScreen());
  }
  static Drawable* DrawableOf(StateWaiting* w, uint32_t id) {
    Control* c = w->FindControl(id);
    return c ? c->GetDrawable() : nullptr;
  }
};

TEST_F(WaitingRoomShowTest, AnAnnouncementShowsOnTheBalloonListInItsKindsColour) {
  StateWaiting* w = EnterRoom(1);
  ASSERT_NE(w, nullptr);
  auto* balloons = dynamic_cast<BalloonList*>(w->FindControl(waiting::ID_BALLOONS));
  ASSERT_NE(balloons, nullptr);
  const std::string text(70, 'a');
  g_GameData.m_strAnnounce.SetText(text.c_str());
  g_GameData.m_byAnnounceKind = 2;
  Post(EVT_ANNOUNCE);
  Frame();
  ASSERT_EQ(balloons->GetMessageCount(), 2);
  EXPECT_EQ(std::string(balloons->GetMessage(0).text), std::string(62, 'a'));
  EXPECT_EQ(std::string(balloons->GetMessage(1).text), std::string(8, 'a'));
  EXPECT_EQ(balloons->GetMessage(0).colour, 0x00FFFFu);
  // A kind outside the four shows nothing.
  g_GameData.m_byAnnounceKind = 9;
  Post(EVT_ANNOUNCE);
  Frame();
  EXPECT_EQ(balloons->GetMessageCount(), 2);
}

TEST_F(WaitingRoomShowTest, TheStageEffectsFollowTheStage) {
  StateWaiting* w = EnterRoom(0);
  ASSERT_NE(w, nullptr);
  w->SetStage(3);
  for (uint32_t k = 0; k < 2; ++k) {
    Drawable* d = DrawableOf(w, waiting::ID_STAGE_EFFECT + k);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->GetSurface(), nullptr);
    EXPECT_EQ(std::string(d->GetSurface()->GetName()), "Wait_Effect3_" + std::to_string(k + 1) + ".kxs");
    EXPECT_EQ(d->GetPlayMode(), PLAY_LOOP);
    EXPECT_EQ(d->GetFrameCount(), 4);
  }
  w->SetStage(0x10000);
  Drawable* d = DrawableOf(w, waiting::ID_STAGE_EFFECT + 1);
  ASSERT_NE(d->GetSurface(), nullptr);
  EXPECT_STREQ(d->GetSurface()->GetName(), "Wait_Effect_Rand2.kxs");
  // A stage outside the halls changes nothing.
  w->SetStage(15);
  EXPECT_STREQ(d->GetSurface()->GetName(), "Wait_Effect_Rand2.kxs");
}

TEST_F(WaitingRoomShowTest, TheDisplayCopiesFramesWhileTheRoomIsShown) {
  ASSERT_NE(g_pDisplay, nullptr);
  if ((g_pDisplay->GetCaps().caps2 & plat::DDCAPS2_CANRENDERWINDOWED) == 0)
    GTEST_SKIP() << "this display cannot show windows over the game";
  g_pDisplay->SetFlipAllowed(1);
  ASSERT_NE(EnterRoom(1), nullptr);
  EXPECT_EQ(g_pDisplay->GetFlipAllowed(), 0);
  States().RequestScreen(SCREEN_RESULT);
  Frame();
  EXPECT_EQ(g_pDisplay->GetFlipAllowed(), 1);
}

TEST_F(WaitingRoomShowTest, AnOpenAlbumInformationPopupShowsTheRoomsNewAlbum) {
  StateWaiting* w = EnterRoom(2);
  ASSERT_NE(w, nullptr);
  States().RequestPopup(POPUP_ALBUM_INFO, 0, "1", 0);
  Frame();
  auto* info = dynamic_cast<DialogAlbumInfo*>(States().GetPopup());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->GetAlbumId(), 1u);
  g_GameData.m_Room.m_nAlbumId = 7;
  Post(EVT_ROOM_ALBUM, 1);
  Frame();
  EXPECT_EQ(info->GetAlbumId(), 7u);
}

}  // namespace
}  // namespace playscreens
