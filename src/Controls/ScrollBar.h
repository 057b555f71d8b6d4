// ScrollBar: a vertical or horizontal bar built from four children of its layout group (the two
// arrows, the thumb and the track). It keeps a position between 0 and range maximum - page size,
// moves the thumb's image and hit rectangle with it, follows the cursor while the thumb is
// dragged, steps by one on arrow presses and tells its owner every change (CN_SCROLLFWD,
// CN_SCROLLBACK with the change).
#pragma once

#include "Controls/Control.h"

// Orientation of a scroll bar (the keyword of its definition text).
constexpr int SCROLLBAR_NONE = 0;
constexpr int SCROLLBAR_VERTICAL = 1;    // "RV_SBS_VERT"
constexpr int SCROLLBAR_HORIZONTAL = 2;  // "RV_SBS_HORZ"

class ScrollBar : public Control {
 public:
  // Children in record order.
  static constexpr int kFirstArrow = 0;   // up or left
  static constexpr int kSecondArrow = 1;  // down or right
  static constexpr int kThumb = 2;
  static constexpr int kTrack = 3;
  static constexpr int kParts = 4;

  // Mouse input with tracking; reads its hit rectangle and the definition "KEYWORD PAGE MAXIMUM".
  int Init(uint32_t id, intptr_t record) override;
  // Places the parts and reads their hit rectangles. A layout that supplies fewer than four parts
  // leaves the missing ones out: without a thumb and a track the bar only keeps its position.
  void SetChildren(Control** children, const UiNode* group) override;
  // Follows the cursor while dragging.
  int Process() override;
  int OnMouse(int x, int y) override;

  // A new range maximum (a negative one is ignored) and position, notifying when it changes.
  void SetRange(int32_t maximum, int32_t position);
  void SetPos(int32_t position, int notify);
  void SetPosRaw(int32_t position, int notify);
  // n steps; always notifies (a change of 0 sends nothing).
  void StepBy(int n);
  void SetPosFromPixels(int pixels, int notify);
  void MoveThumb(int32_t change, int notify);

  int32_t GetPos() const { return m_nPos; }
  int32_t GetRangeMax() const { return m_nRangeMax; }
  int32_t GetPageSize() const { return m_nPageSize; }
  int GetOrientation() const { return m_nOrientation; }
  double GetPixelsPerStep() const { return m_dPixelsPerStep; }
  bool IsDragging() const { return m_bDragging != 0; }
  const Rect& GetPartRect(int part) const { return m_PartRects[part]; }

 private:
  Control* Part(int part) const { return GetChild(part); }
  void ComputeStep();
  void PlaceThumbImage();
  int32_t Clamp(int32_t position) const;
  void PressArrow(int part, int steps);
  void ReleaseArrow();

  Control* m_pPressedArrow = nullptr;  // not owned
  int m_nOrientation = SCROLLBAR_NONE;
  Rect m_BarRect = {0, 0, 0, 0};
  Rect m_PartRects[kParts] = {};
  int32_t m_nPos = 0;
  int32_t m_nRangeMax = 0;
  int32_t m_nPageSize = 0;
  int32_t m_bDragging = 0;
  double m_dPixelsPerStep = 0.0;  // 0 while the range is not larger than the page
};
