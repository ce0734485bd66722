// What the shared dialogs (preset, move to point, MDI list, date and time) read and command on
// the machine, and nothing else. The screens of the folder take it at construction (the
// registry hands it from the frame's ScreenViews); the controller's forwards are
// EngineScreenMachine's, a test's ScreenMachineFake's. GUI thread.
#pragma once

#include <cstdint>

#include "ui/frame/SharedViews.h"

class DialogMachine : public PlcBitsView {
 public:
  virtual ~DialogMachine() = default;

  // ---- A channel by kind ----
  virtual uint8_t GetAxisLetter(int32_t channel, int32_t axis) = 0;
  // Queues a line to run at once: its number, 0 when not taken (a line is still queued or
  // running).
  virtual int32_t PostImmediateLine(int32_t channel, const char* text) = 0;
};
