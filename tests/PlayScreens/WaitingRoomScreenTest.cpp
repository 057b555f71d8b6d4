// The waiting room over the demo installation and the loopback server: the cards show the room's
// players, the host's entry sends the song, the countdown writes five lines and asks for the play
// screen of the room's mode, room messages naming slots outside the room change nothing, the
// song check sends one byte, the team F2 gives, and kicks by double click.
#include <gtest/gtest.h>

#include "Controls/Label.h"
#include "Handlers/HandlerContext.h"
#include "PlayScreensFixture.h"
#include "Screens/MessageDialogs.h"
#include "Screens/PlayerCard.h"
#include "Screens/StateWaiting.h"
#include "server/ServerCodec.h"

namespace playscreens {
namespace {

class WaitingRoomTest : public PlayScreenTest {
 protected:
  void SetUp() override {
    PlayScreenTest::SetUp();
    RegisterScreen(SCREEN_WAITING, [] { return static_cast<StateBase*>(new StateWaiting()); });
    RegisterPopup(POPUP_CONFIRM_ALT, [] { return static_cast<DialogBase*>(new DialogConfirmAlt()); });
    for (SongEntry& s : g_GameData.m_vSongs) s.m_nFlags = 0xF;
  }
  StateWaiting* EnterRoom(uint8_t mode, std::vector<int> others = {1}) {
    SetRoom(mode, 1001, 0, others);
    g_MyInfo.SetPlayState(0);
    States().RequestScreen(SCREEN_WAITING);
    Frame();
    return dynamic_cast<StateWaiting*>(States().GetScreen());
  }
  PlayerCard* Card(StateWaiting* w, int slot) {
    return dynamic_cast<PlayerCard*>(w->FindControl(waiting::ID_CARD + static_cast<uint32_t>(slot)));
  }
  std::vector<std::string> LogLines(StateWaiting* w) {
    std::vector<std::string> lines;
    auto* log = dynamic_cast<ChatLog*>(w->FindControl(waiting::ID_CHAT_LOG));
    if (log == nullptr) return lines;
    for (int i = 0; i < 100; ++i)
      if (log->GetLine(i)[0]) lines.push_back(log->GetLine(i));
    return lines;
  }
};

TEST_F(WaitingRoomTest, TheCardsShowTheRoomsPlayersAndTheHostSendsItsSong) {
  StateWaiting* w = EnterRoom(1, {1, 3});
  ASSERT_NE(w, nullptr);
  ASSERT_NE(Card(w, 0), nullptr);
  ASSERT_NE(Card(w, 0)->GetName(), nullptr);
  EXPECT_STREQ(Card(w, 0)->GetName(), "Me");
  ASSERT_NE(Card(w, 3)->GetName(), nullptr);
  EXPECT_STREQ(Card(w, 3)->GetName(), "Other3");
  EXPECT_EQ(Card(w, 2)->GetName(), nullptr);
  const Rect r = Card(w, 1)->GetRect();
  EXPECT_GT(r.right - r.left, 100);
  // The host's entry: the song and the rings go out; the play setting is the room's.
  const std::vector<srv::ClientMessage> song = Received(4000);
  ASSERT_FALSE(song.empty());
  EXPECT_EQ(song[0].payload, (std::vector<uint8_t>{0xE9, 0x03, 0, 0}));
  EXPECT_EQ(g_nPlaySetting, 1);
}

TEST_F(WaitingRoomTest, TheCountdownShowsFiveLinesThenThePlayScreenOfTheMode) {
  StateWaiting* w = EnterRoom(1);
  ASSERT_NE(w, nullptr);
  Post(ACK_GAME_START, 0);
  Frame();
  const uint32_t start = g_pTickTimer->GetTime();
  EXPECT_TRUE(w->IsCountingDown());
  // Frames of the room take their 5 ms pause on top of the step: the clock says how far it went.
  while (g_pTickTimer->GetTime() - start < 4900) Frame();
  ASSERT_EQ(States().GetCurrentScreenId(), SCREEN_WAITING);
  std::vector<std::string> lines = LogLines(w);
  int counted = 0;
  for (const std::string& line : lines) counted += line.rfind("Game start in ", 0) == 0;
  EXPECT_EQ(counted, 5);
  EXPECT_EQ(States().GetCurrentScreenId(), SCREEN_WAITING);
  g_MyInfo.SetPlayState(1);
  while (g_pTickTimer->GetTime() - start < 5200) Frame();
  EXPECT_EQ(States().GetCurrentScreenId(), SCREEN_PLAY);
}

TEST_F(WaitingRoomTest, RoomMessagesNamingSlotsOutsideTheRoomChangeNothing) {
  StateWaiting* w = EnterRoom(1);
  ASSERT_NE(w, nullptr);
  for (intptr_t slot : {intptr_t(8), intptr_t(255), intptr_t(-1), intptr_t(0x7FFFFFFF)}) {
    for (int32_t code : {EVT_PLAYER_JOINED, EVT_PLAYER_LEFT, EVT_SLOT_CHANGED, EVT_PLAYER_TEAM, EVT_PLAYER_READY,
                         EVT_BACK_TO_ROOM, EVT_ROOM_CHAT})
      Post(code, slot, 2);
    Frame();
  }
  EXPECT_EQ(States().GetCurrentScreenId(), SCREEN_WAITING);
  EXPECT_STREQ(Card(w, 1)->GetName(), "Other1");
  // A stage beyond the fourteen names, and a random one.
  Post(EVT_ROOM_STAGE, 14);
  Frame();
  auto* label = dynamic_cast<Label*>(w->FindControl(waiting::ID_STAGE_LABEL));
  ASSERT_NE(label, nullptr);
  EXPECT_STREQ(label->GetText(), "    Hall 14");
  Post(EVT_ROOM_STAGE, 15);
  Frame();
  EXPECT_STREQ(label->GetText(), "    Hall 14");
  EXPECT_EQ(g_GameData.m_Room.m_nStage, 14u);
}

TEST_F(WaitingRoomTest, TheAlbumCheckSendsOneByteThatFitsTheMessage) {
  g_GameData.m_nPlanet = PLANET_NONE;
  StateWaiting* w = EnterRoom(2);
  ASSERT_NE(w, nullptr);
  w->SendRequest(REQ_SONG_CHECK, 0);
  const std::vector<srv::ClientMessage> check = Received(4025);
  ASSERT_FALSE(check.empty());
  EXPECT_EQ(check.back().payload, (std::vector<uint8_t>{1}));  // no album on planet "none": cannot play
  EXPECT_EQ(g_MyInfo.m_bySongUnavailable, 1);
}

TEST_F(WaitingRoomTest, TheHostKicksEmptyAndClosedSlotsAtOnceAndAsksForAPlayer) {
  StateWaiting* w = EnterRoom(1, {1});
  ASSERT_NE(w, nullptr);
  Received(4000);
  m_pClient->ClearPending();
  w->OnDoubleClick(waiting::ID_CARD + 2);  // open and empty: at once
  const std::vector<srv::ClientMessage> kicks = Received(3008);
  ASSERT_EQ(kicks.size(), 1u);
  EXPECT_EQ(kicks[0].payload, (std::vector<uint8_t>{2}));
  m_pClient->ClearPending();
  w->OnDoubleClick(waiting::ID_CARD + 1);  // a player: the question first
  Frame();
  EXPECT_EQ(States().GetPopupId() >> 16, static_cast<uint32_t>(POPUP_CONFIRM_ALT));
  EXPECT_EQ(Received(3008, 2, 300).size(), 1u);
  w->OnDoubleClick(waiting::ID_CARD + 0);  // his own card: nothing
  EXPECT_EQ(Received(3008, 2, 300).size(), 1u);
}

}  // namespace
}  // namespace playscreens
