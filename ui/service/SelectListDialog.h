// A modal list to pick one text from. With title id -1 it is the program editor's "Select
// Commands" list of ready-made statements (jumps, loops, conditions, arithmetic, functions), each
// handed back with its line end; with another title the caller fills it (AddItem). Enter or the
// confirm key stores the highlighted entry in the caller's buffer (at least 301 bytes) and ends
// with 1002; Esc ends with 1003 and leaves the buffer alone. GUI thread.
#pragma once

#include <cstdint>

#include "platform/gui/PegWindow.h"

class PegVertList;

class SelectListDialog : public PegDecoratedWindow {
 public:
  static constexpr int32_t kTemplates = 33;
  static constexpr int32_t kTextSize = 301;

  SelectListDialog(int x, int y, char* result, int32_t titleId);
  SIGNED Message(const PegMessage& mesg) override;

  // Appends an entry (cut after 300 characters).
  void AddItem(const char* text);
  void SelectFirstItem();
  PegVertList* List() const { return m_List; }
  // The text a template entry hands back.
  static const char* TemplateText(int32_t index);

 private:
  void StoreResult();

  PegVertList* m_List;
  int32_t m_ItemCount = 0;
  uint8_t m_PlainList;
  char* m_Result;
};
