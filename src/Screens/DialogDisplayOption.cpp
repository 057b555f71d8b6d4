// The display-options dialog: the 3D effect level within what the machine allows, the equaliser
// display, the note type and the note tails, saved to the registry and option.ini.
#include "Display/Display.h"
#include "Display/DisplayManager.h"
#include "Display/Drawable.h"
#include "Platform/Settings.h"
#include "Platform/Text.h"
#include "Screens/OptionDialogs.h"
#include "Screens/ScreenApp.h"
#include "Vocabulary/StateIds.h"

namespace {

constexpr const char* kIniFile = "option.ini";
constexpr const char* kNoteSection = "NOTE";
// Values of m_n3DMode as ChooseLevel and Refresh use them. A value other than these three matches
// no branch in Refresh, so neither a level image nor the 2D image is shown.
constexpr int k3DNotAllowed = 0;
constexpr int k3DOff = 1;  // allowed, not active
constexpr int k3DOn = 3;

// Null while there is no display manager. Callers test the result, so without a display the dialog
// still opens, with a maximum level of 0.
Display* CurrentDisplay() { return g_pDisplayManager ? g_pDisplayManager->GetDisplay() : nullptr; }

// Tail image ids run downwards from kNoteTail0: tail 2 is kNoteTail0 - 2. OnCommand does the
// reverse subtraction, so both must change together.
uint32_t NoteTailImage(int tail) { return DialogDisplayOption::kNoteTail0 - static_cast<uint32_t>(tail); }

}  // namespace

// No key acts on this dialog, Escape neither.
DialogDisplayOption::DialogDisplayOption()
    : OptionDialog(POPUP_DISPLAY_OPTION,
                   {kClose, {{kTabKeys, POPUP_KEY_CONFIG}, {kTabSound, POPUP_SOUND_OPTION}}, false}) {}

// Everything is placed and hidden first, then the settings are read, and Refresh comes last
// because it shows images from the members filled just before.
int DialogDisplayOption::Open(uint32_t popupId, intptr_t arg) {
  OptionDialog::Open(popupId, arg);
  const auto prepare = [this](uint32_t id) {
    PlaceAtHitRect(id);
    if (Drawable* d = DrawableOf(id)) {
      d->SetFrame(1, 0);
      d->SetVisible(0);
    }
  };
  // The ids from kLevel2 to kNoteTail0 are walked as one unbroken range, here and in Refresh. An
  // image outside it needs its own entry, as the two markers have.
  for (uint32_t id = kLevel2; id <= kNoteTail0; ++id) prepare(id);
  for (uint32_t id : {kMarkerLevel1Only, kMarkerNo3D}) prepare(id);
  m_n3DMode = Display::Read3DMode();
  m_nLevel = Display::Read3DEffectLevel();
  Display* display = CurrentDisplay();
  m_nMaxLevel = display ? display->GetMaxEffectLevel() : 0;
  // A stored level of 0 names no 3D level, so the dialog starts from the highest one the device
  // reports.
  if (m_nLevel == 0) m_nLevel = m_nMaxLevel;
  ReadSettings();
  Refresh();
  return 1;
}

void DialogDisplayOption::ReadSettings() {
  ScreenApp* app = GetScreenApp();
  m_nEq = app && app->ReadEqSetting() != 0 ? 1 : 0;
  const uint32_t type = plat::GetProfileInt(kNoteSection, "NoteType", 0, kIniFile);
  // The value is unsigned, so a negative number in the file becomes a huge one and falls back too:
  // -1 reads as 4294967295, fails the test and gives type 0. A tail of 7 likewise becomes 2.
  m_nNoteType = type <= 1 ? static_cast<int>(type) : 0;
  const uint32_t tail = plat::GetProfileInt(kNoteSection, "NoteTail", 2, kIniFile);
  m_nNoteTail = tail <= 3 ? static_cast<int>(tail) : 2;
}

bool DialogDisplayOption::IsLevelSupported(int level) const {
  const Display* display = CurrentDisplay();
  return display && display->IsEffectLevelSupported(level);
}

// Level 0 means 2D. The choice changes members and images alone; nothing is stored until Save
// runs. A refused choice returns before Refresh and leaves the dialog as it was.
void DialogDisplayOption::ChooseLevel(int level) {
  if (m_n3DMode == k3DNotAllowed) return;
  if (level == 0) {
    if (m_n3DMode == k3DOn) m_n3DMode = k3DOff;
  } else {
    // The level the player is on must be one the device has; level 2 needs more than level 1.
    if ((level == 2 && m_nMaxLevel == 1) || !IsLevelSupported(m_nLevel)) return;
    if (m_n3DMode == k3DOff) m_n3DMode = k3DOn;
  }
  m_nLevel = level;
  Refresh();
}

// The result is that of the registry write. When it fails, the display values are already written
// but the note type and tail are not.
bool DialogDisplayOption::Save() {
  if (Display* display = CurrentDisplay()) {
    display->Write3DEffectLevel(m_nLevel);
    display->Write3DMode(m_n3DMode);
  }
  ScreenApp* app = GetScreenApp();
  if (!plat::RegWriteDword(app ? app->GetRegistryKey() : "", "EQ", static_cast<uint32_t>(m_nEq))) return false;
  if (m_nNoteType == 0 || m_nNoteType == 1)
    plat::WriteProfileString(kNoteSection, "NoteType", m_nNoteType == 1 ? "1" : "0", kIniFile);
  if (m_nNoteTail >= 0 && m_nNoteTail <= 3) {
    // One character is enough because the range test above admits 0 to 3: tail 2 becomes "2".
    const char digit[2] = {static_cast<char>('0' + m_nNoteTail), '\0'};
    plat::WriteProfileString(kNoteSection, "NoteTail", digit, kIniFile);
  }
  return true;
}

void DialogDisplayOption::ShowImage(uint32_t id) {
  if (Drawable* d = DrawableOf(id)) d->SetVisible(1);
}

void DialogDisplayOption::Refresh() {
  // Hiding the whole range first leaves one lit image per group, whatever was shown before.
  for (uint32_t id = kLevel2; id <= kNoteTail0; ++id)
    if (Drawable* d = DrawableOf(id)) d->SetVisible(0);
  for (uint32_t id : {kMarkerLevel1Only, kMarkerNo3D})
    if (Drawable* d = DrawableOf(id)) d->SetVisible(0);
  if (m_n3DMode == k3DNotAllowed) {
    ShowImage(kMarkerNo3D);
    ShowImage(k2D);
  } else if (m_n3DMode == k3DOff) {
    ShowImage(k2D);
    if (m_nMaxLevel == 1) ShowImage(kMarkerLevel1Only);
  } else if (m_n3DMode == k3DOn) {
    if (m_nMaxLevel == 1) ShowImage(kMarkerLevel1Only);
    // An active 3D mode with a level other than 1 or 2 falls back to the 2D image.
    ShowImage(m_nLevel == 1 ? kLevel1 : m_nLevel == 2 ? kLevel2 : k2D);
  }
  ShowImage(m_nEq ? kEqOn : kEqOff);
  ShowImage(m_nNoteType == 1 ? kNoteType1 : kNoteType0);
  ShowImage(NoteTailImage(m_nNoteTail));
}

void DialogDisplayOption::OnCommand(uint32_t controlId) {
  if (OnCommonCommand(controlId)) return;
  if (controlId >= kNoteTail3 && controlId <= kNoteTail0) {
    // The clicked id gives the tail by its distance from the highest id: kNoteTail0 - 3 gives 3.
    m_nNoteTail = static_cast<int>(kNoteTail0 - controlId);
    Refresh();
    return;
  }
  switch (controlId) {
    case kLevel2:
      ChooseLevel(2);
      break;
    case kLevel1:
      ChooseLevel(1);
      break;
    case k2D:
      ChooseLevel(0);
      break;
    case kEqOn:
    case kEqOff:
      m_nEq = controlId == kEqOn ? 1 : 0;
      Refresh();
      break;
    case kNoteType1:
    case kNoteType0:
      m_nNoteType = controlId == kNoteType1 ? 1 : 0;
      Refresh();
      break;
    case kDefault: {
      // Where 3D is not allowed the mode stays as it is, so the defaults cannot switch it on.
      if (m_n3DMode == k3DOff || m_n3DMode == k3DOn) {
        m_n3DMode = k3DOn;
        m_nLevel = m_nMaxLevel;
      }
      m_nNoteTail = 2;
      m_nEq = 0;
      m_nNoteType = 0;
      // Default stores at once, without a click on Save. Refresh follows even after a failed
      // write, since the members have changed either way.
      const bool saved = Save();
      Refresh();
      // A setting that could not be stored is not reported as stored.
      if (saved) Toast(plat::Lit("Config set to Default."));
      break;
    }
    case kSave:
      if (Save()) Toast(plat::Lit("Set done."));
      break;
    default:
      break;
  }
}
