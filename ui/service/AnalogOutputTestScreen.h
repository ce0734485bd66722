// "Analog test: output": a voltage (-10 V to +10 V) typed for each axis, put on the analogue
// set-point output of every analogue axis by "Set|Volts" (the analogue test mode and the words
// U130-U137), taken back to 0 V by "Reset". Output 9 (machine power) stays forced off for as long
// as the screen exists; the screen undoes all of it when it goes. It has no refresh: the fields'
// texts are its only state. GUI thread.
#pragma once

#include <cstdint>

#include "ui/service/TestScreenFrame.h"
#include "ui/service/ServiceMachine.h"

class EditField;

class AnalogOutputTestScreen : public TestScreenFrame<AnalogOutputTestScreen> {
  ServiceMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  AnalogOutputTestScreen(int x, int y, PegThing* owner, ServiceMachine& machine);
  ~AnalogOutputTestScreen() override;
  SIGNED Message(const PegMessage& mesg) override;

  // The volts of rows 0-7, each limited to +-10 V; a field without text, or one limited or
  // read as 0, shows the value taken.
  bool ReadVoltFields(double volts[8]);
  // -10 V .. +10 V as the set-point range -32767 .. 32767, truncated toward zero.
  static int32_t VoltsToSetPoint(double volts);
  void SetVolts();
  void ResetVolts();
  void ForceOutputOff();
  void ReleaseOutputs();

  EditField* VoltField(int row) const { return m_Field[row]; }
  PegPrompt* LetterCell(int row) const { return m_Letter[row]; }

 protected:
  bool OnKey(int32_t key) override;

 private:
  void ShowVolts(int row, double volts);

  EditField* m_Field[8] = {};
  PegPrompt* m_Letter[8] = {};
  // The letters as the prompts show them (in place).
  wchar_t m_LetterText[8][5] = {};
};
