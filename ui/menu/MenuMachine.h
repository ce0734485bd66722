// What the main menu, the service menu and the backup read and command on the machine, and
// nothing else. The screens of the folder take it at construction (the registry hands it from the
// frame's ScreenViews); the controller's forwards are EngineScreenMachine's, a test's
// ScreenMachineFake's.
#pragma once

#include <cstdint>

class Maintenance;
class WarmUpCheck;
struct PlcBit;

class MenuMachine {
 public:
  virtual ~MenuMachine() = default;

  // ---- The PLC image: the named bits the menu's gates and the start-up's abort read, the words
  // ----
  virtual bool Flag(const PlcBit& bit) = 0;
  virtual bool Input(const PlcBit& bit) = 0;
  virtual int32_t GetTemporary(int32_t index) = 0;

  // ---- Parameters: file, index, number; the old file's conversion ----
  virtual double GetParam(int32_t file, int32_t index, int32_t number) = 0;
  virtual void SetParam(int32_t file, int32_t index, int32_t number, double value) = 0;
  virtual int32_t SaveParamFile(int32_t file) = 0;
  virtual void SetDefaultParams(int32_t file) = 0;
  virtual int32_t ConvertOldParamFile() = 0;

  // ---- Axes by machine axis number: the power-off positions ----
  virtual double GetAxisActualPosition(int32_t axis) = 0;
  virtual void PresetAxisPosition(int32_t axis, double value) = 0;

  // ---- Run commands and the machine's state ----
  virtual void PostInternalEmergency() = 0;
  virtual int32_t IsEmergency() = 0;
  // Channel kind free of a program (the general logic's view).
  virtual int32_t IsChannelFree(int32_t channel) = 0;
  virtual void SetChannelToolNumber(int32_t channel, int32_t tool) = 0;
  // The main menu's events to the channel's logic (10011, 10012).
  virtual void PostEvent10011(int32_t channel) = 0;
  virtual void PostEvent10012(int32_t channel) = 0;

  // ---- The machine's counters and the production records ----
  virtual Maintenance* GetMaintenance() = 0;
  virtual WarmUpCheck* GetWarmUpCheck() = 0;
  virtual bool IsProductionStarted() = 0;
  virtual void LogProductionEvent(int32_t event, int32_t value) = 0;

  // ---- The USB key and the start-up log ----
  virtual int32_t IsUsbKeyInserted() = 0;
  virtual void WriteStartUpLog(int32_t level, const char* text) = 0;
  virtual int32_t HasStartupErrors() = 0;

  // ---- A channel by kind: its tool, its spindle, its PLC programs ----
  virtual int32_t GetActiveTool(int32_t channel) = 0;
  virtual int32_t GetSpindleAxis(int32_t channel) = 0;
  // The machine axis of the channel's axis.
  virtual int32_t GetMachineAxis(int32_t channel, int32_t axis) = 0;
  // The SYS-PLC program and the M-function macros (1 loaded; else the failing slot, -1 none).
  virtual int32_t LoadPlcPrograms(int32_t channel, int32_t* failedSlot) = 0;
  virtual void SetPlcEnabled(int32_t channel, bool on) = 0;
};
