// What the shared dialogs (preset, move to point, MDI list, date and time) read and command on the machine, and nothing else. The screens of the
// folder take it at construction (the registry hands it from the frame's ScreenViews); the
// controller's forwards are EngineScreenMachine's, a test's ScreenMachineFake's.
#pragma once

#include <cstdint>

class DialogMachine {
 public:
  virtual ~DialogMachine() = default;
};
