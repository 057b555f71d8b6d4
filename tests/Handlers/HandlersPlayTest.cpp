// The room setup and play handlers with scripted messages: the room's song, stage, album and rings,
// the players' slot values and items, the game's start check, loading, sync and ranks, results
// with their team flags, the way back to the room, the music list and the mission reward. Every
// slot and team the server names is checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ByteStream/ByteStream.h"
#include "HandlersFixture.h"
#include "Web/NoticeText.h"

namespace {

using namespace handlertest;

class PlayHandlers : public HandlerTest {
 protected:
  static std::vector<uint8_t> SlotValue(uint8_t slot, uint8_t value) {
    return srv::MessageWriter().U8(slot).U8(value).Data();
  }
  // One entry of a game result: slot, present, the result when it is there, the mission byte.
  static void ResultEntry(srv::MessageWriter& w, uint8_t slot, uint32_t present, const srv::Result& result,
                          uint8_t mission = 0) {
    w.U8(slot).U32(present);
    if (present == 1 || slot >= 8) srv::WriteResult(w, result);
    if (present == 1 && slot < 8) w.U8(mission);
  }
  static SongEntry Song(uint32_t id) {
    SongEntry entry;
    ByteWriter(entry.m_Header, sizeof entry.m_Header).U32At(0, id);
    return entry;
  }
};

TEST_F(PlayHandlers, TheRoomsSongStageAndAlbumTellWhetherTheyChanged) {
  auto song = [](uint16_t value, uint8_t difficulty) { return srv::MessageWriter().U16(value).U8(difficulty).Data(); };
  Receive(EVT_ROOM_SONG, song(0x3042, 2));
  Receive(EVT_ROOM_SONG, song(0x3042, 1));
  EXPECT_EQ(g_GameData.m_Room.m_nSong, 0x30000042u);
  EXPECT_EQ(g_GameData.m_Room.m_byDifficulty, 1);
  EXPECT_TRUE(host.popups.empty());
  Receive(EVT_ROOM_SONG, song(0xFFFF, 0));
  EXPECT_EQ(g_GameData.m_Room.m_nSong, 0xF0000FFFu);
  ASSERT_EQ(host.popups.size(), 1u);
  EXPECT_EQ(host.popups[0].text, "Some players have no permission");
  Receive(EVT_ROOM_STAGE, srv::MessageWriter().U32(0x10003));
  EXPECT_EQ(g_GameData.m_Room.m_nStage, 0x10003u);
  Receive(EVT_ROOM_ALBUM, srv::MessageWriter().U32(6));
  Receive(EVT_ROOM_ALBUM, srv::MessageWriter().U32(6));
  EXPECT_EQ(g_GameData.m_Room.m_nAlbumId, 6u);
  EXPECT_EQ(host.Packets(), (Packets{{EVT_ROOM_SONG, 1, 0},
                                     {EVT_ROOM_SONG, 0, 0},
                                     {EVT_ROOM_SONG, 1, 0},
                                     {EVT_ROOM_STAGE, 0x10003, 0},
                                     {EVT_ROOM_ALBUM, 1, 0},
                                     {EVT_ROOM_ALBUM, 0, 0}}));
}

TEST_F(PlayHandlers, SlotMessagesChangeTheTargetRecordAndIgnoreSlotsOutsideTheRoom) {
  g_MyInfo.SetSlot(2);
  Receive(EVT_PLAYER_TEAM, SlotValue(2, 3));
  Receive(EVT_PLAYER_TEAM, SlotValue(5, 255));  // kept + 1: no team
  Receive(EVT_PLAYER_READY, SlotValue(5, 1));
  Receive(EVT_PLAYER_SONG_UNAVAILABLE, SlotValue(2, 2));
  EXPECT_EQ(g_MyInfo.m_byTeam, 4);
  EXPECT_EQ(g_RoomPlayers[2].m_byTeam, 0);  // the local slot's room record is not the target
  EXPECT_EQ(g_RoomPlayers[5].m_byTeam, 0);
  EXPECT_EQ(g_RoomPlayers[5].m_byReady, 1);
  EXPECT_EQ(g_MyInfo.m_bySongUnavailable, 2);
  EXPECT_EQ(host.Packets(), (Packets{{EVT_PLAYER_TEAM, 2, 0},
                                     {EVT_PLAYER_TEAM, 5, 0},
                                     {EVT_PLAYER_READY, 5, 0},
                                     {EVT_PLAYER_SONG_UNAVAILABLE, 2, 0}}));

  host.Forget();
  for (uint16_t opcode : {EVT_PLAYER_TEAM, EVT_PLAYER_READY, EVT_PLAYER_SONG_UNAVAILABLE, EVT_PLAYER_OUT})
    for (uint8_t slot : {uint8_t(8), uint8_t(255)}) Receive(opcode, SlotValue(slot, 1));
  for (uint8_t slot : {uint8_t(8), uint8_t(200)}) {
    Receive(EVT_PLAYER_ITEM, srv::MessageWriter().U8(slot).U32(kHat));
    Receive(EVT_BACK_TO_ROOM, srv::MessageWriter().U8(slot).U32(5));
    Receive(EVT_PLAYER_SONGS, srv::MessageWriter().U8(slot).U32(1).U16(7));
  }
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(host.screens.empty());
}

TEST_F(PlayHandlers, AnAnnouncedItemIsWornWhenTheCatalogueKnowsIt) {
  g_MyInfo.SetSlot(0);
  Receive(EVT_PLAYER_ITEM, srv::MessageWriter().U8(3).U32(kHat));
  EXPECT_EQ(g_RoomPlayers[3].m_nActiveItem.m_nId, kHat);
  EXPECT_EQ(g_RoomPlayers[3].GetEquip(6).m_nId, kHat);
  Receive(EVT_PLAYER_ITEM, srv::MessageWriter().U8(0).U32(999));
  EXPECT_EQ(g_MyInfo.m_nActiveItem.m_nId, 999u);
  for (int category = 0; category < EQUIP_CATEGORIES; ++category) EXPECT_NE(g_MyInfo.GetEquip(category).m_nId, 999u);
  EXPECT_EQ(host.Packets(), (Packets{{EVT_PLAYER_ITEM, 3, 0}, {EVT_PLAYER_ITEM, 0, 0}}));
}

TEST_F(PlayHandlers, TheGameStartsOnlyWithTheSettingTheWaitingRoomShowed) {
  CurrentRoom& room = g_GameData.m_Room;
  room.m_bySpeed = 4;
  room.m_byDifficulty = 2;
  room.m_nSong = 0x42;
  auto start = [](uint32_t result) { return srv::MessageWriter().U32(result).U32(0xBEEF).Data(); };
  for (uint32_t result : {1u, 2u, 3u, 9u}) Receive(ACK_GAME_START, start(result));
  ASSERT_EQ(host.popups.size(), 3u);
  EXPECT_EQ(host.popups[0].text, "Players not READY!");
  EXPECT_EQ(host.popups[1].text, "Team Error");
  EXPECT_EQ(host.popups[2].text, "VS mode cannot separate");
  for (const PopupAsked& popup : host.popups) EXPECT_EQ(popup.code, 18u);
  EXPECT_EQ(g_MyInfo.m_nPlaySeed, 0u);

  // A chosen song: speed + difficulty x 10 + 1.
  host.Forget();
  g_nPlaySetting = 4 + 20 + 1;
  host.screen = SCREEN_WAITING;
  host.now = 9000;
  Receive(ACK_GAME_START, start(0));
  EXPECT_EQ(g_MyInfo.m_nPlaySeed, 0xBEEFu);
  EXPECT_EQ(g_MyInfo.m_byPlayState, 1);
  EXPECT_EQ(host.Packets(), (Packets{{ACK_GAME_START, 9000, 0}}));
  EXPECT_TRUE(host.popups.empty());

  // A play screen gets no message; the tutorial does.
  host.Forget();
  for (int32_t screen : {SCREEN_PLAY, SCREEN_PLAY_ALBUM, SCREEN_PLAY_COUPLE, SCREEN_TUTORIAL}) {
    host.screen = screen;
    Receive(ACK_GAME_START, start(0));
  }
  EXPECT_EQ(host.Packets(), (Packets{{ACK_GAME_START, 9000, 0}}));

  // A random song (flag bits): speed + 31; an album room counts as a chosen song.
  host.Forget();
  host.screen = SCREEN_WAITING;
  room.m_nSong = 0x30000042;
  Receive(ACK_GAME_START, start(0));
  ASSERT_EQ(host.popups.size(), 1u);
  EXPECT_EQ(host.popups[0].code, uint32_t(POPUP_CODE_QUIT));
  EXPECT_EQ(host.popups[0].text, "You're forced out because of abusing.");
  EXPECT_TRUE(host.messages.empty());
  g_nPlaySetting = 4 + 31;
  Receive(ACK_GAME_START, start(0));
  room.m_byMode = 2;
  g_nPlaySetting = 25;
  Receive(ACK_GAME_START, start(0));
  EXPECT_EQ(host.Packets().size(), 2u);
  EXPECT_EQ(host.popups.size(), 1u);
}

TEST_F(PlayHandlers, LoadingSyncAndRanksFollowTheirSlots) {
  g_MyInfo.SetSlot(1);
  Seat(0, "A");
  Seat(3, "B");
  g_RoomPlayers[1].SetSlot(1);
  Receive(EVT_PLAYER_LOADED, srv::MessageWriter().U8(1).Data());
  Receive(EVT_PLAYER_LOADED, srv::MessageWriter().U8(3).Data());
  Receive(EVT_PLAYER_LOADED, srv::MessageWriter().U8(9).Data());  // counted, nothing else
  EXPECT_EQ(g_MyInfo.m_byPlayState, 4);
  EXPECT_EQ(g_RoomPlayers[3].m_byPlayState, 4);
  EXPECT_EQ(g_GameData.m_Room.m_nLoadedCount, 3);
  EXPECT_EQ(host.Packets(), (Packets{{EVT_PLAYER_LOADED, 1, 0}, {EVT_PLAYER_LOADED, 3, 0}}));

  auto sync = [](uint8_t slot, uint16_t kind, uint16_t value, std::vector<uint8_t> ranks) {
    srv::MessageWriter w;
    w.U8(slot).U16(kind);
    if (kind <= 1) w.U16(value);
    for (uint8_t r : ranks) w.U8(r);
    return w.Data();
  };
  host.Forget();
  Receive(EVT_PLAYER_SYNC, sync(1, 0, 640, {3, 1, 0, 7, 7, 7, 7, 7}));
  EXPECT_EQ(g_RoomPlayers[1].m_wLife, 640);  // the room record, also for the local slot
  EXPECT_EQ(g_MyInfo.m_wLife, 1000);
  EXPECT_EQ(g_RoomPlayers[3].m_byRank, 0);
  EXPECT_EQ(g_MyInfo.m_byRank, 1);
  EXPECT_EQ(g_RoomPlayers[0].m_byRank, 2);
  Receive(EVT_PLAYER_SYNC, sync(3, 1, 12, {0, 3, 1, 9, 200, 9, 9, 9}));
  EXPECT_EQ(g_RoomPlayers[3].m_wJamCount, 12);
  EXPECT_EQ(g_MyInfo.m_byRank, 2);
  Receive(EVT_PLAYER_SYNC, sync(0, 2, 0, {1, 0, 3, 9, 9, 9, 9, 9}));  // no message, ranks still
  EXPECT_EQ(g_MyInfo.m_byRank, 0);
  EXPECT_EQ(host.Packets(), (Packets{{0, 1, 0}, {1, 3, 0}}));

  // A slot outside the room ends the message before anything is read or ranked.
  host.Forget();
  Receive(EVT_PLAYER_SYNC, sync(8, 0, 5, {3, 3, 3, 3, 3, 3, 3, 3}));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(g_RoomPlayers[3].m_byRank, 2);

  Receive(EVT_PLAYER_OUT, SlotValue(3, 0));
  Receive(EVT_PLAYER_OUT, SlotValue(1, 1));
  EXPECT_EQ(host.Packets(), (Packets{{EVT_PLAYER_OUT, 3, 1}, {EVT_PLAYER_OUT, 1, 0}}));
}

TEST_F(PlayHandlers, ResultsFillTheRecordsAndSetOnlyTheFlagsOfRealTeams) {
  CurrentRoom& room = g_GameData.m_Room;
  room.m_byMode = 1;
  room.m_nResultTeamCount = 1;
  g_GameData.m_nGem = 100;
  g_MyInfo.SetSlot(1);
  g_MyInfo.SetTeam(2);
  Seat(3, "NoTeam", 0);
  Seat(4, "Eighth", 8);
  Seat(5, "Beyond", 9);
  Seat(6, "Wrapped", 255);
  srv::Result mine;
  mine.cool = 400, mine.score = 123456, mine.gems = 30, mine.level = 7, mine.exp = 5000;
  srv::Result other;
  other.cool = 10, other.score = 99;
  srv::MessageWriter w;
  w.U32(8);
  ResultEntry(w, 1, 1, mine, 2);
  ResultEntry(w, 9, 1, other);  // read and dropped: the entries after it are read right
  ResultEntry(w, 3, 1, other);
  ResultEntry(w, 4, 1, other);
  ResultEntry(w, 5, 1, other);
  ResultEntry(w, 6, 1, other);
  ResultEntry(w, 7, 0, other);
  ResultEntry(w, 1, 1, mine, 2);  // listed twice: the gems count twice
  Receive(EVT_GAME_RESULT, w);
  EXPECT_EQ(g_MyInfo.m_wCool, 400);
  EXPECT_EQ(g_MyInfo.m_nScore, 123456u);
  EXPECT_EQ(g_GameData.m_nGem, 160u);
  EXPECT_EQ(g_GameData.m_nExp, 5000u);
  EXPECT_EQ(g_RoomPlayers[1].m_wCool, 400);  // the whole local record is copied to its slot
  EXPECT_EQ(g_RoomPlayers[1].m_nLevel, 7u);
  EXPECT_EQ(g_RoomPlayers[3].m_wCool, 10);
  EXPECT_EQ(g_RoomPlayers[4].m_nScore, 99u);
  const uint8_t flags[8] = {0, 1, 0, 0, 0, 0, 0, 1};
  for (int team = 0; team < 8; ++team) EXPECT_EQ(room.m_byTeamResult[team], flags[team]) << team;
  EXPECT_EQ(room.m_nResultTeamCount, 3);
  EXPECT_EQ(host.Packets(), (Packets{{EVT_GAME_RESULT, 2, 0}}));

  // The second kind posts its own code; without the local player the mission byte is 0, and a
  // single-player room keeps no score from the result.
  host.Forget();
  room.m_byMode = 0;
  srv::MessageWriter second;
  second.U32(1);
  ResultEntry(second, 3, 1, mine, 1);
  Receive(EVT_GAME_RESULT2, second);
  EXPECT_EQ(g_RoomPlayers[3].m_nScore, 99u);  // as the versus game left it
  EXPECT_EQ(g_RoomPlayers[3].m_wCool, 400);
  EXPECT_EQ(room.m_byTeamResult[1], 0);
  EXPECT_EQ(host.Packets(), (Packets{{EVT_GAME_RESULT2, 0, 0}}));
}

TEST_F(PlayHandlers, BackToTheRoomTakesOnlyTheLocalPlayerToTheWaitingRoom) {
  g_MyInfo.SetSlot(2);
  g_MyInfo.SetPlayState(7);
  g_RoomPlayers[4].SetPlayState(7);
  Receive(EVT_BACK_TO_ROOM, srv::MessageWriter().U8(4).U32(11));
  EXPECT_EQ(g_RoomPlayers[4].m_nLevel, 11u);
  EXPECT_EQ(g_RoomPlayers[4].m_byPlayState, 0);
  EXPECT_TRUE(host.screens.empty());
  Receive(EVT_BACK_TO_ROOM, srv::MessageWriter().U8(2).U32(12));
  EXPECT_EQ(g_MyInfo.m_nLevel, 12u);
  EXPECT_EQ(g_MyInfo.m_byPlayState, 0);
  EXPECT_EQ(host.screens, (std::vector<int32_t>{SCREEN_WAITING}));
  Receive(EVT_PLAYER_SONGS, srv::MessageWriter().U8(4).U32(2).U16(0x1003).U16(9));
  EXPECT_EQ(g_RoomPlayers[4].m_nSongCount, 2);
  EXPECT_EQ(g_RoomPlayers[4].m_aSongFlag[0], 1u);
  EXPECT_EQ(host.Packets(), (Packets{{EVT_BACK_TO_ROOM, 4, 0}, {EVT_BACK_TO_ROOM, 2, 0}, {EVT_PLAYER_SONGS, 4, 0}}));
}

TEST_F(PlayHandlers, TheRoomsRingsAreTakenAsSentExceptThatTheHostKeepsOnlyHisOwn) {
  auto rings = [](std::vector<uint32_t> values) {
    srv::MessageWriter w;
    w.U8(1).U32(static_cast<uint32_t>(values.size()));
    for (uint32_t v : values) w.U32(v);
    return w.Data();
  };
  std::vector<RingEntry>& list = g_GameData.m_Room.m_vRings;
  Receive(EVT_ROOM_RINGS, rings({kRing, kSpeedRing | 0x40000000u}));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].m_nValue, kSpeedRing);
  EXPECT_EQ(list[1].m_wCount, 0);
  Receive(EVT_ROOM_RINGS, srv::MessageWriter().U8(0).Data());  // flag 0: the list stays
  EXPECT_EQ(list.size(), 2u);

  // The host: the ring list 1 holds the ring; the waiting room shows it chosen.
  g_MyInfo.SetMaster(1);
  for (auto& owned : g_GameData.m_vItemLists) owned = {OwnedItem{}};
  g_GameData.m_vItemLists[1].push_back({kRing, 2, 0xFF, 1});
  g_GameData.m_vItemLists[0].push_back({kRing, 1, 0xFF, 1});       // the same ring in a second list
  g_GameData.m_vItemLists[2].push_back({kSpeedRing, 0, 0xFF, 0});  // none left of this one
  host.screen = SCREEN_WAITING;
  g_WaitingRoomMarks.m_nChosenRing[0] = 1;
  Receive(EVT_ROOM_RINGS, rings({kRing, kSpeedRing}));
  ASSERT_EQ(list.size(), 2u);  // once for each list that holds it
  EXPECT_EQ(list[0].m_nValue, kRing);
  EXPECT_EQ(list[1].m_nValue, kRing);

  // Nothing chosen that is still held, a choice outside its list, another screen: nothing kept.
  for (int32_t choice : {0, 5, -3, 0x7FFFFFFF}) {
    g_WaitingRoomMarks.m_nChosenRing[0] = choice;
    Receive(EVT_ROOM_RINGS, rings({kRing}));
    EXPECT_TRUE(list.empty()) << choice;
  }
  g_WaitingRoomMarks.m_nChosenRing[0] = 1;
  host.screen = SCREEN_LOBBY;
  Receive(EVT_ROOM_RINGS, rings({kRing}));
  EXPECT_TRUE(list.empty());
  for (const auto& packet : host.Packets()) EXPECT_EQ(packet, (std::array<intptr_t, 3>{EVT_ROOM_RINGS, 0, 0}));
}

TEST_F(PlayHandlers, TheMusicListPricesTheChannelsSongsAndDropsTheRest) {
  std::vector<SongEntry>& songs = g_GameData.m_vSongs;
  songs = {Song(3), Song(5), Song(9), Song(7), Song(0x1005)};
  songs[0].m_nGemPrice = 50;
  songs[2].m_nGemPrice = 70;
  srv::MessageWriter w;
  w.U16(3);
  w.U16(3).U16(100).U16(200).U16(300).U32(0);
  w.U16(5).U16(1).U16(2).U16(3).U32(250);
  w.U16(9).U16(4).U16(5).U16(6).U32(0x10000064);
  Receive(ACK_MUSIC_LIST, w);
  ASSERT_EQ(songs.size(), 4u);  // 7 went; 0x1005 is song 5 by its key and stays
  EXPECT_EQ(songs[0].GetSongId(), 3u);
  EXPECT_EQ(songs[3].GetSongId(), 0x1005u);
  ByteReader header(songs[0].m_Header, sizeof songs[0].m_Header);
  EXPECT_EQ(header.U32At(40), 100u);
  EXPECT_EQ(header.U32At(48), 300u);
  EXPECT_EQ(songs[0].m_nGemPrice, 0u);
  EXPECT_EQ(songs[1].m_nGemPrice, 250u);
  EXPECT_EQ(songs[2].m_nCashPrice, 100u);
  EXPECT_EQ(songs[2].m_nGemPrice, 70u);
  // More songs left than the server listed: the catalogue is corrupt.
  ASSERT_EQ(host.popups.size(), 1u);
  EXPECT_EQ(host.popups[0].code, uint32_t(POPUP_CODE_DISCONNECT_ALT));
  EXPECT_EQ(host.popups[0].text, "Music files corrupt");
  EXPECT_EQ(host.screens, (std::vector<int32_t>{SCREEN_LOBBY}));
  EXPECT_EQ(host.SentOpcodes(), (std::vector<uint16_t>{REQ_LOBBY_ENTER}));  // no nickname yet
  ASSERT_EQ(host.lines.size(), 4u);
  EXPECT_EQ(host.lines[0].text, "/w Nickname Content");
  for (const PushedLine& line : host.lines) EXPECT_EQ(line.code, 3u << 16);

  // With the notice text: its lobby lines, then the pass line; a player with a nickname asks for
  // no lobby entry.
  host.Forget();
  std::snprintf(g_MyInfo.m_szName, sizeof g_MyInfo.m_szName, "Neo");
  host.noticeReady = true;
  host.noticeLines = {{NOTICE_SECTION_LOBBY, "Welcome"}, {NOTICE_SECTION_WAITING, "not here"}};
  g_GameData.m_nPassFlags = 16;
  songs = {Song(3)};
  Receive(ACK_MUSIC_LIST, w);
  EXPECT_TRUE(host.popups.empty());
  EXPECT_TRUE(host.sent.empty());
  ASSERT_EQ(host.lines.size(), 2u);
  EXPECT_EQ(host.lines[0].text, "Welcome");
  EXPECT_EQ(host.lines[1].text.substr(0, 2), "- ");
}

TEST_F(PlayHandlers, AClearedMissionBringsTheHeldItemsAndItsNotice) {
  g_GameData.m_vTransfers = {TransferRecord{}, TransferRecord{}, TransferRecord{}};
  srv::MessageWriter w;
  srv::WriteTransferList(w, {{5, 50, "ring"}}, {});
  Receive(EVT_MISSION_CLEAR, w);
  ASSERT_EQ(g_GameData.m_vTransfers.size(), 1u);
  EXPECT_STREQ(g_GameData.m_vTransfers[0].m_szName, "ring");
  ASSERT_EQ(host.notices.size(), 1u);
  EXPECT_EQ(host.notices[0].text, "Congratulations! You pass the first mission. Keep playing ^^");
  EXPECT_TRUE(host.messages.empty());
}

}  // namespace
