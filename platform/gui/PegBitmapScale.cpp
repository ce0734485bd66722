/*
 * Keeps a value inside a range and paints a picture the caller supplies, or a plain fill while
 * there is none.
 */
#include <algorithm>

#include "platform/gui/PegPictures.h"

using namespace gui;

PegBitmapScale::PegBitmapScale(const PegRect& rect, int min, int max, int, int, uint16_t style)
    : PegThing(rect, 0, uint16_t(style & ~FF_MASK)), m_min(min), m_max(max), m_value(min) {
  m_type = TYPE_SCALE;
}

void PegBitmapScale::SetBitmap(const PegBitmap* bitmap) {
  m_bitmap = bitmap;
  if (IsVisible()) Draw();
}

void PegBitmapScale::Update(int value) {
  // The limits may come in either order, but std::clamp needs the lower one first: with limits 100
  // and 0, 120 becomes 100.
  m_value = std::clamp(value, std::min(m_min, m_max), std::max(m_min, m_max));
  if (IsVisible()) Draw();
}

void PegBitmapScale::Draw() {
  BeginDraw();
  if (m_bitmap) {
    Bitmap(PegPoint{mReal.wLeft, mReal.wTop}, m_bitmap);
  } else {
    Rectangle(mReal, PegColor(m_colors[0], m_colors[0], CF_FILL), 0);
  }
  EndDraw();
}
