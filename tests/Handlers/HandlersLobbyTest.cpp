// The lobby handlers with scripted messages: lobby entry with the bag and the owned-item lists and
// its one retry, the room list and its row events with their bounds, room creation, the user list,
// chat, banner and whisper lines, leaving the lobby and the announcer's reply.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "HandlersFixture.h"
#include "Platform/Text.h"
#include "Web/NoticeText.h"

namespace {

using namespace handlertest;

// Each test feeds server messages through Receive into the handler table, then compares two
// things: the global records the handlers wrote and the requests the recording host collected. The
// fixture clears both sides before a test, but inside a test the records carry over from one
// message to the next, and several tests build on that. host.Forget() empties the collected
// requests between steps and leaves the global records as they are, so an expectation after it
// covers the newer messages while counters, names and lists still hold earlier results.
class LobbyHandlers : public HandlerTest {
 protected:
  // Builds an account the lobby handler accepts. Tests that need a refused one start from this and
  // spoil a field, so a change here reaches both kinds.
  static srv::LobbyAccount Account() {
    srv::LobbyAccount a;
    a.name = "Neo";
    a.model = 1;
    a.gems = 700, a.cash = 80, a.balanceC = 3, a.level = 12, a.afterLevel1 = 4, a.afterLevel2 = 5;
    a.afterLevel3 = 6, a.exp = 999, a.afterExp = 7, a.announceRight = 1;
    a.equipment.ids[10] = kBody;  // the body: category 5 is the list's eleventh id
    a.inventory[0] = kHat;
    a.inventory[1] = kAnnouncer;
    a.inventory[2] = kRing;
    a.ownedSongs = {3, 0x123};
    // The gift count is the top byte: 0x05FFFFFF gives 5. The lower 24 bits are all set so that
    // any of them leaking into the count would show.
    a.giftWord = 0x05FFFFFF;
    a.transferItems = {{1, 11, "cap"}};
    a.transferSongs = {{2, 22, "song"}};
    a.balanceD = 8, a.balanceE = 9;
    // Each pair is an item id and its count word. The entries cover separate cases: 0x10003 has a
    // bit above the low 16 and counts as 3, kSpeedRing is owned but not in the bag, kOddList has
    // list kind 7, 999 lies past the 46 catalogue items, and id 0 equals the id of an empty entry.
    a.ownedItems = {{kAnnouncer, 0x10003}, {kRing, 2}, {kSpeedRing, 1}, {kOddList, 4}, {999, 1}, {0, 5}};
    return a;
  }
  // Reduces owned-item list k to pairs of item id and bag slot, in list order, so a whole list
  // compares in one line. Counts are left out and are checked separately.
  static std::vector<std::pair<uint32_t, uint8_t>> List(int k) {
    std::vector<std::pair<uint32_t, uint8_t>> out;
    for (const OwnedItem& item : g_GameData.m_vItemLists[k]) out.emplace_back(item.m_nItemId, item.m_bySlot);
    return out;
  }
};

TEST_F(LobbyHandlers, LobbyEntryFillsTheRecordTheAccountTheBagAndTheOwnedItemLists) {
  Receive(ACK_LOBBY_ENTER, srv::LobbyEnterPayload(Account()));
  EXPECT_STREQ(g_MyInfo.m_szName, "Neo");
  EXPECT_EQ(g_MyInfo.m_byModelKind, 1);
  EXPECT_EQ(g_MyInfo.m_nLevel, 12u);
  // The record is indexed by category, the message by position: the id sent at position 10 is
  // found under category 5.
  EXPECT_EQ(g_MyInfo.GetEquip(5).m_nId, kBody);
  EXPECT_EQ(g_GameData.m_nGem, 700u);
  EXPECT_EQ(g_GameData.m_nExp, 999u);
  EXPECT_EQ(g_GameData.m_nAfterLevel3, 6u);
  EXPECT_EQ(g_GameData.m_byAnnounceRight, 1);
  EXPECT_EQ(g_GameData.m_nGiftCount, 5u);
  EXPECT_EQ(g_GameData.m_vOwnedSongIds, (std::vector<uint32_t>{3, 0x123}));
  EXPECT_EQ(g_GameData.m_nBalanceE, 9u);
  // Item and song transfers arrive as two lists and end up in one vector, items first with kind 0,
  // then songs with kind 1.
  ASSERT_EQ(g_GameData.m_vTransfers.size(), 2u);
  EXPECT_EQ(g_GameData.m_vTransfers[0].m_nKind, 0);
  EXPECT_EQ(g_GameData.m_vTransfers[1].m_nKind, 1);
  EXPECT_STREQ(g_GameData.m_vTransfers[1].m_szName, "song");

  // The bag's slots hold the ids; an owned item's count goes to the slot holding it (low 16 bits).
  EXPECT_EQ(g_Inventory.GetSlot(0), (InventorySlot{int32_t(kHat), 0}));
  EXPECT_EQ(g_Inventory.GetSlot(1), (InventorySlot{int32_t(kAnnouncer), 3}));
  EXPECT_EQ(g_Inventory.GetSlot(2), (InventorySlot{int32_t(kRing), 2}));
  EXPECT_EQ(g_Inventory.GetSlot(3), (InventorySlot{}));  // id 0 counts into no empty slot
  // Each list starts with the empty entry; unknown items and list kinds outside 0 to 3 go to list 0.
  using L = std::vector<std::pair<uint32_t, uint8_t>>;
  // The second number is the bag slot holding the item, or 0xFF when no slot does. The last pair
  // is the owned id 0, which is kept as an entry of its own beside the leading empty one.
  EXPECT_EQ(List(0), (L{{0, 0xFF}, {kAnnouncer, 1}, {kOddList, 0xFF}, {999, 0xFF}, {0, 0xFF}}));
  EXPECT_EQ(List(1), (L{{0, 0xFF}, {kRing, 2}}));
  EXPECT_EQ(List(2), (L{{0, 0xFF}, {kSpeedRing, 0xFF}}));
  EXPECT_EQ(List(3), (L{{0, 0xFF}}));
  // Index 1 is the first real item, since index 0 is the empty entry. The count is 0x10003 cut to
  // 16 bits, so 3.
  EXPECT_EQ(g_GameData.m_vItemLists[0][1].m_wCount, 3);
  EXPECT_EQ(g_GameData.m_vItemLists[0][1].m_byCounted, 1);
  EXPECT_EQ(g_GameData.m_vItemLists[1][1].m_byCounted, 1);
  EXPECT_EQ(host.Packets(), (Packets{{ACK_LOBBY_ENTER, 0, 0}}));
  EXPECT_TRUE(host.sent.empty());
}

TEST_F(LobbyHandlers, AnInvalidBodyIsAskedForAgainOnceThenTheNoticeComes) {
  srv::LobbyAccount bad = Account();
  // The hat has category 6, so the id in the body's place exists in the catalogue but fails as a
  // body.
  bad.equipment.ids[10] = kHat;  // not a body
  bad.model = 2;
  Receive(ACK_LOBBY_ENTER, srv::LobbyEnterPayload(bad));
  EXPECT_EQ(host.SentOpcodes(), (std::vector<uint16_t>{REQ_LOBBY_ENTER}));
  EXPECT_EQ(g_GameData.m_nLobbyEnterTries, 1);
  EXPECT_STREQ(g_MyInfo.m_szName, "");  // the record was reset
  EXPECT_TRUE(host.messages.empty());

  // Forget leaves m_nLobbyEnterTries at 1, and that is what turns the same bad message into a
  // notice here instead of a second request.
  host.Forget();
  Receive(ACK_LOBBY_ENTER, srv::LobbyEnterPayload(bad));
  EXPECT_TRUE(host.sent.empty());
  ASSERT_EQ(host.popups.size(), 1u);
  EXPECT_EQ(host.popups[0].code, uint32_t(POPUP_CODE_DISCONNECT_ALT));
  EXPECT_EQ(host.popups[0].text, "Network error, retry");
  EXPECT_TRUE(host.messages.empty());

  host.Forget();
  Receive(ACK_LOBBY_ENTER, srv::LobbyEnterPayload(Account()));
  // A good entry sets the count back to 0, so an earlier failure does not use up the retry of a
  // later entry.
  EXPECT_EQ(g_GameData.m_nLobbyEnterTries, 0);
  EXPECT_EQ(host.Packets(), (Packets{{ACK_LOBBY_ENTER, 0, 0}}));

  // A refusal ends the message: nothing changes.
  host.Forget();
  // The message holds nothing but a nonzero result. The name from the accepted entry before it
  // must survive, which shows that the handler stops before it resets the record.
  srv::MessageWriter refused;
  refused.U32(1);
  Receive(ACK_LOBBY_ENTER, refused);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_STREQ(g_MyInfo.m_szName, "Neo");
}

TEST_F(LobbyHandlers, RoomListFillsAtMost120RowsAndKeepsAnAlbumRoomsAlbum) {
  srv::Room album;
  // In mode 2 the song word is an album id: 7 goes to m_nAlbumId and the song stays 0.
  album.number = 4, album.title = "Album", album.mode = 2, album.song = 7;
  srv::Room versus;
  // In another mode the word is a packed song: 0x8123 becomes 0x80000123, the leading 8 moving to
  // the top of the 32-bit value and 0x123 staying at the bottom.
  versus.number = 9, versus.title = "Versus", versus.mode = 1, versus.song = 0x8123, versus.levelHigh = 20;
  versus.rowValues = {1, 2};
  srv::MessageWriter w;
  w.U32(2);
  srv::WriteRoomRow(w, album);
  srv::WriteRoomRow(w, versus);
  Receive(ACK_ROOM_LIST, w);
  ASSERT_EQ(g_GameData.m_nRoomCount, 2u);
  EXPECT_EQ(g_GameData.m_Rooms[0].m_nAlbumId, 7u);
  EXPECT_EQ(g_GameData.m_Rooms[0].m_nSong, 0u);
  EXPECT_EQ(g_GameData.m_Rooms[1].m_nSong, 0x80000123u);
  EXPECT_EQ(g_GameData.m_Rooms[1].m_byLevelLimit, 1);
  EXPECT_EQ(g_GameData.m_Rooms[1].m_vRowValues, (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(host.Packets(), (Packets{{ACK_ROOM_LIST, 0, 0}}));

  srv::MessageWriter many;
  many.U32(125);
  // Numbers equal positions, so the last kept row must carry 119. The five rows after it are
  // dropped, and the count is the number kept, not the 125 announced.
  for (uint32_t i = 0; i < 125; ++i) {
    srv::Room r;
    r.number = i;
    r.title = "r";
    srv::WriteRoomRow(many, r);
  }
  Receive(ACK_ROOM_LIST, many);
  EXPECT_EQ(g_GameData.m_nRoomCount, 120u);
  EXPECT_EQ(g_GameData.m_Rooms[119].m_nNumber, 119u);
}

TEST_F(LobbyHandlers, RoomEventsChangeTheRowOfTheirNumberWithinTheList) {
  // A room number is used directly as the row index, and it must also lie within this count. Ten
  // rows let 2 to 5 through and refuse 11.
  g_GameData.m_nRoomCount = 10;
  g_GameData.m_Rooms[3].m_byMode = 2;  // an album room
  auto added = [](uint32_t number) {
    srv::MessageWriter w;
    w.U32(number).Str("New room").U8(1).U8(1).U8(3).U8(30).U16(0x55);
    return w;
  };
  Receive(EVT_ROOM_ADDED, added(5));
  const RoomEntry& row = g_GameData.m_Rooms[5];
  EXPECT_STREQ(row.m_szTitle, "New room");
  EXPECT_EQ(row.m_byState, 1);
  // No 8 is among the values sent, so the handler supplies the maximum itself.
  EXPECT_EQ(row.m_byMaxPlayers, 8);
  EXPECT_EQ(row.m_byPlayers, 1);
  EXPECT_EQ(row.m_byLevelHigh, 30);
  EXPECT_EQ(row.m_wRowWord, 0x55);

  struct Event {
    uint16_t opcode;
    std::vector<uint8_t> tail;  // after the room number
  };
  // The order matters in two ways: the removal comes last because it empties the row the others
  // change, and the song event is picked out below as events[3].
  const Event events[] = {
      {EVT_ROOM_RETITLED, srv::MessageWriter().Str("Renamed").Data()},
      {EVT_ROOM_UPDATE, srv::MessageWriter().U8(6).U8(2).U16(9).Data()},
      {EVT_ROOM_STATE, srv::MessageWriter().U8(2).Data()},
      {EVT_ROOM_ROW_SONG, srv::MessageWriter().U16(0x2042).U8(1).U8(4).Data()},
      {EVT_ROOM_ROW_VALUES, srv::MessageWriter().U32(2).U32(10).U32(20).Data()},
      {EVT_ROOM_REMOVED, {}},
  };
  // Puts the room number in front of the event's tail, so the same event can be aimed at any row.
  auto send = [&](const Event& event, uint32_t number) {
    std::vector<uint8_t> payload = srv::MessageWriter().U32(number).Data();
    payload.insert(payload.end(), event.tail.begin(), event.tail.end());
    Receive(event.opcode, payload);
  };
  host.Forget();
  for (const Event& event : events) send(event, 3);
  // The album room's song event names its album; the row was then removed.
  Packets expected;
  for (const Event& event : events) expected.push_back({event.opcode, 3, 0});
  EXPECT_EQ(host.Packets(), expected);
  EXPECT_EQ(g_GameData.m_Rooms[3].m_nNumber, 0u);
  EXPECT_EQ(g_GameData.m_Rooms[3].m_szTitle[0], 0);

  host.Forget();
  for (const Event& event : events) send(event, 2);
  EXPECT_EQ(host.Packets().size(), std::size(events));
  // Row 3 was removed above, so its mode is set again before the song event. With mode 2 the word
  // 0x2042 is kept whole as the album id, while row 4, without that mode, unpacks it to
  // 0x20000042.
  g_GameData.m_Rooms[3].m_byMode = 2;
  send(events[3], 3);
  EXPECT_EQ(g_GameData.m_Rooms[3].m_nAlbumId, 0x2042u);
  EXPECT_EQ(g_GameData.m_Rooms[3].m_nSong, 0u);
  send(events[3], 4);
  EXPECT_EQ(g_GameData.m_Rooms[4].m_nSong, 0x20000042u);
  EXPECT_EQ(g_GameData.m_Rooms[4].m_bySpeed, 4);

  // Beyond the list, and beyond the 120 rows whatever the count says: nothing.
  host.Forget();
  for (const Event& event : events) send(event, 11);
  // With a count this large, a check against the count alone would let 120 through, one past the
  // last row. The fixed limit of 120 rows has to stop it.
  g_GameData.m_nRoomCount = 0xFFFFFFFF;
  for (uint32_t number : {120u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    for (const Event& event : events) send(event, number);
    Receive(EVT_ROOM_ADDED, added(number));
  }
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(LobbyHandlers, RoomCreationMakesTheLocalPlayerHostAndGreetsWithTheNoticeLines) {
  g_GameData.m_nPassFlags = 2;
  // An old player in slot 3 and a local slot of 5 are left over on purpose: creation must empty
  // the room's seats and move the local player to slot 0.
  Seat(3, "Old");
  g_MyInfo.SetSlot(5);
  srv::MessageWriter w;
  w.U32(0).U32(77);
  Receive(ACK_ROOM_CREATE, w);
  const CurrentRoom& room = g_GameData.m_Room;
  EXPECT_EQ(room.m_nNumber, 77u);
  EXPECT_EQ(room.m_wRoomWord, 1);
  EXPECT_EQ(room.m_bySlotState[0], 1);
  EXPECT_EQ(room.m_nPlayerCount, 1);
  EXPECT_EQ(room.m_nSlotCount, 1);
  EXPECT_EQ(g_MyInfo.m_byMaster, 1);
  EXPECT_EQ(g_MyInfo.m_byReady, 1);
  EXPECT_EQ(g_MyInfo.m_bySlot, 0);
  EXPECT_STREQ(g_RoomPlayers[3].m_szName, "");
  EXPECT_EQ(host.screens, (std::vector<int32_t>{SCREEN_WAITING}));
  // The notice lines are not ready yet, so one built-in help line takes their place. Its code is 6
  // in the upper half and 0 in the lower.
  ASSERT_EQ(host.lines.size(), 1u);
  EXPECT_EQ(host.lines[0].text, "/r RoomName   : Change Room Name");
  EXPECT_EQ(host.lines[0].code, 6u << 16);
  EXPECT_TRUE(host.messages.empty());

  host.Forget();
  host.noticeReady = true;
  host.noticeLines = {
      {NOTICE_SECTION_LOBBY, "lobby"}, {NOTICE_SECTION_WAITING, "one"}, {NOTICE_SECTION_WAITING, "two"}};
  Receive(ACK_ROOM_CREATE, w);
  // Two of the three lines belong to the waiting section. The lobby line is skipped, and the
  // built-in line is not added.
  ASSERT_EQ(host.lines.size(), 2u);
  EXPECT_EQ(host.lines[1].text, "two");

  host.Forget();
  Receive(ACK_ROOM_CREATE, srv::MessageWriter().U32(static_cast<uint32_t>(-1)));
  EXPECT_TRUE(host.screens.empty());
  EXPECT_TRUE(host.lines.empty());
}

TEST_F(LobbyHandlers, ChatLinesArePaddedAndCutWholeCharactersFirst) {
  Receive(EVT_LOBBY_CHAT, srv::MessageWriter().Str("Bob").Str("hi"));
  Receive(EVT_LOBBY_CHAT2, srv::MessageWriter().Str("Al").Str("yo"));
  ASSERT_EQ(host.lines.size(), 2u);
  // The name is right-aligned in 12 columns, so "Bob" gets nine spaces before it.
  EXPECT_EQ(host.lines[0].text, "[         Bob] hi");
  EXPECT_EQ(host.lines[0].code, EVT_LOBBY_CHAT | 3u << 16);
  EXPECT_EQ(host.lines[1].code, EVT_LOBBY_CHAT2 | 3u << 16);

  // A name wider than the width, then double-byte characters past the line's 255 bytes.
  std::string wide;
  for (int i = 0; i < 400; ++i) wide += "\xC4\xE3";
  host.Forget();
  Receive(EVT_LOBBY_CHAT, srv::MessageWriter().Str("ThirteenChars").Str(wide));
  ASSERT_EQ(host.lines.size(), 1u);
  const std::string& line = host.lines[0].text;
  // 16 + 119 x 2 = 254. One more byte would fit into 255, but it would be the first half of a
  // character, so it is left out.
  EXPECT_EQ(line.size(), 254u);  // 16 bytes of name, then 119 whole characters
  EXPECT_EQ(line.substr(0, 16), "[ThirteenChars] ");
  EXPECT_EQ(plat::CutAtCharBoundary(line, line.size()), line.size());
  EXPECT_EQ(static_cast<unsigned char>(line.back()), 0xE3);
}

TEST_F(LobbyHandlers, BannersGoToTheNoticePopup) {
  Receive(EVT_BANNER, srv::MessageWriter().Str("Server restarts soon"));
  ASSERT_EQ(host.notices.size(), 1u);
  EXPECT_EQ(host.notices[0].text, "Server restarts soon");
  // The message carries text alone; the colour and the value come from the handler.
  EXPECT_EQ(host.notices[0].colour, 0xF0F0F0u);
  EXPECT_EQ(host.notices[0].value, 0xFA9Fu);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(LobbyHandlers, WhispersNameTheirPartnerAndAPrivilegedAccountHearsOnlyItsTargets) {
  Receive(ACK_WHISPER, srv::MessageWriter().U32(1).Str("Zed"));
  // The target list is still empty here, and the line must appear all the same.
  Receive(ACK_WHISPER, srv::MessageWriter().U32(0).Str("Zed").Str("no list yet"));
  WhisperTargetList& targets = g_GameData.WhisperTargets;
  // The upper half of a whisper line's code is the partner's index in this list: Ann is 0 and Kim
  // is 1, so the order of these two calls fixes the codes expected below.
  targets.Add("Ann", false);
  targets.Add("Kim", true);
  Receive(ACK_WHISPER, srv::MessageWriter().U32(0).Str("Kim").Str("hello"));
  ASSERT_EQ(host.lines.size(), 3u);
  EXPECT_EQ(host.lines[0].text, "Cannot find Zed");
  EXPECT_EQ(host.lines[0].code, 0u);
  EXPECT_EQ(host.lines[1].text, "[         Zed] << no list yet");
  EXPECT_EQ(host.lines[2].text, "[         Kim] << hello");
  EXPECT_EQ(host.lines[2].code, ACK_WHISPER | 1u << 16);

  host.Forget();
  Receive(EVT_WHISPER, srv::MessageWriter().Str("Ann").Str("psst"));
  Receive(EVT_WHISPER, srv::MessageWriter().Str("Lou").Str("new"));
  ASSERT_EQ(host.lines.size(), 2u);
  EXPECT_EQ(host.lines[0].text, "[         Ann] >> psst");
  EXPECT_EQ(host.lines[0].code, EVT_WHISPER | 0u << 16);
  // Lou was not in the list, so the whisper appends the name at index 2 and makes it the current
  // target.
  EXPECT_EQ(host.lines[1].code, EVT_WHISPER | 2u << 16);
  EXPECT_STREQ(targets.GetCurrent(), "Lou");

  host.Forget();
  g_GameData.m_byAnnounceRight = 1;
  // With the announce right set, a sender outside the list gives no line and is not added either,
  // so the list keeps its three names.
  Receive(EVT_WHISPER, srv::MessageWriter().Str("Stranger").Str("spam"));
  Receive(EVT_WHISPER, srv::MessageWriter().Str("Kim").Str("ok"));
  ASSERT_EQ(host.lines.size(), 1u);
  EXPECT_EQ(host.lines[0].text, "[         Kim] >> ok");
  EXPECT_EQ(targets.m_vNames.size(), 3u);
}

TEST_F(LobbyHandlers, LeavingTheLobbyForgetsThePlanetsAndAsksForTheChannels) {
  g_GameData.m_bPlanetJoined[4] = 1;
  g_GameData.m_Planets[4][7].m_wChannelId = 9;
  // A nonzero result must leave the screen and the planet data alone, so the marks set above are
  // still there for the accepted reply to clear.
  Receive(ACK_LOBBY_LEAVE, srv::MessageWriter().U32(3));
  EXPECT_TRUE(host.screens.empty());
  EXPECT_EQ(g_GameData.m_bPlanetJoined[4], 1);

  g_GameData.m_bLoggedIn = 1;
  Receive(ACK_LOBBY_LEAVE, srv::MessageWriter().U32(0));
  EXPECT_EQ(host.screens, (std::vector<int32_t>{SCREEN_CHANNEL}));
  EXPECT_EQ(host.SentOpcodes(), (std::vector<uint16_t>{REQ_CHANNEL_LIST}));
  EXPECT_EQ(g_GameData.m_bPlanetJoined[4], 0);
  EXPECT_EQ(g_GameData.m_Planets[4][7].m_wChannelId, 0);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(LobbyHandlers, UserListAndAnnouncerRepliesReachTheScreen) {
  // After the count, each user is an id, a name and a number. The two names differ from their ids,
  // so reading the strings in the wrong order would show.
  Receive(ACK_USER_LIST, srv::MessageWriter().U32(2).Str("id1").Str("One").U32(3).Str("id2").Str("Two").U32(9));
  ASSERT_EQ(g_GameData.m_vChannelUsers.size(), 2u);
  EXPECT_EQ(g_GameData.m_nChannelUserCount, 2u);
  EXPECT_STREQ(g_GameData.m_vChannelUsers[1].m_szName, "Two");
  Receive(ACK_MEGAPHONE, srv::MessageWriter().U32(static_cast<uint32_t>(-2)));
  // The announcer's result is passed on as a signed value: the word 0xFFFFFFFE must arrive as -2,
  // not as a large positive number.
  EXPECT_EQ(host.Packets(), (Packets{{ACK_USER_LIST, 0, 0}, {ACK_MEGAPHONE, -2, 0}}));
}

}  // namespace
