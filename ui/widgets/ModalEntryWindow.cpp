/*
 * Turns F9 and a control's Esc into queued OK or Cancel messages addressed to the window itself,
 * and passes the rest to Key or the base class.
 */
#include "ui/widgets/ModalEntryWindow.h"

#include "platform/gui/PegMessageQueue.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/widgets/EditField.h"

using namespace gui;

SIGNED ModalEntryWindow::Message(const PegMessage& mesg) {
  if (mesg.wType == MSG_CHILD_ESC) return Close(false);
  if (mesg.wType == MSG_KEY) {
    if (mesg.iData == KEY_F9) {
      // Accepts is asked before Apply, so a refusal leaves the entries unapplied.
      if (!Accepts()) return 0;
      Apply();
      return Close(true);
    }
    // TAB goes on to the window, which moves the focus.
    if (mesg.iData != KEY_TAB) return Key(mesg.iData);
  }
  if (mesg.wType == MSG_SHOW) BlankSoftKeys();
  return PegDecoratedWindow::Message(mesg);
}

SIGNED ModalEntryWindow::Close(bool ok) {
  MessageQueue()->Push(ok ? PegMessage(MSG_OK, this, ID_OK) : PegMessage(MSG_CANCEL, this, ID_CANCEL));
  return 0;
}

SIGNED ModalEntryWindow::Key(int32_t) { return 0; }
