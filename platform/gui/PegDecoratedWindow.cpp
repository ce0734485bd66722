/*
 * A window that gives the top rows of its client area to a title, recognised by its type when
 * added and forgotten when removed.
 */
#include "platform/gui/PegWindow.h"

using namespace gui;

PegDecoratedWindow::PegDecoratedWindow(const PegRect& rect, uint16_t style) : PegWindow(rect, style) {
  m_type = TYPE_DECORATED_WINDOW;
}

PegDecoratedWindow::PegDecoratedWindow(uint16_t style) : PegDecoratedWindow(PegRect(), style) {}

void PegDecoratedWindow::InitClient() {
  PegWindow::InitClient();
  if (!m_title) return;
  m_title->Resize(PegRect(mClient.wLeft, mClient.wTop, mClient.wRight, mClient.wTop + PegTitle::HEIGHT - 1));
  // Moved only after the title has been placed, since its rectangle starts at the old top.
  mClient.wTop = int16_t(mClient.wTop + PegTitle::HEIGHT);
}

void PegDecoratedWindow::Add(PegThing* what, bool draw) {
  if (what && what->Type() == TYPE_TITLE) {
    m_title = static_cast<PegTitle*>(what);
    InitClient();
  }
  PegWindow::Add(what, draw);
}

PegThing* PegDecoratedWindow::Remove(PegThing* what, bool draw) {
  if (what == m_title) {
    // Cleared before InitClient, which would otherwise reserve the title's rows again.
    m_title = nullptr;
    InitClient();
  }
  return PegWindow::Remove(what, draw);
}
