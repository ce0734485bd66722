// The modal window of a title and a scrolling text, the base of the message box and the
// confirmation: soft keys blank while it shows, Esc ends it with 1003, the confirm key (658) with
// 1002, page up and down scroll the text, every other key is swallowed. Run with Execute.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gui/gui.h"

class TextBoxDialog : public PegDecoratedWindow {
 public:
  SIGNED Message(const PegMessage& mesg) override;

  const std::wstring& GetText() const { return m_Text; }

  // Where the text box sits in the 600 x 200 window, and what it takes.
  struct BoxLayout {
    int16_t top;
    int16_t bottom;
    uint16_t style;
    int32_t maxChars;
  };

 protected:
  TextBoxDialog() : PegDecoratedWindow(gui::FF_RAISED) {}
  void Build(int x, int y, const wchar_t* title, const BoxLayout& layout);
  void SetText(std::wstring text);

 private:
  friend class DialogProbe;  // the tests' view of the widgets
  PegTextBox* m_Box = nullptr;
  std::wstring m_Title;
  std::wstring m_Text;
};
