// "Analog Test: input": the analogue inputs as the PLC program leaves them in its temporary
// words (U0, U1 with their sign; U28, U29, U100, U101 as magnitudes), unscaled, renewed on the
// frame's refresh. It writes nothing.
#pragma once

#include <cstdint>

#include "ui/service/TestScreenFrame.h"
#include "ui/service/ServiceMachine.h"

class AnalogInputTestScreen : public TestScreenFrame<AnalogInputTestScreen> {
  ServiceMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  AnalogInputTestScreen(int x, int y, PegThing* owner, ServiceMachine& machine);
  // The value cell of row 0-5 (top to bottom).
  PegPrompt* ValueCell(int row) const { return m_Value[row]; }

 protected:
  void Refresh() override;

 private:
  PegPrompt* m_Value[6] = {};
};
