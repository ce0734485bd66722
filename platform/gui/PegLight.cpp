#include "platform/gui/PegPictures.h"

using namespace gui;

PegLight::PegLight(const PegRect& rect, int states, uint16_t id)
    : PegThing(rect, id, 0), m_bitmaps(size_t(states > 0 ? states : 1), nullptr) {
  m_type = TYPE_LIGHT;
}

void PegLight::SetStateBitmap(int state, const PegBitmap* bitmap) {
  if (state >= 0 && state < int(m_bitmaps.size())) m_bitmaps[size_t(state)] = bitmap;
}

void PegLight::SetState(int state) {
  if (state < 0 || state >= int(m_bitmaps.size())) return;
  m_state = state;
  if (IsVisible()) Draw();
}

void PegLight::Draw() {
  BeginDraw();
  if (const PegBitmap* b = m_bitmaps[size_t(m_state)]) {
    Bitmap(PegPoint{mReal.wLeft, mReal.wTop}, b);
  } else {
    Rectangle(mReal, PegColor(m_colors[0], m_colors[0], CF_FILL), 0);
  }
  EndDraw();
}
