// The waiting room with what it opens and types: the song dialog over the room takes the room as
// its host and follows the room's song; the chat box runs the room's chat input (the title
// command, the macros, the host's F3); entering after the window was away clears the application's flag.
#include <gtest/gtest.h>

#include "Controls/EditBox.h"
#include "Input/InputManager.h"
#include "PlayScreensFixture.h"
#include "Screens/DialogSelectMusic.h"
#include "Screens/ScreenApp.h"
#include "Screens/StateWaiting.h"
#include "Utility/EventRing.h"
#include "server/ServerCodec.h"

namespace playscreens {
namespace {

// The application object as far as the screens ask it for the deactivated flag.
class FlagApp : public ScreenApp {
 public:
  int ConnectToPlanet(int) override { return 0; }
  int Disconnect() override { return 0; }
  int IsConnected() const override { return 1; }
  void ToggleMouseCursorSetting(int) override {}
  int IsWindowsCursorMode() const override { return 0; }
  void SetWindowsCursorMode(int) override {}
  uint32_t ReadEqSetting() override { return 0; }
  const char* GetRegistryKey() const override { return "test"; }
  int IsDeactivated() const override { return m_nDeactivated; }
  void ClearDeactivated() override { m_nDeactivated = 0; }
  int m_nDeactivated = 0;
};

class WaitingRoomWiringTest : public PlayScreenTest {
 protected:
  void SetUp() override {
    PlayScreenTest::SetUp();
    RegisterScreen(SCREEN_WAITING, [] { return static_cast<StateBase*>(new StateWaiting()); });
    RegisterPopup(POPUP_SELECT_MUSIC, [] { return static_cast<DialogBase*>(new DialogSelectMusic()); });
    for (SongEntry& s : g_GameData.m_vSongs) s.m_nFlags = 0xF | SONG_FILES_READY;
  }
  void TearDown() override {
    SetScreenApp(nullptr);
    PlayScreenTest::TearDown();
  }
  StateWaiting* EnterRoom(std::vector<int> others) {
    SetRoom(1, 1001, 0, others);
    g_MyInfo.SetPlayState(0);
    States().RequestScreen(SCREEN_WAITING);
    Frame();
    return dynamic_cast<StateWaiting*>(States().GetScreen());
  }
  // Types the text into the room's box and presses Enter.
  void Say(StateWaiting* w, const char* text) {
    ASSERT_NE(w->GetChatBox(), nullptr);
    w->GetChatBox()->SetText(text);
    w->OnKeyDown(0x0D);
  }
  // The payloads of the chat requests of that opcode, as text.
  std::vector<std::string> Texts(uint16_t opcode, size_t atLeast = 1, uint32_t waitMs = 3000) {
    std::vector<std::string> texts;
    for (const srv::ClientMessage& m : Received(opcode, atLeast, waitMs))
      texts.emplace_back(m.payload.begin(), m.payload.end());
    return texts;
  }
};

TEST_F(WaitingRoomWiringTest, TheSongDialogTakesTheRoomAsItsHostAndFollowsTheRoomsSong) {
  StateWaiting* w = EnterRoom({});
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->HasListRowRects());
  w->OnCommand(waiting::ID_SONG);
  Frame();
  Frame();
  ASSERT_EQ(States().GetPopupId() >> 16, static_cast<uint32_t>(POPUP_SELECT_MUSIC));
  auto* dialog = dynamic_cast<DialogSelectMusic*>(States().GetPopup());
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(w->HasListRowRects());  // the rows for the room's hover frame
  EXPECT_EQ(dialog->GetSelectedId(), 1001u);
  // Another song in the room (a new host's choice): the open dialog goes to it.
  g_GameData.m_Room.m_nSong = 1002;
  Post(EVT_ROOM_SONG, 0);
  Frame();
  EXPECT_EQ(dialog->GetSelectedId(), 1002u);
  // The dialog's answer sends the room's song.
  Received(4000);
  m_pClient->ClearPending();
  w->OnPopupResult(POPUP_SELECT_MUSIC, waiting::CODE_SONG, 1, 0);
  const std::vector<srv::ClientMessage> song = Received(4000, 2);
  ASSERT_EQ(song.size(), 2u);
  EXPECT_EQ(song[1].payload[0], 0xEA);  // 1002, low byte first
}

TEST_F(WaitingRoomWiringTest, TheBoxRunsTheRoomsChatInput) {
  StateWaiting* w = EnterRoom({1});
  ASSERT_NE(w, nullptr);
  Received(4000);
  m_pClient->ClearPending();
  // The host renames the room with "/r"; a title above 21 bytes is refused with a line.
  Say(w, "/r 0123456789012345678901");
  EXPECT_TRUE(Texts(3000, 1, 300).empty());
  Say(w, "/r Fast Songs");
  const std::vector<std::string> title = Texts(3000);
  ASSERT_EQ(title.size(), 1u);
  EXPECT_NE(title[0].find("Fast Songs"), std::string::npos);
  m_pClient->ClearPending();
  // Left Ctrl held, then 0: the room line "/good".
  ASSERT_NE(w->GetKeyboardQueue(), nullptr);
  w->GetKeyboardQueue()->Push(InputEvent::Make(IK_LCONTROL, EVK_DOWN));
  w->OnKeyboard();
  w->OnKeyDown('0');
  const std::vector<std::string> macro = Texts(3011);
  ASSERT_EQ(macro.size(), 1u);
  EXPECT_NE(macro[0].find("/good"), std::string::npos);
  m_pClient->ClearPending();
  w->GetKeyboardQueue()->Push(InputEvent::Make(IK_LCONTROL, EVK_UP));
  w->OnKeyboard();
  w->OnKeyDown('0');
  EXPECT_EQ(Texts(3011, 2, 300).size(), 1u);
}

TEST_F(WaitingRoomWiringTest, EnteringAfterTheWindowWasAwayClearsTheFlagAndMakesTheBoxAndF3Starts) {
  FlagApp app;
  app.m_nDeactivated = 1;
  SetScreenApp(&app);
  StateWaiting* w = EnterRoom({});
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(app.m_nDeactivated, 0);
  EXPECT_NE(w->GetChatBox(), nullptr);
  // F3: the host alone in the room starts.
  Received(4000);
  m_pClient->ClearPending();
  w->OnKeyDown(0x72);
  EXPECT_EQ(Received(4010).size(), 1u);
}

}  // namespace
}  // namespace playscreens
