// The create-room, room-password, room-name and note-speed dialogs.
#include "Screens/RoomDialogs.h"

#include <string>

#include "Controls/Button.h"
#include "Controls/NoticePopup.h"
#include "Handlers/HandlerSupport.h"
#include "Interface/StateManager.h"
#include "Network/Packet.h"
#include "Network/PlayerInfo.h"
#include "Network/ProtocolLobby.h"
#include "Network/ProtocolRoom.h"
#include "Platform/StringTable.h"
#include "Platform/Text.h"
#include "Platform/Window.h"
#include "Screens/RoomDialogRules.h"
#include "Sound/SoundManager.h"
#include "Utility/AbuseFilter.h"
#include "Vocabulary/StateIds.h"

namespace {

// Runs four popups that collect input and turn it into a request packet or an answer. Open builds
// the layout's edit boxes or lights the starting button, and the button handlers then act on that
// state. In the three dialogs with edit boxes, a null box pointer means Open has not run, and
// their command handlers return at once. Creating and joining a room send a packet and close the
// popup themselves, while renaming and note speed finish through Answer. The title, level, album
// and song decisions are left to roomrules.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kModeEffect = 9;

// Closing is a request for popup 0, made through the state manager; without one nothing happens.
void ClosePopup() {
  if (g_pStateManager) g_pStateManager->RequestPopup(0, 0, nullptr, 0);
}

// A kind-1 notice; the text in UTF-8.
void Notice(uint32_t code, const char* utf8) {
  if (g_pStateManager) g_pStateManager->RequestPopup(POPUP_MESSAGE, code, plat::Lit(utf8), 0);
}

// Without a loaded filter no text counts as listed.
bool ContainsListedWord(const char* text) { return g_pAbuseFilter && g_pAbuseFilter->Contains(text) != 0; }

}  // namespace

// ---- DialogCreateRoom ----

DialogCreateRoom::DialogCreateRoom() { Build(); }

// The constructor calls this, and virtual dispatch there stops at this class, so an override in a
// subclass would not run during construction.
void DialogCreateRoom::Build() { BuildLayout(POPUP_CREATE_ROOM); }

// One BoxStyle is changed step by step and reused, so the order of the MakeBox calls matters: the
// title must be made before the password flags are set, and the level boxes inherit the zero
// length.
int DialogCreateRoom::Open(uint32_t popupId, intptr_t arg) {
  Dialog::Open(popupId, arg);
  BoxStyle style;
  style.textColor = kWhite;
  style.maxLength = roomrules::kTitleMax;
  m_pTitle = MakeBox(kTitlePlace, style);
  style.flags = EDIT_NO_IME | EDIT_PASSWORD;
  // Zero is only the starting limit for the password; OpenPassword raises it to 12 further down.
  style.maxLength = 0;
  m_pPassword = MakeBox(kPasswordPlace, style);
  // Nothing can be typed into the level boxes until the level range is switched on.
  style.flags = EDIT_NO_IME | EDIT_DIGITS;
  m_pLow = MakeBox(kLowPlace, style);
  m_pHigh = MakeBox(kHighPlace, style);
  g_pFocusedEdit = m_pTitle;
  // The room is cleared before the mode is set, or the preselected mode 1 would be lost. The
  // button lit next has to match that mode.
  m_Room.Clear();
  m_Room.m_byMode = 1;
  SetButtonOn(kModeVersus);
  OpenPassword();
  AddBoxesDrawable();
  g_MessageToast.SetTimeout(kToastMs);
  m_pTitle->SetText(roomrules::DefaultRoomTitle(g_MyInfo.m_szName).c_str());
  return 1;
}

// A missing control, or one that is not a Button, reads as range off.
bool DialogCreateRoom::IsLevelRangeOn() const {
  auto* button = dynamic_cast<Button*>(FindControl(kLevelSwitch));
  return button && button->IsOn();
}

uint8_t DialogCreateRoom::ModeOf(uint32_t id) {
  switch (id) {
    case kModeAlbum:
      return 2;
    case kModeVersus:
      return 1;
    case kModeSingle:
      return 0;
    default:
      return 3;
  }
}

// Makes the password box and the level switch usable again after a mode that disabled them. The
// level boxes are left alone, since ApplyLevelSwitch opens them once the switch is on.
void DialogCreateRoom::OpenPassword() {
  m_pPassword->SetEnabled(1);
  m_pPassword->SetText(nullptr);
  m_pPassword->SetMaxLength(roomrules::kPasswordMax);
  if (Control* sw = FindControl(kLevelSwitch)) sw->SetEnabled(1);
}

void DialogCreateRoom::SetMode(uint8_t mode) {
  m_Room.m_byMode = mode;
  if (mode == 1 || mode == 2) {
    OpenPassword();
    return;
  }
  // Modes 0 and 3 take neither a password nor a level range, in line with CheckLevels, which
  // refuses a range for both.
  for (EditBox* box : {m_pPassword, m_pLow, m_pHigh}) {
    box->SetText(nullptr);
    box->SetEnabled(0);
  }
  auto* sw = dynamic_cast<Button*>(FindControl(kLevelSwitch));
  if (!sw) return;
  // The switch is turned off before it is disabled. Left on, it would make IsLevelRangeOn report a
  // range that the player could no longer switch off, and Create would refuse the room.
  if (sw->IsOn()) sw->SetState(0);
  sw->SetEnabled(0);
}

// The press handler passes false and the command handler true, so text is reset only on the
// command. Turning the range on lifts each box's limit from zero to three digits.
void DialogCreateRoom::ApplyLevelSwitch(bool emptyWhenOff) {
  const bool on = IsLevelRangeOn();
  for (EditBox* box : {m_pLow, m_pHigh}) {
    box->SetEnabled(on ? 1 : 0);
    if (on) box->SetMaxLength(roomrules::kLevelDigits);
    if (!on && emptyWhenOff) box->SetText(nullptr);
  }
}

void DialogCreateRoom::OnPress(uint32_t controlId) {
  if (!m_pTitle) return;  // not open
  // The four mode ids are consecutive, so one range test covers them and ClearRadio can treat them
  // as one group.
  if (controlId >= kFirstMode && controlId < kFirstMode + 4) {
    if (g_pSoundManager) g_pSoundManager->PlayEffect(kModeEffect, 0);
    ClearRadio(controlId, kFirstMode, 4);
    SetMode(ModeOf(controlId));
  } else if (controlId == kLevelSwitch) {
    ApplyLevelSwitch(false);
  }
}

void DialogCreateRoom::OnCommand(uint32_t controlId) {
  if (!m_pTitle) return;
  if (controlId == kLevelSwitch) {
    ApplyLevelSwitch(true);
  } else if (controlId == kCancel) {
    // No answer: the lobby brings its chat box back when the popup goes.
    ClosePopup();
  } else if (controlId == kOk) {
    Create();
  }
}

void DialogCreateRoom::OnKeyDown(uint32_t vk) {
  if (vk == plat::VK_RETURN)
    OnCommand(kOk);
  else if (vk == plat::VK_ESCAPE)
    OnCommand(kCancel);
}

// Checks run from the title to the levels to the album or song, and each refusal returns before
// the packet is built. The word filter comes first, so a listed word is reported ahead of any
// level complaint.
void DialogCreateRoom::Create() {
  const std::string title = m_pTitle->GetText();
  if (ContainsListedWord(title.c_str())) {
    Notice(kNoticeCode, roomrules::kTextIllegalTitle);
    return;
  }
  const std::string password = m_pPassword->GetText();
  m_Room.m_byPassword = password.empty() ? 0 : 1;
  if (roomrules::IsBlankTitle(title.c_str())) {
    ToastEntry(roomrules::kEntryNoTitle);
    return;
  }
  // The numbers are checked as typed; only checked numbers are narrowed to the request's bytes.
  const int low = roomrules::ParseLevel(m_pLow->GetText());
  const int high = roomrules::ParseLevel(m_pHigh->GetText());
  if (const uint32_t entry = roomrules::CheckLevels(low, high, IsLevelRangeOn(), m_Room.m_byMode)) {
    ToastEntry(entry);
    return;
  }
  // CheckLevels has capped both numbers at 100, so they fit a byte; a typed 300 was refused above
  // instead of wrapping to 44.
  m_Room.m_byLevelLow = static_cast<uint8_t>(low);
  m_Room.m_byLevelHigh = static_cast<uint8_t>(high);
  handlers::CopyText(m_Room.m_szTitle, title.c_str());

  // The chosen album or song is stored only in the shared current room, because the creation
  // request carries just the title, mode, password and levels.
  CurrentRoom& room = g_GameData.m_Room;
  room.m_byMode = m_Room.m_byMode;
  if (m_Room.m_byMode == 2) {
    const roomrules::AlbumChoice choice =
        roomrules::PickAlbum(g_GameData.PlanetAlbums(), g_GameData.m_vSongs, g_GameData.m_nGem);
    if (!choice.album) {
      // The price text is used only if at least one album was playable but cost too much;
      // otherwise no album could be played at all.
      Notice(kNoticeCode, choice.tooExpensive ? roomrules::kTextAlbumTooExpensive : roomrules::kTextNoAlbum);
      return;
    }
    room.m_nAlbumId = choice.album->m_nAlbumId;
  } else {
    const SongEntry* song = roomrules::PickFirstSong(g_GameData.m_vSongs);
    if (!song) {
      char text[256] = {};
      plat::LoadStringResource(roomrules::kEntryNoSong, text, sizeof(text));
      if (g_pStateManager) g_pStateManager->RequestPopup(POPUP_MESSAGE, kNoticeCode, text, 0);
      return;
    }
    // The low four flag bits move to bits 28 to 31 of the song value, so flags ending in 3 add
    // 0x30000000. RoomRow reads those same four bits as the random level range.
    room.m_nSong = SongKey(song->GetSongId()) | (song->m_nFlags & 0xFu) << 28;
  }
  handlers::CopyText(room.m_szTitle, m_Room.m_szTitle);
  Packet packet;
  MakeRoomCreate(packet, m_Room.m_szTitle, m_Room.m_byMode, m_Room.m_byPassword, password.c_str(), m_Room.m_byLevelLow,
                 m_Room.m_byLevelHigh);
  Send(packet);  // refused within 3 s of the last creation request; the dialog closes all the same
  ClosePopup();
}

// ---- DialogRoomPassword ----

DialogRoomPassword::DialogRoomPassword() { Build(); }

void DialogRoomPassword::Build() { BuildLayout(POPUP_ROOM_PASSWORD); }

int DialogRoomPassword::Open(uint32_t popupId, intptr_t arg) {
  Dialog::Open(popupId, arg);
  ShowLabel(kLabel);
  BoxStyle style;
  style.flags = EDIT_NO_IME | EDIT_PASSWORD;
  style.weight = 700;
  style.maxLength = roomrules::kPasswordMax;
  style.dx = 2;
  style.dy = 6;
  m_pBox = MakeBox(kPlace, style);
  AddBoxesDrawable();
  return 1;
}

void DialogRoomPassword::OnCommand(uint32_t controlId) {
  if (!m_pBox) return;
  if (controlId == kOk) {
    const std::string password = m_pBox->GetText();
    // An empty password sends nothing and leaves the dialog open.
    if (password.empty()) return;
    Packet packet;
    // The room number comes from the shared current room, so it must be set before OK is pressed.
    MakeRoomJoin(packet, g_GameData.m_Room.m_nNumber, g_MyInfo.m_bySongUnavailable, password.c_str());
    Send(packet);
    ClosePopup();
  } else if (controlId == kCancel) {
    ClosePopup();
  }
}

// ---- DialogRoomName ----

DialogRoomName::DialogRoomName() { Build(); }

void DialogRoomName::Build() { BuildLayout(POPUP_ROOM_NAME); }

int DialogRoomName::Open(uint32_t popupId, intptr_t arg) {
  Dialog::Open(popupId, arg);
  ShowLabel(kLabel);
  BoxStyle style;
  style.maxLength = roomrules::kTitleMax;
  m_pBox = MakeBox(kPlace, style);
  m_pBox->SetText(g_GameData.m_Room.m_szTitle);
  // A private copy is kept, so the comparison in CheckNewTitle still uses the title as it was on
  // opening if the shared room changes meanwhile.
  handlers::CopyText(m_szOriginal, g_GameData.m_Room.m_szTitle);
  AddBoxesDrawable();
  return 1;
}

void DialogRoomName::OnKeyDown(uint32_t vk) {
  if (vk == plat::VK_RETURN)
    OnCommand(kOk);
  else if (vk == plat::VK_ESCAPE)
    OnCommand(kCancel);
}

void DialogRoomName::OnCommand(uint32_t controlId) {
  if (!m_pBox) return;
  if (controlId == kOk) {
    const std::string title = m_pBox->GetText();
    // The length limit is read back from the box, so typing and checking share one number. A
    // complaint is shown as a toast and the dialog stays open for another try.
    if (const char* complaint = roomrules::CheckNewTitle(title.c_str(), m_szOriginal, m_pBox->GetMaxLength(),
                                                         ContainsListedWord(title.c_str()))) {
      Toast(complaint);
      return;
    }
    Packet packet;
    MakeRoomTitle(packet, title.c_str());
    Send(packet);
    m_pBox->SetText(nullptr);
  } else if (controlId != kCancel) {
    // Only OK and Cancel go on to the answer below; other controls leave the dialog open.
    return;
  }
  // Always 0: the server's reply tells the room how it went.
  Answer(0, 0, 0);
}

// ---- DialogNoteSpeed ----

DialogNoteSpeed::DialogNoteSpeed() { Build(); }

void DialogNoteSpeed::Build() { BuildLayout(POPUP_NOTE_SPEED); }

int DialogNoteSpeed::Open(uint32_t popupId, intptr_t arg) {
  Dialog::Open(popupId, arg);
  const int speed = g_GameData.m_Room.m_bySpeed;
  // A stored speed of 10 or more has no button and falls back to 0.
  m_nValue = speed < kSpeeds ? speed : 0;
  SetButtonOn(kFirstSpeed + static_cast<uint32_t>(m_nValue));
  return 1;
}

void DialogNoteSpeed::OnPress(uint32_t controlId) {
  if (controlId < kFirstSpeed || controlId >= kFirstSpeed + kSpeeds) return;
  ClearRadio(controlId, kFirstSpeed, kSpeeds);
  // The low 12 bits of the first speed button are 4, so id 0x87201004 gives 0 and 0x8720100D gives
  // 9. Moving kFirstSpeed would require changing the 4 as well.
  m_nValue = static_cast<int>(controlId & 0xFFF) - 4;
}

void DialogNoteSpeed::OnCommand(uint32_t controlId) {
  // The second argument separates a chosen speed of 0 from Cancel, as both pass 0 as the value.
  if (controlId == kOk)
    Answer(0, 1, m_nValue);
  else if (controlId == kCancel)
    Answer(0, 0, 0);
}
