// SelectionHost: what the screen under the song and album dialogs offers them. The waiting room
// implements it; the dialogs look for it on the current screen and leave any other screen alone.
#pragma once

#include "Utility/HitRectFile.h"

class SelectionHost {
 public:
  static constexpr int kListRows = 15;

  virtual ~SelectionHost() = default;
  // The screen rectangles of the dialog's fifteen list rows, in row order: the screen draws the
  // hover frame over them while the dialog is open.
  virtual void SetListRowRects(const Rect (&rects)[kListRows]) = 0;
  // The ring flag (the room's toggle-suppress flag): while it is set, random songs are refused.
  virtual int GetToggleSuppress() const = 0;
};
