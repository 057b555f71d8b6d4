// System: start-up, the message loop, the frame order, the window procedure and shutdown.
#include "System/System.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "Controls/Control.h"
#include "Avatar/ItemMgr.h"
#include "Avatar/ShopCart.h"
#include "Controls/EditBox.h"
#include "Controls/NoticePopup.h"
#include "Controls/TextPopup.h"
#include "Display/Display.h"
#include "Display/DisplayManager.h"
#include "Display/SurfaceManager.h"
#include "Play/DigitRenderer.h"
#include "Input/Input.h"
#include "Input/InputManager.h"
#include "Interface/StateManager.h"
#include "Network/GameClient.h"
#include "Network/GameData.h"
#include "Network/Packet.h"
#include "Network/PlayerInfo.h"
#include "Network/Protocol.h"
#include "Game/ChartHost.h"
#include "Handlers/Handlers.h"
#include "Platform/Clock.h"
#include "Platform/Memory.h"
#include "Platform/MessageBox.h"
#include "Platform/Settings.h"
#include "Platform/Signals.h"
#include "Platform/StringTable.h"
#include "Platform/Text.h"
#include "Platform/Window.h"
#include "Songs/SongList.h"
#include "Sound/SoundManager.h"
#include "Startup/UpdateFiles.h"
#include "System/MainWindow.h"
#include "Utility/AbuseFilter.h"
#include "Utility/ClientObserver.h"
#include "Utility/ErrorBox.h"
#include "Utility/InterfaceScript.h"
#include "Utility/ScreenHooks.h"
#include "Utility/Timer.h"
#include "Vocabulary/StateIds.h"
#include "Web/WebCtrl.h"
#include "Web/DownloadStatus.h"
#include "Web/NoticeText.h"

// Set by the System constructor and cleared by its destructor. WindowProc, the display flags
// callback and the handler services reach the object through it, so they test it for null first.
System* g_pSystem = nullptr;

namespace {

// String-table entries the application object shows.
constexpr uint32_t IDS_DOWNLOAD_QUIT = 5;
constexpr uint32_t IDS_QUIT = 6;
constexpr uint32_t IDS_ALREADY_RUNNING = 21;
constexpr uint32_t IDS_PATCHED = 22;
constexpr uint32_t IDS_RUN_LAUNCHER = 23;

// Below this much free physical memory the surface loaders have idle item sprites freed.
constexpr uint64_t kLowMemoryBytes = 0x280000;

// Shows a string-table text in a plain system box. WinMain uses it on the paths that end before
// Init, when there is no state manager to show a popup.
void ShowStringBox(uint32_t id, const char* caption) {
  char text[256];
  plat::LoadStringResource(id, text, sizeof(text));
  plat::ShowMessageBox(caption, text);
}

// Interrupt and terminate are caught while the program entry runs; the message loop acts on them.
struct QuitSignals {
  QuitSignals() { plat::CatchQuitSignals(); }
  ~QuitSignals() { plat::ReleaseQuitSignals(); }
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;
};

}  // namespace

// Registers the object as application, screen application and service hooks before Init makes any
// manager. The handler context points at a member of this object, so it must not be used after the
// object is gone.
System::System() {
  g_pSystem = this;
  m_HandlerContext.host = &m_HandlerServices;
  SetAppServices(this);
  SetScreenApp(this);
  SetScreenServiceHooks(&m_StateServices);
}

// Each global slot is cleared only if it still holds this object, so another registration made in
// the meantime is left alone.
System::~System() {
  if (GetScreenServiceHooks() == &m_StateServices) SetScreenServiceHooks(nullptr);
  if (GetScreenApp() == this) SetScreenApp(nullptr);
  if (GetAppServices() == this) SetAppServices(nullptr);
  if (g_pSystem == this) g_pSystem = nullptr;
}

// Copies the parsed launcher arguments to where the game reads them. Text that does not parse
// returns 0 before anything is copied, and WinMain then stops. Init must come later, because it
// hands the web host filled in here to the notice loader.
int System::ParseCommandLine(const char* text) {
  // The :: picks the free function; without it the name would find this one-argument member and
  // the call would not compile.
  if (!::ParseCommandLine(text, m_LaunchArgs)) return 0;
  for (int k = 0; k < 8; ++k) {
    m_vServerAddresses[k] = m_LaunchArgs.addresses[k];
    m_vServerPorts[k] = m_LaunchArgs.ports[k];
    g_GameData.m_byServerCounts[k] = m_LaunchArgs.serverCounts[k];
  }
  g_GameData.m_nPlanetCount = m_LaunchArgs.planetCount;
  // The web host word is the host (and port) of every in-game page; it is cut to its field.
  const size_t hostLength = plat::CutAtCharBoundary(m_LaunchArgs.hostWord, sizeof(g_GameData.m_szWebHost) - 1);
  // hostLength is at most one less than the field size, so the terminator written next still fits.
  std::memcpy(g_GameData.m_szWebHost, m_LaunchArgs.hostWord.data(), hostLength);
  g_GameData.m_szWebHost[hostLength] = 0;
  return 1;
}

// WinMain calls this with 1 until it returns non-zero, three times at most, and once more with 0
// after the message loop.
int System::ApplyTempFolder(int removeFlag) { return ::ApplyTempFolder(removeFlag); }
void System::UpdateImageFolder() { ::UpdateImageFolder(); }
void System::MergeArchive(const char* patchPath, const char* installedPath) {
  ::MergeArchive(patchPath, installedPath);
}

// Returns 1 when the game can run and 0 at the first failure that must stop it. Nothing is undone
// here on failure: WinMain calls Shutdown either way, and that copes with managers that were never
// made. The window comes before input, sound and display because they take its handle.
int System::Init(void* instance, int showCommand, uint32_t displayFlags) {
  m_nDisplayFlags = displayFlags;
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  plat::SetCursorShape(plat::CursorShape::None);

  // Here and for several managers below, the result of new is dropped: the constructor itself has
  // to store the object in its global pointer, which the code then uses.
  if (!g_pInterfaceScript) new InterfaceScript();

  if (!g_pTickTimer) (new TickTimer())->Init(TICK_TIMER_GROUP, 0);
  if (!g_pSystemTimer) (new SystemTimer())->Init(SYSTEM_TIMER_GROUP, 0);
  if (!g_pSurfaceManager) (new SurfaceManager())->Init(SURFACE_MANAGER_GROUP, 0);

  if (!m_pMainWindow) {
    m_pMainWindow = new MainWindow();
    // Window messages sent during Create already reach HandleMessage while m_hWnd is still null.
    // If Create fails, m_hWnd stays null and CloseMainWindow does nothing.
    if (!m_pMainWindow->Create(&System::WindowProc, instance, showCommand, 800, 600)) return 0;
    m_hWnd = m_pMainWindow->GetHandle();
    m_hInstance = m_pMainWindow->GetInstance();
  }

  if (!g_pInputManager) new InputManager();
  if (!g_pInputManager->Init(INPUT_MANAGER_GROUP, reinterpret_cast<intptr_t>(m_hWnd))) return 0;

  if (!g_pSoundManager) {
    new SoundManager();
    // Load runs only after the device was opened; a negative result from it counts as failure too.
    if (!g_pSoundManager->InitDevice(SOUND_MANAGER_GROUP, m_hWnd) || g_pSoundManager->Load() < 0) {
      plat::ShowMessageBox(plat::Lit("警告"), plat::Lit("没有找到声卡设置，请重新设置声卡驱动器."));
      return 0;
    }
  }

  m_pMainWindow->LoadCursors();

  if (!g_pDisplayManager) {
    new DisplayManager();
    // The flags, callbacks and hook are set ahead of the display manager's Init, so they are in
    // place for whatever it creates.
    g_pDisplayManager->SetDisplayFlags(m_nDisplayFlags);
    // Keeps m_nDisplayFlags in step with the display manager. The lambda captures nothing and goes
    // through g_pSystem, so it does no harm once the object is gone.
    g_pDisplayManager->SetFlagsCallback([](uint32_t flags) {
      if (g_pSystem) g_pSystem->SetDisplayFlags(flags);
    });
    // The state manager's shadow copy of a screen's first control finds its drawable here.
    g_pDisplayManager->SetControlDrawableGetter([](Control* control) { return control->GetDrawable(); });
    // The edit boxes draw into every back buffer the display manager makes.
    g_pDisplayManager->SetBackBufferHook(&EditBox::SetTargetSurface);
    if (!g_pDisplayManager->Init(DISPLAY_MANAGER_GROUP, reinterpret_cast<intptr_t>(m_hWnd))) return 0;
  }

  // The browser engine is chosen once the display can tell the screens whether pages can show.
  WebCtrlModule::Startup(m_hWnd);

  if (!g_pStateManager) {
    new StateManager();
    if (!g_pStateManager->Init(STATE_MANAGER_GROUP, 0)) return 0;
  }
  // From here RequestNotice accepts notices. It is set only after the state manager's Init
  // succeeded, since the notices end up there as popups.
  m_bNoticesShown = true;
  // The play screen's digit renderer (its Init result does not stop start-up).
  if (!g_pDigitRenderer) (new DigitRenderer())->Init(DIGIT_RENDERER_GROUP, 0);
  // The tooltip, the message toast and the notice popup (their Init results do not stop start-up);
  // a screen-mode change releases their surfaces and makes them again.
  if (!g_pTooltip) {
    (new Tooltip())->Init(TOOLTIP_GROUP, 0);
    g_pDisplayManager->AddDeviceClient(g_pTooltip);
  }

  if (!g_pDownloadStatus) g_pDownloadStatus = new DownloadStatus();
  if (!g_pShopCart) g_pShopCart = new ShopCart();
  if (!g_pAbuseFilter) new AbuseFilter();
  if (!g_pNoticeTextLoader) {
    g_pNoticeTextLoader = new NoticeTextLoader(g_GameData.m_szWebHost);
    g_pNoticeTextLoader->Start();
  }

  // The item manager answers the player records' item questions and gives up the surfaces of its
  // idle sprites when video memory runs short.
  SetItemCatalogue(&g_ItemMgr);
  if (g_pDisplayManager) g_pDisplayManager->SetVideoMemoryTrimHook([] { g_ItemMgr.ReleaseIdleSurfaces(); });

  g_MessageToast.Init(MESSAGE_TOAST_GROUP, 0);
  g_NoticePopup.Init(NOTICE_POPUP_GROUP, 0);
  g_pDisplayManager->AddDeviceClient(&g_MessageToast);
  g_pDisplayManager->AddDeviceClient(&g_NoticePopup);

  // Needs the main window, because SetWindowsCursorMode does nothing without one. A missing
  // registry value reads as 0, which leaves the Windows cursor mode off.
  SetWindowsCursorMode(ReadMouseCursorSetting() != 0);
  CreateGameClient();
  SongList::Load();
  // A missing album list is reported but does not stop start-up.
  if (!SongList::LoadAlbumList()) ReportError(1, plat::Lit("경고"), plat::Lit("没有读取到专辑信息."));
  SetChartHost(&SongList::GetChartHost());
  g_GameData.m_nPlanet = PLANET_NONE;
  return 1;
}

// Takes one message per pass and starts over, so a frame runs only when the queue is empty. The
// quit request is looked at on every pass, between messages too. The result is the wParam of the
// message that ended the loop.
int System::Run() {
  plat::Message msg;
  for (;;) {
    if (plat::TakeQuitRequest()) m_bEndRequested = true;
    if (m_bEndRequested) EndOnRequest();
    if (plat::PeekMessage(msg, false)) {
      if (!plat::GetMessage(msg)) return static_cast<int>(msg.wParam);
      plat::TranslateMessage(msg);
      plat::DispatchMessage(msg);
      continue;
    }
    if (m_bActive) {
      // Without a keyboard device the mark stays set, so the next active pass tries again.
      if (m_nReacquire != 0 && g_pInput && g_pInput->HasKeyboard()) {
        g_pInput->Acquire();
        m_nReacquire = 0;
      }
      Frame();
    } else {
      // The devices are given up only while the application has been inactive since start-up
      // without an activation change; every change marks them to be acquired again.
      if (m_nReacquire == 0) {
        if (g_pInput) g_pInput->Unacquire();
        m_nReacquire = -1;
      }
      // An inactive pass waits instead of spinning, then still runs Frame, so the network client,
      // notices and screens go on; Frame itself leaves out the display.
      plat::WaitTakingEvents(100);
      Frame();
    }
  }
}

// The timers go first so that the later steps work with this frame's time. The pending notice is
// handed over just before the state manager runs, and the display comes after the screens and
// popups so that it shows their latest state.
void System::Frame() {
  if (g_pSystemTimer) g_pSystemTimer->Process();
  if (g_pTickTimer) g_pTickTimer->Process();
  if (g_pSurfaceManager) g_pSurfaceManager->Process();
  if (g_pInputManager) g_pInputManager->Process();
  if (m_pGameClient && g_pGameClient) g_pGameClient->Process();
  ApplyPendingNotice();
  if (g_pStateManager) g_pStateManager->Process();
  g_NoticePopup.Process();
  g_MessageToast.Process();
  if (m_bActive && g_pDisplayManager) g_pDisplayManager->Process();
  ObserveFrame();
}

// Static because the window needs a plain function. Messages that arrive while no System exists
// get the default handling.
plat::LResult System::WindowProc(plat::WindowHandle hWnd, uint32_t msg, plat::WParam wParam, plat::LParam lParam) {
  if (g_pSystem) return g_pSystem->HandleMessage(hWnd, msg, wParam, lParam);
  return plat::DefWindowProc(hWnd, msg, wParam, lParam);
}

// A case that returns has dealt with the message; one that breaks passes it on to the default
// procedure. WM_CLOSE has no case, so it takes the default route, which destroys the window
// without asking.
plat::LResult System::HandleMessage(plat::WindowHandle hWnd, uint32_t msg, plat::WParam wParam, plat::LParam lParam) {
  switch (msg) {
    case plat::WM_DESTROY:
      m_bActive = 0;
      // Puts the quit message in the queue, which is what makes Run return.
      plat::PostQuitMessage(0);
      return 0;
    case plat::WM_ACTIVATEAPP:
      OnActivateApp(wParam);
      return 0;
    case plat::WM_SETCURSOR:
      if (m_pMainWindow) m_pMainWindow->SetCursorType(m_nCursorType);
      // A non-zero result tells Windows that the cursor is set, so the default handling does not
      // replace it.
      return 1;
    case plat::WM_KEYDOWN:
      OnKeyDown(static_cast<uint32_t>(wParam));
      return 0;
    case plat::WM_KEYUP:
      // Windows reports the Print Screen key on release, not on press, so it is handled here and
      // not in OnKeyDown. On play screens no picture is taken and the key gets the default
      // handling.
      if (wParam == plat::VK_SNAPSHOT) {
        int screen = g_pStateManager ? g_pStateManager->GetCurrentScreenId() : 0;
        if (!IsPlayScreen(screen)) {
          if (g_pDisplayManager) g_pDisplayManager->TakeScreenShot();
          return 1;
        }
      }
      break;
    case plat::WM_SYSCOMMAND:
      // Windows uses the low four bits of the command itself, so they are masked off: 0xF063
      // becomes 0xF060, which is SC_CLOSE. Returning without the default handling keeps the window
      // open until the player confirms.
      if ((wParam & 0xFFF0) == plat::SC_CLOSE) {
        ConfirmClose();
        return 1;
      }
      break;
    case plat::WM_LBUTTONDBLCLK:
      if (g_pInputManager) g_pInputManager->OnDoubleClick(plat::MouseX(lParam), plat::MouseY(lParam));
      return 0;
    default:
      break;
  }
  return plat::DefWindowProc(hWnd, msg, wParam, lParam);
}

// The state manager gets every key first, whatever the screen; the F8 and F9 switches come after
// it and are subject to the checks below.
void System::OnKeyDown(uint32_t vk) {
  if (!g_pStateManager) return;
  g_pStateManager->ForwardKey(vk);
  // Only on screens 1 to 10, and not while an option dialog is open.
  int screen = g_pStateManager->GetCurrentScreenId();
  if (screen > SCREEN_MUSIC_SHOP) return;
  // The kind is the upper half of the popup id: 0x00050002 gives 5.
  uint32_t popupKind = g_pStateManager->GetPopupId() >> 16;
  if (popupKind == POPUP_KEY_CONFIG || popupKind == POPUP_SOUND_OPTION || popupKind == POPUP_DISPLAY_OPTION) return;
  if (vk == plat::VK_F8) {
    if (screen != SCREEN_RESULT) ToggleMouseCursorSetting(1);
  } else if (vk == plat::VK_F9) {
    ToggleEqSetting();
  }
}

// Only asks; nothing is closed here. The popup carries POPUP_CODE_QUIT to mark which question was
// answered, and a running download changes the wording.
void System::ConfirmClose() {
  if (!g_pStateManager) return;
  ScreenServiceHooks* services = GetScreenServiceHooks();
  const bool downloading = services && services->IsDownloadBusy();
  char text[256];
  LoadString(downloading ? IDS_DOWNLOAD_QUIT : IDS_QUIT, text);
  g_pStateManager->RequestPopup(POPUP_CONFIRM, POPUP_CODE_QUIT, text, 0);
}

// Screen 19 ends the game as the confirmed quit question does (the screen leaves, the window
// closes, the loop ends and shutdown writes the settings and tells the server). It is asked for
// again on every pass until the window is gone, in case a screen request of the same frame took
// its place. Screen changes wait while the window is inactive, so then the window is closed at
// once and shutdown takes the screen down.
void System::EndOnRequest() {
  if (g_pStateManager && m_bActive)
    g_pStateManager->RequestScreen(SCREEN_QUIT);
  else
    CloseMainWindow();
}

// Values 1 and 2 count as active, anything else as inactive. Both directions mark the input
// devices to be acquired again, which Run does on its next active pass.
void System::OnActivateApp(plat::WParam wParam) {
  m_bActive = (wParam == 1 || wParam == 2) ? 1 : 0;
  m_nReacquire = 1;
  if (!g_pStateManager) return;
  if (!m_bActive) {
    if (g_pSoundManager) g_pSoundManager->StopBgm(0);
    // Coming back does not reset this; it stays set until ClearDeactivated is called, so a screen
    // can still find out later that the focus was lost.
    m_bDeactivated = 1;
    return;
  }

  int screen = g_pStateManager->GetCurrentScreenId();
  if (screen != SCREEN_PLAY && screen != SCREEN_PLAY_ALBUM && screen != SCREEN_PLAY_COUPLE) {
    // Page-flip mode copies frames instead of flipping, so windows of the system (web pages,
    // text entry) stay visible over the game; they are shown again, and so is the menu music.
    if (g_pDisplayManager && g_pDisplay && g_pDisplayManager->CanRenderWindowed()) g_pDisplay->SetFlipAllowed(0);
    ShowBrowserWindows();
    if (g_pSoundManager) g_pSoundManager->PlayBgm(-1, 1);
  }
  if (IsPlayScreen(screen)) {
    ReturnFromAbandonedGame();
  } else if (m_pMainWindow && screen == SCREEN_MUSIC_SHOP) {
    if (g_pDisplayManager && g_pDisplayManager->CheckVideoMemory(0) <= 8) {
      g_pDisplayManager->ChangeScreenMode(0);
      g_pStateManager->RequestScreen(0);
    }
    if (g_pSoundManager) g_pSoundManager->PlayBgm(-1, 1);
  }
  if (screen == SCREEN_MUSIC_SHOP || screen == SCREEN_CHANNEL || screen == SCREEN_LOBBY) {
    if (m_hWnd) plat::SetFocus(m_hWnd);
    m_nReacquire = 1;
  }
}

// A play screen found the window inactive and abandoned the game: single and couple rooms go back
// to the waiting room; versus and album rooms lose the room and go back to the lobby.
void System::ReturnFromAbandonedGame() {
  CurrentRoom& room = g_GameData.m_Room;
  // An empty title means there is no room to return to, so that case takes the lobby path as well,
  // whatever the mode.
  if (room.m_szTitle[0] != 0 && (room.m_byMode == 0 || room.m_byMode == 3)) {
    g_MyInfo.SetPlayState(0);
    g_pStateManager->RequestScreen(SCREEN_WAITING);
    g_pStateManager->RequestPopup(POPUP_MESSAGE, 0, plat::Lit("出错了,游戏进行时请不要切换回桌面哦!!"), 0);
    return;
  }
  LeaveRoom(m_HandlerContext);
  g_pStateManager->RequestScreen(SCREEN_LOBBY);
  g_pStateManager->RequestPopup(POPUP_MESSAGE, 0, plat::Lit("由于游戏的同期化问题被退到游戏大厅."), 0);
}

// A value missing from the registry reads as 0, so the equalizer counts as off until it is first
// switched on.
uint32_t System::ReadEqSetting() {
  uint32_t value = 0;
  if (!plat::RegReadDword(m_szRegistryKey, "EQ", value)) return 0;
  return value;
}

void System::ToggleEqSetting() {
  uint32_t a = ReadEqSetting();
  if (!g_pStateManager) return;
  // The message is chosen from the old value and so names the new state: a non-zero value was on
  // and is announced as switched off.
  g_pStateManager->RequestPopup(POPUP_MESSAGE, 0,
                                a ? plat::Lit("非激活平衡器,要激活请按'F9'. ) ") : plat::Lit("激活平衡器. ) "), 0);
  // Flips the lowest bit: 0 becomes 1 and 1 becomes 0.
  plat::RegWriteDword(m_szRegistryKey, "EQ", (~a) & 1);
}

uint32_t System::ReadMouseCursorSetting() {
  uint32_t value = 0;
  if (!plat::RegReadDword(m_szRegistryKey, "Mouse_Cursor", value)) return 0;
  return value;
}

// With ask set and the mode off, this only puts the question and changes nothing; a call with ask
// 0 makes the switch without a message. With ask set and the mode on, it tells the player and
// switches back at once.
void System::ToggleMouseCursorSetting(int ask) {
  int a = IsWindowsCursorMode();
  if (!g_pStateManager) return;
  if (ask) {
    if (a == 0) {
      g_pStateManager->RequestPopup(POPUP_CONFIRM, POPUP_CODE_CURSOR_TOGGLE,
                                    plat::Lit("要换为视窗模式吗? 看不到鼠标的时候请按'F8'"), 0);
      return;
    }
    g_pStateManager->RequestPopup(POPUP_MESSAGE, 0, plat::Lit("已换为鼠标模式,要换为窗口模式时请按'F8'"), 0);
  }
  uint32_t mode = static_cast<uint32_t>(~a) & 1;
  // The window follows only if the registry write succeeded, so the running mode and the stored
  // one do not drift apart.
  if (plat::RegWriteDword(m_szRegistryKey, "Mouse_Cursor", mode)) SetWindowsCursorMode(static_cast<int>(mode));
}

void System::SetCursorType(int type) {
  m_nCursorType = type;
  if (m_pMainWindow) m_pMainWindow->SetCursorType(type);
}

void System::MoveCursor(int x, int y) {
  if (m_pMainWindow) m_pMainWindow->MoveSpriteCursor(x, y);
}

void System::SetWindowsCursorMode(int flag) {
  if (m_pMainWindow) m_pMainWindow->SetWindowsCursorMode(flag);
}

// Without a main window the answer is 1, as if the Windows cursor were in use.
int System::IsWindowsCursorMode() const { return m_pMainWindow ? m_pMainWindow->IsWindowsCursorMode() : 1; }

// Makes the client and installs its handlers once; later calls change nothing. It opens no
// connection, which is left to ConnectToPlanet. The handlers work over m_HandlerContext, so the
// client must be deleted before this object, as Shutdown does.
int System::CreateGameClient() {
  if (!m_pGameClient) {
    m_pGameClient = new GameClient();
    m_pGameClient->SetEvents(this);
    InstallHandlers(*m_pGameClient, m_HandlerContext);
  }
  return 1;
}

// While still connected, this only drops the connection, records CONN_RECONNECT with the time and
// returns 1; the planet is not looked at, and another call is needed to connect. Otherwise it
// picks one of the planet's servers at random and starts connecting. A 0 means no client, a bad
// planet, no servers or a failed Connect.
int System::ConnectToPlanet(int planet) {
  if (!m_pGameClient) return 0;
  if (m_pGameClient->IsConnected()) {
    m_pGameClient->Disconnect();
    g_GameData.m_nConnState = CONN_RECONNECT;
    g_GameData.m_dwConnStateTime = g_pTickTimer ? g_pTickTimer->GetTime() : plat::GetMilliseconds();
    return 1;
  }
  // The planet indexes the eight-entry address and port arrays.
  if (planet < 0 || planet > 7) return 0;
  // An empty address list would also make the remainder below divide by zero.
  if (m_vServerPorts[planet].empty() || m_vServerAddresses[planet].empty()) return 0;

  std::srand(plat::GetMilliseconds() & 0x3FF);
  // One index serves both lists, since the ports run parallel to the addresses. With 3 addresses,
  // a random 7 gives 7 % 3 = 1, the second server.
  const int index = std::rand() % static_cast<int>(m_vServerAddresses[planet].size());
  if (!m_pGameClient->Connect(m_hWnd, index, &m_vServerAddresses[planet], &m_vServerPorts[planet])) return 0;
  g_GameData.m_nConnState = CONN_CONNECTING;
  g_GameData.m_dwConnStateTime = g_pTickTimer ? g_pTickTimer->GetTime() : plat::GetMilliseconds();
  return 1;
}

// Sends the request to leave but does not close the connection itself. Returns 1 also when there
// was no connection; 0 means only that no client exists.
int System::Disconnect() {
  if (!m_pGameClient) return 0;
  if (m_pGameClient->IsConnected()) {
    m_pGameClient->ClearPending();
    Packet packet;
    packet.Setup(REQ_DISCONNECT);
    m_pGameClient->SendRequest(packet);  // awaited: its reply never comes, the next Connect clears it
    g_GameData.m_dwConnStateTime = g_pTickTimer ? g_pTickTimer->GetTime() : plat::GetMilliseconds();
  }
  return 1;
}

int System::IsConnected() const { return m_pGameClient && m_pGameClient->IsConnected() ? 1 : 0; }

// May be called from the network thread, so it touches no manager and just fills the single slot
// under the lock. A second notice before the next frame replaces the first. Null text counts as
// empty, and longer text is cut to at most 255 bytes without splitting a character. Returns false
// when no state manager runs.
bool System::RequestNotice(int code, const char* text) {
  if (!m_bNoticesShown.load()) return false;
  std::lock_guard<std::mutex> lock(m_NoticeLock);
  m_PendingNotice.code = code;
  const size_t length = plat::CutAtCharBoundary(text ? text : "", sizeof(m_PendingNotice.text) - 1);
  std::memcpy(m_PendingNotice.text, text ? text : "", length);
  m_PendingNotice.text[length] = 0;
  m_PendingNotice.waiting = true;
  return true;
}

void System::HandlerServices::LeaveLoginServer() {
  if (g_pSystem) g_pSystem->Disconnect();
}

void System::HandlerServices::ShowNoticePopup(const char* text, uint32_t colour, uint32_t value) {
  // Only the low 16 bits of value reach the popup: 0x10005 arrives as 5.
  g_NoticePopup.Show(text, colour, static_cast<uint16_t>(value));
}

int System::StateServices::CheckAvatarData(const char* path) { return g_ItemMgr.CheckData(path); }

bool System::StateServices::IsDownloadBusy() { return g_pDownloadStatus && g_pDownloadStatus->IsBusy(); }

void System::StateServices::RequestDownloadCancel() {
  if (g_pDownloadStatus) g_pDownloadStatus->RequestCancel();
}

void System::StateServices::ClearWhisperTargets() {
  g_GameData.WhisperTargets.m_vNames.clear();
  g_GameData.WhisperTargets.m_wPos = 0;
}

int System::GetCurrentScreen() { return g_pStateManager ? g_pStateManager->GetCurrentScreenId() : 0; }

// Copies the slot and clears its flag under one lock, so a notice arriving just afterwards is kept
// for the next frame. The popup is requested with the lock released: the network thread is not
// held up, and a RequestNotice made from inside that call cannot block on the same mutex.
void System::ApplyPendingNotice() {
  PendingNotice notice;
  {
    std::lock_guard<std::mutex> lock(m_NoticeLock);
    if (!m_PendingNotice.waiting) return;
    notice = m_PendingNotice;
    m_PendingNotice.waiting = false;
  }
  if (g_pStateManager) g_pStateManager->RequestPopup(POPUP_MESSAGE, static_cast<uint32_t>(notice.code), notice.text, 0);
}

// A flag of 0 comes straight back without asking for the memory size, and so does a non-zero flag
// while enough is free. Below 0x280000 bytes (2,621,440) the result is what FreeIdleSprites
// returns.
int System::CheckLowMemory(int flag) {
  if (flag && plat::GetAvailablePhysicalMemory() < kLowMemoryBytes) return g_ItemMgr.FreeIdleSprites();
  return flag;
}

// Before the window and state manager exist the code is only stored; WinMain and Shutdown read it
// later. Once they do exist, the quit screen is requested as well.
void System::SetExitCode(int code) {
  m_nExitCode = code;
  if (m_pMainWindow && g_pStateManager) g_pStateManager->RequestScreen(SCREEN_QUIT);
}

void System::ShowBrowserWindows() { ShowWebCtrlWindows(); }

// The size passed on is fixed, so every caller must supply a buffer of at least 256 bytes.
int System::LoadString(uint32_t id, char* buffer) { return plat::LoadStringResource(id, buffer, 256); }

void System::RequestScreen(int screen) {
  if (g_pStateManager) g_pStateManager->RequestScreen(screen);
}

void System::PostStateMessage(int32_t kind, intptr_t a, intptr_t b, intptr_t c) {
  if (g_pStateManager) g_pStateManager->PostMessage(kind, a, b, c);
}

// Sends WM_CLOSE directly, not the system command, so ConfirmClose is not involved and the player
// is not asked.
void System::CloseMainWindow() {
  if (HasMainWindow()) plat::SendMessage(m_hWnd, plat::WM_CLOSE, 0, 0);
}

// The handle is kept after the window is destroyed and cleared only in Shutdown, so a non-null
// value alone does not prove that the window still exists.
bool System::HasMainWindow() const { return m_hWnd && plat::IsWindow(m_hWnd); }

// Takes everything down in an order where users go before what they use: screens before sound and
// display, surfaces after the display, timers near the end. It also runs after a failed Init, so
// missing managers are skipped; deleting a null pointer does nothing.
void System::Shutdown() {
  static const struct {
    const char* text;
    const char* caption;
  } kExitBoxes[] = {
      {"", ""},
      {"补丁已经安装完成，请启动游戏.", "介绍"},
      {"无法找到道具相关图片.", "警告"},
      {"无法找到界面相关图片.", "警告"},
      {"无法找到进行游戏所需的相关图片.", "警告"},
  };
  // The code indexes the table directly, so the entries must stay in the order of the exit codes
  // and reach up to EXIT_PLAY_IMAGES. Entry 0 is a placeholder that is never shown.
  if (m_nExitCode > 0 && m_nExitCode <= EXIT_PLAY_IMAGES) {
    plat::SleepMilliseconds(1000);
    plat::ShowMessageBox(plat::Lit(kExitBoxes[m_nExitCode].caption), plat::Lit(kExitBoxes[m_nExitCode].text));
  }
  ObserveExit(m_nExitCode);

  Disconnect();

  delete g_pDigitRenderer;
  // The notice download stops first (its thread is joined); the items give up their sprites while
  // the display is still there.
  delete std::exchange(g_pNoticeTextLoader, nullptr);
  delete g_pTooltip;
  delete g_pAbuseFilter;
  delete std::exchange(g_pShopCart, nullptr);
  // The exchange clears the global before the destructor runs, so IsDownloadBusy already finds
  // null while the object is being destroyed.
  delete std::exchange(g_pDownloadStatus, nullptr);
  if (GetChartHost() == &SongList::GetChartHost()) SetChartHost(nullptr);
  if (GetItemCatalogue() == &g_ItemMgr) SetItemCatalogue(nullptr);
  // The hook calls into the item manager, so it is taken out before the sprites are cleared.
  if (g_pDisplayManager) g_pDisplayManager->SetVideoMemoryTrimHook(nullptr);
  g_ItemMgr.ClearSprites();
  // The client lives until the end of this function, so its thread may still ask for notices; from
  // here they are refused because the state manager is about to go.
  m_bNoticesShown = false;
  if (g_pStateManager) {
    g_pStateManager->Release();
    delete g_pStateManager;
  }
  delete g_pSoundManager;
  for (TextPopup* popup : {static_cast<TextPopup*>(&g_MessageToast), static_cast<TextPopup*>(&g_NoticePopup)}) {
    // These two popups are global objects, so they are released but not deleted. They leave the
    // display's client list first, so a screen-mode change cannot reach them any more.
    if (g_pDisplayManager) g_pDisplayManager->RemoveDeviceClient(popup);
    popup->Release();
  }
  WebCtrlModule::Shutdown();  // the browser windows the screens left open, and the browser

  if (m_pMainWindow) {
    m_pMainWindow->DestroyCursors();
    // The window is usually gone already when the loop has ended normally, hence the check. If it
    // still exists, destroying it sends WM_DESTROY to HandleMessage.
    if (m_hWnd && plat::IsWindow(m_hWnd)) plat::DestroyWindow(m_hWnd);
    delete m_pMainWindow;
    m_pMainWindow = nullptr;
    m_hWnd = nullptr;
  }

  if (g_pInputManager) {
    g_pInputManager->Release();
    delete g_pInputManager;
  }
  if (g_pDisplayManager) {
    g_pDisplayManager->Release();
    delete g_pDisplayManager;
  }
  if (g_pSurfaceManager) {
    g_pSurfaceManager->Release();
    delete g_pSurfaceManager;
  }
  delete g_pSystemTimer;
  delete g_pTickTimer;
  delete g_pInterfaceScript;

  if (m_pGameClient) {
    m_pGameClient->ClearPending();
    // Detaches this object first so that the client cannot call back into it while being deleted.
    m_pGameClient->SetEvents(nullptr);
    delete m_pGameClient;
    m_pGameClient = nullptr;
  }
}

// Each path returns 0; the reason for stopping reaches the player through message boxes. The early
// exits delete the System without Shutdown, because Init has not made anything yet.
int WinMain(void* instance, void* prevInstance, const char* commandLine, int showCommand) {
  static plat::InstanceLock onceMutex;
  if (!onceMutex.Acquire("OnceMutex")) {
    ShowStringBox(IDS_ALREADY_RUNNING, "Info");
    return 0;
  }
  const QuitSignals quitSignals;

  // Must come before ParseCommandLine, which fills the server counts, planet count and web host in
  // this block.
  g_GameData.Clear();
  System* system = new System();

  // Until the Temp folder is gone: at most three attempts, 500 ms apart.
  for (int attempt = 1; !system->ApplyTempFolder(1) && attempt < 3; ++attempt) plat::SleepMilliseconds(500);
  if (system->GetExitCode() == EXIT_UPDATE_INSTALLED) {
    delete system;
    // Released before the box, which waits for the player, so the updated game can be started
    // while the box is still open.
    onceMutex.Release();
    ShowStringBox(IDS_PATCHED, "Info");
    return 0;
  }

  // Checked after the Temp folder, so a waiting update is installed even when the arguments are
  // missing.
  if (!system->ParseCommandLine(commandLine)) {
    delete system;
    ShowStringBox(IDS_RUN_LAUNCHER, "Info");
    return 0;
  }

  system->UpdateImageFolder();

  if (system->Init(instance, showCommand, DISPLAY_FULLSCREEN | DISPLAY_PAGEFLIP)) {
    system->Run();
  } else {
    system->CloseMainWindow();
  }

  // Comes before Shutdown, which shows the box for the exit code, so a code set during this step
  // is still reported.
  system->ApplyTempFolder(0);
  system->Shutdown();
  delete system;
  onceMutex.Release();
  return 0;
}
