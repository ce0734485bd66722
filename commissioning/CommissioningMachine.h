// What the commissioning tools (oscilloscope, autotuning, offset and warm-up, screw mapping, the
// drive parameters, the axis and circle tests, the probe) read and command on the machine, and
// nothing else, as six views: the controller (services, clock, stop, emergency, power events),
// the axes (their parameter files, settings, moves and homing), ISO 1's spindle and tools with
// the warm-up's settings and the spindle's times, the PLC bits, the trace recorder and I/O
// analyser, and the drives on the field bus. Each tool takes at construction the views it uses
// (its header says which) and hands them to what it builds; the controller's own forwards
// (EngineCommissioningMachine) give all six, and a test of one tool alone gives it the fake
// (tests/commissioning/CommissioningMachineFake.h). Their calls come from the tools' worker
// threads too.
//
// Axes are machine axes 0-7; channels are named as the controller names them (1 ISO 1).
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "core/ControllerServices.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PlcBits.h"
#include "motion/AxisSettings.h"

class DriveParamRow;
class WarmUpCheck;
struct IoAnalyzerSettings;
struct MLINK_NetStatus;
struct TraceSample;
struct WarmUpData;

// The controller as the tools see it: its services, clock, stop, emergency and power events.
class CommissioningControl {
 public:
  virtual ~CommissioningControl() = default;

  // ---- The controller: its services (worker threads by name, time base), its clock, the stop,
  // the emergency and the power events ----
  virtual ControllerServices& Services() = 0;
  // The controller's clock in seconds (the machine times' base).
  virtual int32_t GetTimeSeconds() = 0;
  // Waits `ms` of the time base.
  virtual void WaitMs(int32_t ms) = 0;
  // The real-time tick: its period in milliseconds (GEN CYCLE_TIME_MS) and the ticks run so far.
  virtual double GetTickPeriod() = 0;
  virtual uint32_t GetTickCount() = 0;
  // The program's stop (SIGINT): every wait of a tool ends on it.
  virtual bool IsStopRequested() = 0;
  // The program stop's bounded wait for a tool's thread it told to stop: an ended thread leaves
  // the registry and its handle is closed (true); one still running is named on the console.
  virtual bool EndStoppedThread(uint32_t thread, const char* name) = 0;
  virtual int32_t IsEmergency() = 0;
  virtual void PostInternalEmergency() = 0;
  // The machine logic's power start (event 10011: machine on) and its end (event 10012).
  virtual void PostPowerOn(int32_t channel) = 0;
  virtual void PostPowerOff(int32_t channel) = 0;
};

// The axes: their AXIS parameters (and the GENERAL file), names, speeds, settings, moves and homing.
class CommissioningAxes {
 public:
  virtual ~CommissioningAxes() = default;

  // ---- Parameters: the AXIS file of each axis and the GENERAL file ----
  virtual double AxisParam(int32_t axis, axp::Number number) = 0;
  virtual void SetAxisParam(int32_t axis, axp::Number number, double value) = 0;
  virtual double GeneralParam(gen::Number number) = 0;
  // The AXIS file's values into the axes, and the file saved (1 saved, 0 failed).
  virtual void ApplyAxisParams() = 0;
  virtual int32_t SaveAxisParams() = 0;

  // ---- Axes: names, speeds, settings and moves ----
  virtual char GetAxisLetter(int32_t axis) = 0;
  // The machine axis of a letter; negative for none.
  virtual int32_t GetAxisByLetter(char letter) = 0;
  // The speed the real-time cycle measured, revolutions per minute.
  virtual int32_t GetAxisRpm(int32_t axis) = 0;
  virtual double GetAxisOverride(int32_t axis) = 0;
  // The encoder's count as the real-time cycle keeps it.
  virtual double GetAxisPositionCounts(int32_t axis) = 0;
  // The software potentiometer 1 one step up or down.
  virtual void IncreaseSoftPot1() = 0;
  virtual void DecreaseSoftPot1() = 0;
  // A setting of the axes object (motion/AxisSettings.h, axs::Id).
  virtual double AxisSetting(int32_t axis, int32_t id) = 0;
  virtual void SetAxisSetting(int32_t axis, int32_t id, double value) = 0;
  virtual double GetAxisPosition(int32_t axis) = 0;
  virtual double GetAxisActualPosition(int32_t axis) = 0;
  virtual double GetFollowingError(int32_t axis) = 0;
  virtual int32_t IsAxisMoving(int32_t axis) = 0;
  virtual int32_t IsAxisMovingInQueue(int32_t axis) = 0;
  virtual int32_t GetQueuedSegmentCount(int32_t axis) = 0;
  // A point-to-point move of one axis, and a circular move of two (1 started).
  virtual int32_t MoveAxis(int32_t axis, double feed, double accRamp, double decRamp,
                           double target, int32_t block, int32_t interp) = 0;
  virtual int32_t MoveAxesN(int32_t a1, int32_t a2, double feed, double accRamp, double end1,
                            double end2, double c1, double c2, int32_t clockwise, int32_t third,
                            double thirdTarget, int32_t block, int32_t interp) = 0;
  virtual void StopAxis(int32_t axis) = 0;
  virtual int32_t ResetAxis(int32_t axis) = 0;
  virtual void PresetAxisPosition(int32_t axis, double value) = 0;
  virtual int32_t AreSoftLimitsEnabled() = 0;
  // One axis's homing: started (without waiting), aborted, and the state of the last one
  // (0 aborted, 1 searching, 2 no marker, 3 anomaly, 4 done).
  virtual int32_t AxisReferenceStart(int32_t axis, double feed, double ramp, double distance) = 0;
  virtual void AxisReferenceAbort(int32_t axis) = 0;
  virtual int32_t AxisReferenceState() = 0;
  // The screw's pitch-error table and map of an axis: its points, and both loaded again from
  // the axis's files.
  virtual int32_t GetPitchErrorCount(int32_t axis) = 0;
  virtual void LoadPitchError(int32_t axis) = 0;
  virtual void LoadAxisMap(int32_t axis) = 0;
};

// A channel's spindle and tools, the general machine functions, and the spindle warm-up.
class CommissioningChannel {
 public:
  virtual ~CommissioningChannel() = default;

  // ---- A channel's spindle and tools, and the general machine functions ----
  virtual int32_t MachineAxisOf(int32_t channel, int32_t channelAxis) = 0;
  // The machine axis of the channel's spindle; -1 without one.
  virtual int32_t SpindleMachineAxis(int32_t channel) = 0;
  virtual int32_t ActiveTool(int32_t channel) = 0;
  virtual int32_t ToolChange(int32_t channel, int32_t tool, int32_t nextTool) = 0;
  virtual int32_t ExecM11(int32_t channel, int32_t speed) = 0;
  virtual int32_t SpindleStart(int32_t channel, int32_t direction) = 0;
  virtual int32_t SpindleStop(int32_t channel) = 0;
  virtual void ResetSpindle(int32_t channel, int32_t speedMode) = 0;
  virtual void StopAllSpindles() = 0;
  virtual int32_t TouchProbeMove(int32_t axis, int32_t direction) = 0;

  // ---- The spindle warm-up: its settings, the check installed, the spindle's times ----
  virtual WarmUpData& WarmUpSettings() = 0;
  virtual WarmUpCheck* InstalledWarmUpCheck() = 0;
  virtual int32_t SpindleLastStopTime() = 0;
  virtual int32_t SpindleLastStartTime() = 0;
  virtual int32_t SecondsSinceSpindleStop() = 0;
  virtual void OnSpindleStart(int32_t now) = 0;
  virtual void OnSpindleStop() = 0;
};

// The PLC image.
class CommissioningPlc {
 public:
  virtual ~CommissioningPlc() = default;

  // ---- PLC image ----
  virtual bool Flag(PlcBit bit) = 0;
  virtual bool Input(PlcBit bit) = 0;
  virtual bool Output(PlcBit bit) = 0;
  // The output as the machine has it (after the forcings).
  virtual bool PhysicalOutput(PlcBit bit) = 0;
  virtual uint8_t InputByte(int32_t byte) = 0;
  virtual uint8_t FlagByte(int32_t byte) = 0;
  // Output `bit` forced to `value` (`enable` 1), or its forcing ended (0).
  virtual void ForceOutputBit(int32_t enable, PlcBit bit, int32_t value) = 0;
};

// The trace recorder and the I/O analyser.
class CommissioningTrace {
 public:
  virtual ~CommissioningTrace() = default;

  // ---- Trace recorder (one or two axes) and I/O analyser ----
  virtual void StartTrace(int32_t axis) = 0;
  virtual void StartTrace2(int32_t axis1, int32_t axis2) = 0;
  virtual void StopTrace() = 0;
  virtual int32_t GetTraceWriteIndex() = 0;
  virtual const TraceSample* GetTraceSample(int32_t i) = 0;
  virtual const TraceSample* GetTraceSample2(int32_t i) = 0;
  virtual void StartIoAnalyzer(const IoAnalyzerSettings& settings) = 0;
  virtual void StopIoAnalyzer() = 0;
  virtual int32_t GetIoAnalyzerWriteIndex() = 0;
  virtual int32_t GetIoAnalyzerState() = 0;
  virtual const uint16_t* GetIoAnalyzerSample(int32_t i) = 0;
};

// The drives on the field bus.
class CommissioningDrives {
 public:
  virtual ~CommissioningDrives() = default;

  // ---- The drives on the field bus ----
  virtual const MLINK_NetStatus& DriveBusStatus() = 0;
  virtual bool IsDriveBusConfigured() = 0;
  // After a start of the network that failed: the stations that never answered, named with their
  // axes ("no answer from station 3 (Z)"); empty otherwise.
  virtual std::string DriveBusSilentStations() = 0;
  virtual void ReadStationIds() = 0;
  virtual void SetStationWord(int32_t station, int32_t value) = 0;
  virtual int32_t SelectDriveParamNames(int32_t station) = 0;
  // The bytes entry `k` of the station's list carries (2 or 4; 0 for a placeholder).
  virtual int32_t DriveParamBytes(int32_t station, int32_t k) = 0;
  virtual void ReadAxisDriveParams(int32_t axis) = 0;
  virtual void WriteAxisDriveParams(int32_t axis) = 0;
  virtual void ClearAxisAlarm(int32_t axis) = 0;
  // The station's parameters into the screen's rows, and the rows' values into the station.
  virtual void FillDriveParamRows(DriveParamRow* const* rows, int32_t station) = 0;
  virtual void LoadStationParams(DriveParamRow* const* rows, int32_t station) = 0;
};

// The six views as the start-up hands them to the commissioning screens' registration, which
// gives each tool those it uses; not a view itself. Built over one object that gives them all
// (the controller's EngineCommissioningMachine, a test's fake).
struct CommissioningMachine {
  template <class Machine>
    requires std::is_base_of_v<CommissioningControl, Machine> && std::is_base_of_v<CommissioningAxes, Machine> &&
             std::is_base_of_v<CommissioningChannel, Machine> && std::is_base_of_v<CommissioningPlc, Machine> &&
             std::is_base_of_v<CommissioningTrace, Machine> && std::is_base_of_v<CommissioningDrives, Machine>
  CommissioningMachine(Machine& m)  // NOLINT(google-explicit-constructor): any whole machine
      : control(m), axes(m), channel(m), plc(m), trace(m), drives(m) {}

  CommissioningControl& control;
  CommissioningAxes& axes;
  CommissioningChannel& channel;
  CommissioningPlc& plc;
  CommissioningTrace& trace;
  CommissioningDrives& drives;
};
