/*
 * Sorts the dialog's messages into calls of its virtual methods and passes the remainder to the
 * window. The end is queued as a message, so the handler that asked for it returns first.
 */
#include "commissioning/screens/SetupDialog.h"

#include "ui/dialogs/ModalDialog.h"
#include "ui/widgets/EditField.h"

using namespace gui;

void SetupDialog::Shown() { ClearSoftKeys(); }
void SetupDialog::ClearSoftKeys() { BlankSoftKeys(); }

void SetupDialog::End(bool ok) {
  MessageQueue()->Push(ok ? PegMessage(MSG_OK, this, ID_OK) : PegMessage(MSG_CANCEL, this, ID_CANCEL));
}

SIGNED SetupDialog::Message(const PegMessage& mesg) {
  if (mesg.wType == MSG_KEY) return TakeKey(mesg);
  if (mesg.wType == MSG_CHILD_ESC) {
    End(false);
    return 0;
  }
  if (mesg.wType == MSG_SHOW) Shown();
  if (IsSignal(mesg.wType) && ShowFieldFocus(mesg, FocusField(static_cast<uint16_t>(mesg.iData)))) return 0;
  return PegDecoratedWindow::Message(mesg);
}

SIGNED SetupDialog::TakeKey(const PegMessage& mesg) {
  if (IsConfirmKey(mesg.iData)) {
    // A refused confirm still uses up the key. No member is touched after it, since the dialog may
    // have gone during the refusal.
    if (Confirm()) End(true);
    return 0;
  }
  if (mesg.iData == KEY_ESC && m_Keys.escCancels) {
    End(false);
    return 0;
  }
  return m_Keys.passOthers ? PegDecoratedWindow::Message(mesg) : 0;
}
