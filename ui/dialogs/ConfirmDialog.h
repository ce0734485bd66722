// The yes/no question of every screen: the confirm key (658) ends it with 1002, Esc with 1003;
// page up and down scroll the question; no other key does anything. Run with Execute.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gui/gui.h"

class ConfirmDialog : public PegDecoratedWindow {
 public:
  static constexpr int kTextLimit = 301;

  ConfirmDialog(int x, int y, int32_t titleId, int32_t questionId, const wchar_t* extra,
                PegThing* owner);
  SIGNED Message(const PegMessage& mesg) override;

  const std::wstring& GetText() const { return m_Text; }
  PegThing* GetOwner() const { return m_Owner; }
  PegTextBox* GetTextBox() const { return m_Box; }

 private:
  PegTextBox* m_Box;
  std::wstring m_Title;
  std::wstring m_Text;
  PegThing* m_Owner;
};
