/*
 * Draws a push button with a caption of one or more lines and reports a press as a clicked signal.
 * Draw paints from back to front inside one bracket: face, edges, caption, then children, so later
 * steps cover earlier ones.
 */
#include "platform/gui/PegButton.h"

#include "platform/gui/PegFont.h"
#include "platform/gui/TextDraw.h"

using namespace gui;

PegTextButton::PegTextButton(const PegRect& rect, const PEGCHAR* text, uint16_t id, uint16_t style,
                             PEGCHAR lineSeparator)
    : PegButton(rect, id, style, TYPE_TEXTBUTTON, SignalMask(SIGNAL_CLICKED)),
      PegTextThing(text, true, FONT_BUTTON),
      m_separator(lineSeparator) {
  // The inset of 2 keeps the caption off the edge lines, which take up to two pixels at the right
  // and bottom.
  mClient = PegRect(mReal.wLeft + 2, mReal.wTop + 2, mReal.wRight - 2, mReal.wBottom - 2);
}

void PegTextButton::Pressed() { CheckSendSignal(SIGNAL_CLICKED); }

// A raised button face; the caption's lines are centred one under the other.
void PegTextButton::Draw() {
  bool focus = HasFocus();
  UCHAR face = focus ? m_colors[1] : m_colors[0];
  BeginDraw();
  Rectangle(mReal, PegColor(face, face, CF_FILL), 0);
  Line(mReal.wLeft, mReal.wTop, mReal.wRight, mReal.wTop, PegColor(PegColorWhite, 0));
  Line(mReal.wLeft, mReal.wTop, mReal.wLeft, mReal.wBottom, PegColor(PegColorWhite, 0));
  // Drawn after the white lines, so the black ones take the shared bottom-left and top-right
  // corners.
  Line(mReal.wLeft, mReal.wBottom, mReal.wRight, mReal.wBottom, PegColor(PegColorBlack, 0));
  Line(mReal.wRight, mReal.wTop, mReal.wRight, mReal.wBottom, PegColor(PegColorBlack, 0));
  Line(mReal.wLeft + 1, mReal.wBottom - 1, mReal.wRight - 1, mReal.wBottom - 1, PegColor(PegColorDarkGray, 0));
  Line(mReal.wRight - 1, mReal.wTop + 1, mReal.wRight - 1, mReal.wBottom - 1, PegColor(PegColorDarkGray, 0));
  if (m_text && m_font) {
    std::vector<std::wstring> lines = m_separator ? SplitLines(m_text, m_separator) : std::vector<std::wstring>{m_text};
    // Centres the block of lines: two 13-pixel lines in a height of 40 start 7 pixels down. A
    // caption that is too tall gets a negative offset, and the intersection with mClient below
    // trims its rows.
    int h = m_font->Height(), top = mClient.wTop + (mClient.Height() - h * int(lines.size())) / 2;
    PegColor color(focus ? m_colors[3] : m_colors[2], face);
    for (size_t i = 0; i < lines.size(); ++i) {
      PegRect row(mClient.wLeft, top + int(i) * h, mClient.wRight, top + int(i + 1) * h - 1);
      DrawAlignedText(this, row & mClient, lines[i].c_str(), m_font, color, m_style);
    }
  }
  DrawChildren();
  EndDraw();
}
