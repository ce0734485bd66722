// What the PLC runtime asks of the ISO channels: the spindle, program state, variables and
// corrector of channel ISO 1, and the resumption of the synchronous PLC channel.
//
// The runtime reaches the channels through this one seam, so that a test can stand in for
// them. The machine's own access forwards to g_CNC.Iso().
#pragma once

#include <cstdint>

class PlcChannelAccess {
 public:
  virtual ~PlcChannelAccess() = default;

  // The access that forwards to the machine's channels.
  static PlcChannelAccess& Machine();

  // Channel ISO 1.
  virtual int32_t GetSpindleAxis();
  virtual int32_t GetMachineAxis(int32_t index);
  virtual int32_t GetSpindleSelect();
  virtual int32_t GetSpindleOptions();
  virtual int32_t GetGenParam110();
  virtual int32_t IsProgramActive();
  virtual int32_t IsCycleStarted();
  virtual int32_t IsInterruptionSaved();
  virtual int32_t IsProgramExecuting(int32_t slot);
  virtual double GetVariable(int32_t n);
  virtual void SetVariable(int32_t n, double value);
  virtual int32_t GetCorrector();
  // The PLC channel.
  virtual void ResumeSyncPlcThread();
};
