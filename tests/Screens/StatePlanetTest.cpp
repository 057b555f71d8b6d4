// The planet screen (never requested by the game): ten channel buttons a page over planet 0's
// table, the entry of an open channel with room, the notices of full and closed ones, the pages
// and the quit question.
#include "Screens/StatePlanet.h"

#include "ConnectingFixture.h"
#include "Network/GameData.h"
#include "Network/Protocol.h"
#include "Platform/Text.h"

namespace screenstest {
namespace {

class StatePlanetTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    g_GameData.Clear();
    RegisterScreen(SCREEN_PLANET, [] { return static_cast<StateBase*>(new StatePlanet()); });
    assets::LayoutRecord r;
    r.label = "STATE";
    r.key = SCREEN_PLANET;
    r.name = "Screen.rct";
    for (uint32_t i = 0; i < 10; ++i) r.defs.push_back({StatePlanet::kFirstButton + i, ""});
    Start({DialogLayout(POPUP_MESSAGE), DialogLayout(POPUP_CONFIRM)}, {r});
    for (int c = 0; c < CHANNEL_ROWS; ++c) {
      g_GameData.m_Planets[0][c].m_wChannelId = static_cast<uint16_t>(c);
      g_GameData.m_Planets[0][c].m_nUsers = 50;
      g_GameData.m_Planets[0][c].m_byOpen = 1;
    }
  }
  void TearDown() override {
    g_GameData.Clear();
    ScreensTest::TearDown();
  }
  StatePlanet* ShowPlanet() {
    Core().states->RequestScreen(SCREEN_PLANET);
    Core().Frame();
    return dynamic_cast<StatePlanet*>(Core().states->GetScreen());
  }

  ConnectingApp m_App2;
  GameClient m_Client;
};

TEST_F(StatePlanetTest, ChannelButtonsEnterOpenChannelsWithRoomAndTellTheOthers) {
  g_GameData.m_byServerCounts[0] = 3;
  g_GameData.m_nPlanetPage = 1;  // the page kept from before
  StatePlanet* planet = ShowPlanet();
  ASSERT_NE(planet, nullptr);
  EXPECT_EQ(planet->GetPage(), 1);
  planet->OnCommand(StatePlanet::kFirstButton + 4);  // channel 14
  EXPECT_TRUE(Awaits(ACK_CHANNEL_ENTER));
  EXPECT_EQ(g_GameData.m_nPlanetChannel, 14);
  m_Client.ClearPending();

  g_GameData.m_Planets[0][15].m_nUsers = 100;
  planet->OnCommand(StatePlanet::kFirstButton + 5);
  uint32_t code = 0;
  EXPECT_EQ(TakeNotice(Core(), &code),
            plat::Lit("채널 허용 인원이 초과된 상태라서 더 이상 들어갈 수 없습니다.\n다른 채널을 이용해 주세요."));
  EXPECT_EQ(code, (StatePlanet::kFirstButton + 5) & 0xFFF);
  g_GameData.m_Planets[0][16].m_byOpen = 0;
  planet->OnCommand(StatePlanet::kFirstButton + 6);
  EXPECT_EQ(TakeNotice(Core()), plat::Lit("서버에 접속할 수 없습니다."));
  EXPECT_FALSE(Awaits(ACK_CHANNEL_ENTER));
}

TEST_F(StatePlanetTest, PagesWrapAndStayWithinTheTable) {
  g_GameData.m_byServerCounts[0] = 3;
  StatePlanet* planet = ShowPlanet();
  planet->OnCommand(StatePlanet::kPrevPage);
  EXPECT_EQ(planet->GetPage(), 2);
  planet->OnCommand(StatePlanet::kNextPage);
  EXPECT_EQ(planet->GetPage(), 0);

  // A page kept beyond the servers is brought back within them when a channel is chosen; however
  // many servers there are, a page names rows of the 300 only.
  g_GameData.m_byServerCounts[0] = 255;
  g_GameData.m_nPlanetPage = 200;
  planet = ShowPlanet();
  planet->OnCommand(StatePlanet::kFirstButton + 9);
  EXPECT_EQ(planet->GetPage(), StatePlanet::kMaxPages - 1);
  EXPECT_EQ(g_GameData.m_nPlanetChannel, 299);
}

TEST_F(StatePlanetTest, TheQuitQuestionsYesLeaves) {
  StatePlanet* planet = ShowPlanet();
  planet->OnCommand(StatePlanet::kExitButton);
  Core().Frame();
  EXPECT_EQ(Core().states->GetPopupId(), static_cast<uint32_t>(POPUP_CONFIRM) << 16 | StatePlanet::kQuitCode);
  planet->OnPopupResult(POPUP_CONFIRM, StatePlanet::kQuitCode, 1, 0);
  EXPECT_EQ(Core().states->GetNextScreen(), SCREEN_QUIT);
}

}  // namespace
}  // namespace screenstest
