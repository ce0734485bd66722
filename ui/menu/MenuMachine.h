// What the main menu, the service menu and the backup read and command on the machine, and
// nothing else. The screens of the folder take it at construction (the registry hands it from the
// frame's ScreenViews); the controller's forwards are EngineScreenMachine's, a test's
// ScreenMachineFake's.
#pragma once

#include <cstdint>
#include <string>

#include "ui/frame/SharedViews.h"

class Maintenance;
class WarmUpCheck;

class MenuMachine
    : public PlcBitsView,
      public ParamWriteView,
      public PlcProgramsView {
 public:
  virtual ~MenuMachine() = default;

  // ---- The PLC image: the words (U) ----
  virtual int32_t GetTemporary(int32_t index) = 0;

  // ---- Parameters: a value, a file's defaults, the old file's conversion ----
  virtual double GetParam(int32_t file, int32_t index, int32_t number) = 0;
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

  // ---- A backup's PLC programs, compiled as their channel compiles them (nothing loaded) ----
  // 0 when `bytes` compile as the system program `name` of C:\PLC, the first line that does not
  // (from 1) or -2 when they could not be compiled; -1 when the name is no system program.
  virtual int32_t CheckSystemProgram(const char* name, const std::string& bytes) = 0;

  // ---- A channel by kind: its tool, its spindle ----
  virtual int32_t GetActiveTool(int32_t channel) = 0;
  virtual int32_t GetSpindleAxis(int32_t channel) = 0;
  // The machine axis of the channel's axis.
  virtual int32_t GetMachineAxis(int32_t channel, int32_t axis) = 0;
};
