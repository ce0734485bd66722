// The modal "Set Origin" dialog: eight axis rows, each with an origin value and an offset value,
// shown with six decimals. The confirm key writes the sixteen typed values back into the
// opener's two arrays (an emptied field keeps its value, a text that is no number stores 0.0)
// and ends the dialog with 1002; Esc in a field ends it with 1003 and writes nothing. The opener
// also uses it for the G28 and G29 positions, with the offsets read-only. GUI thread.
#pragma once

#include <string>

#include <cstdint>

#include "platform/gui/gui.h"
#include "ui/program/ProgramMachine.h"

class EditField;

class SetOriginScreen : public PegDecoratedWindow {
  ProgramMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  // origins and offsets: the opener's eight values each (axes 0-7), written on confirmation only.
  SetOriginScreen(int x, int y, double* origins, double* offsets, uint8_t offsetsReadOnly, ProgramMachine& machine);

  SIGNED Message(const PegMessage& mesg) override;
  // Replaces the title text ("G28 modify", "G29 modify"); `what` follows it after a blank (the
  // origin's number: "Set Origin 07").
  void SetTitle(int32_t textId, const std::wstring& what = {});

 private:
  friend class SetOriginScreenProbe;  // the tests' view of the widgets
  void Fill();
  bool Store();
  EditField* FieldOf(int id) const;

  PegTitle* m_TitleBar;
  std::wstring m_TitleText;
  EditField* m_Origin[8];
  EditField* m_Offset[8];
  PegPrompt* m_Letter[8];
  PEGCHAR m_LetterText[8][2] = {};
  double* m_Origins;
  double* m_Offsets;
};
