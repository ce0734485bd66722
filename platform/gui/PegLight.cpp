/*
 * Shows the picture chosen by its state, or a plain fill when there is none; SetState repaints
 * only if Show returns true and the light is visible.
 */
#include "platform/gui/PegPictures.h"

using namespace gui;

PegLight::PegLight(const PegRect& rect, int states, uint16_t id)
    : PegThing(rect, id, 0), m_bitmaps(states) {
  m_type = TYPE_LIGHT;
}

void PegLight::SetState(int state) {
  if (m_bitmaps.Show(state) && IsVisible()) Draw();
}

void PegLight::Draw() {
  BeginDraw();
  if (const PegBitmap* b = m_bitmaps.ShownPicture()) {
    Bitmap(PegPoint{mReal.wLeft, mReal.wTop}, b);
  } else {
    Rectangle(mReal, PegColor(m_colors[0], m_colors[0], CF_FILL), 0);
  }
  EndDraw();
}
