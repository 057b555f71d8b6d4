// The login and channel handlers with scripted messages: the two login replies and their notices,
// the key replies, the channel list and channel entry, the announcement text, and the replies that
// come while no planet is chosen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "HandlersFixture.h"
#include "Platform/StringTable.h"
#include "Platform/Text.h"

namespace {

using namespace handlertest;

srv::MessageWriter Result(int32_t result) {
  srv::MessageWriter w;
  w.U32(static_cast<uint32_t>(result));
  return w;
}

class LoginHandlers : public HandlerTest {};

TEST_F(LoginHandlers, AccountLoginAnswersShowTheirNoticesAndAlwaysEndTheSession) {
  struct Case {
    int32_t result;
    uint32_t code;  // of the notice, when there is one
    std::string notice;
    bool posted;
  };
  const Case cases[] = {
      {-101, 0, "-101 Error. Please inquire of Administrator.", true},
      {-1, POPUP_CODE_DISCONNECT_ALT, plat::StringResource(65), true},
      {-9, 0, "", true},  // a result the client has no text for: the screen is still told
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.result);
    host.Forget();
    g_GameData.m_nConnState = CONN_CONNECTING;
    Receive(ACK_ACCOUNT_LOGIN, Result(test.result));
    EXPECT_EQ(g_GameData.m_nConnState.load(), CONN_NONE);
    EXPECT_EQ(host.leaves, 0);
    EXPECT_TRUE(host.screens.empty());
    ASSERT_EQ(host.popups.size(), test.notice.empty() ? 0u : 1u);
    if (!test.notice.empty()) {
      EXPECT_EQ(host.popups[0].kind, uint32_t(POPUP_MESSAGE));
      EXPECT_EQ(host.popups[0].code, test.code);
      EXPECT_EQ(host.popups[0].text, test.notice);
    }
    EXPECT_EQ(host.Packets(), (Packets{{ACK_ACCOUNT_LOGIN, 0, 0}}));
  }

  // Accepted: the ticket is kept, the login server is left and the channel screen asked for; the
  // screen is told nothing.
  host.Forget();
  g_GameData.m_nConnState = CONN_CONNECTING;
  srv::MessageWriter ok;
  ok.U32(0).U32(0xCAFE1234);
  Receive(ACK_ACCOUNT_LOGIN, ok);
  EXPECT_EQ(g_GameData.m_nLoginTicket, 0xCAFE1234u);
  EXPECT_EQ(host.leaves, 1);
  // The session ends before the login server is left: the server's closing is no lost connection.
  EXPECT_EQ(host.phaseAtLeave, CONN_NONE);
  EXPECT_EQ(host.screens, (std::vector<int32_t>{SCREEN_CHANNEL}));
  EXPECT_EQ(g_GameData.m_nConnState.load(), CONN_NONE);
  EXPECT_TRUE(host.Packets().empty());
  EXPECT_TRUE(host.popups.empty());
}

TEST_F(LoginHandlers, GameLoginAsksForTheChannelsOnceAndExplainsRefusals) {
  g_GameData.m_nPlanet = 3;
  Receive(ACK_GAME_LOGIN, Result(0));
  EXPECT_EQ(host.SentOpcodes(), (std::vector<uint16_t>{REQ_CHANNEL_LIST}));
  EXPECT_TRUE(host.Packets().empty());
  EXPECT_EQ(g_GameData.m_bLoggedIn.load(), 1);

  // The planet's channels are there already: the screen shows them again.
  host.Forget();
  g_GameData.m_bPlanetJoined[3] = 1;
  Receive(ACK_GAME_LOGIN, Result(0));
  EXPECT_TRUE(host.sent.empty());
  EXPECT_EQ(host.Packets(), (Packets{{ACK_CHANNEL_LIST, 0, 0}}));

  struct Case {
    int32_t result;
    uint32_t code;
    std::string notice;
  };
  const Case cases[] = {
      {-101, 0, "-101 Error. Please inquire of Administrator."},
      {-1, POPUP_CODE_DISCONNECT_ALT, plat::StringResource(65)},
      {-2, POPUP_CODE_DISCONNECT_ALT, plat::StringResource(66)},
      {-5, 0, ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.result);
    host.Forget();
    Receive(ACK_GAME_LOGIN, Result(test.result));
    ASSERT_EQ(host.popups.size(), test.notice.empty() ? 0u : 1u);
    if (!test.notice.empty()) {
      EXPECT_EQ(host.popups[0].code, test.code);
      EXPECT_EQ(host.popups[0].text, test.notice);
    }
    EXPECT_EQ(host.Packets(), (Packets{{ACK_GAME_LOGIN, 0, 0}}));
    EXPECT_TRUE(host.sent.empty());
  }
}

TEST_F(LoginHandlers, RepliesWhileNoPlanetIsChosenAreIgnored) {
  srv::MessageWriter list;
  list.U32(1).U16(0).U16(7).U32(100).U32(5).U8(1);
  for (int32_t planet : {PLANET_NONE, -1, 9, 1 << 20}) {
    SCOPED_TRACE(planet);
    g_GameData.m_nPlanet = planet;
    Receive(ACK_GAME_LOGIN, Result(0));
    Receive(ACK_GAME_LOGIN, Result(-1));
    Receive(ACK_CHANNEL_LIST, list);
    EXPECT_EQ(g_GameData.m_bLoggedIn.load(), 0);
    EXPECT_EQ(g_GameData.m_Channels.m_nCount, 0u);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(host.popups.empty());
  }
}

TEST_F(LoginHandlers, ChannelListKeepsAtMost300RowsOf16BytesAndCopiesThemToThePlanet) {
  g_GameData.m_nPlanet = 2;
  srv::MessageWriter w;
  w.U32(2).U16(1).U16(31).U32(0xAABBCCDD).U32(99).U8(1);
  w.U16(1).U16(32).U32(7).U32(100).U8(0);
  Receive(ACK_CHANNEL_LIST, w);
  ASSERT_EQ(g_GameData.m_Channels.m_nCount, 2u);
  const ChannelRow& row = g_GameData.m_Planets[2][1];
  EXPECT_EQ(row.m_wServer, 1);
  EXPECT_EQ(row.m_wChannelId, 32);
  EXPECT_EQ(row.m_nCapacity, 7u);
  EXPECT_EQ(row.m_nUsers, 100u);
  EXPECT_EQ(row.m_byOpen, 0);
  EXPECT_EQ(std::memcmp(&g_GameData.m_Planets[2][0], &g_GameData.m_Channels.m_Rows[0], sizeof(ChannelRow)), 0);
  for (uint8_t pad : row.m_Pad) EXPECT_EQ(pad, 0);        // 13 bytes on the wire, three zero bytes kept
  EXPECT_EQ(g_GameData.m_Planets[1][0].m_wChannelId, 0);  // other planets untouched
  EXPECT_EQ(host.Packets(), (Packets{{ACK_CHANNEL_LIST, 0, 0}}));

  // A list of 301 rows, and one whose count promises more rows than it carries.
  srv::MessageWriter many;
  many.U32(301);
  for (uint32_t i = 0; i < 301; ++i) many.U16(uint16_t(i / 30)).U16(uint16_t(i + 1)).U32(0).U32(i).U8(1);
  Receive(ACK_CHANNEL_LIST, many);
  EXPECT_EQ(g_GameData.m_Channels.m_nCount, 300u);
  EXPECT_EQ(g_GameData.m_Planets[2][299].m_wChannelId, 300);
  srv::MessageWriter lying;
  lying.U32(0xFFFFFFFF).U16(0).U16(5).U32(0).U32(0).U8(1);
  Receive(ACK_CHANNEL_LIST, lying);
  EXPECT_EQ(g_GameData.m_Channels.m_nCount, 1u);
  // The places behind the count are copied as they stand.
  EXPECT_EQ(g_GameData.m_Planets[2][299].m_wChannelId, 300);
}

TEST_F(LoginHandlers, ChannelEntryAsksForTheMusicOrTellsWhyNot) {
  srv::MessageWriter entered;
  entered.U32(0).U32(2).U32(4711);
  Receive(ACK_CHANNEL_ENTER, entered);
  EXPECT_EQ(g_GameData.m_nChannelSongMode, 2u);
  EXPECT_EQ(g_GameData.m_nRanking, 4711u);
  EXPECT_EQ(host.SentOpcodes(), (std::vector<uint16_t>{REQ_MUSIC_LIST}));
  EXPECT_TRUE(host.messages.empty());
  srv::MessageWriter oddMode;
  oddMode.U32(0).U32(7).U32(1);
  Receive(ACK_CHANNEL_ENTER, oddMode);
  EXPECT_EQ(g_GameData.m_nChannelSongMode, 0u);

  struct Case {
    int32_t result;
    uint32_t reason;
    const char* notice;  // null: nothing at all
  };
  const Case cases[] = {
      {1, 0, "Channel full"},
      {1, 1, "Please select other free server"},
      {1, 2, nullptr},
      {-4, 0, "Channel full"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.result * 10 + int(test.reason));
    host.Forget();
    srv::MessageWriter w;
    w.U32(static_cast<uint32_t>(test.result)).U32(test.reason);
    Receive(ACK_CHANNEL_ENTER, w);
    EXPECT_TRUE(host.sent.empty());
    if (test.notice == nullptr) {
      EXPECT_TRUE(host.messages.empty());
      EXPECT_TRUE(host.popups.empty());
      continue;
    }
    EXPECT_EQ(host.Packets(), (Packets{{ACK_CHANNEL_ENTER, 0, 0}}));
    ASSERT_EQ(host.popups.size(), 1u);
    EXPECT_EQ(host.popups[0].code, 0u);
    EXPECT_EQ(host.popups[0].text, test.notice);
  }
}

TEST_F(LoginHandlers, KeyRepliesStoreTheirBlocksInTheirOwnOrder) {
  uint8_t login[32], second[16];
  for (int i = 0; i < 32; ++i) login[i] = uint8_t(0x40 + i);
  for (int i = 0; i < 16; ++i) second[i] = uint8_t(0x90 + i);
  srv::MessageWriter account;
  account.U16(1).U8(2).Bytes(login, 32).Bytes(second, 16);
  Receive(ACK_ACCOUNT_KEY, account);
  EXPECT_EQ(std::memcmp(g_GameData.m_SessionKey, login, 32), 0);
  EXPECT_EQ(std::memcmp(g_GameData.m_SessionKey2, second, 16), 0);

  g_GameData.Clear();
  srv::MessageWriter game;
  game.U16(1).U8(2).Bytes(second, 16).Bytes(login, 32);
  Receive(ACK_GAME_KEY, game);
  EXPECT_EQ(g_GameData.m_SessionKey[0], 0x40);  // the login mask byte
  EXPECT_EQ(std::memcmp(g_GameData.m_SessionKey2, second, 16), 0);
  EXPECT_EQ(host.Packets(), (Packets{{ACK_ACCOUNT_KEY, 0, 0}, {ACK_GAME_KEY, 0, 0}}));
}

TEST_F(LoginHandlers, AnnouncementsPadTheSenderAndBoundEveryPart) {
  srv::MessageWriter w;
  w.Str("Bob").U8(2).Str("hello all");
  Receive(EVT_ANNOUNCE, w);
  EXPECT_STREQ(g_GameData.m_strAnnounce.GetText(), "[         Bob] hello all");
  EXPECT_EQ(g_GameData.m_byAnnounceKind, 2);
  EXPECT_EQ(host.Packets(), (Packets{{EVT_ANNOUNCE, 0, 0}}));

  // The width pads; it never cuts, and nothing longer than its field gets through.
  const std::string sender(300, 'S'), text(5000, 't');
  srv::MessageWriter huge;
  huge.Str(sender).U8(9).Str(text);
  Receive(EVT_ANNOUNCE, huge);
  const std::string stored = g_GameData.m_strAnnounce.GetText();
  EXPECT_EQ(stored, "[" + std::string(63, 'S') + "] " + std::string(1023, 't'));
}

}  // namespace
