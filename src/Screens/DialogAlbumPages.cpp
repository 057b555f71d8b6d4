// The album info and the album browser: one album's page filled from its record.
#include "Screens/DialogAlbumPages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Controls/Control.h"
#include "Controls/Label.h"
#include "Display/Drawable.h"
#include "Input/Input.h"
#include "Interface/StateManager.h"
#include "Network/GameData.h"
#include "Songs/SongList.h"
#include "Songs/SongSelection.h"
#include "Sound/SoundManager.h"

namespace {

constexpr uint32_t kOutline = 0x323232;

}  // namespace

// The ids are stored before Build runs, so it can read them. During this constructor the virtual
// call does not reach an override in a derived class.
AlbumPageDialog::AlbumPageDialog(const Ids& ids) : m_Ids(ids) { Build(); }

int AlbumPageDialog::Open(uint32_t popupId, intptr_t arg) { return Dialog::Open(popupId, arg); }

void AlbumPageDialog::Close() {
  if (HasAnswered()) return;
  if (g_pSoundManager) g_pSoundManager->PlayEffect(1, 0);
  // Nothing is posted: the dialog only shows.
  m_bAnswered = true;
  if (g_pStateManager) g_pStateManager->RequestPopup(0, 0, nullptr, 0);
}

void AlbumPageDialog::OnCommand(uint32_t id) {
  if (id == m_Ids.close) Close();
}

int AlbumPageDialog::OnKeyboard() {
  InputEvent event;
  // Escape goes through the virtual OnCommand, so a subclass sees it first and passes it down to
  // Close. Other events are taken from the queue and dropped.
  while (m_pKeyboardQueue && m_pKeyboardQueue->Pop(event))
    if (event.GetKind() == EVK_DOWN && event.GetKey() == IK_ESCAPE) OnCommand(m_Ids.close);
  return 1;
}

// The browser calls this again for each album on the same controls, so every song row found is
// rewritten or blanked. Controls the layout lacks are skipped.
void AlbumPageDialog::FillPage(const AlbumRecord& album) {
  char text[128];
  if (auto* label = dynamic_cast<Label*>(FindControl(m_Ids.name))) {
    label->SetOutline(kOutline, 3, 4);
    label->SetText(songsel::AlbumCaption(album).c_str());
  }
  // The width of 2 keeps the text aligned: 7 songs give "[ 7 songs]", 12 give "[12 songs]".
  std::snprintf(text, sizeof text, "[%2d songs]", album.m_bySongCount);
  if (auto* label = dynamic_cast<Label*>(FindControl(m_Ids.count))) {
    label->SetOutline(kOutline, 3, 4);
    label->SetText(text);
  }
  if (Drawable* icon = DrawableOf(m_Ids.icon)) {
    const Rect rect = HitRect(m_Ids.icon);
    icon->SetPos(rect.left, rect.top);
    // The frame is one above the album's class, so class 0 shows frame 1.
    icon->SetFrame(album.m_byClass + 1, 0);
  }
  for (int i = 1; i <= 10; ++i) {
    // The row number i counts from 1 for the caption, while control ids and song slots count from
    // 0: row 3 is control firstSong + 2 and m_Songs[2].
    auto* label = dynamic_cast<Label*>(FindControl(m_Ids.firstSong + static_cast<uint32_t>(i - 1)));
    if (label == nullptr) continue;
    const AlbumSong& song = album.m_Songs[i - 1];
    const SongEntry* entry = song.m_nSongId != 0 ? SongList::FindSong(song.m_nSongId) : nullptr;
    // Song id 0 and an id the song list does not know both blank the row, which removes the
    // previous album's title.
    if (entry == nullptr) {
      label->SetText("");
      continue;
    }
    // A title too long for the 128-byte buffer is cut, and the text stays terminated.
    std::snprintf(text, sizeof text, "%2d. %s", i, std::string(SongTitle(*entry)).c_str());
    label->SetOutline(kOutline, 3, 4);
    label->SetColor(SongPlayableAt(entry->m_nFlags, song.m_wDifficulty) ? songsel::kColourPlayable
                                                                        : songsel::kColourUnplayable);
    label->SetText(text);
  }
}

// ---- the album info ----

DialogAlbumInfo::DialogAlbumInfo() : AlbumPageDialog(kIds) {}

void DialogAlbumInfo::SetParam(const char* text) {
  // Null and text without a leading number both give 0, which Open takes as no album; "12abc"
  // gives 12.
  m_nAlbumId = text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : 0;
}

int DialogAlbumInfo::Open(uint32_t popupId, intptr_t arg) {
  AlbumPageDialog::Open(popupId, arg);
  if (m_nAlbumId != 0) Show();
  return 1;
}

// Changes the album of a dialog that is already built, whereas SetParam alone waits for Open to
// show it.
void DialogAlbumInfo::SetAlbum(const char* text) {
  SetParam(text);
  Show();
}

void DialogAlbumInfo::Show() {
  const AlbumRecord* album = g_GameData.FindAlbum(m_nAlbumId);
  // An unknown album or one without songs leaves the page as it was, not blanked.
  if (album != nullptr && album->m_bySongCount != 0) FillPage(*album);
}

// ---- the album browser ----

DialogAlbumBrowser::DialogAlbumBrowser() : AlbumPageDialog(kIds) { m_vAlbums = g_GameData.PlanetAlbums(); }

int DialogAlbumBrowser::Open(uint32_t popupId, intptr_t arg) {
  AlbumPageDialog::Open(popupId, arg);
  if (Control* count = FindControl(m_Ids.count)) {
    Rect rect = count->GetRect();
    // Just the left edge moves, so the count label grows 10 wider and its right edge stays.
    rect.left -= 10;
    count->SetRect(rect);
  }
  if (!m_vAlbums.empty()) FillPage(m_vAlbums[static_cast<size_t>(m_nIndex)]);
  return 1;
}

void DialogAlbumBrowser::Step(int delta) {
  if (m_vAlbums.empty()) return;
  const int32_t n = static_cast<int32_t>(m_vAlbums.size());
  // The remainder of a negative number is negative in C++, so n is added before the second one.
  // With 5 albums, stepping back from 0 gives -1, then 4; stepping on from 4 gives 0.
  m_nIndex = ((m_nIndex + delta) % n + n) % n;
  FillPage(m_vAlbums[static_cast<size_t>(m_nIndex)]);
}

// Ids other than the two arrows go to the base, which handles the close button and thereby Escape.
void DialogAlbumBrowser::OnCommand(uint32_t id) {
  if (id == kNext)
    Step(1);
  else if (id == kPrev)
    Step(-1);
  else
    AlbumPageDialog::OnCommand(id);
}
