// The modal dialog that asks for two whole numbers, "T" and "N" (the tool table's tool search).
// The confirm key writes both into the caller's integers (1002); Esc in either field leaves them
// (1003). The field holding the focus is shown dark cyan. GUI thread.
#pragma once

#include <cstdint>

#include "platform/gui/PegPrompt.h"
#include "platform/gui/PegWindow.h"

class EditField;
struct NumberField;

class TwoFieldInputDialog : public PegDecoratedWindow {
 public:
  TwoFieldInputDialog(int x, int y, PegThing* owner, int32_t* tResult, int32_t* nResult, int titleId);

  SIGNED Message(const PegMessage& mesg) override;
  void ReadFieldT();
  void ReadFieldN();

 private:
  friend class DialogProbe;  // the tests' view of the widgets
  static void ReadField(EditField* field, const NumberField& rule, int32_t* result);

  EditField* m_FieldT;
  EditField* m_FieldN;
  PegPrompt* m_LabelT;
  PegPrompt* m_LabelN;
  int32_t* m_ResultT;
  int32_t* m_ResultN;
};
