// The intro screen: black at first, up by 3 every step of more than 30 ms to 256, down by 4 to 0,
// then the login screen is requested once; the display is left at full brightness.
#include "Screens/StateIntro.h"

#include "ScreensFixture.h"

namespace screenstest {
namespace {

class StateIntroTest : public ScreensTest {};

TEST_F(StateIntroTest, FadesInAndOutThenRequestsTheLoginScreenOnce) {
  RegisterScreen(SCREEN_INTRO, [] { return static_cast<StateBase*>(new StateIntro()); });
  Start();  // the state manager asks for the intro as it starts
  ASSERT_TRUE(Core().display->IsGammaAvailable());
  std::vector<int> levels = {0};  // entering makes it black; the first step comes in the same frame
  Core().Frame();
  auto* intro = dynamic_cast<StateIntro*>(Core().states->GetScreen());
  ASSERT_NE(intro, nullptr);
  levels.push_back(Core().display->GetGamma());
  int requests = 0;
  for (int frame = 0; frame < 400 && intro->GetPhase() != StateIntro::PHASE_DONE; ++frame) {
    Core().clock.ms += frame % 2 == 0 ? 30 : 1;  // exactly 30 ms is not yet a step
    Core().timer->Update();
    intro->Process();
    if (Core().display->GetGamma() != levels.back()) levels.push_back(Core().display->GetGamma());
    if (Core().states->GetNextScreen() == SCREEN_LOGIN) {
      ++requests;
      Core().states->RequestScreen(SCREEN_INTRO);  // forget the request, to see whether it comes again
    }
  }
  for (int frame = 0; frame < 10; ++frame) {
    Core().clock.ms += 40;
    Core().timer->Update();
    intro->Process();
  }
  requests += Core().states->GetNextScreen() == SCREEN_LOGIN;
  EXPECT_EQ(requests, 1);
  // 0, 3, ..., 255, 256 (86 steps in), 252, ..., 0 (64 steps out).
  ASSERT_EQ(levels.size(), 1u + 86u + 64u);
  EXPECT_EQ(levels[0], 0);
  EXPECT_EQ(levels[1], 3);
  EXPECT_EQ(levels[85], 255);
  EXPECT_EQ(levels[86], 256);
  EXPECT_EQ(levels[87], 252);
  EXPECT_EQ(levels.back(), 0);
  // Whatever follows is shown at full brightness.
  Core().states->RequestScreen(SCREEN_LOGIN);
  Core().Frame();
  EXPECT_EQ(Core().display->GetGamma(), 256);
}

}  // namespace
}  // namespace screenstest
