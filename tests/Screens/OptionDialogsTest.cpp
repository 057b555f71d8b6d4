// The option dialogs over a screen: keys assigned lane after lane, the allowed keys and the keys as
// the input layer uses them, the checks before saving, test mode and its lights; the sliders with
// their held arrows, the music slider, Default, Save and Close, values out of range in option.ini;
// the display choices with what the machine allows, their saving, and the tabs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Controls/Button.h"
#include "Display/Display.h"
#include "Display/Drawable.h"
#include "Platform/Audio.h"
#include "Platform/Settings.h"
#include "Platform/StringTable.h"
#include "Platform/Window.h"
#include "Screens/OptionDialogs.h"
#include "ScreensFixture.h"
#include "Sound/SoundManager.h"
#include "assets/SoundAssets.h"

namespace screenstest {
namespace {

// Rectangle n (2 and up) of the test layouts: a 30 x 30 box in rows of ten, relative to the frame
// at (100, 100).
Rect Cell(int n) {
  const int i = n - 2;
  const int x = 10 + (i % 10) * 40, y = 40 + (i / 10) * 40;
  return Rect{x, y, x + 30, y + 30};
}
// Where a click on control id lands (the middle of its rectangle on the screen).
int ClickX(uint32_t id) { return 100 + Cell(static_cast<int>(id & 0xFFF)).left + 15; }
int ClickY(uint32_t id) { return 100 + Cell(static_cast<int>(id & 0xFFF)).top + 15; }

constexpr uint16_t kFrameColour = 0x4000, kCapColour = 0x1234, kLightColour = 0x03E0;

// Lane n's light: a 40 x 40 square around its key cap's rectangle.
assets::Bytes Lights() {
  std::vector<assets::ImageFrame> frames;
  for (int lane = 1; lane <= 7; ++lane) {
    assets::ImageFrame f = assets::SolidFrame(40, 40, kLightColour, kLightColour);
    f.x = static_cast<int16_t>(Cell(3 + lane).left - 5);
    f.y = static_cast<int16_t>(Cell(3 + lane).top - 5);
    frames.push_back(f);
  }
  return assets::WriteImage(frames);
}

assets::LayoutRecord Layout(int kind, std::vector<assets::LayoutDef> defs) {
  assets::LayoutRecord r;
  r.label = "DIALOG";
  r.key = static_cast<uint32_t>(kind);
  r.name = "Options.rct";
  r.defs = std::move(defs);
  return r;
}

class OptionDialogsTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    RegisterPopup(POPUP_KEY_CONFIG, [] { return static_cast<DialogBase*>(new DialogKeyConfig()); });
    RegisterPopup(POPUP_SOUND_OPTION, [] { return static_cast<DialogBase*>(new DialogSoundOption()); });
    RegisterPopup(POPUP_DISPLAY_OPTION, [] { return static_cast<DialogBase*>(new DialogDisplayOption()); });
  }
  void TearDown() override {
    m_pSound.reset();
    plat::InstallAudioDevice(nullptr);
    ScreensTest::TearDown();
  }

  void StartOptions() {
    std::vector<assets::LayoutDef> keys = {{0x27100001, "OptFrame.kxs"},
                                           {DialogKeyConfig::kTestToggle, "Toggle.kxs"},
                                           {DialogKeyConfig::kMarker, "Marker.kxs"},
                                           {DialogKeyConfig::kLaneLight, "Lights.kxs"},
                                           {DialogKeyConfig::kDefault, "Push.kxs"},
                                           {DialogKeyConfig::kSave, "Push.kxs"},
                                           {DialogKeyConfig::kClose, "Push.kxs"},
                                           {DialogKeyConfig::kTabSound, ""},
                                           {DialogKeyConfig::kTabDisplay, ""}};
    for (uint32_t lane = 0; lane < 7; ++lane) keys.push_back({DialogKeyConfig::kFirstLaneButton + lane, "Caps.kxs"});
    std::vector<assets::LayoutDef> sound = {
        {0x28100001, "OptFrame.kxs"},           {DialogSoundOption::kTabKeys, ""},
        {DialogSoundOption::kTabDisplay, ""},   {DialogSoundOption::kDefault, "Push.kxs"},
        {DialogSoundOption::kSave, "Push.kxs"}, {DialogSoundOption::kClose, "Push.kxs"}};
    for (uint32_t s = 0; s < 4; ++s) {
      sound.push_back({DialogSoundOption::kFirstArrow + 2 * s, "Push.kxs"});
      sound.push_back({DialogSoundOption::kFirstArrow + 2 * s + 1, "Push.kxs"});
      sound.push_back({DialogSoundOption::kFirstKnob + s, "Knob.kxs"});
      sound.push_back({DialogSoundOption::kFirstBar + s, "Bar.kxs"});
    }
    std::vector<assets::LayoutDef> display = {{0x85100001, "OptFrame.kxs"},
                                              {DialogDisplayOption::kDefault, "Push.kxs"},
                                              {DialogDisplayOption::kSave, "Push.kxs"},
                                              {DialogDisplayOption::kClose, "Push.kxs"},
                                              {DialogDisplayOption::kTabKeys, ""},
                                              {DialogDisplayOption::kTabSound, ""},
                                              {DialogDisplayOption::kMarkerLevel1Only, "Choice.kxs"},
                                              {DialogDisplayOption::kMarkerNo3D, "Choice.kxs"}};
    for (uint32_t id = DialogDisplayOption::kLevel2; id <= DialogDisplayOption::kNoteTail0; ++id)
      display.push_back({id, "Choice.kxs"});
    std::vector<Rect> rects = {Rect{100, 100, 700, 500}};
    for (int n = 2; n <= 22; ++n) rects.push_back(Cell(n));
    Start({Layout(POPUP_KEY_CONFIG, keys), Layout(POPUP_SOUND_OPTION, sound), Layout(POPUP_DISPLAY_OPTION, display)},
          {},
          {{"OptFrame.kxs", Picture(1, 600, 400, 100, 100, kFrameColour)},
           {"Caps.kxs", Picture(36, 20, 20)},
           {"Marker.kxs", Picture(7, 10, 10)},
           {"Lights.kxs", Lights()},
           {"Toggle.kxs", Picture(2, 30, 30)},
           {"Push.kxs", Picture(2, 30, 30)},
           {"Knob.kxs", Picture(8, 6, 10)},
           {"Bar.kxs", Picture(1, 204, 10, 300, 150)},
           {"Choice.kxs", Picture(1, 30, 30)},
           {"Options.rct", assets::WriteHitRects(rects)}});
    Show(SCREEN_LOBBY);
  }

  // The sound manager on the offline device, with the demo's effects and music.
  void StartSound() {
    auto device = std::make_shared<plat::OfflineAudioDevice>();
    plat::InstallAudioDevice(device);
    ASSERT_TRUE(assets::WriteDemoSoundFiles(Core().Dir().Join("install")));
    m_pSound = std::make_unique<SoundManager>();
    ASSERT_EQ(m_pSound->InitDevice(SOUND_MANAGER_GROUP), 1);
    m_pSound->Load();
  }

  template <class T>
  T* Open(int kind) {
    OpenPopup(kind, OptionDialog::kTabCode, nullptr);
    return dynamic_cast<T*>(Core().states->GetPopup());
  }
  // Raw key events (scan codes), as the keyboard brings them in mode 0x314.
  void Keys(Dialog* dialog, std::initializer_list<int> codes, int32_t kind = EVK_DOWN) {
    for (int code : codes) dialog->GetKeyboardQueue()->Push(InputEvent::Make(code, kind));
    dialog->OnKeyboard();
  }
  void Click(uint32_t id) {
    Core().MoveTo(ClickX(id), ClickY(id));
    Core().Button(true);
    Core().Button(false);
  }
  int Ini(const char* section, const char* key, int absent = -1) {
    char text[64] = {};
    plat::GetProfileString(section, key, "", text, sizeof text, "option.ini");
    return text[0] ? std::atoi(text) : absent;
  }
  void SetIni(const char* section, const char* key, const char* value) {
    plat::WriteProfileString(section, key, value, "option.ini");
  }
  static std::string Entry(uint32_t id) {
    char text[256] = {};
    plat::LoadStringResource(id, text, sizeof text);
    return text;
  }
  static Drawable* DrawableOf(Dialog* dialog, uint32_t id) {
    Control* control = dialog->FindControl(id);
    return control ? control->GetDrawable() : nullptr;
  }

  std::unique_ptr<SoundManager> m_pSound;
};

// ---- the lane keys ----

TEST_F(OptionDialogsTest, KeysAreAssignedLaneAfterLaneAndSavedWhenValid) {
  StartOptions();
  auto* dialog = Open<DialogKeyConfig>(POPUP_KEY_CONFIG);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Core().input->GetMode(), OptionDialog::kInputMode);
  // The keys in force: the defaults, each cap showing its key's frame, centred on its rectangle.
  for (int lane = 1; lane <= 7; ++lane) EXPECT_EQ(dialog->GetLaneKey(lane), Input::kDefaultLaneKeys[lane - 1]);
  Drawable* cap = DrawableOf(dialog, DialogKeyConfig::kFirstLaneButton);
  EXPECT_EQ(cap->GetCurrentFrame(), dialog->PositionOf(31) + 1);
  EXPECT_EQ(cap->GetX(), 100 + Cell(4).left + 5);
  EXPECT_EQ(cap->GetY(), 100 + Cell(4).top + 5);

  // Z X C Space , . / (Enter between them does nothing): lanes 1 to 7, then lane 1 again.
  Keys(dialog, {44, 45, 28, 46, 57});
  EXPECT_EQ(dialog->GetCurrentLane(), 5);
  EXPECT_EQ(DrawableOf(dialog, DialogKeyConfig::kMarker)->GetCurrentFrame(), 5);
  Keys(dialog, {51, 52, 53});
  EXPECT_EQ(dialog->GetCurrentLane(), 1);
  const int chosen[7] = {44, 45, 46, 57, 51, 52, 53};
  for (int lane = 1; lane <= 7; ++lane) EXPECT_EQ(dialog->GetLaneKey(lane), chosen[lane - 1]);
  EXPECT_EQ(DrawableOf(dialog, DialogKeyConfig::kFirstLaneButton + 6)->GetCurrentFrame(), dialog->PositionOf(53) + 1);
  // Nothing is saved before Save.
  EXPECT_EQ(Ini("Key", "KEY_1"), -1);

  Click(DialogKeyConfig::kSave);
  EXPECT_EQ(dialog->GetLastToast(), Entry(84));
  int32_t lanes[7];
  Core().input->GetLaneKeys(lanes);
  for (int lane = 0; lane < 7; ++lane) {
    EXPECT_EQ(Ini("Key", ("KEY_" + std::to_string(lane + 1)).c_str()), chosen[lane]);
    EXPECT_EQ(lanes[lane], chosen[lane]);
    EXPECT_EQ(Core().input->GetInput()->GetScanCodeEntry(chosen[lane]), lane + 1);
  }
  EXPECT_EQ(Core().input->GetInput()->GetScanCodeEntry(31), 0);  // S plays no lane any more

  // A lane button makes its lane the one the next key takes.
  Click(DialogKeyConfig::kFirstLaneButton + 3);
  EXPECT_EQ(dialog->GetCurrentLane(), 4);
  Keys(dialog, {16});
  EXPECT_EQ(dialog->GetLaneKey(4), 16);
  EXPECT_EQ(dialog->GetCurrentLane(), 5);
}

TEST_F(OptionDialogsTest, SavingRefusesMissingAndRepeatedKeysAndWritesNothing) {
  StartOptions();
  SetIni("Key", "KEY_3", "28");  // Enter: a lane key the game takes, but not one the dialog offers
  Core().input->GetInput()->LoadKeyConfig();
  auto* dialog = Open<DialogKeyConfig>(POPUP_KEY_CONFIG);
  EXPECT_EQ(dialog->GetLaneKey(3), 0);
  EXPECT_EQ(DrawableOf(dialog, DialogKeyConfig::kFirstLaneButton + 2)->GetCurrentFrame(), 0);
  dialog->OnCommand(DialogKeyConfig::kSave);
  EXPECT_EQ(dialog->GetLastToast(), Entry(85));
  EXPECT_EQ(Ini("Key", "KEY_1"), -1);

  // Lane 3 gets a key, lane 5 the key of lane 2.
  dialog->OnCommand(DialogKeyConfig::kFirstLaneButton + 2);
  Keys(dialog, {18});
  dialog->OnCommand(DialogKeyConfig::kFirstLaneButton + 4);
  Keys(dialog, {32});
  dialog->OnCommand(DialogKeyConfig::kSave);
  EXPECT_EQ(dialog->GetLastToast(), Entry(86));
  EXPECT_EQ(Ini("Key", "KEY_3"), 28);
  EXPECT_EQ(Ini("Key", "KEY_1"), -1);

  // Default writes the default keys and shows them.
  dialog->OnCommand(DialogKeyConfig::kDefault);
  EXPECT_EQ(dialog->GetLastToast(), Entry(83));
  for (int lane = 1; lane <= 7; ++lane) {
    EXPECT_EQ(Ini("Key", ("KEY_" + std::to_string(lane)).c_str()), Input::kDefaultLaneKeys[lane - 1]);
    EXPECT_EQ(dialog->GetLaneKey(lane), Input::kDefaultLaneKeys[lane - 1]);
  }
}

TEST_F(OptionDialogsTest, TheDialogShowsTheKeysTheGamePlaysWith) {
  StartOptions();
  // Codes no lane can use fall back to the lane's default in the input layer; the dialog shows that.
  SetIni("Key", "KEY_2", "300");
  SetIni("Key", "KEY_6", "0");
  SetIni("Key", "KEY_7", "16");
  Core().input->GetInput()->LoadKeyConfig();
  auto* dialog = Open<DialogKeyConfig>(POPUP_KEY_CONFIG);
  EXPECT_EQ(dialog->GetLaneKey(2), 32);
  EXPECT_EQ(dialog->GetLaneKey(6), 37);
  EXPECT_EQ(dialog->GetLaneKey(7), 16);
  // Every key the dialog offers is a key a lane can play with.
  for (uint8_t code : DialogKeyConfig::kAllowedKeys) {
    const int lane = dialog->GetCurrentLane();
    Keys(dialog, {code});
    EXPECT_EQ(dialog->GetLaneKey(lane), code);
    EXPECT_GE(code, Input::kLaneKeyMin);
    EXPECT_LE(code, Input::kLaneKeyMax);
  }
  EXPECT_EQ(dialog->PositionOf(57), 35);
  EXPECT_EQ(dialog->PositionOf(1), -1);
}

TEST_F(OptionDialogsTest, TestModeLightsTheHeldLanesUnderTheirCaps) {
  StartOptions();
  auto* dialog = Open<DialogKeyConfig>(POPUP_KEY_CONFIG);
  Keys(dialog, {44, 45});  // not saved: test mode tries the keys in force
  Click(DialogKeyConfig::kTestToggle);
  ASSERT_TRUE(dialog->IsTestMode());
  EXPECT_EQ(dialog->GetLaneKey(1), 31);
  EXPECT_EQ(dialog->FindControl(DialogKeyConfig::kMarker)->GetDrawFlag(), 0);

  Keys(dialog, {33});  // F, lane 3's key
  EXPECT_TRUE(dialog->IsLaneLit(3));
  EXPECT_FALSE(dialog->IsLaneLit(2));
  EXPECT_EQ(dialog->GetLaneKey(1), 31);  // nothing assigned
  // Drawn between the frame and the caps.
  Core().ClearBack();
  dialog->Render();
  const Rect lane3 = Cell(6);
  EXPECT_EQ(Core().BackPixel(100 + lane3.left + 1, 100 + lane3.top + 1), Core().ScreenPixel(kLightColour));
  EXPECT_EQ(Core().BackPixel(100 + lane3.left + 15, 100 + lane3.top + 15), Core().ScreenPixel(kCapColour));
  const Rect lane2 = Cell(5);
  EXPECT_EQ(Core().BackPixel(100 + lane2.left + 1, 100 + lane2.top + 1), Core().ScreenPixel(kFrameColour));

  Keys(dialog, {33}, EVK_UP);
  EXPECT_FALSE(dialog->IsLaneLit(3));
  Keys(dialog, {33});
  Click(DialogKeyConfig::kTestToggle);  // off: the lights go out, the marker is back
  EXPECT_FALSE(dialog->IsTestMode());
  EXPECT_FALSE(dialog->IsLaneLit(3));
  EXPECT_EQ(dialog->FindControl(DialogKeyConfig::kMarker)->GetDrawFlag(), 1);
  Keys(dialog, {16});
  EXPECT_EQ(dialog->GetLaneKey(1), 16);
}

TEST_F(OptionDialogsTest, EscapeAndCloseAnswerAndTheTabsOpenTheOtherDialogs) {
  StartOptions();
  ASSERT_NE(Open<DialogKeyConfig>(POPUP_KEY_CONFIG), nullptr);
  g_Calls.clear();
  Core().states->ForwardKey(plat::VK_ESCAPE);
  Core().Frame();
  EXPECT_EQ(Core().states->GetPopup(), nullptr);
  EXPECT_EQ(g_Calls, std::vector<std::string>{"result 7 10 1"});
  EXPECT_EQ(Core().input->GetMode(), 0x30Cu);  // the screen's mode again

  // Each tab closes its dialog as Close does and opens the other one with code 10.
  const struct {
    int from;
    uint32_t tab;
    int to;
  } tabs[] = {{POPUP_KEY_CONFIG, DialogKeyConfig::kTabSound, POPUP_SOUND_OPTION},
              {POPUP_KEY_CONFIG, DialogKeyConfig::kTabDisplay, POPUP_DISPLAY_OPTION},
              {POPUP_SOUND_OPTION, DialogSoundOption::kTabKeys, POPUP_KEY_CONFIG},
              {POPUP_SOUND_OPTION, DialogSoundOption::kTabDisplay, POPUP_DISPLAY_OPTION},
              {POPUP_DISPLAY_OPTION, DialogDisplayOption::kTabKeys, POPUP_KEY_CONFIG},
              {POPUP_DISPLAY_OPTION, DialogDisplayOption::kTabSound, POPUP_SOUND_OPTION}};
  for (const auto& t : tabs) {
    SCOPED_TRACE(t.tab);
    OpenPopup(t.from, 10, nullptr);
    g_Calls.clear();
    Click(t.tab);
    Core().Frame();
    EXPECT_EQ(g_Calls, std::vector<std::string>{"result " + std::to_string(t.from) + " 10 1"});
    EXPECT_EQ(Core().states->GetPopupId(), static_cast<uint32_t>(t.to << 16 | 10));
  }
  // The display dialog takes no keys.
  OpenPopup(POPUP_DISPLAY_OPTION, 10, nullptr);
  Core().states->ForwardKey(plat::VK_ESCAPE);
  Core().Frame();
  EXPECT_EQ(Core().states->GetPopupId(), static_cast<uint32_t>(POPUP_DISPLAY_OPTION << 16 | 10));
}

// ---- the volumes ----

TEST_F(OptionDialogsTest, AHeldArrowStepsEveryTenthOfASecondWhileTheCursorStaysOnIt) {
  StartOptions();
  StartSound();
  SetIni("Sound", "BGVolume", "200");
  auto* dialog = Open<DialogSoundOption>(POPUP_SOUND_OPTION);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->IsMenuPreviewPlaying());
  const uint32_t up = DialogSoundOption::kFirstArrow + 1;
  Core().MoveTo(ClickX(up), ClickY(up));
  Core().Button(true);
  EXPECT_EQ(Ini("Sound", "BGVolume"), 204);  // the press steps once
  EXPECT_EQ(dialog->GetHeldArrow(), up);
  for (int i = 0; i < 10; ++i) Core().Frame(10);  // 100 ms: not yet
  EXPECT_EQ(Ini("Sound", "BGVolume"), 204);
  Core().Frame(10);
  EXPECT_EQ(Ini("Sound", "BGVolume"), 208);
  EXPECT_EQ(m_pSound->GetStreamer().GetStoredVolume(), 208);  // the music follows the effects
  for (int i = 0; i < 300; ++i) Core().Frame(10);
  EXPECT_EQ(Ini("Sound", "BGVolume"), 255);  // 252, then 255, then the holding ends
  EXPECT_EQ(dialog->GetHeldArrow(), 0u);
  Core().Button(false);

  // The cursor leaving the arrow ends the repeat at the next step.
  const uint32_t down = DialogSoundOption::kFirstArrow;
  Core().MoveTo(ClickX(down), ClickY(down));
  Core().Button(true);
  EXPECT_EQ(Ini("Sound", "BGVolume"), 251);
  Core().MoveTo(ClickX(down) + 100, ClickY(down));
  for (int i = 0; i < 50; ++i) Core().Frame(10);
  EXPECT_EQ(dialog->GetHeldArrow(), 0u);
  EXPECT_EQ(Ini("Sound", "BGVolume"), 251);
  Core().Button(false);
  // The knob of a value below 255 lies left of its resting place by the bar's missing part, and 2.
  Drawable* knob = DrawableOf(dialog, DialogSoundOption::kFirstKnob);
  EXPECT_EQ(knob->GetCurrentFrame(), 1);
  EXPECT_EQ(knob->GetX(), 100 - (204 - 204 * 251 / 255) + 2);
}

TEST_F(OptionDialogsTest, TheMusicSliderMovesBothSampleVolumesAndPreviewsThem) {
  StartOptions();
  StartSound();
  SetIni("Sound", "NoteKeyVolume", "131");
  auto* dialog = Open<DialogSoundOption>(POPUP_SOUND_OPTION);
  EXPECT_EQ(dialog->GetMusicValue(), 131);
  const uint32_t musicDown = DialogSoundOption::kFirstArrow + 2;
  dialog->OnPress(musicDown);
  dialog->OnCommand(musicDown);
  EXPECT_EQ(dialog->GetMusicValue(), 127);
  EXPECT_EQ(Ini("Sound", "NoteKeyVolume"), 127);
  EXPECT_EQ(Ini("Sound", "NoteBGVolume"), 152);  // 51 + 127 * 204 / 255
  EXPECT_FALSE(dialog->IsMenuPreviewPlaying());
  EXPECT_TRUE(m_pSound->GetEffect(SoundManager::kMusicPreviewSlot)->IsPlaying());
  EXPECT_TRUE(m_pSound->GetEffect(SoundManager::kKeyPreviewSlot)->IsPlaying());
  // The background bar is clipped to the part of its 204 pixels above 51.
  const plat::Rect* clip = DrawableOf(dialog, DialogSoundOption::kFirstBar + 2)->GetClipRect();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->right, 152 - 51);

  // The effects slider stops the loop and brings the menu music back.
  dialog->OnPress(DialogSoundOption::kFirstArrow);
  dialog->OnCommand(DialogSoundOption::kFirstArrow);
  EXPECT_FALSE(m_pSound->GetEffect(SoundManager::kMusicPreviewSlot)->IsPlaying());
  EXPECT_TRUE(dialog->IsMenuPreviewPlaying());

  // Close brings back what was saved.
  g_Calls.clear();
  Core().states->ForwardKey(plat::VK_ESCAPE);
  Core().Frame();
  EXPECT_EQ(g_Calls, std::vector<std::string>{"result 8 10 1"});
  EXPECT_EQ(Ini("Sound", "NoteKeyVolume"), 131);
  EXPECT_EQ(Ini("Sound", "NoteBGVolume"), 255);
  EXPECT_EQ(Ini("Sound", "BGVolume"), 255);
}

TEST_F(OptionDialogsTest, SaveKeepsTheVolumesAndDefaultPutsEveryOneAtFull) {
  StartOptions();
  StartSound();
  auto* dialog = Open<DialogSoundOption>(POPUP_SOUND_OPTION);
  for (uint32_t arrow : {DialogSoundOption::kFirstArrow, DialogSoundOption::kFirstArrow + 6}) {
    dialog->OnPress(arrow);
    dialog->OnCommand(arrow);
  }
  dialog->OnCommand(DialogSoundOption::kSave);
  EXPECT_EQ(dialog->GetLastToast(), Entry(88));
  dialog->OnCommand(DialogSoundOption::kClose);
  Core().Frame();
  EXPECT_EQ(Ini("Sound", "BGVolume"), 251);
  EXPECT_EQ(Ini("Sound", "NoteKeyVolume"), 251);

  dialog = Open<DialogSoundOption>(POPUP_SOUND_OPTION);
  EXPECT_EQ(dialog->GetValue(1), 251);
  dialog->OnCommand(DialogSoundOption::kDefault);
  EXPECT_EQ(dialog->GetLastToast(), Entry(87));
  dialog->OnCommand(DialogSoundOption::kClose);
  Core().Frame();
  for (const char* key : {"BGVolume", "NoteBGVolume", "NoteKeyVolume"}) EXPECT_EQ(Ini("Sound", key), 255) << key;
}

TEST_F(OptionDialogsTest, VolumesOutsideTheirRangesAreHeldToThemBeforeUse) {
  StartOptions();
  StartSound();
  SetIni("Sound", "NoteBGVolume", "10");
  SetIni("Sound", "BGVolume", "-20");
  SetIni("Sound", "NoteKeyVolume", "999");
  auto* dialog = Open<DialogSoundOption>(POPUP_SOUND_OPTION);
  EXPECT_EQ(dialog->GetValue(3), 51);
  EXPECT_EQ(dialog->GetValue(1), 0);
  EXPECT_EQ(dialog->GetValue(4), 255);
  EXPECT_EQ(dialog->GetMusicValue(), 255);
  const plat::Rect* clip = DrawableOf(dialog, DialogSoundOption::kFirstBar + 2)->GetClipRect();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->right, 0);  // not a negative width
  EXPECT_EQ(DrawableOf(dialog, DialogSoundOption::kFirstKnob + 2)->GetCurrentFrame(), 0);
  // The background slider steps up from its lowest value.
  const uint32_t bgUp = DialogSoundOption::kFirstArrow + 5;
  dialog->OnPress(bgUp);
  dialog->OnCommand(bgUp);
  EXPECT_EQ(Ini("Sound", "NoteBGVolume"), 55);
  EXPECT_EQ(DrawableOf(dialog, DialogSoundOption::kFirstKnob + 2)->GetCurrentFrame(), 3 + 4);  // the low knob
  EXPECT_EQ(clip->right, 4);
  // Close brings back the saved values as held to their ranges.
  dialog->OnCommand(DialogSoundOption::kClose);
  Core().Frame();
  EXPECT_EQ(Ini("Sound", "NoteBGVolume"), 51);
  EXPECT_EQ(Ini("Sound", "BGVolume"), 0);
}

TEST_F(OptionDialogsTest, ADialogReplacedByAnotherPopupLeavesNoPreviewPlaying) {
  StartOptions();
  StartSound();
  auto* dialog = Open<DialogSoundOption>(POPUP_SOUND_OPTION);
  const uint32_t bgDown = DialogSoundOption::kFirstArrow + 4;
  dialog->OnPress(bgDown);
  dialog->OnCommand(bgDown);
  ASSERT_TRUE(m_pSound->GetEffect(SoundManager::kMusicPreviewSlot)->IsPlaying());
  EXPECT_EQ(Ini("Sound", "NoteBGVolume"), 251);
  g_Calls.clear();
  OpenPopup(POPUP_MESSAGE, 0, "from the server");
  EXPECT_FALSE(m_pSound->GetEffect(SoundManager::kMusicPreviewSlot)->IsPlaying());
  EXPECT_EQ(Ini("Sound", "NoteBGVolume"), 255);
  EXPECT_TRUE(g_Calls.empty());  // and no answer
}

// ---- the display and note settings ----

TEST_F(OptionDialogsTest, DisplayChoicesFollowWhatTheMachineAllowsAndAreSaved) {
  // A machine that has run before with 3D on: the device goes up to level 2.
  Core().display.reset();
  plat::RegWriteDword("", kReg3DMode, 3);
  Core().display = std::make_unique<DisplayManager>();
  Core().display->SetDisplayFlags(0);
  ASSERT_EQ(Core().display->Init(DISPLAY_MANAGER_GROUP, 0), 1);
  ASSERT_EQ(Core().display->GetDisplay()->GetMaxEffectLevel(), 2);
  StartOptions();
  SetIni("NOTE", "NoteType", "7");  // out of range: the default
  SetIni("NOTE", "NoteTail", "1");

  auto* dialog = Open<DialogDisplayOption>(POPUP_DISPLAY_OPTION);
  ASSERT_NE(dialog, nullptr);
  // No stored level: the device's highest.
  EXPECT_EQ(dialog->GetEffectLevel(), 2);
  EXPECT_EQ(dialog->GetNoteType(), 0);
  EXPECT_EQ(dialog->GetNoteTail(), 1);
  const auto visible = [dialog](uint32_t id) { return DrawableOf(dialog, id)->IsVisible() != 0; };
  const auto shown = [&]() {
    std::vector<uint32_t> ids;
    for (uint32_t id = DialogDisplayOption::kLevel2; id <= DialogDisplayOption::kNoteTail0; ++id)
      if (visible(id)) ids.push_back(id);
    for (uint32_t id : {DialogDisplayOption::kMarkerLevel1Only, DialogDisplayOption::kMarkerNo3D})
      if (visible(id)) ids.push_back(id);
    return ids;
  };
  using D = DialogDisplayOption;
  EXPECT_EQ(shown(), (std::vector<uint32_t>{D::kLevel2, D::kEqOff, D::kNoteType0, D::kNoteTail0 - 1}));
  EXPECT_EQ(DrawableOf(dialog, D::kLevel2)->GetX(), 100 + Cell(2).left);

  Click(D::k2D);
  EXPECT_EQ(dialog->Get3DMode(), 1);
  Click(D::kEqOn);
  Click(D::kNoteType1);
  Click(D::kNoteTail3);
  EXPECT_EQ(shown(), (std::vector<uint32_t>{D::k2D, D::kEqOn, D::kNoteType1, D::kNoteTail3}));
  Click(D::kSave);
  EXPECT_EQ(dialog->GetLastToast(), "Set done.");
  uint32_t value = 0;
  EXPECT_TRUE(plat::RegReadDword("", kReg3DMode, value));
  EXPECT_EQ(value, 1u);
  EXPECT_EQ(Display::Read3DEffectLevel(), 0);
  EXPECT_TRUE(plat::RegReadDword("", "EQ", value));
  EXPECT_EQ(value, 1u);
  EXPECT_EQ(Ini("NOTE", "NoteType"), 1);
  EXPECT_EQ(Ini("NOTE", "NoteTail"), 3);

  Click(D::kLevel1);
  EXPECT_EQ(dialog->Get3DMode(), 3);
  EXPECT_EQ(dialog->GetEffectLevel(), 1);
  Click(D::kDefault);
  EXPECT_EQ(dialog->GetLastToast(), "Config set to Default.");
  EXPECT_EQ(dialog->GetEffectLevel(), 2);
  EXPECT_EQ(Display::Read3DEffectLevel(), 2);
  EXPECT_EQ(Ini("NOTE", "NoteTail"), 2);
  EXPECT_EQ(Ini("NOTE", "NoteType"), 0);
  EXPECT_TRUE(plat::RegReadDword("", "EQ", value));
  EXPECT_EQ(value, 0u);
}

TEST_F(OptionDialogsTest, WithoutThreeDOnlyTwoDIsShownAndNoLevelCanBeChosen) {
  Core().display->GetDisplay()->Write3DMode(0);  // the 3D set-up failed on this machine
  StartOptions();
  auto* dialog = Open<DialogDisplayOption>(POPUP_DISPLAY_OPTION);
  using D = DialogDisplayOption;
  EXPECT_TRUE(DrawableOf(dialog, D::kMarkerNo3D)->IsVisible());
  EXPECT_TRUE(DrawableOf(dialog, D::k2D)->IsVisible());
  for (uint32_t id : {D::kLevel2, D::kLevel1, D::k2D}) dialog->OnCommand(id);
  EXPECT_EQ(dialog->Get3DMode(), 0);
  EXPECT_FALSE(DrawableOf(dialog, D::kLevel2)->IsVisible());
  EXPECT_FALSE(DrawableOf(dialog, D::kLevel1)->IsVisible());
  dialog->OnCommand(D::kDefault);
  EXPECT_EQ(dialog->Get3DMode(), 0);
}

TEST_F(OptionDialogsTest, SettingsThatCannotBeStoredAreNotReportedAsSaved) {
  StartOptions();
  auto* dialog = Open<DialogDisplayOption>(POPUP_DISPLAY_OPTION);
  // The settings folder is a file: no registry value can be written.
  plat::SetSettingsFolder(Core().Dir().WriteFile("not-a-folder", "x"));
  dialog->OnCommand(DialogDisplayOption::kEqOn);
  dialog->OnCommand(DialogDisplayOption::kSave);
  dialog->OnCommand(DialogDisplayOption::kDefault);
  EXPECT_EQ(dialog->GetLastToast(), "");
  plat::SetSettingsFolder(Core().Dir().Join("settings"));
  dialog->OnCommand(DialogDisplayOption::kSave);
  EXPECT_EQ(dialog->GetLastToast(), "Set done.");
}

}  // namespace
}  // namespace screenstest
