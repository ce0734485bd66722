// What the forms of the network screens (FTP server settings, production data) share: a child's
// Esc closes the screen, Tab moves the focus as the window does, and a focus signal of one of the
// screen's edit fields goes to the screen with the field and whether it gained the focus. GUI
// thread.
#pragma once

#include <cstdint>

#include "platform/gui/gui.h"
#include "ui/widgets/EditField.h"

// `find` gives the screen's edit field of an id (null: none), `focus` takes a field's focus
// change. True when the message was one of these, with its result in *result.
template <class Find, class Focus>
bool NetFormMessage(PegWindow* screen, const PegMessage& mesg, Find find, Focus focus, SIGNED* result) {
  *result = 0;
  if (mesg.wType == MSG_CHILD_ESC) {
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, screen));
    return true;
  }
  if (mesg.wType == gui::MSG_KEY && mesg.iData == gui::KEY_TAB) {
    *result = screen->PegWindow::Message(mesg);
    return true;
  }
  int id = 0;
  bool gained = false;
  if (!gui::IsFocusSignal(mesg.wType, &id, &gained)) return false;
  EditField* field = find(static_cast<uint16_t>(id));
  if (!field) return false;
  focus(field, gained);
  return true;
}
