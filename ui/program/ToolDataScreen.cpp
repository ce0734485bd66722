#include "ui/program/ToolDataScreen.h"

#include "ui/dialogs/ModalDialog.h"

using namespace gui;

namespace {
constexpr int32_t kTitle = 685;  // "Tools"
}  // namespace

ToolDataScreen::ToolDataScreen(int x, int y, PegThing*, ToolRecord* tools, int32_t toolIndex, bool* changed,
                               PegThing*, bool* changedFlags)
    : PegDecoratedWindow(PegRect(x, y, x + 599, y + 299), FF_RAISED),
      m_Tools(tools),
      m_ToolIndex(toolIndex),
      m_Changed(changed),
      m_ChangedFlags(changedFlags) {
  Add(new PegTitle(PegTextThing::LookupString(kTitle)), false);
}

void ToolDataScreen::SetTool(int32_t index, const ToolRecord& record) {
  if (index < 0 || index >= TOOL_RECORDS || !m_Tools) return;
  m_Tools[index] = record;
  if (m_ChangedFlags) m_ChangedFlags[index] = true;
  if (m_Changed) *m_Changed = true;
}

SIGNED ToolDataScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case MSG_SHOW:
      BlankSoftKeys();
      return PegDecoratedWindow::Message(mesg);
    case MSG_KEY:
      if (mesg.iData == KEY_F9) MessageQueue()->Push(PegMessage(MSG_OK, this, ID_OK));
      else if (mesg.iData == KEY_ESC) MessageQueue()->Push(PegMessage(MSG_CANCEL, this, ID_CANCEL));
      return 0;
    default:
      return PegDecoratedWindow::Message(mesg);
  }
}
