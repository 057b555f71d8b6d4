// MultiLineEditBox: the text wrapped into lines at the box's right edge and at line breaks, at
// most the box's line count of them.
#include <algorithm>
#include <optional>

#include "Controls/EditBox.h"
#include "Display/DXSurface.h"
#include "Platform/FontEngine.h"
#include "Platform/Text.h"

MultiLineEditBox::MultiLineEditBox() : EditBox(std::make_unique<MultiLineEditCore>()) {}

MultiLineEditBox::Pen MultiLineEditBox::LayOut(plat::DeviceContext& dc, int x, int y, std::string_view text,
                                               std::vector<Line>* lines, int limit, size_t* stop, size_t markAt,
                                               std::optional<Pen>* mark) const {
  const int h = m_nCharHeight;
  Pen pen{x, y};
  int lineNumber = 1;
  // The pen once the walk has passed the character (or line break) that ends at markAt.
  const auto noteMark = [&](size_t at) {
    if (mark && at == markAt) *mark = pen;
  };
  noteMark(0);
  // A new line begins at `at`: false when it is one too many.
  const auto newLine = [&](size_t at) {
    ++lineNumber;
    if (limit > 0 && lineNumber > limit) {
      if (stop) *stop = at;
      return false;
    }
    return true;
  };
  size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == '\r') {  // a paragraph after the first begins with its line break, not drawn
      if (!newLine(pos)) return pen;
      pen.x = m_Rect.left;
      pen.y += h;
      ++pos;
      noteMark(pos);
    }
    const size_t paragraphEnd = std::min(text.find('\r', pos), text.size());
    while (pos < paragraphEnd) {
      Line line;
      line.left = pen.x;
      line.top = pen.y;
      const size_t begin = pos;
      // Characters while they fit before the right edge; a line takes at least one.
      while (pos < paragraphEnd) {
        const size_t length = std::min(plat::CharLengthAt(text, pos), paragraphEnd - pos);
        const int width = plat::MeasureText(dc, Shown(text.substr(pos, length))).cx;
        if (pos != begin && pen.x + width > m_Rect.right) break;
        pen.x += width;
        pos += length;
        noteMark(pos);
      }
      line.right = pen.x;
      line.bottom = pen.y + h;
      line.text = std::string(text.substr(begin, pos - begin));
      if (lines) lines->push_back(std::move(line));
      if (pos < paragraphEnd) {
        if (!newLine(pos)) return pen;
        pen.x = m_Rect.left;
        pen.y += h;
      }
    }
  }
  return pen;
}

MultiLineEditBox::Pen MultiLineEditBox::Layout(int x, int y, std::string_view text, std::vector<Line>& lines) {
  plat::DeviceContext* dc = BeginDraw(false);
  if (!dc) return Pen{x, y};
  const Pen pen = LayOut(*dc, x, y, text, &lines, 0, nullptr);
  EndDraw(dc);
  return pen;
}

size_t MultiLineEditBox::FitLines(std::string_view text) {
  plat::DeviceContext* dc = BeginDraw(false);
  if (!dc) return text.size();
  size_t stop = text.size();
  LayOut(*dc, m_Rect.left, m_Rect.top, text, nullptr, m_nMaxLines, &stop);
  EndDraw(dc);
  return stop;
}

void MultiLineEditBox::DrawLines(plat::DeviceContext& dc, const std::vector<Line>& lines, bool selected) const {
  for (const Line& line : lines) {
    plat::Rect r{line.left, line.top, line.right, line.bottom};
    if (selected) {
      dc.penColor = dc.brushColor = kSelectionColor;
      plat::DrawRectangle(dc, r);
      dc.textColor = 0;
    }
    plat::DrawTextInRect(dc, Shown(line.text), r, plat::DT_SINGLELINE);
    dc.textColor = m_nTextColor;
  }
}

MultiLineEditBox::Pen MultiLineEditBox::CutToLines(plat::DeviceContext& dc, std::vector<Line>& lines, size_t markAt,
                                                   std::optional<Pen>* mark) {
  size_t stop = m_Text.size();
  const Pen end = LayOut(dc, m_Rect.left, m_Rect.top, m_Text, &lines, m_nMaxLines, &stop, markAt, mark);
  if (stop >= m_Text.size()) return end;
  // A line too many (Enter on the last line, a wrap): it goes again; the caret stays where it was
  // as far as the shorter text allows.
  const int32_t anchor = m_pCore->GetAnchor(), caret = m_pCore->GetCaret();
  m_Text.resize(stop);
  Refill(m_Text);
  m_pCore->SetSelection(anchor, caret);
  m_nSelStart = std::min<int32_t>(m_nSelStart, static_cast<int32_t>(stop));
  m_nSelEnd = std::min<int32_t>(m_nSelEnd, static_cast<int32_t>(stop));
  return end;
}

int MultiLineEditBox::Draw() {
  plat::DeviceContext* dc = BeginDraw();
  if (!dc) return 0;
  const int left = m_Rect.left, top = m_Rect.top, h = m_nCharHeight;
  std::vector<Line> lines;
  // Lays out a part from the pen and draws it; the pen moves on.
  const auto part = [&](Pen from, std::string_view text, bool selected) {
    lines.clear();
    const Pen pen = LayOut(*dc, from.x, from.y, text, &lines, 0, nullptr);
    DrawLines(*dc, lines, selected);
    return pen;
  };
  if (!HasFocus()) {
    m_Text = m_pCore->GetText();
    CutToLines(*dc, lines, 0, nullptr);
    DrawLines(*dc, lines, false);
    EndDraw(dc);
    return 1;
  }
  SyncFromCore();
  const std::string& composition = m_pCore->GetComposition();
  size_t s = static_cast<size_t>(std::min(m_nSelStart, m_nSelEnd));
  const size_t e = static_cast<size_t>(std::max(m_nSelStart, m_nSelEnd));
  const std::string_view text = m_Text;
  if (s != e) {
    Pen pen = part(Pen{left, top}, text.substr(0, s), false);
    pen = part(pen, text.substr(s, e - s), true);
    part(pen, text.substr(e), false);
  } else if (!composition.empty()) {
    const size_t end = std::min(s + composition.size(), text.size());
    Pen pen = part(Pen{left, top}, text.substr(0, s), false);
    PlaceComposition(pen.x, pen.y, pen.y + h);
    pen = part(pen, text.substr(s, end - s), CaretShown());
    part(pen, text.substr(end), false);
  } else {
    // One walk lays the lines out, cuts the text to them and notes the pen at the caret.
    std::optional<Pen> mark;
    const Pen end = CutToLines(*dc, lines, s, &mark);
    s = std::min(s, m_Text.size());
    Pen caret = end;  // a caret cut off with the text stands at the new end
    if (mark)
      caret = *mark;
    else if (s < m_Text.size())  // inside a character: the part before it laid out as it stands
      caret = LayOut(*dc, left, top, std::string_view(m_Text).substr(0, s), nullptr, 0, nullptr);
    PlaceComposition(caret.x, caret.y, caret.y + h);
    if (CaretShown()) {
      plat::Rect r{caret.x - 4, caret.y, caret.x - 4 + m_nAveCharWidth, caret.y + h};
      dc->textColor = m_nCaretColor;
      plat::DrawTextInRect(*dc, "|", r, plat::DT_SINGLELINE);
      dc->textColor = m_nTextColor;
    }
    DrawLines(*dc, lines, false);
  }
  EndDraw(dc);
  return 1;
}
