// The entry-field dialogs of the program folder (the tool data editor, the tool colours, the
// origin and offset dialog, the quick macro window) route their messages alike: shown, each puts
// up its soft keys; its keys are its own; Esc in a field cancels it; a field is dark cyan while
// it holds the input focus and takes its resting colour again once it loses it. GUI thread.
#pragma once

#include "platform/gui/gui.h"
#include "ui/widgets/EditField.h"

// A field the dialog recolours (none: the signal is not a field's) and its colour without the
// focus.
struct FieldFocus {
  EditField* field = nullptr;
  UCHAR rest = PegColorWhite;
};

// One message of a field dialog: `show()` before the window shows; `key(k)` for a key, false
// when it leaves the key to the window (Tab, that moves between the fields); Esc in a field ends
// the dialog with ID_CANCEL; a focus or focus-lost signal of the field `fieldOf(id)` names
// recolours it; the rest goes to the window.
template <class Show, class Key, class FieldOf>
SIGNED FieldDialogMessage(PegDecoratedWindow& dialog, const PegMessage& mesg, Show show, Key key,
                          FieldOf fieldOf) {
  switch (mesg.wType) {
    case gui::MSG_SHOW:
      show();
      return dialog.PegDecoratedWindow::Message(mesg);
    case gui::MSG_KEY:
      return key(mesg.iData) ? 0 : dialog.PegDecoratedWindow::Message(mesg);
    case MSG_CHILD_ESC:
      dialog.MessageQueue()->Push(PegMessage(gui::MSG_CANCEL, &dialog, gui::ID_CANCEL));
      return 0;
    default:
      break;
  }
  if (gui::IsSignal(mesg.wType)) {
    const int id = (mesg.wType - gui::MSG_SIGNAL_FIRST) / 16, signal = (mesg.wType - gui::MSG_SIGNAL_FIRST) % 16;
    const FieldFocus f = signal == gui::SIGNAL_FOCUS || signal == gui::SIGNAL_FOCUS_LOST ? fieldOf(id) : FieldFocus{};
    if (f.field) {
      f.field->SetColor(0, signal == gui::SIGNAL_FOCUS ? PegColorDarkCyan : f.rest);
      if (f.field->IsVisible()) f.field->Draw();
      return 0;
    }
  }
  return dialog.PegDecoratedWindow::Message(mesg);
}
