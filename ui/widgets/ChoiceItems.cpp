#include "ui/widgets/ChoiceItems.h"

#include "platform/gui/PegMessageQueue.h"

using namespace gui;

RadioButtonItem::RadioButtonItem(PegRect rect, const PEGCHAR* text, uint16_t id, PegThing* target)
    : RadioButtonItem(rect, text, id, 0, AF_ENABLED, target) {}

RadioButtonItem::RadioButtonItem(PegRect rect, const PEGCHAR* text, uint16_t id, int32_t enterMode, PegThing* target)
    : RadioButtonItem(rect, text, id, enterMode, AF_ENABLED, target) {}

RadioButtonItem::RadioButtonItem(PegRect rect, const PEGCHAR* text, uint16_t id, int32_t enterMode, uint16_t style,
                                 PegThing* target)
    : PegRadioButton(rect, text, id, style), m_Target(target), m_EnterMode(enterMode) {
  SetSignalsOn(SignalMask(SIGNAL_FOCUS) | SignalMask(SIGNAL_FOCUS_LOST) | SignalMask(SIGNAL_RADIO_OFF));
  SetColor(3, PegColorWhite);
}

SIGNED RadioButtonItem::Message(const PegMessage& mesg) {
  if (mesg.wType == MSG_KEY && mesg.iData == KEY_ESC) {
    MessageQueue()->Push(PegMessage(MSG_CHILD_ESC, m_Target));
    return 0;
  }
  if (mesg.wType == MSG_KEY && mesg.iData == KEY_ENTER && m_EnterMode == 0) {
    // Queued, so the focus moves on after the selection is complete.
    PegMessage tab = mesg;
    tab.iData = KEY_TAB;
    MessageQueue()->Push(tab);
  }
  return PegRadioButton::Message(mesg);
}

CheckBoxItem::CheckBoxItem(const PegRect& rect, const PEGCHAR* text, PegThing* target, uint16_t id, uint16_t style)
    : PegCheckBox(rect, text, id, style), m_Target(target) {
  SetSignalsOn(SignalMask(SIGNAL_FOCUS) | SignalMask(SIGNAL_FOCUS_LOST) | SignalMask(SIGNAL_CHECK_OFF));
}

SIGNED CheckBoxItem::Message(const PegMessage& mesg) {
  if (mesg.wType == MSG_KEY && mesg.iData == KEY_ESC) {
    MessageQueue()->Push(PegMessage(MSG_CHILD_ESC, m_Target));
    return 0;
  }
  return PegCheckBox::Message(mesg);
}
