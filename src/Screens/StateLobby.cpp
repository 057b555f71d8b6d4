// The lobby screen: the shell over the lobby's rules and the chat input.
#include "Screens/StateLobby.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Avatar/AvatarView.h"
#include "Controls/Button.h"
#include "Controls/Control.h"
#include "Controls/EditBox.h"
#include "Controls/Label.h"
#include "Controls/NoticePopup.h"
#include "Controls/ScrollBar.h"
#include "Controls/TextPopup.h"
#include "Display/DXSurface.h"
#include "Display/Display.h"
#include "Display/DisplayManager.h"
#include "Display/Drawable.h"
#include "Display/SurfaceManager.h"
#include "Input/Input.h"
#include "Input/InputManager.h"
#include "Interface/StateManager.h"
#include "Network/GameClient.h"
#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "Network/Protocol.h"
#include "Network/ProtocolRoom.h"
#include "Network/ProtocolShop.h"
#include "Platform/StringTable.h"
#include "Platform/Text.h"
#include "Screens/ChatDialogs.h"
#include "Screens/GameWidget.h"
#include "Screens/RoomRow.h"
#include "Screens/StateMyItems.h"
#include "Screens/ScreenApp.h"
#include "Screens/ScreenHelpers.h"
#include "Screens/TutorialStart.h"
#include "Screens/ViewerDialogs.h"
#include "Screens/WebScreens.h"
#include "Songs/SongList.h"
#include "Sound/SoundManager.h"
#include "Utility/AppServices.h"
#include "Utility/Timer.h"
#include "Web/WebCtrl.h"
#include "Web/WebPageAddress.h"
#include "Web/WebPages.h"

namespace {

constexpr uint32_t kInputMode = 0x31E;
constexpr int kLobbyMusic = 2;
// With the name still unknown, Process repeats the entry request at this interval, measured from
// m_dwEnterTime.
constexpr uint32_t kEnterRetryMs = 3000;
// A join request blocks further row clicks for at most this long; Process lifts the block
// afterwards, so a reply that does not come cannot lock the rows.
constexpr uint32_t kJoinPendingMs = 2000;
constexpr uint32_t kNetworkNoticeText = 32;  // "网络不稳定,请稍后再连接."
constexpr int kChatBoxMax = 46;
// Indexed by id - ID_TARGET_ALL in OnHover, so the order must follow the four consecutive target
// ids: ID_TARGET_WHISPER is 3 above the first and gets text 150.
constexpr uint32_t kTooltipTexts[4] = {147, 148, 149, 150};
constexpr uint32_t kNoticeColour = 0x129FC9;
constexpr plat::Rect kUserListRect{626, 63, 796, 565};

// Milliseconds as an unsigned value. Callers compare differences, which stay right when the
// counter wraps: a mark of 0xFFFFFF00 and a time of 0x100 are 0x200, or 512 ms, apart. Without a
// timer it stays 0 and no timeout elapses.
uint32_t Now() { return g_pTickTimer != nullptr ? g_pTickTimer->GetTime() : 0; }

void PlayEffect(int slot) {
  if (g_pSoundManager) g_pSoundManager->PlayEffect(slot, 0);
}

// With no application services registered, the window counts as active.
bool WindowActive() {
  const AppServices* app = GetAppServices();
  return app == nullptr || app->IsActive();
}

// A filled name is the sign that the player's own data is in. Until then Process repeats the entry
// request and clicks on room rows are ignored.
bool NameKnown() { return g_MyInfo.m_szName[0] != 0; }

using screens::SendEmpty;

}  // namespace

StateLobby::StateLobby() = default;
StateLobby::~StateLobby() = default;

// Looked up afresh on each call, so no pointer outlives the controls. Null when the layout has no
// such control or it is of another type; callers test for that.
ChatLog* StateLobby::GetChatLog() { return dynamic_cast<ChatLog*>(FindControl(ID_CHAT_LOG)); }

bool StateLobby::Pending() const { return g_pGameClient != nullptr && g_pGameClient->IsPending(0); }

// The code comes back in OnPopupResult. The default 0 matches none of the lobby's own codes, so it
// ends in the default case there, which restores a missing chat box.
void StateLobby::RequestNotice(const std::string& text, uint32_t code) {
  if (g_pStateManager) g_pStateManager->RequestPopup(POPUP_MESSAGE, code, text.c_str(), 0);
}

int StateLobby::Enter(int32_t screen, intptr_t arg) {
  // The base class goes first because everything below looks up the screen's controls; if it
  // refuses, nothing of the lobby is set up.
  if (!State::Enter(screen, arg)) return 0;
  for (int i = 0; i < LOBBY_ROWS; ++i) {
    // Row ids are consecutive, so row i has the id ID_ROW_FIRST + i. A control that is absent or
    // of another type leaves a null entry, which the users of Row() skip.
    m_pRows[i] = dynamic_cast<RoomRow*>(FindControl(ID_ROW_FIRST + static_cast<uint32_t>(i)));
    if (m_pRows[i] != nullptr) m_RowRects[i] = m_pRows[i]->GetRect();
  }
  m_pFirstRow = nullptr;
  // Draw walks m_vControls in this same order and paints the row backgrounds just before this
  // control, so it must be the first row in the list, which need not be row 0.
  for (const Control* control : m_vControls) {
    if (dynamic_cast<const RoomRow*>(control) != nullptr) {
      m_pFirstRow = control;
      break;
    }
  }
  // The rows stay as they are until the reply arrives in OnPacket, which fills them through
  // RefreshRooms.
  SendEmpty(REQ_ROOM_LIST);
  if (g_pInputManager) {
    g_pInputManager->SetMode(kInputMode);
    if (Input* input = g_pInputManager->GetInput()) input->Acquire();
  }
  EnableInputQueues(1, 1);
  // If the window is inactive no chat box is made here; Process creates it once the window is
  // active and no popup is up.
  if (WindowActive()) {
    // After the window was away the box it kept is made active again; otherwise a new one.
    if (TakeDeactivated() && m_pChatEdit)
      m_pChatEdit->SetFocus();
    else
      CreateChatEdit();
  }
  if (g_pSoundManager) g_pSoundManager->PlayBgm(kLobbyMusic, 1);

  // Both images come out of the archive, so it has to be open around the loads. If it cannot be
  // opened, the pointers stay null and the two row-drawing methods return early.
  if (g_pSurfaceManager && g_pStateManager && g_pStateManager->OpenArchive(1)) {
    g_pSurfaceManager->LoadSurface(&m_pHoverFrame, "Room_MOver.kxs", 1, 0);
    g_pSurfaceManager->LoadSurface(&m_pRowFrame, "Room_ButtonRoom.kxs", 1, 0);
    g_pStateManager->CloseArchive(1);
  }
  if (auto* name = dynamic_cast<Label*>(FindControl(ID_NAME))) {
    // Both labels are placed from the name's layout position, read before the name itself is
    // moved. With the name at (100, 200), the rank goes to (161, 178) and the name to (101, 203);
    // the rank also takes over the name's size.
    Rect r = name->GetRect();
    if (auto* rank = dynamic_cast<Label*>(FindControl(ID_RANK))) {
      rank->SetRect(Rect{r.left + 61, r.top - 22, r.right + 61, r.bottom - 22});
      rank->SetOutline(0, 3, 4);
    }
    name->SetRect(Rect{r.left + 1, r.top + 3, r.right + 1, r.bottom + 3});
    name->SetOutline(0, 3, 4);
  }
  SetButtonState(ID_TARGET_ALL, 1);
  // Each visit starts unfiltered; this also puts the pager in its ALL mode, so buttons and list
  // agree.
  SetFilterButtons(false);
  if (ChatLog* log = GetChatLog()) {
    if (auto* bar = dynamic_cast<ScrollBar*>(FindControl(ID_CHAT_BAR))) {
      log->SetScrollBar(bar);
      bar->SetRange(0, 0);
    }
  }
  // Without a name the labels wait for ACK_LOBBY_ENTER, which calls the same method.
  if (NameKnown()) ShowPlayerInfo();
  ShowChannel();
  OpenUserList();
  // Starts the retry clock for the entry request.
  m_dwEnterTime = Now();
  SendEmpty(REQ_GEM_BALANCE);
  return 1;
}

// Undoes Enter. The base class comes last, since the controls and images used until then go with
// the screen; the cached pointers are cleared first so that none is left dangling.
int StateLobby::Leave() {
  ReleaseInputQueues();
  if (g_pInputManager) g_pInputManager->SetMode(0);
  if (plat::WindowHandle window = EditBox::MainWindow()) SetImeNativeMode(window, false);
  DestroyChatEdit();
  CloseUserList();
  if (g_pTooltip) g_pTooltip->Hide(0);
  m_pHoverFrame = m_pRowFrame = nullptr;        // the screen's image group goes with the screen
  for (RoomRow*& row : m_pRows) row = nullptr;  // the controls go with the screen
  m_pFirstRow = nullptr;
  return State::Leave();
}

int StateLobby::Process() {
  const uint32_t now = Now();
  // Each time the interval passes without a name, the mark moves on and one step is taken. With
  // the try count at 0 and entry at 10000, requests go out at 13000 and 16000, and the notice is
  // asked for at 19000. The count lives in g_GameData, so it outlasts this visit.
  if (!NameKnown() && now - m_dwEnterTime >= kEnterRetryMs) {
    m_dwEnterTime = now;
    if (g_GameData.m_nLobbyEnterTries < 2) {
      SendEmpty(REQ_LOBBY_ENTER);
      ++g_GameData.m_nLobbyEnterTries;
    } else {
      char text[256] = {};
      plat::LoadStringResource(kNetworkNoticeText, text, sizeof text);
      RequestNotice(text, POPUP_CODE_DISCONNECT_ALT);
    }
  }
  // The comparison is strict: at exactly 2000 ms the block still holds, at 2001 it is gone.
  if (m_nJoinPending != 0 && now - m_dwJoinTime > kJoinPendingMs) m_nJoinPending = 0;
  TakeTextLines();
  // The chat box comes back once no popup is open or asked for, whatever the popup answered (a
  // popup may also close without an answer).
  if (!m_pChatEdit && g_pStateManager != nullptr && g_pStateManager->GetPopupId() == 0 &&
      g_pStateManager->GetNextPopupId() == 0 && WindowActive())
    CreateChatEdit();
  return 0;
}

// Empties the queue of text lines into the chat log. Lines meant for another screen are taken off
// and dropped, so they do not turn up here later.
void StateLobby::TakeTextLines() {
  if (!g_pStateManager) return;
  char text[StateManager::kTextLineSize];
  while (g_pStateManager->GetTextLineCount() > 0) {
    const uint32_t code = g_pStateManager->PopTextLine(text, sizeof text);
    // The code packs two values: the kind in the low 16 bits and the screen in the high 16. For
    // example, 0x00050012 is kind 0x12 for screen 5.
    const uint32_t kind = code & 0xFFFF, screen = code >> 16;
    switch (kind) {
      case 0:
        // A general notice may name no screen at all (0) and is then shown as well.
        if (screen == 0 || screen == SCREEN_LOBBY) AddChatLine(text, kNoticeColour);
        break;
      case EVT_LOBBY_CHAT:
        if (screen == SCREEN_LOBBY) AddChatLine(text, 0xDEDEDE);
        break;
      case EVT_LOBBY_CHAT2:
        if (screen == SCREEN_LOBBY) AddChatLine(text, kNoticeColour);
        break;
      // Whispers, both the player's own and those received, are shown whatever screen the code
      // names.
      case ACK_WHISPER:
        AddChatLine(text, 0xFFC800);
        break;
      case EVT_WHISPER:
        AddChatLine(text, 0x00FFFF);
        break;
      default:
        break;
    }
  }
}

// Throws the queued key events away unread; the lobby acts on keys through OnKeyDown.
int StateLobby::OnKeyboard() {
  if (EventRing* ring = GetKeyboardQueue()) ring->Clear();
  return 1;
}

// Paints back to front: the controls in list order with the row backgrounds slipped in before the
// first row, then the hover frame, then the edit boxes on top. While the window is inactive
// nothing is drawn, but the result is still 1.
int StateLobby::Draw() {
  const AppServices* app = GetAppServices();
  if (app && !app->IsActive()) return 1;
  Display* display = g_pDisplayManager ? g_pDisplayManager->GetDisplay() : nullptr;
  DXSurface* back = display ? display->GetBackBuffer() : nullptr;
  for (Control* control : m_vControls) {
    // The rows' backgrounds go under the rows.
    if (control == m_pFirstRow) DrawRowBackgrounds(back);
    control->Draw(back);
  }
  DrawRowHover(back);
  EditBox::DrawAll();
  return 1;
}

void StateLobby::DrawRowBackgrounds(DXSurface* back) {
  if (m_pRowFrame == nullptr || back == nullptr) return;
  for (int i = 0; i < LOBBY_ROWS; ++i) {
    RoomRow* row = Row(i);
    // Only a visible row that holds a room gets a background, so the unused rows of a short page
    // stay bare.
    if (row == nullptr || row->GetRoom() == nullptr || !row->GetDrawFlag()) continue;
    // One surface serves all the rows, so its frame has to be chosen anew before each draw.
    m_pRowFrame->SetFrame(row->GetRoom()->m_wRowWord != 0 ? 1 : 0);
    m_pRowFrame->Draw(back, m_RowRects[i].left, m_RowRects[i].top);
  }
}

// Works from the rectangles saved on entry, not from the rows' contents, so a row without a room
// is framed too. An open popup suppresses the frame, since the rows beneath it are not what the
// cursor is pointing at.
void StateLobby::DrawRowHover(DXSurface* back) {
  if (m_pHoverFrame == nullptr || back == nullptr || g_pInputManager == nullptr) return;
  if (g_pStateManager && g_pStateManager->GetPopup() != nullptr) return;
  for (const Rect& r : m_RowRects) {
    if (GameWidget::CursorIn(r)) {
      // The frame starts two pixels up and left of the row. The first match ends the search, so
      // one frame at most is drawn.
      m_pHoverFrame->Draw(back, r.left - 2, r.top - 2);
      return;
    }
  }
}

// Replaces whatever box there was, so repeated calls leave a single one. If the placeholder is
// missing or creation fails, m_pChatEdit stays null and Process tries again on a later pass.
void StateLobby::CreateChatEdit() {
  DestroyChatEdit();
  Control* place = FindControl(ID_CHAT_PLACE);
  if (place == nullptr) return;
  Rect r = place->GetRect();
  r.right += 50;
  auto box = std::make_unique<EditBox>();
  if (!box->Create(EditBox::MainWindow(), r, 0, 0xFFFFFF, EditBox::kTransparent, 12, 0, 400)) return;
  box->SetMaxLength(kChatBoxMax);
  // The main window takes the keyboard back from a page (a pick on the user list focused it).
  if (GetFocusedWebCtrl() != 0) FocusWebCtrl(0);
  box->SetFocus();
  // Handed over only once fully set up; until here an early return destroys the new box by itself.
  m_pChatEdit = std::move(box);
}

void StateLobby::DestroyChatEdit() { m_pChatEdit.reset(); }

void StateLobby::AddChatLine(const char* text, uint32_t colour) {
  if (ChatLog* log = GetChatLog()) log->AddLine(text, colour);
}

// Clears the rows first, so a page with fewer rooms than the last leaves no old ones behind.
// VisibleRooms yields indices into the room table, and the rows keep pointers into that table
// rather than copies, so this must run after each change to the rooms, page or filter.
void StateLobby::RefreshRooms() {
  for (int i = 0; i < LOBBY_ROWS; ++i)
    if (RoomRow* row = Row(i)) row->SetRoom(nullptr);
  const std::vector<int> rooms = m_Pager.VisibleRooms(g_GameData.m_Rooms, g_GameData.m_nRoomCount);
  for (size_t i = 0; i < rooms.size(); ++i)
    if (RoomRow* row = Row(static_cast<int>(i))) row->SetRoom(&g_GameData.m_Rooms[rooms[i]]);
}

// Turns the page in the pager only; the caller refreshes the rows when the result is true.
bool StateLobby::MovePage(bool forward) {
  return m_Pager.MovePage(forward, g_GameData.m_Rooms, g_GameData.m_nRoomCount);
}

// Of the two buttons, just the one that would undo the current state is shown and enabled: with
// the filter on that is ID_FILTER_OFF, at frame 1. The pager follows, but the rows do not change
// until the caller runs RefreshRooms.
void StateLobby::SetFilterButtons(bool filterOn) {
  const uint32_t enabled = filterOn ? ID_FILTER_OFF : ID_FILTER_ON;
  const uint32_t disabled = filterOn ? ID_FILTER_ON : ID_FILTER_OFF;
  if (Control* on = FindControl(enabled)) {
    on->SetEnabled(1);
    on->SetDrawFlag(1);
    if (Drawable* d = on->GetDrawable()) d->SetFrame(filterOn ? 1 : 0, 0);
  }
  if (Control* off = FindControl(disabled)) {
    off->SetEnabled(0);
    off->SetDrawFlag(0);
    // The hidden button goes back to its resting state and frame, so it does not reappear looking
    // pressed.
    if (auto* button = dynamic_cast<Button*>(off)) button->SetState(0);
    if (Drawable* d = off->GetDrawable()) d->SetFrame(0, 0);
  }
  m_Pager.SetFilter(filterOn ? RoomPager::WAITING : RoomPager::ALL);
}

// CheckRoomJoin makes the decision and this method carries out its side effects: sound, current
// room, song flag, notice, popup. It sends nothing itself. Both refusals are negative, so the
// caller can test for room >= 0 before sending the join.
int StateLobby::CheckJoin(uint32_t rowId) {
  RoomRow* row = dynamic_cast<RoomRow*>(FindControl(rowId));
  if (row == nullptr) return -1;
  const JoinDecision d = CheckRoomJoin(row->GetRoom(), row->GetDrawFlag() != 0, row->IsJoinable(), g_MyInfo.m_nLevel,
                                       g_GameData.PlanetAlbums());
  if (d.hiddenRow) PlayEffect(14);
  if (d.setsCurrentRoom) g_GameData.m_Room.m_nNumber = d.room;
  if (d.songUnavailable >= 0) g_MyInfo.SetSongUnavailable(static_cast<uint8_t>(d.songUnavailable));
  if (!d.notice.empty()) RequestNotice(d.notice);
  switch (d.kind) {
    case JoinDecision::Join:
      return static_cast<int>(d.room);
    case JoinDecision::AskPassword:
      DestroyChatEdit();
      // The row's id travels as the popup's code. It equals none of the lobby's own codes, so the
      // answer lands in the default case of OnPopupResult, which brings the chat box back.
      if (g_pStateManager) g_pStateManager->RequestPopup(POPUP_ROOM_PASSWORD, rowId, "Enter PW.", 0);
      return -2;
    case JoinDecision::AlbumInfo: {
      const std::string id = std::to_string(row->GetRoom()->m_nAlbumId);
      if (g_pStateManager) g_pStateManager->RequestPopup(POPUP_ALBUM_INFO, 0, id.c_str(), 0);
      return -1;
    }
    default:
      return -1;
  }
}

void StateLobby::QuickJoin() {
  const std::vector<int> candidates =
      QuickJoinCandidates(g_GameData.m_Rooms, g_GameData.m_nRoomCount, g_MyInfo.m_nLevel, g_GameData.PlanetAlbums());
  if (candidates.empty()) {
    g_MessageToast.Show("No waiting room.", 0, 0xFFFF);
    g_MessageToast.MoveTo(459, 429);
    g_MessageToast.SetTimeout(2000);
    return;
  }
  // A random pick by remainder: with three candidates and a rand() of 7, 7 % 3 = 1 takes the
  // second. The list was checked for being empty above, as a remainder by zero is undefined. The
  // chosen table index serves as the room number.
  const int index = candidates[static_cast<size_t>(std::rand()) % candidates.size()];
  g_GameData.m_Room.m_nNumber = static_cast<uint32_t>(index);
  m_nJoinPending = 1;
  m_dwJoinTime = Now();
  if (!Pending()) SendRequest(REQ_ROOM_JOIN, index);
}

// The leading :: reaches the free function; without it the method would call itself endlessly.
void StateLobby::StartTutorial() { ::StartTutorial(); }

void StateLobby::ShowPlayerInfo() {
  ControlDef record;
  record.player = &g_MyInfo;
  SetupAvatarView(ID_AVATAR, record);
  // The name may fill its array with no terminating zero, so the length is bounded by the array's
  // size.
  const std::string name(g_MyInfo.m_szName, strnlen(g_MyInfo.m_szName, sizeof g_MyInfo.m_szName));
  if (auto* label = dynamic_cast<Label*>(FindControl(ID_NAME)))
    label->SetText(NameLabelText(g_MyInfo.m_nLevel, name.c_str(), [](const std::string& text) {
                     return GetTextWidth(text.c_str(), static_cast<int>(text.size()));
                   }).c_str());
  if (auto* label = dynamic_cast<Label*>(FindControl(ID_RANK)))
    label->SetText(RankLabelText(g_GameData.m_nRanking).c_str());
}

// The images' frames are shifted by one, so digit d is frame d + 1, and the zero-based channel is
// shown counting from 1. Channel 11 appears as 12: units frame 3, tens frame 2. A planet outside
// the known range leaves its image unchanged.
void StateLobby::ShowChannel() {
  const int32_t planet = g_GameData.m_nPlanet;
  const int32_t channel = g_GameData.m_nChannel;
  auto show = [this](uint32_t id, int frame) {
    if (Control* c = FindControl(id))
      if (Drawable* d = c->GetDrawable()) d->SetFrame(frame, 0);
  };
  if (planet >= 0 && planet < PLANET_COUNT) show(ID_PLANET, planet + 1);
  show(ID_CHANNEL_UNITS, (channel + 1) % 10 + 1);
  show(ID_CHANNEL_TENS, (channel + 1) / 10 % 10 + 1);
}

// Sends one acceptance for each gift marked through SelectGift and drops it from the local list at
// once, without waiting for a reply.
void StateLobby::AcceptGifts() {
  for (uint32_t id : m_Gifts.Take()) {
    SendRequest(REQ_GIFT_ACCEPT, id);
    auto& gifts = g_GameData.m_vGifts;
    for (auto it = gifts.begin(); it != gifts.end(); ++it) {
      if (it->m_nGiftId == id) {
        gifts.erase(it);
        // erase() has invalidated the iterator, so the loop must end here.
        break;
      }
    }
  }
  // Taken from the list itself, so count and list cannot drift apart.
  g_GameData.m_nGiftCount = static_cast<uint32_t>(g_GameData.m_vGifts.size());
}

// Sorted by the code the popup was requested with, not by its kind. The base class gets the result
// in every case, after the lobby's own handling.
void StateLobby::OnPopupResult(int32_t kind, int32_t code, int32_t result, intptr_t extra) {
  switch (code) {
    case CODE_ANNOUNCER:
      if (result == 0 || result == 1) {
        SelectRadio(ID_TARGET_ALL, ID_TARGET_ALL, 4);
        m_Chat.SetTargetMode(CHAT_TARGET_ALL);
        CreateChatEdit();
        // Kept for OnMegaphone, which turns it into the charge lines once the server accepts the
        // announcement.
        if (result == 1) m_nAnnouncer = static_cast<uint32_t>(extra);
      }
      break;
    case CODE_WHISPER:
      // A confirmed name keeps the whisper target, while 0 falls back to everyone. With other
      // results the target is left alone and Process restores the chat box.
      if (result == 1) {
        SelectRadio(ID_TARGET_WHISPER, ID_TARGET_ALL, 4);
        m_Chat.SetTargetMode(CHAT_TARGET_WHISPER);
        CreateChatEdit();
      } else if (result == 0) {
        SelectRadio(ID_TARGET_ALL, ID_TARGET_ALL, 4);
        m_Chat.SetTargetMode(CHAT_TARGET_ALL);
        CreateChatEdit();
      }
      break;
    case CODE_WELCOME:
      if (result == 1) StartTutorial();
      break;
    case CODE_CREATE_ROOM:
    // Nothing to do here: the chat box removed for these popups is restored by Process once they
    // are gone.
    case CODE_KEY_CONFIG:
      break;
    default:
      if (!m_pChatEdit) CreateChatEdit();
      break;
  }
  State::OnPopupResult(kind, code, result, extra);
}

// Works in three stages: the room rows, the commands that are allowed while a request is pending,
// and, after the Pending() test, those that have to wait for it.
void StateLobby::OnCommand(uint32_t id) {
  if (id >= ID_ROW_FIRST && id < ID_ROW_FIRST + LOBBY_ROWS) {
    if (Pending() || !NameKnown()) return;
    const int room = CheckJoin(id);
    // The second test stops a quick double click from sending two joins.
    if (room >= 0 && m_nJoinPending == 0) {
      m_nJoinPending = 1;
      m_dwJoinTime = Now();
      SendRequest(REQ_ROOM_JOIN, room);
    }
    return;
  }
  switch (id) {
    case ID_PAGE_BACK:
    case ID_PAGE_FORWARD:
      PlayEffect(6);
      if (MovePage(id == ID_PAGE_FORWARD)) RefreshRooms();
      return;
    case ID_FILTER_ON:
    case ID_FILTER_OFF:
      SetFilterButtons(id == ID_FILTER_ON);
      RefreshRooms();
      return;
    case ID_KEY_CONFIG:
      DestroyChatEdit();
      if (plat::WindowHandle window = EditBox::MainWindow()) SetImeNativeMode(window, false);
      if (g_pStateManager) g_pStateManager->RequestPopup(POPUP_KEY_CONFIG, CODE_KEY_CONFIG, nullptr, 0);
      return;
    case ID_QUICK_JOIN:
      QuickJoin();
      return;
    case ID_TUTORIAL:
      StartTutorial();
      return;
    default:
      break;
  }
  // The commands below leave the lobby or open room creation, so they are ignored while the
  // connection still owes a reply.
  if (Pending()) return;
  switch (id) {
    case ID_BACK:
      PlayEffect(35);
      SendEmpty(REQ_LOBBY_LEAVE);
      break;
    case ID_CREATE: {
      bool playable = false;
      // One song suffices, but it must have both flags: its files ready and the DIFF1 chart.
      for (const SongEntry& song : g_GameData.m_vSongs)
        if ((song.m_nFlags & SONG_FILES_READY) && (song.m_nFlags & SONG_FLAG_DIFF1)) playable = true;
      if (!playable) {
        RequestNotice("Valid Music Files not found");
        break;
      }
      DestroyChatEdit();
      PlayEffect(1);
      if (g_pStateManager) g_pStateManager->RequestPopup(POPUP_CREATE_ROOM, CODE_CREATE_ROOM, nullptr, 0);
      break;
    }
    case ID_COMMUNITY2:
    case ID_MUSIC_SHOP:
    case ID_ITEM_SHOP:
    case ID_MY_ITEMS:
    case ID_COMMUNITY:
    case ID_WEB_FEATURE: {
      // Both community buttons lead to the same screen; this flag is what sets the second one
      // apart.
      if (id == ID_COMMUNITY2) g_bCommunityOpensBoard = true;
      const int32_t screen = id == ID_MUSIC_SHOP    ? SCREEN_MUSIC_SHOP
                             : id == ID_ITEM_SHOP   ? SCREEN_ITEM_SHOP
                             : id == ID_MY_ITEMS    ? SCREEN_MY_ITEMS
                             : id == ID_WEB_FEATURE ? SCREEN_SONORATH
                                                    : SCREEN_COMMUNITY;
      PlayEffect(10);
      if (g_pStateManager) g_pStateManager->RequestScreen(screen);
      SendEmpty(REQ_LOBBY_AWAY);
      break;
    }
    default:
      break;
  }
}

void StateLobby::OnPress(uint32_t id) {
  switch (id) {
    case ID_TARGET_ALL:
    // The friends button behaves exactly like everyone: the radio mark goes to ID_TARGET_ALL and
    // the chat mode to CHAT_TARGET_ALL.
    case ID_TARGET_FRIENDS:
      SelectRadio(ID_TARGET_ALL, ID_TARGET_ALL, 4);
      m_Chat.SetTargetMode(CHAT_TARGET_ALL);
      break;
    case ID_TARGET_ANNOUNCER:
      // The mark moves at once, but the chat mode stays as it was; OnPopupResult settles both when
      // the popup answers. The last two arguments give the group's first id and its size of four.
      SelectRadio(ID_TARGET_ANNOUNCER, ID_TARGET_ALL, 4);
      DestroyChatEdit();
      if (g_pStateManager) g_pStateManager->RequestPopup(POPUP_ANNOUNCER, CODE_ANNOUNCER, nullptr, 0);
      break;
    case ID_TARGET_WHISPER:
      SelectRadio(ID_TARGET_WHISPER, ID_TARGET_ALL, 4);
      DestroyChatEdit();
      std::memset(m_szWhisperName, 0, sizeof m_szWhisperName);
      if (g_pStateManager)
        g_pStateManager->RequestPopup(POPUP_WHISPER_TARGET, CODE_WHISPER, "Input Player's Name to start whisper", 0);
      break;
    case ID_FILTER_ON:
    case ID_FILTER_OFF:
      PlayEffect(13);
      break;
    default:
      break;
  }
}

void StateLobby::OnHover(uint32_t id) {
  if (id < ID_TARGET_ALL || id > ID_TARGET_WHISPER || g_pTooltip == nullptr) return;
  char text[256] = {};
  plat::LoadStringResource(kTooltipTexts[id - ID_TARGET_ALL], text, sizeof text);
  g_pTooltip->ShowAtCursor(text, 0, 0xFFF9);
}

void StateLobby::OnKeyDown(uint32_t vk) { m_Chat.OnKeyDown(vk, *this); }

// Scrolling forward and back are handled alike: the direction rests entirely on the delta passed
// in.
void StateLobby::OnScrollForward(uint32_t controlId, intptr_t, intptr_t delta) {
  if (controlId != ID_CHAT_BAR) return;
  if (ChatLog* log = GetChatLog()) log->Scroll(static_cast<int32_t>(delta));
}

void StateLobby::OnScrollBack(uint32_t controlId, intptr_t, intptr_t delta) {
  if (controlId != ID_CHAT_BAR) return;
  if (ChatLog* log = GetChatLog()) log->Scroll(static_cast<int32_t>(delta));
}

// A negative value is a failure, and -1 and -2 have their own notices. Otherwise the charge is
// shown from the value saved when the popup was confirmed, which is then reset so that it is not
// used twice.
void StateLobby::OnMegaphone(int32_t value) {
  if (value < 0) {
    if (value == -1) RequestNotice("Reload it", 3);
    if (value == -2) RequestNotice("SERVER FULL!", 3);
    return;
  }
  for (const std::string& line : ChargeAnnouncement(m_nAnnouncer)) AddChatLine(line.c_str(), kNoticeColour);
  m_nAnnouncer = 0;
}

void StateLobby::OnPacket(int32_t, intptr_t opcode, intptr_t data, intptr_t length) {
  switch (opcode) {
    case ACK_LOBBY_ENTER:
      // Level 0 marks a newcomer, who is offered the tutorial; OnPopupResult starts it when
      // CODE_WELCOME comes back with 1.
      if (g_MyInfo.m_nLevel == 0 && g_pStateManager)
        g_pStateManager->RequestPopup(POPUP_CONFIRM, CODE_WELCOME,
                                      "\nWELCOME TO Corvane\n\nIf you're new to Rivva, learn how to play via "
                                      "tutorial.\n\nPress [OK] to run tutorial.",
                                      0);
      ShowPlayerInfo();
      // The channel's user list, whose reply runs the once-per-channel permission pass.
      if (g_GameData.m_bLobbyChecked == 0) SendEmpty(REQ_USER_LIST);
      break;
    case ACK_ROOM_LIST:
    case EVT_ROOM_ADDED:
    case EVT_ROOM_REMOVED:
    case EVT_ROOM_RETITLED:
    case EVT_ROOM_UPDATE:
    case EVT_ROOM_STATE:
    case EVT_ROOM_ROW_SONG:
    case EVT_ROOM_ROW_VALUES:
      // These events share one answer because the rows are rebuilt from g_GameData, whichever room
      // changed.
      RefreshRooms();
      break;
    case ACK_USER_LIST: {
      auto& users = g_GameData.m_vChannelUsers;
      // Highest level first; the stable sort keeps users of equal level in their received order.
      // Levels are compared as signed, so 0xFFFFFFFF counts as -1 and goes to the end.
      std::stable_sort(users.begin(), users.end(), [](const ChannelUser& a, const ChannelUser& b) {
        return static_cast<int32_t>(a.m_nLevel) > static_cast<int32_t>(b.m_nLevel);
      });
      if (g_GameData.m_bLobbyChecked == 0) {
        SongList::UpdatePermissions();
        g_GameData.m_bLobbyChecked = 1;
        RefreshRooms();  // the rows decide again whether each room can be joined
      }
      break;
    }
    case EVT_ANNOUNCE:
      AddAnnouncementBalloons(dynamic_cast<BalloonList*>(FindControl(ID_BALLOONS)));
      break;
    case ACK_MEGAPHONE:
      OnMegaphone(static_cast<int32_t>(data));
      break;
    case ACK_ROOM_JOIN:
      // A zero lifts the block on joining at once. Any other value keeps it until Process clears
      // it, counting from the time of the request.
      m_nJoinPending = static_cast<int32_t>(data);
      if (data == ACK_ROOM_JOIN) CreateChatEdit();
      break;
    case ACK_GIFT_LIST:
      if (!g_GameData.m_vGifts.empty() && g_pStateManager)
        g_pStateManager->RequestPopup(POPUP_RECORD_LIST, 0, nullptr, 0);
      break;
    case DialogRecordList::kEvent:  // the gift list's messages (data: its control id, length: a gift id)
      switch (static_cast<uint32_t>(data)) {
        case DialogRecordList::kClose:
          if (g_pStateManager) g_pStateManager->RequestPopup(0, 0, nullptr, 0);
          if (!Pending()) AcceptGifts();
          break;
        case DialogRecordList::kUse:
          // Leaves the inner switch with nothing done, so the gifts stay selected and the screen
          // does not change.
          if (Pending()) break;
          AcceptGifts();
          PlayEffect(10);
          SendEmpty(REQ_LOBBY_AWAY);
          StateMyItems::SetView(StateMyItems::VIEW_TRANSFER);  // the received gifts are listed there
          if (g_pStateManager) g_pStateManager->RequestScreen(SCREEN_MY_ITEMS);
          break;
        case DialogRecordList::kShown:
        case DialogRecordList::kNext:
          SelectGift(static_cast<uint32_t>(length));
          break;
        default:
          break;
      }
      break;
    case WEB_PAGE_LOADED:
      if (m_bWebPending == 0 || !FromUserList(data, nullptr)) break;
      // The flag is cleared only when the page was really shown, so a failed attempt is repeated
      // at the next load notice.
      if (screens::ShowLoadedPage(g_hWebCtrl)) m_bWebPending = 0;
      break;
    case WEB_PAGE_PICK: {
      std::string nickname;
      // The sender is checked first, so a pick from another browser window never changes the
      // whisper target.
      if (!FromUserList(data, &nickname) || !TakeWhisperTargetFromPage(nickname.c_str())) break;
      SelectRadio(ID_TARGET_WHISPER, ID_TARGET_ALL, 4);
      m_Chat.SetTargetMode(CHAT_TARGET_WHISPER);
      CreateChatEdit();
      break;
    }
    default:
      break;
  }
}

// Does nothing if a browser window is already open, since g_hWebCtrl tracks one at a time. The
// lobby keeps its own copy of the handle to recognise its window later.
void StateLobby::OpenUserList() {
  if (g_pDisplayManager == nullptr || !g_pDisplayManager->CanRenderWindowed() || g_hWebCtrl != 0) return;
  const WebCtrlHandle window = OpenWebPage(kUserListRect, UserListPageRequest(), new WebPageUserList());
  if (window == 0) return;  // the page went with the window that did not come
  g_hWebCtrl = m_hUserList = window;
  // Flipping is held off while the browser window lies over the game; CloseUserList allows it
  // again.
  if (Display* display = g_pDisplayManager->GetDisplay()) display->SetFlipAllowed(0);
}

void StateLobby::CloseUserList() {
  if (m_hUserList != 0) {
    SendWebCtrlMessage(m_hUserList, plat::WM_CLOSE, 0, 0);
    // The shared handle is cleared only if it still refers to this window; another page may have
    // taken it over.
    if (g_hWebCtrl == m_hUserList) g_hWebCtrl = 0;
    m_hUserList = 0;
  }
  if (g_pDisplayManager != nullptr && g_pDisplayManager->CanRenderWindowed())
    if (Display* display = g_pDisplayManager->GetDisplay()) display->SetFlipAllowed(1);
}

// The test for 0 comes first so that, with no list open, a notice without a sender cannot match.
bool StateLobby::FromUserList(intptr_t ticket, std::string* text) const {
  WebCtrlHandle sender = 0;
  return m_hUserList != 0 && GetWebNotice(ticket, text, &sender) && sender == m_hUserList;
}

// Turns an opcode into a packet. For the three chat opcodes the text comes from m_Chat and value
// is ignored; the default case sends the opcode with no body. The :: calls are needed because this
// method hides the free function of the same name.
void StateLobby::SendRequest(uint32_t opcode, intptr_t value) {
  switch (opcode) {
    case REQ_LOBBY_CHAT:
    case REQ_BANNER:
    case REQ_WHISPER:
      m_Chat.Send(opcode, *this);
      return;
    case REQ_ROOM_JOIN: {
      Packet packet;
      MakeRoomJoin(packet, static_cast<uint32_t>(value), g_MyInfo.m_bySongUnavailable, nullptr);
      ::SendRequest(packet);
      return;
    }
    case REQ_GIFT_ACCEPT: {
      Packet packet;
      MakeGiftAccept(packet, static_cast<uint32_t>(value));
      ::SendRequest(packet);
      return;
    }
    default:
      SendEmpty(static_cast<uint16_t>(opcode));
      return;
  }
}
