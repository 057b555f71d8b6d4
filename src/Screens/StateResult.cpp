// The result screen: the slide of its two pictures, the ranking by team score, the totals and rows
// drawn into the background once at entry, the album's stage view, the pending mission and the
// return to the room.
#include "Screens/StateResult.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Avatar/ShopCart.h"
#include "Controls/Control.h"
#include "Display/DXSprite.h"
#include "Display/DXSurface.h"
#include "Display/Display.h"
#include "Display/DisplayManager.h"
#include "Display/Drawable.h"
#include "Display/SurfaceManager.h"
#include "Input/Input.h"
#include "Input/InputManager.h"
#include "Interface/StateManager.h"
#include "Network/GameData.h"
#include "Network/Protocol.h"
#include "Platform/FontEngine.h"
#include "Screens/GameWidget.h"
#include "Screens/LevelMissions.h"
#include "Screens/ScreenApp.h"
#include "Screens/ScreenHelpers.h"
#include "Sound/SoundManager.h"
#include "Utility/AppServices.h"
#include "Utility/Timer.h"
#include "Vocabulary/StateIds.h"

namespace {

constexpr int kInterfaceArchive = 1, kPlayArchive = 2;
constexpr int kResultMusic = 19;
constexpr int kExitEffect = 35;
constexpr int kMaxNameWidth = 100;
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;

// Team colours by the display's depth: 15-bit, 16-bit.
constexpr uint16_t kTeam15[8] = {0x7C02, 0x7EE2, 0x7BE0, 0x4F2A, 0x37BC, 0x001C, 0x4D5A, 0x5923};
// Indexed by team number minus one. Both tables describe the same colours: the first entry is red
// 31, green 0, blue 2 in either layout.
constexpr uint16_t kTeam16[8] = {0xF802, 0xFDE2, 0xF7E0, 0x9E6A, 0x6F5C, 0x001C, 0x9A9A, 0xB263};

// The slide's two pictures: their first frames' places, measured once in the run.
struct SlideGeometry {
  // Kept outside the screen object, so later visits to the screen reuse the first measurement.
  bool measured = false;
  int topBottom = 0;     // b_top: the top picture's bottom edge
  int bottomHeight = 0;  // h_bot: bottom - top + 1 of the bottom picture
  // One hundredth of each picture's distance, so a slide of 100 steps covers it whole.
  float topStep = 0.0f, bottomStep = 0.0f;
};
SlideGeometry g_Slide;

uint32_t Now() { return g_pTickTimer ? g_pTickTimer->GetTime() : 0; }

// The name field need not end in a zero byte; a name that fills it is taken at the full field
// length.
std::string NameOf(const PlayerInfo& record) {
  const void* nul = std::memchr(record.m_szName, 0, sizeof record.m_szName);
  const size_t n = nul ? static_cast<size_t>(static_cast<const char*>(nul) - record.m_szName) : sizeof record.m_szName;
  return std::string(record.m_szName, n);
}

}  // namespace

// The empty copies stay in place if LoadResources returns early, so ranking and drawing still work
// on defined records.
StateResult::StateResult() {
  for (int i = 0; i < 8; ++i) m_Copies[i] = PlayerInfo();
  m_dwStepMark = Now();
  if (g_pSoundManager) g_pSoundManager->FreeSongSamples();
}

// Only the row boxes, entries 3 to 10, are created with new here and belong to the screen. Leave
// deletes them and clears the entries, so running this afterwards deletes only null pointers.
StateResult::~StateResult() {
  for (int i = 3; i < 11; ++i) {
    delete m_pDrawables[i];
    m_pDrawables[i] = nullptr;
  }
}

// Returns null when the control, its drawable or its surface is absent; the drawing methods check
// for that. The cast is needed because FindControl is not const.
DXSurface* StateResult::BackgroundImage() const {
  Control* background = const_cast<StateResult*>(this)->FindControl(ID_BACKGROUND);
  return background && background->GetDrawable() ? background->GetDrawable()->GetSurface() : nullptr;
}

DXSurface* StateResult::StagePanelImage() const {
  Control* panel = const_cast<StateResult*>(this)->FindControl(ID_STAGE_PANEL);
  return panel && panel->GetDrawable() ? panel->GetDrawable()->GetSurface() : nullptr;
}

// The order matters: LoadResources runs the base Enter and copies the players, ComputeRanks ranks
// those copies, and ShowResults draws from the ranks. The background and buttons stay hidden
// meanwhile, until FinishCounting reveals them after the slide.
int StateResult::Enter(int32_t screen, intptr_t arg) {
  if (g_pInputManager) g_pInputManager->SetMode(0x30C);
  EnableInputQueues(1, 1);
  if (g_pInput) g_pInput->Acquire();
  LoadResources();
  for (uint32_t id : {ID_BACKGROUND, ID_EXIT, ID_AGAIN}) {
    if (Control* control = FindControl(id))
      if (control->GetDrawable()) control->GetDrawable()->SetVisible(0);
  }
  if (Control* exit = FindControl(ID_EXIT)) exit->SetDrawFlag(0);
  if (Control* again = FindControl(ID_AGAIN)) again->SetEnabled(0);
  if (g_pSoundManager) g_pSoundManager->PlayBgm(kResultMusic, 0);
  ComputeRanks();
  ShowResults();
  return 1;
}

// Gives up early when the base Enter fails or a manager is missing. The players are copied last,
// so in those cases the ranking sees only empty records.
void StateResult::LoadResources() {
  if (!State::Enter(SCREEN_RESULT, 0)) return;
  ScreenApp* app = GetScreenApp();
  // The flag records that the switch was made here, so FinishCounting or Leave, whichever comes
  // first, undoes it once and leaves a cursor mode that was already set alone.
  if (app && !app->IsWindowsCursorMode()) {
    app->SetWindowsCursorMode(1);
    m_bCursorSwitched = 1;
  }
  const bool depth15 =
      g_pDisplayManager && g_pDisplayManager->GetDisplay() && g_pDisplayManager->GetDisplay()->GetBitDepth() == 15;
  std::copy_n(depth15 ? kTeam15 : kTeam16, 8, m_wTeamColours);
  if (!g_pStateManager || !g_pSurfaceManager) return;
  g_pStateManager->OpenArchive(kInterfaceArchive);
  // The order fixes the indices used elsewhere: 0 and 1 are the sliding pictures, 2 is the win or
  // lose picture that ShowResults draws into the background.
  const char* const names[3] = {"StateResult_Top.kxs", "StateResult_Bottom.kxs", "Result_WinLose.kxs"};
  for (int i = 0; i < 3; ++i) {
    g_pSurfaceManager->LoadSurface(&m_pPictures[i], names[i], kInterfaceArchive, SURFACE_GROUP_SCREEN);
    ShowSurface(&m_pDrawables[i], m_pPictures[i], 0, 0, DRAWMODE_OPAQUE, nullptr);
    m_pDrawables[i]->SetPlayMode(PLAY_STILL);
  }
  // One box sprite for each team colour, in the order of the colour table, so team t uses
  // m_pBoxes[t - 1].
  for (int i = 0; i < 8; ++i) {
    g_pSurfaceManager->LoadSprite(&m_pBoxes[i], nullptr, kInterfaceArchive, SURFACE_GROUP_SCREEN);
    if (m_pBoxes[i]) m_pBoxes[i]->SetAlpha(m_wTeamColours[i], 22);
  }
  DXSurface* background = BackgroundImage();
  // Rows take entries 3 to 10 and stand 22 apart, from y 316 for row 0 to 470 for row 7. The first
  // box sprite only sets them up; DrawRow attaches the one of the player's team at the same place.
  for (int r = 0; r < 8; ++r) {
    Drawable*& row = m_pDrawables[3 + r];
    if (!row) row = new Drawable();
    row->AttachSprite(m_pBoxes[0], 78, 316 + 22 * r, 0, DRAWMODE_COLORBOX, background);
    row->SetClipRect(0, 0, 648, 22);
    row->SetPlayMode(PLAY_STILL);
  }
  g_pStateManager->CloseArchive(kInterfaceArchive);
  g_pStateManager->OpenArchive(kPlayArchive);
  g_pSurfaceManager->LoadSurface(&m_pDigits, "PointNum.kxs", kPlayArchive, SURFACE_GROUP_SCREEN);
  g_pStateManager->CloseArchive(kPlayArchive);
  // The fonts are created by the background surface, so they stay unset without it and last no
  // longer than it does.
  if (background) {
    m_pNameFont = background->CreateFont("MS Goth", 8, 16, 400);
    m_pNumberFont = background->CreateFont("Arial Black", 10, 20, 400);
  }
  // Ranks and team rows work from this copy, so later changes to the room's player list do not
  // disturb them.
  for (int i = 0; i < 8; ++i) m_Copies[i] = g_RoomPlayers[i];
}

// A team's rank is the number of teams present minus those it beats or equals. Totals 900, 500,
// 500, 100 give 4 - 3 = 1, then 4 - 2 = 2 twice, then 4 - 0 = 4: tied teams share the better rank
// and the next rank is left out.
void StateResult::ComputeRanks() {
  for (TeamRank& team : m_Teams) team = TeamRank{};
  for (int slot = 0; slot < 8; ++slot) {
    const int team = m_Copies[slot].m_byTeam;
    // Slots with no valid team join no total and end with rank 0.
    if (team < 1 || team > 8) continue;
    TeamRank& entry = m_Teams[team - 1];
    // Members beyond the limit still add to the team's total but get no slot entry, and so no row.
    if (entry.members < TeamRank::kMaxMembers) entry.slots[entry.members++] = slot;
    entry.total += m_Copies[slot].m_nScore;
    entry.team = team;
  }
  int used = 0;
  for (const TeamRank& team : m_Teams) used += team.team != 0 ? 1 : 0;
  for (TeamRank& team : m_Teams) team.rank = static_cast<uint8_t>(used);
  // Entries without a team also received the starting rank, so readers of m_Teams must test team
  // before trusting rank.
  for (TeamRank& j : m_Teams) {
    if (j.team == 0) continue;
    for (const TeamRank& k : m_Teams)
      if (&k != &j && k.team != 0 && j.total >= k.total) --j.rank;
  }
  for (int slot = 0; slot < 8; ++slot) {
    const int team = m_Copies[slot].m_byTeam;
    m_bySlotRank[slot] = team >= 1 && team <= 8 ? m_Teams[team - 1].rank : 0;
  }
}

// Everything here is drawn into the background image while it is still hidden: first the win or
// lose picture, then the totals, then the rows. Frame 0 means that no picture is drawn.
void StateResult::ShowResults() {
  const CurrentRoom& room = g_GameData.m_Room;
  DXSurface* background = BackgroundImage();
  int frame = 0;
  // Reads the local player's result from the copies; a slot outside 0 to 7 falls back to slot 0.
  // Flags 1 and 2 select their own frames, any other value frame 3.
  auto byResult = [this] {
    const uint8_t flag = m_Copies[g_MyInfo.m_bySlot < 8 ? g_MyInfo.m_bySlot : 0].m_byResultFlag;
    return flag == 1 ? 1 : flag == 2 ? 2 : 3;
  };
  if (room.m_byMode == 0 || room.m_byMode == 3) {
    frame = 1;
  } else if (room.m_byMode == 1) {
    frame = byResult();
  } else if (room.m_byMode == 2) {
    // Named records count as players. With one player there is no opponent to compare with, so
    // frame 1 is used; with none, no picture.
    int players = 0;
    for (const PlayerInfo& copy : m_Copies) players += copy.m_szName[0] != 0 ? 1 : 0;
    frame = players > 1 ? byResult() : players == 1 ? 1 : 0;
  }
  if (Drawable* picture = m_pDrawables[2]) {
    // Update draws the chosen frame into the background at once. The drawable then goes back to
    // frame 0, since the result is already part of the image.
    if (frame != 0 && background) {
      picture->SetFrame(frame, 0);
      picture->Update(background);
    }
    picture->SetFrame(0, 0);
  }
  DrawSummary();
  m_vRowSlots.clear();
  if (room.m_byMode == 0 || room.m_byMode == 3) {
    // The single row comes from the player's own record; slot -1 keeps DrawRow from printing a
    // rank.
    DrawRow(g_MyInfo, 0, 0, -1);
    return;
  }
  if (room.m_byMode != 1 && room.m_byMode != 2) return;
  const int kind = room.m_byMode == 1 ? 1 : 2;
  int row = 0;
  // Walks the ranks upward so the best team comes first. Teams sharing a rank follow in team
  // order, a rank left out by a tie matches nothing, and rows stop at eight.
  for (int rank = 1; rank <= 8; ++rank)
    for (const TeamRank& team : m_Teams) {
      if (team.team == 0 || team.rank != rank) continue;
      for (int m = 0; m < team.members && row < 8; ++m) DrawRow(m_Copies[team.slots[m]], kind, row++, team.slots[m]);
    }
}

// Drops bytes from the end, one more at each try, until the rest plus four dots fits. The width
// test includes the dots. A null name counts as empty, and a name that fits is returned unchanged.
std::string StateResult::FitName(const char* name) {
  const std::string whole = name ? name : "";
  if (GetTextWidth(whole.c_str()) <= kMaxNameWidth) return whole;
  for (size_t k = 1; k <= whole.size(); ++k) {
    const std::string candidate = FirstPieceByBytes(whole, whole.size() - k) + "....";
    if (GetTextWidth(candidate.c_str()) <= kMaxNameWidth) return candidate;
  }
  return "....";
}

// Draws one line, either a player on the background or, for kind 2 in the stage view, an album
// stage on the panel. Stage lines ignore the record and read the stored album results by row
// number.
void StateResult::DrawRow(const PlayerInfo& record, int kind, int row, int slot) {
  const bool stages = kind == 2 && m_nView == 1;
  DXSurface* target = stages ? StagePanelImage() : BackgroundImage();
  // Recorded before the target check, so the list gets one entry for each call even when nothing
  // can be drawn.
  m_vRowSlots.push_back(stages ? -1 : slot);
  if (!target) return;
  std::string name;
  uint32_t values[7] = {};
  int y = 0, nameX = 0;
  if (!stages) {
    // The coloured box goes in before the text because both end up in the same image and the box
    // would cover the letters. A record without a valid team gets its text but no box.
    if (Drawable* box = row >= 0 && row < 8 ? m_pDrawables[3 + row] : nullptr) {
      const int team = record.m_byTeam;
      if (team >= 1 && team <= 8 && m_pBoxes[team - 1]) {
        box->AttachSprite(m_pBoxes[team - 1], 78, 316 + 22 * row, 0, DRAWMODE_COLORBOX, target);
        box->SetFrame(1, 0);
        box->Update(target);
      }
    }
    y = kind == 0 ? 320 : 320 + 22 * row;
    name = NameOf(record);
    const uint32_t v[7] = {record.m_wCool,     record.m_wGood,     record.m_wBad,  record.m_wMiss,
                           record.m_wMaxCombo, record.m_wJamGauge, record.m_nScore};
    std::copy_n(v, 7, values);
    nameX = 128;
  } else {
    // The row indexes the album results directly, so it is checked first. Lines stand 18 apart:
    // row 3 is at y 70 + 54 = 124.
    if (row < 0 || row >= ALBUM_STAGES) return;
    const AlbumStageResult& result = g_GameData.m_AlbumPlay.m_Results[row];
    y = 70 + 18 * row;
    // As in NameOf, the text may fill its field without a zero byte.
    const void* nul = std::memchr(result.m_szText, 0, sizeof result.m_szText);
    name.assign(result.m_szText,
                nul ? static_cast<size_t>(static_cast<const char*>(nul) - result.m_szText) : sizeof result.m_szText);
    const uint32_t v[7] = {result.m_wCool,     result.m_wGood,     result.m_wBad,  result.m_wMiss,
                           result.m_wMaxCombo, result.m_wJamTotal, result.m_nScore};
    std::copy_n(v, 7, values);
    nameX = 91;
  }
  const std::string shown = FitName(name.c_str());
  target->DrawTextOutlined(shown.c_str(), nameX, y - 2, kWhite, kBlack, 3, 4, m_pNameFont);
  // Ranks appear only on team rows with a real slot; solo rows and album stages pass -1.
  if ((kind == 1 || (kind == 2 && m_nView == 0)) && slot >= 0 && slot < 8) {
    char rank[8];
    std::snprintf(rank, sizeof rank, "%d", m_bySlotRank[slot]);
    target->DrawTextOutlined(rank, 91, y - 5, kWhite, kBlack, 3, 4, m_pNumberFont);
  }
  // Formats and x positions follow the order of the values array: four judgements, longest combo,
  // jam value, score. Padding on the left keeps short numbers in their field, and the score is
  // capped to suit its eight places.
  static const char* const kFormats[7] = {"%5u", "%5u", "%3u", "%3u", "%4u", "%4u", "%8u"};
  static const int kX[7] = {236, 300, 369, 422, 479, 544, 619};
  for (int i = 0; i < 7; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, kFormats[i], i == 6 ? std::min(values[i], kMaxScoreShown) : values[i]);
    target->DrawTextOutlined(text, kX[i], y - 5, kWhite, kBlack, 3, 4, m_pNumberFont);
  }
}

// In the album's stage view only the earned gems are written, on the panel. Otherwise all totals
// go to the background, so m_nView must be set before the call.
void StateResult::DrawSummary() {
  const PlayerInfo& me = g_MyInfo;
  if (g_GameData.m_Room.m_byMode == 2 && m_nView == 1) {
    DrawNumber(4, me.m_wGemsEarned, 617, 282, StagePanelImage());
    return;
  }
  DXSurface* background = BackgroundImage();
  DrawPointNumber(me.m_nScore, 460, 77, background);
  DrawNumber(5, me.m_wCool, 151, 125, background);
  DrawNumber(5, me.m_wGood, 240, 125, background);
  DrawNumber(3, me.m_wBad, 337, 125, background);
  DrawNumber(3, me.m_wMiss, 426, 125, background);
  DrawNumber(4, me.m_wMaxCombo, 504, 125, background);
  DrawNumber(4, me.m_wJamGauge, 596, 125, background);
  DrawNumber(4, me.m_wGemsEarned, 617, 532, background);
}

// The width is a minimum: a shorter number is padded with blanks on the left, a longer one is
// printed in full. Widths other than 3 and 4 use five places.
void StateResult::DrawNumber(int width, uint32_t value, int x, int y, DXSurface* target) {
  if (!target) return;
  char text[16];
  std::snprintf(text, sizeof text, width == 3 ? "%3u" : width == 4 ? "%4u" : "%5u", value);
  target->DrawTextOutlined(text, x, y, kWhite, kBlack, 3, 4, m_pNumberFont);
}

// Draws picture digits from right to left, 24 apart, with the digit 1 moved 5 to the right. At x
// 460 the value 1207 puts 7 at 460, 0 at 436, 2 at 412 and 1 at 460 - 72 + 5 = 393.
void StateResult::DrawPointNumber(uint32_t value, int x, int y, DXSurface* target) {
  if (!target || !m_pDigits) return;
  // Eight places: a larger score shows the largest the places hold.
  uint32_t rest = std::min(value, kMaxScoreShown);
  int place = 0;
  // The test comes last so that a score of 0 still shows one digit.
  do {
    const int digit = static_cast<int>(rest % 10);
    rest /= 10;
    // The frame number is the digit itself. A digit without a frame leaves a gap, as the place
    // still advances.
    if (digit < m_pDigits->GetFrameCount()) {
      m_pDigits->SetFrame(digit);
      m_pDigits->Draw(target, x - 24 * place + (digit == 1 ? 5 : 0), y);
    }
    ++place;
  } while (rest != 0 && place < 8);
}

// Starts at minus the picture's bottom edge, which puts it just above the screen, and reaches 0 at
// step 100. With a bottom edge of 300, step 50 gives about -150.
int StateResult::TopAt(int step) {
  return static_cast<int>(static_cast<float>(step) * g_Slide.topStep - static_cast<float>(g_Slide.topBottom));
}

// The mirror of TopAt: starts one picture height below its final place and rises to 0 at step 100.
int StateResult::BottomAt(int step) {
  return static_cast<int>(static_cast<float>(g_Slide.bottomHeight) - static_cast<float>(step) * g_Slide.bottomStep);
}

// Runs the screen in two phases: the slide, until m_bFinished is set, then the wait for the
// automatic exit.
int StateResult::Process() {
  // Waits until both pictures are loaded. Until then the geometry is all zero and both positions
  // come out as 0.
  if (!g_Slide.measured && m_pPictures[0] && m_pPictures[1]) {
    const plat::Rect top = m_pPictures[0]->GetFirstFrameRect(), bottom = m_pPictures[1]->GetFirstFrameRect();
    g_Slide.topBottom = top.bottom;
    g_Slide.bottomHeight = bottom.bottom - bottom.top + 1;
    g_Slide.topStep = static_cast<float>(g_Slide.topBottom) * 0.01f;
    g_Slide.bottomStep = static_cast<float>(g_Slide.bottomHeight) * 0.01f;
    g_Slide.measured = true;
  }
  AppServices* app = GetAppServices();
  // While the application is inactive the screen asks to leave at each call, without waiting for
  // the slide.
  if (app && !app->IsActive()) {
    SendRequest(REQ_GAME_EXIT, 0);
    return 0;
  }
  if (!g_pTickTimer) return 0;
  if (!m_bFinished) {
    // The same time mark serves the slide's 10 ms steps and, afterwards, the automatic exit.
    if (g_pTickTimer->Elapsed(m_dwStepMark, 10, 1)) {
      if (m_pDrawables[0]) {
        m_pDrawables[0]->SetPos(0, TopAt(m_nStep));
        m_pDrawables[0]->SetFrame(1, 0);
      }
      if (m_pDrawables[1]) {
        m_pDrawables[1]->SetPos(0, BottomAt(m_nStep));
        m_pDrawables[1]->SetFrame(1, 0);
      }
      // The step rises after the positions are set, so the place for step kSlideSteps itself is
      // still shown before the slide ends.
      if (++m_nStep > kSlideSteps) {
        m_bFinished = true;
        FinishCounting();
      }
    }
  } else if (g_pTickTimer->Elapsed(m_dwStepMark, kAutoExitMs, 1)) {
    SendRequest(REQ_GAME_EXIT, 0);
  }
  return 0;
}

// Swaps the sliding pictures for the finished background, where Enter has already drawn the
// results, and brings in the buttons. Process sets m_bFinished just before, which is what lets
// keys and the exit button work.
void StateResult::FinishCounting() {
  for (int i = 0; i < 2; ++i)
    if (m_pDrawables[i]) m_pDrawables[i]->SetFrame(0, 0);
  if (Control* background = FindControl(ID_BACKGROUND))
    if (background->GetDrawable()) background->GetDrawable()->SetVisible(1);
  if (Control* exit = FindControl(ID_EXIT)) {
    exit->SetDrawFlag(1);
    if (exit->GetDrawable()) exit->GetDrawable()->SetVisible(1);
  }
  const CurrentRoom& room = g_GameData.m_Room;
  if (room.m_byMode == 0 || room.m_byMode == 3) {
    // Shown, and kept disabled: a new game starts from the room.
    if (Control* again = FindControl(ID_AGAIN)) {
      if (again->GetDrawable()) {
        again->GetDrawable()->SetFrame(1, 0);
        again->GetDrawable()->SetVisible(1);
      }
      again->SetDrawFlag(1);
    }
  }
  // Clearing the flag keeps Leave from switching the cursor a second time.
  if (m_bCursorSwitched) {
    if (ScreenApp* app = GetScreenApp()) app->SetWindowsCursorMode(0);
    m_bCursorSwitched = 0;
  }
  // The mission notice is left out in album mode and once it has been shown for this room.
  if (room.m_byMode == 2 || room.m_byMissionShown != 0) return;
  const int64_t level = g_MyInfo.m_nLevel;
  // The notice needs both a level that carries a mission and enough experience for the next level;
  // the mission is then what holds the player back.
  if (!IsMissionLevel(level) || static_cast<int64_t>(g_GameData.m_nExp) < NextLevelExp(level)) return;
  // Set on the room itself, not on the screen, so the notice does not return when the screen is
  // entered again with the same flag.
  g_GameData.m_Room.m_byMissionShown = 1;
  char text[512];
  std::snprintf(text, sizeof text, "%14sMISSION\n\n%s\n%s%d %s : %s%s\n%s ", " ", "Pending Mission!", "to lvl ",
                static_cast<int>(level + 1), "Mission", MissionTitle(level), MissionText(level),
                "You can't upgrade unless you clear mission.");
  if (g_pStateManager) g_pStateManager->RequestPopup(POPUP_MESSAGE, 0, text, 0);
}

// Empties the queue even during the slide, so keys released too early are dropped and do not act
// later. Only the release of Escape or Return counts, not the press.
int StateResult::OnKeyboard() {
  EventRing* ring = GetKeyboardQueue();
  if (!ring) return 1;
  InputEvent e;
  while (ring->Pop(e)) {
    if (e.GetKind() == EVK_UP && (e.GetKey() == IK_ESCAPE || e.GetKey() == IK_RETURN) && m_bFinished)
      SendRequest(REQ_GAME_EXIT, 0);
  }
  return 1;
}

void StateResult::OnCommand(uint32_t controlId) {
  if (controlId != ID_EXIT || !m_bFinished) return;
  if (g_pSoundManager) g_pSoundManager->PlayEffect(kExitEffect, 0);
  SendRequest(REQ_GAME_EXIT, 0);
}

// Switching views matters only in album mode. Going back to the players needs no drawing, because
// their rows are already in the background and only the panel is hidden.
void StateResult::OnPress(uint32_t controlId) {
  if (g_GameData.m_Room.m_byMode != 2) return;
  if (controlId == ID_PLAYERS_VIEW) {
    m_nView = 0;
    ApplyView();
  } else if (controlId == ID_STAGES_VIEW) {
    // The view must change first: DrawSummary and DrawRow look at m_nView to choose the panel as
    // their target.
    m_nView = 1;
    ApplyView();
    DrawSummary();
    // The album's stages so far, at most its ten.
    const int last = std::min(g_GameData.m_AlbumPlay.m_nStage, ALBUM_STAGES - 1);
    // The stage number is the index of the last row, hence the inclusive limit: stage 2 draws rows
    // 0, 1 and 2. The record passed is not read for these rows.
    for (int i = 0; i <= last; ++i) DrawRow(g_MyInfo, 2, i, -1);
  }
}

// Each view offers only the button that leads to the other one; the stage panel and its mark
// appear together.
void StateResult::ApplyView() {
  ShowControl(FindControl(ID_PLAYERS_VIEW), m_nView != 0);
  ShowControl(FindControl(ID_STAGES_VIEW), m_nView == 0);
  ShowControl(FindControl(ID_STAGES_MARK), m_nView != 0);
  ShowControl(FindControl(ID_STAGE_PANEL), m_nView != 0);
  if (Control* panel = FindControl(ID_STAGE_PANEL))
    if (panel->GetDrawable()) panel->GetDrawable()->SetFrame(1, 0);
}

// For this event the value is the mission's result code itself, not a pointer. Codes that yield no
// text open no popup, and album mode ignores the event.
void StateResult::OnPacket(int32_t kind, intptr_t opcode, intptr_t value, intptr_t length) {
  if (kind != MSG_PACKET || opcode != EVT_GAME_RESULT || g_GameData.m_Room.m_byMode == 2) return;
  const std::string text = MissionResultText(static_cast<int>(value), g_MyInfo.m_nLevel);
  if (!text.empty() && g_pStateManager) g_pStateManager->RequestPopup(POPUP_MESSAGE, 0, text.c_str(), 5000);
}

// Only the exit and start requests pass; other opcodes are dropped. The value is unused, as both
// requests are sent empty.
void StateResult::SendRequest(uint32_t opcode, intptr_t value) {
  if (opcode != REQ_GAME_EXIT && opcode != REQ_GAME_START) return;
  screens::SendEmpty(static_cast<uint16_t>(opcode), opcode == REQ_GAME_EXIT);
}

// Pictures, boxes and digits are only forgotten here, not deleted, since they were loaded through
// the surface manager into the screen's group. The row drawables are this screen's own and are
// freed together with their clip rectangles.
int StateResult::Leave() {
  if (g_pInputManager) g_pInputManager->SetMode(0);
  ReleaseInputQueues();
  std::fill(std::begin(m_pPictures), std::end(m_pPictures), nullptr);
  std::fill(std::begin(m_pBoxes), std::end(m_pBoxes), nullptr);
  for (int i = 3; i < 11; ++i) {
    if (m_pDrawables[i]) m_pDrawables[i]->FreeClipRect();
    delete m_pDrawables[i];
  }
  // Also clears the first three entries, which are not deleted here, and leaves the destructor
  // nothing to delete twice.
  std::fill(std::begin(m_pDrawables), std::end(m_pDrawables), nullptr);
  // Needed when the screen is left before the slide has ended, as FinishCounting has not restored
  // the cursor then.
  if (m_bCursorSwitched) {
    if (ScreenApp* app = GetScreenApp()) app->SetWindowsCursorMode(0);
    m_bCursorSwitched = 0;
  }
  m_pNameFont = m_pNumberFont = nullptr;  // the background image's, released with its group
  m_pDigits = nullptr;
  return State::Leave();
}
