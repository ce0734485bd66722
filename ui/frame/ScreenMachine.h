// What the operator screens read and command on the machine, and nothing else: one refresh's
// snapshot (MachineSnapshot), the channels through their own functions, the PLC image by byte
// and bit, the axes by machine axis number, and the controller's parameters, run commands,
// overrides, tool records, time base, worker-thread registry, files and diagnostics by name.
// Every screen, dialog and frame part of ui/ takes it at construction (the registry hands the
// frame's to each screen it opens, ScreenArgs::machine); the controller's own forwards to the
// CNC object and its modules (EngineScreenMachine), and a test of one screen hands it a fake
// (tests/ui/frame/ScreenMachineFake.h). GUI thread, and the screens' own worker threads.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/ToolRecord.h"
#include "ui/GeneralMachine.h"
#include "ui/auto/AutoMachine.h"
#include "ui/dialogs/DialogMachine.h"
#include "ui/frame/FrameMachine.h"
#include "ui/manual/ManualChannel.h"
#include "ui/manual/ManualMachine.h"
#include "ui/menu/MenuMachine.h"
#include "ui/params/ParamsMachine.h"
#include "ui/program/ProgramChannelMachine.h"
#include "ui/program/ProgramMachine.h"
#include "ui/service/ServiceMachine.h"
#include "ui/service/ServicePlcMachine.h"
#include "ui/service/ServiceSystemMachine.h"

class IsoChannel;
class MachineTime;
class Maintenance;
class WarmUpCheck;
struct CanNode;
struct MachineSnapshot;
struct PlcBit;
struct Plane3DData;
struct MLINK_NetStatus;
struct MLinkMasterSettings;
struct TraceSample;

// Until every folder takes its own view, the whole machine implements them all.
class ScreenMachine : public AutoMachine,
                      public DialogMachine,
                      public FrameMachine,
                      public GeneralMachine,
                      public ManualMachine,
                      public MenuMachine,
                      public ParamsMachine,
                      public ProgramMachine,
                      public ServiceMachine,
                      public ManualChannel,
                      public ServicePlcMachine,
                      public ServiceSystemMachine,
                      public ProgramChannelMachine {
 public:
  virtual ~ScreenMachine() = default;

  // ---- The read half: one refresh of a channel (MachineSnapshot.h), with the machine axes the
  // screen's rows show (-1: none; rows past `rows` have none); inside the kit's drawing lock ----
  virtual void TakeSnapshot(int32_t channel, const int32_t* rowMachineAxes, int32_t rows,
                            MachineSnapshot& out) = 0;

  // ---- Modules whose own functions the screens call ----
  virtual IsoChannel& Channel(int32_t kind) = 0;

  // ---- The PLC image: inputs, flags, FMD bits, outputs and their forcing, the words (U), timers,
  // M functions, the panel's mode word and selected axis, the cabinet temperature ----
  // A named bit of the image (io/plc/PlcBits.h) is on.
  virtual bool Flag(const PlcBit& bit) = 0;
  virtual bool Input(const PlcBit& bit) = 0;
  virtual int32_t GetInputBit(int32_t byte, int32_t bit) = 0;
  virtual int32_t GetHardwareInputBit(int32_t byte, int32_t bit) = 0;
  virtual int32_t GetFlagBit(int32_t byte, int32_t bit) = 0;
  virtual void SetFlagBit(int32_t byte, int32_t bit, int32_t value) = 0;
  virtual int32_t GetFlagByte(int32_t byte) = 0;
  virtual int32_t GetFmdBit(int32_t byte, int32_t bit) = 0;
  virtual void SetFmdBit(int32_t byte, int32_t bit, int32_t value) = 0;
  virtual int32_t GetPhysicalOutputBit(int32_t byte, int32_t bit) = 0;
  virtual void ForceInputBit(int32_t enable, int32_t byte, int32_t bit, int32_t value) = 0;
  virtual void ForceOutputBit(int32_t enable, int32_t byte, int32_t bit, int32_t value) = 0;
  virtual int32_t IsInputForced(int32_t byte, int32_t bit) = 0;
  virtual int32_t GetOutputForce(int32_t byte, int32_t bit) = 0;
  virtual int32_t GetTemporary(int32_t index) = 0;
  virtual void SetTemporary(int32_t index, int32_t value) = 0;
  virtual int32_t GetLoadWord(int32_t k) = 0;
  virtual int32_t GetModeWord() = 0;
  virtual int32_t GetSelectedAxis() = 0;
  virtual int32_t GetTemperature() = 0;
  virtual void StartTimer(int32_t index, int32_t ms) = 0;
  virtual void ResetTimer(int32_t index) = 0;
  virtual int32_t GetTimerValue(int32_t index) = 0;
  virtual int32_t GetTimerStatus(int32_t index) = 0;
  virtual void PresetMFunction(int32_t index, int32_t value) = 0;
  virtual void ResetMFunction(int32_t index) = 0;
  virtual uint32_t GetMFunctionValue(int32_t index) = 0;
  virtual int32_t GetMFunctionStatus(int32_t index) = 0;

  // ---- Axes by machine axis number: settings (motion/AxisSettings.h), state, moves, couplings
  // ----
  virtual double GetAxisParam(int32_t axis, int32_t id) = 0;
  virtual void SetAxisParam(int32_t axis, int32_t id, double value) = 0;
  virtual int32_t IsChannelMode() = 0;
  virtual double GetAxisPosition(int32_t axis) = 0;
  virtual double GetAxisActualPosition(int32_t axis) = 0;
  virtual double GetFollowingError(int32_t axis) = 0;
  virtual double GetCorrectionTotal(int32_t axis) = 0;
  virtual int32_t GetQueuedSegmentCount(int32_t axis) = 0;
  virtual int32_t IsAxisMoving(int32_t axis) = 0;
  virtual void PresetAxisPosition(int32_t axis, double value) = 0;
  virtual void StopAxis(int32_t axis) = 0;
  virtual int32_t ResetAxis(int32_t axis) = 0;
  virtual double LimitFeedForOpenGuard(double feed) = 0;
  virtual int32_t StartAxisCoupling(int32_t slot, int32_t slave, int32_t source, double num,
                                    double den) = 0;
  virtual void StopAxisCoupling(int32_t slot, int32_t axis) = 0;

  // ---- Parameters: file, index, number ----
  virtual double GetParam(int32_t file, int32_t index, int32_t number) = 0;
  virtual void SetParam(int32_t file, int32_t index, int32_t number, double value) = 0;
  virtual int32_t SaveParamFile(int32_t file) = 0;
  virtual void ApplyParamFile(int32_t file) = 0;
  virtual void SetDefaultParams(int32_t file) = 0;
  virtual int32_t ConvertOldParamFile() = 0;

  // ---- Run commands and the machine's state ----
  virtual void PostCycleStart(int32_t channel) = 0;
  virtual void PostCycleStop(int32_t channel) = 0;
  virtual void PostCycleHold(int32_t channel) = 0;
  virtual void PostInternalEmergency() = 0;
  virtual void StartMachineCycle() = 0;
  virtual int32_t IsEmergency() = 0;
  virtual int32_t IsPlcSynchronous() = 0;
  // Channel kind free of a program (the general logic's view).
  virtual int32_t IsChannelFree(int32_t channel) = 0;
  virtual void SetChannelToolNumber(int32_t channel, int32_t tool) = 0;
  virtual void StopAllSpindles() = 0;
  // The manual screen's M16 on the channel.
  virtual void ExecM16FromManual(int32_t channel) = 0;
  // The main menu's events to the channel's logic (10011, 10012).
  virtual void PostEvent10011(int32_t channel) = 0;
  virtual void PostEvent10012(int32_t channel) = 0;
  // The panel's soft potentiometers, one step up or down.
  virtual void IncreaseSoftPot1() = 0;
  virtual void DecreaseSoftPot1() = 0;
  virtual void IncreaseSoftPot2() = 0;
  virtual void DecreaseSoftPot2() = 0;

  // ---- Overrides and axes by machine axis number ----
  virtual double GetOverride(int32_t i) = 0;
  virtual void SetOverride(int32_t i, double percent) = 0;
  virtual double GetAxisOverride(int32_t axis) = 0;
  virtual double GetSpindleOverride() = 0;
  virtual double GetOverrideFromSelector(int32_t selector) = 0;
  virtual char GetAxisLetter(int32_t axis) = 0;
  virtual int32_t GetAxisRpm(int32_t axis) = 0;
  // The 3D plane's measured points, and its rotations from them (1 found).
  virtual Plane3DData* GetPlane3DData() = 0;
  virtual int32_t Plane3DFromPoints(double& rotX, double& rotY) = 0;

  // ---- Tool records (0-based) and their file ----
  virtual ToolRecord* GetToolRecord(int32_t record) = 0;
  virtual int32_t SaveToolFile(int32_t record) = 0;

  // ---- Time base and the machine's counters ----
  virtual int32_t GetTimeMs() = 0;
  virtual void WaitMs(int32_t ms) = 0;
  virtual const MachineTime& Time() = 0;
  virtual Maintenance* GetMaintenance() = 0;
  virtual WarmUpCheck* GetWarmUpCheck() = 0;
  // The production records: a run is being counted, and an event into them.
  virtual bool IsProductionStarted() = 0;
  virtual void LogProductionEvent(int32_t event, int32_t value) = 0;

  // ---- Worker threads of the screens and the registry the diagnostics list ----
  virtual void RegisterThread(uint32_t handle, const char* name) = 0;
  virtual void UnregisterThread(uint32_t handle) = 0;
  virtual uint32_t GetRegisteredThreadId(int32_t slot) = 0;
  virtual const char* GetRegisteredThreadName(int32_t slot) = 0;
  virtual int32_t GetThreadStackUse(uint32_t handle, uintptr_t* base, uint32_t* size,
                                    uint32_t* used) = 0;

  // ---- Files, the USB key and the start-up log ----
  virtual FILE* OpenUnicodeFile(const char* path, const char* mode) = 0;
  virtual wchar_t* ReadUnicodeLine(wchar_t* buffer, int32_t max, FILE* file) = 0;
  virtual int32_t IsUsbKeyInserted() = 0;
  virtual void WriteStartUpLog(int32_t level, const char* text) = 0;
  virtual int32_t HasStartupErrors() = 0;

  // ---- Diagnostics: the real-time cycle, the trace, the field buses ----
  virtual int32_t GetTickLatency() = 0;
  virtual int32_t GetTickLatencyMin() = 0;
  virtual int32_t GetTickLatencyMax() = 0;
  virtual void ResetTickLatencyMin() = 0;
  virtual void ResetTickLatencyMax() = 0;
  virtual int32_t GetTickEventAverage() = 0;
  virtual int32_t GetCycleExecTime() = 0;
  virtual int32_t GetCycleExecTimeMax() = 0;
  virtual void ResetCycleExecTimeMax() = 0;
  virtual int32_t GetTraceWriteIndex() = 0;
  virtual const TraceSample* GetTraceSample(int32_t i) = 0;
  virtual const TraceSample* GetTraceSample2(int32_t i) = 0;
  virtual const TraceSample* GetTraceSample3(int32_t i) = 0;
  virtual void StartTrace3(int32_t axis1, int32_t axis2, int32_t axis3) = 0;
  virtual void StopTrace() = 0;
  virtual int32_t GetCanConfigState() = 0;
  virtual void CopyCanNodes(CanNode* nodes) = 0;  // CAN_NODES of them
  virtual void ResetCanNodeMaxTimes() = 0;
  virtual bool IsMLinkConfigured() = 0;
  virtual uint32_t GetMLinkFlags() = 0;
  virtual int32_t RestartMLink() = 0;
  virtual MLINK_NetStatus MLinkStatus() = 0;
  virtual MLinkMasterSettings GetMLinkMasterSettings() = 0;
  virtual void DisconnectMLink() = 0;
};
