// The waiting room over the demo installation: announcements reach its balloon list in the kind's
// colour, cut as the lobby cuts them; the stage's two effect animations follow the stage; the
// display stops flipping while the room is shown and flips again after it; an open album
// information popup follows the room's album; the emoticons play over the speakers' cards; the
// rings show their own pictures; the hover frame marks the open song or album dialog's row under
// the mouse.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Avatar/ItemMgr.h"
#include "Controls/Label.h"
#include "Display/Display.h"
#include "Display/Drawable.h"
#include "PlayScreensFixture.h"
#include "Screens/DialogAlbumPages.h"
#include "Screens/DialogSelectAlbum.h"
#include "Screens/DialogSelectMusic.h"
#include "Screens/PlayerCard.h"
#include "Screens/StateWaiting.h"

namespace playscreens {
namespace {

class WaitingRoomShowTest : public PlayScreenTest {
 protected:
  void SetUp() override {
    PlayScreenTest::SetUp();
    RegisterScreen(SCREEN_WAITING, [] { return static_cast<StateBase*>(new StateWaiting()); });
    RegisterPopup(POPUP_ALBUM_INFO, [] { return static_cast<DialogBase*>(new DialogAlbumInfo()); });
    RegisterPopup(POPUP_SELECT_MUSIC, [] { return static_cast<DialogBase*>(new DialogSelectMusic()); });
    RegisterPopup(POPUP_SELECT_ALBUM, [] { return static_cast<DialogBase*>(new DialogSelectAlbum()); });
    for (SongEntry& s : g_GameData.m_vSongs) s.m_nFlags = 0xF;
  }
  void TearDown() override {
    PlayScreenTest::TearDown();
    g_ItemMgr.ClearSprites();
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
  // The mouse moves and the frames after it are drawn.
  void MoveTo(int x, int y) {
    plat::InjectMouseMove(x, y);
    Frame();
    Frame();
  }
  static uint32_t Code(int slot, int emoticon) { return static_cast<uint32_t>(slot) | uint32_t(emoticon) << 16; }
  void Say(uint32_t code) {
    Post(EVT_ROOM_CHAT, static_cast<intptr_t>(code));
    Frame();
  }
  static std::string LastLine(StateWaiting* w) {
    ChatLog* log = w->GetChatLog();
    const char* line = log && log->GetCount() > 0 ? log->GetLine(log->GetCount() - 1) : nullptr;
    return line ? line : "";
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

TEST_F(WaitingRoomShowTest, EmoticonsPlayOnceOverTheSpeakersCardAndOneSenderWaitsForHisLast) {
  StateWaiting* w = EnterRoom(1);
  ASSERT_NE(w, nullptr);
  for (int k = 0; k < room::kEmoticons; ++k) ASSERT_NE(w->GetEmoticon(k), nullptr) << k;
  Say(Code(1, 10));
  const Drawable* hi = w->GetEmoticon(10);
  EXPECT_TRUE(hi->IsPlaying());
  const Rect card = w->FindControl(waiting::ID_CARD + 1)->GetRect();
  EXPECT_EQ(hi->GetX(), card.left + 75);
  EXPECT_EQ(hi->GetY(), card.top - 5);
  EXPECT_EQ(hi->GetPlayMode(), PLAY_REPEAT);
  // The same speaker's next emoticon waits for none; another speaker's starts at once.
  Say(Code(1, 3));
  EXPECT_FALSE(w->GetEmoticon(3)->IsPlaying());
  Say(Code(0, 3));
  const Drawable* count = w->GetEmoticon(3);
  EXPECT_TRUE(count->IsPlaying());
  EXPECT_EQ(count->GetX(), w->FindControl(waiting::ID_CARD)->GetRect().left + 75);
  // Once through its frames at 120 ms each, and then the same speaker may go again.
  Run(static_cast<uint32_t>(hi->GetFrameCount()) * 120 + 300);
  EXPECT_FALSE(hi->IsPlaying());
  EXPECT_FALSE(count->IsPlaying());
  Say(Code(1, 2));
  EXPECT_TRUE(w->GetEmoticon(2)->IsPlaying());
  // While a popup is open the emoticon waits, and it plays when the popup is gone.
  Run(static_cast<uint32_t>(hi->GetFrameCount()) * 120 + 300);
  States().RequestPopup(POPUP_ALBUM_INFO, 0, "1", 0);
  Frame();
  Say(Code(1, 12));
  EXPECT_FALSE(w->GetEmoticon(12)->IsPlaying());
  States().RequestPopup(0, 0, nullptr, 0);
  Frame();
  Frame();
  EXPECT_TRUE(w->GetEmoticon(12)->IsPlaying());
  // A word that is no emoticon: a line for its own speaker only; codes outside the room nothing.
  const std::string before = LastLine(w);
  Say(room::kNoEmoticon | 1);
  EXPECT_EQ(LastLine(w), before);
  Say(room::kNoEmoticon | 0);
  EXPECT_NE(LastLine(w), before);
  Say(Code(9, 1));
  Say(Code(1, 20));
  EXPECT_FALSE(w->GetEmoticon(1)->IsPlaying());
}

TEST_F(WaitingRoomShowTest, TheRingsShowTheirOwnPicturesOrTheNoRingPicture) {
  ASSERT_EQ(g_ItemMgr.CheckData("Image\\Avatar.vqa"), 0);
  g_GameData.m_vItemLists[2] = {OwnedItem{0, 0}, OwnedItem{200, 3}};  // none, then the mirror ring
  StateWaiting* w = EnterRoom(1);
  ASSERT_NE(w, nullptr);
  auto shows = [&](int list) {
    const Drawable* d = DrawableOf(w, waiting::ID_RING_IMAGE + static_cast<uint32_t>(list));
    return d && d->GetSurface() ? std::string(d->GetSurface()->GetName()) : std::string();
  };
  for (int k = 0; k < 3; ++k) EXPECT_EQ(shows(k), "Wait_No_skill_Image.kxs") << k;
  w->OnCommand(waiting::ID_RING_BUTTON + 3);  // the next ring of list 2
  EXPECT_EQ(shows(1), "Item200_1.kxs");
  const Drawable* ring = DrawableOf(w, waiting::ID_RING_IMAGE + 1);
  const Rect at = w->FindControl(waiting::ID_RING_IMAGE + 1)->GetRect();
  EXPECT_EQ(ring->GetX(), at.left);
  EXPECT_EQ(ring->GetY(), at.top);
  EXPECT_EQ(ring->GetCurrentFrame(), 1);
  w->OnCommand(waiting::ID_RING_BUTTON + 3);  // round to "none"
  EXPECT_EQ(shows(1), "Wait_No_skill_Image.kxs");
  // Another player sees the room's rings: a used one by its picture, one not in use as none.
  g_MyInfo.SetMaster(0);
  g_GameData.m_Room.m_vRings = {RingEntry{200, 1, 2, 2}, RingEntry{203u | 0x80000000u, 0, 5, 3}};
  States().RequestScreen(SCREEN_WAITING);
  Frame();
  w = dynamic_cast<StateWaiting*>(States().GetScreen());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(shows(1), "Item200_1.kxs");
  EXPECT_EQ(shows(2), "Wait_No_skill_Image.kxs");
  g_GameData.m_Room.m_vRings = {RingEntry{200u | 0x80000000u, 0, 2, 2}};
  Post(EVT_ROOM_RINGS);
  Frame();
  EXPECT_EQ(shows(1), "Wait_No_skill_Image.kxs");
}

TEST_F(WaitingRoomShowTest, TheHoverFrameMarksTheOpenDialogsRowUnderTheMouse) {
  ASSERT_NE(EnterRoom(1), nullptr);
  States().RequestPopup(POPUP_SELECT_MUSIC, waiting::CODE_SONG, nullptr, 0);
  Frame();
  auto* music = dynamic_cast<DialogSelectMusic*>(States().GetPopup());
  ASSERT_NE(music, nullptr);
  const Rect row = music->FindControl(DialogSelectMusic::kFirstRow + 2)->GetRect();
  auto corner = [&](int x, int y, int dx) {
    MoveTo(x, y);
    return m_pCore->BackPixel(row.left + dx, row.top - 1);
  };
  const uint16_t away = corner(5, 5, 0);
  const uint16_t over = corner(row.left + 10, row.top + 5, 0);
  EXPECT_NE(over, away);
  // A random range: the rows tell of the range, no song to mark.
  music->OnCommand(DialogSelectMusic::kFirstRange);
  ASSERT_TRUE(music->IsRandomMode());
  EXPECT_EQ(corner(row.left + 12, row.top + 5, 0), away);
  States().RequestPopup(0, 0, nullptr, 0);
  Frame();

  // The album dialog's frame starts seven pixels further left, over rows that show an album only.
  g_GameData.m_Room.m_byMode = 2;
  g_GameData.m_nPlanet = 1;
  for (uint32_t id = 1; id <= 3; ++id) {
    AlbumRecord a;
    a.m_wPlanet = 2;
    a.m_nAlbumId = id;
    std::snprintf(a.m_szName, sizeof a.m_szName, "Album %u", id);
    a.m_bySongCount = 1;
    a.m_Songs[0] = {1001, 0, 0};
    g_GameData.m_vAlbums[1].push_back(a);
  }
  States().RequestPopup(POPUP_SELECT_ALBUM, waiting::CODE_ALBUM, nullptr, 0);
  Frame();
  auto* album = dynamic_cast<DialogSelectAlbum*>(States().GetPopup());
  ASSERT_NE(album, nullptr);
  ASSERT_GT(album->GetAlbumCount(), 0);
  ASSERT_LT(album->GetAlbumCount(), DialogSelectAlbum::kRows);
  const Rect first = album->FindControl(DialogSelectAlbum::kFirstRow)->GetRect();
  const Rect blank = album->FindControl(DialogSelectAlbum::kFirstRow + DialogSelectAlbum::kRows - 1)->GetRect();
  MoveTo(5, 5);
  const uint16_t rest = m_pCore->BackPixel(first.left - 7, first.top - 1);
  const uint16_t blankRest = m_pCore->BackPixel(blank.left - 7, blank.top - 1);
  MoveTo(first.left + 10, first.top + 5);
  EXPECT_NE(m_pCore->BackPixel(first.left - 7, first.top - 1), rest);
  MoveTo(blank.left + 10, blank.top + 5);
  EXPECT_EQ(m_pCore->BackPixel(blank.left - 7, blank.top - 1), blankRest);
}

}  // namespace
}  // namespace playscreens
