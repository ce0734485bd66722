// The yes/no question of every screen: the confirm key (658) ends it with 1002, Esc with 1003;
// page up and down scroll the question; no other key does anything. Run with Execute.
#pragma once

#include <cstdint>

#include "ui/dialogs/TextBoxDialog.h"

class ConfirmDialog : public TextBoxDialog {
 public:
  static constexpr int kTextLimit = 301;

  ConfirmDialog(int x, int y, int32_t titleId, int32_t questionId, const wchar_t* extra,
                PegThing* owner);

  PegThing* GetOwner() const { return m_Owner; }

 private:
  PegThing* m_Owner;
};
