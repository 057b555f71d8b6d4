// The album selection: the planet's albums in pages, their sorts, the selected album's details,
// the note speed, and the answer to the waiting room.
#include "Screens/DialogSelectAlbum.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Controls/Label.h"
#include "Display/DXSprite.h"
#include "Display/DXSurface.h"
#include "Display/DisplayManager.h"
#include "Display/Drawable.h"
#include "Display/SurfaceManager.h"
#include "Input/Input.h"
#include "Input/InputManager.h"
#include "Interface/StateBase.h"
#include "Interface/StateManager.h"
#include "Network/GameData.h"
#include "Platform/Text.h"
#include "Screens/ScreenHelpers.h"
#include "Screens/SelectionHost.h"
#include "Screens/SongRow.h"
#include "Songs/SongList.h"
#include "Sound/SoundManager.h"
#include "Utility/PackFormat.h"

namespace {

constexpr uint32_t kOutline = 0x323232;
constexpr uint32_t kPageColour = 0x0A96FA;

}  // namespace

DialogSelectAlbum::DialogSelectAlbum() {
  // A copy, so the dialog can sort it without touching the shared data, and later changes to the
  // planet's albums do not reach an open dialog.
  m_vAlbums = g_GameData.PlanetAlbums();
  // A first value only: FillPage replaces it with the index of the last page.
  m_nLastPage = static_cast<int32_t>(m_vAlbums.size());
  m_nSelectedId = g_GameData.m_Room.m_nAlbumId;
  // Speed indices run from 0 to 9; anything larger in the room record becomes 0.
  m_nSpeed = g_GameData.m_Room.m_bySpeed <= 9 ? g_GameData.m_Room.m_bySpeed : 0;
  // A virtual call from a constructor runs this class's own Build, not an override further down.
  Build();
}

DialogSelectAlbum::~DialogSelectAlbum() = default;

int DialogSelectAlbum::Open(uint32_t popupId, intptr_t arg) {
  Dialog::Open(popupId, arg);
  ShowBar("SelectAlbum_Bar.kxi", kBarX, kBarY);
  ShowIcon(kPlanetPicture, g_GameData.m_nPlanet + 1);
  // Sorting must come before FindCurrent, which turns the selected id into an index, page and row
  // that hold only for the current order.
  Sort(songsel::ALBUM_BY_ID);
  if (FindCurrent() != 0) {
    FillPage();
    SelectRow(m_nCurrentRow);
  }
  SetButtonOn(m_nSpeed == 9 ? kSpeed9 : kFirstSpeed + static_cast<uint32_t>(m_nSpeed));
  // The rows' rectangles go only to the waiting room, which draws its hover frame from them.
  GiveRowRects(Host(), kFirstRow);
  return 1;
}

std::vector<uint32_t> DialogSelectAlbum::GetListIds() const {
  std::vector<uint32_t> ids;
  for (const AlbumRecord& a : m_vAlbums) ids.push_back(a.m_nAlbumId);
  return ids;
}

// Works from m_nSelectedId, not from the room record. It returns 0 when there is no album to show,
// otherwise the result of SelectRow.
int DialogSelectAlbum::Refresh() {
  if (FindCurrent() == 0) return 0;
  FillPage();
  return SelectRow(m_nCurrentRow);
}

// When the id is not in the list, m_nSelected keeps its former value, which starts at 0, so a room
// without a matching album opens on the first one. With fifteen rows, index 17 gives page 1 and
// the third row, kFirstRow + 2.
uint32_t DialogSelectAlbum::FindCurrent() {
  if (m_vAlbums.empty()) return 0;
  for (size_t i = 0; i < m_vAlbums.size(); ++i)
    if (m_vAlbums[i].m_nAlbumId == m_nSelectedId) {
      m_nSelected = static_cast<int32_t>(i);
      break;
    }
  if (m_nSelected < 0 || static_cast<size_t>(m_nSelected) >= m_vAlbums.size()) return 0;
  m_nPage = static_cast<uint32_t>(m_nSelected / kRows);
  m_nCurrentRow = kFirstRow + static_cast<uint32_t>(m_nSelected % kRows);
  return m_nCurrentRow;
}

void DialogSelectAlbum::FillPage() {
  if (auto* label = dynamic_cast<Label*>(FindControl(kPageLabel))) label->SetText("");
  const size_t first = static_cast<size_t>(m_nPage) * kRows;
  for (int i = 0; i < kRows; ++i) {
    auto* row = dynamic_cast<SongRow*>(FindControl(kFirstRow + static_cast<uint32_t>(i)));
    if (row == nullptr) break;
    const size_t index = first + static_cast<size_t>(i);
    if (index < m_vAlbums.size()) {
      const AlbumRecord& album = m_vAlbums[index];
      // A result of 0 from CheckAlbum is the case in which the row gets the playable colour.
      const bool everyone = songsel::CheckAlbum(album, g_GameData.m_vSongs) == 0;
      AlbumRow::SetTextColor(row, everyone ? songsel::kColourPlayable : songsel::kColourUnplayable);
      AlbumRow::SetAlbum(row, album);
    } else {
      // Rows past the end of the list are blanked, or the last page would keep names from the page
      // shown before.
      AlbumRow::SetText(row, "");
    }
  }
  m_nLastPage = songsel::LastPage(m_vAlbums.size());
  if (auto* label = dynamic_cast<Label*>(FindControl(kPageLabel))) {
    char text[32];
    // Pages count from 0 inside and from 1 on screen: page 0 with last page 2 reads "[01/03]".
    std::snprintf(text, sizeof text, "[%.2d/%.2d]", static_cast<int>(m_nPage) + 1, m_nLastPage + 1);
    label->SetOutline(kOutline, 3, 4);
    label->SetColor(kPageColour);
    label->SetText(text);
  }
}

void DialogSelectAlbum::ShowIcon(uint32_t id, int frame) {
  Drawable* d = DrawableOf(id);
  if (d == nullptr) return;
  const Rect rect = HitRect(id);
  d->SetPos(rect.left, rect.top);
  d->SetFrame(frame, 0);
}

// With outline false the label's outline setting is left alone, not removed; the callers use that
// when they blank a label.
void DialogSelectAlbum::SetOutlined(uint32_t id, const char* text, uint32_t colour, bool outline) {
  auto* label = dynamic_cast<Label*>(FindControl(id));
  if (label == nullptr) return;
  if (outline) label->SetOutline(kOutline, 3, 4);
  label->SetColor(colour);
  label->SetText(text);
}

void DialogSelectAlbum::ShowAlbumPicture(const AlbumRecord& album) {
  if (!g_pStateManager) return;
  char name[64];
  // The picture is named after the low 16 bits of the id: 0x10005 gives "ASI_5.kxs".
  std::snprintf(name, sizeof name, "%s%u%s", "ASI_", album.m_nAlbumId & 0xFFFF, ".kxs");
  g_pStateManager->OpenArchive(1);
  PackEntry entry{};
  const char* chosen = name;
  // The archive is searched just to learn which name exists; the image itself is loaded by name
  // after the archive is closed. If the substitute is absent too, the picture stays as it was.
  if (!g_pStateManager->FindArchiveEntry(1, name, &entry)) {
    chosen = g_pStateManager->FindArchiveEntry(1, "SMI_NoImage.kxs", &entry) ? "SMI_NoImage.kxs" : nullptr;
  }
  g_pStateManager->CloseArchive(1);
  if (chosen != nullptr) ShowPicture(kPicture, screens::LoadInterfaceImage(chosen), DRAWMODE_OPAQUE);
}

// Returns 1 when the row holds an album. For a row outside the page or past the end of the list it
// returns 0 and changes nothing.
int DialogSelectAlbum::SelectRow(uint32_t rowId) {
  if (rowId < kFirstRow || rowId >= kFirstRow + kRows) return 0;
  const size_t index = static_cast<size_t>(m_nPage) * kRows + (rowId - kFirstRow);
  if (m_vAlbums.empty() || index >= m_vAlbums.size()) return 0;
  const AlbumRecord& album = m_vAlbums[index];
  m_nSelected = static_cast<int32_t>(index);
  // Bar position 0 stands for no row and the rows count from 1. An album without songs returns
  // early, so the bar stays at 0 and the texts are not rewritten.
  MoveBar(0);
  m_bPlayable = 1;
  m_nSelectedId = album.m_nAlbumId;
  ShowAlbumPicture(album);
  if (album.m_bySongCount == 0) return 1;

  MoveBar(static_cast<int>(rowId - kFirstRow) + 1);
  // The name field may be filled to its last byte without a terminator, so its length is bounded
  // before it becomes a string.
  const std::string albumName(album.m_szName, strnlen(album.m_szName, sizeof album.m_szName));
  SetOutlined(kName, albumName.c_str(), songsel::kColourPlayable, true);
  ShowIcon(kClassIcon, album.m_byClass + 1);
  char text[96];
  std::snprintf(text, sizeof text, "[%2d songs]", album.m_bySongCount);
  SetOutlined(kCount, text, songsel::kColourPlayable, true);
  if (album.m_wPrice != 0) {
    std::snprintf(text, sizeof text, "[%dG]", album.m_wPrice);
    SetOutlined(kPrice, text, songsel::kColourPlayable, true);
  } else {
    SetOutlined(kPrice, "", songsel::kColourPlayable, false);
  }
  bool unplayable = false;
  for (int s = 1; s <= 10; ++s) {
    const AlbumSong& song = album.m_Songs[s - 1];
    const uint32_t label = kFirstSong + static_cast<uint32_t>(s - 1);
    const uint32_t icon = kFirstSongIcon + static_cast<uint32_t>(s - 1);
    if (song.m_nSongId == 0) {
      SetOutlined(label, "", songsel::kColourPlayable, false);
      ShowIcon(icon, 0);
      continue;
    }
    const SongEntry* entry = SongList::FindSong(song.m_nSongId);
    if (entry == nullptr) {
      SetOutlined(label, "", songsel::kColourPlayable, false);
      continue;
    }
    // A difficulty above 2 is one no song can be played at.
    if (!SongPlayableAt(entry->m_nFlags, song.m_wDifficulty)) unplayable = true;
    const bool room = SongPlayableAt(entry->m_nRoomFlags, song.m_wDifficulty);
    const std::string title(SongTitle(*entry));
    std::snprintf(text, sizeof text, "%2d. %s", s, title.c_str());
    SetOutlined(label, text, room ? songsel::kColourPlayable : songsel::kColourUnplayable, true);
    // Difficulties 0 to 2 use frames 1 to 3; a larger one uses frame 0, as an empty slot does.
    ShowIcon(icon, song.m_wDifficulty <= 2 ? song.m_wDifficulty + 1 : 0);
  }
  if (unplayable) m_bPlayable = 0;
  return 1;
}

void DialogSelectAlbum::ChangePage(int delta) {
  // A planet without albums has no page to go to.
  if (m_vAlbums.empty()) return;
  // Only the sign of delta counts, so a call moves by one page at most. At either end nothing is
  // redrawn and the selection stays.
  if (delta < 0 && m_nPage > 0)
    --m_nPage;
  else if (delta > 0 && static_cast<int32_t>(m_nPage) < m_nLastPage)
    ++m_nPage;
  else
    return;
  FillPage();
  m_nCurrentRow = kFirstRow;
  SelectRow(m_nCurrentRow);
}

// Reorders the list but leaves m_nSelected and the page untouched; the caller must run FindCurrent
// afterwards or the index points at another album.
void DialogSelectAlbum::Sort(int column) {
  if (column < 0 || column > 3) return;
  songsel::SortAlbums(m_vAlbums, column, m_aSortFlags[column]);
}

void DialogSelectAlbum::Ok() {
  // Nothing to choose: a planet without albums.
  if (m_vAlbums.empty() || m_nSelected < 0 || static_cast<size_t>(m_nSelected) >= m_vAlbums.size()) return;
  // One answer per opening: a second Enter or click must not write the room again.
  if (HasAnswered()) return;
  const AlbumRecord& album = m_vAlbums[static_cast<size_t>(m_nSelected)];
  // A balance equal to the price is enough. The price is compared here, not deducted.
  if (static_cast<int32_t>(g_GameData.m_nGem) < static_cast<int32_t>(album.m_wPrice)) {
    Toast(plat::Lit("您身上的G币不够用来演奏专辑哦."));
    return;
  }
  if (!m_bPlayable) {
    Toast(plat::Lit("您不能选择此专辑进行游戏."));
    return;
  }
  // The room is filled in before Answer, so the choice is already there when the owner hears of
  // it. The refusals above return earlier and leave the room unchanged.
  CurrentRoom& room = g_GameData.m_Room;
  room.m_bySpeed = static_cast<uint8_t>(m_nSpeed);
  room.m_byDifficulty = album.m_byClass;
  room.m_nAlbumId = album.m_nAlbumId;
  Answer(1, 1, 0);
}

int DialogSelectAlbum::OnKeyboard() {
  InputEvent event;
  // Handles all waiting events in one call. Most keys go through OnCommand and so meet the same
  // checks as the buttons.
  while (m_pKeyboardQueue && m_pKeyboardQueue->Pop(event)) {
    if (event.GetKind() != EVK_DOWN) continue;
    const uint32_t last = kFirstRow + kRows - 1;
    switch (event.GetKey()) {
      case IK_ESCAPE:
        OnCommand(kCancel);
        break;
      case IK_RETURN:
        OnCommand(kOk);
        break;
      case IK_LEFT:
        OnCommand(kPrevPage);
        break;
      case IK_RIGHT:
        OnCommand(kNextPage);
        break;
      case IK_UP:
        if (m_vAlbums.empty()) break;
        if (m_nCurrentRow > kFirstRow && m_nCurrentRow <= last) {
          --m_nCurrentRow;
          SelectRow(m_nCurrentRow);
        } else if (m_nPage > 0) {
          // ChangePage selects the first row, so the last one is selected after it. A page before
          // another page is full, which means its last row holds an album.
          ChangePage(-1);
          m_nCurrentRow = last;
          SelectRow(m_nCurrentRow);
        }
        break;
      case IK_DOWN:
        if (m_vAlbums.empty()) break;
        if (m_nCurrentRow < last) {
          // The current row is 0 until FindCurrent has succeeded; in that case the first press
          // goes to the first row.
          m_nCurrentRow = m_nCurrentRow < kFirstRow ? kFirstRow : m_nCurrentRow + 1;
          SelectRow(m_nCurrentRow);
        } else {
          OnCommand(kNextPage);
        }
        break;
      default:
        break;
    }
  }
  return 1;
}

void DialogSelectAlbum::OnPress(uint32_t id) {
  if (id < kSpeed9 || id > kSpeed9 + 9) return;
  // The ten speed buttons have consecutive ids, with index 9 in front of index 0.
  ClearRadio(id, kSpeed9, 10);
  SetButtonOn(id);
  // The low 12 bits of the id less 12 give the index: 0x2E20100C gives 0 and 0x2E201014 gives 8.
  // kSpeed9 lies below that run and is handled apart.
  m_nSpeed = id == kSpeed9 ? 9 : static_cast<int>((id - 12) & 0xFFF);
}

void DialogSelectAlbum::OnCommand(uint32_t id) {
  if (id == kOk) {
    Ok();
  } else if (id == kCancel) {
    Answer(2, 0, 0);
  } else if (id == kPrevPage || id == kNextPage) {
    ChangePage(id == kPrevPage ? -1 : 1);
  } else if (id >= kFirstHeader && id < kFirstHeader + 4) {
    if (m_vAlbums.empty()) return;
    Sort(static_cast<int>(id - kFirstHeader));
    // The selected album is found again by id after the sort, so the selection follows the album
    // to its new page and row.
    if (FindCurrent() != 0) {
      FillPage();
      SelectRow(m_nCurrentRow);
    }
  } else if (id >= kFirstRow && id < kFirstRow + kRows) {
    m_nCurrentRow = id;
    SelectRow(id);
  }
}
