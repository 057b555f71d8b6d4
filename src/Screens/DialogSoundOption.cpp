// The sound-volume dialog: four sliders stepped by their arrows (held arrows repeat), each change
// heard at once, and the saved volumes brought back unless they are saved.
#include <algorithm>

#include "Display/DXSurface.h"
#include "Display/Drawable.h"
#include "Input/InputManager.h"
#include "Screens/OptionDialogs.h"
#include "Sound/SoundManager.h"
#include "Utility/Timer.h"
#include "Vocabulary/StateIds.h"

namespace {

// Lets the player step four volumes and hear each change at once, while holding a saved and an
// edited copy of the effect, background and key volumes. A press goes through OnPress and
// StepArrow to Step, which sets the sound manager, plays a matching preview and redraws; Process
// repeats the step while the arrow is held. Saving copies edited to saved, and Close or Release
// applies the saved values again, so unsaved steps vanish. Slider 2 has no volume of its own in
// the manager: it drives sliders 3 and 4.
constexpr uint32_t kEntryDefaultVolumes = 87;  // "声音设置为基本状态."
constexpr uint32_t kEntrySaved = 88;           // "储存声音设置."
constexpr int kMaxVolume = 255;

uint32_t Now() { return g_pTickTimer ? g_pTickTimer->GetTime() : 0; }

int Lowest(int slider) { return slider == 3 ? DialogSoundOption::kMinBgVolume : 0; }

}  // namespace

DialogSoundOption::DialogSoundOption()
    : OptionDialog(POPUP_SOUND_OPTION,
                   {kClose, {{kTabKeys, POPUP_KEY_CONFIG}, {kTabDisplay, POPUP_DISPLAY_OPTION}}, true}) {
  m_nSavedKey = m_nEditedKey = GetValue(4);
  m_nMusic = kMaxVolume;
}

// Sliders 1, 3 and 4 are read back from the sound manager each time, so Step must set a new volume
// there before it calls Redraw. Without a manager they read as 255.
int DialogSoundOption::GetValue(int slider) {
  if (slider == 2) return m_nMusic;
  // option.ini may hold anything: the value is held to the slider's range before it is shown or
  // stepped (a background volume below 51 would make the bar's width negative).
  int value = kMaxVolume;
  if (g_pSoundManager) {
    if (slider == 1) value = g_pSoundManager->GetBgVolume();
    if (slider == 3) value = g_pSoundManager->GetNoteBgVolume();
    if (slider == 4) value = g_pSoundManager->GetNoteKeyVolume();
  }
  return std::clamp(value, Lowest(slider), kMaxVolume);
}

int DialogSoundOption::Open(uint32_t popupId, intptr_t arg) {
  OptionDialog::Open(popupId, arg);
  if (g_pSoundManager) g_pSoundManager->StopBgm(1);
  // The clamped value is what gets restored later: a background volume of 20 is shown as 51, and
  // closing sets 51.
  m_nSavedBg = m_nEditedBg = GetValue(3);
  m_nSavedEffect = m_nEditedEffect = GetValue(1);
  // Slider 2 has no stored volume to read, so it starts level with the saved key volume.
  m_nMusic = m_nSavedKey;
  if (g_pSoundManager) g_pSoundManager->PlayBgm(kMenuPreviewTrack, 1);
  m_bPreview = true;
  // Only the first knob's position is read, and it serves all four. It must be taken before Redraw
  // moves that knob.
  if (Drawable* knob = DrawableOf(kFirstKnob)) knob->GetPos(m_nRestX, m_nRestY);
  for (int slider = 1; slider <= kSliders; ++slider) {
    if (Drawable* bar = DrawableOf(kFirstBar + static_cast<uint32_t>(slider - 1))) bar->SetFrame(1, 0);
    Redraw(slider);
  }
  return 1;
}

void DialogSoundOption::Redraw(int slider) {
  const int v = GetValue(slider);
  const int low = Lowest(slider), span = kMaxVolume - low;
  Drawable* bar = DrawableOf(kFirstBar + static_cast<uint32_t>(slider - 1));
  const SurfaceBase* image = bar ? bar->GetImage() : nullptr;
  int w = 0;
  if (image) {
    const plat::Rect frame = image->GetFrameRect(1);
    // A right edge of -100 counts as no usable frame: the clip stays as it was and w stays 0, so
    // the knob is not shifted by the volume.
    if (frame.right != -100) {
      w = frame.right - frame.left;
      // Multiplying before dividing keeps the integer result from dropping to 0. For slider 3 at
      // 153 with a bar 200 wide: 102 * 200 / 204 = 100, half the bar.
      bar->SetClipRect(0, 0, (v - low) * w / span, frame.bottom - frame.top);
    }
  }
  Drawable* knob = DrawableOf(kFirstKnob + static_cast<uint32_t>(slider - 1));
  if (!knob) return;
  if (v <= low) {
    knob->SetFrame(0, 0);  // no knob at the bottom
  } else if (v <= low + kStep) {
    knob->SetPos(m_nRestX, m_nRestY);  // the low picture lies at the bar's start
    knob->SetFrame(slider + kSliders, 0);
  } else {
    // The rest position is the place for full volume, and d is how far left of it the knob goes.
    // In the same example d = 200 - 100, so the knob stands at rest - 100 + 2.
    const int d = w - w * (v - low) / span;
    knob->SetPos(m_nRestX - d + (v != kMaxVolume ? 2 : 0), m_nRestY);
    knob->SetFrame(slider, 0);
  }
}

void DialogSoundOption::ResumeMenuPreview() {
  // m_bPreview means the menu preview track is already playing; the check keeps repeated effect
  // steps from starting it over.
  if (m_bPreview) return;
  if (g_pSoundManager) g_pSoundManager->PlayBgm(kMenuPreviewTrack, 1);
  m_bPreview = true;
}

void DialogSoundOption::Apply(int key, int bg, int effect) {
  if (!g_pSoundManager) return;
  g_pSoundManager->SetNoteKeyVolume(key, 0);
  g_pSoundManager->SetNoteBgVolume(bg, 0);
  g_pSoundManager->SetBgVolume(effect, 1);
}

void DialogSoundOption::EndHolding() {
  m_bHolding = false;
  m_nHeldArrow = 0;
  m_nLastStep = 0;
}

void DialogSoundOption::StepArrow(uint32_t arrow) {
  // Arrows come in pairs, down then up, in slider order: offset 5 gives slider 3, up.
  const uint32_t n = arrow - kFirstArrow;
  Step(static_cast<int>(n / 2) + 1, (n & 1) != 0);
}

void DialogSoundOption::Step(int slider, bool up) {
  int v = GetValue(slider);
  const int low = Lowest(slider);
  // At either end the hold is dropped, so Process stops repeating an arrow that can do nothing
  // more.
  if ((!up && v <= low) || (up && v >= kMaxVolume)) {
    EndHolding();
    return;
  }
  // The last step is cut short to land exactly on the limit, even when the remaining distance is
  // less than kStep.
  if (up)
    v = v > kMaxVolume - kStep ? kMaxVolume : v + kStep;
  else
    v = v < low + kStep ? low : v - kStep;

  SoundManager* sound = g_pSoundManager;
  switch (slider) {
    case 1:  // effects, and the music with them
      if (sound) {
        sound->StopPreviewLoop();
        sound->SetBgVolume(v, 1);
      }
      m_nEditedEffect = v;
      ResumeMenuPreview();
      Redraw(1);
      break;
    case 2:  // the key and background samples together
      m_nMusic = v;
      // Maps 0-255 onto the background range 51-255: 100 gives 51 + 100 * 204 / 255 = 131.
      m_nEditedBg = kMinBgVolume + v * (kMaxVolume - kMinBgVolume) / kMaxVolume;
      m_nEditedKey = v;
      m_bPreview = false;
      if (sound) {
        sound->SetNoteBgVolume(m_nEditedBg, 0);
        sound->SetNoteKeyVolume(m_nEditedKey, 0);
        sound->StopBgm(1);
        sound->PlayKeyVolumePreview(v);
        sound->PlayPreviewLoop(v + kMinBgVolume);
      }
      for (int s = 2; s <= kSliders; ++s) Redraw(s);
      break;
    case 3:  // background samples
      m_nEditedBg = v;
      m_bPreview = false;
      if (sound) {
        sound->StopBgm(1);
        sound->SetNoteBgVolume(v, 0);
        sound->PlayPreviewLoop(v);
      }
      Redraw(3);
      break;
    default:  // key sounds
      m_nEditedKey = v;
      m_bPreview = false;
      if (sound) {
        sound->StopBgm(1);
        sound->StopPreviewLoop();
        sound->SetNoteKeyVolume(v, 0);
        sound->PlayKeyVolumePreview(v);
      }
      Redraw(4);
      break;
  }
}

void DialogSoundOption::OnPress(uint32_t controlId) {
  if (controlId < kFirstArrow || controlId >= kFirstArrow + 2 * kSliders) return;
  // Holding is set before the step because Step may clear it at a limit. A further press during a
  // hold still steps, but leaves the held arrow and its start time alone.
  if (!m_bHolding) {
    m_bHolding = true;
    m_nLastStep = Now();
    m_nHeldArrow = controlId;
  }
  StepArrow(controlId);
}

int DialogSoundOption::Process() {
  if (!m_bHolding || !g_pTickTimer || !g_pTickTimer->Elapsed(m_nLastStep, kRepeatMs, 1)) return 0;
  const Rect rect = HitRect(m_nHeldArrow);
  int x = 0, y = 0;
  if (g_pInputManager) g_pInputManager->GetMousePos(&x, &y);
  if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom)
    StepArrow(m_nHeldArrow);
  else
    OnCommand(m_nHeldArrow);  // the cursor left the arrow: as a click on it
  return 0;
}

void DialogSoundOption::TakeEdited() {
  m_nSavedEffect = m_nEditedEffect;
  m_nSavedBg = m_nEditedBg;
  m_nSavedKey = m_nEditedKey;
}

void DialogSoundOption::OnCommand(uint32_t controlId) {
  if (OnCommonCommand(controlId)) return;
  if (controlId >= kFirstArrow && controlId < kFirstArrow + 2 * kSliders) {
    // The press has already made the step, so the click only ends the repeat.
    EndHolding();
    return;
  }
  switch (controlId) {
    case kDefault:
      m_nEditedEffect = m_nEditedBg = m_nEditedKey = kMaxVolume;
      // Defaults count as saved at once; closing the dialog afterwards does not bring the earlier
      // volumes back.
      TakeEdited();
      m_nMusic = kMaxVolume;
      Apply(m_nSavedKey, m_nSavedBg, m_nSavedEffect);
      if (g_pSoundManager) g_pSoundManager->StopPreviewLoop();
      ResumeMenuPreview();
      for (int slider = 1; slider <= kSliders; ++slider) Redraw(slider);
      ToastEntry(kEntryDefaultVolumes);
      break;
    case kSave:
      TakeEdited();
      Apply(m_nSavedKey, m_nSavedBg, m_nSavedEffect);
      if (g_pSoundManager) g_pSoundManager->StopPreviewLoop();
      ResumeMenuPreview();
      ToastEntry(kEntrySaved);
      break;
    default:
      break;
  }
}

void DialogSoundOption::Close() {
  // A second call must not restart the menu track or answer again.
  if (HasAnswered()) return;
  // What was not saved is undone.
  Apply(m_nSavedKey, m_nSavedBg, m_nSavedEffect);
  if (g_pSoundManager) {
    g_pSoundManager->PlayEffect(2, 0);
    g_pSoundManager->StopPreviewLoop();
    g_pSoundManager->StopBgm(1);
    g_pSoundManager->PlayBgm(kMenuTrack, 1);
  }
  m_bPreview = false;
  EndHolding();
  Answer(0, 1, 0);
}

// After Close has answered, the undo here is skipped. Unlike Close, this path starts no menu
// track, leaving the music to whatever replaced the dialog.
int DialogSoundOption::Release() {
  // Another popup took the dialog's place: its preview loop would play on for ever, and the
  // volumes it had not saved would stay.
  if (!HasAnswered() && g_pSoundManager) {
    g_pSoundManager->StopPreviewLoop();
    Apply(m_nSavedKey, m_nSavedBg, m_nSavedEffect);
  }
  return OptionDialog::Release();
}
