// The channel screen: the planet's channels in pages of twenty (at most fifteen pages), the
// channel entry with its server number and the refusals of full and closed channels, a refused
// entry shown full, the planet tabs, the game login after the key reply, the network notices that
// reset the planet, the slide of the panel and what the first visit alone shows.
#include "Screens/StateChannel.h"

#include "Controls/Control.h"
#include "Display/Drawable.h"
#include "Network/GameClient.h"
#include "Network/GameData.h"
#include "Network/Protocol.h"
#include "Platform/StringTable.h"
#include "Screens/ChannelWidgets.h"
#include "ConnectingFixture.h"

namespace screenstest {
namespace {

constexpr uint32_t kOwner = 0x19000000;

class StateChannelTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    g_GameData.Clear();
    StateChannel::ResetRun();
    RegisterScreen(SCREEN_CHANNEL, [] { return static_cast<StateBase*>(new StateChannel()); });
    // The layout: the panel, the rows (each with a background and nine pictures), the buttons,
    // the tabs, the exit, the planet number, the page digits, the openings and the notice.
    std::vector<Rect> rects(130, Rect{0, 0, 0, 0});
    auto set = [&](uint32_t n, Rect r) { rects[n - 1] = r; };
    set(1, {0, 0, 800, 600});
    set(25, {20, 170, 540, 500});
    set(26, {20, 170, 540, 500});
    set(27, {560, 40, 780, 564});
    for (uint32_t k = 0; k < 9; ++k) set(28 + k, {20, 60, 80, 150});
    for (uint32_t k = 0; k < 8; ++k)
      set(73 + k, Rect{20 + 66 * static_cast<int>(k), 60, 80 + 66 * static_cast<int>(k), 150});
    set(81, {20, 530, 160, 566});
    set(82, {600, 532, 740, 558});
    set(83, {580, 502, 620, 524});
    set(84, {720, 502, 760, 524});
    set(85, {680, 46, 770, 62});
    for (uint32_t k = 0; k < 4; ++k)
      set(86 + k, Rect{640 + 16 * static_cast<int>(k), 506, 656 + 16 * static_cast<int>(k), 522});
    for (uint32_t i = 0; i < 20; ++i)
      set(90 + i, Rect{570, 76 + 21 * static_cast<int>(i), 770, 96 + 21 * static_cast<int>(i)});
    set(110, {0, 0, 200, 20});
    for (uint32_t i = 1; i < 10; ++i) set(110 + i, Rect{10 * static_cast<int>(i), 2, 10 * static_cast<int>(i) + 8, 12});
    assets::LayoutRecord r;
    r.label = "STATE";
    r.key = SCREEN_CHANNEL;
    r.name = "Channel.rct";
    r.defs = {{kOwner | 0x100001, "Back.kxs"},   {kOwner | 0x500019, "Notice.kxs"}, {kOwner | 0x50001A, "Notice.kxs"},
              {kOwner | 0x50001B, "Panel.kxs"},  {kOwner | 0x500055, "Frames.kxs"}, {kOwner | 0x200052, "Button.kxs"},
              {kOwner | 0x200053, "Button.kxs"}, {kOwner | 0x200054, "Button.kxs"}, {kOwner | 0x600051, ""}};
    for (uint32_t k = 0; k < 4; ++k) r.defs.push_back({kOwner | (0x500056 + k), "Frames.kxs"});
    for (uint32_t k = 0; k < 9; ++k) r.defs.push_back({kOwner | (0x50001C + k), "Opening.kxs"});
    r.defs.push_back({kOwner | 0x500040, "Opening.kxs"});  // the first tab's selected highlight
    for (uint32_t k = 0; k < 8; ++k) r.defs.push_back({kOwner | (0x600049 + k), ""});
    for (uint32_t i = 0; i < 20; ++i) r.defs.push_back({kOwner | 0x1A000 | 0x10000 | (90 + i), ""});
    assets::LayoutGroup rows;
    rows.key = 0x1A000;
    for (uint32_t i = 0; i < 10; ++i) rows.defs.push_back({kOwner | 0x100000 | (110 + i), "Frames.kxs"});
    r.groups.push_back(rows);
    Start({DialogLayout(POPUP_MESSAGE), DialogLayout(POPUP_CONFIRM)}, {r},
          {{"Channel.rct", assets::WriteHitRects(rects)},
           {"Panel.kxs", Picture(1, 220, 524, 560, 40)},
           {"Notice.kxs", Picture(3, 520, 330, 20, 170)},
           {"Opening.kxs", Picture(3, 60, 90, 20, 60)},
           {"Frames.kxs", Picture(20, 8, 8)}});
  }
  void TearDown() override {
    g_GameData.Clear();
    StateChannel::ResetRun();
    ScreensTest::TearDown();
  }

  StateChannel* ShowChannel() {
    Core().states->RequestScreen(SCREEN_CHANNEL);
    Core().Frame();
    return dynamic_cast<StateChannel*>(Core().states->GetScreen());
  }
  // Frames until the panel has slid in (or the time is up).
  void SlideIn(StateChannel* channel) {
    for (int i = 0; i < 100 && channel->IsSliding(); ++i) Core().Frame(60);
  }
  // A planet whose channel list came: servers, logged in, channels with users c and open.
  void Joined(int planet, int servers, StateChannel* channel) {
    g_GameData.m_nPlanet = planet;
    g_GameData.m_byServerCounts[planet] = static_cast<uint8_t>(servers);
    for (int c = 0; c < CHANNEL_ROWS; ++c) {
      ChannelRow& row = g_GameData.m_Planets[planet][c];
      row.m_wChannelId = static_cast<uint16_t>(c);
      row.m_nUsers = static_cast<uint32_t>(c % 100);
      row.m_byOpen = 1;
    }
    g_GameData.m_bLoggedIn = 1;
    channel->OnPacket(MSG_PACKET, ACK_CHANNEL_LIST, 0, 0);
  }
  std::string Notice(uint32_t* code = nullptr) { return TakeNotice(Core(), code); }
  void ClickRow(StateChannel* channel, int row) {
    channel->OnCommand(StateChannel::kFirstRow + static_cast<uint32_t>(row));
  }

  ConnectingApp m_Channel;
  GameClient m_Client;  // never connected: requests are only recorded as awaited
};

TEST_F(StateChannelTest, RowsShowThePlanetsChannelsInPagesOfTwentyAndAtMostFifteenPages) {
  StateChannel* channel = ShowChannel();
  ASSERT_NE(channel, nullptr);
  Joined(0, 3, channel);
  EXPECT_EQ(StateChannel::KeptState().pageCount, 3);
  EXPECT_EQ(channel->GetRow(5)->GetNumber(), 6u);
  channel->OnCommand(StateChannel::kPrevPage);  // page 0 of 3: the last page
  EXPECT_EQ(StateChannel::KeptState().page, 2);
  EXPECT_EQ(channel->GetRow(0)->GetNumber(), 41u);
  channel->OnCommand(StateChannel::kNextPage);
  EXPECT_EQ(StateChannel::KeptState().page, 0);

  // However many servers the command line gives, the pages end with the table's 300 rows.
  g_GameData.m_byServerCounts[0] = 40;
  channel->OnPacket(MSG_PACKET, ACK_CHANNEL_LIST, 0, 0);
  EXPECT_EQ(StateChannel::KeptState().pageCount, StateChannel::kMaxPages);
  channel->OnCommand(StateChannel::kPrevPage);
  EXPECT_EQ(StateChannel::KeptState().page, 14);
  EXPECT_EQ(channel->GetRow(19)->GetNumber(), 300u);

  // No server: no pages, and the page buttons do nothing.
  g_GameData.m_byServerCounts[0] = 0;
  channel->OnPacket(MSG_PACKET, ACK_CHANNEL_LIST, 0, 0);
  channel->OnCommand(StateChannel::kNextPage);
  EXPECT_EQ(StateChannel::KeptState().page, 0);
  EXPECT_TRUE(channel->GetRow(0)->IsEmpty());
}

TEST_F(StateChannelTest, EnteringAChannelSendsItsServerAndIdUnlessItIsFullOrClosed) {
  StateChannel* channel = ShowChannel();
  Joined(2, 3, channel);
  channel->OnCommand(StateChannel::kNextPage);
  ClickRow(channel, 19);  // channel 39: 39 users
  channel->OnCommand(StateChannel::kEnterButton);
  EXPECT_TRUE(Awaits(ACK_CHANNEL_ENTER));
  EXPECT_EQ(g_GameData.m_nPlanetChannel, 39);
  EXPECT_EQ(g_GameData.m_nServerNumber, 1u);
  EXPECT_EQ(g_GameData.m_nChannel, 2 * 300 + 39);
  m_Client.ClearPending();

  struct Case {
    uint32_t users;
    uint8_t open;
    uint32_t entry;  // 0: sent
  } cases[] = {{99, 1, 0}, {100, 1, 71}, {250, 1, 71}, {5, 0, 31}};
  for (const Case& c : cases) {
    g_GameData.m_Planets[2][39].m_nUsers = c.users;
    g_GameData.m_Planets[2][39].m_byOpen = c.open;
    channel->OnCommand(StateChannel::kEnterButton);
    uint32_t code = 0;
    EXPECT_EQ(Notice(&code), c.entry ? Entry(c.entry) : "") << c.users;
    if (c.entry) EXPECT_EQ(code, 0x52u);
    EXPECT_EQ(Awaits(ACK_CHANNEL_ENTER), c.entry == 0) << c.users;
    m_Client.ClearPending();
  }
}

TEST_F(StateChannelTest, ARefusedEntryShowsTheChannelFullUntilTheNextList) {
  StateChannel* channel = ShowChannel();
  Joined(0, 1, channel);
  ClickRow(channel, 3);
  channel->OnCommand(StateChannel::kEnterButton);
  channel->OnPacket(MSG_PACKET, ACK_CHANNEL_ENTER, 0, 0);
  EXPECT_EQ(g_GameData.m_Planets[0][3].m_nUsers, 100u);
  EXPECT_EQ(channel->GetRow(3)->GetSegment(0), ChannelRowWidget::SEGMENT_FULL);
  m_Client.ClearPending();
  channel->OnCommand(StateChannel::kEnterButton);
  EXPECT_EQ(Notice(), Entry(71));
  // A refusal after the planet's table was forgotten names no row outside the tables.
  g_GameData.m_nChannel = PLANET_COUNT * CHANNEL_ROWS;
  channel->OnPacket(MSG_PACKET, ACK_CHANNEL_ENTER, 0, 0);
}

TEST_F(StateChannelTest, PlanetTabsConnectAgainAndSlideThePanelInUnlessItIsTheCurrentOne) {
  StateChannel* channel = ShowChannel();
  channel->OnCommand(StateChannel::kFirstTab + 3);
  EXPECT_EQ(g_GameData.m_nPlanet, 3);
  EXPECT_EQ(m_Channel.planets, std::vector<int>{3});
  EXPECT_TRUE(channel->IsSliding());
  Control* enter = channel->FindControl(StateChannel::kEnterButton);
  EXPECT_EQ(enter->GetDrawFlag(), 0);
  SlideIn(channel);
  EXPECT_EQ(enter->GetDrawFlag(), 1);
  EXPECT_EQ(channel->FindControl(StateChannel::kPanel)->GetDrawable()->GetX(), 0);

  Joined(3, 2, channel);
  channel->OnCommand(StateChannel::kNextPage);
  ClickRow(channel, 4);
  channel->OnCommand(StateChannel::kFirstTab + 3);  // the current planet while logged in
  EXPECT_EQ(m_Channel.planets.size(), 1u);
  EXPECT_EQ(StateChannel::KeptState().page, 1);

  g_GameData.m_nConnState = CONN_GAME_LOGIN;  // ignored while a login runs
  channel->OnCommand(StateChannel::kFirstTab + 5);
  EXPECT_EQ(g_GameData.m_nPlanet, 3);
  g_GameData.m_nConnState = CONN_NONE;

  m_Channel.connectResult = 0;
  channel->OnCommand(StateChannel::kFirstTab + 5);
  uint32_t code = 0;
  EXPECT_EQ(Notice(&code), Entry(31));
  EXPECT_EQ(code, (StateChannel::kFirstTab + 5) & 0xFFF);
  EXPECT_EQ(StateChannel::KeptState().page, 0);
  EXPECT_EQ(StateChannel::KeptState().row, 0);
  EXPECT_TRUE(channel->IsSliding());
}

TEST_F(StateChannelTest, TheGameLoginFollowsTheKeyReplyOnlyWhileConnected) {
  StateChannel* channel = ShowChannel();
  channel->OnCommand(StateChannel::kFirstTab);
  g_GameData.m_nConnState = CONN_CONNECTING;
  g_GameData.m_dwConnStateTime = Core().clock.ms;
  Core().Frame(1500);
  EXPECT_FALSE(Awaits(ACK_GAME_KEY));
  Core().Frame(600);
  EXPECT_TRUE(Awaits(ACK_GAME_KEY));
  g_GameData.m_nLoginTicket = 77;
  g_GameData.m_bLoggedIn = 1;
  channel->OnPacket(MSG_PACKET, ACK_GAME_KEY, 0, 0);
  EXPECT_TRUE(Awaits(ACK_GAME_LOGIN));
  EXPECT_EQ(g_GameData.m_nConnState.load(), CONN_GAME_LOGIN);
  EXPECT_EQ(g_GameData.m_bLoggedIn.load(), 0);

  m_Client.ClearPending();
  m_Channel.connected = 0;
  channel->SendRequest(REQ_GAME_LOGIN, 0);
  uint32_t code = 0;
  EXPECT_EQ(Notice(&code), Entry(31));
  EXPECT_EQ(code, static_cast<uint32_t>(POPUP_CODE_DISCONNECT_ALT));
  EXPECT_EQ(g_GameData.m_nConnState.load(), CONN_NONE);
  EXPECT_FALSE(Awaits(ACK_GAME_LOGIN));
}

TEST_F(StateChannelTest, NetworkNoticesForgetThePlanetsChannels) {
  StateChannel* channel = ShowChannel();
  Joined(4, 2, channel);
  channel->OnCommand(StateChannel::kNextPage);
  const int disconnects = m_Channel.disconnects;
  channel->OnPopupResult(POPUP_MESSAGE, POPUP_CODE_DISCONNECT, 1, 0);
  EXPECT_EQ(m_Channel.disconnects, disconnects + 1);
  EXPECT_EQ(g_GameData.m_bPlanetJoined[4], 0);
  EXPECT_EQ(g_GameData.m_Planets[4][25].m_nUsers, 0u);
  EXPECT_EQ(StateChannel::KeptState().page, 0);
  EXPECT_EQ(g_GameData.m_nConnState.load(), CONN_NONE);
  EXPECT_EQ(Core().states->GetNextScreen(), 0);  // the screen stays: no new request
}

TEST_F(StateChannelTest, OnlyTheFirstVisitShowsTheOpeningAndTheNotice) {
  StateChannel* channel = ShowChannel();
  Control* opening = channel->FindControl(StateChannel::kFirstOpening);
  ASSERT_NE(opening, nullptr);
  EXPECT_EQ(opening->GetDrawFlag(), 1);
  for (int i = 0; i < 20 && !channel->IsNoticeOpen(); ++i) Core().Frame(100);
  EXPECT_EQ(opening->GetDrawFlag(), 0);
  EXPECT_TRUE(channel->IsNoticeOpen());  // no browser engine: the notice area alone
  EXPECT_FALSE(channel->IsNoticeShown());
  EXPECT_EQ(StateChannel::KeptState().firstShow, 0);
  ClickRow(channel, 2);  // rows are not chosen while the notice is open
  EXPECT_EQ(StateChannel::KeptState().row, 0);

  Core().states->RequestScreen(SCREEN_INTRO);
  Core().Frame();
  channel = ShowChannel();
  for (int i = 0; i < 10; ++i) Core().Frame(100);
  EXPECT_FALSE(channel->IsNoticeOpen());
  EXPECT_FALSE(channel->FindControl(StateChannel::kNoticeAnimation)->GetDrawable()->IsPlaying());

  // The chosen planet's tab is lit on a later visit too (the hover tracker runs as layer 0 draws).
  g_GameData.m_nPlanet = 0;
  Core().states->RequestScreen(SCREEN_INTRO);
  Core().Frame();
  channel = ShowChannel();
  for (int i = 0; i < Core().display->GetLayerSize(0); ++i) Core().display->GetLayerEntry(0, i)->Update(Core().Back());
  Drawable* selected = channel->FindControl(StateChannel::kFirstTabSelected)->GetDrawable();
  EXPECT_TRUE(selected->IsVisible());
  EXPECT_EQ(selected->GetCurrentFrame(), 1);
}

}  // namespace
}  // namespace screenstest
