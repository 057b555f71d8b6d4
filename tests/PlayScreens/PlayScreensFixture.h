// Test fixtures of the play screens: the client's managers headless (display, input, surfaces,
// sound on the offline device, the digit renderer and the state manager) over the demo
// installation, the catalogue of its songs, a room set up as the handlers set it, and a game client
// connected to the loopback test server, which records every request the screens send.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Display/DisplayManager.h"
#include "Game/ChartHost.h"
#include "Game/KxnFormat.h"
#include "Interface/DialogBase.h"
#include "Interface/ScreenFactory.h"
#include "Interface/StateManager.h"
#include "Network/GameClient.h"
#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "Platform/Audio.h"
#include "Platform/FileSystem.h"
#include "Play/DigitRenderer.h"
#include "PlayScreens/PlayScreens.h"
#include "Screens/MessageDialogs.h"
#include "Screens/StateResult.h"
#include "Sound/SoundManager.h"
#include "TestSupport/ClientCore.h"
#include "TestSupport/TempDir.h"
#include "Utility/File.h"
#include "assets/DemoSongs.h"
#include "assets/Installation.h"
#include "server/TestServer.h"

namespace playscreens {

// The catalogue of the demo's songs, from their charts' headers.
class DemoCatalogue : public ChartHost {
 public:
  const uint8_t* FindSongHeader(uint32_t songId) override {
    for (const SongEntry& song : g_GameData.m_vSongs)
      if (song.GetSongId() == songId) return song.m_Header;
    return nullptr;
  }
};

// The demo installation, written once for the whole program (it takes a while to encode its music).
inline const std::string& DemoFolder() {
  // Written once for the program and removed when it ends (each test runs in a program of its
  // own, so a folder left behind would stay for every test run).
  static testsupport::TempDir dir;
  static std::string folder;
  if (folder.empty()) {
    folder = dir.Join("demo");
    EXPECT_TRUE(assets::WriteInstallation(folder));
    EXPECT_TRUE(assets::WriteDemoSongs(folder));
  }
  return folder;
}

// A popup that counts its per-frame work and its drawing (the play screens run it themselves).
class CountingPopup : public DialogBase {
 public:
  int Process() override {
    ++s_nProcess;
    return 0;
  }
  int Render() override {
    ++s_nRender;
    return 1;
  }
  int OnNotify(int32_t, uint32_t, intptr_t, intptr_t) override { return 0; }
  static inline int s_nProcess = 0, s_nRender = 0;
};

class PlayScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_GameData.Clear();
    g_MyInfo.Clear();
    g_MyInfo.ResetScore(true);
    for (PlayerInfo& record : g_RoomPlayers) record.Clear();
    m_Audio = std::make_shared<plat::OfflineAudioDevice>();
    plat::InstallAudioDevice(m_Audio);
    const std::string& demo = DemoFolder();
    m_pCore = std::make_unique<testsupport::ClientCore>();
    ASSERT_TRUE(plat::SetInstallFolder(demo));
    m_pSound = std::make_unique<SoundManager>();
    ASSERT_EQ(m_pSound->InitDevice(SOUND_MANAGER_GROUP), 1);
    m_pDigits = std::make_unique<DigitRenderer>();
    m_pDigits->Init(DIGIT_RENDERER_GROUP, 0);
    for (int n = 1; n <= kScreenClassCount; ++n) RegisterScreen(n, nullptr);
    RegisterScreen(SCREEN_RESULT, [] { return static_cast<StateBase*>(new StateResult()); });
    RegisterScreen(SCREEN_PLAY, [] { return static_cast<StateBase*>(new StatePlayRoom()); });
    RegisterScreen(SCREEN_TUTORIAL, [] { return static_cast<StateBase*>(new StateTutorial()); });
    RegisterScreen(SCREEN_PLAY_ALBUM, [] { return static_cast<StateBase*>(new StatePlayAlbum()); });
    RegisterScreen(SCREEN_PLAY_COUPLE, [] { return static_cast<StateBase*>(new StatePlayCouple()); });
    RegisterPopup(POPUP_MESSAGE, [] { return static_cast<DialogBase*>(new DialogMessage()); });
    m_pCore->states = std::make_unique<StateManager>();
    m_pCore->states->Init(STATE_MANAGER_GROUP, 0);
    LoadCatalogue();
    SetChartHost(&m_Catalogue);
    m_pClient = std::make_unique<GameClient>();
    ASSERT_TRUE(m_Server.Start({}));
    m_vServers = {"127.0.0.1"};
    m_vPorts = {m_Server.GetPort()};
    ASSERT_TRUE(m_pClient->Connect(nullptr, 0, &m_vServers, &m_vPorts));
    ASSERT_TRUE(m_Server.WaitForAccepted(1, 5000));
  }
  void TearDown() override {
    if (m_pCore->states) m_pCore->states->Release();
    m_pCore->states.reset();
    m_pClient->Disconnect();
    m_pClient.reset();
    m_Server.Stop();
    SetChartHost(nullptr);
    m_pDigits.reset();
    m_pSound.reset();
    m_pCore.reset();
    plat::InstallAudioDevice(nullptr);
    for (int n = 1; n <= kScreenClassCount; ++n) RegisterScreen(n, nullptr);
    for (int n = 1; n <= kPopupClassCount; ++n) RegisterPopup(n, nullptr);
    g_GameData.Clear();
    g_MyInfo.Clear();
    for (PlayerInfo& record : g_RoomPlayers) record.Clear();
  }

  void LoadCatalogue() {
    for (uint32_t id : {1001u, 1002u, 1003u}) {
      SongEntry song;
      RawFile file;
      const std::string path = "MUSIC\\song" + std::to_string(id) + ".kxn";
      ASSERT_TRUE(file.OpenRead(path.c_str()));
      ASSERT_TRUE(file.ReadExact(song.m_Header, sizeof song.m_Header));
      song.m_bPresent = song.m_bOwned = 1;
      g_GameData.m_vSongs.push_back(song);
    }
  }

  // A room of that mode with the song, the local player in slot 0 (host) and others in the slots
  // given, every one in the game; the local play state 1 (the game was announced).
  void SetRoom(uint8_t mode, uint32_t song = 1001, uint8_t difficulty = 0, std::vector<int> others = {1}) {
    CurrentRoom& room = g_GameData.m_Room;
    room.Zero();
    room.m_byMode = mode;
    room.m_nSong = song;
    room.m_byDifficulty = difficulty;
    room.m_nStage = 1;
    room.m_bySlotState[0] = 1;
    room.m_nPlayerCount = 1;
    g_MyInfo.SetSlot(0);
    g_MyInfo.SetMaster(1);
    g_MyInfo.SetTeam(1);
    std::snprintf(g_MyInfo.m_szName, sizeof g_MyInfo.m_szName, "%s", "Me");
    for (int slot : others) {
      room.m_bySlotState[slot] = 1;
      ++room.m_nPlayerCount;
      g_RoomPlayers[slot].Clear();
      g_RoomPlayers[slot].SetSlot(static_cast<uint8_t>(slot));
      g_RoomPlayers[slot].SetTeam(2);
      std::snprintf(g_RoomPlayers[slot].m_szName, sizeof g_RoomPlayers[slot].m_szName, "Other%d", slot);
    }
    g_MyInfo.SetPlayState(PLAY_STATE_ANNOUNCED);
  }

  // One frame: clocks, input, the state manager, and the display's rendering (the draw hook).
  void Frame(uint32_t ms = 10) {
    m_pCore->Frame(ms);
    m_pCore->display->RenderFrame();
  }
  // Enters screen n and runs the frames of its loading (state 1 to 2, then the load).
  PlayState* Enter(int32_t screen) {
    m_pCore->states->RequestScreen(screen);
    Frame();
    Frame();
    return Screen();
  }
  PlayState* Screen() const { return dynamic_cast<PlayState*>(m_pCore->states->GetScreen()); }
  // The play screen's message of kind 17, as a handler posts it.
  void Post(int32_t code, intptr_t a = 0, intptr_t b = 0) { m_pCore->states->PostMessage(MSG_PACKET, code, a, b); }
  // The last player's loaded report: the game starts once the room's players have all loaded (the
  // handler counts them).
  void AllLoaded(int slot) {
    g_GameData.m_Room.m_nLoadedCount = g_GameData.m_Room.m_nPlayerCount;
    Post(EVT_PLAYER_LOADED, slot);
    Frame();
  }
  // Frames of 10 ms until the clock has moved ms on.
  void Run(uint32_t ms, uint32_t step = 10) {
    for (uint32_t t = 0; t < ms; t += step) Frame(step);
  }
  // The requests the server received with that opcode, waited for (briefly when fewer are expected).
  std::vector<srv::ClientMessage> Received(uint16_t opcode, size_t atLeast = 1, uint32_t waitMs = 3000) {
    m_Server.WaitFor(opcode, atLeast, waitMs);
    std::vector<srv::ClientMessage> out;
    for (const srv::Received& r : m_Server.GetReceived())
      if (r.message.opcode == opcode) out.push_back(r.message);
    return out;
  }
  testsupport::RecordingApp& App() { return m_pCore->app; }
  plat::ManualClock& Clock() { return m_pCore->clock; }
  StateManager& States() { return *m_pCore->states; }

  std::shared_ptr<plat::OfflineAudioDevice> m_Audio;
  std::unique_ptr<testsupport::ClientCore> m_pCore;
  std::unique_ptr<SoundManager> m_pSound;
  std::unique_ptr<DigitRenderer> m_pDigits;
  std::unique_ptr<GameClient> m_pClient;
  DemoCatalogue m_Catalogue;
  srv::TestServer m_Server;
  std::vector<std::string> m_vServers;
  std::vector<int32_t> m_vPorts;
};

}  // namespace playscreens
