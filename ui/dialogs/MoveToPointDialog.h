// The question after a learning or measuring computation: shows the target point (and a radius
// or an angle) beside the channel's axis letters and asks "Move Axis to point?". The confirm key
// ends it with 1002, Esc with 1003; the caller moves. Texts are fixed at construction. GUI thread.
#pragma once

#include <cstdint>

#include "platform/gui/PegPrompt.h"
#include "platform/gui/PegWindow.h"
#include "ui/dialogs/DialogMachine.h"

class MoveToPointDialog : public PegDecoratedWindow {
  DialogMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  // Mode 0: a point of the first two axes; 1: with a radius "R"; 2: with an angle "A";
  // 3: two values labelled "A1" and "A2".
  MoveToPointDialog(int x, int y, double value1, double value2, double value3, PegThing* owner, int32_t mode,
                    int32_t channel, DialogMachine& machine);
  ~MoveToPointDialog() override;

  SIGNED Message(const PegMessage& mesg) override;
  void ShowValues();

  PegThing* GetOwner() const { return m_Owner; }

 private:
  friend class DialogProbe;  // the tests' view of the widgets
  PegPrompt* m_Value[3] = {};
  PegPrompt* m_Label[3] = {};
  PegPrompt* m_Question = nullptr;
  PEGCHAR m_ValueText[3][301] = {};
  PEGCHAR m_LabelText[3][301] = {};
  int32_t m_Mode;
  PegThing* m_Owner;
};
