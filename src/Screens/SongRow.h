// SongRow: one row of the music selection (sub-kind 0x7000: title, level and play time of a song at
// a difficulty, or a text), and the album selection's album rows, which are song rows driven by
// the AlbumRow operations (name with price, frame mark, level and song count).
#pragma once

#include <cstddef>
#include <cstdint>

#include "Screens/GameWidget.h"

struct AlbumRecord;
struct SongEntry;

// Children: 0 the title, 1 the level, 2 the play time. As an album row: 0 the name, 1 the frame
// image, 2 the level, 3 the song count.
class SongRow : public GameWidget {
 public:
  static constexpr size_t kTitleCut = 29;  // titles of this many bytes or more are shortened

  int OnMouse(int x, int y) override;
  // The song at the difficulty in the row colour with the row outline; null empties the row.
  void SetSong(const SongEntry* entry, uint32_t difficulty);
  // A text instead of a song: the title label shows it, the others are empty.
  void SetText(const char* text);
  void SetTextColor(uint32_t colour) { m_nRowColor = colour; }
  uint32_t GetTextColor() const { return m_nRowColor; }
  // Whether the first label (the title, or an album's name) shows nothing.
  bool IsBlank() const;

 private:
  friend struct AlbumRow;

  uint32_t m_nAlbumColor = 0;
  uint32_t m_nRowColor = 0xFFFFFF;
};

// The album selection's operations on its song rows.
struct AlbumRow {
  static void SetTextColor(SongRow* row, uint32_t colour);
  // The album's name ("%s [%dG]" with a price), level, song count and mark.
  static void SetAlbum(SongRow* row, const AlbumRecord& album);
  // The text in the name, level and count labels, the frame image blank.
  static void SetText(SongRow* row, const char* text);
};
