// What the automatic (ISO run) screens read and command on the machine, and nothing else. The screens of the
// folder take it at construction (the registry hands it from the frame's ScreenViews); the
// controller's forwards are EngineScreenMachine's, a test's ScreenMachineFake's.
#pragma once

#include <cstdint>

class AutoMachine {
 public:
  virtual ~AutoMachine() = default;
};
