/*
 * Edits the real text in m_Secret itself and gives the base class only a string of stars of the
 * same length. Each edit ends in Show; m_Replace remembers that the next character starts a new
 * text.
 */
#include "ui/widgets/MaskedField.h"

MaskedField::MaskedField(const PegRect& rect, uint16_t id, PegThing* owner, size_t limit)
    : EditField(rect, nullptr, id, owner), m_Limit(limit) {}

void MaskedField::SetSecret(const std::string& text) {
  m_Secret = text.substr(0, m_Limit);
  Show();
}

void MaskedField::Show() {
  std::wstring stars(m_Secret.size(), L'*');
  DataSet(stars.empty() ? nullptr : stars.c_str());
  Invalidate();
}

void MaskedField::FocusChanged(bool gained) {
  EditField::FocusChanged(gained);
  m_Replace = gained;
}

SIGNED MaskedField::Message(const PegMessage& mesg) {
  if (mesg.wType != gui::MSG_KEY) return EditField::Message(mesg);
  const int key = mesg.iData;
  if (key == gui::KEY_BACKSPACE) {
    // Backspace takes one character off the old text, and the next character is then appended
    // instead of replacing it.
    m_Replace = false;
    if (!m_Secret.empty()) m_Secret.pop_back();
    Show();
    return 0;
  }
  if (key >= 32 && key < 127) {
    // With a limit of 3 and "abc" held, typing w, x, y, z after gaining the focus leaves "wxy".
    if (m_Replace) m_Secret.clear();
    m_Replace = false;
    if (m_Secret.size() < m_Limit) m_Secret += char(key);
    Show();
    return 0;
  }
  if (key == gui::KEY_ESC || key == gui::KEY_ENTER || key == gui::KEY_TAB || key == gui::KEY_UP ||
      key == gui::KEY_DOWN)
    return EditField::Message(mesg);
  if (key >= 600 && key <= 609) return 0;  // cursor and editing keys: nothing to move over
  return EditField::Message(mesg);
}
