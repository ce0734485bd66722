/*
 * Gives modal dialogs common answers to show, key and focus messages, so that a dialog's own
 * handler can simply forward to them. Confirm and Esc end in a message pushed to the queue, not in
 * a direct close. Both dialog handlers pass what they do not answer to the window's base handler.
 */
#include "ui/dialogs/ModalDialog.h"

#include "core/params/GeneralParams.h"
#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/frame/MainFrame.h"
#include "ui/widgets/EditField.h"

using namespace gui;

void BlankSoftKeys() {
  for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(651, k);
}

std::optional<SIGNED> RunOverInPlace(PegThing* screen, PegWindow* dialog) {
  // Set before Execute, since the screen can be destroyed while the dialog runs; a plain pointer
  // could not tell afterwards.
  PegPresentationManager::Watch alive(screen);
  const SIGNED result = dialog->Execute();
  if (!alive.Get()) return std::nullopt;
  return result;
}

bool HighlightFocus(const PegMessage& mesg, std::initializer_list<FocusField> fields) {
  for (const FocusField& f : fields) {
    const bool gained = mesg.wType == SignalType(f.id, SIGNAL_FOCUS);
    if (!gained && mesg.wType != SignalType(f.id, SIGNAL_FOCUS_LOST)) continue;
    f.field->SetColor(0, gained ? PegColorDarkCyan : PegColorWhite);
    if (f.field->IsVisible()) f.field->Draw();
    return true;
  }
  return false;
}

SIGNED EntryDialogMessage(PegDecoratedWindow& dialog, const PegMessage& mesg, const std::function<bool()>& confirm,
                          bool tabMoves) {
  switch (mesg.wType) {
    case MSG_SHOW:
      BlankSoftKeys();
      // The qualified call skips virtual dispatch; an unqualified one would land in the dialog's
      // own Message, which forwards here, and recurse without end.
      return dialog.PegDecoratedWindow::Message(mesg);
    case MSG_KEY:
      if (mesg.iData == KEY_F9) {
        if (confirm()) PegThing::MessageQueue()->Push(PegMessage(MSG_OK, &dialog, ID_OK));
      } else if (mesg.iData == KEY_TAB && tabMoves) {
        return dialog.PegDecoratedWindow::Message(mesg);
      }
      return 0;
    // Esc takes effect here as a message from the field; as a plain key it is swallowed above.
    case MSG_CHILD_ESC:
      PegThing::MessageQueue()->Push(PegMessage(MSG_CANCEL, &dialog, ID_CANCEL));
      return 0;
    default:
      return dialog.PegDecoratedWindow::Message(mesg);
  }
}

SIGNED ViewDialogMessage(PegDecoratedWindow& dialog, const PegMessage& mesg,
                         const std::function<void(int32_t key)>& onKey) {
  switch (mesg.wType) {
    case MSG_SHOW:
      BlankSoftKeys();
      return dialog.PegDecoratedWindow::Message(mesg);
    case MSG_KEY:
      if (mesg.iData == KEY_ESC) PegThing::MessageQueue()->Push(PegMessage(MSG_CANCEL, &dialog, ID_CANCEL));
      else if (mesg.iData == KEY_F9) PegThing::MessageQueue()->Push(PegMessage(MSG_OK, &dialog, ID_OK));
      else if (onKey) onKey(mesg.iData);
      return 0;
    default:
      return dialog.PegDecoratedWindow::Message(mesg);
  }
}

void MachineCase(std::string& text) {
  if (gen::Bit(gen::ISO_OPTIONS, gen::kIsoKeepCase)) return;
  // Only the ASCII letters change, 'g' (103) to 'G' (71); other bytes, accented letters among
  // them, stay as they are.
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
}
