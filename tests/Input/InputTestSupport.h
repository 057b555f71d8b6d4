// Helpers of the input tests: a recording application, a probe object that collects its events,
// and a fixture with a live input manager on a hand-driven clock and a temporary settings folder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Input/InputManager.h"
#include "Platform/Clock.h"
#include "Platform/InputDevice.h"
#include "TestSupport/SettingsTestSupport.h"
#include "Utility/AppServices.h"
#include "Utility/Timer.h"

namespace inputtest {

// Records what the input code asks of the application object.
class RecordingApp : public AppServices {
 public:
  bool RequestNotice(int, const char* text) override {
    m_vNotices.emplace_back(text != nullptr ? text : "");
    return true;
  }
  void SetExitCode(int) override {}
  void RequestScreen(int) override {}
  bool IsActive() const override { return true; }
  void CloseMainWindow() override {}
  void SetCursorType(int type) override { m_vCursorTypes.push_back(type); }
  void MoveCursor(int x, int y) override {
    m_nSpriteX = x;
    m_nSpriteY = y;
  }

  std::vector<std::string> m_vNotices;
  std::vector<int> m_vCursorTypes;
  int m_nSpriteX = -1, m_nSpriteY = -1;
};

// A registered object that moves every event of its rings into plain lists when it is called.
class Probe : public ProcessObject {
 public:
  explicit Probe(uint32_t id = 0, int keyboard = 1, int mouse = 1) {
    Init(id, 0);
    EnableInputQueues(keyboard, mouse);
  }
  ~Probe() override { ReleaseInputQueues(); }
  int Release() override {
    ReleaseInputQueues();
    return 0;
  }
  int Init(uint32_t groupId, intptr_t arg) override { return ProcessObject::Init(groupId, arg); }
  int Process() override {
    ++m_nProcessCalls;
    return 0;
  }
  int OnKeyboard() override {
    InputEvent e;
    while (GetKeyboardQueue() != nullptr && GetKeyboardQueue()->Pop(e)) m_vKeys.push_back(e);
    if (m_OnKeyboard) m_OnKeyboard();
    return 0;
  }
  int OnMouse(int x, int y) override {
    InputEvent e;
    while (GetMouseQueue() != nullptr && GetMouseQueue()->Pop(e)) m_vMouse.push_back(e);
    m_nLastX = x;
    m_nLastY = y;
    if (m_OnMouse) m_OnMouse();
    return 0;
  }

  // (kind, key) pairs of the mouse events, oldest first; then forgets them.
  std::vector<std::pair<int, int>> TakeMouse() {
    std::vector<std::pair<int, int>> out;
    for (const InputEvent& e : m_vMouse) out.emplace_back(e.GetKind(), e.GetKey());
    m_vMouse.clear();
    return out;
  }

  std::vector<InputEvent> m_vKeys;
  std::vector<InputEvent> m_vMouse;
  int m_nLastX = -1, m_nLastY = -1;
  int m_nProcessCalls = 0;
  std::function<void()> m_OnKeyboard;
  std::function<void()> m_OnMouse;
};

// A live input manager, acquired, on a manual clock, with settings in a temporary folder.
class InputFixture : public SettingsFolderTest {
 protected:
  void SetUp() override {
    SettingsFolderTest::SetUp();
    m_Clock.ms = 100000;
    plat::InstallManualClock(&m_Clock);
    m_pTimer = std::make_unique<TickTimer>();
    SetAppServices(&m_App);
    m_pManager = std::make_unique<InputManager>();
    ASSERT_EQ(m_pManager->Init(INPUT_MANAGER_GROUP, 0), 1);
    ASSERT_EQ(m_pManager->GetInput()->Acquire(), 1);
  }
  void TearDown() override {
    m_pManager.reset();
    SetAppServices(nullptr);
    m_pTimer.reset();
    plat::InstallManualClock(nullptr);
    SettingsFolderTest::TearDown();
  }

  // One frame: the clock moves on, the tick clock is read, the input manager runs.
  void Frame(uint32_t ms = 10) {
    m_Clock.ms += ms;
    m_pTimer->Update();
    m_pManager->Process();
  }
  // Moves the mouse and runs frames until the move has been taken in.
  void MoveTo(int x, int y) {
    plat::InjectMouseMove(x, y);
    Frame();
    Frame();  // the frame after a move only settles it
  }

  InputManager& Manager() { return *m_pManager; }
  Input& Device() { return *m_pManager->GetInput(); }

  plat::ManualClock m_Clock;
  std::unique_ptr<TickTimer> m_pTimer;
  RecordingApp m_App;
  std::unique_ptr<InputManager> m_pManager;
};

}  // namespace inputtest
