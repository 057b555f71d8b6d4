// The room membership and chat handlers with scripted messages: joining with every slot and ring,
// refusals, players coming and going, slot changes, losing the room, and room chat with macros;
// every slot the server names is checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HandlersFixture.h"

namespace {

using namespace handlertest;

// Payload builders shared by the room tests. Each test hands a payload to Receive, then reads the
// result from the globals g_MyInfo, g_RoomPlayers and g_GameData.m_Room and from what host
// recorded. The local player's own data is checked in g_MyInfo, the other players' in
// g_RoomPlayers by slot.
class RoomHandlers : public HandlerTest {
 protected:
  // A versus room of four places: the host in slot 0 and a team mate in slot 1.
  static srv::Room VersusRoom() {
    srv::Room room;
    // The song is a 16-bit value whose top four bits are flags. The client keeps them at the top
    // of a 32-bit word, so 0x3042 is expected back as 0x30000042.
    room.number = 12, room.title = "Fight", room.mode = 1, room.song = 0x3042, room.stage = 4;
    room.difficulty = 1, room.speed = 3, room.maxPlayers = 4, room.rowWord = 0x77;
    room.members.resize(2);
    room.members[0].name = "Host";
    room.members[0].host = 1;
    // Place 10 of the sent equipment is not the client's category number: the join test finds this
    // item in GetEquip(5).
    room.members[0].equipment.ids[10] = kBody;
    room.members[1].name = "Mate";
    // Teams are kept as the sent value plus one, which leaves 0 for no team: this 1 is read back
    // as 2.
    room.members[1].team = 1;
    room.members[1].songs = {0x1005};
    // One ring for each case of the join: a known one with count 1, one whose top bit is stripped
    // from the value and gives count 0, and an id that still gets an entry but with list kind 0.
    room.rings = {kRing, kSpeedRing | 0x80000000u, 999};
    return room;
  }
  // The change values used here are 0 to open a slot, 2 to close it and 3 to kick its player.
  static std::vector<uint8_t> SlotChange(uint8_t slot, uint8_t change) {
    return srv::MessageWriter().U8(slot).U8(change).Data();
  }
};

TEST_F(RoomHandlers, JoiningFillsTheRoomItsSlotsItsPlayersAndItsRings) {
  Receive(ACK_ROOM_JOIN, srv::RoomJoinPayload(VersusRoom(), 2, 0));
  EXPECT_EQ(g_MyInfo.m_bySlot, 2);
  EXPECT_EQ(g_MyInfo.m_byTeam, 1);
  EXPECT_EQ(g_MyInfo.m_byReady, 0);
  const CurrentRoom& room = g_GameData.m_Room;
  EXPECT_STREQ(room.m_szTitle, "Fight");
  EXPECT_EQ(room.m_nSong, 0x30000042u);
  EXPECT_EQ(room.m_nStage, 4u);
  EXPECT_EQ(room.m_byMode, 1);
  EXPECT_EQ(room.m_bySpeed, 3);
  // Slots 0 and 1 hold the two members and slot 2 the local player. Slot 3 is open, and 4 to 7 are
  // closed because the room has four places.
  const uint8_t states[8] = {1, 1, 1, 0, 2, 2, 2, 2};
  for (int slot = 0; slot < 8; ++slot) EXPECT_EQ(room.m_bySlotState[slot], states[slot]) << slot;
  // The local player counts as well: two members and himself make 3. The slot count below is that
  // of the slots not closed, 8 - 4 = 4.
  EXPECT_EQ(room.m_nPlayerCount, 3);
  EXPECT_EQ(room.m_nSlotCount, 4);
  EXPECT_STREQ(g_RoomPlayers[0].m_szName, "Host");
  EXPECT_EQ(g_RoomPlayers[0].m_byMaster, 1);
  EXPECT_EQ(g_RoomPlayers[0].GetEquip(5).m_nId, kBody);
  EXPECT_EQ(g_RoomPlayers[1].m_bySlot, 1);
  EXPECT_EQ(g_RoomPlayers[1].m_byTeam, 2);
  EXPECT_EQ(g_RoomPlayers[1].m_nSongCount, 1);
  ASSERT_EQ(room.m_vRings.size(), 3u);
  EXPECT_EQ(room.m_vRings[0].m_nValue, kRing);
  EXPECT_EQ(room.m_vRings[0].m_wCount, 1);
  EXPECT_EQ(room.m_vRings[0].m_byCounted, 1);
  EXPECT_EQ(room.m_vRings[0].m_byListKind, 1);
  EXPECT_EQ(room.m_vRings[1].m_nValue, kSpeedRing);  // not in use: count 0
  EXPECT_EQ(room.m_vRings[1].m_wCount, 0);
  EXPECT_EQ(room.m_vRings[1].m_byListKind, 2);
  EXPECT_EQ(room.m_vRings[2].m_byListKind, 0);  // an item the catalogue does not know
  EXPECT_EQ(room.m_wRoomWord, 0x77);
  EXPECT_EQ(host.screens, (std::vector<int32_t>{SCREEN_WAITING}));
  // A successful join shows itself by the screen change alone, while the refusals in the next test
  // post ACK_ROOM_JOIN as a message.
  EXPECT_TRUE(host.messages.empty());

  // An album room names its album where the song would be; the song stays.
  ResetRecords();
  // Set beforehand to a value that is neither 0 nor the album's 31, so that a song cleared or
  // overwritten by the join would show.
  g_GameData.m_Room.m_nSong = 5;
  srv::Room album = VersusRoom();
  album.mode = 2;
  album.song = 31;
  Receive(ACK_ROOM_JOIN, srv::RoomJoinPayload(album, 2, 0));
  EXPECT_EQ(g_GameData.m_Room.m_nAlbumId, 31u);
  EXPECT_EQ(g_GameData.m_Room.m_nSong, 5u);
}

TEST_F(RoomHandlers, RefusedJoinsShowTheirNotices) {
  struct Case {
    int32_t result;
    const char* notice;
    intptr_t value;
  };
  // The wrong password is the one refusal here whose message carries a value, the opcode itself.
  // The others post 0, and -4 and -6 share one text.
  const Case cases[] = {{-2, "Cant join single room", 0}, {-3, "WRONG PASSW", ACK_ROOM_JOIN},
                        {-4, "ROOM FULL!!", 0},           {-5, "Game is started", 0},
                        {-6, "ROOM FULL!!", 0},           {-7, "Song error", 0}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.result);
    host.Forget();
    // A refusal is the result word and nothing after it. The cast keeps the bit pattern, so -3
    // travels as 0xFFFFFFFD and must be read back as signed.
    Receive(ACK_ROOM_JOIN, srv::MessageWriter().U32(static_cast<uint32_t>(test.result)));
    ASSERT_EQ(host.popups.size(), 1u);
    EXPECT_EQ(host.popups[0].text, test.notice);
    EXPECT_EQ(host.Packets(), (Packets{{ACK_ROOM_JOIN, test.value, 0}}));
    EXPECT_TRUE(host.screens.empty());
  }
  host.Forget();
  Receive(ACK_ROOM_JOIN, srv::MessageWriter().U32(static_cast<uint32_t>(-1)));
  EXPECT_EQ(host.popups.size(), 1u);  // the failure text of the game's code page
  host.Forget();
  // A result beyond the known refusals, -8, is ignored: no notice, no message.
  Receive(ACK_ROOM_JOIN, srv::MessageWriter().U32(static_cast<uint32_t>(-8)));
  EXPECT_TRUE(host.popups.empty());
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(RoomHandlers, AJoinNamingASlotOutsideTheRoomLeavesAtOnce) {
  // The local slot.
  for (uint8_t slot : {uint8_t(8), uint8_t(255)}) {
    host.Forget();
    Receive(ACK_ROOM_JOIN, srv::RoomJoinPayload(VersusRoom(), slot, 0));
    EXPECT_EQ(host.SentOpcodes(), (std::vector<uint16_t>{REQ_ROOM_LEAVE}));
    // The bad number must not stay in the local record, because slots are used as indexes into the
    // room's players.
    EXPECT_LT(g_MyInfo.m_bySlot, 8);
    EXPECT_TRUE(host.screens.empty());
    // Had any of the room been kept, the host's slot would read 1 and the closed slots 4 to 7
    // would read 2.
    for (uint8_t state : g_GameData.m_Room.m_bySlotState) EXPECT_EQ(state, 0);
  }
  // A slot state the room does not know: closed, whatever its low byte says.
  host.Forget();
  srv::MessageWriter odd;
  // Written by hand because the slot states themselves are under test. It starts with result 0 and
  // local slot 0, so the entries that follow begin at slot 1, each a slot byte and a 32-bit state.
  odd.U32(0).U8(0).U8(0).Str("Room").U16(1).U32(0).U8(1).U8(0).U8(0).U32(0);
  // The low byte of 0x101 is 1, the state of a taken slot, which is followed by a player's record.
  // A handler that cut the state to a byte first would read the next entries as that record and
  // lose its place in the message.
  for (uint8_t slot = 1; slot < 8; ++slot) odd.U8(slot).U32(slot == 3 ? 0x101 : 0);
  odd.U32(0).U16(0);
  Receive(ACK_ROOM_JOIN, odd);
  EXPECT_EQ(g_GameData.m_Room.m_bySlotState[3], 2);
  EXPECT_EQ(g_GameData.m_Room.m_bySlotState[4], 0);
  EXPECT_EQ(g_GameData.m_Room.m_nPlayerCount, 1);
  // Eight slots less the one closed by its odd state; the player count of 1 is the local player
  // alone.
  EXPECT_EQ(g_GameData.m_Room.m_nSlotCount, 7);
  EXPECT_EQ(host.screens, (std::vector<int32_t>{SCREEN_WAITING}));

  // Another player's slot, after two good ones.
  host.Forget();
  srv::MessageWriter w;
  w.U32(0).U8(0).U8(0).Str("Room").U16(1).U32(0).U8(1).U8(0).U8(0).U32(0);
  // Slot 1 is open, slot 2 closed, and slot 200 claims to be taken. Its record is written in full
  // below, so the slot number is what ends the join and not a payload that is too short.
  w.U8(1).U32(0).U8(2).U32(2).U8(200).U32(1);
  srv::RoomMember stranger;
  stranger.name = "Far";
  srv::WriteRoomMember(w, stranger, true);
  Receive(ACK_ROOM_JOIN, w);
  EXPECT_EQ(host.SentOpcodes(), (std::vector<uint16_t>{REQ_ROOM_LEAVE}));
  EXPECT_TRUE(host.screens.empty());
}

// Covers both ways a joiner finds his slot: still holding the record of somebody who left during
// the game, and empty. The difference shows in the player count.
TEST_F(RoomHandlers, PlayersJoiningTakeTheirSlotAndOneWhoLeftDuringTheGameMakesRoom) {
  g_GameData.m_Room.m_nPlayerCount = 2;
  srv::RoomMember joiner;
  joiner.name = "New";
  joiner.team = 3;
  joiner.equipment.ids[10] = kBody;
  auto joined = [&](uint8_t slot) {
    srv::MessageWriter w;
    w.U8(slot);
    srv::WriteRoomMember(w, joiner, false);
    return w;
  };
  Seat(4, "Gone");
  // Play state 8 marks a player who left or was kicked while a game ran and whose record was kept.
  // The host flag is set as well, to show that the joiner does not inherit it.
  g_RoomPlayers[4].SetPlayState(8);
  g_RoomPlayers[4].SetMaster(1);
  Receive(EVT_PLAYER_JOINED, joined(4));
  const PlayerInfo& player = g_RoomPlayers[4];
  EXPECT_STREQ(player.m_szName, "New");
  EXPECT_EQ(player.m_bySlot, 4);
  EXPECT_EQ(player.m_byTeam, 4);
  EXPECT_EQ(player.m_byMaster, 0);
  EXPECT_EQ(player.m_byPlayState, 0);
  EXPECT_EQ(g_GameData.m_Room.m_bySlotState[4], 1);
  EXPECT_EQ(g_GameData.m_Room.m_nPlayerCount, 2);  // one left, one came
  // Slot 5 held nobody, so here the count does rise, from 2 to 3.
  Receive(EVT_PLAYER_JOINED, joined(5));
  EXPECT_EQ(g_GameData.m_Room.m_nPlayerCount, 3);
  EXPECT_EQ(host.Packets(), (Packets{{EVT_PLAYER_JOINED, 4, 0}, {EVT_PLAYER_JOINED, 5, 0}}));

  host.Forget();
  Receive(EVT_PLAYER_JOINED, joined(8));
  Receive(EVT_PLAYER_JOINED, joined(255));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(g_GameData.m_Room.m_nPlayerCount, 3);
}

TEST_F(RoomHandlers, LeavingTheRoomResetsTheLocalRecordAndZeroesTheRoom) {
  Receive(ACK_ROOM_JOIN, srv::RoomJoinPayload(VersusRoom(), 2, 0));
  // Each field gets a value other than its reset value first; otherwise the checks after the leave
  // would pass without any reset.
  g_MyInfo.SetMaster(1);
  g_MyInfo.SetPlayState(4);
  g_MyInfo.AddCool(5);
  g_MyInfo.SetLife(10);
  g_MyInfo.SetSongUnavailable(1);
  host.Forget();
  // A result other than 0 means the leave was refused, and the player stays in slot 2 on the same
  // screen.
  Receive(ACK_ROOM_LEAVE, srv::MessageWriter().U32(1));
  EXPECT_TRUE(host.screens.empty());
  EXPECT_EQ(g_MyInfo.m_bySlot, 2);

  Receive(ACK_ROOM_LEAVE, srv::MessageWriter().U32(0));
  EXPECT_EQ(g_MyInfo.m_bySlot, 0);
  EXPECT_EQ(g_MyInfo.m_byMaster, 0);
  EXPECT_EQ(g_MyInfo.m_byTeam, 0);
  EXPECT_EQ(g_MyInfo.m_bySongUnavailable, 0);
  EXPECT_EQ(g_MyInfo.m_byPlayState, 0);
  EXPECT_EQ(g_MyInfo.m_wCool, 0);
  // Life goes back to 1000, not to 0 like the other fields checked here.
  EXPECT_EQ(g_MyInfo.m_wLife, 1000);
  EXPECT_STREQ(g_RoomPlayers[0].m_szName, "");
  const CurrentRoom& room = g_GameData.m_Room;
  EXPECT_TRUE(room.m_vRings.empty());
  EXPECT_EQ(room.m_szTitle[0], 0);
  EXPECT_EQ(room.m_nPlayerCount, 0);
  for (uint8_t state : room.m_bySlotState) EXPECT_EQ(state, 0);
  EXPECT_EQ(host.screens, (std::vector<int32_t>{SCREEN_LOBBY}));
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(RoomHandlers, APlayerLeavingHandsTheRoomToTheNewHostAndCheckedSlotsOnly) {
  // The payload is the leaving slot, the new host's slot and a 16-bit word that the room keeps in
  // m_wRoomWord.
  auto left = [](uint8_t slot, uint8_t newHost) { return srv::MessageWriter().U8(slot).U8(newHost).U16(0x99).Data(); };
  g_MyInfo.SetSlot(2);
  Seat(0, "Host");
  Seat(1, "Mate");
  Seat(3, "Other");
  g_GameData.m_Room.m_nPlayerCount = 4;
  host.screen = SCREEN_WAITING;
  // An open album information popup, which the handler is expected to close when the host leaves.
  host.popupKind = POPUP_ALBUM_INFO;

  // The host leaves the waiting room and the local player takes over.
  Receive(EVT_PLAYER_LEFT, left(0, 2));
  EXPECT_EQ(g_MyInfo.m_byMaster, 1);
  ASSERT_EQ(host.popups.size(), 1u);
  EXPECT_EQ(host.popups[0].kind, 0u);  // the album information closes
  ASSERT_EQ(host.lines.size(), 1u);
  EXPECT_EQ(host.lines[0].text, "[Host] left the room");
  // The upper half of a line's code is 6 for room lines. The lower half is 0 for a notice like
  // this one and the opcode for chat.
  EXPECT_EQ(host.lines[0].code, 6u << 16);
  EXPECT_EQ(g_GameData.m_Room.m_bySlotState[0], 0);
  EXPECT_STREQ(g_RoomPlayers[0].m_szName, "");
  EXPECT_EQ(g_GameData.m_Room.m_nPlayerCount, 3);
  EXPECT_EQ(g_GameData.m_Room.m_byNewHost, 2);
  EXPECT_EQ(g_GameData.m_Room.m_wRoomWord, 0x99);

  // During a game another player becomes host; the one who left only gets play state 8.
  host.Forget();
  host.screen = SCREEN_PLAY;
  Receive(EVT_PLAYER_LEFT, left(1, 3));
  // The local player became host in the step before, so this also checks that the flag is taken
  // away when another slot is named.
  EXPECT_EQ(g_MyInfo.m_byMaster, 0);
  EXPECT_EQ(g_RoomPlayers[3].m_byMaster, 1);
  EXPECT_EQ(g_RoomPlayers[1].m_byPlayState, 8);
  // The record stays filled during a game; a later join into the slot finds state 8 and replaces
  // it.
  EXPECT_STREQ(g_RoomPlayers[1].m_szName, "Mate");
  EXPECT_TRUE(host.lines.empty());
  EXPECT_EQ(host.Packets(), (Packets{{EVT_PLAYER_LEFT, 1, 0}}));

  // A new host outside the room makes no record host; a leaving slot outside it ends there.
  host.Forget();
  // Cleared by hand, since the step before made this player host and the loop below could not tell
  // an old flag from a new one.
  g_RoomPlayers[3].SetMaster(0);
  Receive(EVT_PLAYER_LEFT, left(1, 200));
  for (const PlayerInfo& player : g_RoomPlayers) EXPECT_EQ(player.m_byMaster, 0);
  host.Forget();
  Receive(EVT_PLAYER_LEFT, left(8, 3));
  Receive(EVT_PLAYER_LEFT, left(255, 2));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(g_GameData.m_Room.m_byNewHost, 2);
}

TEST_F(RoomHandlers, SlotChangesOpenCloseAndKickByTheirValue) {
  g_MyInfo.SetSlot(1);
  Seat(4, "Bad");
  Seat(5, "Late");
  g_GameData.m_Room.m_nSlotCount = 4;
  g_GameData.m_Room.m_nPlayerCount = 3;
  host.screen = SCREEN_WAITING;
  // Closing takes one from the slot count, 4 to 3, and opening the slot again gives it back. The
  // kick further down lowers the player count instead, 3 to 2.
  Receive(EVT_SLOT_CHANGED, SlotChange(6, 2));
  EXPECT_EQ(g_GameData.m_Room.m_bySlotState[6], 2);
  EXPECT_EQ(g_GameData.m_Room.m_nSlotCount, 3);
  Receive(EVT_SLOT_CHANGED, SlotChange(6, 0));
  EXPECT_EQ(g_GameData.m_Room.m_bySlotState[6], 0);
  EXPECT_EQ(g_GameData.m_Room.m_nSlotCount, 4);
  Receive(EVT_SLOT_CHANGED, SlotChange(4, 3));
  EXPECT_STREQ(g_RoomPlayers[4].m_szName, "");
  EXPECT_EQ(g_GameData.m_Room.m_nPlayerCount, 2);
  ASSERT_EQ(host.lines.size(), 1u);
  EXPECT_EQ(host.lines[0].text, "[Bad] was kicked");
  EXPECT_EQ(host.Packets(), (Packets{{EVT_SLOT_CHANGED, 6, 2}, {EVT_SLOT_CHANGED, 6, 0}, {EVT_SLOT_CHANGED, 4, 3}}));

  // Outside the waiting room a kicked player only gets play state 8; the local slot, other
  // values and slots outside the room change nothing.
  host.Forget();
  host.screen = SCREEN_PLAY;
  // Unlike a player leaving during a game, a kick outside the waiting room posts no message: the
  // empty check below covers this call too.
  Receive(EVT_SLOT_CHANGED, SlotChange(5, 3));
  EXPECT_EQ(g_RoomPlayers[5].m_byPlayState, 8);
  host.screen = SCREEN_WAITING;
  // Three kinds of ignored change follow: a kick of the local slot 1, the unknown value 7 on a
  // seated player, and slots 8 and 255.
  Receive(EVT_SLOT_CHANGED, SlotChange(1, 3));
  Receive(EVT_SLOT_CHANGED, SlotChange(5, 7));
  Receive(EVT_SLOT_CHANGED, SlotChange(8, 0));
  Receive(EVT_SLOT_CHANGED, SlotChange(255, 2));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(host.lines.empty());
  EXPECT_EQ(g_GameData.m_Room.m_nSlotCount, 4);
  EXPECT_STREQ(g_RoomPlayers[5].m_szName, "Late");
}

TEST_F(RoomHandlers, LosingTheRoomGoesToTheLobbyWithItsNotice) {
  struct Case {
    uint16_t opcode;
    bool ownCard;
    const char* notice;
  };
  const Case cases[] = {{EVT_ROOM_GONE, true, "Room gone"},
                        {EVT_ROOM_EXPELLED, true, "You have been out of the room"},
                        {EVT_ROOM_EXPELLED, false, "You exit room"}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.notice);
    host.Forget();
    // Joined anew for each case so that there is a room to lose. It comes after Forget, which is
    // why the waiting room stands before the lobby in the expected screens.
    Receive(ACK_ROOM_JOIN, srv::RoomJoinPayload(VersusRoom(), 2, 0));
    // This mark chooses between the two notices of EVT_ROOM_EXPELLED.
    g_WaitingRoomMarks.m_bOwnCardSet = test.ownCard;
    Receive(test.opcode);
    EXPECT_EQ(g_MyInfo.m_bySlot, 0);
    EXPECT_STREQ(g_RoomPlayers[1].m_szName, "");
    EXPECT_TRUE(g_GameData.m_Room.m_vRings.empty());
    EXPECT_EQ(g_GameData.m_Room.m_nPlayerCount, 0);
    EXPECT_EQ(host.screens, (std::vector<int32_t>{SCREEN_WAITING, SCREEN_LOBBY}));
    // The notice is queued as a message that opens a popup, and no packet message goes with it.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].kind, MSG_OPEN_POPUP);
    EXPECT_EQ(host.messages[0].a, POPUP_MESSAGE);
    EXPECT_EQ(host.messages[0].text, test.notice);
  }
}

TEST_F(RoomHandlers, RoomChatMacrosShowTheSpeakersEmoticonAndPlainTextIsALine) {
  // The local player is not seated in g_RoomPlayers, so a line spoken by "Me" can be matched
  // through g_MyInfo alone.
  g_MyInfo.SetSlot(1);
  std::snprintf(g_MyInfo.m_szName, sizeof g_MyInfo.m_szName, "Me");
  Seat(2, "Bob");
  Seat(3, "Bo");
  auto chat = [](const char* name, const char* text) { return srv::MessageWriter().Str(name).Str(text).Data(); };
  Receive(EVT_ROOM_CHAT, chat("Bob", "hi there"));
  ASSERT_EQ(host.lines.size(), 1u);
  EXPECT_EQ(host.lines[0].text, "[         Bob] hi there");
  // The shift binds before the or: 6 in the upper half, the opcode in the lower.
  EXPECT_EQ(host.lines[0].code, EVT_ROOM_CHAT | 6u << 16);
  EXPECT_TRUE(host.messages.empty());

  host.Forget();
  Receive(EVT_ROOM_CHAT, chat("Bob", "/hello"));
  // "Bo" is also the start of "Bob" in the earlier slot 2, yet slot 3 is expected, so the exact
  // name has to win.
  Receive(EVT_ROOM_CHAT2, chat("Bo", "/..."));
  Receive(EVT_ROOM_CHAT2, chat("Me", "/dance"));
  Receive(EVT_ROOM_CHAT, chat("Bob", "/hello "));
  EXPECT_TRUE(host.lines.empty());
  // The value holds the macro in its upper half and the speaker's slot in its lower: 0x000A0002 is
  // macro 10 from slot 2. Text that starts with a slash but matches no macro gives 0xFFFF, and a
  // trailing space is enough for that. A known macro is posted as EVT_ROOM_CHAT even when it came
  // with EVT_ROOM_CHAT2, an unknown one under the opcode it came with.
  EXPECT_EQ(host.Packets(), (Packets{{EVT_ROOM_CHAT, 0x000A0002, 0},
                                     {EVT_ROOM_CHAT, 0x00130003, 0},
                                     {EVT_ROOM_CHAT2, 0xFFFF0001, 0},
                                     {EVT_ROOM_CHAT, 0xFFFF0002, 0}}));

  // A speaker nobody in the room is (nor a start of a name) has no card for the emoticon.
  host.Forget();
  Receive(EVT_ROOM_CHAT, chat("B", "/hello"));
  // An empty name must not match the empty names of the unused slots.
  Receive(EVT_ROOM_CHAT, chat("", "/!"));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(host.lines.empty());
}

TEST_F(RoomHandlers, TheRoomTitleIsCutToItsField) {
  std::string title;
  for (int i = 0; i < 40; ++i) title += "\xB7\xBF";  // 80 bytes of double-byte characters
  Receive(EVT_ROOM_TITLE, srv::MessageWriter().Str("a" + title));
  // The sent title is 1 + 80 = 81 bytes and 63 are kept: the "a" and 31 whole characters of two
  // bytes each, so the cut splits none of them.
  EXPECT_EQ(std::string(g_GameData.m_Room.m_szTitle), "a" + title.substr(0, 62));
  EXPECT_EQ(host.Packets(), (Packets{{EVT_ROOM_TITLE, 0, 0}}));
}

}  // namespace
