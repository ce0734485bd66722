#include "ui/frame/MainWindow.h"

#include "core/CNC.h"
#include "iso/IsoChannel.h"
#include "ui/frame/MainFrame.h"

namespace {

// Until the main menu's start-up step exists, the root window loads the PLC program and the
// M-function programs of channels 0, 1 and 2 and enables the PLC execution of each that loaded.
void LoadChannelPlcPrograms() {
  for (int32_t kind : {0, 1, 2}) {
    IsoChannel& ch = g_CNC.Iso().Channel(kind);
    int32_t failed = -1;
    if (ch.LoadPlcPrograms(&failed) == 1)
      ch.SetPlcEnabled(true);
    else if (failed < 0)
      krn::Console("\nPLC Compilation Error: channel %ld\n", static_cast<long>(kind));
    else
      krn::Console("\nSYS-M Compilation Error %ld: channel %ld\n", static_cast<long>(failed),
                   static_cast<long>(kind));
  }
}

}  // namespace

MainWindow::MainWindow() : PegWindow(PegRect(0, 0, 799, 599)) {}

// The machine cycle runs from the moment the operator can see the machine.
void MainWindow::Draw() {
  PegWindow::Draw();
  if (m_Shown) return;
  m_Shown = true;
  g_CNC.StartMachineCycle();
  LoadChannelPlcPrograms();
  // From now on the supervision may show alarms and warnings.
  g_MainFrame.m_MainWindowReady = true;
}

SIGNED MainWindow::Message(const PegMessage& mesg) {
  if (mesg.wType == gui::MSG_CLOSE) {
    gui::EndGuiLoop();
    return 0;
  }
  return PegWindow::Message(mesg);
}
