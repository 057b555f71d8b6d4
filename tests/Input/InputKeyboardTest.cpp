// Keyboard side of the input device: lane, watched-key and raw events, modes, the lane-key tables
// and their option.ini configuration.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "InputTestSupport.h"
#include "Platform/Settings.h"

namespace {

using inputtest::InputFixture;
using inputtest::Probe;

constexpr uint32_t kPlayMode = INPUT_MODE_LANES | INPUT_MODE_KEYBOARD | INPUT_MODE_MOUSE;  // 0x8300
constexpr uint32_t kScreenMode = 0x30C;

// (key, kind, time) of the events the probe received.
std::vector<std::tuple<int, int, double>> Keys(const Probe& probe) {
  std::vector<std::tuple<int, int, double>> out;
  for (const InputEvent& e : probe.m_vKeys) out.emplace_back(e.GetKey(), e.GetKind(), e.GetTime());
  return out;
}

class KeyboardTest : public InputFixture {
 protected:
  // Presses and releases a key with the given time stamps and runs a frame.
  void Tap(uint8_t scan, uint32_t down, uint32_t up) {
    plat::InjectKeyItem(scan, true, down);
    plat::InjectKeyItem(scan, false, up);
    Frame();
  }
};

TEST_F(KeyboardTest, HeldLaneKeyGivesOnePressAndOneReleaseWithTheirOwnTimes) {
  Probe probe(0x1B000001);
  Manager().SetMode(kPlayMode);
  plat::InjectKeyItem(31, true, 5000);
  Frame();
  for (uint32_t t = 5030; t < 5600; t += 30) {
    plat::InjectKeyItem(31, true, t, /*repeat=*/true);  // the system's auto-repeat
    plat::InjectKeyItem(31, true, t + 1);               // and a press of a key already down
    Frame();
  }
  plat::InjectKeyItem(31, false, 5700);
  Frame();
  const std::vector<std::tuple<int, int, double>> expected = {{IK_LANE1, EVK_DOWN, 5000.0}, {IK_LANE1, EVK_UP, 5700.0}};
  EXPECT_EQ(Keys(probe), expected);
  for (const InputEvent& e : probe.m_vKeys) EXPECT_EQ(e.GetValue(), 0);
}

TEST_F(KeyboardTest, LaneModeMapsDefaultLanesAndFixedKeys) {
  Probe probe;
  Manager().SetMode(kPlayMode);
  const std::vector<std::pair<uint8_t, int>> cases = {
      {31, IK_LANE1},   {32, IK_LANE2},     {33, IK_LANE3},  {57, IK_LANE4}, {36, IK_LANE5}, {37, IK_LANE6},
      {38, IK_LANE7},   {1, IK_ESCAPE},     {28, IK_RETURN}, {59, IK_F1},    {68, IK_F10},   {75, IK_NUMPAD4},
      {77, IK_NUMPAD6}, {183, IK_SNAPSHOT},  // Print Screen: no watched key, but a lane-mode key
      {87, 0},          {200, 0},           {42, 0},         {30, 0}};  // F11, Up, left Shift, A: not in lane mode
  uint32_t t = 1000;
  for (const auto& [scan, index] : cases) {
    probe.m_vKeys.clear();
    Tap(scan, t, t + 5);
    std::vector<std::tuple<int, int, double>> expected;
    if (index != 0) expected = {{index, EVK_DOWN, double(t)}, {index, EVK_UP, double(t + 5)}};
    EXPECT_EQ(Keys(probe), expected) << "scan code " << int(scan);
    EXPECT_EQ(Device().GetScanCodeEntry(scan), index) << "scan code " << int(scan);
    t += 100;
  }
}

TEST_F(KeyboardTest, EnterAsLaneKeyGivesTheLaneAndGetsEnterBackWhenTheLaneMoves) {
  Probe probe;
  Manager().SetMode(kPlayMode);
  const int32_t withEnter[7] = {31, 28, 33, 57, 36, 37, 38};
  ASSERT_EQ(Manager().SaveLaneKeys(withEnter), 1);
  Tap(28, 100, 150);
  std::vector<std::tuple<int, int, double>> lane = {{IK_LANE2, EVK_DOWN, 100.0}, {IK_LANE2, EVK_UP, 150.0}};
  EXPECT_EQ(Keys(probe), lane);

  // Lane 2 moves to another key: Enter is Enter again, and the new key plays lane 2.
  const int32_t moved[7] = {31, 44, 33, 57, 36, 37, 38};
  ASSERT_EQ(Manager().SaveLaneKeys(moved), 1);
  probe.m_vKeys.clear();
  Tap(28, 200, 250);
  Tap(44, 300, 350);
  std::vector<std::tuple<int, int, double>> expected = {
      {IK_RETURN, EVK_DOWN, 200.0}, {IK_RETURN, EVK_UP, 250.0}, {IK_LANE2, EVK_DOWN, 300.0}, {IK_LANE2, EVK_UP, 350.0}};
  EXPECT_EQ(Keys(probe), expected);
}

TEST_F(KeyboardTest, TwoLanesOnOneKeyPlayTheLowerLane) {
  Probe probe;
  Manager().SetMode(kPlayMode);
  const int32_t shared[7] = {31, 32, 33, 57, 36, 32, 38};
  Manager().SaveLaneKeys(shared);
  Tap(32, 10, 20);
  std::vector<std::tuple<int, int, double>> expected = {{IK_LANE2, EVK_DOWN, 10.0}, {IK_LANE2, EVK_UP, 20.0}};
  EXPECT_EQ(Keys(probe), expected);
}

TEST_F(KeyboardTest, WatchedKeysCarryTheirIndexWithoutTimes) {
  Probe probe;
  Manager().SetMode(kScreenMode);
  Tap(1, 10, 20);    // Escape
  Tap(88, 30, 40);   // F12
  Tap(31, 50, 60);   // lane 1 is a watched key too
  Tap(183, 70, 80);  // Print Screen is none
  std::vector<std::tuple<int, int, double>> expected = {{IK_ESCAPE, EVK_DOWN, 0.0}, {IK_ESCAPE, EVK_UP, 0.0},
                                                        {IK_F12, EVK_DOWN, 0.0},    {IK_F12, EVK_UP, 0.0},
                                                        {IK_LANE1, EVK_DOWN, 0.0},  {IK_LANE1, EVK_UP, 0.0}};
  EXPECT_EQ(Keys(probe), expected);
}

TEST_F(KeyboardTest, RawModeGivesEveryChangeAsItsScanCode) {
  Probe probe;
  Manager().SetMode(0x314);
  Tap(0x9C, 10, 20);  // numeric-pad Enter (extended)
  Tap(30, 30, 40);
  std::vector<std::tuple<int, int, double>> expected = {
      {0x9C, EVK_DOWN, 0.0}, {0x9C, EVK_UP, 0.0}, {30, EVK_DOWN, 0.0}, {30, EVK_UP, 0.0}};
  EXPECT_EQ(Keys(probe), expected);
}

TEST_F(KeyboardTest, NoKeyboardModeOrUnacquiredKeyboardGivesNothing) {
  Probe probe;
  Manager().SetMode(INPUT_MODE_MOUSE);
  Tap(1, 10, 20);
  EXPECT_TRUE(probe.m_vKeys.empty());

  Manager().SetMode(kScreenMode);
  Device().Unacquire();
  EXPECT_FALSE(Device().IsKeyboardAcquired());
  Tap(1, 30, 40);
  EXPECT_TRUE(probe.m_vKeys.empty());
  ASSERT_EQ(Device().Acquire(), 1);
  Tap(1, 50, 60);
  EXPECT_EQ(probe.m_vKeys.size(), 2u);
}

TEST_F(KeyboardTest, EnteringLaneModeDropsTheItemsThatWaited) {
  Probe probe;
  Manager().SetMode(INPUT_MODE_MOUSE);  // keys are buffered but not read
  plat::InjectKeyItem(31, true, 10);    // pressed before the play screen starts
  Manager().SetMode(kPlayMode);
  plat::InjectKeyItem(31, false, 20);  // its release is no lane event
  Frame();
  EXPECT_TRUE(probe.m_vKeys.empty());
  Tap(31, 30, 40);
  EXPECT_EQ(probe.m_vKeys.size(), 2u);
}

TEST_F(KeyboardTest, KeyEventsGoOnlyToEnabledKeyboardObjectsOfTheCurrentLayer) {
  Probe a, disabled, mouseOnly(0, 0, 1);
  disabled.SetEnabled(0);
  Manager().SetLayer(INPUT_LAYER_DIALOG);
  Probe dialog;
  Manager().SetLayer(INPUT_LAYER_SCREEN);
  Manager().SetMode(kScreenMode);
  Tap(1, 10, 20);
  EXPECT_EQ(a.m_vKeys.size(), 2u);
  EXPECT_TRUE(disabled.m_vKeys.empty());
  EXPECT_TRUE(mouseOnly.m_vKeys.empty());
  EXPECT_TRUE(dialog.m_vKeys.empty());

  Manager().SetLayer(INPUT_LAYER_DIALOG);
  Tap(1, 30, 40);
  EXPECT_EQ(a.m_vKeys.size(), 2u);
  EXPECT_EQ(dialog.m_vKeys.size(), 2u);
}

// ---- option.ini ----

class KeyConfigTest : public InputFixture {};

TEST_F(KeyConfigTest, LaneKeysRoundTripThroughOptionIni) {
  int32_t keys[7];
  Manager().GetLaneKeys(keys);
  EXPECT_EQ(std::vector<int32_t>(keys, keys + 7), (std::vector<int32_t>{31, 32, 33, 57, 36, 37, 38}));

  const int32_t chosen[7] = {30, 31, 32, 57, 50, 51, 52};
  ASSERT_EQ(Manager().SaveLaneKeys(chosen), 1);
  for (int lane = 0; lane < 7; ++lane) {
    const std::string name = "KEY_" + std::to_string(lane + 1);
    EXPECT_EQ(plat::GetProfileInt("Key", name.c_str(), -1, "option.ini"), uint32_t(chosen[lane])) << name;
  }
  // A new device reads the same keys back.
  Manager().Release();
  m_pManager = std::make_unique<InputManager>();
  ASSERT_EQ(Manager().Init(INPUT_MANAGER_GROUP, 0), 1);
  Manager().GetLaneKeys(keys);
  EXPECT_EQ(std::vector<int32_t>(keys, keys + 7), std::vector<int32_t>(chosen, chosen + 7));
  EXPECT_EQ(Device().GetScanCodeEntry(30), IK_LANE1);
  EXPECT_EQ(Device().GetScanCodeEntry(31), IK_LANE2);

  ASSERT_EQ(Manager().SaveLaneKeys(nullptr), 1);  // the defaults
  Manager().GetLaneKeys(keys);
  EXPECT_EQ(std::vector<int32_t>(keys, keys + 7), (std::vector<int32_t>{31, 32, 33, 57, 36, 37, 38}));
  EXPECT_EQ(Device().GetScanCodeEntry(30), 0);
}

TEST_F(KeyConfigTest, UnusableCodesFallBackToTheLaneDefault) {
  const std::vector<std::pair<std::string, int32_t>> stored = {
      {"200", 31},   // an extended key (Up): the table has no room for it
      {"0", 32},     // no key
      {"abc", 33},   // no number
      {"-3", 57},    // negative
      {"128", 36},   // just above the range
      {"127", 127},  // highest usable
      {"1", 1}};     // Escape is usable
  for (size_t lane = 0; lane < stored.size(); ++lane) {
    const std::string name = "KEY_" + std::to_string(lane + 1);
    ASSERT_TRUE(plat::WriteProfileString("Key", name.c_str(), stored[lane].first.c_str(), "option.ini"));
  }
  Device().LoadKeyConfig();
  int32_t keys[7];
  Manager().GetLaneKeys(keys);
  for (size_t lane = 0; lane < stored.size(); ++lane) {
    EXPECT_EQ(keys[lane], stored[lane].second) << "stored " << stored[lane].first;
    EXPECT_EQ(Device().GetScanCodeEntry(keys[lane]), IK_LANE1 + int(lane)) << "stored " << stored[lane].first;
  }
  EXPECT_EQ(Device().GetScanCodeEntry(200), 0);

  // Saving an unusable code stores the lane's default, so the file and the tables agree.
  const int32_t bad[7] = {31, 32, 33, 57, 36, 37, 999};
  ASSERT_EQ(Manager().SaveLaneKeys(bad), 1);
  EXPECT_EQ(plat::GetProfileInt("Key", "KEY_7", -1, "option.ini"), 38u);
}

}  // namespace
