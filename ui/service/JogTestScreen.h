// "Test jog": the inputs the jog controls drive, the selector's code bits (input byte 1, bits
// 0-3) and the jog pushbuttons (input bytes 21 and 22), as "ON"/"OFF" from the conditioned
// hardware input (inversion and forcing applied, no input filter). It writes nothing.
#pragma once

#include <cstdint>

#include "ui/service/TestScreenFrame.h"
#include "ui/service/ServiceMachine.h"

class JogTestScreen : public TestScreenFrame<JogTestScreen> {
  ServiceMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  JogTestScreen(int x, int y, PegThing* owner, ServiceMachine& machine);
  void RefreshPortBits(int32_t byte, int32_t group, int32_t first, int32_t last);
  void RefreshPort(int32_t byte, int32_t group) { RefreshPortBits(byte, group, 0, 7); }
  PegPrompt* ValueCell(int group, int bit) const { return m_Value[group][bit]; }

 protected:
  void Refresh() override;

 private:
  PegPrompt* m_Value[3][8] = {};
};
