// ScrollBar: clamping, the thumb's place for a position, dragging and the arrows.
#include "Controls/ScrollBar.h"

#include <cmath>
#include <cstring>

#include "Display/Drawable.h"
#include "Input/InputManager.h"
#include "Interface/StateManager.h"
#include "Utility/ParserBase.h"

namespace {

// Turns mouse input and calls from the owner into a position from 0 to range minus page, and keeps
// the thumb in step with it. Init reads page, range and orientation; SetChildren then fetches the
// part rectangles, from which ComputeStep gets the pixels per position. Arrows, dragging and
// SetPos each clamp the new position and pass the change to MoveThumb, which moves the thumb and
// notifies the owner. The right and bottom edges lie outside a rectangle here.
bool Inside(const Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

int ScrollBar::Init(uint32_t id, intptr_t record) {
  EnableInputQueues(0, 1);
  Control::Init(id, record);
  SetMouseTracking(1);
  m_BarRect = {0, 0, 0, 0};
  if (g_pInputManager) g_pInputManager->GetRect(&m_BarRect, id);
  m_nPos = 0;
  char keyword[256] = {};
  int32_t page = 0, maximum = 0;
  const ControlDef* def = RecordOf(record);
  // The record's text gives keyword, page and range in this order: "RV_SBS_VERT 10 100" is a
  // vertical bar with page 10 and range 100. Without a record page and range stay 0.
  if (def) ParserBase::Scan(def->text, "%s%d%d", keyword, &page, &maximum);
  m_nPageSize = page;
  m_nRangeMax = maximum;
  if (std::strcmp(keyword, "RV_SBS_VERT") == 0) {
    m_nOrientation = SCROLLBAR_VERTICAL;
  } else if (std::strcmp(keyword, "RV_SBS_HORZ") == 0) {
    m_nOrientation = SCROLLBAR_HORIZONTAL;
    m_BarRect.left -= 1;
    m_BarRect.right += 1;
  } else {
    m_nOrientation = SCROLLBAR_NONE;
  }
  m_Rect = m_BarRect;
  return 1;
}

// The order matters: every child image first goes to the bar's corner, then the part rectangles
// are fetched, the step is computed from them, and the thumb's image moves to its own rectangle. A
// missing part keeps an empty rectangle.
void ScrollBar::SetChildren(Control** children, const UiNode* group) {
  Control::SetChildren(children, group);
  const int count = GetChildCount();
  for (int i = 0; i < count; ++i) {
    Control* child = m_ppChildren[i];
    if (!child || !child->GetDrawable()) continue;
    child->GetDrawable()->SetPos(m_BarRect.left, m_BarRect.top);
  }
  for (int i = 0; i < kParts; ++i) {
    m_PartRects[i] = {0, 0, 0, 0};
    Control* child = Part(i);
    if (!child) continue;
    if (Drawable* d = child->GetDrawable())
      d->SetPlayMode(i == kThumb ? PLAY_STILL_FIRST : i == kTrack ? PLAY_STILL : PLAY_ONCE);
    const uint32_t id = group && group->m_pRecords ? group->m_pRecords[i].id : child->GetGroupId();
    if (g_pInputManager) g_pInputManager->GetRect(&m_PartRects[i], id);
  }
  ComputeStep();
  PlaceThumbImage();
}

// The thumb's free travel divided by the number of positions: track 200, thumb 20, range 100 and
// page 10 give 180 / 90 = 2 pixels. The step stays 0 when the page equals the range, which also
// avoids dividing by zero. Any orientation but vertical is measured along x.
void ScrollBar::ComputeStep() {
  m_dPixelsPerStep = 0.0;
  if (!Part(kThumb) || !Part(kTrack)) return;
  const Rect& track = m_PartRects[kTrack];
  const Rect& thumb = m_PartRects[kThumb];
  const bool vertical = m_nOrientation == SCROLLBAR_VERTICAL;
  const int trackLength = vertical ? track.bottom - track.top : track.right - track.left;
  const int thumbLength = vertical ? thumb.bottom - thumb.top : thumb.right - thumb.left;
  if (static_cast<uint32_t>(m_nPageSize) < static_cast<uint32_t>(m_nRangeMax))
    m_dPixelsPerStep = static_cast<double>(trackLength - thumbLength) / static_cast<double>(m_nRangeMax - m_nPageSize);
}

void ScrollBar::PlaceThumbImage() {
  Control* thumb = Part(kThumb);
  if (thumb && thumb->GetDrawable()) thumb->GetDrawable()->SetPos(m_PartRects[kThumb].left, m_PartRects[kThumb].top);
}

// The second test must follow the first: with page 10 and range 4, position 3 becomes -6 and then
// 0. The 64-bit sum cannot overflow.
int32_t ScrollBar::Clamp(int32_t position) const {
  if (static_cast<int64_t>(position) + m_nPageSize > m_nRangeMax) position = m_nRangeMax - m_nPageSize;
  if (position < 0) position = 0;
  return position;
}

// Expects m_nPos to be set already; change only serves the notification. While a popup is open, a
// bar outside it leaves its thumb where it is but still notifies.
void ScrollBar::MoveThumb(int32_t change, int notify) {
  Control* thumb = Part(kThumb);
  const bool ownPopup = IsPopupControl(m_nGroupId);
  const bool popupOpen = g_pStateManager && g_pStateManager->GetPopupId() != 0;
  if (thumb && Part(kTrack) && (!popupOpen || ownPopup)) {
    const Rect& track = m_PartRects[kTrack];
    Rect& rect = m_PartRects[kThumb];
    const int offset = static_cast<int>(m_nPos * m_dPixelsPerStep);
    const bool vertical = m_nOrientation == SCROLLBAR_VERTICAL;
    const int left = vertical ? track.left : track.left + offset;
    const int top = vertical ? track.top + offset : track.top;
    rect = {left, top, left + (rect.right - rect.left), top + (rect.bottom - rect.top)};
    if (thumb->GetDrawable()) thumb->GetDrawable()->SetPos(rect.left, rect.top);
    // The input manager holds its own rectangle for the thumb, so it is moved along with the
    // stored one.
    if (g_pInputManager) g_pInputManager->SetRect(rect.left, rect.top, rect.right, rect.bottom, thumb->GetGroupId());
  }
  if (notify && change > 0) Notify(CN_SCROLLFWD, 18, change);
  if (notify && change < 0) Notify(CN_SCROLLBACK, 19, change);
}

// The step is renewed before SetPos, because MoveThumb places the thumb with it. A smaller range
// can notify the owner: with page 10, going from position 40 to SetRange(30, 40) ends at 20 and
// reports -20.
void ScrollBar::SetRange(int32_t maximum, int32_t position) {
  if (maximum < 0) return;
  m_nRangeMax = maximum;
  ComputeStep();
  PlaceThumbImage();
  SetPos(position, 1);
}

void ScrollBar::SetPos(int32_t position, int notify) {
  if (position > m_nRangeMax) position = m_nRangeMax;
  if (position < 0) position = 0;
  SetPosRaw(position, notify);
}

// The change is taken after clamping, so a request past the end from the last position reports
// nothing.
void ScrollBar::SetPosRaw(int32_t position, int notify) {
  const int32_t before = m_nPos;
  m_nPos = Clamp(position);
  MoveThumb(m_nPos - before, notify);
}

void ScrollBar::StepBy(int n) {
  const int32_t before = m_nPos;
  // Without a step (the range is not larger than the page) the arrows leave the position alone.
  if (m_dPixelsPerStep > 0.0) {
    const double pixels = n * m_dPixelsPerStep;
    if (std::fabs(pixels) >= m_dPixelsPerStep) m_nPos = Clamp(m_nPos + static_cast<int32_t>(pixels / m_dPixelsPerStep));
  }
  m_nPos = Clamp(m_nPos);
  MoveThumb(m_nPos - before, 1);
}

// The pixels count from the track's start and the division truncates: with a step of 2, pixel 51
// gives position 25 and the thumb lands at offset 50.
void ScrollBar::SetPosFromPixels(int pixels, int notify) {
  const int32_t before = m_nPos;
  // Without a step, dragging puts the position at 0.
  const int32_t position = m_dPixelsPerStep > 0.0 ? static_cast<int32_t>(pixels / m_dPixelsPerStep) : 0;
  m_nPos = Clamp(position);
  MoveThumb(m_nPos - before, notify);
}

int ScrollBar::Process() {
  if (!m_bDragging || !g_pInputManager || !Part(kTrack)) return 0;
  const CursorPos cursor = g_pInputManager->GetMousePos();
  const Rect& track = m_PartRects[kTrack];
  const bool vertical = m_nOrientation == SCROLLBAR_VERTICAL;
  const int at = vertical ? cursor.y : cursor.x;
  const int start = vertical ? track.top : track.left;
  const int end = vertical ? track.bottom : track.right;
  // Past either end of the track the position stays as it was. The other axis is not tested, so a
  // drag survives the cursor straying sideways.
  if (at < start || at > end) return 0;
  SetPosFromPixels(at - start, 1);
  return 0;
}

// The arrow is remembered so that ReleaseArrow can rewind its image wherever the cursor is by
// then.
void ScrollBar::PressArrow(int part, int steps) {
  m_pPressedArrow = Part(part);
  if (m_pPressedArrow && m_pPressedArrow->GetDrawable()) m_pPressedArrow->GetDrawable()->Pause();
  StepBy(steps);
}

void ScrollBar::ReleaseArrow() {
  if (!m_pPressedArrow) return;
  if (m_pPressedArrow->GetDrawable()) m_pPressedArrow->GetDrawable()->Rewind();
  m_pPressedArrow = nullptr;
}

// Drains the queue, testing each press against the x and y passed in, not against a place from the
// event.
int ScrollBar::OnMouse(int x, int y) {
  InputEvent event;
  while (m_pMouseQueue && m_pMouseQueue->Pop(event)) {
    switch (event.GetKind()) {
      case EVK_DOWN:
        if (m_bDragging) break;
        // The track is tested first, so a press on a thumb inside the track drags through it.
        if (Part(kTrack) && Inside(m_PartRects[kTrack], x, y)) {
          // Set before SetMousePos, since Process does nothing unless a drag is on.
          m_bDragging = 1;
          if (g_pInputManager) {
            g_pInputManager->SetMouseOwner(this);
            g_pInputManager->SetMousePos(x + 1, y);  // runs Process: the thumb jumps to the cursor
          }
        } else if (Part(kThumb) && Inside(m_PartRects[kThumb], x, y)) {
          // Here the thumb does not jump; it follows from the next Process on.
          m_bDragging = 1;
          if (g_pInputManager) g_pInputManager->SetMouseOwner(this);
        } else {
          if (Part(kFirstArrow) && Inside(m_PartRects[kFirstArrow], x, y)) PressArrow(kFirstArrow, -1);
          if (Part(kSecondArrow) && Inside(m_PartRects[kSecondArrow], x, y)) PressArrow(kSecondArrow, 1);
        }
        break;
      case EVK_UP:
        if (m_bDragging) {
          m_bDragging = 0;
          if (g_pInputManager) g_pInputManager->SetMouseOwner(nullptr);
        } else {
          ReleaseArrow();
        }
        break;
      case EVK_MOVE:
        Process();
        break;
      case EVK_LEAVE:
        // Leaving lets go of an arrow but does not end a drag; that takes the button going up.
        ReleaseArrow();
        break;
      default:
        break;
    }
  }
  return 1;
}
