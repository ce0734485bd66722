// "Quick Macro Shooting": before a part program is started again on the line of a macro call,
// the operator states where the macro resumes (hole, Y hole, restart depth or start value, by
// the macro's kind); confirming stores them in ISO channel 1's restart record, nothing else.
// Run modally: 1002 confirmed (values written), 1003 Esc (nothing written). GUI thread.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/gui/PegWindow.h"
#include "ui/program/ProgramMachine.h"

class EditField;
class PegPrompt;
struct NumberField;

class QuickMacroScreen : public PegDecoratedWindow {
  ProgramMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  // What the rows of a G number ask for.
  enum class Rows { None, StartZ, StartX, Depth, HoleXY, Hole };
  static Rows RowsFor(int32_t g);

  QuickMacroScreen(int x, int y, int32_t g, int32_t context, ProgramMachine& machine);
  SIGNED Message(const PegMessage& mesg) override;

  // The editor's entry: the window for the macro call's G number at its place, run modally;
  // the focus goes back to `returnTo`. Its result (1002 or 1003).
  static SIGNED Run(int32_t g, int32_t context, PegThing* returnTo, ProgramMachine& machine);

 private:
  friend class QuickMacroScreenProbe;  // the tests' view of the widgets
  void Layout();
  bool OnKey(int key);
  bool WriteValues();
  std::optional<double> ValueOf(EditField* field, PegPrompt* caption, const NumberField& rule);

  int32_t m_MacroG;
  int32_t m_Context;
  PegPrompt* m_UpperCaption;
  PegPrompt* m_LowerCaption;
  EditField* m_UpperField;
  EditField* m_LowerField;
};
