/*
 * Wraps a text into lines and shows the part starting at m_top. The wrapped lines are cached in
 * m_lines; a new text, font or scroll mode clears m_laidOut, and Draw or LineCount wraps again
 * when next called. LineUp and LineDown move m_top without redrawing.
 */
#include "platform/gui/PegTextBox.h"

#include <algorithm>

#include "platform/gui/PegFont.h"
#include "platform/gui/PegVScroll.h"
#include "platform/gui/TextDraw.h"

using namespace gui;

PegTextBox::PegTextBox(const PegRect& rect, uint16_t id, uint16_t style, const PEGCHAR* text, int maxChars)
    : PegThing(rect, id, style), PegTextThing(nullptr, true, FONT_TEXTBOX), m_maxChars(maxChars) {
  m_type = TYPE_TEXTBOX;
  m_colors[0] = PegColorWhite;
  m_status |= PS_ACCEPTS_FOCUS | PS_SELECTABLE | PS_TAB_STOP;
  DataSet(text);
}

void PegTextBox::DataSet(const PEGCHAR* text) {
  std::wstring t = text ? text : L"";
  if (m_maxChars >= 0 && int(t.size()) > m_maxChars) t.resize(size_t(m_maxChars));
  PegTextThing::DataSet(t.c_str());
  m_top = 0;
  m_laidOut = false;
}

void PegTextBox::SetFont(PegFont* font) {
  PegTextThing::SetFont(font);
  m_laidOut = false;
}

void PegTextBox::SetScrollMode(int mode) {
  m_scrollMode = mode;
  m_laidOut = false;
}

// The 4 pixels are the margins of 2 above and below the text. A client height of 60 with a
// 13-pixel font gives 56 / 13 = 4 lines.
int PegTextBox::VisibleLines() const { return m_font ? std::max(1, (mClient.Height() - 4) / m_font->Height()) : 1; }

bool PegTextBox::ShowsBar() {
  if (m_scrollMode == 1) return true;
  if (m_scrollMode != 2 || !m_font) return false;
  // Measures at the width without a bar (margins of 3 on each side). Using TextArea or Layout here
  // would recurse, because both depend on this answer.
  return int(WrapText(m_copy.c_str(), m_font, mClient.Width() - 6).size()) > VisibleLines();
}

PegRect PegTextBox::TextArea() {
  PegRect area(mClient.wLeft + 3, mClient.wTop + 2, mClient.wRight - 3, mClient.wBottom - 2);
  if (ShowsBar()) area.wRight = int16_t(mClient.wRight - PegVScroll::WIDTH - 2);
  return area;
}

void PegTextBox::Layout() {
  if (m_laidOut || !m_font) return;
  m_lines = WrapText(m_copy.c_str(), m_font, TextArea().Width());
  m_laidOut = true;
}

int PegTextBox::LineCount() {
  Layout();
  return int(m_lines.size());
}

bool PegTextBox::LineUp() {
  if (m_top == 0) return false;
  --m_top;
  return true;
}

bool PegTextBox::LineDown() {
  // The last page stays full: with 10 lines and 4 visible, m_top stops at 6. LineCount wraps the
  // text first if needed.
  if (m_top + VisibleLines() >= LineCount()) return false;
  ++m_top;
  return true;
}

void PegTextBox::Draw() {
  Layout();
  BeginDraw();
  StandardBorder(m_colors[0]);
  PegRect area = TextArea();
  int h = m_font ? m_font->Height() : 1;
  // A line is drawn only if its full height fits in the area.
  for (int i = m_top, y = area.wTop; i < int(m_lines.size()) && y + h - 1 <= area.wBottom; ++i, y += h)
    DrawAlignedText(this, PegRect(area.wLeft, y, area.wRight, y + h - 1), m_lines[size_t(i)].c_str(), m_font,
                    PegColor(m_colors[2], m_colors[0]), TJ_LEFT);
  if (ShowsBar()) {
    // The upper bound is the index of the last line, held at 0 for an empty text.
    PegScrollInfo info{0, std::max(0, int(m_lines.size()) - 1), m_top, 1, VisibleLines()};
    PegVScroll::DrawBar(this, PegRect(mClient.wRight - PegVScroll::WIDTH + 1, mClient.wTop, mClient.wRight, mClient.wBottom), info);
  }
  EndDraw();
}
