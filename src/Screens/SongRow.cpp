// SongRow and the album rows: what a song, an album or a text shows in the row's labels.
#include "Screens/SongRow.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Avatar/ShopCart.h"
#include "Controls/Label.h"
#include "Display/Drawable.h"
#include "Game/KxnFormat.h"
#include "Songs/SongList.h"
#include "Songs/SongSelection.h"

namespace {

// These are child positions within one row. An album row is also a SongRow but numbers its
// children differently: child 1 is the level label for a song and the mark picture for an album.
enum Child { TITLE = 0, LEVEL = 1, TIME = 2 };
enum AlbumChild { ALBUM_NAME = 0, ALBUM_MARK = 1, ALBUM_LEVEL = 2, ALBUM_COUNT = 3 };

}  // namespace

int SongRow::OnMouse(int x, int y) {
  ClickOnly();
  return 1;
}

// A null entry blanks the three labels, which also makes IsBlank true.
void SongRow::SetSong(const SongEntry* entry, uint32_t difficulty) {
  if (entry == nullptr) {
    for (int i : {TITLE, LEVEL, TIME}) SetLabel(i, "");
    return;
  }
  for (int i : {TITLE, LEVEL, TIME}) {
    SetLabelColor(i, m_nRowColor);
    SetLabelOutline(i, WIDGET_ROW_OUTLINE);
  }
  std::string title(SongTitle(*entry));
  // The cut is taken from the title's own length in bytes: a 40-byte title asks for a 35-byte
  // piece and gets two dots. The subtraction is unsigned, so kTitleCut must not fall below 5.
  if (title.size() >= kTitleCut) title = FirstPieceByBytes(title, title.size() - 5) + "..";
  SetLabel(TITLE, title.c_str());
  // A difficulty beyond the three has neither level nor play time.
  const kxn::HeaderView header(entry->m_Header);
  const uint32_t level = difficulty <= 2 ? header.Level(static_cast<int>(difficulty)) : 0;
  const uint32_t seconds = difficulty <= 2 ? header.PlayTime(static_cast<int>(difficulty)) : 0;
  char text[48];
  std::snprintf(text, sizeof text, "%u", level);
  SetLabel(LEVEL, text);
  // Seconds are padded to two digits: 125 gives [2:05], and a difficulty above 2 gives [0:00].
  std::snprintf(text, sizeof text, "[%u:%.2u]", seconds / 60, seconds % 60);
  SetLabel(TIME, text);
}

// Level and time are emptied so that those of an earlier song do not stay beside the text.
void SongRow::SetText(const char* text) {
  SetLabelColor(TITLE, m_nRowColor);
  SetLabelOutline(TITLE, WIDGET_ROW_OUTLINE);
  SetLabel(TITLE, text);
  SetLabel(LEVEL, "");
  SetLabel(TIME, "");
}

// A missing label or null text counts as blank too.
bool SongRow::IsBlank() const {
  const Label* title = LabelAt(TITLE);
  return title == nullptr || title->GetText() == nullptr || title->GetText()[0] == '\0';
}

// Only stores the colour; it reaches the name label at the next SetAlbum, so set it first.
void AlbumRow::SetTextColor(SongRow* row, uint32_t colour) {
  if (row != nullptr) row->m_nAlbumColor = colour;
}

void AlbumRow::SetAlbum(SongRow* row, const AlbumRecord& album) {
  if (row == nullptr) return;
  char text[96];
  row->SetLabelColor(ALBUM_NAME, row->m_nAlbumColor);
  row->SetLabelOutline(ALBUM_NAME, WIDGET_ROW_OUTLINE);
  row->SetLabel(ALBUM_NAME, songsel::AlbumCaption(album).c_str());
  std::snprintf(text, sizeof text, "%2d", album.m_byLevel);
  row->SetLabelOutline(ALBUM_LEVEL, WIDGET_ROW_OUTLINE);
  row->SetLabel(ALBUM_LEVEL, text);
  std::snprintf(text, sizeof text, "%2d Song", album.m_bySongCount);
  row->SetLabelOutline(ALBUM_COUNT, WIDGET_ROW_OUTLINE);
  row->SetLabel(ALBUM_COUNT, text);
  row->PlaceDrawable(ALBUM_MARK);
  // Only mark value 1 selects frame 1; any other value shows frame 0.
  row->ShowFrame(ALBUM_MARK, album.m_byMark == 1 ? 1 : 0);
}

// The same text goes into all three labels, so an empty string clears the row.
void AlbumRow::SetText(SongRow* row, const char* text) {
  if (row == nullptr) return;
  for (int i : {ALBUM_NAME, ALBUM_LEVEL, ALBUM_COUNT}) row->SetLabel(i, text);
  row->ShowFrame(ALBUM_MARK, 0);
}
