/*
 * Builds two small password windows and leaves their key handling to EntryDialogMessage, giving it
 * a callback for the confirm key. The callback's result decides whether the window may close: the
 * level dialog returns false after a rejected password, while the other dialog returns true in
 * every case. Both read the typed text from their MaskedField.
 */
#include "ui/menu/AccessLevelDialog.h"

#include <cstring>

#include "ui/dialogs/ModalDialog.h"
#include "ui/menu/PasswordStore.h"
#include "ui/frame/MainFrame.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/MaskedField.h"

AccessLevelDialog::AccessLevelDialog(int x, int y)
    : PegDecoratedWindow(PegRect(x, y, x + 226, y + 246), gui::FF_RAISED) {
  Add(new PegTitle(PegTextThing::LookupString(3583)), false);
  m_Group = new PegGroup(PegRect(x + 14, y + 40, x + 213, y + 233), L"Level password");
  struct Row {
    int32_t level;
    uint16_t id;
    int top;
    const wchar_t* text;
  };
  // Buttons are stored by level, not by control id, because the ids are out of order: Service is
  // level 1 with id 5, Admin level 3 with id 4.
  const Row rows[4] = {{0, 6, 70, L"User"}, {1, 5, 100, L"Service"}, {2, 7, 130, L"Technician"}, {3, 4, 160, L"Admin"}};
  for (const Row& r : rows) {
    m_Buttons[r.level] = new RadioButtonItem(PegRect(x + 35, y + r.top, x + 204, y + r.top + 24), r.text, r.id, this);
    m_Group->Add(m_Buttons[r.level], false);
  }
  int32_t level = g_MainFrame.GetAccessLevel();
  // A level outside 0 to 3 would index past m_Buttons, so 7 or -1 selects User.
  m_Buttons[level >= 0 && level <= 3 ? level : 0]->SetSelected(true);
  m_Field = new MaskedField(PegRect(x + 35, y + 200, x + 192, y + 224), 3, this, 64);
  m_Group->Add(m_Field, false);
  Add(m_Group, false);
}

int32_t AccessLevelDialog::SelectedLevel() const {
  for (int32_t l = 0; l < 4; ++l)
    if (m_Buttons[l]->IsSelected()) return l;
  return 0;
}

SIGNED AccessLevelDialog::Message(const PegMessage& mesg) {
  // Signal id 3 is the one given to m_Field in the constructor.
  if (mesg.wType == gui::SignalType(3, gui::SIGNAL_FOCUS) || mesg.wType == gui::SignalType(3, gui::SIGNAL_FOCUS_LOST)) {
    m_Field->SetColor(0, mesg.wType == gui::SignalType(3, gui::SIGNAL_FOCUS) ? PegColorDarkCyan : PegColorWhite);
    m_Field->Invalidate();
    return 0;
  }
  return EntryDialogMessage(*this, mesg, [this] {
    if (CheckLevelPassword(SelectedLevel(), m_Field->Secret())) return true;
    g_MainFrame.ShowMessageBox(3588, 3192, this, L"");
    return false;
  });
}

PasswordDialog::PasswordDialog(int x, int y, int32_t titleId, char* buffer, size_t bufferSize, size_t maxLength)
    : PegDecoratedWindow(PegRect(x, y, x + 399, y + 199), gui::FF_RAISED), m_Buffer(buffer), m_Size(bufferSize) {
  Add(new PegTitle(PegTextThing::LookupString(titleId)), false);
  // The test for 0 keeps the unsigned subtraction from wrapping; 9 becomes 8.
  m_Field = new MaskedField(PegRect(x + 24, y + 85, x + 377, y + 114), 1, this, maxLength > 0 ? maxLength - 1 : 0);
  Add(m_Field, false);
}

// Enter does not leave the one field.
SIGNED PasswordDialog::Message(const PegMessage& mesg) {
  return EntryDialogMessage(*this, mesg, [this] {
    std::string text = m_Field->Secret();
    MachineCase(text);
    // The strict comparison leaves room for the closing null: a buffer of 8 takes at most 7
    // characters.
    if (!text.empty() && text != " " && m_Buffer && text.size() < m_Size)
      std::memcpy(m_Buffer, text.c_str(), text.size() + 1);
    return true;
  }, false);
}
