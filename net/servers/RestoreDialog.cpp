#include "net/servers/NetScreens.h"

#include "ui/menu/MenuMessages.h"
#include "ui/widgets/ChoiceItems.h"

RestoreDialog::RestoreDialog(int x, int y, RestoreOptions* options)
    : PegDecoratedWindow(PegRect(x, y, x + 399, y + 239), gui::FF_RAISED), m_Options(options) {
  Add(new PegTitle(PegTextThing::LookupString(1094)), false);
  const int32_t texts[5] = {319, 323, 320, 3407, 321};
  const uint8_t values[5] = {options->EraseFirst, options->ToolsTable, options->OriginsTable, options->Plc,
                             options->CncParameters};
  for (int i = 0; i < 5; ++i) {
    m_Boxes[i] = new CheckBoxItem(PegRect(x + 30, y + 45 + 36 * i, x + 369, y + 69 + 36 * i),
                                  PegTextThing::LookupString(texts[i]), this, uint16_t(i + 1), gui::AF_ENABLED);
    if (values[i]) m_Boxes[i]->SetSelected(true);
    Add(m_Boxes[i], false);
  }
}

SIGNED RestoreDialog::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case gui::MSG_SHOW:
      for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(651, k);
      return PegDecoratedWindow::Message(mesg);
    case MSG_CHILD_ESC:
      MessageQueue()->Push(PegMessage(gui::MSG_CANCEL, this, gui::ID_CANCEL));
      return 0;
    case gui::MSG_KEY:
      if (mesg.iData == gui::KEY_ESC) {
        MessageQueue()->Push(PegMessage(gui::MSG_CANCEL, this, gui::ID_CANCEL));
      } else if (mesg.iData == 658) {
        uint8_t* fields[5] = {&m_Options->EraseFirst, &m_Options->ToolsTable, &m_Options->OriginsTable,
                              &m_Options->Plc, &m_Options->CncParameters};
        for (int i = 0; i < 5; ++i) *fields[i] = m_Boxes[i]->IsSelected() ? 1 : 0;
        MessageQueue()->Push(PegMessage(gui::MSG_OK, this, gui::ID_OK));
      } else if (mesg.iData == gui::KEY_TAB) {
        return PegDecoratedWindow::Message(mesg);
      }
      return 0;
    default:
      return PegDecoratedWindow::Message(mesg);
  }
}
