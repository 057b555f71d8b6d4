// The three option dialogs, reachable from each other through their tab buttons: the lane keys
// (DialogKeyConfig, kind 7), the volumes with their sliders and previews (DialogSoundOption, kind
// 8) and the display and note settings (DialogDisplayOption, kind 20). Each keeps raw keyboard
// input (mode 0x314) while it is open; Close answers 1 with effect 2, and a tab closes the dialog
// the same way before it asks for the other one with code 10.
#pragma once

#include <cstdint>
#include <string>

#include "Screens/Dialog.h"
#include "Utility/HitRectFile.h"

class Drawable;

// What the three dialogs share: the opening steps, Close, the tabs, the toast and the placing of
// their pictures on their hit rectangles.
class OptionDialog : public Dialog {
 public:
  static constexpr uint32_t kInputMode = 0x314;  // raw keys (scan codes), keyboard and mouse events
  static constexpr int32_t kToastMs = 1500;
  static constexpr uint32_t kTabCode = 10;  // the code with which a tab asks for the other dialog

  // Dialog::Open, then raw keyboard input and the toast's display time.
  int Open(uint32_t popupId, intptr_t arg) override;
  void OnPress(uint32_t controlId) override {}
  // Escape acts as Close in the dialogs that take it.
  void OnKeyDown(uint32_t vk) override;

 protected:
  // The buttons every option dialog has: Close and the tabs to the other two.
  struct CommonButtons {
    uint32_t close;
    struct {
      uint32_t id;
      int kind;
    } tabs[2];
    bool escapeCloses;
  };

  OptionDialog(int kind, const CommonButtons& buttons);
  ~OptionDialog() override;
  void Build() override { BuildLayout(m_nKind); }

  // Effect 2, the answer 1 to the owner and the request to close; nothing once answered.
  virtual void Close();
  // Close, then the other option dialog (kind 7, 8 or 20) with code 10.
  void SwitchTo(int kind);
  // Close or a tab: acted on, true; any other control: false.
  bool OnCommonCommand(uint32_t controlId);

  // The control's drawable to the top-left corner of its hit rectangle; its current frame centred
  // on it.
  void PlaceAtHitRect(uint32_t id);
  void CentreOnHitRect(uint32_t id);

  int m_nKind;

 private:
  CommonButtons m_Buttons;
};

// Kind 7: the keyboard keys of the seven lanes. Keys pressed while the dialog is open are assigned
// lane after lane; in test mode the lanes light while their keys are held instead.
class DialogKeyConfig : public OptionDialog {
 public:
  static constexpr int kLanes = 7;
  static constexpr int kAllowedKeyCount = 36;
  // The scan codes a lane may take, in the order of the key-cap frames (frame = position + 1): the
  // row Q to right bracket, A to apostrophe, Z to slash and right Shift, left Shift, Space.
  static constexpr uint8_t kAllowedKeys[kAllowedKeyCount] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                                                             30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 44,
                                                             45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 42, 57};

  static constexpr uint32_t kTestToggle = 0x2720A002;
  static constexpr uint32_t kMarker = 0x27500003;           // frame n: lane n is the one the next key takes
  static constexpr uint32_t kFirstLaneButton = 0x27209004;  // lanes 1 to 7: 0x27209004 to 0x2720900A
  static constexpr uint32_t kLaneLight = 0x2750000B;        // frame n lights lane n
  static constexpr uint32_t kDefault = 0x2720000C;
  static constexpr uint32_t kSave = 0x2720000D;
  static constexpr uint32_t kClose = 0x2720000E;
  static constexpr uint32_t kTabSound = 0x2760000F;
  static constexpr uint32_t kTabDisplay = 0x27600010;

  DialogKeyConfig();
  int Open(uint32_t popupId, intptr_t arg) override;
  int Process() override { return 0; }
  // Key presses (scan codes): assigned to the current lane, or in test mode lighting their lane.
  int OnKeyboard() override;
  void OnCommand(uint32_t controlId) override;
  // The frame, then the lit lanes, then the frame's controls over them.
  int Render() override;

  int GetCurrentLane() const { return m_nCurrentLane; }
  int GetLaneKey(int lane) const { return lane >= 1 && lane <= kLanes ? m_abLaneKeys[lane - 1] : 0; }
  bool IsLaneLit(int lane) const { return lane >= 1 && lane <= kLanes && m_abLaneDown[lane - 1] != 0; }
  bool IsTestMode() const { return m_bTestMode != 0; }
  // The position of a scan code among the allowed keys; -1 for one outside them.
  int PositionOf(int scanCode) const;

 private:
  // The seven scan codes into the dialog: lane 1 becomes current; a code outside the allowed keys
  // leaves its lane as it was.
  void LoadKeys(const int32_t* keys);
  // The keys as the input layer uses them (after its fallback for unusable codes).
  void LoadKeysFromInput();
  void AssignKey(int scanCode);
  void ShowKey(int lane, int position);
  void ShowCurrentLane();
  // Every lane has a key, none twice; otherwise the toast says which is wrong.
  bool Validate();
  void Save();

  uint8_t m_abLaneDown[kLanes] = {};  // 1 while the lane's key is held in test mode
  uint8_t m_abLaneKeys[kLanes] = {};  // the chosen scan code of each lane, 0 = none
  int32_t m_nCurrentLane = 1;         // 1 to 7
  int32_t m_bTestMode = 0;
};

// Kind 8: four volumes on sliders with auto-repeating arrows, heard at once through the menu music,
// the music preview loop and the key-sound preview. The values go to option.ini as they change;
// Close without Save brings back the ones saved.
class DialogSoundOption : public OptionDialog {
 public:
  static constexpr int kSliders = 4;  // 1 effects, 2 music, 3 background samples, 4 key sounds
  static constexpr int kStep = 4;
  static constexpr int kMinBgVolume = 51;  // the background samples never go below it
  static constexpr uint32_t kRepeatMs = 100;
  static constexpr int kMenuPreviewTrack = 0;
  static constexpr int kMenuTrack = 2;  // played when the dialog closes

  static constexpr uint32_t kFirstArrow = 0x28200002;  // slider s: down 0x28200002 + 2 (s - 1), up + 1
  static constexpr uint32_t kFirstKnob = 0x2850000A;   // slider s: + s - 1
  static constexpr uint32_t kFirstBar = 0x28500013;    // slider s: + s - 1
  static constexpr uint32_t kTabKeys = 0x2860000E;
  static constexpr uint32_t kTabDisplay = 0x2860000F;
  static constexpr uint32_t kDefault = 0x28200010;
  static constexpr uint32_t kSave = 0x28200011;
  static constexpr uint32_t kClose = 0x28200012;

  DialogSoundOption();
  int Open(uint32_t popupId, intptr_t arg) override;
  // The held arrow steps again every 100 ms while the cursor stays on it.
  int Process() override;
  void OnPress(uint32_t controlId) override;
  void OnCommand(uint32_t controlId) override;
  // A dialog taken down without Close (another popup over it) stops the preview loop and brings
  // back the saved volumes too.
  int Release() override;

  // Slider s's value as the dialog shows it (from the sound manager, held to the slider's range;
  // the music slider's own value).
  int GetValue(int slider);
  int GetMusicValue() const { return m_nMusic; }
  bool IsMenuPreviewPlaying() const { return m_bPreview; }
  uint32_t GetHeldArrow() const { return m_bHolding ? m_nHeldArrow : 0; }

 protected:
  void Close() override;

 private:
  void StepArrow(uint32_t arrow);
  void Step(int slider, bool up);
  void Redraw(int slider);
  void Apply(int key, int bg, int effect);
  void ResumeMenuPreview();
  void EndHolding();
  // The four volumes as they stand become the saved ones.
  void TakeEdited();

  int m_nSavedEffect = 255, m_nEditedEffect = 255;  // BGVolume
  int m_nSavedBg = 255, m_nEditedBg = 255;          // NoteBGVolume, 51 to 255
  int m_nSavedKey = 255, m_nEditedKey = 255;        // NoteKeyVolume
  int m_nMusic = 255;                               // the key and background samples together
  bool m_bPreview = false;                          // the menu music plays as the preview
  int m_nRestX = 0, m_nRestY = 0;                   // the first knob's drawable at rest
  uint32_t m_nLastStep = 0;                         // ms of the last step of the held arrow
  uint32_t m_nHeldArrow = 0;
  bool m_bHolding = false;
};

// Kind 20: the 3D effect level, the equaliser display and the look of the notes. Each choice is a
// picture shown while it is the current one.
class DialogDisplayOption : public OptionDialog {
 public:
  static constexpr uint32_t kLevel2 = 0x85209002;
  static constexpr uint32_t kLevel1 = 0x85209003;
  static constexpr uint32_t k2D = 0x85209004;
  static constexpr uint32_t kEqOn = 0x85209005;
  static constexpr uint32_t kEqOff = 0x85209006;
  static constexpr uint32_t kNoteType1 = 0x85209007;
  static constexpr uint32_t kNoteType0 = 0x85209008;
  static constexpr uint32_t kNoteTail3 = 0x85209009;  // NoteTail n: 0x8520900C - n
  static constexpr uint32_t kNoteTail0 = 0x8520900C;
  static constexpr uint32_t kDefault = 0x8520000D;
  static constexpr uint32_t kSave = 0x8520000E;
  static constexpr uint32_t kClose = 0x8520000F;
  static constexpr uint32_t kTabKeys = 0x85600010;
  static constexpr uint32_t kTabSound = 0x85600011;
  static constexpr uint32_t kMarkerLevel1Only = 0x85500012;  // the device goes up to level 1
  static constexpr uint32_t kMarkerNo3D = 0x85500013;        // 3D is not allowed here
  static constexpr int kChoices = 11;

  DialogDisplayOption();
  int Open(uint32_t popupId, intptr_t arg) override;
  int Process() override { return 0; }
  void OnCommand(uint32_t controlId) override;

  int GetNoteType() const { return m_nNoteType; }
  int GetNoteTail() const { return m_nNoteTail; }
  int GetEq() const { return m_nEq; }
  int GetEffectLevel() const { return m_nLevel; }
  int Get3DMode() const { return m_n3DMode; }

 private:
  void ReadSettings();
  bool IsLevelSupported(int level) const;
  void ChooseLevel(int level);
  // The registry values and option.ini; false when the equaliser value cannot be written (then
  // nothing after it is).
  bool Save();
  void Refresh();
  void ShowImage(uint32_t id);

  int m_nNoteType = 0;  // 0 or 1
  int m_nNoteTail = 2;  // 0 to 3
  int m_nEq = 0;        // 0 or 1
  int m_nLevel = 0;     // the 3D effect level, 0 to 2
  int m_nMaxLevel = 0;  // the device's highest effect level
  int m_n3DMode = 0;    // bit 0 allowed, bit 1 active: 0 not allowed, 1 allowed and off, 3 on
};
