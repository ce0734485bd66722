/*
 * A captioned frame that paints itself and then its children. Signals arriving from the controls
 * go straight to the parent, while other messages take the usual PegThing path. Enabling changes
 * the group's own style, which sets the caption's colour, and the styles of its buttons.
 */
#include "platform/gui/PegGroup.h"

#include "platform/gui/PegFont.h"
#include "platform/gui/TextDraw.h"

using namespace gui;

PegGroup::PegGroup(const PegRect& rect, const PEGCHAR* text, uint16_t style)
    : PegThing(rect, 0, style), PegTextThing(text, true, FONT_GROUP) {
  m_type = TYPE_GROUP;
}

SIGNED PegGroup::Message(const PegMessage& mesg) {
  if (IsSignal(mesg.wType) && m_parent) return m_parent->Message(mesg);
  return PegThing::Message(mesg);
}

void PegGroup::Enable(bool enable) {
  Style(enable ? uint16_t(m_style | AF_ENABLED) : uint16_t(m_style & ~AF_ENABLED));
  for (PegThing* child : m_children) {
    UCHAR t = child->Type();
    // Children of other types keep their style, whatever the group's state.
    if (t != TYPE_RADIOBUTTON && t != TYPE_CHECKBOX && t != TYPE_TEXTBUTTON) continue;
    child->Style(enable ? uint16_t(child->Style() | AF_ENABLED) : uint16_t(child->Style() & ~AF_ENABLED));
  }
  if (IsVisible()) Draw();
}

PegRect PegGroup::ChildArea() const {
  PegRect area = mReal;
  area.wLeft = int16_t(area.wLeft + 2);
  area.wRight = int16_t(area.wRight - 2);
  area.wBottom = int16_t(area.wBottom - 2);
  return area;
}

// An etched frame whose top line runs through the middle of the caption.
void PegGroup::Draw() {
  BeginDraw();
  Rectangle(mReal, PegColor(m_colors[0], m_colors[0], CF_FILL), 0);
  // With a 16-pixel font the frame starts 8 rows down; without a caption it starts at the top
  // edge.
  int top = mReal.wTop + (m_text && *m_text && m_font ? m_font->Height() / 2 : 0);
  PegRect frame(mReal.wLeft, top, mReal.wRight - 1, mReal.wBottom - 1);
  Rectangle(frame, PegColor(PegColorDarkGray, 0), 1);
  // The white copy lies one pixel right and down for the etched look; the frame was made one pixel
  // short at the right and bottom to leave room for it.
  frame.Shift(1, 1);
  Rectangle(frame, PegColor(PegColorWhite, 0), 1);
  if (m_text && *m_text && m_font) {
    int w = TextWidth(m_text, m_font) + 6;
    PegRect caption(mReal.wLeft + 8, mReal.wTop, mReal.wLeft + 8 + w, mReal.wTop + m_font->Height() - 1);
    UCHAR text = (m_style & AF_ENABLED) ? m_colors[2] : PegColorDarkGray;
    // Clears the frame lines behind the caption, so it must follow them and precede the text.
    Rectangle(caption, PegColor(m_colors[0], m_colors[0], CF_FILL), 0);
    DrawAlignedText(this, caption, m_text, m_font, PegColor(text, m_colors[0]), TJ_CENTER);
  }
  DrawChildren();
  EndDraw();
}
