// The waiting room (see StateWaiting.h).
#include "Screens/StateWaiting.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Avatar/ItemMgr.h"
#include "Controls/Button.h"
#include "Controls/EditBox.h"
#include "Controls/Label.h"
#include "Controls/NoticePopup.h"
#include "Controls/ScrollBar.h"
#include "Controls/TextPopup.h"
#include "Display/Drawable.h"
#include "Game/KxnFormat.h"
#include "Handlers/HandlerContext.h"
#include "Input/Input.h"
#include "Input/InputManager.h"
#include "Interface/StateManager.h"
#include "Network/GameClient.h"
#include "Network/Packet.h"
#include "Network/Protocol.h"
#include "Network/ProtocolRoom.h"
#include "Platform/StringTable.h"
#include "Platform/Text.h"
#include "Screens/DialogAlbumPages.h"
#include "Screens/DialogSelectAlbum.h"
#include "Screens/DialogSelectMusic.h"
#include "Screens/LobbyRules.h"
#include "Screens/PlayerCard.h"
#include "Screens/RoomRow.h"
#include "Songs/SongList.h"
#include "Songs/SongSelection.h"
#include "Sound/SoundManager.h"
#include "Screens/ScreenApp.h"
#include "Utility/AppServices.h"
#include "Utility/Timer.h"
#include "Vocabulary/StateIds.h"

using namespace waiting;

namespace {

// Runs the waiting room between the lobby and the game. Enter builds the picture from the room
// record in m_Context and has the host announce song or album, stage and rings. After that,
// Process moves the countdown and empties the text queue into the chat log, while OnPacket is told
// which part of the room changed and redraws it from m_Context. Clicks and keys end in
// SendRequest, which builds the packet from the room record, so a caller stores a new song or
// album there first. Song flags are recomputed before RefreshCards, and free play is decided from
// the room's rings before either.
constexpr uint32_t kInputMode = 0x30E;
constexpr int kMusicTrack = 2;
// The low 28 bits of a song value are the song's id, and the top four say whether the song is
// drawn at random. 0x30000012 is thus song 0x12 with random range bits 3, while 0x00000012 is the
// same song chosen by hand.
constexpr uint32_t kSongIdMask = 0x0FFFFFFF;
constexpr uint32_t kLogColour = 0x129FC9;
constexpr int kChatMaxBytes = 54;
constexpr uint32_t kVkF2 = 0x71, kVkF3 = 0x72, kVkS = 0x53;
constexpr uint32_t kLastRoomPass = 512;  // the room's pass line names the passes up to this one

// Without a timer the time stands still at 0.
uint32_t Now() { return g_pTickTimer ? g_pTickTimer->GetTime() : 0; }

void Effect(int slot) {
  if (g_pSoundManager) g_pSoundManager->PlayEffect(slot, 0);
}

// 1 for a counted item, 0 for another known one, -1 for an id the catalogue does not know.
int CountedFlag(uint32_t id) {
  if (!g_ItemMgr.IsKnownItem(id)) return -1;
  const ItemRecord* item = g_ItemMgr.GetItem(id);
  return item && item->m_byCounted == 1 ? 1 : 0;
}

// Handed as a function to the room and song rules, so they draw from the C library's generator
// without naming it. The cast changes no value, as std::rand is never negative.
uint32_t RandomNumber() { return static_cast<uint32_t>(std::rand()); }

}  // namespace

StateWaiting::StateWaiting() {
  CurrentRoom& room = m_Context.Room();
  room.m_nLoadedCount = 0;
  room.m_nPlayersInGame = 0;
  // In mode 2 the records of slots that are not occupied (state 1) are emptied at once, so nothing
  // left in them is taken for a player when the cards and flags are computed.
  if (room.m_byMode == 2)
    for (int slot = 0; slot < ROOM_SLOTS; ++slot)
      if (room.m_bySlotState[slot] != 1) m_Context.players[slot].Clear();
}

StateWaiting::~StateWaiting() = default;

// ---- small helpers ----

PlayerCard* StateWaiting::Card(int slot) {
  // A slot outside the room gives null, as does a control that is missing or of another type.
  // Callers can pass an unchecked slot but must test the result.
  if (room::CheckedSlot(slot) < 0) return nullptr;
  return dynamic_cast<PlayerCard*>(FindControl(ID_CARD + static_cast<uint32_t>(slot)));
}

Label* StateWaiting::LabelOf(uint32_t id) { return dynamic_cast<Label*>(FindControl(id)); }

// A missing control or one without a drawable is passed over silently, which lets the role and
// packet code set frames without testing first.
void StateWaiting::SetFrame(uint32_t id, int frame) {
  if (Control* control = FindControl(id))
    if (Drawable* drawable = control->GetDrawable()) drawable->SetFrame(frame, 0);
}

void StateWaiting::Enable(uint32_t id, bool on) {
  if (Control* control = FindControl(id)) control->SetEnabled(on ? 1 : 0);
}

// With no game client nothing counts as pending, so the buttons are not held back; Send then fails
// quietly instead.
bool StateWaiting::Awaiting(uint16_t opcode) { return g_pGameClient && g_pGameClient->IsPending(opcode); }

void StateWaiting::Notice(const char* text, uint32_t code) {
  if (g_pStateManager) g_pStateManager->RequestPopup(POPUP_MESSAGE, code, text, 0);
}

// False when there is no client or the client refuses the packet. The callers in this class do not
// read it, so a failed request leaves the screen as it was.
bool StateWaiting::Send(Packet& packet) { return g_pGameClient && g_pGameClient->SendRequest(packet); }

int StateWaiting::StageIconFrames() {
  Control* icon = FindControl(ID_STAGE_ICON);
  Drawable* drawable = icon ? icon->GetDrawable() : nullptr;
  // The two kinds of absence differ: with no icon control the fixed count is used, but an icon
  // without a drawable counts zero frames. The result is the range for random stages and for the
  // back and forward buttons.
  if (icon == nullptr) return room::kStageIconFrames;
  return drawable ? drawable->GetFrameCount() : 0;
}

// The parameter is a reference to an array of exactly kListRows, so a table of another size does
// not compile. The flag is raised after the copy and marks the rows as filled.
void StateWaiting::SetListRowRects(const Rect (&rects)[kListRows]) {
  for (int r = 0; r < kListRows; ++r) m_ListRows[r] = rects[r];
  m_bListRowRects = true;
}

ChatLog* StateWaiting::GetChatLog() { return dynamic_cast<ChatLog*>(FindControl(ID_CHAT_LOG)); }

void StateWaiting::AddChatLine(const char* text, uint32_t colour) {
  if (ChatLog* log = GetChatLog()) log->AddLine(text, colour);
}

// ---- entering and leaving ----

int StateWaiting::Enter(int32_t screen, intptr_t arg) {
  // When the base class refuses, none of the steps below has run: no input mode is set and no
  // request is sent.
  if (!State::Enter(screen, arg)) return 0;
  if (g_pInputManager) {
    g_pInputManager->SetMode(kInputMode);
    if (Input* input = g_pInputManager->GetInput()) input->Acquire();
  }
  EnableInputQueues(1, 0);
  // Without app services the window counts as active. While it is inactive no chat box is made
  // here, so other code must allow for m_pChat being null.
  if (const AppServices* app = GetAppServices(); app == nullptr || app->IsActive()) {
    // After the window was away the box it kept is made active again; otherwise a new one.
    if (TakeDeactivated() && m_pChat)
      m_pChat->SetFocus();
    else
      CreateChatEdit();
  }
  LoadRoomPictures();
  CurrentRoom& room = m_Context.Room();
  ShowDigits();
  // Mode 3 has the fixed stage 5. Being nonzero, it is left alone by the random draw for stage 0
  // further down, and OnCommand refuses the stage buttons in this mode.
  if (room.m_byMode == 3) {
    SetFrame(ID_COUPLE, 1);
    room.m_nStage = 5;
  }
  const bool host = m_Context.IsHost();
  // The host alone tells the server what is played. Top bits of zero mean a song chosen by hand,
  // which is sent as it is; otherwise a new song is drawn from the range and then sent.
  if (host) {
    if (room.m_byMode == 2) {
      SendRequest(REQ_ROOM_ALBUM, 0);
    } else if ((room.m_nSong >> 28) == 0) {
      SendRequest(REQ_ROOM_SONG, 0);
    } else {
      ApplyRandomSong();
    }
  }
  // This comes before the own card and the team buttons are drawn, because it puts a host without
  // a team into team 1 and marks him ready.
  EnableByRole();
  PlayerInfo& me = *m_Context.me;
  if (PlayerCard* card = Card(me.m_bySlot)) {
    card->SetPlayer(me.m_szName, me.m_nLevel);
    card->SetAvatar(&me);
    g_WaitingRoomMarks.m_bOwnCardSet = true;
  }
  // A player alone in the room already has his card from the lines above, so the other slots are
  // visited from two players on.
  if (room.m_nPlayerCount >= 2)
    for (int slot = 0; slot < ROOM_SLOTS; ++slot) RefreshSlot(slot);
  for (uint32_t id : {ID_TITLE, ID_SONG_LABEL, ID_STAGE_LABEL})
    if (Label* label = LabelOf(id)) label->SetOutline(0x191919, 1, 1);
  for (int k = 0; k < 3; ++k)
    if (Label* label = LabelOf(ID_RING_COUNT + static_cast<uint32_t>(k))) label->SetOutline(0, 1, 1);
  // The stage: a random one when none is chosen yet.
  if (room.m_nStage == 0) room.m_nStage = room::RandomStage(StageIconFrames(), RandomNumber);
  SetStage(room.m_nStage);
  // A room set to a random stage needs a real one from its host. In modes 1 and 2 it goes to the
  // server and is shown when EVT_ROOM_STAGE brings it back; in the other modes it is set directly.
  if (host && room::IsRandomStage(room.m_nStage)) {
    const uint32_t stage = room::RandomStage(StageIconFrames(), RandomNumber);
    if (room.m_byMode == 1 || room.m_byMode == 2)
      SendRequest(REQ_ROOM_STAGE, static_cast<intptr_t>(stage));
    else
      SetStage(stage);
  }
  SetFrame(ID_SETTING_ICON, 0);
  // Teams count from 1 and the buttons from 0, so team 3 selects ID_TEAM + 2. Team 0 means none
  // and leaves the buttons alone.
  if (me.m_byTeam != 0) {
    SelectRadio(ID_TEAM + me.m_byTeam - 1, ID_TEAM, 8);
    RefreshSlot(me.m_bySlot);
  }
  // State 2 is a closed slot. Later changes arrive as EVT_SLOT_CHANGED, which sets the same
  // picture.
  for (int slot = 0; slot < ROOM_SLOTS; ++slot)
    if (room.m_bySlotState[slot] == 2) SetFrame(ID_CLOSED_IMAGE + static_cast<uint32_t>(slot), 1);
  if (ChatLog* log = dynamic_cast<ChatLog*>(FindControl(ID_CHAT_LOG)))
    log->SetScrollBar(dynamic_cast<ScrollBar*>(FindControl(ID_CHAT_BAR)));
  SelectRadio(ID_CHAT_TARGET, ID_CHAT_TARGET, 4);
  SelectRadio(ID_OPTION + (room.m_nOption ? 1 : 0), ID_OPTION, 2);
  // The host's own ring choice becomes the room's, so the list is built before it is sent. The
  // others drop their choice and show what the room record holds.
  if (host) {
    TakeRingsFromRoom();
    SendRings();
    m_bRingsSent = true;
    for (int k = 0; k < 3; ++k) ShowRing(k, 0);
  } else {
    m_Rings.Reset();
    ShowRoomRings();
  }
  // The order matters from here: free play is decided from the room with its rings, RecomputeFlags
  // picks its rule by free play, and RefreshCards reads the flags that result. Done earlier, the
  // cards would show marks from the old rule.
  m_bFreePlay = room::FreePlayFlag(room, CountedFlag);
  SetFrame(ID_FREE_PLAY, m_bFreePlay ? 1 : 0);
  RecomputeFlags(false, 1);
  RefreshCards();
  if (g_pSoundManager) g_pSoundManager->PlayBgm(kMusicTrack, 1);
  ShowOverSystemWindows(true);
  // The shift is relative to where the label stands, so it belongs to entering and must not be
  // repeated while the same labels live.
  for (int k = 0; k < 3; ++k)
    if (Label* label = LabelOf(ID_RING_COUNT + static_cast<uint32_t>(k))) label->OffsetRect(-12, 0);
  return 1;
}

int StateWaiting::Leave() {
  ReleaseInputQueues();
  if (g_pInputManager) g_pInputManager->SetMode(0);
  ShowOverSystemWindows(false);
  m_pChat.reset();
  // These marks are global and outlive the screen. Left as they were, the next room would find a
  // card already set and rings already chosen; -1 is the value ShowRing also stores for no ring.
  g_WaitingRoomMarks.m_bOwnCardSet = false;
  for (int32_t& ring : g_WaitingRoomMarks.m_nChosenRing) ring = -1;
  ReleaseRoomPictures();
  return State::Leave();
}

// The box the chat input reads (ChatInput: commands, whispers, macros and the word filter).
void StateWaiting::CreateChatEdit() {
  // The old box goes first, so two never exist side by side. If the place is missing or Create
  // fails, the room simply has no chat box.
  m_pChat.reset();
  Control* place = FindControl(ID_CHAT_AREA);
  if (place == nullptr) return;
  auto box = std::make_unique<EditBox>();
  if (!box->Create(EditBox::MainWindow(), place->GetRect(), 0, 0xFFFFFF, EditBox::kTransparent, 12, 0, 400)) return;
  box->SetMaxLength(kChatMaxBytes);
  box->SetFocus();
  // The member takes the box only once it is fully set up; on the early return above the local
  // pointer frees it.
  m_pChat = std::move(box);
}

void StateWaiting::ShowDigits() {
  const GameData& data = *m_Context.data;
  SetFrame(ID_PLANET_ICON, data.m_nPlanet + 1);
  // The digit pictures start at frame 1, so each frame is the digit plus one. Channel 9 is drawn
  // as 09 with frames 1 and 10.
  const int channel = data.m_nChannel % CHANNEL_ROWS + 1;
  SetFrame(ID_DIGITS, channel / 10 % 10 + 1);
  SetFrame(ID_DIGITS + 1, channel % 10 + 1);
  // Three places are shown and higher ones are cut off: room 507 gives frames 6, 1 and 8, and room
  // 1507 looks the same.
  const uint32_t number = data.m_Room.m_nNumber;
  SetFrame(ID_DIGITS + 2, static_cast<int>(number / 100 % 10) + 1);
  SetFrame(ID_DIGITS + 3, static_cast<int>(number / 10 % 10) + 1);
  SetFrame(ID_DIGITS + 4, static_cast<int>(number % 10) + 1);
}

void StateWaiting::ApplyRandomSong() {
  CurrentRoom& room = m_Context.Room();
  // The candidates are picked by the songs' flags, so these must be current before the list is
  // built.
  ComputeFlagsByFreePlay(1);
  // The room's own limits are the planet's: the channel's song mode is in the songs' flags already.
  const std::vector<songsel::RandomCandidate> candidates = songsel::BuildRandomCandidates(
      m_Context.Songs(), songsel::RangeBitsOf(room.m_nSong), m_Context.data->m_nPlanet, 0);
  const int pick = songsel::PickRandomSong(candidates, m_Context.Songs(), RandomNumber);
  // A negative pick means no song fits the range. The room keeps its old song and nothing is sent.
  if (pick < 0) {
    Notice("Please select available song");
    return;
  }
  // Only the id is replaced and the range bits stay, so the room goes on counting as random:
  // 0x30000000 with song 0x45 becomes 0x30000045. The request below reads both song and difficulty
  // from the room, so they are stored first.
  room.m_nSong = (room.m_nSong & ~kSongIdMask) | (candidates[pick].songId & kSongIdMask);
  room.m_byDifficulty = static_cast<uint8_t>(candidates[pick].difficulty);
  SendRequest(REQ_ROOM_SONG, 0);
}

void StateWaiting::EnableByRole() {
  const CurrentRoom& room = m_Context.Room();
  const bool album = room.m_byMode == 2;
  if (m_Context.IsHost()) {
    SetFrame(ID_START, 1);
    Enable(ID_READY, false);
    PlayerInfo& me = *m_Context.me;
    // The team is stored before the request because a value of 0 makes SendRequest send the team
    // in the player's own record.
    if (me.m_byTeam == 0) {
      me.SetTeam(1);
      SendRequest(REQ_ROOM_TEAM, 0);
    }
    // The host has no ready button and counts as ready from the start. EVT_BACK_TO_ROOM sets him
    // ready again after a game.
    me.SetReady(1);
    if (album) {
      Enable(ID_SONG, false);
      for (uint32_t i = 0; i < 7; ++i) Enable(ID_RING_BUTTON + i, false);
      for (uint32_t id = ID_ALBUM_MARK3; id <= ID_ALBUM_MARK3 + 2; ++id) SetFrame(id, 1);
      SetFrame(ID_ALBUM_MARK, 1);
      Enable(ID_ALBUM_INFO, true);
      Enable(ID_ALBUM, true);
    } else {
      Enable(ID_ALBUM_INFO, false);
      Enable(ID_ALBUM, false);
      SetFrame(ID_RING_TOGGLE, 1);
    }
    Enable(ID_NOTE_SPEED, false);
    return;
  }
  SetFrame(ID_READY, 1);
  // These belong to the host. If he leaves and this player takes over, ApplyHostSetup turns back
  // on those that the room's mode allows.
  for (uint32_t id : {ID_START, ID_SONG, ID_STAGE_BACK, ID_STAGE_FORWARD, ID_ALBUM}) Enable(id, false);
  if (album) {
    SetFrame(ID_ALBUM_MARK, 1);
    SetFrame(ID_ALBUM_MARK2, 1);
  }
  Enable(ID_ALBUM_INFO, album);
  for (uint32_t id = ID_ALBUM_MARK2; id <= ID_ALBUM_MARK2 + 2; ++id) SetFrame(id, 1);
  for (uint32_t id = ID_ALBUM_MARK3; id <= ID_ALBUM_MARK3 + 2; ++id) SetFrame(id, 1);
  for (uint32_t i = 0; i < 7; ++i) Enable(ID_RING_BUTTON + i, false);
  Enable(ID_NOTE_SPEED, true);
}

// Gives this player the host's controls. OnPlayerLeft calls it whenever he is host after a
// departure, even if he was host before, so each step must bear repeating. It changes the local
// record and controls only and sends nothing.
void StateWaiting::ApplyHostSetup() {
  PlayerInfo& me = *m_Context.me;
  me.SetMaster(1);
  // A new host without a team is not made ready here. TeamPressed sends the ready request for him
  // when he picks a team.
  if (me.m_byTeam != 0 && !me.m_byReady) {
    me.SetReady(1);
    if (PlayerCard* card = Card(me.m_bySlot)) card->SetReadyFrame(1);
  }
  Enable(ID_START, true);
  SetFrame(ID_START, 1);
  Enable(ID_READY, false);
  SetFrame(ID_READY, 0);
  Enable(ID_NOTE_SPEED, false);
  Enable(ID_STAGE_BACK, true);
  Enable(ID_STAGE_FORWARD, true);
  SetFrame(ID_ALBUM_MARK2, 0);
  if (m_Context.Room().m_byMode == 2) {
    Enable(ID_SONG, false);
    SetFrame(ID_ALBUM_MARK, 1);
    Enable(ID_ALBUM_INFO, true);
    Enable(ID_ALBUM, true);
    for (uint32_t i = 0; i < 7; ++i) Enable(ID_RING_BUTTON + i, false);
    SetFrame(ID_ALBUM_MARK3, 1);
  } else {
    Enable(ID_SONG, true);
    for (uint32_t i = 0; i < 6; ++i) Enable(ID_RING_BUTTON + i, true);
    Enable(ID_RING_TOGGLE, true);
    // Once rings have been sent the toggle shows whether they are in use; before that it gets the
    // plain frame 1, as on entry.
    if (m_bRingsSent)
      SetButtonState(ID_RING_TOGGLE, m_bRingsInUse ? 1 : 0);
    else
      SetFrame(ID_RING_TOGGLE, 1);
    SetFrame(ID_ALBUM_MARK3, 0);
  }
}

// ---- every frame ----

int StateWaiting::Process() {
  Countdown();
  if (g_pStateManager) {
    char line[StateManager::kTextLineSize];
    // The queue is emptied in one frame. Lines of a kind or screen not handled below are taken out
    // too and not shown.
    while (g_pStateManager->GetTextLineCount() > 0) {
      const uint32_t code = g_pStateManager->PopTextLine(line, sizeof line);
      // The low half of the code is the kind and the high half the screen. Code 0x00070000 is a
      // plain line for screen 7 and is not shown here, while 0 is a plain line for any screen.
      const uint32_t kind = code & 0xFFFF, screen = code >> 16;
      if (kind == 0 && (screen == 0 || screen == SCREEN_WAITING)) {
        AddChatLine(line, kLogColour);
        m_bPassLineDue = true;
      } else if (kind == ACK_WHISPER) {
        AddChatLine(line, 0xFFC800);
      } else if (kind == EVT_WHISPER) {
        AddChatLine(line, 0x00FFFF);
      } else if (kind == EVT_ROOM_CHAT) {
        AddChatLine(line, 0xDEDEDE);
      } else if (kind == EVT_ROOM_CHAT2) {
        AddChatLine(line, kLogColour);
      }
    }
  }
  // A guest lacking the room's song is told once; the flag goes up before the popup is asked for,
  // so the following frames do not ask again. m_bSongFound comes from the last RefreshCards.
  if (m_Context.Room().m_byMode != 2 && !m_bSongFound && !m_Context.IsHost() && !m_bMissingNoticeShown) {
    m_bMissingNoticeShown = true;
    Notice(plat::Lit("无法找到您所需要的歌曲，请预先下载．"));
  }
  // Done after the loop, so several plain lines in one frame bring a single pass line, placed
  // below them. The mark is cleared even when there is no text for the pass.
  if (m_bPassLineDue) {
    const uint32_t pass = m_Context.data->m_nPassFlags;
    const std::string line = pass <= kLastRoomPass ? PassLine(pass) : std::string();
    if (!line.empty()) AddChatLine(line.c_str(), kLogColour);
    m_bPassLineDue = false;
  }
  return 0;
}

int StateWaiting::Draw() {
  State::Draw();
  // The edit boxes come after the controls, so the typed text lies on top of the screen's
  // pictures.
  EditBox::DrawAll();
  return 1;
}

void StateWaiting::StartCountdown() { m_Countdown.Start(Now()); }

void StateWaiting::Countdown() {
  // One update can bring a line, the start, both or neither; a line of 0 means no second to
  // announce in this frame.
  const room::Countdown::Step step = m_Countdown.Update(Now());
  if (step.line != 0) {
    char line[64];
    std::snprintf(line, sizeof line, "Game start in %d sec", step.line);
    AddChatLine(line, kLogColour);
  }
  if (step.start) {
    const int32_t screen = room::PlayScreenOfMode(m_Context.Room().m_byMode);
    // Screen 0 means the mode has no play screen, and the player then stays in the room.
    if (screen != 0 && g_pStateManager) g_pStateManager->RequestScreen(screen);
  }
}

// ---- the cards ----

void StateWaiting::RefreshSlot(int slot) {
  const CurrentRoom& room = m_Context.Room();
  // Empty and closed slots are left untouched, and so is -1, which lets OnPacket pass the result
  // of CheckedSlot straight in.
  if (room::CheckedSlot(slot) < 0 || room.m_bySlotState[slot] != 1) return;
  PlayerCard* card = Card(slot);
  PlayerInfo* record = m_Context.Record(slot);
  if (card == nullptr || record == nullptr) return;
  card->SetTeamFrame(record->m_byTeam);
  card->SetReadyFrame(record->m_byReady);
  card->SetPlayer(record->m_szName, record->m_nLevel);
  // The own avatar was given to the card in Enter and is not set again here.
  if (record != m_Context.me) card->SetAvatar(record);
  // A guest's ready button follows his record, not his click, so an answer from the server
  // corrects it. Being unready also drops the mark that would open the note speed dialog at the
  // start.
  if (record == m_Context.me && !m_Context.IsHost()) {
    SetButtonState(ID_READY, record->m_byReady ? 1 : 0);
    if (!record->m_byReady) m_bReadyAtSongChange = false;
  }
}

void StateWaiting::RefreshCards() {
  CurrentRoom& room = m_Context.Room();
  if (Label* title = LabelOf(ID_TITLE)) title->SetText(room.m_szTitle);
  Label* songLabel = LabelOf(ID_SONG_LABEL);
  if (room.m_byMode == 2) {
    if (const AlbumRecord* album = room::FindAlbum(*m_Context.data, room.m_nAlbumId)) {
      // The name field may fill its bytes without a closing zero, so it is copied into a zeroed
      // buffer one byte longer.
      char name[sizeof album->m_szName + 1] = {};
      std::memcpy(name, album->m_szName, sizeof album->m_szName);
      if (songLabel) songLabel->SetText(name);
      room.m_byDifficulty = album->m_byClass;
    }
  } else if (const SongEntry* entry = SongList::FindSong(room.m_nSong & kSongIdMask)) {
    if (songLabel) {
      char text[128];
      const std::string title(SongTitle(*entry));
      // A song chosen by hand shows title and speed, such as "Title [128.00]" in white. A random
      // one shows only its range, in yellow, so the drawn title is not given away. Text beyond 127
      // bytes is cut.
      if ((room.m_nSong >> 28) == 0) {
        std::snprintf(text, sizeof text, "%s [%.2f]", title.c_str(),
                      static_cast<double>(kxn::HeaderView(entry->m_Header).Bpm()));
        songLabel->SetColor(0xFFFFFF);
      } else {
        std::snprintf(text, sizeof text, "%s", FormatRandomMusicRange(room.m_nSong).c_str());
        songLabel->SetColor(0xFFFF00);
      }
      songLabel->SetText(text);
    }
  }
  const room::CardsResult result = room::ComputeCards(m_Context, m_bFreePlay);
  // Stored before the early return, because Process reads it to decide on the missing song notice.
  m_bSongFound = result.songFound;
  if (result.stop) return;
  g_nPlaySetting = room.PlaySettingValue();
  SetFrame(ID_SETTING_ICON, g_nPlaySetting);
  // In this case the room is given up before the cards are drawn. The byte only picks the message;
  // a value other than 2 gets the second one.
  if (result.hostLeaves) {
    LeaveRoom(result.hostLeaveByte == 2 ? plat::Lit("您身上的G币不够用来演奏专辑哦!")
                                        : plat::Lit("旎有可以演奏的专辑."));
    return;
  }
  for (int slot = 0; slot < ROOM_SLOTS; ++slot) {
    PlayerCard* card = Card(slot);
    if (card == nullptr) continue;
    const room::CardMarks& marks = result.cards[slot];
    // The marks are taken off as well as the player, so the next one in this slot does not inherit
    // them.
    if (!marks.shown) {
      card->SetNoSongMark(0);
      card->SetGemMark(0);
      card->Clear();
      continue;
    }
    const PlayerInfo* record = m_Context.Record(slot);
    card->SetPlayer(record->m_szName, record->m_nLevel);
    card->SetMasterMark(marks.master ? 1 : 0);
    card->SetReadyFrame(marks.ready);
    // The rules may not know yet whether a player has the song or the gems. Then the old marks
    // stay: keepMarks leaves both, keepFewGems the gem mark alone.
    if (marks.keepMarks) continue;
    card->SetNoSongMark(marks.noSong ? 1 : 0);
    if (!marks.keepFewGems) card->SetGemMark(marks.fewGems ? 1 : 0);
  }
  // This asks the server to change the ready state; the card and button follow when
  // EVT_PLAYER_READY leads to RefreshSlot.
  if (result.unready) SendRequest(REQ_ROOM_READY, 0);
}

// ---- the rules' flags ----

void StateWaiting::IntersectFlags(int reset) {
  // An open song or album dialog is refreshed after the flags, since its list would otherwise keep
  // showing the old ones. With no popup, or one of another type, both casts give null and nothing
  // more happens.
  room::ComputeRoomFlags(m_Context);
  DialogBase* popup = g_pStateManager ? g_pStateManager->GetPopup() : nullptr;
  if (auto* music = dynamic_cast<DialogSelectMusic*>(popup)) music->Refresh(reset);
  if (auto* album = dynamic_cast<DialogSelectAlbum*>(popup)) album->Refresh();
}

void StateWaiting::FreePlayFlags(int reset) {
  room::ComputeFreePlayFlags(m_Context);
  DialogBase* popup = g_pStateManager ? g_pStateManager->GetPopup() : nullptr;
  if (auto* music = dynamic_cast<DialogSelectMusic*>(popup)) music->Refresh(reset);
}

void StateWaiting::ComputeFlagsByFreePlay(int reset) {
  if (m_bFreePlay)
    FreePlayFlags(reset);
  else
    IntersectFlags(reset);
}

void StateWaiting::RecomputeFlags(bool albumCheck, int reset) {
  // Album rooms leave free play out and intersect the flags; on request they also report the
  // player's song check. Other rooms choose the rule by free play and ignore albumCheck.
  if (m_Context.Room().m_byMode == 2) {
    IntersectFlags(reset);
    if (albumCheck) SendRequest(REQ_SONG_CHECK, 0);
  } else {
    ComputeFlagsByFreePlay(reset);
  }
}

void StateWaiting::SetStage(uint32_t value) {
  if (!room::IsStageValue(value)) return;
  // While a popup is open neither the room's stage nor its pictures change here. OnPopupResult
  // calls this again with the stage in the room record, which catches up.
  if (g_pStateManager && g_pStateManager->GetPopup()) return;
  m_Context.Room().m_nStage = value;
  // Two pictures share the place, so whichever is not in use is put to frame 0. A real stage's
  // value is itself the frame of the icon.
  if (!room::IsRandomStage(value)) {
    SetFrame(ID_RANDOM_STAGE, 0);
    SetFrame(ID_STAGE_ICON, static_cast<int>(value));
  } else {
    SetFrame(ID_STAGE_ICON, 0);
    SetFrame(ID_RANDOM_STAGE, 1);
  }
  if (Label* label = LabelOf(ID_STAGE_LABEL)) label->SetText(room::StageLabel(value).c_str());
  ShowStageEffects(value);
}

// Asks the server to let the player out; the screen itself is not changed here. With null no
// message is shown, as for the leave button.
void StateWaiting::LeaveRoom(const char* notice) {
  Effect(35);
  Packet packet;
  MakeEmpty(packet, REQ_ROOM_LEAVE);
  Send(packet);
  if (notice) Notice(notice);
}

void StateWaiting::OnPlayerLeft(int slot) {
  if (room::CheckedSlot(slot) < 0) return;
  const bool host = m_Context.IsHost();
  // Whoever left may have been the host, so the role is settled first. The flags follow without
  // the departed player's share, and the cards after the flags.
  if (host) ApplyHostSetup();
  RecomputeFlags(true, 0);
  RefreshCards();
  if (!host) return;
  CurrentRoom& room = m_Context.Room();
  if (room.m_byMode == 2) {
    // The new host keeps the album if he can play it himself. If not, the first one he can play
    // replaces it, and with none he leaves the room.
    if (m_Context.me->m_bySongUnavailable == 0) return;
    if (const AlbumRecord* album = room::FirstPlayableAlbum(m_Context)) {
      room.m_nAlbumId = album->m_nAlbumId;
      SendRequest(REQ_ROOM_ALBUM, 0);
    } else {
      LeaveRoom("Not available");
    }
    return;
  }
  bool none = false;
  // Three outcomes: no usable song gives a notice, 0 keeps the present song, and another value is
  // stored and then sent, since the request reads it from the room.
  const uint32_t song = room::NewHostSong(m_Context, &none);
  if (none) {
    Notice(plat::Lit("#您巳拥有音乐文件，但没有购买.请到歌曲商店购买."));
  } else if (song != 0) {
    room.m_nSong = song;
    SendRequest(REQ_ROOM_SONG, 0);
  }
}

// ---- rings ----

void StateWaiting::TakeRingsFromRoom() {
  m_bToggleSuppress = false;
  // TakeFromRoom can raise the suppress mark, which OnRingToggle uses up: one refused click then
  // leaves the button as it is. It is lowered first so no mark from an earlier call remains.
  m_bRingsInUse = m_Rings.TakeFromRoom(&m_bToggleSuppress);
  if (m_bRingsInUse) SetButtonState(ID_RING_TOGGLE, 1);
  m_Rings.BuildRoomRings(CountedFlag);
}

void StateWaiting::ShowRing(int list, int direction) {
  // Direction 0 moves nothing and only redraws the present choice; -1 and 1 go to a neighbouring
  // ring.
  m_Rings.Step(list, direction);
  const OwnedItem* item = m_Rings.Selected(list);
  g_WaitingRoomMarks.m_nChosenRing[list] = item ? m_Rings.GetIndex(list) : -1;
  ShowRingPicture(list, item ? item->m_nItemId : 0);
  char count[16] = {};
  // The count is padded to five places, so 12 becomes three spaces and "12". A count of zero
  // leaves the label empty.
  if (item && item->m_wCount != 0) std::snprintf(count, sizeof count, "%5u", item->m_wCount);
  if (Label* label = LabelOf(ID_RING_COUNT + static_cast<uint32_t>(list))) label->SetText(count);
}

void StateWaiting::ShowRoomRings() {
  // The three places are emptied first, because the room's list has entries only for rings it
  // knows.
  for (int k = 0; k < 3; ++k) ShowRingPicture(k, 0);
  for (const RingEntry& ring : m_Context.Room().m_vRings) {
    if (ring.m_byListKind < 1 || ring.m_byListKind > 3) continue;
    // Kinds 1 to 3 belong to lists 0 to 2. A ring with none left shows as empty; for the others
    // the top four bits are removed to get the item id.
    ShowRingPicture(ring.m_byListKind - 1, ring.m_wCount != 0 ? ring.m_nValue & kSongIdMask : 0);
  }
}

void StateWaiting::SendRings() {
  // With the toggle off the rings are still sent, but marked unused in the room's list, which is
  // what the packet is built from.
  if (!m_bRingsInUse) room::MarkRingsUnused(m_Context.Room().m_vRings);
  SendRequest(REQ_ROOM_RINGS, 0);
}

void StateWaiting::OnRingToggle() {
  Button* toggle = dynamic_cast<Button*>(FindControl(ID_RING_TOGGLE));
  // The click has already switched the button, so this is the new state; a refusal has to set the
  // opposite.
  const bool on = toggle && toggle->IsOn();
  if (Awaiting(REQ_ROOM_RINGS)) {
    // While the last ring request is open the click is undone from the selection: any list not at
    // index 0 counts as rings in use.
    m_bRingsInUse = m_Rings.GetIndex(0) || m_Rings.GetIndex(1) || m_Rings.GetIndex(2);
    SetButtonState(ID_RING_TOGGLE, m_bRingsInUse ? 1 : 0);
    g_MessageToast.Show("In process; Try again later", 0, 0xFFFF);
    return;
  }
  if (Awaiting()) {
    if (!m_bToggleSuppress) SetButtonState(ID_RING_TOGGLE, on ? 0 : 1);
    m_bToggleSuppress = false;
    return;
  }
  if (!m_Context.IsHost()) return;
  auto reset = [this] {
    SetButtonState(ID_RING_TOGGLE, 0);
    m_Rings.Reset();
    m_Rings.BuildRoomRings(CountedFlag);
    for (int k = 0; k < 3; ++k) ShowRing(k, 0);
  };
  // This fills the room's ring list, which the tests below read, so it must come before them.
  const bool countedRing = m_Rings.BuildRoomRings(CountedFlag);
  if (m_Context.Room().m_vRings.empty()) {
    // With no ring chosen everything is reset, but the method goes on and sends the empty list.
    // The refusals below return without sending.
    reset();
  } else {
    switch (room::DecideRingToggle(m_Context.Room(), countedRing)) {
      case room::RingToggle::Allowed:
        break;
      case room::RingToggle::RandomSong:
        g_MessageToast.Show(plat::Lit("随机选择歌曲时不能使用此功能."), 0, 0xFFFF);
        reset();
        return;
      case room::RingToggle::CoupleRoom:
        g_MessageToast.Show("Cannot use this feature", 0, 0xFFFF);
        reset();
        return;
      case room::RingToggle::VersusRoom:
        g_MessageToast.Show("Can't use power ring.", 0, 0xFFFF);
        reset();
        return;
      case room::RingToggle::ResetSilently:
        reset();
        return;
    }
  }
  // Read again rather than taken from the value at the top, because the reset above may have
  // turned the button off.
  m_bRingsInUse = toggle && toggle->IsOn();
  SendRings();
}

// ---- buttons, presses, keys ----

void StateWaiting::OnCommand(uint32_t id) {
  const CurrentRoom& room = m_Context.Room();
  const bool host = m_Context.IsHost();
  if (id == ID_LEAVE) {
    if (!Awaiting()) LeaveRoom(nullptr);
  } else if (id == ID_SONG && host) {
    Effect(34);
    if (g_pStateManager) g_pStateManager->RequestPopup(POPUP_SELECT_MUSIC, CODE_SONG, nullptr, 0);
  } else if ((id == ID_STAGE_BACK || id == ID_STAGE_FORWARD) && host) {
    if (!Awaiting() && room.m_byMode != 3) {
      const uint32_t stage =
          room::MoveStage(room.m_nStage, id == ID_STAGE_BACK ? -1 : 1, StageIconFrames(), RandomNumber);
      if (room.m_byMode == 1 || room.m_byMode == 2)
        SendRequest(REQ_ROOM_STAGE, static_cast<intptr_t>(stage));
      else
        SetStage(stage);
    }
    // The click sounds even when the move was refused.
    Effect(6);
  } else if (id == ID_TITLE_BUTTON && host) {
    // The chat box is given up while the name is typed, and OnPopupResult makes a new one for
    // CODE_TITLE whatever the answer.
    m_pChat.reset();
    if (g_pStateManager) g_pStateManager->RequestPopup(POPUP_ROOM_NAME, CODE_TITLE, plat::Lit("请输入房间名."), 0);
  } else if (id == ID_VIEWER) {
    if (g_pStateManager) g_pStateManager->RequestPopup(POPUP_PAGE_VIEWER, CODE_VIEWER, nullptr, 0);
  } else if (id >= ID_RING_BUTTON && id < ID_RING_BUTTON + 6) {
    // The six buttons are pairs of back and forward, one pair per list. The fourth has offset 3: 3
    // / 2 is list 1 and the odd offset steps forward.
    ShowRing(static_cast<int>(id - ID_RING_BUTTON) / 2, (id - ID_RING_BUTTON) % 2 ? 1 : -1);
  } else if (id == ID_ALBUM_INFO && room.m_byMode == 2) {
    Effect(34);
    const std::string album = std::to_string(room.m_nAlbumId);
    if (g_pStateManager) g_pStateManager->RequestPopup(POPUP_ALBUM_INFO, 0, album.c_str(), 0);
  } else if (id == ID_ALBUM && host && room.m_byMode == 2) {
    Effect(34);
    if (g_pStateManager) g_pStateManager->RequestPopup(POPUP_SELECT_ALBUM, CODE_ALBUM, nullptr, 0);
  } else if (id == ID_NOTE_SPEED && !host) {
    if (g_pStateManager) g_pStateManager->RequestPopup(POPUP_NOTE_SPEED, CODE_NOTE_SPEED, nullptr, 0);
  } else if (id == ID_READY) {
    Button* ready = dynamic_cast<Button*>(FindControl(ID_READY));
    // The click has already switched the button, so it is switched back while a request is open.
    if (Awaiting(REQ_ROOM_READY) || Awaiting()) {
      if (ready) ready->Toggle(0);
    } else {
      PlayerCard* card = Card(m_Context.me->m_bySlot);
      // A player marked as lacking the song cannot become ready.
      if (card && card->GetNoSongMark())
        SetButtonState(ID_READY, 0);
      else
        SendRequest(REQ_ROOM_READY, 0);
    }
  } else if (id == ID_RING_TOGGLE) {
    OnRingToggle();
  }
}

void StateWaiting::TeamPressed(int team) {
  PlayerInfo& me = *m_Context.me;
  const bool host = m_Context.IsHost();
  // A guest who is ready must first become unready to change team; the host is ready as a rule and
  // so is exempt.
  if ((host || !me.m_byReady) && !Awaiting(REQ_ROOM_TEAM) && !Awaiting()) {
    Effect(33);
    SelectRadio(ID_TEAM + static_cast<uint32_t>(team - 1), ID_TEAM, 8);
    SendRequest(REQ_ROOM_TEAM, team);
    if (host && !me.m_byReady) SendRequest(REQ_ROOM_READY, 0);
  } else if (me.m_byTeam >= 1 && me.m_byTeam <= 8) {
    // A refused press puts the selection back to the team he is in.
    SelectRadio(ID_TEAM + me.m_byTeam - 1, ID_TEAM, 8);
  }
}

void StateWaiting::OnPress(uint32_t id) {
  if (id >= ID_CARD && id < ID_CARD + ROOM_SLOTS) {
    PlayerCard* card = Card(static_cast<int>(id - ID_CARD));
    const char* name = card ? card->GetName() : nullptr;
    // Pressing a card offers its player as a whisper target, except for the player himself and for
    // names over 20 bytes.
    if (name && std::strcmp(name, m_Context.me->m_szName) != 0 && std::strlen(name) <= 20)
      m_Context.data->WhisperTargets.Add(name, true);
  } else if (id >= ID_TEAM && id < ID_TEAM + 8) {
    TeamPressed(static_cast<int>(id - ID_TEAM) + 1);
  } else if (id == ID_CHAT_TARGET || id == ID_CHAT_TARGET + 1) {
    // Both of the first two buttons select the first one and mean chat to everyone.
    SelectRadio(ID_CHAT_TARGET, ID_CHAT_TARGET, 4);
    m_Chat.SetTargetMode(CHAT_TARGET_ALL);
  } else if (id == ID_CHAT_TARGET + 2) {
    SelectRadio(id, ID_CHAT_TARGET, 4);
    // The target mode stays as it was until the popup answers; OnPopupResult then sets both mode
    // and button.
    if (g_pStateManager) g_pStateManager->RequestPopup(POPUP_ANNOUNCER, CODE_ANNOUNCER, nullptr, 0);
  } else if (id == ID_CHAT_TARGET + 3) {
    SelectRadio(id, ID_CHAT_TARGET, 4);
    if (g_pStateManager)
      g_pStateManager->RequestPopup(POPUP_WHISPER_TARGET, CODE_WHISPER, "Input Player's Nickname to whisper", 0);
  } else if (id == ID_OPTION || id == ID_OPTION + 1) {
    SelectRadio(id, ID_OPTION, 2);
    m_Context.Room().m_nOption = id == ID_OPTION + 1 ? 1 : 0;
  } else if (id == ID_START && m_Context.IsHost()) {
    if (Awaiting()) return;
    Effect(32);
    // A single player without the song stops the start. The notice carries CODE_START so that
    // closing it resets the start button.
    for (int slot = 0; slot < ROOM_SLOTS; ++slot) {
      PlayerCard* card = Card(slot);
      if (card && card->GetNoSongMark()) {
        Notice("User have no music", CODE_START);
        return;
      }
    }
    SetButtonState(ID_START, 1);
    SendRequest(REQ_GAME_START, 0);
  }
}

void StateWaiting::OnDoubleClick(uint32_t id) {
  if (id < ID_CARD || id >= ID_CARD + ROOM_SLOTS || !m_Context.IsHost() || Awaiting()) return;
  const int slot = static_cast<int>(id - ID_CARD);
  PlayerCard* card = Card(slot);
  if (card == nullptr || slot == m_Context.me->m_bySlot) return;
  const CurrentRoom& room = m_Context.Room();
  // A slot that is not drawn or is empty holds nobody, so the request goes out at once. For an
  // occupied one the host is asked first, and the slot travels in the code: slot 3 is CODE_KICK +
  // 3, which OnPopupResult takes apart again.
  if (!card->GetDrawFlag() || room.m_bySlotState[slot] == 0) {
    SendRequest(REQ_ROOM_KICK, slot);
  } else if (room.m_bySlotState[slot] == 1 && g_pStateManager) {
    g_pStateManager->RequestPopup(POPUP_CONFIRM_ALT, CODE_KICK + static_cast<uint32_t>(slot),
                                  plat::Lit("确实要强行退出吗?"), 0);
  }
}

void StateWaiting::OnHover(uint32_t id) {
  if (id < ID_CHAT_TARGET || id >= ID_CHAT_TARGET + 4 || g_pTooltip == nullptr) return;
  char text[128];
  // The four buttons use consecutive string resources from 147, so the third takes 149.
  plat::LoadStringResource(147 + (id - ID_CHAT_TARGET), text, sizeof text);
  g_pTooltip->ShowAtCursor(text, 0, 0xFFF9);
}

void StateWaiting::OnMove(uint32_t id) {
  if (g_pTooltip) g_pTooltip->Hide(0);
}

void StateWaiting::OnScrollForward(uint32_t id, intptr_t value, intptr_t delta) {
  if (id != ID_CHAT_BAR) return;
  if (ChatLog* log = dynamic_cast<ChatLog*>(FindControl(ID_CHAT_LOG))) log->Scroll(static_cast<int32_t>(delta));
}

void StateWaiting::OnScrollBack(uint32_t id, intptr_t value, intptr_t delta) {
  if (id != ID_CHAT_BAR) return;
  // The same step as scrolling forward, with its sign turned.
  if (ChatLog* log = dynamic_cast<ChatLog*>(FindControl(ID_CHAT_LOG))) log->Scroll(-static_cast<int32_t>(delta));
}

int StateWaiting::OnKeyboard() {
  EventRing* ring = GetKeyboardQueue();
  InputEvent e;
  // Both pressing and releasing are passed on, so m_Chat can tell whether a key is still held when
  // OnKeyDown asks. Other events are taken out and dropped.
  while (ring && ring->Pop(e))
    if (e.GetKind() == EVK_DOWN || e.GetKind() == EVK_UP) m_Chat.OnWatchedKey(e.GetKey(), e.GetKind() == EVK_DOWN);
  return 1;
}

void StateWaiting::OnKeyDown(uint32_t vk) {
  if (g_pStateManager && g_pStateManager->GetPopup()) return;
  vk &= 0xFF;
  // Macros come first, then the chat keys. A key that either one uses does not reach the shortcuts
  // below.
  if (m_Chat.OnMacroKey(vk, *this) || m_Chat.OnKeyDown(vk, *this)) return;
  if (vk == kVkF2) {
    const int team = room::NextFreeTeam(m_Context);
    // Goes through OnPress so that the checks of TeamPressed apply as for a click. Team 0 means
    // none is free.
    if (team != 0 && team != m_Context.me->m_byTeam) OnPress(ID_TEAM + static_cast<uint32_t>(team - 1));
  } else if (vk == kVkF3) {
    if (m_Context.IsHost())
      OnPress(ID_START);
    else
      OnCommand(ID_READY);
  } else if (vk == kVkS && m_Chat.IsCtrlHeld() && m_Chat.IsAltHeld()) {
    // OnCommand makes sure only the host gets the dialog. The held keys are then forgotten, so a
    // later S alone does not count as the same combination.
    OnCommand(ID_SONG);
    m_Chat.ClearHeldKeys();
  }
}

// ---- emoticons ----

void StateWaiting::ShowEmoticon(uint32_t code) {
  // The high half of the code is the picture and the low half the sender's slot: 0x00050002 is
  // picture 5 from slot 2. For a code without a valid picture only the sender gets the hint.
  if (code >= room::kNoEmoticon) {
    if ((code & 0xFFFF) == m_Context.me->m_bySlot)
      AddChatLine(plat::Lit("不是规定中的表情图标，请点击表情图标按钮，经确认之后再使用."), kLogColour);
    return;
  }
  const int index = static_cast<int>(code >> 16);
  // Both halves came from the network, so they are checked before the index reaches the array of
  // pictures.
  if (room::CheckedSlot(code & 0xFFFF) < 0 || index >= room::kEmoticons) return;
  m_nEmoticon = code;
  auto playing = [](const Drawable* d) { return d != nullptr && d->IsPlaying() != 0; };
  bool any = false;
  for (const Drawable* d : m_pEmoticons) any = any || playing(d);
  const bool own = playing(m_pEmoticons[index]);
  const bool starts = room::EmoticonStarts(code, own, any, m_nLastSender);
  if (!own) m_bEmoticonDue = starts;  // a playing one keeps its start as it was
}

// ---- popups and messages ----

void StateWaiting::OnPopupResult(int32_t kind, int32_t code, int32_t result, intptr_t extra) {
  switch (code) {
    case CODE_SONG:
      if (result == 1) {
        RefreshCards();
        SendRequest(REQ_ROOM_SONG, 0);
      }
      break;
    case CODE_ANNOUNCER:
      // The target returns to everyone, and the value chosen in the dialog is kept until
      // ACK_MEGAPHONE, when it is charged.
      if (result == 1) {
        SelectRadio(ID_CHAT_TARGET, ID_CHAT_TARGET, 4);
        m_Chat.SetTargetMode(CHAT_TARGET_ALL);
        CreateChatEdit();
        m_nAnnouncer = extra;
        break;
      }
      // A cancelled announcement shares the whisper case, where a result other than 1 goes back to
      // chat with everyone.
      [[fallthrough]];
    case CODE_WHISPER:
      if (result == 1) {
        SelectRadio(ID_CHAT_TARGET + 3, ID_CHAT_TARGET, 4);
        m_Chat.SetTargetMode(CHAT_TARGET_WHISPER);
      } else {
        SelectRadio(ID_CHAT_TARGET, ID_CHAT_TARGET, 4);
        m_Chat.SetTargetMode(CHAT_TARGET_ALL);
      }
      CreateChatEdit();
      break;
    case CODE_TITLE:
      CreateChatEdit();
      break;
    case CODE_READY:
      SetButtonState(ID_READY, 0);
      break;
    case CODE_START:
      SetButtonState(ID_START, 0);
      break;
    case CODE_ALBUM:
      if (result == 1) {
        RefreshCards();
        SendRequest(REQ_ROOM_ALBUM, 0);
      }
      break;
    case CODE_NOTE_SPEED:
      if (result == 1) {
        // Speeds run from 0 to 9 and anything else becomes 0, so 12 is stored as 0.
        m_Context.Room().m_bySpeed = static_cast<uint8_t>(extra >= 0 && extra <= 9 ? extra : 0);
        RefreshCards();
      }
      SetButtonState(ID_START, 0);
      break;
    default:
      if (code >= static_cast<int32_t>(CODE_KICK) && code < static_cast<int32_t>(CODE_KICK) + ROOM_SLOTS &&
          result == 1 && !Awaiting())
        SendRequest(REQ_ROOM_KICK, code - static_cast<int32_t>(CODE_KICK));
      break;
  }
  // SetStage does nothing while a popup is open, so a stage that changed meanwhile is shown now.
  SetStage(m_Context.Room().m_nStage);
  State::OnPopupResult(kind, code, result, extra);
}

void StateWaiting::OnPacket(int32_t kind, intptr_t opcode, intptr_t data, intptr_t length) {
  CurrentRoom& room = m_Context.Room();
  const bool album = room.m_byMode == 2;
  switch (opcode) {
    case ACK_MEGAPHONE:
      // -1 and -2 are refusals. From 0 up the announcement went through and the kept item is
      // charged, then forgotten so that a second answer cannot charge it again.
      if (data == -1 || data == -2) {
        Notice(data == -1 ? "Reload it" : "SERVER FULL!", 3);
      } else if (data >= 0) {
        for (const std::string& line : ChargeAnnouncement(static_cast<uint32_t>(m_nAnnouncer)))
          AddChatLine(line.c_str(), kLogColour);
        m_nAnnouncer = 0;
      }
      break;
    case EVT_ROOM_TITLE:
      if (Label* title = LabelOf(ID_TITLE)) title->SetText(room.m_szTitle);
      break;
    case EVT_PLAYER_JOINED: {
      const int slot = room::CheckedSlot(data);
      if (slot < 0) break;
      char line[128];
      std::snprintf(line, sizeof line, plat::Lit("[信息] %s进入房间."), m_Context.players[slot].m_szName);
      AddChatLine(line, kLogColour);
      RefreshSlot(slot);
      RecomputeFlags(true, 0);
      RefreshCards();
      break;
    }
    case EVT_PLAYER_LEFT: {
      const int slot = room::CheckedSlot(data);
      if (slot < 0) break;
      // A player in play state 8 is still in the room's records, so he is removed and uncounted
      // here. This comes before OnPlayerLeft, whose flags and cards must no longer include him.
      if (m_Context.players[slot].m_byPlayState == 8) {
        m_Context.players[slot].Clear();
        room.m_bySlotState[slot] = 0;
        --room.m_nPlayerCount;
      }
      OnPlayerLeft(slot);
      break;
    }
    case EVT_SLOT_CHANGED: {
      const int slot = room::CheckedSlot(data);
      PlayerCard* card = Card(slot);
      // Card gives null for a slot outside the room, so this one test also covers a bad slot
      // number.
      if (card == nullptr) break;
      // The length argument carries the kind of change: 0 opens the slot, 2 closes it, and 3 asks
      // for flags and cards to be computed anew.
      if (length == 0) {
        card->SetDrawFlag(1);
        SetFrame(ID_CLOSED_IMAGE + static_cast<uint32_t>(slot), 0);
      } else if (length == 2) {
        card->Clear();
        card->SetDrawFlag(0);
        SetFrame(ID_CLOSED_IMAGE + static_cast<uint32_t>(slot), 1);
      } else if (length == 3) {
        if (room.m_bySlotState[slot] == 0) card->SetAvatar(nullptr);
        RecomputeFlags(true, 0);
        RefreshCards();
      }
      break;
    }
    case EVT_ROOM_CHAT:
    case EVT_ROOM_CHAT2:
      ShowEmoticon(static_cast<uint32_t>(data));
      break;
    case EVT_ROOM_SONG: {
      if (m_bFreePlay) {
        SendRequest(REQ_SONG_CHECK, 0);
      } else {
        const SongEntry* entry = SongList::FindSong(room.m_nSong & kSongIdMask);
        // The song's files are there but the room's difficulty is not open to this player. He gets
        // the notice, and flags, cards and the ready mark below stay as they were.
        if (entry && (entry->m_nFlags & SONG_FILES_READY) &&
            !(entry->m_nFlags & SongDifficultyFlag(room.m_byDifficulty))) {
          Notice(plat::Lit("您巳拥有音乐文件，但没有购买.请到歌曲商店购买."));
          break;
        }
        IntersectFlags(1);
        RefreshCards();
      }
      // A guest who was ready before the song changed may have the wrong note speed, so the mark
      // makes ACK_GAME_START open that dialog.
      if (m_Context.me->m_byReady && !m_Context.IsHost() && data != 0) m_bReadyAtSongChange = true;
      break;
    }
    case EVT_ROOM_STAGE:
      SetStage(static_cast<uint32_t>(data));
      break;
    case EVT_PLAYER_TEAM:
    case EVT_PLAYER_ITEM:
    case EVT_PLAYER_READY:
      RefreshSlot(room::CheckedSlot(data));
      break;
    case ACK_GAME_START:
      StartCountdown();
      if (m_bReadyAtSongChange) OnCommand(ID_NOTE_SPEED);
      // The settings are locked for the length of the countdown, so that song, stage, rings and
      // places stay as they were when the start was granted.
      if (m_Context.IsHost()) {
        for (uint32_t id : {ID_START, ID_SONG, ID_ALBUM, ID_STAGE_BACK, ID_STAGE_FORWARD, ID_RING_TOGGLE})
          Enable(id, false);
        for (uint32_t i = 0; i < 6; ++i) Enable(ID_RING_BUTTON + i, false);
        for (int slot = 0; slot < ROOM_SLOTS; ++slot) Enable(ID_CARD + static_cast<uint32_t>(slot), false);
      } else {
        Enable(ID_READY, false);
      }
      for (uint32_t id : {ID_LEAVE, ID_CHAT_TARGET + 2, ID_CHAT_TARGET + 3, ID_TITLE_BUTTON}) Enable(id, false);
      break;
    case EVT_BACK_TO_ROOM: {
      // Only the return of this player himself resets the room; the same event for someone else is
      // ignored.
      if (room::CheckedSlot(data) < 0 || data != m_Context.me->m_bySlot) break;
      for (int slot = 0; slot < ROOM_SLOTS; ++slot) {
        if (room.m_bySlotState[slot] != 1) continue;
        if (slot == m_Context.me->m_bySlot) {
          m_Context.me->SetReady(m_Context.IsHost() ? 1 : 0);
          m_Context.me->ResetScore(true);
          // The own data lives in m_Context.me, so the copy in the slot array is emptied.
          m_Context.players[slot].Clear();
        } else if (m_Context.players[slot].m_byPlayState == 8) {
          m_Context.players[slot].Clear();
          room.m_bySlotState[slot] = 0;
          // Outside album rooms the player count is lowered here; in an album room this step
          // leaves it alone.
          if (!album) --room.m_nPlayerCount;
          OnPlayerLeft(slot);
        } else {
          PlayerInfo& player = m_Context.players[slot];
          if (player.m_byMaster) player.SetReady(1);
          player.ResetScore(true);
        }
      }
      // Drawn after the loop, when the ready states and scores of the whole room have been reset.
      for (int slot = 0; slot < ROOM_SLOTS; ++slot) RefreshSlot(slot);
      room.m_nLoadedCount = 0;
      room.m_nPlayersInGame = 0;
      break;
    }
    case EVT_ROOM_RINGS:
      if (m_Context.IsHost()) {
        // An empty list means no ring is in use any more: the host's choice starts over, and the
        // lowered mark makes ApplyHostSetup treat the toggle as never sent.
        if (room.m_vRings.empty()) {
          m_Rings.Reset();
          for (int k = 0; k < 3; ++k) ShowRing(k, 0);
          m_bRingsSent = false;
          Enable(ID_RING_TOGGLE, true);
        }
      } else {
        ShowRoomRings();
      }
      // Rings can switch free play on or off, and with it the rule for the song flags, so all
      // three are redone in this order.
      m_bFreePlay = room::FreePlayFlag(room, CountedFlag);
      SetFrame(ID_FREE_PLAY, m_bFreePlay ? 1 : 0);
      if (m_bFreePlay)
        SendRequest(REQ_SONG_CHECK, 0);
      else
        IntersectFlags(1);
      RefreshCards();
      break;
    case EVT_PLAYER_SONG_UNAVAILABLE:
      if (!album) FreePlayFlags(1);
      RefreshCards();
      break;
    case EVT_ROOM_ALBUM:
      RefreshAlbumInfo();
      IntersectFlags(1);
      SendRequest(REQ_SONG_CHECK, 0);
      if (m_Context.me->m_byReady && !m_Context.IsHost() && data != 0) m_bReadyAtSongChange = true;
      break;
    case EVT_PLAYER_SONGS:
      IntersectFlags(1);
      RefreshCards();
      break;
    case EVT_ANNOUNCE:
      AddAnnouncementBalloons(dynamic_cast<BalloonList*>(FindControl(ID_BALLOONS)));
      break;
    default:
      break;
  }
}

void StateWaiting::SendRequest(uint32_t opcode, intptr_t value) {
  const CurrentRoom& room = m_Context.Room();
  Packet packet;
  switch (opcode) {
    case REQ_ROOM_CHAT:
    case REQ_WHISPER:
    case REQ_ROOM_TITLE:
      m_Chat.Send(opcode, *this);
      return;
    case REQ_ROOM_SONG:
      // Song and album requests are dropped while another is open. The choice stays in the room
      // record, and the other requests have no such test here.
      if (Awaiting()) return;
      MakeRoomSong(packet, room.m_nSong, room.m_byDifficulty, room.m_bySpeed);
      break;
    case REQ_ROOM_STAGE:
      MakeRoomStage(packet, static_cast<uint32_t>(value));
      break;
    case REQ_ROOM_TEAM:
      // A value of 0 stands for the team already in the player's record, as EnableByRole uses it.
      MakeRoomTeam(packet, static_cast<uint8_t>(value != 0 ? value : m_Context.me->m_byTeam));
      break;
    case REQ_ROOM_ITEM:
      MakeRoomItem(packet, static_cast<uint32_t>(value));
      break;
    case REQ_ROOM_KICK:
      if (room::CheckedSlot(value) < 0) return;
      MakeRoomKick(packet, static_cast<uint8_t>(value));
      break;
    case REQ_ROOM_RINGS:
      MakeRoomRings(packet, room.m_vRings);
      break;
    case REQ_SONG_CHECK: {
      const uint8_t byte = room::SongCheckValue(m_Context);
      // The answer is also kept in the own record, where OnPlayerLeft looks to see whether a new
      // host can play the album.
      m_Context.me->SetSongUnavailable(byte);
      MakeSongCheck(packet, byte);
      break;
    }
    case REQ_ROOM_ALBUM:
      if (Awaiting()) return;
      MakeRoomAlbum(packet, room.m_nAlbumId, room.m_bySpeed);
      break;
    case REQ_ROOM_READY:
    case REQ_GAME_START:
    case REQ_ROOM_LEAVE:
      MakeEmpty(packet, static_cast<uint16_t>(opcode));
      break;
    default:
      return;
  }
  Send(packet);
}
