#include "ui/widgets/ModalEntryWindow.h"

#include "platform/gui/PegMessageQueue.h"
#include "ui/dialogs/ModalDialog.h"
#include "ui/widgets/EditField.h"

using namespace gui;

SIGNED ModalEntryWindow::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case MSG_SHOW:
      BlankSoftKeys();
      return PegDecoratedWindow::Message(mesg);
    case MSG_CHILD_ESC:
      MessageQueue()->Push(PegMessage(MSG_CANCEL, this, ID_CANCEL));
      return 0;
    case MSG_KEY:
      if (mesg.iData == KEY_F9) {
        Apply();
        MessageQueue()->Push(PegMessage(MSG_OK, this, ID_OK));
        return 0;
      }
      if (mesg.iData == KEY_TAB) return PegDecoratedWindow::Message(mesg);
      return Key(mesg.iData);
    default:
      return PegDecoratedWindow::Message(mesg);
  }
}

SIGNED ModalEntryWindow::Key(int32_t) { return 0; }
