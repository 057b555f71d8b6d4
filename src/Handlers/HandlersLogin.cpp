// The handlers of the login and channel messages: the two logins, the key replies, the channel
// list and channel entry, and the announcements.
#include <cstring>

#include "Handlers/HandlerSupport.h"
#include "Vocabulary/StateIds.h"

namespace handlers {

namespace {

constexpr uint32_t IDS_NO_SUCH_ACCOUNT = 65;  // unknown account id or wrong password
constexpr uint32_t IDS_ALREADY_IN_GAME = 66;
constexpr const char* kTextAdministrator = "-101 Error. Please inquire of Administrator.";
constexpr const char* kTextOtherServer = "Please select other free server";
constexpr const char* kTextChannelFull = "Channel full";

// The chosen planet, or -1 while none is chosen: the game login and the channel list are asked for
// only once a planet is, so either reply without one is not ours.
int ChosenPlanet(const HandlerContext& c) {
  const int32_t planet = c.data->m_nPlanet;
  return planet >= 0 && planet < PLANET_COUNT ? planet : -1;
}

}  // namespace

void OnGameLogin(HandlerContext& c, Packet& p) {
  int32_t result = 0;
  ReadGameLoginReply(p, result);
  const int planet = ChosenPlanet(c);
  if (planet < 0) return;
  if (result == 0) {
    // A planet whose channels arrived before shows them again without asking.
    if (c.data->m_bPlanetJoined[planet] != 0)
      Post(c, ACK_CHANNEL_LIST);
    else
      SendEmpty(c, REQ_CHANNEL_LIST);
    c.data->m_bLoggedIn = 1;
    return;
  }
  if (result == -101)
    Notice(c, 0, kTextAdministrator);
  else if (result == -1)
    Notice(c, POPUP_CODE_DISCONNECT_ALT, StringEntry(IDS_NO_SUCH_ACCOUNT).text);
  else if (result == -2)
    Notice(c, POPUP_CODE_DISCONNECT_ALT, StringEntry(IDS_ALREADY_IN_GAME).text);
  Post(c, ACK_GAME_LOGIN);
}

void OnChannelList(HandlerContext& c, Packet& p) {
  const int planet = ChosenPlanet(c);
  if (planet < 0) return;
  ChannelTable& table = c.data->m_Channels;
  ReadChannelList(p, table);
  // All row places are copied, those beyond the count as they stand.
  static_assert(sizeof c.data->m_Planets[0] == sizeof table.m_Rows);
  std::memcpy(c.data->m_Planets[planet], table.m_Rows, sizeof table.m_Rows);
  Post(c, ACK_CHANNEL_LIST);
}

void OnChannelEnter(HandlerContext& c, Packet& p) {
  ChannelEnterReply reply;
  ReadChannelEnterReply(p, reply);
  if (reply.result == 0) {
    c.data->m_nChannelSongMode = reply.songMode == 1 || reply.songMode == 2 ? reply.songMode : 0;
    c.data->m_nRanking = reply.ranking;
    SendEmpty(c, REQ_MUSIC_LIST);
    return;
  }
  if (reply.result == 1 && reply.reason > 1) return;
  Post(c, ACK_CHANNEL_ENTER);
  Notice(c, 0, reply.result == 1 && reply.reason == 1 ? kTextOtherServer : kTextChannelFull);
}

void OnAccountLogin(HandlerContext& c, Packet& p) {
  AccountLoginReply reply;
  ReadAccountLoginReply(p, reply);
  // No session any more, before the login server is left: its closing, which may be seen on the
  // network thread as soon as the leave is sent, brings no disconnect notice.
  c.data->m_nConnState = CONN_NONE;
  if (reply.result == -101) {
    Notice(c, 0, kTextAdministrator);
  } else if (reply.result == -1) {
    Notice(c, POPUP_CODE_DISCONNECT_ALT, StringEntry(IDS_NO_SUCH_ACCOUNT).text);
  } else if (reply.result == 0) {
    c.data->m_nLoginTicket = reply.ticket;
    c.host->LeaveLoginServer();
    c.host->RequestScreen(SCREEN_CHANNEL);
  }
  if (reply.result != 0) Post(c, ACK_ACCOUNT_LOGIN);
}

void OnKeyReply(HandlerContext& c, Packet& p) {
  KeyReply reply;
  ReadKeyReply(p, reply);
  std::memcpy(c.data->m_SessionKey, reply.loginKey, sizeof reply.loginKey);
  std::memcpy(c.data->m_SessionKey2, reply.secondKey, sizeof reply.secondKey);
  Post(c, p.GetOpcode());
}

void OnAnnounce(HandlerContext& c, Packet& p) {
  Announcement announcement;
  ReadAnnounce(p, announcement);
  c.data->m_byAnnounceKind = announcement.kind;
  char text[sizeof announcement.sender + sizeof announcement.text + 8];
  FormatText(text, sizeof text, "[%12s] %s", announcement.sender, announcement.text);
  c.data->m_strAnnounce.SetText(text);
  Post(c, EVT_ANNOUNCE);
}

}  // namespace handlers
