#include "platform/gui/PegPictures.h"

using namespace gui;

PegPicture::PegPicture(const PegRect& rect, int count, uint16_t id)
    : PegThing(rect, id, 0), m_pictures(size_t(count > 0 ? count : 1), nullptr) {
  m_type = TYPE_PICTURE;
}

void PegPicture::SetPicture(int index, const PegBitmap* bitmap) {
  if (index < 0 || index >= int(m_pictures.size())) return;
  m_pictures[size_t(index)] = bitmap;
  if (bitmap && index == m_index)
    Resize(PegRect(mReal.wLeft, mReal.wTop, mReal.wLeft + bitmap->wWidth - 1, mReal.wTop + bitmap->wHeight - 1));
}

void PegPicture::Select(int index) {
  if (index < 0 || index >= int(m_pictures.size())) return;
  m_index = index;
  if (IsVisible()) Draw();
}

void PegPicture::Draw() {
  BeginDraw();
  if (const PegBitmap* b = m_pictures[size_t(m_index)]) Bitmap(PegPoint{mReal.wLeft, mReal.wTop}, b);
  EndDraw();
}
