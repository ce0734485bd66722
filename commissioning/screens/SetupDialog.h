// What the modal setting dialogs of drive commissioning share: the soft keys blank while shown
// (unless the dialog names its own), the confirm key (658) takes the fields and ends the dialog
// with OK when they are accepted, Esc in a field or button ends it with cancel and the record as
// it was, and a field's focus signals colour the field. GUI thread.
#pragma once

#include <cstdint>

#include "platform/gui/gui.h"

class EditField;

class SetupDialog : public PegDecoratedWindow {
 public:
  SIGNED Message(const PegMessage& mesg) override;

 protected:
  struct Keys {
    bool escCancels = false;   // Esc on the dialog itself cancels too
    bool passOthers = false;   // keys it does not use go on to the window
  };
  SetupDialog(const PegRect& rect, Keys keys) : PegDecoratedWindow(rect, gui::FF_RAISED), m_Keys(keys) {}

  virtual bool IsConfirmKey(int32_t key) const { return key == 658; }
  // The confirm key: true when the fields were taken and the dialog ends with OK.
  virtual bool Confirm() = 0;
  // Shown: the soft keys blank (ClearSoftKeys).
  virtual void Shown();
  // The eight soft-key captions set to the empty text (651).
  void ClearSoftKeys();
  // The edit field whose focus signals these are (null: none of the dialog's).
  virtual EditField* FocusField(uint16_t) { return nullptr; }
  void End(bool ok);

 private:
  SIGNED TakeKey(const PegMessage& mesg);

  Keys m_Keys;
};
