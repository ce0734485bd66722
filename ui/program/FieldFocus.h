// The entry fields of the program folder's dialogs: a field is dark cyan while it holds the
// input focus and takes its resting colour again once it loses it; Esc in a field cancels the
// dialog. GUI thread.
#pragma once

#include "platform/gui/gui.h"
#include "ui/widgets/EditField.h"

// A field the dialog recolours (none: the signal is not a field's) and its colour without the
// focus.
struct FocusField {
  EditField* field = nullptr;
  UCHAR rest = PegColorWhite;
};

// The messages a field dialog's own handling leaves: Esc in a field ends the dialog with
// ID_CANCEL, a focus or focus-lost signal of the field `fieldOf(id)` names recolours it, the rest
// goes to the window.
template <class FieldOf>
SIGNED FieldDialogMessage(PegDecoratedWindow& dialog, const PegMessage& mesg, FieldOf fieldOf) {
  if (mesg.wType == MSG_CHILD_ESC) {
    dialog.MessageQueue()->Push(PegMessage(gui::MSG_CANCEL, &dialog, gui::ID_CANCEL));
    return 0;
  }
  if (gui::IsSignal(mesg.wType)) {
    const int id = (mesg.wType - gui::MSG_SIGNAL_FIRST) / 16, signal = (mesg.wType - gui::MSG_SIGNAL_FIRST) % 16;
    const FocusField f = signal == gui::SIGNAL_FOCUS || signal == gui::SIGNAL_FOCUS_LOST ? fieldOf(id) : FocusField{};
    if (f.field) {
      f.field->SetColor(0, signal == gui::SIGNAL_FOCUS ? PegColorDarkCyan : f.rest);
      if (f.field->IsVisible()) f.field->Draw();
      return 0;
    }
  }
  return dialog.PegDecoratedWindow::Message(mesg);
}
