// The lane-key dialog: keys assigned lane after lane, the test mode that lights the lanes, the
// check before saving, and the lane lights drawn between the frame and its controls.
#include <algorithm>

#include "Controls/Button.h"
#include "Controls/Control.h"
#include "Display/Drawable.h"
#include "Input/Input.h"
#include "Input/InputManager.h"
#include "Screens/OptionDialogs.h"
#include "Utility/AppServices.h"
#include "Vocabulary/StateIds.h"

namespace {

// Evaluated at compile time by the assertion below, so adding an unusable key to kAllowedKeys
// stops the build.
constexpr bool AllUsableLaneKeys() {
  for (uint8_t code : DialogKeyConfig::kAllowedKeys)
    if (code < Input::kLaneKeyMin || code > Input::kLaneKeyMax) return false;
  return true;
}
// The dialog offers only keys the input layer can play a lane with.
static_assert(AllUsableLaneKeys(), "every key the dialog offers must be usable as a lane key");
// Local arrays here are sized by INPUT_LANE_COUNT but looped over with kLanes; if the two
// differed, those loops would overrun or leave lanes unset.
static_assert(DialogKeyConfig::kLanes == INPUT_LANE_COUNT);

constexpr uint32_t kEntryDefaultKeys = 83;   // "键设置为基本状态."
constexpr uint32_t kEntrySaved = 84;         // "储存键设置."
constexpr uint32_t kEntryMissingKey = 85;    // "部分键并未设置成."
constexpr uint32_t kEntryDuplicateKey = 86;  // "存在重复的键."

}  // namespace

DialogKeyConfig::DialogKeyConfig()
    : OptionDialog(POPUP_KEY_CONFIG,
                   {kClose, {{kTabSound, POPUP_SOUND_OPTION}, {kTabDisplay, POPUP_DISPLAY_OPTION}}, true}) {}

// The position in kAllowedKeys also picks the key-cap picture in ShowKey, so the order of that
// table must match the order of the frames. -1 means the key is not offered.
int DialogKeyConfig::PositionOf(int scanCode) const {
  for (int i = 0; i < kAllowedKeyCount; ++i)
    if (kAllowedKeys[i] == scanCode) return i;
  return -1;
}

int DialogKeyConfig::Open(uint32_t popupId, intptr_t arg) {
  OptionDialog::Open(popupId, arg);
  for (int lane = 0; lane < kLanes; ++lane) PlaceAtHitRect(kFirstLaneButton + static_cast<uint32_t>(lane));
  // The lights are drawn by Render only, under the buttons.
  if (Control* lights = FindControl(kLaneLight)) lights->SetDrawFlag(0);
  std::fill(std::begin(m_abLaneDown), std::end(m_abLaneDown), 0);
  if (auto* toggle = dynamic_cast<Button*>(FindControl(kTestToggle))) toggle->SetState(0);
  m_bTestMode = 0;
  // Keys come from the input layer at each opening, so choices left unsaved last time do not
  // return.
  LoadKeysFromInput();
  return 1;
}

void DialogKeyConfig::LoadKeysFromInput() {
  int32_t keys[INPUT_LANE_COUNT];
  // Defaults go in first, so the array is filled even when there is no input manager to ask.
  for (int lane = 0; lane < kLanes; ++lane) keys[lane] = Input::kDefaultLaneKeys[lane];
  if (g_pInputManager) g_pInputManager->GetLaneKeys(keys);
  LoadKeys(keys);
}

void DialogKeyConfig::LoadKeys(const int32_t* keys) {
  // Lane numbers start at 1 in this method, in ShowKey and in m_nCurrentLane, while the arrays
  // start at 0; hence the - 1 at each access.
  m_nCurrentLane = 1;
  ShowCurrentLane();
  for (int lane = 1; lane <= kLanes; ++lane) {
    const int position = PositionOf(keys[lane - 1]);
    // A key the dialog does not offer has no cap to show, so that lane keeps the key and picture
    // it had.
    if (position < 0) continue;
    ShowKey(lane, position);
    m_abLaneKeys[lane - 1] = static_cast<uint8_t>(keys[lane - 1]);
  }
}

void DialogKeyConfig::ShowKey(int lane, int position) {
  const uint32_t id = kFirstLaneButton + static_cast<uint32_t>(lane - 1);
  if (Drawable* cap = DrawableOf(id)) {
    // Position 0 is frame 1. Centring comes after the frame change so that it applies to the new
    // cap.
    cap->SetFrame(position + 1, 0);
    CentreOnHitRect(id);
  }
}

void DialogKeyConfig::ShowCurrentLane() {
  if (Drawable* marker = DrawableOf(kMarker)) marker->SetFrame(m_nCurrentLane, 0);
}

void DialogKeyConfig::AssignKey(int scanCode) {
  const int position = PositionOf(scanCode);
  if (position < 0) return;
  ShowKey(m_nCurrentLane, position);
  m_abLaneKeys[m_nCurrentLane - 1] = static_cast<uint8_t>(scanCode);
  // Moves to the next lane and wraps after the last: lane 1 gives 2, and lane kLanes gives 0 + 1 =
  // 1. Pressing one key after another thus fills the lanes in order.
  m_nCurrentLane = m_nCurrentLane % kLanes + 1;
  ShowCurrentLane();
}

int DialogKeyConfig::OnKeyboard() {
  InputEvent event;
  while (m_pKeyboardQueue && m_pKeyboardQueue->Pop(event)) {
    const int code = event.GetKey();
    if (event.GetKind() == EVK_DOWN) {
      // Outside test mode a press assigns at once, even if another lane has the same key; Validate
      // catches duplicates when saving.
      if (!m_bTestMode) {
        AssignKey(code);
        continue;
      }
      // The lane the game plays with that key: the lowest one that has it.
      for (int lane = 0; lane < kLanes; ++lane)
        if (m_abLaneKeys[lane] != 0 && m_abLaneKeys[lane] == code) {
          m_abLaneDown[lane] = 1;
          break;
        }
    } else if (event.GetKind() == EVK_UP && m_bTestMode) {
      // A release clears each lane with that key, though a press lights just the lowest. Clearing
      // an unlit lane changes nothing.
      for (int lane = 0; lane < kLanes; ++lane)
        if (m_abLaneKeys[lane] == code) m_abLaneDown[lane] = 0;
    }
  }
  return 1;
}

// Stops at the first problem in lane order and reports that one alone. With keys A, none, A the
// missing key of the second lane is reported, not the duplicate in the third.
bool DialogKeyConfig::Validate() {
  for (int lane = 0; lane < kLanes; ++lane) {
    if (m_abLaneKeys[lane] == 0) {
      ToastEntry(kEntryMissingKey);
      return false;
    }
    // Comparing with earlier lanes covers each pair once, and those lanes are already known to
    // have a key.
    for (int earlier = 0; earlier < lane; ++earlier)
      if (m_abLaneKeys[earlier] == m_abLaneKeys[lane]) {
        ToastEntry(kEntryDuplicateKey);
        return false;
      }
  }
  return true;
}

void DialogKeyConfig::Save() {
  if (!Validate()) return;
  int32_t keys[INPUT_LANE_COUNT];
  for (int lane = 0; lane < kLanes; ++lane) keys[lane] = m_abLaneKeys[lane];
  if (g_pInputManager) g_pInputManager->SaveLaneKeys(keys);
  ToastEntry(kEntrySaved);
}

void DialogKeyConfig::OnCommand(uint32_t controlId) {
  if (OnCommonCommand(controlId)) return;
  if (controlId >= kFirstLaneButton && controlId < kFirstLaneButton + kLanes) {
    // Lanes cannot be chosen in test mode, where key presses light lanes instead of assigning
    // keys.
    if (m_bTestMode) return;
    m_nCurrentLane = static_cast<int>(controlId - kFirstLaneButton) + 1;
    ShowCurrentLane();
    return;
  }
  switch (controlId) {
    case kTestToggle: {
      auto* toggle = dynamic_cast<Button*>(FindControl(kTestToggle));
      Control* marker = FindControl(kMarker);
      if (toggle && toggle->IsOn()) {
        // Test mode tries the keys as saved: choices not saved yet are dropped.
        m_bTestMode = 1;
        LoadKeysFromInput();
        if (marker) marker->SetDrawFlag(0);
      } else {
        m_bTestMode = 0;
        // Releases are ignored outside test mode, so a lane held down at this moment would
        // otherwise stay lit.
        std::fill(std::begin(m_abLaneDown), std::end(m_abLaneDown), 0);
        if (marker) marker->SetDrawFlag(1);
      }
      break;
    }
    case kDefault:
      if (g_pInputManager) g_pInputManager->SaveLaneKeys(nullptr);
      // Reads the keys back after the reset, so the dialog shows what the input layer now holds.
      // This also makes lane 1 current again.
      LoadKeysFromInput();
      ToastEntry(kEntryDefaultKeys);
      break;
    case kSave:
      Save();
      break;
    default:
      break;
  }
}

int DialogKeyConfig::Render() {
  AppServices* app = GetAppServices();
  if (app && !app->IsActive()) return 1;
  Control* frame = GetFrame();
  if (!frame) return 1;
  // The drawing order puts the lights above the frame and below its controls: first the frame's
  // own part, then the lit lanes, then the rest.
  frame->DrawPart(nullptr, 1);
  if (Drawable* lights = DrawableOf(kLaneLight)) {
    // One drawable holds all the lane lights, one frame per lane from 1, and is drawn at the same
    // place once for each lit lane.
    for (int lane = 0; lane < kLanes; ++lane)
      if (m_abLaneDown[lane]) lights->DrawFrame(lane + 1, lights->GetX(), lights->GetY(), nullptr, nullptr);
  }
  frame->DrawPart(nullptr, 0);
  return 1;
}
