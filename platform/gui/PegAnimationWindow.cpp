#include "platform/gui/PegPictures.h"

using namespace gui;

PegAnimationWindow::PegAnimationWindow(const PegRect& rect, uint16_t style, int frames)
    : PegThing(rect, 0, style), m_frames(frames) {
  m_type = TYPE_ANIMATION;
}

void PegAnimationWindow::ShowFrame(int index) {
  if (m_frames.Show(index) && IsVisible()) Draw();
}

// An opaque picture that covers the whole window hides everything its border would draw: the
// border is left out, so that a new frame changes only the rows in which it differs from the
// frame before (the display then has a few rows to show, not the whole picture).
void PegAnimationWindow::Draw() {
  BeginDraw();
  const PegBitmap* b = m_frames.ShownPicture();
  const bool covers = b && !(b->uFlags & BMF_HAS_TRANS) && mClient.wLeft <= mReal.wLeft &&
                      mClient.wTop <= mReal.wTop && mClient.wLeft + b->wWidth - 1 >= mReal.wRight &&
                      mClient.wTop + b->wHeight - 1 >= mReal.wBottom;
  if (!covers) StandardBorder();
  if (b) Bitmap(PegPoint{mClient.wLeft, mClient.wTop}, b);
  EndDraw();
}
