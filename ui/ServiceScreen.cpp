/*
 * Answers the main menu's window messages and keeps its page, value and message counters. Showing
 * the screen sets the soft keys, and the first showing also loads the channels' PLC programs;
 * closing unregisters the screen from the main frame before the base class acts on the message.
 */
#include "ui/ServiceScreen.h"

#include "core/CNC.h"
#include "iso/IsoChannel.h"
#include "ui/frame/MainFrame.h"

void LoadChannelPlcPrograms() {
  for (int32_t kind : {0, 1, 2}) {
    IsoChannel& ch = g_CNC.Iso().Channel(kind);
    int32_t failed = -1;
    // The start value -1 tells the two failures apart: still negative after a failed load means
    // the PLC program, while 0 or more is the number printed for the M-function program.
    if (ch.LoadPlcPrograms(&failed) == 1)
      ch.SetPlcEnabled(true);
    else if (failed < 0)
      krn::Console("\nPLC Compilation Error: channel %ld\n", static_cast<long>(kind));
    else
      krn::Console("\nSYS-M Compilation Error %ld: channel %ld\n", static_cast<long>(failed),
                   static_cast<long>(kind));
  }
}

ServiceScreen::ServiceScreen(int x, int y, PegThing* parent)
    : PegWindow(PegRect(x, y, x + 799, y + 494), gui::FF_NONE), m_Parent(parent) {
  g_MainFrame.StartDeleteIsoProgramMemory();
}

void ServiceScreen::ResetMenu() { m_Page = m_PreviousPage = 0; }

int32_t ServiceScreen::GetReceivedCount(uint16_t type) const {
  if (type == 0x402D) return m_Received402D;
  if (type == 0x404F) return m_Received404F;
  return 0;
}

SIGNED ServiceScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case gui::MSG_SHOW: {
      SIGNED result = PegWindow::Message(mesg);
      g_MainFrame.SetMainMenuSoftKeys();
      if (!m_Started) {
        m_Started = true;
        LoadChannelPlcPrograms();
      }
      return result;
    }
    case gui::MSG_CURRENT:
      g_MainFrame.ApplySoftKeys(this);
      return 0;
    case gui::MSG_CLOSE:
      g_MainFrame.UnregisterScreen(this, 0);
      return PegWindow::Message(mesg);
    case 0x402D:
      ++m_Received402D;
      return 0;
    case 0x404F:
      ++m_Received404F;
      return 0;
    default:
      return PegWindow::Message(mesg);
  }
}
