// System: the application object: start-up, the message loop, the per-frame order of the
// managers, the window procedure, the registry switches, the exit reasons and shutdown.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Handlers/GameHandlerHost.h"
#include "Handlers/HandlerContext.h"
#include "Network/NetEvents.h"
#include "Platform/Instance.h"
#include "Platform/Window.h"
#include "Screens/ScreenApp.h"
#include "Startup/CommandLine.h"
#include "Utility/AppServices.h"
#include "Utility/ScreenHooks.h"
#include "Vocabulary/ExitCodes.h"

class GameClient;
class MainWindow;

// Display flags passed to Init: full screen and page flipping.
constexpr uint32_t DISPLAY_FULLSCREEN = 2;
constexpr uint32_t DISPLAY_PAGEFLIP = 4;

class System : public AppServices, public NetEvents, public ScreenApp {
 public:
  System();
  virtual ~System();

  int Init(void* instance, int showCommand, uint32_t displayFlags);
  int Run();
  void Frame();
  void Shutdown();
  static plat::LResult WindowProc(plat::WindowHandle hWnd, uint32_t msg, plat::WParam wParam, plat::LParam lParam);

  // Command line and update files.
  int ParseCommandLine(const char* text);
  int ApplyTempFolder(int removeFlag);
  void UpdateImageFolder();
  void MergeArchive(const char* patchPath, const char* installedPath);

  // Registry switches.
  uint32_t ReadEqSetting() override;
  void ToggleEqSetting();
  uint32_t ReadMouseCursorSetting();
  void ToggleMouseCursorSetting(int ask) override;

  void SetCursorType(int type) override;
  void MoveCursor(int x, int y) override;
  void SetWindowsCursorMode(int flag) override;
  int IsWindowsCursorMode() const override;
  void SetInputReacquire(int value) { m_nReacquire = value; }
  int GetInputReacquire() const { return m_nReacquire; }

  int CreateGameClient();
  int ConnectToPlanet(int planet) override;
  int Disconnect() override;
  int IsConnected() const override;

  int CheckLowMemory(int flag) override;
  void SetExitCode(int code) override;
  int GetExitCode() const { return m_nExitCode; }
  void ShowBrowserWindows();
  int LoadString(uint32_t id, char* buffer);
  const char* GetRegistryKey() const override { return m_szRegistryKey; }

  // AppServices for the utilities, the display, the state manager, the network client and the
  // chart loader. Notices (also from the network thread) are stored and handed to the state manager
  // in the next frame.
  bool RequestNotice(int code, const char* text) override;
  void RequestScreen(int screen) override;
  void PostStateMessage(int32_t kind, intptr_t a, intptr_t b, intptr_t c) override;
  bool IsActive() const override { return m_bActive != 0; }
  void CloseMainWindow() override;
  bool HasMainWindow() const override;
  plat::WindowHandle GetMainWindowHandle() const override { return m_hWnd; }

  plat::WindowHandle GetWindowHandle() const { return m_hWnd; }
  MainWindow* GetMainWindow() const { return m_pMainWindow; }
  int IsDeactivated() const override { return m_bDeactivated; }
  void ClearDeactivated() override { m_bDeactivated = 0; }
  uint32_t GetDisplayFlags() const { return m_nDisplayFlags; }
  void SetDisplayFlags(uint32_t flags) { m_nDisplayFlags = flags; }
  int GetCursorType() const { return m_nCursorType; }
  const std::vector<std::string>& GetServerAddresses(int planet) const { return m_vServerAddresses[planet]; }
  const std::vector<int32_t>& GetServerPorts(int planet) const { return m_vServerPorts[planet]; }
  const LaunchArgs& GetLaunchArgs() const { return m_LaunchArgs; }

  // NetEvents: the current screen, for the network client's keep-alive rule (also asked by the
  // display through AppServices).
  int GetCurrentScreen() override;
  GameClient* GetGameClient() const { return m_pGameClient; }

  void OnActivateApp(plat::WParam wParam);
  void OnKeyDown(uint32_t vk);
  void ConfirmClose();
  // An interrupt or terminate request from outside: the game ends as after a confirmed close.
  void EndOnRequest();

 private:
  // What the state manager asks of the services around it: the whisper history of the global
  // data block, the avatar check and the download status.
  class StateServices : public ScreenServiceHooks {
   public:
    // The item manager's check of the avatar archive.
    int CheckAvatarData(const char* path) override;
    // The download status.
    bool IsDownloadBusy() override;
    void RequestDownloadCancel() override;
    void ClearWhisperTargets() override;
  };
  StateServices m_StateServices;

  // The server-message handlers' host: the game's managers, leaving the login server and the
  // notice popup; and the context the installed handlers work over.
  class HandlerServices : public GameHandlerHost {
   public:
    void LeaveLoginServer() override;
    void ShowNoticePopup(const char* text, uint32_t colour, uint32_t value) override;
  };
  HandlerServices m_HandlerServices;
  HandlerContext m_HandlerContext;

  // The latest notice asked for, applied on the main thread in the next frame.
  struct PendingNotice {
    bool waiting = false;
    int code = 0;
    char text[256] = {};
  };
  void ApplyPendingNotice();
  void ReturnFromAbandonedGame();
  plat::LResult HandleMessage(plat::WindowHandle hWnd, uint32_t msg, plat::WParam wParam, plat::LParam lParam);

  plat::WindowHandle m_hWnd = nullptr;             // main window handle
  void* m_hInstance = nullptr;                     // module instance handle
  int32_t m_nReacquire = 0;                        // 1 acquire input at the next active pass, -1 given up
  MainWindow* m_pMainWindow = nullptr;             // owned
  int m_bActive = 0;                               // the application is active
  int m_bDeactivated = 0;                          // set each time the application becomes inactive
  bool m_bEndRequested = false;                    // a signal asked the program to end
  uint32_t m_nDisplayFlags = 0;                    // 2 full screen, 4 page flipping
  int m_nCursorType = 1;                           // 1 normal, 2 pressed
  char m_szRegistryKey[4] = "";                    // sub-key of the program's values: empty
  std::vector<std::string> m_vServerAddresses[8];  // per planet
  std::vector<int32_t> m_vServerPorts[8];          // per planet, parallel to the addresses
  LaunchArgs m_LaunchArgs;                         // the launcher's command line as parsed
  int32_t m_nExitCode = EXIT_NONE;
  GameClient* m_pGameClient = nullptr;  // the network client; owned
  std::mutex m_NoticeLock;              // guards m_PendingNotice
  PendingNotice m_PendingNotice;
  std::atomic<bool> m_bNoticesShown{false};  // a state manager runs (notices are taken)
};

extern System* g_pSystem;

// Puts every screen, popup and control class into the state manager's tables (Registration.cpp).
// The programs that run the client (Rivva and rivva-drive) call it once before WinMain; the
// application object's tests do not, so their tables hold only what each test puts there.
void RegisterGameClasses();

// The program entry: single instance, update files, command line, start-up, loop and shutdown.
int WinMain(void* instance, void* prevInstance, const char* commandLine, int showCommand);
