/*
 * Turns the press key into the subclass's Pressed and ties the ability to take the focus to
 * AF_ENABLED.
 */
#include "platform/gui/PegButton.h"

using namespace gui;

PegButton::PegButton(const PegRect& rect, uint16_t id, uint16_t style, UCHAR type, uint16_t signals)
    : PegThing(rect, id, style) {
  m_type = type;
  m_signals = signals;
  // PegThing's constructor cannot reach this override, so the initial style sets the focus ability
  // here.
  PegButton::Style(style);
}

void PegButton::Style(uint16_t style) {
  PegThing::Style(style);
  SetFocusable(style & AF_ENABLED);
}

SIGNED PegButton::Message(const PegMessage& mesg) {
  if (IsPressKey(mesg)) {
    Pressed();
    return 0;
  }
  return PegThing::Message(mesg);
}

void PegButton::FocusChanged(bool) {
  if (IsVisible()) Draw();
}

void PegButton::ApplySelected(bool selected, int signalOn, int signalOff) {
  m_style = selected ? uint16_t(m_style | BF_SELECTED) : uint16_t(m_style & ~BF_SELECTED);
  if (IsVisible()) Draw();
  // Sent last, so that a handler already finds the new state in IsSelected.
  CheckSendSignal(selected ? signalOn : signalOff);
}
