#include "ui/program/MacroSelectionScreen.h"

#include <cstdio>

#include "ui/dialogs/ModalDialog.h"

using namespace gui;

namespace {
constexpr int32_t kTitle = 1058;  // "Macro"
}  // namespace

MacroSelectionScreen::MacroSelectionScreen(int x, int y, PegThing*, PegThing* owner, MacroChoice* choice)
    : PegDecoratedWindow(PegRect(x, y, x + 599, y + 299), FF_RAISED), m_Owner(owner), m_Choice(choice) {
  Add(new PegTitle(PegTextThing::LookupString(kTitle)), false);
}

void MacroSelectionScreen::Choose(int32_t gNumber) {
  if (m_Choice) {
    std::snprintf(m_Choice->gNumber, sizeof m_Choice->gNumber, "%d", gNumber);
    m_Choice->result = ID_OK;
  }
  MessageQueue()->Push(PegMessage(MSG_OK, this, ID_OK));
}

SIGNED MacroSelectionScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case MSG_SHOW:
      BlankSoftKeys();
      return PegDecoratedWindow::Message(mesg);
    case MSG_KEY:
      if (mesg.iData == KEY_ESC) {
        if (m_Choice) m_Choice->result = ID_CANCEL;
        MessageQueue()->Push(PegMessage(MSG_CANCEL, this, ID_CANCEL));
      }
      return 0;
    default:
      return PegDecoratedWindow::Message(mesg);
  }
}
