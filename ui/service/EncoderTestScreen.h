// "Encoder test": for each of the eight axes what the control commands and what it measures,
// side by side: the ideal (commanded) position, the following error, the total of the
// compensation tables' terms, the encoder count the PLC program keeps (U120 + axis) and the
// speed in rpm. Renewed on the frame's refresh; it writes nothing. GUI thread.
#pragma once

#include <cstdint>

#include "ui/service/TestScreenFrame.h"
#include "ui/service/ServiceMachine.h"

class EncoderTestScreen : public TestScreenFrame<EncoderTestScreen> {
  ServiceMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  // The value columns, left to right.
  enum Column { kIdeal, kError, kCompensation, kEncoder, kRpm, kColumns };

  EncoderTestScreen(int x, int y, PegThing* owner, ServiceMachine& machine);

  void RefreshIdealValues();
  void RefreshFollowingErrors();
  void RefreshCompensations();
  void RefreshEncoders();
  void RefreshRpm();

  PegPrompt* ValueCell(int column, int axis) const { return m_Value[column][axis]; }
  PegPrompt* LetterCell(int axis) const { return m_Letter[axis]; }

 protected:
  void Refresh() override;

 private:
  void ShowColumn(int column, const wchar_t* format, double (ServiceMachine::*value)(int32_t axis));
  void ShowCount(int column, int32_t axis, long value);

  PegPrompt* m_Value[kColumns][8] = {};
  PegPrompt* m_Letter[8] = {};
  // The letters as the cells show them (in place).
  wchar_t m_LetterText[8][2] = {};
};
