#include "platform/gui/PegPictures.h"

using namespace gui;

PegAnimationWindow::PegAnimationWindow(const PegRect& rect, uint16_t style, int frames)
    : PegThing(rect, 0, style), m_frames(frames) {
  m_type = TYPE_ANIMATION;
}

void PegAnimationWindow::ShowFrame(int index) {
  if (m_frames.Show(index) && IsVisible()) Draw();
}

void PegAnimationWindow::Draw() {
  BeginDraw();
  StandardBorder();
  if (const PegBitmap* b = m_frames.ShownPicture()) Bitmap(PegPoint{mClient.wLeft, mClient.wTop}, b);
  EndDraw();
}
