#include "ui/frame/MainWindow.h"

#include "core/CNC.h"
#include "ui/frame/MainFrame.h"

MainWindow::MainWindow() : PegWindow(PegRect(0, 0, 799, 599)) {}

// The machine cycle runs from the moment the operator can see the machine.
void MainWindow::Draw() {
  PegWindow::Draw();
  if (m_Shown) return;
  m_Shown = true;
  g_CNC.StartMachineCycle();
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
