/*
 * Keeps at most one radio button selected among the siblings of a parent as long as changes go
 * through SetSelected; a press can select a button but not clear it.
 */
#include "platform/gui/PegButton.h"

#include <algorithm>

#include "platform/gui/PegFont.h"
#include "platform/gui/TextDraw.h"

using namespace gui;

PegRadioButton::PegRadioButton(const PegRect& rect, const PEGCHAR* text, uint16_t id, uint16_t style)
    : PegButton(rect, id, style, TYPE_RADIOBUTTON, SignalMask(SIGNAL_RADIO_ON)),
      PegTextThing(text, true, FONT_BUTTON) {}

void PegRadioButton::SetSelected(bool selected) {
  if (selected == IsSelected()) return;
  // Siblings are cleared before this one is set. Their calls pass false and so skip this loop,
  // which keeps the recursion one level deep.
  if (selected && m_parent) {
    for (PegThing* sibling : m_parent->Children()) {
      if (sibling == this || sibling->Type() != TYPE_RADIOBUTTON) continue;
      // The cast rests on the type code alone: an object with TYPE_RADIOBUTTON must be a
      // PegRadioButton.
      static_cast<PegRadioButton*>(sibling)->SetSelected(false);
    }
  }
  ApplySelected(selected, SIGNAL_RADIO_ON, SIGNAL_RADIO_OFF);
}

void PegRadioButton::Pressed() { SetSelected(true); }

// A round mark at the left (a dot inside when selected), the caption after it.
void PegRadioButton::Draw() {
  bool focus = HasFocus();
  UCHAR back = focus ? m_colors[1] : m_colors[0];
  // A height of 20 gives d = 14: the circle has radius 7, the dot 3, and the caption starts 19
  // from the left.
  int d = std::min(14, mReal.Height() - 2), cx = mReal.wLeft + 1 + d / 2, cy = (mReal.wTop + mReal.wBottom) / 2;
  BeginDraw();
  Rectangle(mReal, PegColor(back, back, CF_FILL), 0);
  DrawCircle(cx, cy, d / 2, PegColor(PegColorBlack, PegColorWhite, CF_FILL), 1);
  if (IsSelected()) DrawCircle(cx, cy, std::max(1, d / 4), PegColor(PegColorBlack, PegColorBlack, CF_FILL), 1);
  PegRect caption(mReal.wLeft + d + 5, mReal.wTop, mReal.wRight, mReal.wBottom);
  UCHAR text = (m_style & AF_ENABLED) ? (focus ? m_colors[3] : m_colors[2]) : PegColorDarkGray;
  DrawAlignedText(this, caption, m_text, m_font, PegColor(text, back), TJ_LEFT);
  EndDraw();
}
