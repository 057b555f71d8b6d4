// The application object: the program entry's endings, start-up in an installation folder, the
// frame order, the window procedure's reactions and the exit-reason boxes.
#include "System/System.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Controls/EditBox.h"
#include "Controls/NoticePopup.h"
#include "Controls/TextPopup.h"
#include "Display/Display.h"
#include "Display/DisplayManager.h"
#include "Play/DigitRenderer.h"
#include "Interface/ScreenFactory.h"
#include "Interface/StateBase.h"
#include "Interface/StateManager.h"
#include "Network/GameClient.h"
#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "Network/Protocol.h"
#include "Platform/Clock.h"
#include "Platform/FileSystem.h"
#include "Platform/Http.h"
#include "Platform/Instance.h"
#include "Platform/MessageBox.h"
#include "Platform/Settings.h"
#include "Platform/Signals.h"
#include "Platform/Text.h"
#include "Platform/Window.h"
#include "System/MainWindow.h"
#include "TestSupport/TempDir.h"
#include "Utility/AppServices.h"
#include "Utility/ErrorBox.h"
#include "Utility/Timer.h"
#include "Vocabulary/StateIds.h"
#include "Avatar/ItemMgr.h"
#include "Avatar/ShopCart.h"
#include "Game/ChartHost.h"
#include "Web/DownloadStatus.h"
#include "Web/NoticeText.h"
#include "assets/ArchiveWriter.h"
#include "assets/DemoSongs.h"
#include "assets/Installation.h"
#include "server/TestServer.h"

namespace {

using Box = std::pair<std::string, std::string>;  // caption, text (UTF-8)

std::vector<Box> g_Boxes;
std::vector<std::string> g_Log;

// The intro screen stands in for every screen: it records what reaches it.
class LoggingScreen : public StateBase {
 public:
  int Enter(int32_t screen, intptr_t arg) override {
    StateBase::Enter(screen, arg);
    g_Log.push_back("enter " + std::to_string(screen));
    return 1;
  }
  int Process() override {
    g_Log.push_back("process " + std::to_string(g_pTickTimer ? g_pTickTimer->GetTime() : 0));
    return 1;
  }
  int Leave() override {
    g_Log.push_back("leave " + std::to_string(GetGroupId()));
    return 0;
  }
  void OnKeyDown(uint32_t vk) override { g_Log.push_back("key " + std::to_string(vk)); }
  void OnPacket(int32_t kind, intptr_t opcode, intptr_t data, intptr_t length) override {
    g_Log.push_back("packet " + std::to_string(kind) + " " + std::to_string(opcode));
  }
  int OnNotify(int32_t type, uint32_t controlId, intptr_t a, intptr_t b) override { return 0; }
};

StateBase* MakeScreen() { return new LoggingScreen(); }

// An intro screen that connects to planet 0 and, once connected, has the process receive a
// signal, as a player's terminal or the session would send it; it writes a setting as it leaves.
int g_Signal = 0;
class SignalledScreen : public LoggingScreen {
 public:
  int Enter(int32_t screen, intptr_t arg) override {
    LoggingScreen::Enter(screen, arg);
    g_pSystem->ConnectToPlanet(0);
    return 1;
  }
  int Process() override {
    if (!m_bRaised && g_pSystem->IsConnected()) {
      m_bRaised = true;
      std::raise(g_Signal);
    }
    return 1;
  }
  int Leave() override {
    plat::RegWriteDword("", "LeftScreen", 1);
    return LoggingScreen::Leave();
  }

 private:
  bool m_bRaised = false;
};

class SystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_Boxes.clear();
    g_Log.clear();
    m_OldFolder = plat::GetCurrentFolder();
    m_Clock.ms = 1000;
    plat::InstallManualClock(&m_Clock);
    plat::SetSettingsFolder(m_Settings.Str());
    plat::SetMessageBoxHook([](const char* caption, const char* text) {
      g_Boxes.emplace_back(plat::Cp936ToUtf8(caption), plat::Cp936ToUtf8(text));
    });
    ASSERT_TRUE(plat::SetInstallFolder(m_Install.Str()));
    plat::SetHttpService(&m_Http);  // the notice download asks the fake, never the network
  }

  void TearDown() override {
    plat::SetHttpService(nullptr);
    for (int screen = 1; screen <= 18; ++screen) RegisterScreen(screen, nullptr);
    plat::SetInstallFolder(m_OldFolder);
    plat::SetMessageBoxHook(nullptr);
    plat::InstallManualClock(nullptr);
  }

  // Takes every message waiting, as the message loop does, then runs one frame.
  static void Pump(System& system) {
    plat::Message msg;
    while (plat::PeekMessage(msg, true)) {
      if (msg.message == plat::WM_QUIT) continue;
      plat::DispatchMessage(msg);
    }
    system.Frame();
  }

  static void Key(System& system, uint32_t vk) { plat::SendMessage(system.GetWindowHandle(), plat::WM_KEYDOWN, vk, 0); }

  testsupport::TempDir m_Install;
  testsupport::TempDir m_Settings;
  std::string m_OldFolder;
  plat::ManualClock m_Clock;
  plat::FakeHttpService m_Http;
};

constexpr const char* kLauncherLine = "0 first 127.0.0.1:80 1 0 0 0 0 0 0 0 127.0.0.1 9000";

TEST_F(SystemTest, EntryEndsWithItsNoticeWhenItCannotStart) {
  ASSERT_TRUE(assets::WriteInstallation(m_Install.Str()));

  // A client already running with these settings, or on this installation with settings of its own.
  testsupport::TempDir otherSettings;
  for (const std::string& settings : {m_Settings.Str(), otherSettings.Str()}) {
    g_Boxes.clear();
    plat::SetSettingsFolder(settings);
    plat::InstanceLock first;
    ASSERT_TRUE(first.Acquire("OnceMutex"));
    plat::SetSettingsFolder(m_Settings.Str());
    EXPECT_EQ(WinMain(nullptr, nullptr, kLauncherLine, 1), 0);
    ASSERT_EQ(g_Boxes.size(), 1u);
    EXPECT_EQ(g_Boxes[0], Box("Info", "Rivva正运行中."));
  }

  g_Boxes.clear();
  EXPECT_EQ(WinMain(nullptr, nullptr, "", 1), 0);
  ASSERT_EQ(g_Boxes.size(), 1u);
  EXPECT_EQ(g_Boxes[0], Box("Info", "请运行Rivva.exe!"));
  EXPECT_EQ(g_pSystem, nullptr);
}

TEST_F(SystemTest, WaitingUpdateFilesAreMovedAndThePlayerToldToStartAgain) {
  ASSERT_TRUE(assets::WriteInstallation(m_Install.Str()));
  m_Install.MakeFolder("Temp");
  m_Install.WriteFile("Temp/Rivva.dat", "new");
  m_Install.WriteFile("Rivva.dat", "old");
  ASSERT_TRUE(plat::SetFileReadOnly("Rivva.dat", true));

  EXPECT_EQ(WinMain(nullptr, nullptr, kLauncherLine, 1), 0);
  ASSERT_EQ(g_Boxes.size(), 1u);
  EXPECT_EQ(g_Boxes[0], Box("Info", "已补丁,请重新运行游戏."));
  EXPECT_EQ(m_Install.ReadFile("Rivva.dat"), "new");
  EXPECT_FALSE(plat::FolderExists("Temp"));
}

TEST_F(SystemTest, MissingArchiveEndsTheProgramWithItsBox) {
  assets::InstallationOptions options;
  options.playArchive = false;
  ASSERT_TRUE(assets::WriteInstallation(m_Install.Str(), options));

  // Without the play archive the layouts cannot all be read: the reason is recorded, screen 19
  // closes the window from the first active frame, and shutdown shows the box.
  EXPECT_EQ(WinMain(nullptr, nullptr, kLauncherLine, 1), 0);
  ASSERT_EQ(g_Boxes.size(), 1u);
  EXPECT_EQ(g_Boxes[0], Box("警告", "无法找到进行游戏所需的相关图片."));
}

TEST_F(SystemTest, StartsInItsInstallationAndRunsTheFrameOrder) {
  ASSERT_TRUE(assets::WriteInstallation(m_Install.Str()));
  RegisterScreen(SCREEN_INTRO, MakeScreen);

  System system;
  ASSERT_TRUE(system.ParseCommandLine(kLauncherLine));
  EXPECT_EQ(system.GetServerAddresses(0), std::vector<std::string>{"127.0.0.1"});
  EXPECT_EQ(system.GetServerPorts(0), std::vector<int32_t>{9000});
  EXPECT_STREQ(g_GameData.m_szWebHost, "127.0.0.1:80");
  EXPECT_EQ(g_GameData.m_byServerCounts[0], 1);
  EXPECT_EQ(g_GameData.m_nPlanetCount, 8);
  ASSERT_TRUE(system.Init(nullptr, 1, DISPLAY_FULLSCREEN | DISPLAY_PAGEFLIP));
  ASSERT_NE(system.GetMainWindow(), nullptr);
  ASSERT_NE(g_pStateManager, nullptr);
  EXPECT_EQ(g_pStateManager->GetScreenLayout(SCREEN_INTRO)->m_nRecordCount, 1u);
  EXPECT_EQ(g_pStateManager->GetScreenLayout(SCREEN_PLAY)->m_nKey, 11u);
  ASSERT_NE(g_pDigitRenderer, nullptr);
  EXPECT_EQ(g_pDigitRenderer->GetGroupId(), DIGIT_RENDERER_GROUP);
  // The text popups after the managers; the edit boxes draw into the back buffer, on the window.
  ASSERT_NE(g_pTooltip, nullptr);
  EXPECT_EQ(g_pTooltip->GetGroupId(), TOOLTIP_GROUP);
  EXPECT_EQ(g_MessageToast.GetGroupId(), MESSAGE_TOAST_GROUP);
  EXPECT_EQ(g_NoticePopup.GetGroupId(), NOTICE_POPUP_GROUP);
  EXPECT_NE(g_NoticePopup.GetAnimation(), nullptr);  // its pictures came from the interface archive
  EXPECT_EQ(EditBox::GetTargetSurface(), g_pDisplay->GetBackBuffer());
  EXPECT_EQ(EditBox::MainWindow(), system.GetWindowHandle());

  // The window activates the application; the intro screen is created in the next frame and sees
  // the clock as the frame began.
  m_Clock.ms = 1500;
  Pump(system);
  EXPECT_TRUE(system.IsActive());
  EXPECT_EQ(g_Log, (std::vector<std::string>{"enter 8", "process 1500"}));

  // Inactive: no drawing, but the screen's update still runs; the deactivation is recorded.
  plat::SendMessage(system.GetWindowHandle(), plat::WM_ACTIVATEAPP, 0, 0);
  EXPECT_FALSE(system.IsActive());
  EXPECT_EQ(system.IsDeactivated(), 1);
  g_Log.clear();
  m_Clock.ms = 1600;
  g_NoticePopup.Show("notice", 0, 0);
  g_MessageToast.Show("toast", 0, 0xFFFF);
  system.Frame();
  EXPECT_EQ(g_Log, (std::vector<std::string>{"process 1600"}));
  // The notice popup and the toast run every frame, also while inactive: their time-outs pass.
  m_Clock.ms = 1600 + 15001;
  system.Frame();
  EXPECT_FALSE(g_NoticePopup.IsVisible());
  EXPECT_FALSE(g_MessageToast.IsVisible());

  system.Shutdown();
  EXPECT_EQ(g_pStateManager, nullptr);
  EXPECT_EQ(g_pDigitRenderer, nullptr);
  EXPECT_EQ(g_pTooltip, nullptr);
  EXPECT_EQ(EditBox::GetTargetSurface(), nullptr);
  EXPECT_EQ(g_NoticePopup.GetDrawable(), nullptr);
  EXPECT_EQ(g_pTickTimer, nullptr);
  EXPECT_TRUE(g_Boxes.empty());
}

TEST_F(SystemTest, StartUpLoadsTheTablesAndInstallsTheirServices) {
  ASSERT_TRUE(assets::WriteInstallation(m_Install.Str()));
  ASSERT_TRUE(assets::WriteDemoSongs(m_Install.Str()));
  m_Http.SetReply("/Patch/b.txt", 200, "//Lightboard\nhello\n");
  System system;
  ASSERT_TRUE(system.ParseCommandLine(kLauncherLine));
  ASSERT_TRUE(system.Init(nullptr, 1, 6));

  // No notice: the avatar archive, the catalogue and the album list were all read.
  EXPECT_EQ(g_pStateManager->GetNextPopupId(), 0u);
  EXPECT_EQ(g_GameData.m_vSongs.size(), assets::DemoSongIds().size());
  EXPECT_EQ(g_MyInfo.m_nSongCount, static_cast<int>(assets::DemoSongIds().size()));
  EXPECT_EQ(g_GameData.m_vAlbums[0].size(), 1u);
  EXPECT_TRUE(g_ItemMgr.IsKnownItem(100));
  EXPECT_EQ(GetItemCatalogue(), &g_ItemMgr);
  ASSERT_NE(GetChartHost(), nullptr);
  EXPECT_NE(GetChartHost()->FindSongHeader(1001), nullptr);
  ASSERT_NE(g_pShopCart, nullptr);
  ASSERT_NE(g_pDownloadStatus, nullptr);
  ASSERT_NE(g_pNoticeTextLoader, nullptr);
  for (int i = 0; i < 400 && g_pNoticeTextLoader->Poll() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::vector<std::string> lines;
  EXPECT_EQ(g_pNoticeTextLoader->GetLines(NOTICE_SECTION_LIGHTBOARD, lines), 1);
  EXPECT_EQ(m_Http.GetRequests().at(0).host, "127.0.0.1");
  EXPECT_EQ(m_Http.GetRequests().at(0).port, 80);

  // A download that runs makes the close question warn, and quitting asks it to stop.
  g_pDownloadStatus->SetBusy(true);
  system.ConfirmClose();
  char text[256];
  system.LoadString(5, text);
  EXPECT_STREQ(g_pStateManager->GetPopupText(), text);
  g_pStateManager->RequestScreen(SCREEN_QUIT);
  Pump(system);
  EXPECT_TRUE(g_pDownloadStatus->IsCancelRequested());

  system.Shutdown();
  EXPECT_EQ(g_pShopCart, nullptr);
  EXPECT_EQ(g_pDownloadStatus, nullptr);
  EXPECT_EQ(g_pNoticeTextLoader, nullptr);
  EXPECT_EQ(GetItemCatalogue(), nullptr);
  EXPECT_EQ(GetChartHost(), nullptr);
  EXPECT_EQ(g_ItemMgr.GetCachedSpriteCount(), 0u);
}

TEST_F(SystemTest, AnAlbumListWithoutAlbumsEndsTheProgramWithItsNotice) {
  ASSERT_TRUE(assets::WriteInstallation(m_Install.Str()));
  // The interface archive again, without its album list.
  const auto bytes = assets::ReadHostFile(m_Install.Join("Image/Interface1.vqi"));
  ASSERT_TRUE(bytes);
  const auto image = assets::ReadArchive(*bytes);
  ASSERT_TRUE(image);
  assets::ArchiveWriter writer;
  for (size_t i = 0; i + 1 < image->entries.size(); ++i)
    if (image->entries[i].name != "AlbumList.kxs") writer.AddEntry(image->entries[i]);
  writer.SetTable(image->entries.back().name, image->entries.back().data);
  ASSERT_TRUE(writer.WriteTo(m_Install.Join("Image/Interface1.vqi")));

  System system;
  ASSERT_TRUE(system.Init(nullptr, 1, 6));
  Pump(system);
  EXPECT_EQ(g_pStateManager->GetNextPopupId(), uint32_t(POPUP_MESSAGE) << 16 | POPUP_CODE_QUIT);
  EXPECT_EQ(plat::Cp936ToUtf8(g_pStateManager->GetPopupText()), "没有读取到专辑信息.");
  system.Shutdown();
}

TEST_F(SystemTest, FunctionKeysToggleTheirSettingsOnlyWhereAllowed) {
  ASSERT_TRUE(assets::WriteInstallation(m_Install.Str()));
  RegisterScreen(SCREEN_INTRO, MakeScreen);
  System system;
  ASSERT_TRUE(system.Init(nullptr, 1, 6));
  Pump(system);
  ASSERT_EQ(g_pStateManager->GetCurrentScreenId(), SCREEN_INTRO);

  // F9: the equaliser switch, with its notice, kept in the registry.
  Key(system, plat::VK_F9);
  EXPECT_EQ(g_Log.back(), "key " + std::to_string(plat::VK_F9));
  EXPECT_EQ(g_pStateManager->GetNextPopupId(), 1u << 16);
  EXPECT_STREQ(g_pStateManager->GetPopupText(), plat::Lit("激活平衡器. ) "));
  EXPECT_EQ(system.ReadEqSetting(), 1u);
  Key(system, plat::VK_F9);
  EXPECT_STREQ(g_pStateManager->GetPopupText(), plat::Lit("非激活平衡器,要激活请按'F9'. ) "));
  EXPECT_EQ(system.ReadEqSetting(), 0u);

  // F8 in the sprite-cursor mode asks first; the answer switches without asking again.
  EXPECT_EQ(system.IsWindowsCursorMode(), 0);
  Key(system, plat::VK_F8);
  EXPECT_EQ(g_pStateManager->GetNextPopupId(), 2u << 16 | 4091u);
  EXPECT_EQ(system.IsWindowsCursorMode(), 0);
  system.ToggleMouseCursorSetting(0);
  EXPECT_EQ(system.IsWindowsCursorMode(), 1);
  EXPECT_EQ(system.ReadMouseCursorSetting(), 1u);
  // Back from the Windows cursor: a notice, and the switch at once.
  Key(system, plat::VK_F8);
  EXPECT_EQ(g_pStateManager->GetNextPopupId(), 1u << 16);
  EXPECT_EQ(system.IsWindowsCursorMode(), 0);

  // With a key, sound or display option dialog open neither key does anything.
  for (uint32_t kind : {7u, 8u, 20u}) {
    g_pStateManager->RequestPopup(kind, 0, nullptr, 0);
    Pump(system);
    ASSERT_EQ(g_pStateManager->GetPopupId(), kind << 16);
    Key(system, plat::VK_F9);
    Key(system, plat::VK_F8);
    EXPECT_EQ(g_pStateManager->GetNextPopupId(), kind << 16);
    EXPECT_EQ(system.ReadEqSetting(), 0u);
  }
  system.Shutdown();
}

TEST_F(SystemTest, FunctionKeysDoNothingOnPlayScreensAndF8NothingOnTheResult) {
  ASSERT_TRUE(assets::WriteInstallation(m_Install.Str()));
  for (int screen : {SCREEN_RESULT, SCREEN_PLAY, SCREEN_PLAY_COUPLE}) RegisterScreen(screen, MakeScreen);
  System system;
  ASSERT_TRUE(system.Init(nullptr, 1, 6));

  for (int screen : {SCREEN_PLAY, SCREEN_PLAY_COUPLE}) {
    g_pStateManager->RequestScreen(screen);
    Pump(system);
    ASSERT_EQ(g_pStateManager->GetCurrentScreenId(), screen);
    Key(system, plat::VK_F9);
    Key(system, plat::VK_F8);
    EXPECT_EQ(g_pStateManager->GetNextPopupId(), 0u) << screen;
    EXPECT_EQ(system.ReadEqSetting(), 0u);
  }

  g_pStateManager->RequestScreen(SCREEN_RESULT);
  Pump(system);
  Key(system, plat::VK_F8);
  EXPECT_EQ(g_pStateManager->GetNextPopupId(), 0u);
  Key(system, plat::VK_F9);
  EXPECT_EQ(system.ReadEqSetting(), 1u);
  system.Shutdown();
}

TEST_F(SystemTest, LeavingThePlayScreenForTheDesktopEndsTheGameByRoomMode) {
  ASSERT_TRUE(assets::WriteInstallation(m_Install.Str()));
  for (int screen : {SCREEN_PLAY, SCREEN_WAITING, SCREEN_LOBBY}) RegisterScreen(screen, MakeScreen);
  System system;
  ASSERT_TRUE(system.Init(nullptr, 1, 6));

  struct Case {
    uint8_t mode;
    int screen;
    const char* notice;
  };
  for (const Case& c : {Case{0, SCREEN_WAITING, "出错了,游戏进行时请不要切换回桌面哦!!"},
                        Case{3, SCREEN_WAITING, "出错了,游戏进行时请不要切换回桌面哦!!"},
                        Case{1, SCREEN_LOBBY, "由于游戏的同期化问题被退到游戏大厅."},
                        Case{2, SCREEN_LOBBY, "由于游戏的同期化问题被退到游戏大厅."}}) {
    g_GameData.m_Room.Zero();
    std::strcpy(g_GameData.m_Room.m_szTitle, "room");
    g_GameData.m_Room.m_byMode = c.mode;
    g_GameData.m_Room.m_bySlotState[3] = 1;
    g_MyInfo.SetPlayState(5);
    g_pStateManager->RequestScreen(SCREEN_PLAY);
    Pump(system);
    ASSERT_EQ(g_pStateManager->GetCurrentScreenId(), SCREEN_PLAY);

    plat::SendMessage(system.GetWindowHandle(), plat::WM_ACTIVATEAPP, 0, 0);
    plat::SendMessage(system.GetWindowHandle(), plat::WM_ACTIVATEAPP, 1, 0);
    Pump(system);
    EXPECT_EQ(g_pStateManager->GetCurrentScreenId(), c.screen) << int(c.mode);
    EXPECT_EQ(g_pStateManager->GetPopupId(), 1u << 16) << int(c.mode);
    EXPECT_STREQ(g_pStateManager->GetPopupText(), plat::Lit(c.notice));
    EXPECT_EQ(g_MyInfo.m_byPlayState, 0);
    // Losing the room clears it; a single or couple room is kept.
    EXPECT_EQ(g_GameData.m_Room.m_szTitle[0] == 0, c.screen == SCREEN_LOBBY) << int(c.mode);
    g_pStateManager->RequestPopup(0, 0, nullptr, 0);
    Pump(system);
  }
  g_GameData.m_Room.Zero();
  system.Shutdown();
}

// The display knows nothing of the state manager: it asks the application object for the current
// screen (play screens present at once) and posts the used-up screenshot allowance through it.
TEST_F(SystemTest, TheDisplayReachesTheScreenThroughTheApplication) {
  ASSERT_TRUE(assets::WriteInstallation(m_Install.Str()));
  for (int screen : {SCREEN_RESULT, SCREEN_PLAY}) RegisterScreen(screen, MakeScreen);
  System system;
  ASSERT_TRUE(system.Init(nullptr, 1, 6));
  for (int screen : {SCREEN_RESULT, SCREEN_PLAY}) {
    g_pStateManager->RequestScreen(screen);
    Pump(system);
    ASSERT_EQ(g_pStateManager->GetCurrentScreenId(), screen);
    const uint32_t before = m_Clock.ms;
    system.Frame();
    EXPECT_EQ(m_Clock.ms - before, screen == SCREEN_PLAY ? 0u : 5u) << screen;
  }

  g_pStateManager->RequestScreen(SCREEN_RESULT);
  Pump(system);
  g_pDisplayManager->SetScreenShotLimit(0);
  g_Log.clear();
  plat::SendMessage(system.GetWindowHandle(), plat::WM_KEYUP, plat::VK_SNAPSHOT, 0);
  system.Frame();
  EXPECT_EQ(g_Log.front(), "packet " + std::to_string(MSG_PACKET) + " " + std::to_string(EVT_SCREENSHOT_LIMIT));
  system.Shutdown();
}

TEST_F(SystemTest, ClosingAsksFirstAndScreen19EndsTheLoop) {
  ASSERT_TRUE(assets::WriteInstallation(m_Install.Str()));
  RegisterScreen(SCREEN_INTRO, MakeScreen);
  System system;
  ASSERT_TRUE(system.Init(nullptr, 1, 6));
  Pump(system);

  plat::SendMessage(system.GetWindowHandle(), plat::WM_SYSCOMMAND, plat::SC_CLOSE, 0);
  EXPECT_TRUE(plat::IsWindow(system.GetWindowHandle()));
  EXPECT_EQ(g_pStateManager->GetNextPopupId(), 2u << 16 | 4094u);
  EXPECT_STREQ(g_pStateManager->GetPopupText(), plat::Lit("要结束游戏吗?"));

  // Confirming leads to screen 19, which closes the window; the loop then ends.
  g_pStateManager->RequestScreen(SCREEN_QUIT);
  Pump(system);
  EXPECT_FALSE(plat::IsWindow(system.GetWindowHandle()));
  EXPECT_EQ(system.Run(), 0);
  system.Shutdown();
}

// Terminate and interrupt end the game as a confirmed close does: the screen leaves through
// screen 19 and the loop ends. With the window inactive, where screen changes wait, the window is
// closed at once and the screen leaves at shutdown. The signal has its default meaning again, so
// a second one would end the process.
TEST_F(SystemTest, TerminateAndInterruptEndThroughTheClosingPath) {
  ASSERT_TRUE(assets::WriteInstallation(m_Install.Str()));
  RegisterScreen(SCREEN_INTRO, MakeScreen);
  struct Case {
    int signal;
    bool active;
  };
  for (const Case& c : {Case{SIGTERM, true}, Case{SIGINT, true}, Case{SIGTERM, false}}) {
    SCOPED_TRACE(std::to_string(c.signal) + (c.active ? " active" : " inactive"));
    System system;
    ASSERT_TRUE(system.Init(nullptr, 1, 6));
    Pump(system);
    if (!c.active) plat::SendMessage(system.GetWindowHandle(), plat::WM_ACTIVATEAPP, 0, 0);
    g_Log.clear();

    plat::CatchQuitSignals();
    std::raise(c.signal);
    EXPECT_EQ(system.Run(), 0);
    EXPECT_FALSE(plat::IsWindow(system.GetWindowHandle()));
    struct sigaction now {};
    sigaction(c.signal, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    plat::ReleaseQuitSignals();

    EXPECT_EQ(!g_Log.empty() && g_Log.back() == "leave 8", c.active);
    system.Shutdown();
    EXPECT_EQ(g_Log.back(), "leave 8");
  }
}

// The whole program against the loopback server: a terminate signal while connected ends it
// through its closing path, the screen's settings written and the server told.
TEST_F(SystemTest, TerminatedProgramWritesItsSettingsAndTellsTheServer) {
  ASSERT_TRUE(assets::WriteInstallation(m_Install.Str()));
  srv::TestServer server;
  ASSERT_TRUE(server.Start({}));
  RegisterScreen(SCREEN_INTRO, [] { return static_cast<StateBase*>(new SignalledScreen()); });
  g_Signal = SIGTERM;
  const std::string line = "0 first 127.0.0.1:80 1 0 0 0 0 0 0 0 127.0.0.1 " + std::to_string(server.GetPort());
  EXPECT_EQ(WinMain(nullptr, nullptr, line.c_str(), 1), 0);
  EXPECT_EQ(g_Log.back(), "leave 8");
  uint32_t left = 0;
  EXPECT_TRUE(plat::RegReadDword("", "LeftScreen", left));
  EXPECT_EQ(left, 1u);
  EXPECT_TRUE(server.WaitFor(REQ_DISCONNECT, 1, 5000));
  EXPECT_TRUE(g_Boxes.empty());
  struct sigaction now {};
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);  // given back as it was
}

TEST_F(SystemTest, NoticesFromAnyThreadReachTheStateManagerInTheNextFrame) {
  ASSERT_TRUE(assets::WriteInstallation(m_Install.Str()));
  RegisterScreen(SCREEN_INTRO, MakeScreen);
  System system;
  ASSERT_TRUE(system.Init(nullptr, 1, 6));
  Pump(system);

  // An error box: the quit-code notice, no system box.
  EXPECT_EQ(ReportError(1, "caption", "broken"), 1);
  EXPECT_TRUE(g_Boxes.empty());
  system.Frame();
  EXPECT_EQ(g_pStateManager->GetPopupId(), 1u << 16 | POPUP_CODE_QUIT);
  EXPECT_STREQ(g_pStateManager->GetPopupText(), "broken");

  // From another thread: stored, and the later of two requests is the one shown.
  std::thread network([&] {
    EXPECT_TRUE(RequestNotice(POPUP_CODE_DISCONNECT, "first"));
    EXPECT_TRUE(RequestNotice(POPUP_CODE_DISCONNECT_ALT, "second"));
  });
  network.join();
  system.Frame();
  EXPECT_EQ(g_pStateManager->GetPopupId(), 1u << 16 | POPUP_CODE_DISCONNECT_ALT);
  EXPECT_STREQ(g_pStateManager->GetPopupText(), "second");

  system.Shutdown();
  EXPECT_FALSE(RequestNotice(0, "after"));
}

TEST_F(SystemTest, ExitReasonBeforeTheStateManagerOnlyShowsAtShutdown) {
  ASSERT_TRUE(assets::WriteInstallation(m_Install.Str()));
  System system;
  system.SetExitCode(EXIT_AVATAR_IMAGES);
  EXPECT_TRUE(g_Boxes.empty());
  system.Shutdown();
  ASSERT_EQ(g_Boxes.size(), 1u);
  EXPECT_EQ(g_Boxes[0], Box("警告", "无法找到道具相关图片."));
}

TEST_F(SystemTest, LeavingTheServerAwaitsItsReplyAsTheTableSays) {
  System system;
  ASSERT_EQ(system.CreateGameClient(), 1);
  GameClient* client = system.GetGameClient();
  EXPECT_EQ(system.Disconnect(), 1);  // not connected: nothing is sent
  EXPECT_TRUE(client->GetRequests().empty());
  client->OnNetworkEvent(NET_EVENT_CONNECTED, 0);
  ASSERT_TRUE(client->IsConnected());
  EXPECT_EQ(system.Disconnect(), 1);
  ASSERT_EQ(client->GetRequests().size(), 1u);  // the list was emptied, then the reply awaited
  EXPECT_EQ(client->GetRequests()[0].opcode, 0xFFF1);
  EXPECT_EQ(client->GetRequests()[0].interval, 0);
  system.Shutdown();
}

TEST_F(SystemTest, NoticeWithoutAStateManagerClosesTheWindow) {
  System system;
  EXPECT_FALSE(system.RequestNotice(POPUP_CODE_QUIT, plat::Lit("x")));
  EXPECT_EQ(system.ConnectToPlanet(3), 0);  // no server listed for the planet
}

}  // namespace
