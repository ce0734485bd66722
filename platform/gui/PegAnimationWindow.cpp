#include "platform/gui/PegPictures.h"

using namespace gui;

PegAnimationWindow::PegAnimationWindow(const PegRect& rect, uint16_t style, int frames)
    : PegThing(rect, 0, style), m_frames(size_t(frames > 0 ? frames : 1), nullptr) {
  m_type = TYPE_ANIMATION;
}

void PegAnimationWindow::SetFrame(int index, const PegBitmap* bitmap) {
  if (index >= 0 && index < int(m_frames.size())) m_frames[size_t(index)] = bitmap;
}

const PegBitmap* PegAnimationWindow::GetFrame(int index) const {
  return index >= 0 && index < int(m_frames.size()) ? m_frames[size_t(index)] : nullptr;
}

void PegAnimationWindow::ShowFrame(int index) {
  if (index < 0 || index >= int(m_frames.size())) return;
  m_current = index;
  if (IsVisible()) Draw();
}

void PegAnimationWindow::Draw() {
  BeginDraw();
  StandardBorder();
  if (const PegBitmap* b = m_frames[size_t(m_current)]) Bitmap(PegPoint{mClient.wLeft, mClient.wTop}, b);
  EndDraw();
}
