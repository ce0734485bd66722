// The simulated operator panel's keys on the PC keyboard. Ctrl+Alt with a key presses a key of
// the panel, as its CAN inputs carry it to the control (panel bytes 1-3 are the PLC's inputs
// 18-20); the key never reaches the screens, whose keys carry no Ctrl+Alt.
//   X, Y, Z, 4        choose the axis the jog keys move (X at power-on)
//   = (+), -          the chosen axis's jog + and jog - keys, held while held; with Shift the
//                     rapid key is held with them
//   R                 the rapid key, held while held
//   S, H, Q           cycle start, cycle hold, cycle stop (also the jog stop key), held while held
//   E                 the emergency button: pressed, and released by the next Ctrl+Alt+E
//   Page Up/Down      the feed override knob 10 % of its travel up or down
// A key released ends its press whatever modifiers are still held. Runs on the thread that
// delivers keys (under the kernel's key lock); the panel's signals are the machine's atomics.
#pragma once

#include <cstdint>

#include "platform/hw/MachineIo.h"

namespace hw {

class SimPanelKeys {
 public:
  // emergencyBit: the emergency button among the panel's extension bits (byte * 8 + bit, on
  // while released); -1: the panel has none.
  SimPanelKeys(MachineIo& io, int emergencyBit);
  ~SimPanelKeys();
  SimPanelKeys(const SimPanelKeys&) = delete;
  SimPanelKeys& operator=(const SimPanelKeys&) = delete;

  // Takes the keyboard's keys ahead of the control's own hooks, until Remove or the end.
  void Install();
  void Remove();
  // A key from the keyboard; true when it was the panel's.
  bool OnKey(uint16_t scanCode, bool down, uint32_t modifiers);
  // The axis the jog keys move: 0 X, 1 Y, 2 Z, 3 the fourth axis.
  int ChosenAxis() const { return m_Axis; }

 private:
  static constexpr int kMaxHeld = 8;
  struct Held {
    uint16_t scan = 0;
    int signals[2] = {-1, -1};  // panel input byte * 8 + bit
  };
  bool Press(uint16_t scan, int action, uint32_t modifiers);
  bool Release(uint16_t scan);
  Held* FindHeld(uint16_t scan);
  void Hold(uint16_t scan, int signal, int second = -1);
  void SetSignal(int signal, bool on);
  void ToggleEmergency();
  void StepFeedKnob(int percent);

  MachineIo& m_Io;
  int m_EmergencyBit;
  int m_Axis = 0;
  Held m_Held[kMaxHeld];
  bool m_Installed = false;
};

}  // namespace hw
