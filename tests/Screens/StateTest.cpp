// The screen base: controls built from the layout and its rectangle file, found by position or id,
// their notifications turned into the screen's operations, the program-wide popup codes, and what
// leaving the screen takes down.
#include "Screens/State.h"

#include "Controls/Button.h"
#include "Controls/ScrollBar.h"
#include "Display/Drawable.h"
#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "ScreensFixture.h"

namespace screenstest {
namespace {

class StateTest : public ScreensTest {};

TEST_F(StateTest, NotificationsBecomeTheScreensOperations) {
  RecordingScreen screen;
  struct Case {
    int32_t type;
    const char* call;
  };
  for (const Case& c : {Case{1, "press 7 0 0"}, Case{2, "command 7 0 0"}, Case{3, "double 7 0 0"},
                        Case{4, "hover 7 0 0"}, Case{5, "move 7 0 0"}, Case{13, "forward 7 18 3"},
                        Case{14, "back 7 19 -3"}, Case{11, nullptr}, Case{12, nullptr}}) {
    g_Calls.clear();
    screen.OnNotify(c.type, 7, c.type == 13 ? 18 : 19, c.type == 13 ? 3 : -3);
    if (c.call)
      EXPECT_EQ(g_Calls, std::vector<std::string>{c.call}) << c.type;
    else
      EXPECT_TRUE(g_Calls.empty()) << c.type;  // enter and leave change button frames only
  }
}

// Screen 3: a background, a definition of kind 0, a push button, a scroll bar whose group holds its
// four parts, a scroll bar of the same sub-kind among them (its group would be its own), and a
// child of a kind that makes nothing.
assets::LayoutRecord LobbyLayout() {
  assets::LayoutRecord r;
  r.label = "STATE";
  r.key = SCREEN_LOBBY;
  r.name = "Lobby.rct";
  r.defs = {{0x13100001, "Back.kxs"}, {0x13000002, ""}, {0x13200003, "Button.kxs"}, {0x13021004, "RV_SBS_VERT 10 30"}};
  assets::LayoutGroup parts;
  parts.key = 0x21000;
  parts.defs = {{0x13200005, "Button.kxs"}, {0x13200006, "Button.kxs"},      {0x13102007, "Button.kxs"},
                {0x13100008, "Button.kxs"}, {0x13021009, "RV_SBS_VERT 1 2"}, {0x13F0000A, ""}};
  r.groups = {parts};
  return r;
}

testsupport::ArchiveFiles LobbyFiles() {
  // 4: the bar; 5 to 8 its parts, relative to the bar; 9 the nested bar.
  return {{"Lobby.rct", assets::WriteHitRects({Rect{0, 0, 800, 600}, Rect{0, 0, 0, 0}, Rect{100, 100, 150, 120},
                                               Rect{700, 100, 720, 300}, Rect{0, 0, 20, 20}, Rect{0, 180, 20, 200},
                                               Rect{0, 20, 20, 40}, Rect{0, 20, 20, 180}, Rect{0, 0, 5, 5}})}};
}

TEST_F(StateTest, EnteringBuildsTheLayoutsControlsWithTheirRectanglesAndChildren) {
  Start({}, {LobbyLayout()}, LobbyFiles());
  RecordingScreen* screen = Show(SCREEN_LOBBY);
  ASSERT_NE(screen, nullptr);
  // The definition of kind 0 makes nothing and takes no position.
  ASSERT_EQ(screen->GetControls().size(), 3u);
  EXPECT_EQ(screen->FindControl(1)->GetGroupId(), 0x13100001u);
  EXPECT_EQ(screen->FindControl(2)->GetGroupId(), 0x13200003u);
  EXPECT_EQ(screen->FindControl(0x13200003), screen->FindControl(2));
  EXPECT_EQ(screen->FindControl(4), nullptr);
  EXPECT_EQ(screen->FindControl(0x13200005), nullptr);  // children are not searched
  EXPECT_EQ(screen->FindControl(2)->GetRect().left, 100);

  auto* bar = dynamic_cast<ScrollBar*>(screen->FindControl(0x13021004));
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetChildCount(), 6);
  EXPECT_EQ(bar->GetChild(5), nullptr);  // the unknown kind
  // A part has its own rectangle and its hit rectangle moved by the bar's origin.
  Rect hit;
  Core().input->GetRect(&hit, 0x13200006);
  EXPECT_EQ(hit.top, 280);
  EXPECT_EQ(bar->GetChild(1)->GetRect().top, 280);
  EXPECT_DOUBLE_EQ(bar->GetPixelsPerStep(), 7.0);
  // The nested bar found the group its parent is built from and got no children from it.
  EXPECT_EQ(bar->GetChild(4)->GetChildCount(), 0);

  // Push buttons go back to their normal face.
  Drawable* face = screen->FindControl(2)->GetDrawable();
  face->SetFrame(2, 0);
  screen->ResetPushButtons();
  EXPECT_EQ(face->GetCurrentFrame(), 0);

  // Leaving takes everything down: no control is left registered for input, the screen's images
  // and the drawables of its layer go.
  EXPECT_GT(Core().input->GetLayerObjects(INPUT_LAYER_SCREEN).GetCount(), 0);
  Core().states->RequestScreen(SCREEN_PLANET);
  Core().Frame();
  EXPECT_EQ(Core().input->GetLayerObjects(INPUT_LAYER_SCREEN).GetCount(), 1);  // the new screen's button
  EXPECT_EQ(Core().display->GetLayerSize(0), 0);
}

TEST_F(StateTest, ClickingAScreenButtonReachesTheScreen) {
  Start();
  Show(SCREEN_LOBBY);
  g_Calls.clear();
  Core().MoveTo(120, 110);
  Core().Button(true);
  Core().Button(false);
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"press 13200002 0 0", "command 13200002 0 0"}));
}

TEST_F(StateTest, TheProgramWideCodesAnswerOnlyAYes) {
  Start();
  RecordingScreen* screen = Show(SCREEN_LOBBY);
  for (int code : {POPUP_CODE_CURSOR_TOGGLE, POPUP_CODE_DISCONNECT, POPUP_CODE_QUIT, POPUP_CODE_DISCONNECT_ALT})
    screen->OnPopupResult(POPUP_CONFIRM, code, 0, 0);
  EXPECT_TRUE(m_App.toggles.empty());
  EXPECT_EQ(Core().states->GetNextScreen(), 0);

  // The cursor question: the switch without asking again.
  screen->OnPopupResult(POPUP_CONFIRM, POPUP_CODE_CURSOR_TOGGLE, 1, 0);
  EXPECT_EQ(m_App.toggles, std::vector<int>{0});

  // Leaving the server while logged in: disconnected, the player record and the planet's channel
  // table reset, then channel selection.
  g_GameData.m_bLoggedIn = 1;
  g_GameData.m_nPlanet = 2;
  g_GameData.m_bPlanetJoined[2] = 1;
  g_GameData.m_Planets[2][5].m_nUsers = 40;
  g_GameData.m_bLobbyChecked = 1;
  g_MyInfo.m_nLevel = 9;
  screen->OnPopupResult(POPUP_MESSAGE, POPUP_CODE_DISCONNECT, 1, 0);
  EXPECT_EQ(m_App.disconnects, 1);
  EXPECT_EQ(g_GameData.m_bPlanetJoined[2], 0);
  EXPECT_EQ(g_GameData.m_Planets[2][5].m_nUsers, 0u);
  EXPECT_EQ(g_GameData.m_bLobbyChecked, 0);
  EXPECT_EQ(g_MyInfo.m_nLevel, 0u);
  EXPECT_EQ(Core().states->GetNextScreen(), SCREEN_CHANNEL);

  // Not logged in: no disconnect; on the login screen it is reset in place.
  g_GameData.m_bLoggedIn = 0;
  RecordingScreen* login = Show(SCREEN_LOGIN);
  g_GameData.m_nConnState = CONN_CONNECTING;
  g_Calls.clear();
  login->OnPopupResult(POPUP_MESSAGE, POPUP_CODE_DISCONNECT_ALT, 1, 0);
  EXPECT_EQ(m_App.disconnects, 1);
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"result 1 4095 1", "end connecting 0"}));
  EXPECT_EQ(g_GameData.m_nConnState, CONN_NONE);
  EXPECT_EQ(Core().states->GetNextScreen(), 0);

  // The quit question ends the program through screen 19.
  login->OnPopupResult(POPUP_CONFIRM, POPUP_CODE_QUIT, 1, 0);
  EXPECT_EQ(Core().states->GetNextScreen(), SCREEN_QUIT);
  g_GameData.Clear();
  g_MyInfo.Reset();
}

}  // namespace
}  // namespace screenstest
