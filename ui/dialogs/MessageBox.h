// The modal message window: a title bar and a scrolling text, no buttons. Esc ends it with 1003,
// the confirm key (658) with 1002; page up and down scroll; every other key is swallowed.
#pragma once

#include <cstdint>

#include "ui/dialogs/TextBoxDialog.h"

class MessageBox : public TextBoxDialog {
 public:
  static constexpr int kTextLimit = 4095;
  static constexpr int kReportLines = 51;

  // The text id's text, one blank, then the extra text.
  MessageBox(int x, int y, int32_t titleId, int32_t textId, const wchar_t* extra);
  // The same with the title given as text.
  MessageBox(int x, int y, const wchar_t* title, int32_t textId, const wchar_t* extra);
  // The error report: the "ERROR: " and "FAULT: " lines of the start-up log (its parts first).
  MessageBox(int x, int y, int32_t titleId);

 private:
  void Compose(int32_t textId, const wchar_t* extra);
};
