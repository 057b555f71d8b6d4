// SelectionDialog: what the song and album selections share: the bar that marks the selected row
// (a sprite of one frame per row, on a drawable of display layer 0), and the waiting room under
// them, which takes the rows' rectangles.
#pragma once

#include <cstdint>

#include "Screens/Dialog.h"
#include "Screens/SelectionHost.h"

class DXSprite;
class DXSurface;

class SelectionDialog : public Dialog {
 public:
  int Release() override;

 protected:
  // The bar sprite of that name from the interface archive, drawn at (x, y) half transparent and
  // showing no row; nothing when the sprite is missing or the bar is there already.
  void ShowBar(const char* name, int x, int y);
  // Frame n marks row n (from 1); 0 marks none.
  void MoveBar(int frame);
  // The image on the control's drawable at the control's rectangle, its first frame showing.
  void ShowPicture(uint32_t id, DXSurface* image, uint16_t drawMode);
  // The waiting room under the dialog; null on any other screen.
  static SelectionHost* Host();
  // The screen rectangles of the fifteen rows from `firstRow` on, into the waiting room.
  void GiveRowRects(SelectionHost* host, uint32_t firstRow) const;

 private:
  Drawable* m_pBar = nullptr;  // owned by the display manager's layer 0 while shown
  DXSprite* m_pBarSprite = nullptr;
};
