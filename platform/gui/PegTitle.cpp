#include "platform/gui/PegFont.h"
#include "platform/gui/PegWindow.h"

using namespace gui;

PegTitle::PegTitle(const PEGCHAR* text, uint16_t flags)
    : PegThing(PegRect(), 0, FF_NONE), PegTextThing(text, true, FONT_TITLE) {
  m_type = TYPE_TITLE;
  m_colors[0] = PegColorDarkBlue;
  m_colors[2] = PegColorWhite;
}

void PegTitle::DataSet(const PEGCHAR* text) { PegTextThing::DataSet(text); }

void PegTitle::Draw() {
  BeginDraw();
  Rectangle(mReal, PegColor(m_colors[0], m_colors[0], CF_FILL), 0);
  if (m_text && m_font) {
    int y = mReal.wTop + (mReal.Height() - m_font->Height()) / 2;
    DrawText(PegPoint{int16_t(mReal.wLeft + 6), int16_t(y)}, m_text, PegColor(m_colors[2], m_colors[0]), m_font);
  }
  EndDraw();
}
