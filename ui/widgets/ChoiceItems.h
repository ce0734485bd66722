// The operator interface's choice widgets: a radio button and a check box whose Esc goes to
// their owner (user message 0x400B) and which report focus changes to their parent. A radio
// button in Enter mode 0 selects itself and then moves the focus on as Tab does. GUI thread.
#pragma once

#include <cstdint>

#include "platform/gui/PegButton.h"
#include "ui/widgets/EditField.h"

class RadioButtonItem : public PegRadioButton {
 public:
  RadioButtonItem(PegRect rect, const PEGCHAR* text, uint16_t id, PegThing* target);
  RadioButtonItem(PegRect rect, const PEGCHAR* text, uint16_t id, int32_t enterMode, PegThing* target);
  // The caller's style (0x8004: enabled and created selected), Enter mode as given.
  RadioButtonItem(PegRect rect, const PEGCHAR* text, uint16_t id, int32_t enterMode, uint16_t style,
                  PegThing* target);

  SIGNED Message(const PegMessage& mesg) override;
  void Enable() { Style(uint16_t(Style() | gui::AF_ENABLED)); }
  void Disable() { Style(uint16_t(Style() & 0x7FFF)); }
  // Takes a colour and changes nothing (the parameter pages call it on focus changes).
  void NoOp(UCHAR) {}

 private:
  PegThing* m_Target;
  int32_t m_EnterMode;
};

class CheckBoxItem : public PegCheckBox {
 public:
  CheckBoxItem(const PegRect& rect, const PEGCHAR* text, PegThing* target, uint16_t id, uint16_t style);

  SIGNED Message(const PegMessage& mesg) override;
  void Enable() { Style(uint16_t(Style() | gui::AF_ENABLED)); }
  void Disable() { Style(uint16_t(Style() & 0x7FFF)); }

 private:
  PegThing* m_Target;
};
