// Label: a text of up to 255 bytes drawn into its rectangle, plain or outlined; and the two
// controls built on it: ChatLog (the last 100 chat lines with a colour each, scrolled with a linked
// scroll bar) and BalloonList (up to three short messages in speech balloons, whose markers stop
// after 3 seconds and which go after 10 seconds). None of them takes input.
#pragma once

#include <cstdint>
#include <mutex>

#include "Controls/Control.h"
#include "Utility/ShortString.h"

class SurfaceFont;
class ScrollBar;

// Kind 0x400000.
class Label : public Control {
 public:
  static constexpr int kTextSize = 256;

  // Creates its font ("MS Goth", 6 x 12, weight 400) on the back buffer; 1.
  int Init(uint32_t id, intptr_t record) override;
  int Release() override;
  // Keeps at most 255 bytes (cut at a character boundary) and estimates the line count; 0 for a
  // null or empty text (the label is then empty), 1 otherwise.
  int SetText(const char* text);
  const char* GetText() const { return m_szText; }
  void SetColor(uint32_t colour) { m_nColor = colour; }
  uint32_t GetColor() const { return m_nColor; }
  // The outline colour and the grid of offset copies drawn in it (owners use 0x323232, 3 x 4).
  void SetOutline(uint32_t colour, int width, int height);
  int GetLineCount() const { return m_nLines; }
  // A tall label with little text is centred vertically. Null target: the back buffer.
  int Draw(DXSurface* target) override;

 protected:
  SurfaceFont* m_pFont = nullptr;  // on the back buffer; owned
  char m_szText[kTextSize] = {};
  int32_t m_nWidth = 0, m_nHeight = 0;  // of the rectangle when the text was set
  int32_t m_nLines = 0;
  uint32_t m_nColor = 0xFFFFFF;  // COLORREF
  uint32_t m_nOutlineColor = 0;
  int32_t m_bOutlined = 0;
  int32_t m_nOutlineWidth = 0, m_nOutlineHeight = 0;
};

// Kind 0x800000: the lobby's and the waiting room's chat window. Line n (counted since the log was
// made) lives in slot n mod 100.
class ChatLog : public Label {
 public:
  static constexpr int kLines = 100;
  static constexpr int kLineHeight = 17;

  // Visible lines := rectangle height / 17.
  int Init(uint32_t id, intptr_t record) override;
  // The owning screen links its scroll bar right after building its controls (range 0, 0).
  void SetScrollBar(ScrollBar* bar) { m_pScrollBar = bar; }
  ScrollBar* GetScrollBar() const { return m_pScrollBar; }
  // Stores the line; the view follows the newest line while it showed the end. 0 for a null text.
  int AddLine(const char* text, uint32_t colour);
  // Moves the view by the change a scroll bar notification carries, within the last 100 lines;
  // nothing without a linked scroll bar. Returns 1.
  int Scroll(int32_t change);
  int32_t GetCount() const { return m_nCount; }
  int32_t GetTop() const { return m_nTop; }
  void SetTop(int32_t line);
  int32_t GetVisibleLines() const { return m_nVisible; }
  const char* GetLine(int32_t line) const { return m_Lines[line % kLines].GetText(); }
  // Draws the visible lines on one line each; a null target draws nothing.
  int Draw(DXSurface* target) override;

 private:
  ShortString m_Lines[kLines];
  uint32_t m_Colors[kLines] = {};
  ScrollBar* m_pScrollBar = nullptr;  // not owned
  int32_t m_nCount = 0;
  int32_t m_nTop = 0;
  int32_t m_nVisible = 0;
  std::recursive_mutex m_Lock;  // a scroll-bar notification comes back into Scroll while adding
};

// Kind 0x900000. Children 0, 2 and 4 are the balloon frames, 1, 3 and 5 their markers.
class BalloonList : public Label {
 public:
  static constexpr int kBalloons = 3;
  static constexpr uint32_t kStopMs = 3000;   // the marker stops after this age
  static constexpr uint32_t kGoneMs = 10000;  // the message goes after this age

  enum { STATE_NONE = 0, STATE_NEW = 1, STATE_OLD = 2 };
  struct Message {
    char text[256];
    uint32_t stamp;  // tick clock when added
    int32_t state;
    uint32_t colour;
  };

  // Sets the markers going and hides every balloon; a balloon whose frame or marker the layout
  // left out stays hidden.
  void SetChildren(Control** children, const UiNode* group) override;
  // The newest message last; a fourth pushes out the oldest. 0 for a null text.
  int Add(const char* text, uint32_t colour);
  // Expires the messages, then draws each balloon with its text (always on the back buffer).
  int Draw(DXSurface* target) override;
  int32_t GetMessageCount() const { return m_nCount; }
  const Message& GetMessage(int i) const { return m_Messages[i]; }
  const Rect& GetBalloonRect(int k) const { return m_BalloonRects[k]; }

 private:
  Control* FrameOf(int k) const { return GetChild(2 * k); }
  Control* MarkerOf(int k) const { return GetChild(2 * k + 1); }
  void Expire();

  int32_t m_nCount = 0;
  Message m_Messages[kBalloons] = {};
  Rect m_BalloonRects[kBalloons] = {};
  std::recursive_mutex m_Lock;
};
