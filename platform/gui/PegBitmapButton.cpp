/*
 * A focusable button that shows a picture owned by the caller: PegButton's key handling calls
 * Pressed, which sends the clicked signal, and a new picture or a focus change repaints it.
 */
#include "platform/gui/PegButton.h"

using namespace gui;

PegBitmapButton::PegBitmapButton(const PegRect& rect, const PegBitmap* bitmap, uint16_t id, uint16_t style)
    : PegButton(rect, id, style, TYPE_BITMAPBUTTON, SignalMask(SIGNAL_CLICKED)), m_bitmap(bitmap) {}

void PegBitmapButton::SetBitmap(const PegBitmap* bitmap) {
  m_bitmap = bitmap;
  if (IsVisible()) Draw();
}

void PegBitmapButton::Pressed() { CheckSendSignal(SIGNAL_CLICKED); }

// The picture at the top-left corner; a frame in colour 1 marks the focus.
void PegBitmapButton::Draw() {
  BeginDraw();
  // The fill comes first because the picture may be missing or smaller than the button.
  Rectangle(mReal, PegColor(m_colors[0], m_colors[0], CF_FILL), 0);
  if (m_bitmap) Bitmap(PegPoint{mReal.wLeft, mReal.wTop}, m_bitmap);
  if (HasFocus()) Rectangle(mReal, PegColor(m_colors[1], 0), 2);
  EndDraw();
}
