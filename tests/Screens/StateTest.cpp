// Tests of the screen base: control notifications become the screen's operations, and the
// program-wide popup codes are answered only when confirmed.
#include "Screens/State.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Interface/ScreenFactory.h"
#include "Interface/StateManager.h"
#include "Platform/Clock.h"
#include "TestSupport/RecordingApp.h"
#include "Vocabulary/StateIds.h"

namespace {

std::vector<std::string> g_Calls;

class RecordingScreen : public State {
 public:
  void OnCommand(uint32_t id) override { Add("command", id); }
  void OnPress(uint32_t id) override { Add("press", id); }
  void OnHover(uint32_t id) override { Add("hover", id); }
  void OnMove(uint32_t id) override { Add("move", id); }
  void OnDoubleClick(uint32_t id) override { Add("double", id); }
  void OnScrollForward(uint32_t id, intptr_t value, intptr_t delta) override { Add("forward", id, value, delta); }
  void OnScrollBack(uint32_t id, intptr_t value, intptr_t delta) override { Add("back", id, value, delta); }
  int Leave() override {
    g_Calls.push_back("leave");
    return 0;
  }

 private:
  static void Add(const char* what, uint32_t id, intptr_t value = 0, intptr_t delta = 0) {
    g_Calls.push_back(std::string(what) + " " + std::to_string(id) + " " + std::to_string(value) + " " +
                      std::to_string(delta));
  }
};

TEST(ScreenBase, NotificationsBecomeTheScreensOperations) {
  RecordingScreen screen;
  g_Calls.clear();
  struct Case {
    int32_t type;
    const char* call;
  };
  for (const Case& c : {Case{1, "press 7 0 0"}, Case{2, "command 7 0 0"}, Case{3, "double 7 0 0"},
                        Case{4, "hover 7 0 0"}, Case{5, "move 7 0 0"}, Case{13, "forward 7 18 3"},
                        Case{14, "back 7 19 -3"}, Case{11, nullptr}, Case{12, nullptr}}) {
    g_Calls.clear();
    screen.OnNotify(c.type, 7, c.type == 13 ? 18 : 19, c.type == 13 ? 3 : -3);
    if (c.call)
      EXPECT_EQ(g_Calls, std::vector<std::string>{c.call}) << c.type;
    else
      EXPECT_TRUE(g_Calls.empty()) << c.type;  // enter and leave change button frames only
  }
}

TEST(ScreenBase, TheQuitQuestionEndsTheProgramOnlyWhenConfirmed) {
  testsupport::RecordingApp app;
  plat::ManualClock clock;  // the quit screen's pause passes at once
  plat::InstallManualClock(&clock);
  StateManager manager;
  RegisterScreen(SCREEN_LOBBY, []() -> StateBase* { return new RecordingScreen(); });
  manager.RequestScreen(SCREEN_LOBBY);
  manager.Update();
  ASSERT_EQ(manager.GetCurrentScreenId(), SCREEN_LOBBY);
  State* screen = static_cast<State*>(manager.GetScreen());

  // No: nothing, for the quit code as for every other.
  g_Calls.clear();
  screen->OnPopupResult(POPUP_CONFIRM, POPUP_CODE_QUIT, 0, 0);
  screen->OnPopupResult(POPUP_CONFIRM, 17, 1, 0);
  manager.Update();
  EXPECT_EQ(manager.GetCurrentScreenId(), SCREEN_LOBBY);
  EXPECT_EQ(app.closes, 0);

  // Yes: screen 19, which leaves the screen and closes the main window.
  screen->OnPopupResult(POPUP_CONFIRM, POPUP_CODE_QUIT, 1, 0);
  manager.Update();
  EXPECT_EQ(g_Calls, std::vector<std::string>{"leave"});
  EXPECT_EQ(app.closes, 1);
  RegisterScreen(SCREEN_LOBBY, nullptr);
  manager.Release();
  plat::InstallManualClock(nullptr);
}

}  // namespace
