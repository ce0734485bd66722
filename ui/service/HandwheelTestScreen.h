// "Handwheel test": the counts of the four handwheel counters (U2, the remote unit's 8-bit
// counter extended by its wraps, and U25-U27) and the wired inputs of input port 0 (all eight)
// and port 1 (bits 4-7: the axis selector), each as the hardware delivers it now, forced or
// inverted and without the input filter. It only reads. GUI thread.
#pragma once

#include <cstdint>

#include "ui/service/TestScreenFrame.h"
#include "ui/service/ServiceMachine.h"

class HandwheelTestScreen : public TestScreenFrame<HandwheelTestScreen> {
  ServiceMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  HandwheelTestScreen(int x, int y, PegThing* owner, ServiceMachine& machine);

  // Port 0 or 1 shown from input byte `byte`; any other port does nothing.
  void ShowInputByte(int32_t byte, int32_t port);
  void ShowInputBits(int32_t byte, int32_t port, int32_t first, int32_t last);
  void ShowWheelCount(int32_t wheel);

  PegPrompt* StateCell(int port, int bit) const { return m_State[port][bit]; }
  PegPrompt* CountCell(int wheel) const { return m_Count[wheel]; }

 protected:
  void Refresh() override;

 private:
  void BuildPort(int port);

  PegPrompt* m_State[2][8] = {};
  PegPrompt* m_Count[4] = {};
};
