// What the service folder's system screens (the system diagnostics, the version, the general
// data, the M-Link test) read and command on the machine, and nothing else. The screens take it
// at construction (the registry hands it from the frame's ScreenViews); the controller's
// forwards are EngineScreenMachine's, a test's ScreenMachineFake's.
#pragma once

#include <cstdint>

#include "ui/frame/SharedViews.h"

class MachineTime;
struct MLINK_NetStatus;
struct MLinkMasterSettings;

class ServiceSystemMachine : public ParamWriteView {
 public:
  virtual ~ServiceSystemMachine() = default;

  // ---- Worker threads of the screens, as the registry lists them ----
  virtual uint32_t GetRegisteredThreadId(int32_t slot) = 0;
  virtual const char* GetRegisteredThreadName(int32_t slot) = 0;
  virtual int32_t GetThreadStackUse(uint32_t handle, uintptr_t* base, uint32_t* size,
                                    uint32_t* used) = 0;

  // ---- The real-time cycle ----
  virtual int32_t GetTickLatency() = 0;
  virtual int32_t GetTickLatencyMin() = 0;
  virtual int32_t GetTickLatencyMax() = 0;
  virtual void ResetTickLatencyMin() = 0;
  virtual void ResetTickLatencyMax() = 0;
  virtual int32_t GetTickEventAverage() = 0;
  virtual int32_t GetCycleExecTime() = 0;
  virtual int32_t GetCycleExecTimeMax() = 0;
  virtual void ResetCycleExecTimeMax() = 0;
  virtual int32_t IsChannelMode() = 0;
  virtual int32_t IsPlcSynchronous() = 0;

  // ---- The PLC's words, a parameter, the USB key, the machine's times ----
  virtual int32_t GetTemporary(int32_t index) = 0;
  virtual double GetParam(int32_t file, int32_t index, int32_t number) = 0;
  virtual int32_t IsUsbKeyInserted() = 0;
  virtual const MachineTime& Time() = 0;
  // Seconds the channel's program has run.
  virtual int32_t GetElapsedTime(int32_t channel) = 0;

  // ---- The field buses ----
  virtual int32_t GetCanConfigState() = 0;
  virtual bool IsMLinkConfigured() = 0;
  virtual uint32_t GetMLinkFlags() = 0;
  virtual int32_t RestartMLink() = 0;
  virtual MLINK_NetStatus MLinkStatus() = 0;
  virtual MLinkMasterSettings GetMLinkMasterSettings() = 0;
  virtual void DisconnectMLink() = 0;
  // The letter of a machine axis (an M-Link station's).
  virtual char GetAxisLetter(int32_t axis) = 0;
};
