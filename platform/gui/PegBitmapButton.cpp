#include "platform/gui/PegButton.h"

using namespace gui;

PegBitmapButton::PegBitmapButton(const PegRect& rect, const PegBitmap* bitmap, uint16_t id, uint16_t style)
    : PegThing(rect, id, style), m_bitmap(bitmap) {
  m_type = TYPE_BITMAPBUTTON;
  m_signals = SignalMask(SIGNAL_CLICKED);
  Style(style);
}

void PegBitmapButton::Style(uint16_t style) {
  PegThing::Style(style);
  SetFocusable(style & AF_ENABLED);
}

void PegBitmapButton::SetBitmap(const PegBitmap* bitmap) {
  m_bitmap = bitmap;
  if (IsVisible()) Draw();
}

SIGNED PegBitmapButton::Message(const PegMessage& mesg) {
  if (IsPressKey(mesg)) {
    CheckSendSignal(SIGNAL_CLICKED);
    return 0;
  }
  return PegThing::Message(mesg);
}

// The picture at the top-left corner; a frame in colour 1 marks the focus.
void PegBitmapButton::Draw() {
  BeginDraw();
  Rectangle(mReal, PegColor(m_colors[0], m_colors[0], CF_FILL), 0);
  if (m_bitmap) Bitmap(PegPoint{mReal.wLeft, mReal.wTop}, m_bitmap);
  if (HasFocus()) Rectangle(mReal, PegColor(m_colors[1], 0), 2);
  EndDraw();
}

void PegBitmapButton::FocusChanged(bool) {
  if (IsVisible()) Draw();
}
