// A password field: the typed characters are kept aside and the field shows one '*' for each,
// so that the password is never drawn. Characters and Backspace edit it; as in EditField, the
// first character typed after the field takes the focus replaces the password shown. Esc,
// Enter and Tab behave as in EditField; other editing keys are ignored. GUI thread.
#pragma once

#include <string>

#include "ui/widgets/EditField.h"

class MaskedField : public EditField {
 public:
  MaskedField(const PegRect& rect, uint16_t id, PegThing* owner, size_t limit);
  SIGNED Message(const PegMessage& mesg) override;
  // The typed text (8-bit).
  const std::string& Secret() const { return m_Secret; }
  // A stored text, shown masked (cut to the limit).
  void SetSecret(const std::string& text);

 protected:
  void FocusChanged(bool gained) override;

 private:
  void Show();
  std::string m_Secret;
  size_t m_Limit;
  bool m_Replace = false;
};
