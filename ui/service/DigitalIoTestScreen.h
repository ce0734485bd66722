// "24V DC digital inputs/outputs test": one output port and two panels of four input ports (A
// and B, input ports 2-17 only), each bit with its number, state ("ON"/"OFF") and a Set button
// marked "F" while the bit is forced. The Set button that had the focus last chooses the bit the
// forcing soft keys act on; forcing stays in the PLC when the screen closes.
#pragma once

#include <cstdint>

#include "ui/service/TestScreenFrame.h"
#include "ui/service/ServiceMachine.h"

class DigitalIoTestScreen : public TestScreenFrame<DigitalIoTestScreen> {
  ServiceMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  DigitalIoTestScreen(int x, int y, PegThing* owner, ServiceMachine& machine);
  SIGNED Message(const PegMessage& mesg) override;
  void Draw() override;

  static bool IsForceableInputPort(int32_t port) { return port >= 2 && port <= 17; }
  void ForceSelectedTo0();
  void ForceSelectedTo1();
  void ReleaseSelected();
  void ReleaseAllForcing();
  void NextOutputPort();
  void PreviousOutputPort();
  void NextInputPortsA();
  void NextInputPortsB();
  void RefreshInputs();
  void RefreshOutputs();

  // Groups: 0 the output port, 1-4 panel A's slots, 5-8 panel B's.
  static constexpr int kGroups = 9;
  PegPrompt* ValueCell(int group, int bit) const { return m_Rows[group][bit].value; }
  PegPrompt* NumberCell(int group, int bit) const { return m_Rows[group][bit].number; }
  PegPrompt* PortCell(int group) const { return m_Port[group]; }
  PegTextButton* SetButton(int group, int bit) const { return m_Rows[group][bit].set; }
  int32_t GetOutputPort() const { return m_OutputPort; }
  int32_t GetFirstPortA() const { return m_FirstPortA; }
  int32_t GetFirstPortB() const { return m_FirstPortB; }

 protected:
  void OnTimer(uint16_t id) override;
  bool OnKey(int32_t key) override;

 private:
  struct Row {
    PegTextButton* set = nullptr;
    PegPrompt* number = nullptr;
    PegPrompt* value = nullptr;
  };
  void Force(int32_t enable, int32_t value);
  void ShowOutputPortNumber(int32_t port);
  void ShowOutputNumbers();
  void ShowPanel(int firstGroup, int32_t firstPort);
  void RefreshGroup(int group, int32_t port, bool output);
  void NextInputPorts(int32_t& first, int32_t& end, int32_t panel);

  Row m_Rows[kGroups][8];
  PegPrompt* m_Port[kGroups] = {};
  // Texts the number cells show (the cells point at them).
  wchar_t m_NumberText[kGroups][8][8] = {};
  wchar_t m_PortText[kGroups][8] = {};

  int32_t m_OutputPort = 0, m_OutputBit = 0;
  int32_t m_InputSlot = 0, m_InputBit = 0;
  bool m_OutputSelected = false;
  bool m_PanelB = false;
  int32_t m_FirstPortA = 2, m_EndPortA = 6, m_FirstPortB = 6, m_EndPortB = 10;
};
