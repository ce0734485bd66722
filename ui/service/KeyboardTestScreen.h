// "Keyboard test and display codes": the lower keyboard's keys as the inputs they are (bytes 18,
// 19, 20 and bits 3-4 of 22, conditioned, no filter), the upper keyboard's key code (U17) and the
// code of the last key message the screen received. Every key is recorded; only Esc closes it
// (F9 is a key to test like the others). It writes nothing.
#pragma once

#include <cstdint>

#include "ui/service/TestScreenFrame.h"
#include "ui/service/ServiceMachine.h"

class KeyboardTestScreen : public TestScreenFrame<KeyboardTestScreen> {
  ServiceMachine& m_Machine;  // what the screen reads and commands on the machine
 public:
  KeyboardTestScreen(int x, int y, PegThing* owner, ServiceMachine& machine);
  void RefreshPort(int32_t byte, int32_t group);
  void RefreshPortBits3To4(int32_t byte, int32_t group);
  void ShowKeyCode();
  void ShowUpperKeyboardCode();

  PegPrompt* ValueCell(int group, int bit) const { return m_Value[group][bit]; }
  PegPrompt* KeyCodeField() const { return m_KeyCode; }
  PegPrompt* UpperCodeField() const { return m_UpperCode; }

 protected:
  void Refresh() override;
  bool OnKey(int32_t key) override;

 private:
  void RefreshBits(int32_t byte, int32_t group, int32_t first, int32_t last);
  PegPrompt* m_Value[4][8] = {};
  PegPrompt* m_KeyCode = nullptr;
  PegPrompt* m_UpperCode = nullptr;
  int32_t m_LastKey = 0;
};
