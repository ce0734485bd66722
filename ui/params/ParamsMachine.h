// What the parameter lists, the configuration wizard and their store read and command on the
// machine, and nothing else. The screens of the folder take it at construction (the registry
// hands it from the frame's ScreenViews); the controller's forwards are EngineScreenMachine's, a
// test's ScreenMachineFake's.
#pragma once

#include <cstdint>

#include "ui/frame/SharedViews.h"

class ParamsMachine : public ParamWriteView {
 public:
  virtual ~ParamsMachine() = default;

  // ---- Parameters: a value read, a file applied ----
  virtual double GetParam(int32_t file, int32_t index, int32_t number) = 0;
  virtual void ApplyParamFile(int32_t file) = 0;
  // The value in force, as the last apply gave it to the machine; once the axes are started an
  // axis runs with the scale and directions it was started with (axp::kTakenAtStartUp), so these
  // may differ from the store's until the next start.
  virtual double GetAppliedParam(int32_t file, int32_t index, int32_t number) = 0;
  virtual bool AreAxesStarted() = 0;

  // ---- Axes by machine axis number, the spindles ----
  virtual char GetAxisLetter(int32_t axis) = 0;
  virtual void StopAllSpindles() = 0;

  // ---- The channels' program files ----
  // folder\name, else the first file of `folder` named `name`, a blank and more: 1 with its
  // path in `out` (MAX_PATH bytes).
  virtual int32_t FindProgramFile(char* out, const char* folder, const char* name) = 0;
};
