/*
 * Turns keys, focus changes and new texts into the behaviour of one entry field on top of
 * PegString. Message filters key messages only, steered by the Enter and up/down modes the field
 * holds; whatever it does not settle goes on to a base class. The edit style bit decides whether
 * the whole text gets marked, and EnableEdit and DisableEdit switch that bit together with the
 * background colour and the focus-lost signal. ShowFieldFocus works from outside, on the signals a
 * field sends.
 */
#include "ui/widgets/EditField.h"

#include "platform/gui/PegMessageQueue.h"

using namespace gui;

namespace {

constexpr uint16_t kFieldStyle = AF_ENABLED | EF_EDIT | FF_RECESSED;  // 0x8108

}  // namespace

EditField::EditField(const PegRect& rect, const PEGCHAR* text, uint16_t id, PegThing* owner)
    : EditField(rect, text, id, kEnterTab, owner) {}

EditField::EditField(const PegRect& rect, const PEGCHAR* text, uint16_t id, int32_t enterMode, PegThing* owner)
    : PegString(rect, text, id, kFieldStyle, -1), m_Owner(owner), m_PassUpDown(1), m_EnterMode(enterMode) {
  m_type = TYPE_STRING;
  SetSignalsOn(SignalMask(SIGNAL_FOCUS) | SignalMask(SIGNAL_FOCUS_LOST));
}

EditField::EditField(const PegRect& rect, const PEGCHAR* text, uint16_t id, UpDown upDown, PegThing* owner)
    : EditField(rect, text, id, kEnterTab, owner) {
  // The constructor delegated to has already stored Pass, so the caller's choice is written after
  // it.
  m_PassUpDown = static_cast<uint8_t>(upDown);
}

SIGNED EditField::Message(const PegMessage& mesg) {
  if (mesg.wType != MSG_KEY) return PegString::Message(mesg);
  switch (mesg.iData) {
    case KEY_ESC:
      // The typed text stays; the owner decides (a dialog closes as cancelled).
      MessageQueue()->Push(PegMessage(MSG_CHILD_ESC, m_Owner));
      return 0;
    case KEY_ENTER: {
      if (m_EnterMode == kEnterIgnored) return 0;
      PegMessage copy = mesg;
      // The received message is const, so the replaced key goes into a copy.
      copy.iData = int16_t(m_EnterMode == kEnterTab ? KEY_TAB : KEY_DOWN);
      // Enter as cursor-down goes where cursor-down goes.
      return m_EnterMode == kEnterTab ? PegString::Message(copy) : EditField::Message(copy);
    }
    case KEY_UP:
    case KEY_DOWN:
      if (m_PassUpDown == static_cast<uint8_t>(UpDown::Swallow)) return 0;
      if (m_PassUpDown == static_cast<uint8_t>(UpDown::ToParent)) return PegThing::Message(mesg);
      return PegString::Message(mesg);
    default:
      return PegString::Message(mesg);
  }
}

void EditField::FocusChanged(bool gained) {
  PegString::FocusChanged(gained);
  if (gained && (Style() & EF_EDIT)) MarkAll();
}

void EditField::DataSet(const PEGCHAR* text) {
  PegString::DataSet(text);
  if (HasFocus() && (Style() & EF_EDIT)) MarkAll();
}

void EditField::EnableEdit() {
  // A field that is already editable keeps its present colour, for instance the focus colour.
  if (Style() & EF_EDIT) return;
  SetSignalsOn(SignalMask(SIGNAL_FOCUS_LOST));
  Style(uint16_t(Style() | EF_EDIT));
  SetColor(0, PegColorWhite);
  Invalidate();
}

void EditField::DisableEdit() {
  Style(uint16_t(Style() & ~EF_EDIT));
  SetSignals(uint16_t(GetSignals() & ~SignalMask(SIGNAL_FOCUS_LOST)));
  SetColor(0, PegColorLightGray);
  Invalidate();
}

void EditField::SetBackColor(UCHAR color) {
  SetColor(0, color);
  Invalidate();
  if (IsVisible()) Draw();
}

bool ShowFieldFocus(const PegMessage& mesg, EditField* field) {
  if (!field || !IsSignal(mesg.wType) || mesg.iData != field->Id()) return false;
  // The remainder drops the block of 16 that the message lies in, so offsets 3 and 19 both name
  // signal 3.
  const int signal = (mesg.wType - MSG_SIGNAL_FIRST) % 16;
  if (signal != SIGNAL_FOCUS && signal != SIGNAL_FOCUS_LOST) return false;
  field->SetBackColor(signal == SIGNAL_FOCUS ? PegColorDarkCyan : PegColorWhite);
  return true;
}
