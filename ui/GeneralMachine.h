// What the general screens (alarm history, language, override limits, variables) read and
// command on the machine, and nothing else. The screens of the folder take it at construction
// (the registry hands it from the frame's ScreenViews); the controller's forwards are
// EngineScreenMachine's, a test's ScreenMachineFake's.
#pragma once

#include <cstdint>
#include <cstdio>

#include "ui/frame/SharedViews.h"

class GeneralMachine : public ParamWriteView, public UnicodeFilesView {
 public:
  virtual ~GeneralMachine() = default;

  // ---- A channel's variables (#0.. of the channel kind) ----
  virtual double GetVariable(int32_t channel, int32_t n) = 0;
  virtual void SetVariable(int32_t channel, int32_t n, double value) = 0;

  // ---- The PLC's words (U) ----
  virtual int32_t GetTemporary(int32_t index) = 0;
  virtual void SetTemporary(int32_t index, int32_t value) = 0;

  // ---- The override limits by number ----
  virtual double GetOverride(int32_t i) = 0;
  virtual void SetOverride(int32_t i, double percent) = 0;
};
