/*
 * Holds a fixed list of pictures and draws the selected one at the object's top-left corner.
 */
#include "platform/gui/PegPictures.h"

using namespace gui;

PegPicture::PegPicture(const PegRect& rect, int count, uint16_t id) : PegThing(rect, id, 0), m_pictures(count) {
  m_type = TYPE_PICTURE;
}

void PegPicture::SetPicture(int index, const PegBitmap* bitmap) {
  if (!m_pictures.Holds(index)) return;
  m_pictures.Set(index, bitmap);
  // Edges are inclusive: a picture 20 wide at wLeft 5 ends at 24. A hidden picture leaves the size
  // alone.
  if (bitmap && index == m_pictures.Shown())
    Resize(PegRect(mReal.wLeft, mReal.wTop, mReal.wLeft + bitmap->wWidth - 1, mReal.wTop + bitmap->wHeight - 1));
}

void PegPicture::Select(int index) {
  if (m_pictures.Show(index) && IsVisible()) Draw();
}

void PegPicture::Draw() {
  BeginDraw();
  if (const PegBitmap* b = m_pictures.ShownPicture()) Bitmap(PegPoint{mReal.wLeft, mReal.wTop}, b);
  EndDraw();
}
