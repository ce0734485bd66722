// The choice of a machining macro: until the catalogue screen exists, the least dialog of its kind.
// Run modally: Choose fills the caller's record with the macro's G number as decimal text and
// ends with 1002; Esc ends with 1003 and leaves the record. GUI thread.
#pragma once

#include <cstdint>

#include "platform/gui/gui.h"

// What the selection hands back: the chosen G number as text, and the run's result.
struct MacroChoice {
  char gNumber[16] = {};
  int32_t result = 0;
};

class MacroSelectionScreen : public PegDecoratedWindow {
 public:
  MacroSelectionScreen(int x, int y, PegThing* mainWindow, PegThing* owner, MacroChoice* choice);
  SIGNED Message(const PegMessage& mesg) override;

  void Choose(int32_t gNumber);
  PegThing* GetOwner() const { return m_Owner; }

 private:
  PegThing* m_Owner;
  MacroChoice* m_Choice;
};
