// The music selection: the list, its pages, filters and sorts, the details and the preview, the
// random ranges, and the answer to the waiting room.
#include "Screens/DialogSelectMusic.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Avatar/ShopCart.h"
#include "Controls/Button.h"
#include "Controls/Label.h"
#include "Controls/TextPopup.h"
#include "Display/DXSprite.h"
#include "Display/DXSurface.h"
#include "Display/DisplayManager.h"
#include "Display/Drawable.h"
#include "Display/SurfaceManager.h"
#include "Game/KxnFormat.h"
#include "Input/Input.h"
#include "Input/InputManager.h"
#include "Interface/StateBase.h"
#include "Interface/StateManager.h"
#include "Network/GameData.h"
#include "Platform/StringTable.h"
#include "Platform/Text.h"
#include "Screens/ScreenHelpers.h"
#include "Screens/SelectionHost.h"
#include "Screens/SongRow.h"
#include "Songs/SongList.h"
#include "Sound/SoundManager.h"

namespace {

// Indexed by genre number, which is also the offset of the genre's button from kFirstGenre. The
// order must therefore match the buttons, with ALL at kGenreAll.
const char* const kGenreNames[songsel::kGenreAll + 1] = {"Ballade",   "Rock",        "Dance",  "Techno",
                                                         "Hiphop",    "R&B",         "Jazz  ", "Funk",
                                                         "Classical", "Traditional", "Other",  "ALL "};
const char* const kRangeTips[4] = {"Song level 1-5       ", "Song level 5-9       ", "Song level 9-13       ",
                                   "Song level 13+          "};
// Ranges 0 to 2 come from the table and anything above is the open-ended one. Callers pass 0 to 3,
// the bit number in m_nRandomBits.
const char* RangeText(int range) {
  static const char* const kTexts[3] = {" 1 -  5", " 5 -  9", " 9 - 13"};
  return range < 3 ? kTexts[range] : plat::Lit(" 13 以上");
}

constexpr uint32_t kPageColour = 0x0A96FA;
constexpr uint32_t kOutline = 0x323232;
constexpr uint32_t kEmptyGenreColour = 0x32C832;
constexpr uint32_t kRangeColour = 0x9696FA;
constexpr int kBadgeFrameMs = 300;

}  // namespace

// Shared by all instances, so the chosen sort outlives the dialog and is used at the next opening
// until ResetSort is called.
int DialogSelectMusic::s_nSortType = songsel::SORT_DATE;
bool DialogSelectMusic::s_bSortAscending = false;

void DialogSelectMusic::ResetSort() {
  s_nSortType = songsel::SORT_DATE;
  s_bSortAscending = false;
}

DialogSelectMusic::DialogSelectMusic() {
  const CurrentRoom& room = g_GameData.m_Room;
  m_nDifficulty = room.m_byDifficulty <= 2 ? room.m_byDifficulty : 0;
  m_nSpeed = room.m_bySpeed < kSpeeds ? room.m_bySpeed : 0;
  // The room's song number carries the random ranges as well as the song, so a room set to random
  // reopens in random mode.
  m_nRandomBits = songsel::RangeBitsOf(room.m_nSong);
  Build();
}

DialogSelectMusic::~DialogSelectMusic() = default;

int DialogSelectMusic::Open(uint32_t popupId, intptr_t arg) {
  Dialog::Open(popupId, arg);
  if (g_pInputManager) g_pInputManager->SetMode(0x30C);
  ShowBar("SelectMusic_Bar.kxi", kBarX, kBarY);
  SetButtonOn(kFirstSpeed + static_cast<uint32_t>(m_nSpeed));
  Refresh(1);
  // Only the waiting room takes the ring flag and the rows' rectangles.
  if (SelectionHost* host = Host()) {
    // While this flag is set, ToggleRange refuses to change the random ranges.
    m_bRingFlag = host->GetToggleSuppress();
    GiveRowRects(host, kFirstRow);
  }
  return 1;
}

int DialogSelectMusic::Release() {
  // Must run before the base class releases the dialog, because it looks up the preview control to
  // detach the picture from it.
  FreePreview();
  return SelectionDialog::Release();
}

// ---- the list ----

const SongEntry* DialogSelectMusic::EntryAt(int position) const {
  // A position counts in the sorted and filtered list; m_vList turns it into an index into
  // m_vCopy. Both steps are range-checked and give null outside. The pointer is good until Refresh
  // replaces m_vCopy.
  if (position < 0 || static_cast<size_t>(position) >= m_vList.size()) return nullptr;
  const int index = m_vList[static_cast<size_t>(position)];
  return index >= 0 && static_cast<size_t>(index) < m_vCopy.size() ? &m_vCopy[static_cast<size_t>(index)] : nullptr;
}

uint32_t DialogSelectMusic::GetSelectedId() const {
  // m_nSelected is an index into m_vCopy, not into m_vList, so sorting or filtering does not make
  // it point at another song.
  return m_nSelected >= 0 && static_cast<size_t>(m_nSelected) < m_vCopy.size()
             ? m_vCopy[static_cast<size_t>(m_nSelected)].GetSongId()
             : 0;
}

std::vector<uint32_t> DialogSelectMusic::GetListIds() const {
  std::vector<uint32_t> ids;
  for (size_t i = 0; i < m_vList.size(); ++i) ids.push_back(EntryAt(static_cast<int>(i))->GetSongId());
  return ids;
}

// With reset 1 the difficulty, ranges and selection start again from the room. With another value
// the page and clicked row are kept, and just the song data and its display are renewed.
void DialogSelectMusic::Refresh(int reset) {
  TabsOff(kFirstGenre, songsel::kGenreAll + 1);
  if (reset == 1) {
    const CurrentRoom& room = g_GameData.m_Room;
    m_nGenre = songsel::kGenreAll;
    m_nDifficulty = room.m_byDifficulty <= 2 ? room.m_byDifficulty : 0;
    m_nRandomBits = songsel::RangeBitsOf(room.m_nSong);
    m_nClickedRow = -1;
    m_nKeyRow = 0;
  }
  // Replacing the copy makes the indices in m_vList and m_nSelected stale, so both are worked out
  // again straight after.
  m_vCopy = g_GameData.m_vSongs;
  m_vList = songsel::FilterGenre(m_vCopy, songsel::kGenreAll);
  songsel::SortSongs(m_vList, m_vCopy, s_nSortType, s_bSortAscending, m_nDifficulty);
  // The low 28 bits are the song id and the top four are the random ranges: 0x30000012 is song
  // 0x12 with bits 3.
  const uint32_t roomSong = g_GameData.m_Room.m_nSong & 0x0FFFFFFF;
  m_nSelected = roomSong != 0 ? SongList::FindSongIndex(m_vCopy, roomSong) : -1;
  ShowRangeButtons();
  // In random mode the rows show the ranges instead of songs, so no page or row is selected.
  if (IsRandomMode()) {
    BuildCandidates();
    ShowRandomInfo();
    TabsOff(kFirstDifficulty, songsel::kDifficulties);
    return;
  }
  SelectTab(kFirstDifficulty, songsel::kDifficulties, kFirstDifficulty + m_nDifficulty);
  SelectTab(kFirstGenre, songsel::kGenreAll + 1, kFirstGenre + static_cast<uint32_t>(m_nGenre));
  ClearDetails();
  ClearPageLabel();
  if (reset == 1) {
    const int position = m_nSelected >= 0 ? songsel::PositionOf(m_vList, m_vCopy, GetSelectedId()) : -1;
    // Position kRows + 2 gives page 1, row 2. A room song that is not in the list gives page 0.
    m_nPage = position >= 0 ? position / kRows : 0;
    ShowPage();
    if (position >= 0)
      SelectRow(position % kRows);
    else
      SelectFirstSelectable(0);
  } else {
    // The list was rebuilt with every genre above, so no single genre tab is left lit.
    TabsOff(kFirstGenre, songsel::kGenreAll + 1);
    // The new list may be shorter than the old one; the page is pulled back to the last that
    // exists, or to 0 when the list is empty.
    m_nPage = std::min(m_nPage, std::max(0, GetPageCount() - 1));
    ShowPage();
    SelectRow(m_nClickedRow >= 0 ? m_nClickedRow : 0);
  }
}

// Fills the rows of the current page and sets m_bBlocked as a by-product. While it is set, Ok,
// Sort, row clicks and changes of difficulty do nothing.
void DialogSelectMusic::ShowPage() {
  const int players = g_GameData.m_Room.m_nPlayerCount;
  int unselectable = 0;
  for (int r = 0; r < kRows; ++r) {
    auto* row = dynamic_cast<SongRow*>(FindControl(kFirstRow + static_cast<uint32_t>(r)));
    const SongEntry* entry = EntryAt(m_nPage * kRows + r);
    if (entry == nullptr) {
      // Empty rows count as well, so a short last page whose few songs are all unplayable is
      // blocked too.
      ++unselectable;
      if (row) row->SetSong(nullptr, m_nDifficulty);
      ShowBadge(r, nullptr);
      continue;
    }
    const uint32_t colour = songsel::RowColour(*entry, m_nDifficulty, players);
    if (colour == songsel::kColourUnplayable) ++unselectable;
    if (row) {
      row->SetTextColor(colour);
      row->SetSong(entry, m_nDifficulty);
    }
    ShowBadge(r, entry);
  }
  m_bBlocked = unselectable == kRows;
  ShowPageLabel();
}

void DialogSelectMusic::ShowBadge(int row, const SongEntry* entry) {
  const uint32_t id = kFirstBadge + static_cast<uint32_t>(row);
  Drawable* d = DrawableOf(id);
  if (d == nullptr) return;
  const char* name = nullptr;
  if (entry != nullptr) {
    // One badge at most: this week's mark wins over the best 50, and last week's mark is looked at
    // when the current one is 0 or negative.
    if (entry->m_nWeekMark == 1)
      name = "SelectMusic_thisweek.kxs";
    else if (entry->m_nWeekMark >= 2)
      name = "SelectMusic_Best50.kxs";
    else if (entry->m_nLastWeekMark != 0)
      name = "SelectMusic_lastweek.kxs";
  }
  DXSurface* badge = name ? screens::LoadInterfaceImage(name) : nullptr;
  if (badge == nullptr) {
    // Hidden explicitly, because the row may still carry the badge of a song from the page shown
    // before.
    d->SetVisible(0);
    return;
  }
  ShowPicture(id, badge, DRAWMODE_KEYED);
  d->SetPlayMode(PLAY_LOOP);
  d->Play(0, kBadgeFrameMs, 0, 0);
}

void DialogSelectMusic::ShowPageLabel() {
  auto* label = dynamic_cast<Label*>(FindControl(kPageLabel));
  if (!label) return;
  char text[32];
  std::snprintf(text, sizeof text, "[%.2d/%.2d]", m_nPage + 1, GetPageCount());
  label->SetOutline(kOutline, 3, 4);
  label->SetColor(kPageColour);
  label->SetText(text);
}

void DialogSelectMusic::ClearPageLabel() {
  if (auto* label = dynamic_cast<Label*>(FindControl(kPageLabel))) label->SetText("");
}

void DialogSelectMusic::ClearDetails() {
  for (int i = 0; i < kDetails; ++i)
    if (auto* label = dynamic_cast<Label*>(FindControl(kFirstDetail + static_cast<uint32_t>(i)))) label->SetText("");
  // Clearing the texts also drops the preview picture, so text and picture never belong to
  // different songs.
  ShowNoImage();
}

void DialogSelectMusic::ShowDetails(const SongEntry& entry) {
  const kxn::HeaderView header(entry.m_Header);
  std::string title(SongTitle(entry));
  // A title at the limit or longer loses at least its last four bytes and gains "..", ending up at
  // least two bytes shorter than before.
  if (title.size() >= SongRow::kTitleCut) title = FirstPieceByBytes(title, title.size() - 4) + "..";
  const std::string artist(SongArtist(entry)), maker(header.Maker());
  char lines[kDetails][160];
  std::snprintf(lines[0], sizeof lines[0], " %s : %s", plat::StringResource(109).c_str(), title.c_str());
  std::snprintf(lines[1], sizeof lines[1], " %s : %s", plat::StringResource(110).c_str(), artist.c_str());
  std::snprintf(lines[2], sizeof lines[2], " %s : %s", plat::StringResource(111).c_str(), maker.c_str());
  // The note count is that of the chosen difficulty, so the details must be shown again after a
  // change of difficulty.
  std::snprintf(lines[3], sizeof lines[3], " %s : %u", plat::StringResource(112).c_str(),
                m_nDifficulty <= 2 ? header.NoteCount(static_cast<int>(m_nDifficulty)) : 0u);
  std::snprintf(lines[4], sizeof lines[4], " %s : %.2f", plat::StringResource(113).c_str(),
                static_cast<double>(header.Bpm()));
  for (int i = 0; i < kDetails; ++i)
    if (auto* label = dynamic_cast<Label*>(FindControl(kFirstDetail + static_cast<uint32_t>(i)))) {
      label->SetColor(songsel::kColourPlayable);
      label->SetOutline(kOutline, 3, 4);
      label->SetText(lines[i]);
    }
  ShowPreview(entry.GetSongId());
}

void DialogSelectMusic::FreePreview() {
  if (m_pPreview == nullptr) return;
  Drawable* d = DrawableOf(kPreview);
  // The drawable is emptied before the surface goes, or it would draw from freed memory. When it
  // already shows another image it is left alone.
  if (d && d->GetImage() == static_cast<SurfaceBase*>(m_pPreview)) d->ClearFrames();
  // The surface manager is asked first; when it is absent or returns false, the picture is deleted
  // here.
  if (!(g_pSurfaceManager && g_pSurfaceManager->Remove(&m_pPreview, SURFACE_GROUP_SCREEN))) delete m_pPreview;
  // Cleared so that a second call does nothing; ShowNoImage and Release call this again without
  // checking.
  m_pPreview = nullptr;
}

void DialogSelectMusic::ShowPreview(uint32_t songId) {
  // The old picture goes first in every case, since m_pPreview can hold just one and overwriting
  // it would leak.
  FreePreview();
  Drawable* d = DrawableOf(kPreview);
  const std::vector<uint8_t> bytes = songsel::ReadChartPreview(songsel::ChartFileName(songId));
  if (d == nullptr || bytes.empty()) {
    ShowNoImage();
    return;
  }
  auto* picture = new DXPictureSurface();
  if (!picture->LoadFromMemory(bytes.data(), bytes.size())) {
    delete picture;
    ShowNoImage();
    return;
  }
  // From here on the dialog owns the picture and gives it up in FreePreview. One that failed to
  // load was deleted above and never stored.
  m_pPreview = picture;
  ShowPicture(kPreview, picture, DRAWMODE_OPAQUE);
}

void DialogSelectMusic::ShowNoImage() {
  FreePreview();
  // This image is not put into m_pPreview, so FreePreview does not delete it.
  DXSurface* image = screens::LoadInterfaceImage("SMI_NoImage.kxs");
  if (image)
    ShowPicture(kPreview, image, DRAWMODE_OPAQUE);
  else if (Drawable* d = DrawableOf(kPreview))
    d->SetVisible(0);
}

// Returns the position in the list, or -1 for a row that cannot be chosen. With -1 the earlier
// selection, bar and details stay, which lets MoveUp and MoveDown try row after row.
int DialogSelectMusic::SelectRow(int row) {
  if (row < 0 || row >= kRows) return -1;
  const int position = m_nPage * kRows + row;
  const SongEntry* entry = EntryAt(position);
  // The local player's own flags decide; a song that others lack can still be chosen.
  if (entry == nullptr || !songsel::OwnPlayable(*entry, m_nDifficulty)) return -1;
  MoveBar(row + 1);
  // Stores the index into m_vCopy and not the position, so the choice survives the next sort.
  m_nSelected = m_vList[static_cast<size_t>(position)];
  m_nKeyRow = row;
  ShowDetails(*entry);
  return position;
}

// Stricter than SelectRow: it wants a song that everyone can play. The automatic selection thus
// avoids songs others lack, though a click can still choose them.
int DialogSelectMusic::FirstSelectable(int row) const {
  for (int r = std::max(row, 0); r < kRows; ++r) {
    const SongEntry* entry = EntryAt(m_nPage * kRows + r);
    // The songs fill a page without gaps, so the first empty row ends the search.
    if (entry == nullptr) return -1;
    if (songsel::EveryonePlayable(*entry, m_nDifficulty)) return r;
  }
  return -1;
}

void DialogSelectMusic::SelectFirstSelectable(int row) {
  const int r = FirstSelectable(row);
  if (r >= 0) {
    SelectRow(r);
  } else {
    // With no selection GetSelectedId gives 0 and Ok does nothing.
    m_nSelected = -1;
    MoveBar(0);
  }
}

void DialogSelectMusic::SelectTab(uint32_t first, int count, uint32_t id) {
  ClearRadio(id, first, count);
  SetButtonOn(id);
}

// The id 0 belongs to no button, so none is spared and the whole group goes off.
void DialogSelectMusic::TabsOff(uint32_t first, int count) { ClearRadio(0, first, count); }

// ---- tabs ----

void DialogSelectMusic::ChooseDifficulty(uint32_t difficulty) {
  const uint32_t id = kFirstDifficulty + difficulty;
  // The press has already lit the button, so a choice that is not accepted must switch it off
  // again. On a blocked page difficulty 0 ends here, while the others first go through the refusal
  // test, which can show its message.
  if (IsRandomMode() || (m_bBlocked && difficulty == 0)) {
    TabsOff(id, 1);
    return;
  }
  if (const char* refusal =
          songsel::DifficultyRefusal(g_GameData.m_nPlanet, g_GameData.m_nChannelSongMode, difficulty)) {
    Toast(refusal);
    TabsOff(id, 1);
    // The previous choice stays lit.
    SetButtonOn(kFirstDifficulty + m_nDifficulty);
    return;
  }
  if (m_bBlocked) {
    TabsOff(id, 1);
    return;
  }
  SelectTab(kFirstDifficulty, songsel::kDifficulties, id);
  m_nDifficulty = difficulty;
  // The order may depend on the difficulty, so the list is sorted again. The id is kept to find
  // the song at its new position.
  const uint32_t selected = GetSelectedId();
  songsel::SortSongs(m_vList, m_vCopy, s_nSortType, s_bSortAscending, m_nDifficulty);
  GoToSong(selected, false);
}

// Shows the page that holds the song. With selectExactly that very row is tried first; otherwise,
// or if it is refused, the first song from there down that everyone can play is taken. An unknown
// id leads to page 0.
void DialogSelectMusic::GoToSong(uint32_t songId, bool selectExactly) {
  const int position = songsel::PositionOf(m_vList, m_vCopy, songId);
  m_nPage = position >= 0 ? position / kRows : 0;
  ClearDetails();
  ShowPage();
  const int row = position >= 0 ? position % kRows : 0;
  if (selectExactly && SelectRow(row) >= 0) return;
  SelectFirstSelectable(row);
}

void DialogSelectMusic::ChooseGenre(int genre) {
  const uint32_t id = kFirstGenre + static_cast<uint32_t>(genre);
  if (IsRandomMode()) {
    TabsOff(id, 1);
    return;
  }
  SelectTab(kFirstGenre, songsel::kGenreAll + 1, id);
  m_nGenre = genre;
  ClearDetails();
  ClearPageLabel();
  // Filters the full copy rather than the present list, or changing from one genre to another
  // would leave nothing.
  m_vList = songsel::FilterGenre(m_vCopy, genre);
  m_nPage = 0;
  // Clicked rows belong to the page they were clicked on, so a new list forgets them.
  m_nClickedRow = -1;
  if (!m_vList.empty()) {
    songsel::SortSongs(m_vList, m_vCopy, s_nSortType, s_bSortAscending, m_nDifficulty);
    ShowPage();
    SelectFirstSelectable(0);
    return;
  }
  // An empty genre has no page for ShowPage to judge, so the block is set by hand. Choosing a
  // genre with songs runs ShowPage, which works it out again.
  m_bBlocked = true;
  m_nSelected = -1;
  MoveBar(0);
  for (int r = 0; r < kRows; ++r) {
    auto* row = dynamic_cast<SongRow*>(FindControl(kFirstRow + static_cast<uint32_t>(r)));
    ShowBadge(r, nullptr);
    if (!row) continue;
    // The first row carries the message naming the empty genre and the others are blanked.
    if (r == 0) {
      char text[256];
      std::snprintf(text, sizeof text, "%s %s", kGenreNames[genre], plat::StringResource(114).c_str());
      row->SetTextColor(kEmptyGenreColour);
      row->SetText(text);
    } else {
      row->SetSong(nullptr, m_nDifficulty);
    }
  }
}

// ---- random ranges ----

void DialogSelectMusic::BuildCandidates() {
  m_vCandidates = songsel::BuildRandomCandidates(m_vCopy, m_nRandomBits, g_GameData.m_nPlanet,
                                                 g_GameData.m_nChannelSongMode, &m_nCandidateSongs);
  // The song is drawn now, when the ranges change or the dialog is refreshed, not at OK. m_nPicked
  // is an index into m_vCandidates and therefore holds only until that list is rebuilt.
  m_nPicked =
      songsel::PickRandomSong(m_vCandidates, g_GameData.m_vSongs, [] { return static_cast<uint32_t>(std::rand()); });
  // No song could be drawn, so OK is blocked until other ranges are chosen.
  m_bBlocked = m_nPicked < 0;
}

// Uses the song rows as plain text lines: a summary in the first, then one line per chosen range.
// Needs BuildCandidates first, whose results it prints.
void DialogSelectMusic::ShowRandomInfo() {
  for (int r = 0; r < kRows; ++r) ShowBadge(r, nullptr);
  TabsOff(kFirstGenre, songsel::kGenreAll + 1);
  TabsOff(kFirstDifficulty, songsel::kDifficulties);
  ClearDetails();
  ClearPageLabel();
  MoveBar(0);
  char text[256];
  if (!m_vCandidates.empty())
    std::snprintf(text, sizeof text, "%s (Total%d/%d)", plat::StringResource(107).c_str(), m_nCandidateSongs,
                  static_cast<int>(m_vCopy.size()));
  else
    std::snprintf(text, sizeof text, "%s", plat::StringResource(106).c_str());
  // Row 0 holds the summary, so the ranges start at row 1, while the detail labels start at 0.
  // Bits 0101 put the range 1-5 in row 1 and 9-13 in row 2, with no gap for the range left out.
  int line = 1, detail = 0;
  for (int r = 0; r < kRows; ++r) {
    auto* row = dynamic_cast<SongRow*>(FindControl(kFirstRow + static_cast<uint32_t>(r)));
    if (row) row->SetSong(nullptr, m_nDifficulty);
    if (row && r == 0) {
      row->SetTextColor(songsel::kColourPlayable);
      row->SetText(text);
    }
  }
  for (int range = 0; range < 4; ++range) {
    if (!(m_nRandomBits & (1u << range))) continue;
    char rowText[64], detailText[64];
    std::snprintf(rowText, sizeof rowText, "     LEVEL %s    ", RangeText(range));
    std::snprintf(detailText, sizeof detailText, " LEVEL %s", RangeText(range));
    if (auto* row = dynamic_cast<SongRow*>(FindControl(kFirstRow + static_cast<uint32_t>(line)))) {
      row->SetTextColor(kRangeColour);
      row->SetText(rowText);
    }
    ++line;
    if (auto* label = dynamic_cast<Label*>(FindControl(kFirstDetail + static_cast<uint32_t>(detail++)))) {
      label->SetColor(kRangeColour);
      label->SetOutline(kOutline, 3, 4);
      label->SetText(detailText);
    }
  }
}

void DialogSelectMusic::ShowRangeButtons() {
  // Brings the buttons into line with m_nRandomBits and touches just those whose state differs.
  for (int i = 0; i < 4; ++i)
    if (auto* button = dynamic_cast<Button*>(FindControl(kFirstRange + static_cast<uint32_t>(i))))
      if ((button->IsOn() != 0) != (((m_nRandomBits >> i) & 1) != 0)) button->SetState((m_nRandomBits >> i) & 1);
}

void DialogSelectMusic::ToggleRange(int range) {
  if (m_bRingFlag) {
    Toast("Cant select song using ring    ");
    return;
  }
  m_nRandomBits = songsel::ToggleRange(m_nRandomBits, 1u << range);
  ShowRangeButtons();
  // The last range was switched off, so the dialog goes back to the list. ChooseGenre rebuilds
  // page, selection and block for the genre chosen before.
  if (m_nRandomBits == 0) {
    m_bBlocked = false;
    m_vCandidates.clear();
    m_nPicked = -1;
    SelectTab(kFirstDifficulty, songsel::kDifficulties, kFirstDifficulty + m_nDifficulty);
    ChooseGenre(m_nGenre);
    return;
  }
  BuildCandidates();
  ShowRandomInfo();
}

// ---- sorting, pages, keys ----

void DialogSelectMusic::Sort(int type) {
  if (IsRandomMode() || m_bBlocked) return;
  // The direction flips on every use, even when another column is picked: from date descending, a
  // first click on another column sorts ascending and a second one descending.
  s_bSortAscending = !s_bSortAscending;
  s_nSortType = type;
  const uint32_t selected = GetSelectedId();
  songsel::SortSongs(m_vList, m_vCopy, s_nSortType, s_bSortAscending, m_nDifficulty);
  // Asks for exactly the same song, so one that others lack stays selected after the sort.
  GoToSong(selected, true);
}

void DialogSelectMusic::ChangePage(int delta) {
  if (IsRandomMode()) return;
  const int page = m_nPage + delta;
  // Forward is allowed when the first position of the next page holds a song; backward needs only
  // a page number of 0 or more. Otherwise the page and selection stay.
  if (page < 0 || (delta > 0 && EntryAt(page * kRows) == nullptr)) return;
  m_nPage = page;
  m_nClickedRow = -1;
  ShowPage();
  ClearDetails();
  SelectFirstSelectable(0);
}

void DialogSelectMusic::MoveUp() {
  if (IsRandomMode()) return;
  // SelectRow moves m_nKeyRow when it succeeds, so the next key press starts from the new row.
  // Rows it refuses are passed over.
  for (int r = m_nKeyRow - 1; r >= 0; --r)
    if (SelectRow(r) >= 0) return;
  if (m_nPage == 0) return;
  // ChangePage already selects a song near the top; the loop then replaces it by the lowest one
  // that can be chosen. If the loop finds none, the first choice stays.
  ChangePage(-1);
  // The top row is not tried.
  for (int r = kRows - 1; r >= 1; --r)
    if (SelectRow(r) >= 0) return;
}

void DialogSelectMusic::MoveDown() {
  if (IsRandomMode()) return;
  for (int r = m_nKeyRow + 1; r < kRows; ++r)
    if (SelectRow(r) >= 0) return;
  // Reached when no lower row can be chosen. On the last page ChangePage returns without doing
  // anything, so the selection stays.
  ChangePage(1);
}

int DialogSelectMusic::OnKeyboard() {
  InputEvent event;
  while (m_pKeyboardQueue && m_pKeyboardQueue->Pop(event)) {
    if (event.GetKind() != EVK_DOWN) continue;
    switch (event.GetKey()) {
      case IK_ESCAPE:
        OnCommand(kCancel);
        break;
      case IK_RETURN:
        OnCommand(kOk);
        break;
      case IK_LEFT:
        // Left and right go to OnPress because the page buttons act when pressed; OnCommand does
        // not handle their ids.
        OnPress(kPrevPage);
        break;
      case IK_RIGHT:
        OnPress(kNextPage);
        break;
      case IK_UP:
        MoveUp();
        break;
      case IK_DOWN:
        MoveDown();
        break;
      default:
        break;
    }
  }
  return 1;
}

// Takes the controls that act on being pressed: pages, genres, difficulties and speeds. The rest
// wait for OnCommand.
void DialogSelectMusic::OnPress(uint32_t id) {
  if (id == kPrevPage || id == kNextPage) {
    ChangePage(id == kPrevPage ? -1 : 1);
  } else if (id >= kFirstGenre && id <= kFirstGenre + songsel::kGenreAll) {
    ChooseGenre(static_cast<int>(id - kFirstGenre));
  } else if (id >= kFirstDifficulty && id < kFirstDifficulty + songsel::kDifficulties) {
    ChooseDifficulty(id - kFirstDifficulty);
  } else if (id >= kFirstSpeed && id < kFirstSpeed + kSpeeds) {
    SelectTab(kFirstSpeed, kSpeeds, id);
    m_nSpeed = static_cast<int>(id - kFirstSpeed);
  }
}

void DialogSelectMusic::Ok() {
  // Stops a blocked page and a second answer before the room is touched.
  if (m_bBlocked || HasAnswered()) return;
  CurrentRoom& room = g_GameData.m_Room;
  if (IsRandomMode()) {
    if (m_nPicked < 0 || static_cast<size_t>(m_nPicked) >= m_vCandidates.size()) return;
    const songsel::RandomCandidate& pick = m_vCandidates[static_cast<size_t>(m_nPicked)];
    // The ranges go into the top four bits beside the drawn song: bits 3 and song 0x12 give
    // 0x30000012. The constructor and Refresh split it again.
    room.m_nSong = (pick.songId & 0x0FFFFFFF) | m_nRandomBits << 28;
    // The difficulty comes from the drawn candidate; the one chosen on the tabs is not used in
    // random mode.
    room.m_byDifficulty = static_cast<uint8_t>(pick.difficulty);
  } else {
    const uint32_t id = GetSelectedId();
    if (id == 0) return;  // nothing is selected: nothing to choose
    room.m_nSong = id;
    room.m_byDifficulty = static_cast<uint8_t>(m_nDifficulty);
  }
  room.m_bySpeed = static_cast<uint8_t>(m_nSpeed);
  // Sent last, after song, difficulty and speed are in the room, so the owner reads a complete
  // choice.
  Answer(1, 1, 0);
}

void DialogSelectMusic::OnCommand(uint32_t id) {
  if (id == kOk) {
    Ok();
  } else if (id == kCancel) {
    Answer(2, 0, 0);
  } else if (id >= kFirstRange && id < kFirstRange + 4) {
    ToggleRange(static_cast<int>(id - kFirstRange));
  } else if (id >= kFirstSort && id < kFirstSort + 4) {
    Sort(static_cast<int>(id - kFirstSort));
  } else if (id >= kFirstRow && id < kFirstRow + kRows) {
    if (IsRandomMode() || m_bBlocked) return;
    const int row = static_cast<int>(id - kFirstRow);
    // Clicks alone set m_nClickedRow, and only when the row was accepted. A later Refresh without
    // reset selects that row again, while selection by keys is tracked in m_nKeyRow.
    if (SelectRow(row) >= 0) m_nClickedRow = row;
  }
}

void DialogSelectMusic::OnHover(uint32_t id) {
  // The range check keeps the index within the four tips; other controls show none.
  if (id >= kFirstRange && id < kFirstRange + 4 && g_pTooltip)
    g_pTooltip->ShowAtCursor(kRangeTips[id - kFirstRange], 0, 0xFFF9);
}

void DialogSelectMusic::OnMove(uint32_t id) {
  if (g_pTooltip) g_pTooltip->Hide(1);
}
