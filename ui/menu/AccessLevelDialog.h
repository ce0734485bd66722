// The access-level dialog: four radio buttons (User, Service, Technician, Admin) and a masked
// password field in a group box. The confirm key sets the chosen level when its password is
// right (User needs none) and closes with 1002; a wrong one shows "Wrong password" over the
// dialog, which stays open. Esc closes it with 1003 and nothing changes. GUI thread.
#pragma once

#include "platform/gui/gui.h"

class RadioButtonItem;
class MaskedField;

class AccessLevelDialog : public PegDecoratedWindow {
 public:
  AccessLevelDialog(int x, int y);
  SIGNED Message(const PegMessage& mesg) override;
  int32_t SelectedLevel() const;

 private:
  friend class DialogProbe;  // the tests' view of the widgets
  RadioButtonItem* m_Buttons[4] = {};
  MaskedField* m_Field = nullptr;
  PegGroup* m_Group = nullptr;
};

// The password question of a service function: a masked field that writes the typed text into
// the caller's buffer on the confirm key (1002) when it is neither empty nor one blank; Esc ends
// with 1003 and leaves the buffer as it was.
class PasswordDialog : public PegDecoratedWindow {
 public:
  PasswordDialog(int x, int y, int32_t titleId, char* buffer, size_t bufferSize, size_t maxLength);
  SIGNED Message(const PegMessage& mesg) override;

 private:
  friend class DialogProbe;  // the tests' view of the widgets
  MaskedField* m_Field;
  char* m_Buffer;
  size_t m_Size;
};
