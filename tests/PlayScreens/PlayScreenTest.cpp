// The play screens over the demo installation and the loopback server: loading and start in step
// with the server, the syncs, the life-0 rules, leaving, the inactive window, the per-slot bounds,
// the keys, the screenshot allowance, the popup's one run a frame, the requests' payloads, the
// rings, the cover and the names, the mission banner, the album's stages, couple play and the
// tutorial.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "Display/Drawable.h"
#include "Input/Input.h"
#include "Platform/Window.h"
#include "PlayScreens/PlayLayout.h"
#include "PlayScreensFixture.h"
#include "Screens/TutorialStart.h"
#include "Songs/SongSelection.h"
#include "Utility/EventRing.h"
#include "assets/KxnWriter.h"
#include "server/ServerCodec.h"

namespace playscreens {
namespace {

using Bytes = std::vector<uint8_t>;

// A request's payload read field by field, as the server's own codec reads it.
struct Fields {
  explicit Fields(Bytes bytes) : payload(std::move(bytes)), in(payload) {}
  Bytes payload;
  srv::MessageReader in;
};

TEST_F(PlayScreenTest, ARoomGameLoadsStartsWithEveryPlayerAndSyncs) {
  SetRoom(1, 1001, 0, {1});
  PlayState* screen = Enter(SCREEN_PLAY);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(g_MyInfo.m_byPlayState, PLAY_STATE_LOADED);
  EXPECT_EQ(g_RoomPlayers[0].m_byPlayState, PLAY_STATE_LOADED);
  const auto loaded = Received(REQ_GAME_LOADED);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].payload, Bytes(4, 0));  // no free-play ring
  EXPECT_EQ(screen->GetSongIndex(), 0);
  EXPECT_STREQ(screen->GetTitle(), "Morning Lanes");
  EXPECT_EQ(g_GameData.m_vSongs[0].m_bPlayed, 1u);

  // The other player loads first: the game waits for every player.
  g_GameData.m_Room.m_nLoadedCount = 1;
  Post(EVT_PLAYER_LOADED, 1);
  Frame();
  EXPECT_EQ(g_RoomPlayers[1].m_byPlayState, PLAY_STATE_PLAYING);
  EXPECT_EQ(g_MyInfo.m_byPlayState, PLAY_STATE_LOADED);
  EXPECT_FALSE(screen->GetPlayView()->IsVisible());
  AllLoaded(0);
  EXPECT_EQ(g_MyInfo.m_byPlayState, PLAY_STATE_PLAYING);
  EXPECT_TRUE(screen->GetPlayView()->IsVisible());
  EXPECT_EQ(m_pCore->display->GetScreenShotsLeft(), 10);
  EXPECT_EQ(g_GameData.m_Room.m_nPlayersInGame, 2);
  EXPECT_EQ(g_MyInfo.m_byRank, 255);

  // Alive in a versus room: the life every second, with the sync counter of a game of two.
  Run(1100);
  const auto syncs = Received(REQ_GAME_SYNC);
  ASSERT_GE(syncs.size(), 1u);
  Fields sync(syncs[0].payload);
  EXPECT_EQ(sync.in.U16(), 0);
  EXPECT_EQ(sync.in.U16(), 1000);
  EXPECT_EQ(sync.in.U32(), 1u);
  EXPECT_EQ(sync.in.U32(), 0u);

  // Another slot's life reached 0: it keeps watching.
  g_RoomPlayers[1].SetLife(0);
  Post(PLAY_CODE_SLOT_LIFE, 1);
  Frame();
  EXPECT_EQ(g_RoomPlayers[1].m_byPlayState, PLAY_STATE_WATCHING);

  // The server's result: the result screen, with the mission notice of a cleared mission.
  g_MyInfo.m_nLevel = 4;
  Post(EVT_GAME_RESULT, 2);
  Frame();
  Frame();  // the result screen; the notice is opened again over it in the next frame
  Frame();
  EXPECT_EQ(States().GetCurrentScreenId(), SCREEN_RESULT);
  EXPECT_EQ(States().GetPopupId() >> 16, static_cast<uint32_t>(POPUP_MESSAGE));
  EXPECT_NE(std::string(States().GetPopupText()).find("to lvl 4 now."), std::string::npos);
  EXPECT_EQ(m_pCore->display->GetScreenShotsLeft(), 100);
}

// What a life of 0 does, by room mode and difficulty (the room play screen).
TEST_F(PlayScreenTest, ALifeOfZeroEndsOrWatchesByModeAndDifficulty) {
  const struct {
    uint8_t mode, difficulty;
    uint8_t state;
    uint16_t sent;
  } cases[] = {
      {0, 1, PLAY_STATE_DONE, REQ_GAME_EXIT},      // a single game on a harder difficulty is over
      {0, 0, PLAY_STATE_WATCHING, REQ_GAME_SYNC},  // on difficulty 0 the player keeps watching
      {1, 2, PLAY_STATE_WATCHING, REQ_GAME_SYNC},  // a versus player keeps watching
  };
  size_t exits = 0, syncs = 0;
  for (const auto& c : cases) {
    SetRoom(c.mode, 1001, c.difficulty, c.mode == 0 ? std::vector<int>{} : std::vector<int>{1});
    ASSERT_NE(Enter(SCREEN_PLAY), nullptr);
    AllLoaded(0);
    ASSERT_EQ(g_MyInfo.m_byPlayState, PLAY_STATE_PLAYING);
    g_MyInfo.SetLife(0);
    Frame();
    EXPECT_EQ(g_MyInfo.m_byPlayState, c.state) << int(c.mode) << " " << int(c.difficulty);
    if (c.sent == REQ_GAME_EXIT)
      EXPECT_EQ(Received(REQ_GAME_EXIT, ++exits).size(), exits);
    else
      EXPECT_GE(Received(REQ_GAME_SYNC, ++syncs).size(), syncs);
    g_MyInfo.ResetScore(true);
  }
  // The watching versus player sends the result once nobody is still playing.
  g_RoomPlayers[1].SetPlayState(PLAY_STATE_PLAYING);
  Run(1100);
  EXPECT_TRUE(Received(REQ_GAME_RESULT, 1, 300).empty());
  g_RoomPlayers[1].SetPlayState(PLAY_STATE_WATCHING);
  Run(1100);
  EXPECT_EQ(Received(REQ_GAME_RESULT).size(), 1u);
  EXPECT_EQ(g_MyInfo.m_byPlayState, PLAY_STATE_DONE);
}

TEST_F(PlayScreenTest, LeavingSendsWhatEachScreenSends) {
  // A versus room is left; a single room's game is given up.
  SetRoom(1);
  PlayState* screen = Enter(SCREEN_PLAY);
  ASSERT_NE(screen, nullptr);
  screen->OnCommand(playlayout::ID_EXIT);
  EXPECT_EQ(g_MyInfo.m_byPlayState, PLAY_STATE_LEFT);
  EXPECT_EQ(Received(REQ_ROOM_LEAVE).size(), 1u);

  SetRoom(0, 1001, 0, {});
  screen = Enter(SCREEN_PLAY);
  ASSERT_NE(screen, nullptr);
  g_MyInfo.SetLife(300);
  g_MyInfo.AddCool(5);
  screen->OnCommand(playlayout::ID_EXIT);
  EXPECT_EQ(g_MyInfo.m_byPlayState, PLAY_STATE_DONE);
  EXPECT_EQ(g_MyInfo.m_wLife, 1000);
  EXPECT_EQ(g_MyInfo.m_wCool, 0);
  EXPECT_EQ(Received(REQ_GAME_EXIT).size(), 1u);

  // Couple play gives up with REQ_GAME_EXIT too.
  SetRoom(3, 1002, 0, {});
  screen = Enter(SCREEN_PLAY_COUPLE);
  ASSERT_NE(screen, nullptr);
  Clock().ms += 6000;  // past the exit's throttle
  screen->OnCommand(playlayout::ID_EXIT);
  EXPECT_EQ(Received(REQ_GAME_EXIT, 2).size(), 2u);

  // A room whose song is not in the catalogue is left at once.
  SetRoom(1, 4242);
  Clock().ms += 6000;
  m_pClient->ClearPending();
  Enter(SCREEN_PLAY);
  EXPECT_EQ(g_MyInfo.m_byPlayState, PLAY_STATE_LEFT);
  EXPECT_EQ(Received(REQ_ROOM_LEAVE, 2).size(), 2u);
}

// The room names its song by the 12-bit key the server sends; a catalogue id with higher bits is
// the same song, which the screen takes (title, played mark) instead of leaving the game.
TEST_F(PlayScreenTest, TheRoomSongIsFoundByItsKey) {
  SongEntry high;
  assets::KxnSpec spec;
  spec.songId = 0x1388;  // key 0x388
  spec.title = "High Id";
  const Bytes header = assets::BuildKxnHeader(spec);
  std::memcpy(high.m_Header, header.data(), sizeof high.m_Header);
  g_GameData.m_vSongs.push_back(high);
  SetRoom(1, 0x388, 0, {});
  PlayState* screen = Enter(SCREEN_PLAY);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->GetSongIndex(), 3);
  EXPECT_STREQ(screen->GetTitle(), "High Id");
  EXPECT_EQ(g_GameData.m_vSongs[3].m_bPlayed, 1u);
}

TEST_F(PlayScreenTest, AnInactiveWindowLeavesTheGameOnce) {
  SetRoom(0, 1001, 0, {});
  ASSERT_NE(Enter(SCREEN_PLAY), nullptr);
  AllLoaded(0);
  App().active = false;
  // Longer than the exit's throttle: once the exit is sent (play state 7) it is not sent again.
  for (int i = 0; i < 70; ++i) Frame(100);
  EXPECT_EQ(g_MyInfo.m_byPlayState, PLAY_STATE_DONE);
  EXPECT_EQ(Received(REQ_GAME_EXIT).size(), 1u);
  EXPECT_EQ(Received(REQ_GAME_EXIT, 2, 300).size(), 1u);
}

// Slots from the server index the per-slot objects only below 8; the loaded count decides the start
// whatever slot its message names.
TEST_F(PlayScreenTest, SlotsOutsideTheRoomTouchNothing) {
  SetRoom(1, 1001, 0, {1});
  ASSERT_NE(Enter(SCREEN_PLAY), nullptr);
  const intptr_t hostile[] = {-1, 8, 255, 1 << 20, INT_MIN, static_cast<intptr_t>(0x100000000ll)};
  const int32_t codes[] = {PLAY_CODE_SLOT_LIFE, PLAY_CODE_JAM, 3007, EVT_PLAYER_OUT, 100, 101};
  for (PlayerInfo& record : g_RoomPlayers) record.SetLife(0);
  for (int32_t code : codes)
    for (intptr_t slot : hostile) {
      Post(code, slot, 1);
      Frame();
    }
  for (const PlayerInfo& record : g_RoomPlayers) EXPECT_NE(record.m_byPlayState, PLAY_STATE_WATCHING);
  EXPECT_EQ(g_RoomPlayers[1].m_byPlayState, 0);
  EXPECT_EQ(States().GetPopup(), nullptr);  // no forced-out notice
  EXPECT_EQ(g_MyInfo.m_byPlayState, PLAY_STATE_LOADED);
  g_GameData.m_Room.m_nLoadedCount = 2;
  Post(EVT_PLAYER_LOADED, 200);
  Frame();
  EXPECT_EQ(g_MyInfo.m_byPlayState, PLAY_STATE_PLAYING);
  // The local slot's forced-out flag shows the notice whose confirmation ends the program.
  Post(EVT_PLAYER_OUT, 0, 1);
  Frame();
  Frame();
  EXPECT_EQ(States().GetPopupId(), static_cast<uint32_t>(POPUP_MESSAGE << 16 | POPUP_CODE_QUIT));
}

TEST_F(PlayScreenTest, KeysPressLanesOnlyWhilePlayingAndActOnTheFirstOtherKey) {
  SetRoom(0, 1001, 0, {});
  PlayState* screen = Enter(SCREEN_PLAY);
  ASSERT_NE(screen, nullptr);
  EventRing* ring = screen->GetKeyboardQueue();
  ASSERT_NE(ring, nullptr);
  PlayField* field = screen->GetPlayField();
  // Before the start a press is not pushed; a release always is.
  ring->Push(InputEvent::Make(IK_LANE1, EVK_DOWN, 0, 1234.0));
  screen->ProcessKeys();
  EXPECT_FALSE(field->IsKeyDown(0));
  AllLoaded(0);
  ring->Push(InputEvent::Make(IK_LANE3, EVK_DOWN, 0, static_cast<double>(Clock().ms)));
  screen->ProcessKeys();
  EXPECT_TRUE(field->IsKeyDown(2));
  ring->Push(InputEvent::Make(IK_LANE3, EVK_UP, 0, static_cast<double>(Clock().ms)));
  screen->ProcessKeys();
  EXPECT_FALSE(field->IsKeyDown(2));

  // F1 raises both volumes by 12; the F2 of the same pass is dropped; lanes still count.
  field->ChangeNoteKeyVolume(-100);
  field->ChangeNoteBgVolume(-100);
  const int lowKey = field->GetNoteKeyVolume(), lowBackground = field->GetNoteBgVolume();
  ring->Push(InputEvent::Make(IK_F1, EVK_DOWN));
  ring->Push(InputEvent::Make(IK_F1 + 1, EVK_DOWN));
  ring->Push(InputEvent::Make(IK_LANE2, EVK_DOWN, 0, static_cast<double>(Clock().ms)));
  screen->ProcessKeys();
  EXPECT_EQ(field->GetNoteKeyVolume(), lowKey + 12);
  EXPECT_EQ(field->GetNoteBgVolume(), lowBackground + 12);
  EXPECT_TRUE(field->IsKeyDown(1));
  // Enter switches chat mode on and Escape off.
  ring->Push(InputEvent::Make(IK_RETURN, EVK_DOWN));
  screen->ProcessKeys();
  EXPECT_TRUE(screen->IsChatMode());
  ring->Push(InputEvent::Make(IK_ESCAPE, EVK_DOWN));
  screen->ProcessKeys();
  EXPECT_FALSE(screen->IsChatMode());
}

TEST_F(PlayScreenTest, CoupleLanesFiveToSevenAreTheNumericPad) {
  plat::SetNumLock(false);
  SetRoom(3, 1002, 0, {});
  PlayState* screen = Enter(SCREEN_PLAY_COUPLE);
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(plat::IsNumLockOn());
  g_GameData.m_Room.m_nLoadedCount = 1;
  Post(EVT_PLAYER_LOADED, 0);
  Frame();
  ASSERT_EQ(g_MyInfo.m_byPlayState, PLAY_STATE_PLAYING);
  EventRing* ring = screen->GetKeyboardQueue();
  PlayField* field = screen->GetPlayField();
  ring->Push(InputEvent::Make(IK_LANE5, EVK_DOWN, 0, static_cast<double>(Clock().ms)));
  ring->Push(InputEvent::Make(IK_NUMPAD4 + 2, EVK_DOWN, 0, static_cast<double>(Clock().ms)));
  screen->ProcessKeys();
  EXPECT_FALSE(field->IsKeyDown(4));
  EXPECT_TRUE(field->IsKeyDown(6));
  // Couple play sends only its three requests.
  EXPECT_EQ(screen->SendPlayPacket(REQ_GAME_SYNC, 0), 0);
  EXPECT_EQ(screen->SendPlayPacket(REQ_ROOM_LEAVE, 0), 0);
}

// A used-up screenshot allowance only tells the player: the game goes on.
TEST_F(PlayScreenTest, AUsedUpScreenshotAllowanceShowsANoticeAndPlayGoesOn) {
  SetRoom(0, 1001, 0, {});
  PlayState* screen = Enter(SCREEN_PLAY);
  ASSERT_NE(screen, nullptr);
  AllLoaded(0);
  m_pCore->display->SetScreenShotLimit(0);
  screen->GetKeyboardQueue()->Push(InputEvent::Make(IK_SNAPSHOT, EVK_UP));
  screen->ProcessKeys();
  ASSERT_FALSE(App().messages.empty());
  EXPECT_EQ(App().messages.back().a, EVT_SCREENSHOT_LIMIT);
  Post(EVT_SCREENSHOT_LIMIT);
  Frame();
  EXPECT_FALSE(screen->GetNoticeText().empty());
  EXPECT_EQ(g_MyInfo.m_byPlayState, PLAY_STATE_PLAYING);
  EXPECT_EQ(screen->GetPlayField()->GetChart().GetState(), CHART_STATE_RUNNING);
  EXPECT_TRUE(Received(REQ_GAME_EXIT, 1, 300).empty());
}

// While the play view is drawn, the draw hook runs the popup, and the state manager does not.
TEST_F(PlayScreenTest, ThePopupRunsOnceAFrameOverTheGame) {
  RegisterPopup(POPUP_INFO_PANEL, [] { return static_cast<DialogBase*>(new CountingPopup()); });
  SetRoom(0, 1001, 0, {});
  ASSERT_NE(Enter(SCREEN_PLAY), nullptr);
  AllLoaded(0);
  States().RequestPopup(POPUP_INFO_PANEL, 0, nullptr, 0);
  Frame();
  CountingPopup::s_nProcess = CountingPopup::s_nRender = 0;
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(CountingPopup::s_nProcess, 5);
  EXPECT_EQ(CountingPopup::s_nRender, 5);
}

TEST_F(PlayScreenTest, RequestsCarryTheirPayloads) {
  SetRoom(1, 1001, 0, {1});
  // A free-play ring of the host on a free song goes with the loaded report.
  g_GameData.m_Room.m_vRings = {{0x10000000u | 321, 0, 2, 1}, {0x10000000u | 654, 1, 1, 1}};
  PlayState* screen = Enter(SCREEN_PLAY);
  ASSERT_NE(screen, nullptr);
  Fields loaded(Received(REQ_GAME_LOADED)[0].payload);
  EXPECT_EQ(loaded.in.U32(), 654u);
  AllLoaded(0);
  // A JAM sync: the JAM count, the counter of a game of two, the score.
  g_MyInfo.SetJamCount(7);
  g_MyInfo.SetScore(12345);
  g_MyInfo.SetSyncCount(4);
  ASSERT_EQ(screen->SendPlayPacket(REQ_GAME_SYNC, 1), 1);
  const auto syncs = Received(REQ_GAME_SYNC);
  Fields sync(syncs.back().payload);
  EXPECT_EQ(sync.in.U16(), 1);
  EXPECT_EQ(sync.in.U16(), 7);
  EXPECT_EQ(sync.in.U32(), 5u);
  EXPECT_EQ(sync.in.U32(), 12345u);
  // The result from the local slot's record, the life in percent, the maxima taken while playing.
  PlayerInfo& slot = g_RoomPlayers[0];
  slot.Clear();
  slot.AddCool(30), slot.AddGood(4), slot.AddBad(2), slot.AddMiss(1), slot.SetMaxCombo(3), slot.AddJamTotal(2);
  slot.SetScore(9999);
  slot.SetLife(505);
  g_MyInfo.SetJamCount(9);
  ASSERT_EQ(screen->SendPlayPacket(REQ_GAME_RESULT, 0), 1);
  Fields result(Received(REQ_GAME_RESULT)[0].payload);
  EXPECT_EQ(result.in.U16(), 30);
  EXPECT_EQ(result.in.U16(), 4);
  EXPECT_EQ(result.in.U16(), 2);
  EXPECT_EQ(result.in.U16(), 1);
  EXPECT_EQ(result.in.U16(), 3);
  EXPECT_EQ(result.in.U16(), 2);
  EXPECT_EQ(result.in.U16(), 9);  // the JAM count, larger than the record's maximum
  EXPECT_EQ(result.in.U32(), 9999u);
  EXPECT_EQ(result.in.U8(), 51);  // ceil((505 x 100 - 0.5) x 0.001)
  // Room chat, and a whisper whose target is remembered.
  screen->SubmitChat("hello room");
  screen->SubmitChat("/w Friend psst");
  screen->SubmitChat("/w Me to myself");
  screen->SubmitChat("/e gone");
  Fields chat(Received(REQ_ROOM_CHAT)[0].payload);
  EXPECT_EQ(chat.in.Str(), "hello room");
  Fields whisper(Received(REQ_WHISPER)[0].payload);
  EXPECT_EQ(whisper.in.Str(), "Friend");
  EXPECT_EQ(whisper.in.Str(), "psst");
  EXPECT_STREQ(g_GameData.WhisperTargets.GetCurrent(), "Friend");
  EXPECT_EQ(Received(REQ_ROOM_CHAT, 2, 300).size(), 1u);
  EXPECT_EQ(Received(REQ_WHISPER, 2, 300).size(), 1u);
}

TEST_F(PlayScreenTest, RingsAreUsedUpFromTheOwnedItems) {
  SetRoom(1, 1001, 0, {1});
  PlayState* screen = Enter(SCREEN_PLAY);
  ASSERT_NE(screen, nullptr);
  g_GameData.m_Room.m_vRings = {{500, 1, 2, 2}, {600, 1, 3, 3}, {700, 1, 1, 1}, {800, 0, 2, 2}, {900, 1, 2, 9}};
  g_GameData.m_vItemLists[1] = {{700, 2, 0xFF, 1}};
  g_GameData.m_vItemLists[2] = {{500, 1, 0xFF, 2}, {800, 4, 0xFF, 2}};
  g_GameData.m_vItemLists[3] = {{600, 3, 0xFF, 3}};
  screen->UseRoomRings(false);
  EXPECT_TRUE(g_GameData.m_vItemLists[2].size() == 1 && g_GameData.m_vItemLists[2][0].m_nItemId == 800);
  EXPECT_EQ(g_GameData.m_vItemLists[2][0].m_wCount, 4);  // a ring not in use stays
  EXPECT_EQ(g_GameData.m_vItemLists[3][0].m_wCount, 2);
  EXPECT_EQ(g_GameData.m_vItemLists[1][0].m_wCount, 2);  // the free-play ring only on a priced song
  screen->UseRoomRings(true);
  EXPECT_EQ(g_GameData.m_vItemLists[1][0].m_wCount, 1);
}

TEST_F(PlayScreenTest, NamesOfPicturesAndChartsStayInTheirBounds) {
  const struct {
    const char* layout;
    bool mode3d;
    const char* name;
  } names[] = {
      {"_Playing_BG.kxs", false, "Playing_BG7.kxs"},
      {"_Playing_BG.kxs", true, "Playing_BG7.kxs"},
      {"_Note_Click.kxa", false, "Note_Click.kxa"},
      {"_Note_Click.kxa", true, "Note_Click7_2.kxt"},
      {"_Playing_Effect_Jam.kxa", false, "Playing_Effect_Jam.kxa"},
      {"_Playing_Effect_Jam.kxa", true, "Playing_Effect_Jam7.kxa"},
      {"_Other.kxi", false, "Other.kxs"},
      {"Plain.kxs", true, "Plain.kxs"},
  };
  for (const auto& n : names) EXPECT_EQ(PlayPictureName(n.layout, 7, 1, n.mode3d), n.name) << n.layout;
  EXPECT_LE(PlayPictureName(("_" + std::string(600, 'a') + ".kxs").c_str(), 65535, 1, true).size(), 255u);
  EXPECT_EQ(ReplaceLastThree("song.kxm", 9, "kxn"), "song.kxn");
  EXPECT_EQ(ReplaceLastThree("ab", 3, "kxn"), "");
  EXPECT_EQ(ReplaceLastThree("", 1, "kxn"), "");
  const std::string full(32, 'x');  // a 32-byte field without its terminator
  EXPECT_EQ(ReplaceLastThree(full.c_str(), 32, "kxn"), std::string(29, 'x') + "kxn");
}

// A cover whose size or offset lies beyond its chart is not read; the tutorial's own is shown.
TEST_F(PlayScreenTest, CoversAreReadOnlyWhenTheyLieInsideTheirChart) {
  StartTutorial();
  Frame();
  PlayState* screen = Screen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->LoadCoverImage("Tutorial.kxm", 13), 1);
  assets::KxnSpec spec;
  spec.songId = 5;
  spec.sampleFile = "bad.kxm";
  spec.cover = Bytes(64, 1);
  Bytes chart = assets::BuildKxn(spec);
  const struct {
    uint32_t size, offset;
  } bad[] = {{0xFFFFFFF0u, 300}, {64, 0xFFFFFFF0u}, {static_cast<uint32_t>(chart.size()), 301}, {0, 300}};
  for (const auto& b : bad) {
    Bytes damaged = chart;
    for (int i = 0; i < 4; ++i) {
      damaged[kxn::OFS_COVER_SIZE + i] = static_cast<uint8_t>(b.size >> (8 * i));
      damaged[kxn::OFS_COVER_OFFSET + i] = static_cast<uint8_t>(b.offset >> (8 * i));
    }
    ASSERT_TRUE(assets::WriteHostFile(DemoFolder() + "/Music/bad.kxn", damaged));
    EXPECT_EQ(screen->LoadCoverImage("bad.kxm", 8), 0) << b.size << " " << b.offset;
  }
  // The preview after the cover (the album's stage panel) is held to its chart the same way.
  spec.preview = Bytes(32, 2);
  chart = assets::BuildKxn(spec);
  ASSERT_TRUE(assets::WriteHostFile(DemoFolder() + "/Music/bad.kxn", chart));
  EXPECT_EQ(songsel::ReadChartPicture("MUSIC\\bad.kxn", songsel::ChartPicture::Preview), Bytes(32, 2));
  EXPECT_EQ(songsel::ReadChartPicture("MUSIC\\bad.kxn", songsel::ChartPicture::Cover), Bytes(64, 1));
  for (uint32_t preview : {33u, 0xFFFFFFFFu, 0u}) {
    Bytes damaged = chart;
    for (int i = 0; i < 4; ++i) damaged[kxn::OFS_PREVIEW_SIZE + i] = static_cast<uint8_t>(preview >> (8 * i));
    ASSERT_TRUE(assets::WriteHostFile(DemoFolder() + "/Music/bad.kxn", damaged));
    EXPECT_TRUE(songsel::ReadChartPicture("MUSIC\\bad.kxn", songsel::ChartPicture::Preview).empty()) << preview;
  }
  EXPECT_TRUE(songsel::ReadChartPicture("MUSIC\\none.kxn", songsel::ChartPicture::Cover).empty());
  EXPECT_EQ(screen->LoadCoverImage("../x.kxm", 9), 0);
  EXPECT_EQ(screen->LoadCoverImage("ab", 3), 0);
  std::remove((DemoFolder() + "/Music/bad.kxn").c_str());
}

TEST_F(PlayScreenTest, TheMissionBannerFollowsLevelExperienceAndRequirement) {
  SetRoom(1);
  PlayState* screen = Enter(SCREEN_PLAY);
  ASSERT_NE(screen, nullptr);
  const struct {
    uint32_t level, exp;
    uint8_t mode, played, speed;
    bool shown;
    const char* last;
  } cases[] = {
      {3, 3978, 1, 1, 0, true, ""},
      {3, 3977, 1, 1, 0, false, ""},
      {4, 999999, 1, 1, 0, false, ""},
      {11, 21454, 0, 1, 0, true, "Play VS Mode to clear the mission."},
      {15, 39304, 1, 4, 0, true, "Does not fulfill requirement"},
      {15, 39304, 1, 5, 0, true, ""},
      {47, 688024, 1, 16, 1, true, "Does not fulfill requirement"},
      {150, 0xFFFFFFFF, 1, 30, 0, false, ""},
  };
  for (const auto& c : cases) {
    g_MyInfo.m_nLevel = c.level;
    g_GameData.m_nExp = c.exp;
    g_GameData.m_Room.m_byMode = c.mode;
    g_GameData.m_Room.m_byPlay = c.played;
    g_GameData.m_Room.m_bySpeed = c.speed;
    screen->ShowMissionBanner();
    EXPECT_EQ(screen->IsBannerShown(), c.shown) << c.level << " " << c.exp;
    EXPECT_EQ(g_GameData.m_Room.m_byMissionShown, c.shown ? 1 : 0);
    if (!c.shown) continue;
    EXPECT_EQ(screen->GetBannerLine(0), "LEVEL " + std::to_string(c.level + 1) + " MISSION");
    EXPECT_EQ(screen->GetBannerLine(3), c.last) << c.level;
  }
}

TEST_F(PlayScreenTest, AlbumStagesCarryTheLifeAndEndWithTheLastResult) {
  g_GameData.m_nPlanet = 0;
  AlbumRecord album;
  album.m_wPlanet = 1;
  album.m_nAlbumId = 77;
  std::snprintf(album.m_szName, sizeof album.m_szName, "%s", "Demo Album");
  album.m_byClass = 1;
  album.m_bySongCount = 2;
  album.m_Songs[0] = {1001, 0, 0};
  album.m_Songs[1] = {1002, 1, 0};
  g_GameData.m_vAlbums[0] = {album};
  SetRoom(2, 0, 0, {});
  g_GameData.m_Room.m_nAlbumId = 77;
  PlayState* screen = Enter(SCREEN_PLAY_ALBUM);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(g_GameData.m_Room.m_nSong, 1001u);
  EXPECT_EQ(g_GameData.m_AlbumPlay.m_nLastStageMark, 0);
  AllLoaded(0);
  g_MyInfo.AddCool(20);
  g_MyInfo.SetScore(700);
  g_MyInfo.SetLife(500);
  Post(EVT_GAME_RESULT, 0);
  Frame();
  EXPECT_EQ(g_GameData.m_AlbumPlay.m_nStage, 1);
  EXPECT_EQ(g_GameData.m_AlbumPlay.m_Results[0].m_wCool, 20);
  EXPECT_STREQ(g_GameData.m_AlbumPlay.m_Results[0].m_szText, "Morning Lanes");
  EXPECT_EQ(g_GameData.m_AlbumPlay.m_nTotalScore, 700u);
  EXPECT_EQ(g_MyInfo.m_wLife, 600);  // class 1: 100 more
  EXPECT_EQ(g_MyInfo.m_wCool, 0);
  // The next stage is the screen entered again, announced by itself; its song is the album's next.
  Frame();
  Frame();
  screen = Screen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(States().GetCurrentScreenId(), SCREEN_PLAY_ALBUM);
  EXPECT_EQ(g_GameData.m_Room.m_nSong, 1002u);
  EXPECT_EQ(g_GameData.m_Room.m_byDifficulty, 1);
  EXPECT_EQ(g_GameData.m_AlbumPlay.m_nLastStageMark, 1);
  EXPECT_EQ(g_MyInfo.m_byPlayState, PLAY_STATE_LOADED);
  AllLoaded(0);
  // The sync's score counts the earlier stages.
  g_MyInfo.SetScore(50);
  ASSERT_EQ(screen->SendPlayPacket(REQ_GAME_SYNC, 0), 1);
  Fields sync(Received(REQ_GAME_SYNC).back().payload);
  sync.in.U16(), sync.in.U16(), sync.in.U32();
  EXPECT_EQ(sync.in.U32(), 750u);
  Post(EVT_GAME_RESULT2, 0);
  Frame();
  Frame();
  EXPECT_EQ(States().GetCurrentScreenId(), SCREEN_RESULT);
}

TEST_F(PlayScreenTest, TheTutorialPlaysAloneAndReturnsToTheLobby) {
  g_GameData.m_vSongs[0].m_nRoomFlags = 7;
  StartTutorial();
  Frame();
  Frame();
  auto* tutorial = dynamic_cast<StateTutorial*>(Screen());
  ASSERT_NE(tutorial, nullptr);
  EXPECT_EQ(g_MyInfo.m_byPlayState, PLAY_STATE_PLAYING);  // started at once
  EXPECT_EQ(g_RoomPlayers[0].m_byPlayState, PLAY_STATE_PLAYING);
  EXPECT_STREQ(tutorial->GetTitle(), "Tutorial");
  EXPECT_FLOAT_EQ(tutorial->GetGuideTime(0), 3.8f);  // 192 / (80 x 0.8) x 0.8 + 1.4
  EXPECT_FLOAT_EQ(tutorial->GetGuideTime(12), 192.0f / 64.0f * 95.8f + 1.4f);
  EXPECT_EQ(m_pSound->GetNoteKeyVolume(), 255);
  // The whole song: the guide's first step, then the end, which leaves for the lobby.
  Run(2000 + 4000, 20);
  EXPECT_GE(tutorial->GetGuideStep(), 1);
  Run(16000, 40);
  Frame();
  EXPECT_EQ(States().GetScreenNumber(), SCREEN_LOBBY);  // no lobby yet: the number alone
  EXPECT_EQ(g_MyInfo.m_byPlayState, PLAY_STATE_NONE);
  EXPECT_EQ(g_GameData.m_Room.m_nSong, 0u);
  EXPECT_EQ(g_GameData.m_vSongs[0].m_nRoomFlags, 0u);
  // It sends nothing of a game: the lobby's leave and return only.
  Received(REQ_LOBBY_RETURN);
  for (const srv::Received& r : m_Server.GetReceived())
    EXPECT_TRUE(r.message.opcode == REQ_LOBBY_AWAY || r.message.opcode == REQ_LOBBY_RETURN) << r.message.opcode;
  EXPECT_EQ(Received(REQ_LOBBY_RETURN).size(), 1u);
}

}  // namespace
}  // namespace playscreens
