// Label, ChatLog and BalloonList: text, the chat ring with its scroll bar, and the balloons.
#include "Controls/Label.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "Controls/ScrollBar.h"
#include "Display/DXSurface.h"
#include "Display/DisplayManager.h"
#include "Display/Drawable.h"
#include "Display/SurfaceFont.h"
#include "Platform/Clock.h"
#include "Platform/FontEngine.h"
#include "Platform/Text.h"
#include "Utility/Timer.h"

namespace {

// Balloon stamps and their ages must come from the same clock. Because the difference in Older is
// unsigned, an age stays right when the 32-bit count wraps past zero.
uint32_t TickNow() { return g_pTickTimer ? g_pTickTimer->GetTime() : plat::GetMilliseconds(); }

// More than interval milliseconds since the stamp (which is never changed).
bool Older(uint32_t stamp, uint32_t interval) { return TickNow() - stamp > interval; }

// At most size - 1 bytes of the text, cut at a character boundary, terminated.
void CopyText(char* out, size_t size, const char* text) {
  // One byte is held back for the terminator, so size must be at least 1, and text must not be
  // null; the callers test for that first.
  const size_t n = plat::CutAtCharBoundary(std::string_view(text), size - 1);
  std::memcpy(out, text, n);
  out[n] = '\0';
}

plat::Rect ToPlat(const Rect& r) { return plat::Rect{r.left, r.top, r.right, r.bottom}; }

}  // namespace

// ---- Label ----

int Label::Init(uint32_t id, intptr_t record) {
  if (!m_pParent || IsPopupControl(id)) EnableInputQueues(0, 0);
  Control::Init(id, record);
  // An existing font is kept, so a second Init does not create another one over it. Release sets
  // the pointer to null, which lets a later Init make a new font.
  if (!m_pFont && g_pDisplayManager) m_pFont = g_pDisplayManager->CreateFont("MS Goth", 6, 12, 400);
  return 1;
}

int Label::Release() {
  Control::Release();
  if (m_pFont && g_pDisplayManager) g_pDisplayManager->DeleteFont(&m_pFont);
  m_pFont = nullptr;
  return 0;
}

int Label::SetText(const char* text) {
  // Cleared before the test, so a null or empty text empties the label and returns 0. The size and
  // line count then keep their old values, but Draw returns before using them.
  m_szText[0] = '\0';
  if (!text || !text[0]) return 0;
  CopyText(m_szText, sizeof(m_szText), text);
  m_nWidth = m_Rect.right - m_Rect.left;
  m_nHeight = m_Rect.bottom - m_Rect.top;
  // The estimate of the lines the text takes: 7 pixels a byte, 6.5 for each byte of a double-byte
  // character.
  m_nLines = 1;
  double x = 0.0;
  for (const char* p = m_szText; *p; ++p) {
    if (*p == '\n') {
      ++m_nLines;
      x = 0.0;
    } else {
      x += (static_cast<unsigned char>(*p) & 0x80) ? 6.5 : 7.0;
    }
    // Reaching the width counts as a wrap. In a box 70 wide, ten single-byte characters add up to
    // 70.0, so the estimate is already two lines.
    if (x >= m_nWidth) {
      ++m_nLines;
      x = 0.0;
    }
  }
  return 1;
}

void Label::SetOutline(uint32_t colour, int width, int height) {
  m_nOutlineColor = colour;
  m_nOutlineWidth = width;
  m_nOutlineHeight = height;
  m_bOutlined = 1;
}

int Label::Draw(DXSurface* target) {
  if (!m_szText[0]) return 1;
  target = TargetOrBackBuffer(target);
  if (!target) return 1;
  Rect rect = m_Rect;
  // The factor 0.08 is one line per 12.5 pixels, so only a text estimated to fit is centred. At
  // height 200 with 4 lines, 4 is within 16 and the top moves down by (200 - 50) * 0.5 = 75. Boxes
  // up to 100 high start at the top.
  if (m_nHeight > 100 && m_nLines <= static_cast<int>(m_nHeight * 0.08))
    rect.top += static_cast<int>((m_nHeight - m_nLines * 12.5) * 0.5);
  if (m_bOutlined)
    target->DrawTextOutlined(m_szText, rect.left, rect.top, m_nColor, m_nOutlineColor, m_nOutlineWidth,
                             m_nOutlineHeight, m_pFont);
  else
    target->DrawTextFit(m_szText, ToPlat(rect), m_nColor, m_pFont);
  return 1;
}

// ---- ChatLog ----

int ChatLog::Init(uint32_t id, intptr_t record) {
  Label::Init(id, record);
  m_nVisible = (m_Rect.bottom - m_Rect.top) / kLineHeight;
  return 1;
}

int ChatLog::AddLine(const char* text, uint32_t colour) {
  if (!text) return 0;
  // The mutex is recursive because StepBy below can lead the owner to call Scroll, which takes the
  // same lock again while this call still holds it.
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  // m_nCount counts every line added and is not wrapped; only the slot is. Line number kLines
  // therefore lands in slot 0 and overwrites the oldest line.
  const int slot = m_nCount % kLines;
  m_Colors[slot] = colour;
  char line[256];
  CopyText(line, sizeof(line), text);
  m_Lines[slot].SetText(line);
  const int32_t n = ++m_nCount;
  if (!m_pScrollBar) return 1;
  ScrollBar& bar = *m_pScrollBar;
  if (bar.GetRangeMax() < kLines) {
    bar.SetRange(bar.GetRangeMax() + 1, bar.GetPos());
    // The view follows the newest line when it was showing the end: the bar's CN_SCROLLFWD makes
    // the owner call Scroll (1).
    if (n >= m_nVisible && m_nTop > n - m_nVisible - 2) bar.StepBy(1);
  } else if (m_nTop > n - m_nVisible - 2) {
    // The bar has its full range and the view is at the end, so the thumb can stay put and only
    // the line number moves on. With 10 visible rows and n = 250, a top of 239 showed the end
    // before this line came, and 239 > 238 holds.
    ++m_nTop;
  } else {
    // Scrolled back: the view stays on its lines while they are among the last 100.
    m_nTop = std::max(m_nTop, n - kLines);
    int32_t d = n - m_nTop;
    if (d > kLines) {
      m_nTop = n - kLines;
      d = kLines;
    }
    // The thumb slides back as newer lines arrive. With kLines at 100, n = 250 and top 180, d is
    // 70 and the position 30; one line later they are 71 and 29.
    bar.SetPos(kLines - d, 0);
  }
  return 1;
}

int ChatLog::Scroll(int32_t change) {
  if (!m_pScrollBar) return 1;
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  m_nTop += change;
  if (m_nTop >= m_nCount - m_nVisible) m_nTop = m_nCount - m_nVisible;
  if (m_nTop <= m_nCount - (kLines + 2)) m_nTop = m_nCount - (kLines + 2);
  // This comes after the other limits because both go negative while there are few lines: 3 lines
  // in a view of 10 would give a top of -7.
  if (m_nTop < 0) m_nTop = 0;
  const int32_t range = m_pScrollBar->GetRangeMax();
  int32_t shown = m_nCount - m_nTop;
  // Keeps the view within the bar's range. With 250 lines, a range of 100 and a top pushed back to
  // 148, shown is 102, so the top becomes 150 and the thumb goes to 0.
  if (static_cast<uint32_t>(shown) > static_cast<uint32_t>(range)) {
    m_nTop = m_nCount - range;
    shown = range;
  }
  m_pScrollBar->SetPos(range - shown, 0);
  return 1;
}

void ChatLog::SetTop(int32_t line) {
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  // The line is neither clamped nor passed to the scroll bar; the caller has to give a valid one
  // and keep the bar in step. Draw takes it modulo kLines, so it must not be negative.
  m_nTop = line;
}

int ChatLog::Draw(DXSurface* target) {
  if (!target) return 1;
  plat::Rect rect = ToPlat(m_Rect);
  // Starts one row too high because the loop moves down before it draws each line.
  rect.top -= kLineHeight;
  rect.right -= 25;  // the scroll bar's room
  const int first = m_nTop % kLines;
  for (int i = first; i < first + m_nVisible; ++i) {
    const int slot = i % kLines;
    const char* line = m_Lines[slot].GetText();
    if (!line[0]) continue;  // an empty slot takes no room
    rect.top += kLineHeight;
    target->DrawTextRect(line, rect, m_Colors[slot], m_pFont, plat::DT_SINGLELINE);
  }
  return 1;
}

// ---- BalloonList ----

void BalloonList::SetChildren(Control** children, const UiNode* group) {
  Control::SetChildren(children, group);
  for (int k = 0; k < kBalloons; ++k) {
    // A balloon without a frame keeps this empty rectangle. With a frame, Draw places the text by
    // the copy taken below, not by the frame's position at that time.
    m_BalloonRects[k] = {0, 0, 0, 0};
    if (Control* marker = MarkerOf(k)) {
      if (Drawable* d = marker->GetDrawable()) {
        d->SetPlayMode(PLAY_STILL);
        d->SetLoopStart(0);
        d->Play(0, 200, 0, 0);
      }
      marker->SetDrawFlag(0);
    }
    if (Control* frame = FrameOf(k)) {
      if (Drawable* d = frame->GetDrawable()) {
        d->SetPlayMode(PLAY_STILL_FIRST);
        d->SetLoopStart(1);
      }
      frame->SetDrawFlag(0);
      m_BalloonRects[k] = frame->GetRect();
    }
  }
}

int BalloonList::Add(const char* text, uint32_t colour) {
  if (!text) return 0;
  std::lock_guard<std::recursive_mutex> lock(m_Lock);
  // Messages are kept oldest first. When the list is full, shifting down drops the oldest, the
  // count stays the same, and the new message takes the last slot.
  if (m_nCount == kBalloons) {
    for (int i = 1; i < kBalloons; ++i) m_Messages[i - 1] = m_Messages[i];
  } else {
    ++m_nCount;
  }
  Message& message = m_Messages[m_nCount - 1];
  message = Message{};
  CopyText(message.text, sizeof(message.text), text);
  message.stamp = TickNow();
  message.state = STATE_NEW;
  message.colour = colour;
  return 1;
}

void BalloonList::Expire() {
  int i = 0;
  while (i < m_nCount) {
    if (Older(m_Messages[i].stamp, kGoneMs)) {
      for (int j = i + 1; j < m_nCount; ++j) m_Messages[j - 1] = m_Messages[j];
      --m_nCount;
      continue;  // the same place again
    }
    if (Older(m_Messages[i].stamp, kStopMs)) m_Messages[i].state = STATE_OLD;
    ++i;
  }
  // Shifting leaves stale copies behind the end, and Draw goes by state rather than by count, so
  // the unused slots must be marked or an expired message would show again.
  for (int j = m_nCount; j < kBalloons; ++j) m_Messages[j].state = STATE_NONE;
}

int BalloonList::Draw(DXSurface*) {
  // Runs before the loop so that states and slots are current for this frame. The target passed in
  // is ignored; everything goes to the back buffer.
  Expire();
  DXSurface* back = TargetOrBackBuffer(nullptr);
  for (int k = 0; k < kBalloons; ++k) {
    Control* frame = FrameOf(k);
    Control* marker = MarkerOf(k);
    const Message& message = m_Messages[k];
    if (message.state == STATE_NONE || !frame || !marker) {
      if (frame) frame->SetDrawFlag(0);
      if (marker) marker->SetDrawFlag(0);
      continue;
    }
    frame->SetDrawFlag(1);
    marker->SetDrawFlag(1);
    frame->Draw(back);
    if (Drawable* d = marker->GetDrawable()) {
      // The mode is tested first so that a marker already looping is not set up again at each
      // draw.
      if (message.state == STATE_NEW && d->GetPlayMode() != PLAY_LOOP) {
        d->SetPlayMode(PLAY_LOOP);
        d->SetLoopStart(1);
      } else if (message.state == STATE_OLD) {
        d->SetPlayMode(PLAY_STILL_FIRST);
        d->SetLoopStart(1);
      }
    }
    marker->Draw(back);
    // The text comes last so that it lies over the frame and the marker.
    if (back) {
      plat::Rect rect = ToPlat(m_BalloonRects[k]);
      back->DrawTextRect(message.text, rect, message.colour, m_pFont, plat::DT_SINGLELINE | plat::DT_VCENTER);
    }
  }
  return 1;
}
