/*
 * A two-state button with a caption: a press flips the state through SetSelected, and
 * PegButton::ApplySelected stores it, repaints and signals.
 */
#include "platform/gui/PegButton.h"

#include <algorithm>

#include "platform/gui/PegFont.h"
#include "platform/gui/TextDraw.h"

using namespace gui;

PegCheckBox::PegCheckBox(const PegRect& rect, const PEGCHAR* text, uint16_t id, uint16_t style)
    : PegButton(rect, id, style, TYPE_CHECKBOX, SignalMask(SIGNAL_CHECK_ON) | SignalMask(SIGNAL_CHECK_OFF)),
      PegTextThing(text, true, FONT_BUTTON) {}

void PegCheckBox::SetSelected(bool selected) {
  // Setting the state it already has neither repaints nor signals, so a handler may repeat it.
  if (selected == IsSelected()) return;
  ApplySelected(selected, SIGNAL_CHECK_ON, SIGNAL_CHECK_OFF);
}

void PegCheckBox::Pressed() { SetSelected(!IsSelected()); }

// A square mark at the left (a tick inside when selected), the caption after it.
void PegCheckBox::Draw() {
  bool focus = HasFocus();
  UCHAR back = focus ? m_colors[1] : m_colors[0];
  // With a height of 20, wTop 100 and wBottom 119, d is 14 and y is 109 - 7 = 102: the mark fills
  // rows 102 to 115.
  int d = std::min(14, mReal.Height() - 2), x = mReal.wLeft + 1, y = (mReal.wTop + mReal.wBottom) / 2 - d / 2;
  BeginDraw();
  Rectangle(mReal, PegColor(back, back, CF_FILL), 0);
  Rectangle(PegRect(x, y, x + d - 1, y + d - 1), PegColor(PegColorBlack, PegColorWhite, CF_FILL), 1);
  if (IsSelected()) {
    PegColor tick(PegColorBlack, PegColorBlack);
    // Both strokes share one point, (x + 6, y + 11) when d is 14, which joins them into a tick.
    Line(x + 2, y + d / 2, x + d / 2 - 1, y + d - 3, tick, 2);
    Line(x + d / 2 - 1, y + d - 3, x + d - 3, y + 2, tick, 2);
  }
  PegRect caption(x + d + 4, mReal.wTop, mReal.wRight, mReal.wBottom);
  UCHAR text = (m_style & AF_ENABLED) ? (focus ? m_colors[3] : m_colors[2]) : PegColorDarkGray;
  DrawAlignedText(this, caption, m_text, m_font, PegColor(text, back), TJ_LEFT);
  EndDraw();
}
