// What the frame's parts (main window, top band, editor slots, return moves, PLC reload) read and command on the machine, and nothing else. The screens of the
// folder take it at construction (the registry hands it from the frame's ScreenViews); the
// controller's forwards are EngineScreenMachine's, a test's ScreenMachineFake's.
#pragma once

#include <cstdint>

class FrameMachine {
 public:
  virtual ~FrameMachine() = default;
};
