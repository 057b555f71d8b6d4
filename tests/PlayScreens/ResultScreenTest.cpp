// The result screen after a game, over the demo installation: the ranking by team score, the rows
// in rank order, names fitted to their column, the score's eight places, the slide and the return
// to the room, the pending mission once, and the album's stage rows.
#include <gtest/gtest.h>

#include <string>

#include "Controls/Control.h"
#include "Display/DXSurface.h"
#include "Display/Drawable.h"
#include "Input/Input.h"
#include "PlayScreensFixture.h"
#include "Utility/EventRing.h"

namespace playscreens {
namespace {

class ResultScreenTest : public PlayScreenTest {
 protected:
  // The room's records at the end of a game: slot, team (kept + 1), score.
  void Player(int slot, uint8_t team, uint32_t score) {
    CurrentRoom& room = g_GameData.m_Room;
    room.m_bySlotState[slot] = 1;
    PlayerInfo& record = g_RoomPlayers[slot];
    record.Clear();
    record.SetSlot(static_cast<uint8_t>(slot));
    record.SetTeam(team);
    record.SetScore(score);
    std::snprintf(record.m_szName, sizeof record.m_szName, "P%d", slot);
  }
  StateResult* EnterResult() {
    States().RequestScreen(SCREEN_RESULT);
    Frame();
    return dynamic_cast<StateResult*>(States().GetScreen());
  }
  // Runs the slide of its pictures (101 steps of more than 10 ms each).
  void Slide(StateResult* screen) {
    for (int i = 0; i < StateResult::kSlideSteps + 2 && !screen->IsFinished(); ++i) Frame(11);
  }
  void Release(StateResult* screen, int key) {
    screen->GetKeyboardQueue()->Push(InputEvent::Make(key, EVK_DOWN));
    screen->GetKeyboardQueue()->Push(InputEvent::Make(key, EVK_UP));
    screen->OnKeyboard();
  }
};

TEST_F(ResultScreenTest, TeamsAreRankedByTheirTotalsAndRowsFollowTheRanks) {
  g_GameData.m_Room.m_byMode = 1;
  // Teams 1 and 2 tie at 500 and share the best rank; team 3 has 300; a team of six members is
  // one team; a record of no team or of an impossible one is not ranked.
  Player(0, 3, 300);
  Player(1, 2, 200);
  Player(2, 1, 500);
  Player(3, 2, 300);
  Player(4, 0, 9999);
  Player(5, 200, 9999);
  StateResult* screen = EnterResult();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->GetSlotRank(2), 1);
  EXPECT_EQ(screen->GetSlotRank(1), 1);
  EXPECT_EQ(screen->GetSlotRank(3), 1);
  EXPECT_EQ(screen->GetSlotRank(0), 3);
  EXPECT_EQ(screen->GetSlotRank(4), 0);
  EXPECT_EQ(screen->GetSlotRank(5), 0);
  EXPECT_EQ(screen->GetTeam(1).total, 500u);
  // Rank 1: team 1 (slot 2), then team 2 (slots 1 and 3); rank 3: team 3.
  EXPECT_EQ(screen->GetRowSlots(), (std::vector<int>{2, 1, 3, 0}));

  for (int slot = 0; slot < 8; ++slot) Player(slot, 4, 10 + slot);
  screen = EnterResult();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->GetTeam(3).members, 8);
  EXPECT_EQ(screen->GetTeam(3).total, 10u * 8 + 28);
  EXPECT_EQ(screen->GetRowSlots(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(ResultScreenTest, NamesAreCutToTheirColumnAtCharacterBoundaries) {
  ASSERT_NE(EnterResult(), nullptr);
  // The fixed-cell font of the tests: 6 pixels a narrow character, 12 a double-byte one.
  const std::string sixteen(16, 'A');
  EXPECT_EQ(StateResult::FitName(sixteen.c_str()), sixteen);
  EXPECT_EQ(StateResult::FitName((sixteen + "B").c_str()), std::string(12, 'A') + "....");
  std::string wide;
  for (int i = 0; i < 9; ++i) wide += "\xB0\xA1";  // nine double-byte characters: 108 pixels
  const std::string fitted = StateResult::FitName(wide.c_str());
  EXPECT_EQ(fitted, std::string(wide, 0, 12) + "....");
  EXPECT_EQ(StateResult::FitName(""), "");
}

TEST_F(ResultScreenTest, TheSlideEndsBeforeKeysCountThenTheRoomIsAskedForOnce) {
  g_GameData.m_Room.m_byMode = 0;
  StateResult* screen = EnterResult();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->GetRowSlots(), (std::vector<int>{-1}));  // the local player's own row
  Release(screen, IK_ESCAPE);
  EXPECT_TRUE(Received(REQ_GAME_EXIT, 1, 300).empty());
  Slide(screen);
  ASSERT_TRUE(screen->IsFinished());
  EXPECT_EQ(StateResult::TopAt(100), 0);
  EXPECT_EQ(StateResult::BottomAt(100), 0);
  Control* exit = screen->FindControl(StateResult::ID_EXIT);
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->GetDrawFlag(), 1);
  Release(screen, IK_RETURN);
  Release(screen, IK_ESCAPE);  // refused while the first is awaited
  EXPECT_EQ(Received(REQ_GAME_EXIT).size(), 1u);
  EXPECT_EQ(Received(REQ_GAME_EXIT, 2, 300).size(), 1u);
}

TEST_F(ResultScreenTest, TheRoomIsAskedForTenSecondsAfterTheSlide) {
  StateResult* screen = EnterResult();
  ASSERT_NE(screen, nullptr);
  Slide(screen);
  Run(9000, 100);
  EXPECT_TRUE(Received(REQ_GAME_EXIT, 1, 300).empty());
  Run(1200, 100);
  EXPECT_EQ(Received(REQ_GAME_EXIT).size(), 1u);
}

TEST_F(ResultScreenTest, APendingMissionIsShownOnceAGame) {
  const struct {
    uint32_t level, exp;
    uint8_t mode, shownBefore;
    bool popup;
  } cases[] = {
      {3, 3978, 1, 0, true},     {3, 3977, 1, 0, false}, {3, 3978, 1, 1, false},
      {4, 9999999, 1, 0, false}, {3, 3978, 2, 0, false}, {1000, 0xFFFFFFFF, 1, 0, false},
  };
  for (const auto& c : cases) {
    g_GameData.m_Room.m_byMode = c.mode;
    g_GameData.m_Room.m_byMissionShown = c.shownBefore;
    g_MyInfo.m_nLevel = c.level;
    g_GameData.m_nExp = c.exp;
    StateResult* screen = EnterResult();
    ASSERT_NE(screen, nullptr);
    Slide(screen);
    Frame();
    EXPECT_EQ(States().GetPopup() != nullptr, c.popup) << c.level << " " << c.exp;
    if (c.popup) {
      EXPECT_NE(std::string(States().GetPopupText()).find("Pending Mission!"), std::string::npos);
      EXPECT_EQ(g_GameData.m_Room.m_byMissionShown, 1);
      States().RequestPopup(0, 0, nullptr, 0);
      Frame();
    }
  }
}

// The score has eight places: a larger score shows the largest they hold (99999999), nothing left
// of them. The demo's score digits are seven segments of 18 x 28; a 9 lights the lower right one,
// which the 2 of the score's own eighth digit would not.
TEST_F(ResultScreenTest, TheScoreStaysInItsEightPlaces) {
  auto inkAt = [](DXSurface* image, int x, int y) {
    const plat::Rect r{x, y, x + 1, y + 1};
    if (image->Lock(&r) != 0) return false;
    const uint16_t p = image->GetSurfaceDesc().view.Row(0)[0];
    image->Unlock();
    return (p >> 11) >= 0x1C && (p & 0x1F) < 0x14;  // the digits' yellow
  };
  g_GameData.m_Room.m_byMode = 1;
  g_MyInfo.SetScore(123456789);
  StateResult* screen = EnterResult();
  ASSERT_NE(screen, nullptr);
  DXSurface* background = screen->FindControl(StateResult::ID_BACKGROUND)->GetDrawable()->GetSurface();
  ASSERT_NE(background, nullptr);
  const int eighth = 460 - 24 * 7, ninth = 460 - 24 * 8;
  EXPECT_TRUE(inkAt(background, eighth + 16, 77 + 20));  // a 9's lower right segment
  EXPECT_TRUE(inkAt(background, eighth + 9, 77 + 1));    // and its top
  for (int x = ninth; x < ninth + 18; ++x) EXPECT_FALSE(inkAt(background, x, 77 + 14)) << x;
}

TEST_F(ResultScreenTest, AlbumStageRowsStopAtTheAlbumsTenStages) {
  g_GameData.m_Room.m_byMode = 2;
  Player(0, 1, 100);
  g_MyInfo.SetSlot(0);
  g_GameData.m_AlbumPlay.m_nStage = 50;  // a stage no album has
  StateResult* screen = EnterResult();
  ASSERT_NE(screen, nullptr);
  const size_t players = screen->GetRowSlots().size();
  screen->OnPress(StateResult::ID_STAGES_VIEW);
  EXPECT_EQ(screen->GetView(), 1);
  EXPECT_EQ(screen->GetRowSlots().size(), players + ALBUM_STAGES);
  screen->OnPress(StateResult::ID_PLAYERS_VIEW);
  EXPECT_EQ(screen->GetView(), 0);
}

}  // namespace
}  // namespace playscreens
