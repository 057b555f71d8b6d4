// The channel screen: the planet tabs and their highlights, the sliding panel of channel rows, the
// game login of the chosen planet, the channel list and entry, the planets' opening and the notice
// page.
#include "Screens/StateChannel.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Controls/Control.h"
#include "Display/Display.h"
#include "Display/DisplayManager.h"
#include "Display/Drawable.h"
#include "Input/Input.h"
#include "Input/InputManager.h"
#include "Interface/StateManager.h"
#include "Network/GameClient.h"
#include "Network/GameData.h"
#include "Network/PlayerInfo.h"
#include "Network/Protocol.h"
#include "Platform/StringTable.h"
#include "Screens/ScreenHelpers.h"
#include "Screens/ChannelWidgets.h"
#include "Screens/GameWidget.h"
#include "Screens/ScreenApp.h"
#include "Sound/SoundManager.h"
#include "Utility/ScreenHooks.h"
#include "Utility/Timer.h"
#include "Vocabulary/StateIds.h"
#include "Web/WebCtrl.h"
#include "Web/WebPageAddress.h"
#include "Web/WebPages.h"

namespace {

constexpr uint32_t kChannelInputMode = 0x30E;  // double clicks included
constexpr int kChannelMusic = 16;
constexpr uint32_t kReconnectMs = 500;
constexpr uint32_t kKeyRequestMs = 2000;
constexpr int kAnimationMs = 75;
constexpr int kDecorationMs = 90;
constexpr int kPanelWidth = 220, kPanelHeight = 524;
// Distance of the panel to the right of its resting place at each step. It arrives at index 13,
// then swings out by 5, 3 and 1 pixels; Slide's limit of 18 is the last index.
constexpr int kSlideOffsets[19] = {218, 214, 208, 200, 189, 176, 161, 144, 125, 104, 81, 56, 29, 0, 5, 0, 3, 0, 1};
constexpr int kOpenings = 9;
constexpr int kLastOpening = 7;  // the eighth opening ends the first show

// Popup codes and string-table entries.
constexpr uint32_t kFullCode = 0x52;
constexpr uint32_t IDS_DOWNLOAD_QUIT = 5;
constexpr uint32_t IDS_QUIT_GAME = 6;
constexpr uint32_t IDS_CANNOT_CONNECT = 31;
constexpr uint32_t IDS_CHANNEL_FULL = 71;

// Effects.
constexpr int kEffectExit = 5, kEffectPage = 6, kEffectEnter = 9, kEffectHover = 47;
constexpr int kEffectPlanet = 48, kEffectSlide = 49;

uint32_t Now() { return g_pTickTimer ? g_pTickTimer->GetTime() : 0; }

void PlayEffect(int slot) {
  if (g_pSoundManager) g_pSoundManager->PlayEffect(slot, 0);
}

void Notice(uint32_t code, uint32_t entry, uint32_t kind = POPUP_MESSAGE) {
  char text[256];
  plat::LoadStringResource(entry, text, sizeof text);
  if (g_pStateManager) g_pStateManager->RequestPopup(kind, code, text, 0);
}

// Pages and the notice window are shown only where the display can show the system's windows over
// the game (and, for pages, a browser engine runs).

int ChosenPlanet() {
  // Maps every number outside the planet table to -1, so callers can test for a sign before
  // indexing.
  const int32_t planet = g_GameData.m_nPlanet;
  return planet >= 0 && planet < PLANET_COUNT ? planet : -1;
}

// A missing image counts as finished, so that waiting for it cannot hold up the screen.
bool AtLastFrame(const Drawable* d) { return d == nullptr || d->GetCurrentFrame() >= d->GetFrameCount(); }

}  // namespace

// One static record shared by all instances: page, row, first-show flag and slide values outlive
// the controls, which are rebuilt on each visit.
StateChannel::Kept& StateChannel::KeptState() {
  static Kept kept;
  return kept;
}

void StateChannel::ResetRun() { KeptState() = Kept(); }

Drawable* StateChannel::DrawableOf(uint32_t id) {
  Control* control = FindControl(id);
  return control ? control->GetDrawable() : nullptr;
}

// Null for an index out of range, a missing control or a control of another class, so callers test
// the result.
ChannelRowWidget* StateChannel::GetRow(int i) {
  return i >= 0 && i < kRows ? dynamic_cast<ChannelRowWidget*>(FindControl(kFirstRow + static_cast<uint32_t>(i)))
                             : nullptr;
}

void StateChannel::PlayImage(uint32_t id, int mode, int frameMs, bool visible) {
  Drawable* d = DrawableOf(id);
  if (!d) return;
  d->SetPlayMode(mode);
  d->Play(0, frameMs, 0, 0);
  d->SetVisible(visible ? 1 : 0);
}

int StateChannel::Enter(int32_t screen, intptr_t arg) {
  // The controls must exist before the lookups below, which silently skip whatever they do not
  // find.
  State::Enter(screen, arg);
  if (g_pInputManager) {
    g_pInputManager->SetMode(kChannelInputMode);
    if (Input* input = g_pInputManager->GetInput()) input->Acquire();
  }
  EnableInputQueues(1, 0);
  if (g_pDisplayManager) {
    // This drawable is there for its callback, which runs TrackHover as part of drawing layer 0
    // rather than from Process. The callback captures this, so the tracker must not outlive the
    // screen.
    m_pHoverTracker = new Drawable();
    m_pHoverTracker->SetDrawCallback([this] {
      TrackHover();
      return 1;
    });
    g_pDisplayManager->AddDrawable(m_pHoverTracker, 0);
  }
  if (g_pSoundManager) g_pSoundManager->PlayBgm(kChannelMusic, 1);

  for (uint32_t k = 0; k < 4; ++k) {
    Control* digit = FindControl(kFirstPageDigit + k);
    if (Drawable* d = digit ? digit->GetDrawable() : nullptr) d->SetPos(digit->GetRect().left, digit->GetRect().top);
  }
  // The channel controls stay hidden until Slide has finished; with no planet chosen no slide
  // starts and they remain hidden.
  HideChannelControls();

  PlayImage(0x19500002, PLAY_ONCE, kAnimationMs, true);
  for (uint32_t id = 0x19500004; id <= 0x19500016; ++id)
    if (id != 0x19500013) PlayImage(id, PLAY_LOOP, kDecorationMs, true);
  Kept& kept = KeptState();
  for (uint32_t k = 0; k < kOpenings; ++k) {
    // The highlights are made ready on every visit: one that stood on no frame would never light.
    PlayImage(kFirstTabHover + k, PLAY_ONCE, kAnimationMs, false);
    if (Drawable* d = DrawableOf(kFirstTabSelected + k)) {
      d->SetFrame(1, 0);
      d->SetVisible(0);
    }
    // On the first show the planet images wait hidden until RunOpening reveals each one after its
    // opening. On later visits they run at once and the openings are not started.
    if (kept.firstShow) {
      PlayImage(kFirstOpening + k, PLAY_ONCE, kAnimationMs, true);
      PlayImage(kFirstPlanetImage + k, PLAY_LOOP, kAnimationMs, false);
      if (Drawable* d = DrawableOf(kFirstPlanetImage2 + k)) {
        d->SetFrame(1, 0);
        d->SetVisible(0);
      }
    } else {
      for (uint32_t id : {kFirstPlanetImage + k, kFirstPlanetImage2 + k}) {
        PlayImage(id, PLAY_LOOP, kAnimationMs, true);
        if (Drawable* d = DrawableOf(id)) d->SetFrame(1, 0);
      }
    }
  }
  if (kept.noticeTrigger) {
    PlayImage(kNoticeAnimation, PLAY_ONCE, kAnimationMs, true);
    kept.noticeTrigger = 0;
  }
  const int planet = ChosenPlanet();
  m_bSliding = planet >= 0;
  // Tells the first Slide call to record its time and the panel's position.
  m_bSlideStart = m_bSliding;
  m_nHovered = g_GameData.m_nPlanet;
  return 1;
}

int StateChannel::Leave() {
  ReleaseInputQueues();
  if (g_pInputManager) g_pInputManager->SetMode(0);
  // Undoes the SetFlipAllowed(0) of OpenNoticePage, so that it does not carry over to the next
  // screen.
  if (screens::DisplayShowsPages()) screens::SetFlipAllowed(1);
  m_pHoverTracker = nullptr;  // the base deletes the display's layer 0, and the tracker with it
  return State::Leave();
}

void StateChannel::SetChannelControls(int on) {
  const int planet = ChosenPlanet();
  for (uint32_t k = 0; k < 4; ++k) {
    if (Drawable* d = DrawableOf(kFirstPageDigit + k)) d->SetVisible(on);
  }
  ShowPageDigits();
  ShowControl(FindControl(kEnterButton), on != 0);
  if (Drawable* d = DrawableOf(kPlanetNumber)) {
    d->SetVisible(on);
    // Frames count from 1, so planet 2 shows frame 3. When hiding, the frame is left alone.
    if (on) d->SetFrame(planet + 1, 0);
  }
  for (int i = 0; i < kRows; ++i) ShowControl(FindControl(kFirstRow + static_cast<uint32_t>(i)), on != 0);
  // The page buttons are only enabled or disabled; unlike the rows and the enter button, their
  // draw flag is not touched.
  for (uint32_t id : {kPrevPage, kNextPage})
    if (Control* button = FindControl(id)) button->SetEnabled(on);
}

void StateChannel::HideChannelControls() {
  SetChannelControls(0);
  // Hidden, the digits rest on their first frames.
  const int frames[4] = {2, 1, 2, 1};
  for (uint32_t k = 0; k < 4; ++k)
    if (Drawable* d = DrawableOf(kFirstPageDigit + k)) d->SetFrame(frames[k], 0);
}

void StateChannel::ShowChannelControls() { SetChannelControls(1); }

void StateChannel::ShowPageDigits() {
  const Kept& kept = KeptState();
  // A digit's frame is its value plus 1, and page counts from 0, hence the 2. Page index 2 of 5
  // gives frames 4, 1, 6, 1: the third page of five, with the second and fourth images fixed.
  const int frames[4] = {kept.page + 2, 1, kept.pageCount + 1, 1};
  for (uint32_t k = 0; k < 4; ++k)
    if (Drawable* d = DrawableOf(kFirstPageDigit + k)) d->SetFrame(frames[k], 0);
}

void StateChannel::SelectRow() {
  for (int i = 0; i < kRows; ++i)
    if (ChannelRowWidget* row = GetRow(i)) row->SetSelected(i == KeptState().row);
}

void StateChannel::FillRows() {
  const int planet = ChosenPlanet();
  const Kept& kept = KeptState();
  for (int i = 0; i < kRows; ++i) {
    ChannelRowWidget* row = GetRow(i);
    if (!row) continue;
    const int c = kept.page * kRows + i;
    // With no pages, page is 0 and c starts at 0, so the page limit is what leaves every row
    // empty. The table limit guards the array index.
    if (planet >= 0 && c < kept.pageCount * kRows && c < CHANNEL_ROWS)
      row->SetChannel(g_GameData.m_Planets[planet][c]);
    else
      row->SetEmpty();
  }
}

// The page count has to be settled first: the page is checked against it, and the digits and rows
// are then drawn from both. A page that no longer exists falls back to the first, not the last.
void StateChannel::Refresh() {
  if (m_bNoticeOpen) CloseNoticePage();
  Kept& kept = KeptState();
  const int planet = ChosenPlanet();
  // One page for each of the planet's servers, as many as the channel table holds.
  kept.pageCount = planet >= 0 ? std::min<int>(g_GameData.m_byServerCounts[planet], kMaxPages) : 0;
  if (kept.page >= kept.pageCount) kept.page = 0;
  ShowPageDigits();
  if (Drawable* d = DrawableOf(kPlanetNumber)) d->SetFrame(planet + 1, 0);
  SelectRow();
  FillRows();
}

int StateChannel::Process() {
  const uint32_t now = Now();
  GameData& data = g_GameData;
  ScreenApp* app = GetScreenApp();
  // Stamping the time before connecting spaces the attempts more than 500 ms apart for as long as
  // the state stays CONN_RECONNECT.
  if (data.m_nConnState == CONN_RECONNECT && now - data.m_dwConnStateTime > kReconnectMs) {
    data.m_dwConnStateTime = now;
    if (app) app->ConnectToPlanet(data.m_nPlanet);
  } else if (data.m_nConnState == CONN_CONNECTING && g_pGameClient && !g_pGameClient->IsPending(0) &&
             now - data.m_dwConnStateTime > kKeyRequestMs) {
    data.m_dwConnStateTime = now;
    // Asks again after more than 2000 ms without a change of state; the answer, ACK_GAME_KEY,
    // makes OnPacket send the login.
    SendRequest(REQ_GAME_KEY, 0);
  }
  Kept& kept = KeptState();
  // Runs before the notice test, so a trigger set by the ending show can be acted on in the same
  // call.
  if (kept.firstShow) RunOpening();
  if (kept.noticeTrigger && AtLastFrame(DrawableOf(kNoticeAnimation))) {
    OpenNoticePage();
    kept.noticeTrigger = 0;
  }
  if (m_bSliding) Slide();
  return 0;
}

void StateChannel::RunOpening() {
  Kept& kept = KeptState();
  for (uint32_t k = 0; k < kOpenings; ++k) {
    Control* opening = FindControl(kFirstOpening + k);
    Drawable* d = opening ? opening->GetDrawable() : nullptr;
    // An opening the layout left out counts as ended at once; each ends once.
    if (opening && (opening->GetDrawFlag() == 0 || !AtLastFrame(d))) continue;
    // The draw flag doubles as the mark of an ended opening: at 0, later calls skip it and do not
    // restart its planet images.
    if (opening) opening->SetDrawFlag(0);
    for (uint32_t id : {kFirstPlanetImage + k, kFirstPlanetImage2 + k}) {
      PlayImage(id, PLAY_LOOP, kAnimationMs, true);
      if (Drawable* image = DrawableOf(id)) image->SetFrame(1, 0);
    }
    // Once firstShow is 0, Process stops calling this method. The opening at index 8 still gets
    // its turn in this last pass, as the loop runs on.
    if (k == kLastOpening) {
      kept.firstShow = 0;
      kept.noticeTrigger = 1;
    }
  }
}

// Called on each draw with the wanted state, so it must be harmless to repeat. Play starts only
// from a resting frame 1; a highlight that has moved on is not restarted, and switching it off
// returns it to frame 1 for the next time.
void StateChannel::Highlight(uint32_t id, bool on) {
  Drawable* d = DrawableOf(id);
  if (!d) return;
  if (on) {
    d->SetVisible(1);
    if (d->GetCurrentFrame() == 1 && !d->IsPlaying()) d->Play(0, kAnimationMs, 0, 0);
  } else {
    d->Stop();
    d->SetFrame(1, 0);
    d->SetVisible(0);
  }
}

void StateChannel::TrackHover() {
  // During the first show hovering lights nothing and makes no sound.
  if (KeptState().firstShow || !g_pInputManager) return;
  auto under = [this](uint32_t id) {
    const Control* control = FindControl(id);
    return control != nullptr && GameWidget::CursorIn(control->GetRect());
  };
  for (int k = 0; k < PLANET_COUNT; ++k) {
    const uint32_t tab = kFirstTab + static_cast<uint32_t>(k);
    const uint32_t hover = kFirstTabHover + static_cast<uint32_t>(k);
    const uint32_t selected = kFirstTabSelected + static_cast<uint32_t>(k);
    // The chosen planet's tab is tested first, so it keeps its selected image even under the
    // cursor and makes no hover sound.
    if (k == g_GameData.m_nPlanet) {
      Highlight(selected, true);
      Highlight(hover, false);
    } else if (under(tab)) {
      Highlight(selected, false);
      Highlight(hover, true);
      // Remembers the last item that sounded, so the effect plays once instead of on each draw.
      // Leaving a tab does not clear it: coming back to the same tab without touching another
      // stays silent.
      if (m_nHovered != k) {
        m_nHovered = k;
        PlayEffect(kEffectHover);
      }
    } else {
      Highlight(selected, false);
      Highlight(hover, false);
    }
  }
  if (under(kExitButton)) {
    Highlight(kExitHover, true);
    if (m_nHovered != kHoveredExit) {
      m_nHovered = kHoveredExit;
      PlayEffect(kEffectHover);
    }
  } else {
    Highlight(kExitHover, false);
  }
}

void StateChannel::Slide() {
  Kept& kept = KeptState();
  Drawable* panel = DrawableOf(kPanel);
  const uint32_t now = Now();
  // Taken on the first call only: later steps are offsets from slideStartX, so reading the
  // position again in mid-slide would make the panel drift.
  if (m_bSlideStart) {
    m_bSlideStart = false;
    PlayEffect(kEffectSlide);
    kept.slideTimer = now;
    kept.slideStep = 0;
    kept.slideStartX = panel ? panel->GetX() : 0;
    kept.slideStepMs = 10;
  }
  // At most one step per call, after more than slideStepMs. The timer restarts from now, so a long
  // pause delays the slide instead of skipping steps.
  if (now - kept.slideTimer <= kept.slideStepMs) return;
  kept.slideTimer = now;
  const int y = panel ? panel->GetY() : 0;
  if (kept.slideStep <= 18) {
    const int offset = kSlideOffsets[kept.slideStep];
    if (panel) {
      // The clip shrinks by as much as the panel moves right, which keeps its visible right edge
      // fixed. At step 0 the offset is 218 and 220 - 218 = 2 pixels show; at offset 0 the full
      // width shows.
      panel->SetPos(kept.slideStartX + offset, y);
      panel->SetClipRect(0, 0, kPanelWidth - offset, kPanelHeight);
      panel->SetFrame(1, 0);
    }
    ++kept.slideStep;
    // The step has already been advanced: the wait is 10 ms up to the arrival at index 13, 30 ms
    // after it, then 50 ms, so the small swings run slower.
    if (kept.slideStep == 14)
      kept.slideStepMs = 30;
    else if (kept.slideStep >= 15)
      kept.slideStepMs = 50;
    return;
  }
  // The last table offset is 1, so one more pass sets the exact resting place and the full clip
  // before the channel controls appear.
  if (panel) {
    panel->SetPos(kept.slideStartX, y);
    panel->SetClipRect(0, 0, kPanelWidth, kPanelHeight);
  }
  ShowChannelControls();
  m_bSliding = false;
}

void StateChannel::OpenNoticePage() {
  // Set even when no browser window can be opened, since the notice image alone also blocks the
  // rows and page buttons until it is closed.
  m_bNoticeOpen = true;
  if (Drawable* d = DrawableOf(kNoticeArea)) {
    d->SetPlayMode(PLAY_STILL_FIRST);
    d->SetVisible(1);
  }
  if (!screens::DisplayShowsPages() || m_bNoticeShown || g_hWebCtrl != 0) return;
  Control* area = FindControl(kNoticeArea);
  if (!area) return;
  // The plain page of the patch notice on the web host; it tells the screen when it has loaded.
  const Rect& r = area->GetRect();
  const WebCtrlHandle window =
      OpenWebPage(plat::Rect{r.left, r.top, r.right, r.bottom}, PatchNoticePageRequest(), new WebPageGeneric());
  if (window == 0) return;  // the page went with the window that did not come
  // Keeping the handle lets OnPacket match the loaded notice to this window, and stops a second
  // page from being opened over it.
  g_hWebCtrl = window;
  screens::SetFlipAllowed(0);
}

void StateChannel::CloseNoticePage() {
  m_bNoticeOpen = false;
  for (uint32_t id : {kNoticeAnimation, kNoticeArea})
    if (Drawable* d = DrawableOf(id)) d->SetVisible(0);
  if (!screens::DisplayShowsPages()) return;
  m_bNoticeShown = false;
  if (g_hWebCtrl != 0) {
    SendWebCtrlMessage(g_hWebCtrl, plat::WM_CLOSE, 0, 0);
    // Cleared at once, so a loaded notice that arrives late from the closing window is ignored by
    // OnPacket.
    g_hWebCtrl = 0;
  }
}

void StateChannel::OnCommand(uint32_t controlId) {
  Kept& kept = KeptState();
  if (controlId >= kFirstRow && controlId < kFirstRow + kRows) {
    const int row = static_cast<int>(controlId - kFirstRow);
    // Rows do nothing while the notice is open, and a click on the selected row needs no redraw.
    if (m_bNoticeOpen || row == kept.row) return;
    kept.row = row;
    SelectRow();
  } else if (controlId == kEnterButton) {
    PressEnter();
  } else if (controlId == kPrevPage || controlId == kNextPage) {
    if (!m_bNoticeOpen) TurnPage(controlId == kPrevPage ? -1 : 1);
  } else if (controlId >= kFirstTab && controlId < kFirstTab + PLANET_COUNT) {
    ChoosePlanet(static_cast<int>(controlId - kFirstTab));
  } else if (controlId == kExitButton) {
    AskQuit();
  }
}

void StateChannel::OnDoubleClick(uint32_t controlId) {
  // PressEnter enters the channel of the kept row, not of controlId, so it relies on a click
  // having selected the row first.
  if (controlId >= kFirstRow && controlId < kFirstRow + kRows && !m_bNoticeOpen) PressEnter();
}

void StateChannel::PressEnter() {
  GameData& data = g_GameData;
  ScreenApp* app = GetScreenApp();
  const int planet = ChosenPlanet();
  // Without a login the press only starts one: a key request on a live connection, otherwise a
  // fresh connection. No channel is entered, so the player has to press again afterwards.
  if (!data.m_bLoggedIn) {
    if (app && app->IsConnected()) {
      SendRequest(REQ_GAME_KEY, 0);
    } else {
      if (app) {
        app->Disconnect();
        app->ConnectToPlanet(data.m_nPlanet);
      }
      g_MyInfo.Reset();
      data.m_bLobbyChecked = 0;
    }
    return;
  }
  // Entering waits until no connection step or request is under way, and needs a valid planet as
  // the table index.
  if (data.m_nConnState != CONN_NONE || planet < 0 || (g_pGameClient && g_pGameClient->IsPending(0))) return;
  PlayEffect(kEffectEnter);
  const Kept& kept = KeptState();
  const int c = kept.page * kRows + kept.row;
  if (c < 0 || c >= CHANNEL_ROWS) return;
  data.m_nPlanetChannel = c;
  // With c = 65 the server number is 65 / 30 = 2. It must be stored before the request below,
  // because SendRequest reads it from the game data.
  data.m_nServerNumber = static_cast<uint32_t>(c / 30);
  // Numbers the channels across all planets; OnPacket gets planet and row back by dividing by
  // CHANNEL_ROWS when an entry is refused.
  data.m_nChannel = planet * CHANNEL_ROWS + c;
  const ChannelRow& channel = data.m_Planets[planet][c];
  // A closed channel is reported as such even if it is also full.
  if (channel.m_byOpen == 0)
    Notice(kFullCode, IDS_CANNOT_CONNECT);
  else if (channel.m_nUsers >= kFullUsers)
    Notice(kFullCode, IDS_CHANNEL_FULL);
  else
    SendRequest(REQ_CHANNEL_ENTER, channel.m_wChannelId);
}

void StateChannel::TurnPage(int delta) {
  Kept& kept = KeptState();
  // Also protects the remainder below from a division by zero.
  if (kept.pageCount <= 0) return;
  PlayEffect(kEffectPage);
  kept.row = 0;
  // Adding pageCount keeps the sum from going negative: with 4 pages, going back from page 0 gives
  // (0 + 4 - 1) % 4 = 3, and going on from page 3 gives 8 % 4 = 0.
  kept.page = (kept.page + kept.pageCount + delta) % kept.pageCount;
  SelectRow();
  ShowPageDigits();
  FillRows();
}

void StateChannel::ChoosePlanet(int planet) {
  GameData& data = g_GameData;
  // A tab is ignored while a connection step is running, so the planet cannot change under a login
  // in progress.
  if (data.m_nConnState != CONN_NONE) return;
  // The current planet can be chosen again only without a login, which makes its tab a way to
  // retry.
  if (planet == data.m_nPlanet && data.m_bLoggedIn) return;
  data.m_nPlanet = planet;
  HideChannelControls();
  // A slide already running is left to finish. Starting it anew would record the displaced panel
  // position as its resting place.
  if (!m_bSliding) {
    m_bSliding = true;
    m_bSlideStart = true;
  }
  if (m_bNoticeOpen) CloseNoticePage();
  PlayEffect(kEffectPlanet);
  Kept& kept = KeptState();
  kept.row = 0;
  kept.page = 0;
  ScreenApp* app = GetScreenApp();
  // The connection is tried only if Disconnect reports success, and the notice appears only if
  // that attempt then fails. The popup code is the low 12 bits of the tab's id.
  if (app && app->Disconnect() && !app->ConnectToPlanet(planet))
    Notice((kFirstTab + static_cast<uint32_t>(planet)) & 0xFFF, IDS_CANNOT_CONNECT);
  g_MyInfo.Reset();
  data.m_bLobbyChecked = 0;
  Refresh();
}

void StateChannel::AskQuit() {
  if (Drawable* d = DrawableOf(kExitImage)) d->SetVisible(0);
  PlayEffect(kEffectExit);
  ScreenServiceHooks* services = GetScreenServiceHooks();
  const bool downloading = services && services->IsDownloadBusy();
  // The answer comes back through OnPopupResult, where the base class requests the quit screen
  // when the result is 1.
  Notice(POPUP_CODE_QUIT, downloading ? IDS_DOWNLOAD_QUIT : IDS_QUIT_GAME, POPUP_CONFIRM);
}

void StateChannel::ResetPlanet() {
  GameData& data = g_GameData;
  g_MyInfo.Reset();
  if (ScreenApp* app = GetScreenApp()) app->Disconnect();
  data.m_bLobbyChecked = 0;
  if (const int planet = ChosenPlanet(); planet >= 0) {
    // Only the chosen planet's flag and rows are wiped; other planets keep their lists. This must
    // precede Refresh, which fills the rows from the table.
    data.m_bPlanetJoined[planet] = 0;
    std::memset(data.m_Planets[planet], 0, sizeof data.m_Planets[planet]);
  }
  KeptState().row = 0;
  KeptState().page = 0;
  data.m_nConnState = CONN_NONE;
  Refresh();
}

void StateChannel::OnPopupResult(int32_t kind, int32_t code, int32_t result, intptr_t extra) {
  // Handled here for every result, whereas the base acts only on 1, and without requesting a
  // screen, as this is already the channel screen.
  if (code == POPUP_CODE_DISCONNECT || code == POPUP_CODE_DISCONNECT_ALT) {
    ResetPlanet();
    return;
  }
  State::OnPopupResult(kind, code, result, extra);
}

void StateChannel::OnPacket(int32_t kind, intptr_t opcode, intptr_t data, intptr_t length) {
  if (kind != MSG_PACKET) return;
  GameData& game = g_GameData;
  const int planet = ChosenPlanet();
  switch (opcode) {
    case ACK_GAME_LOGIN:
      game.m_nConnState = CONN_NONE;
      break;
    case ACK_CHANNEL_LIST:
      // The state returns to CONN_NONE along with the list, which unlocks the planet tabs and
      // channel entry again.
      if (planet >= 0) game.m_bPlanetJoined[planet] = 1;
      game.m_nConnState = CONN_NONE;
      Refresh();
      break;
    case ACK_CHANNEL_ENTER:
      // Refused: the channel shows full until the next channel list.
      if (game.m_nChannel >= 0 && game.m_nChannel < PLANET_COUNT * CHANNEL_ROWS)
        game.m_Planets[game.m_nChannel / CHANNEL_ROWS][game.m_nChannel % CHANNEL_ROWS].m_nUsers = kFullUsers;
      // Only the rows are redrawn; page and selection stay, where Refresh would also close the
      // notice page.
      FillRows();
      break;
    case ACK_GAME_KEY:
      // Second step of the login: the key has arrived, so the user's data can be sent.
      SendRequest(REQ_GAME_LOGIN, 0);
      break;
    case WEB_PAGE_LOADED: {
      WebCtrlHandle sender = 0;
      // Accepts the notice only from the window that is open now; with no window, or another
      // sender, nothing is shown.
      if (g_hWebCtrl == 0 || !GetWebNotice(data, nullptr, &sender) || sender != g_hWebCtrl) break;
      if (screens::ShowLoadedPage(g_hWebCtrl)) m_bNoticeShown = true;
      break;
    }
    default:
      break;
  }
}

void StateChannel::SendRequest(uint32_t opcode, intptr_t value) {
  GameData& data = g_GameData;
  Packet packet;
  switch (opcode) {
    case REQ_GAME_LOGIN: {
      ScreenApp* app = GetScreenApp();
      if (!app || !app->IsConnected()) {
        // This popup code leads back to ResetPlanet when it is answered, while the state and rows
        // are already reset here.
        Notice(POPUP_CODE_DISCONNECT_ALT, IDS_CANNOT_CONNECT);
        data.m_nConnState = CONN_NONE;
        KeptState().row = 0;
        KeptState().page = 0;
        Refresh();
        return;
      }
      // Holds off planet changes until ACK_GAME_LOGIN or the channel list sets CONN_NONE again.
      data.m_nConnState = CONN_GAME_LOGIN;
      data.m_bLoggedIn = 0;
      MakeGameLogin(packet, data.m_szUserId, data.m_szPassword, data.m_nLoginTicket);
      break;
    }
    case REQ_CHANNEL_LIST:
    case REQ_GAME_KEY:
      MakeEmpty(packet, static_cast<uint16_t>(opcode));
      break;
    case REQ_CHANNEL_ENTER:
      // Value is the channel id from the table row, while the server number comes from what
      // PressEnter stored; both are cut to 16 bits.
      MakeChannelEnter(packet, static_cast<uint16_t>(data.m_nServerNumber), static_cast<uint16_t>(value));
      break;
    default:
      // Returning here keeps a packet that was not filled in from being sent for an unknown
      // opcode.
      return;
  }
  ::SendRequest(packet);
}
