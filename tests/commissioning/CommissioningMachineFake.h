// All six commissioning views over plain records, for a commissioning tool tested alone: no
// controller behind it; a test builds the tool with the fake. The trace recorder's two axes, the AXIS and GENERAL parameters and the axis
// settings are maps and arrays the test fills; the services are the rig's fake, whose time base
// WaitMs moves, and the clock stands at `seconds`; moves, PLC bits and the drives answer 0 and are counted where a test asks.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "commissioning/CommissioningMachine.h"
#include "commissioning/autotune/AutotuneAnalysis.h"
#include "core/CncTypes.h"
#include "core/Maintenance.h"
#include "io/mlink/MLINK_Records.h"
#include "tests/rig/ServicesFake.h"

// Getters answer from public members, so a test sets a field and the tool sees it at its next
// call; what the tool writes through the setters, the counters or the references handed out can be
// read back the same way. Three time sources stand side by side and are not tied together: the
// time inside `services`, `seconds` and `ticks`. Commands for motion, tools and tracing change no
// state, so a result the tool waits for has to be put in place by the test. The references and
// pointers handed out point into this object, which must therefore outlive the tool.
class CommissioningMachineFake : public CommissioningControl,
                                 public CommissioningAxes,
                                 public CommissioningChannel,
                                 public CommissioningPlc,
                                 public CommissioningTrace,
                                 public CommissioningDrives {
 public:
  ControllerServices& Services() override { return services; }
  int32_t GetTimeSeconds() override { return seconds; }
  // Returns without sleeping and leaves `seconds` and `ticks` as they are, so a tool that waits
  // for either of those to advance needs the test to move them.
  void WaitMs(int32_t ms) override { services.SetTimeMs(services.NextTimeMs() + ms); }
  double GetTickPeriod() override { return tickPeriod; }
  uint32_t GetTickCount() override { return ticks; }
  bool IsStopRequested() override { return false; }
  bool EndStoppedThread(uint32_t, const char*) override { return true; }
  int32_t IsEmergency() override { return emergency; }
  // Latches: no other method here writes `emergency`, so it stays 1, even through PostPowerOn,
  // until the test clears it.
  void PostInternalEmergency() override { emergency = 1; }
  void PostPowerOn(int32_t) override {}
  void PostPowerOff(int32_t) override {}

  // The map's operator[] inserts 0.0 for a key not yet present, so an unset parameter reads as
  // 0.0. A read alone therefore adds an entry, and the map's size does not tell what was written.
  double AxisParam(int32_t axis, axp::Number number) override { return axisParams[{axis, number}]; }
  void SetAxisParam(int32_t axis, axp::Number number, double value) override { axisParams[{axis, number}] = value; }
  double GeneralParam(gen::Number number) override { return generalParams[number]; }
  // Only counts: a value from SetAxisParam is already visible to AxisParam before this call.
  void ApplyAxisParams() override { ++applies; }
  // The comma operator counts first and then answers `saveResult`, so a save told to fail is
  // counted too: with `saveResult` 0 the first call leaves `saves` at 1 and returns 0.
  int32_t SaveAxisParams() override { return ++saves, saveResult; }

  // Axes 0 to 2 index the literal, so 1 gives 'Y'; any other number, negative ones included, gives
  // 'A'. GetAxisByLetter turns 'Y' back into 1 but 'A' into -1, so the round trip holds for those
  // three axes only.
  char GetAxisLetter(int32_t axis) override { return axis >= 0 && axis < 3 ? "XYZ"[axis] : 'A'; }
  int32_t GetAxisByLetter(char letter) override { return letter >= 'X' && letter <= 'Z' ? letter - 'X' : -1; }
  int32_t GetAxisRpm(int32_t) override { return 0; }
  double GetAxisOverride(int32_t) override { return 100.0; }
  double GetAxisPositionCounts(int32_t) override { return 0.0; }
  void IncreaseSoftPot1() override {}
  void DecreaseSoftPot1() override {}
  // Kept apart from `axisParams`: the same axis and number set through SetAxisParam is not seen
  // here.
  double AxisSetting(int32_t axis, int32_t id) override { return settings[{axis, id}]; }
  void SetAxisSetting(int32_t axis, int32_t id, double value) override { settings[{axis, id}] = value; }
  double GetAxisPosition(int32_t) override { return 0.0; }
  double GetAxisActualPosition(int32_t) override { return 0.0; }
  double GetFollowingError(int32_t) override { return 0.0; }
  // A wait for the end of a move finishes at its first poll, while the position getters still
  // answer 0.0 whatever target was commanded.
  int32_t IsAxisMoving(int32_t) override { return 0; }
  int32_t IsAxisMovingInQueue(int32_t) override { return 0; }
  int32_t GetQueuedSegmentCount(int32_t) override { return 0; }
  int32_t MoveAxis(int32_t, double, double, double, double, int32_t, int32_t) override { return 0; }
  int32_t MoveAxesN(int32_t, int32_t, double, double, double, double, double, double, int32_t, int32_t,
                    double, int32_t, int32_t) override {
    return 0;
  }
  void StopAxis(int32_t) override {}
  int32_t ResetAxis(int32_t) override { return 0; }
  void PresetAxisPosition(int32_t, double) override {}
  int32_t AreSoftLimitsEnabled() override { return softLimits; }
  int32_t AxisReferenceStart(int32_t, double, double, double) override { return 0; }
  void AxisReferenceAbort(int32_t) override {}
  int32_t AxisReferenceState() override { return 0; }
  int32_t GetPitchErrorCount(int32_t) override { return 0; }
  void LoadPitchError(int32_t) override {}
  void LoadAxisMap(int32_t) override {}

  // The channel is ignored, so axis 2 of two different channels is the same machine axis 2.
  int32_t MachineAxisOf(int32_t, int32_t channelAxis) override { return channelAxis; }
  int32_t SpindleMachineAxis(int32_t) override { return -1; }
  int32_t ActiveTool(int32_t) override { return 0; }
  int32_t ToolChange(int32_t, int32_t, int32_t) override { return 0; }
  int32_t ExecM11(int32_t, int32_t) override { return 0; }
  int32_t SpindleStart(int32_t, int32_t) override { return 0; }
  int32_t SpindleStop(int32_t) override { return 0; }
  void ResetSpindle(int32_t, int32_t) override {}
  void StopAllSpindles() override {}
  int32_t TouchProbeMove(int32_t, int32_t) override { return 0; }

  bool Flag(PlcBit) override { return false; }
  bool Input(PlcBit) override { return false; }
  bool Output(PlcBit) override { return false; }
  bool PhysicalOutput(PlcBit) override { return false; }
  uint8_t InputByte(int32_t) override { return 0; }
  uint8_t FlagByte(int32_t) override { return 0; }
  void ForceOutputBit(int32_t, PlcBit, int32_t) override {}

  // Starting leaves `trace` and `traceIndex` alone, so a recording the test prepared beforehand is
  // still there when the tool reads it.
  void StartTrace(int32_t) override {}
  void StartTrace2(int32_t, int32_t) override {}
  void StopTrace() override {}
  int32_t GetTraceWriteIndex() override { return traceIndex; }
  // The index is not checked: it must lie from 0 to below the vector's size. The pointer holds
  // until the test resizes or reassigns that vector.
  const TraceSample* GetTraceSample(int32_t i) override { return &trace[0][static_cast<size_t>(i)]; }
  const TraceSample* GetTraceSample2(int32_t i) override { return &trace[1][static_cast<size_t>(i)]; }
  void StartIoAnalyzer(const IoAnalyzerSettings&) override {}
  void StopIoAnalyzer() override {}
  int32_t GetIoAnalyzerWriteIndex() override { return 0; }
  int32_t GetIoAnalyzerState() override { return 0; }
  const uint16_t* GetIoAnalyzerSample(int32_t) override { return &analyzerSample; }

  const MLINK_NetStatus& DriveBusStatus() override { return bus; }
  bool IsDriveBusConfigured() override { return false; }
  std::string DriveBusSilentStations() override { return ""; }
  void ReadStationIds() override {}
  void SetStationWord(int32_t, int32_t) override {}
  int32_t SelectDriveParamNames(int32_t) override { return 0; }
  int32_t DriveParamBytes(int32_t, int32_t) override { return 0; }
  void ReadAxisDriveParams(int32_t) override {}
  void WriteAxisDriveParams(int32_t) override {}
  void ClearAxisAlarm(int32_t) override {}
  void FillDriveParamRows(DriveParamRow* const*, int32_t) override {}
  void LoadStationParams(DriveParamRow* const*, int32_t) override {}

  // A mutable reference: what the tool changes lands in `warmUp`, where the test can check it.
  WarmUpData& WarmUpSettings() override { return warmUp; }
  WarmUpCheck* InstalledWarmUpCheck() override { return nullptr; }
  int32_t SpindleLastStopTime() override { return spindleStop; }
  int32_t SpindleLastStartTime() override { return spindleStart; }
  // Counts from the last stop even if a start came later: with `spindleStop` 40 and `seconds` 100
  // it answers 60. Before the first stop it equals `seconds`, as `spindleStop` begins at 0.
  int32_t SecondsSinceSpindleStop() override { return seconds - spindleStop; }
  // Stores the caller's time, whereas OnSpindleStop takes `seconds`; a test comparing the two must
  // pass times on the same scale.
  void OnSpindleStart(int32_t now) override { spindleStart = now; }
  void OnSpindleStop() override { spindleStop = seconds; }

  ServicesFake services;
  int32_t seconds = 0;
  uint32_t ticks = 0;
  double tickPeriod = 1.0;  // ms
  int32_t emergency = 0;
  int32_t softLimits = 0;
  std::map<std::pair<int32_t, int32_t>, double> axisParams;
  std::map<int32_t, double> generalParams;
  std::map<std::pair<int32_t, int32_t>, double> settings;
  int32_t applies = 0, saves = 0, saveResult = 1;
  // Both vectors get their full length here, so each index below kRecorderSamples can be read
  // before the test has filled anything.
  std::vector<TraceSample> trace[2] = {std::vector<TraceSample>(AutotuneAnalysis::kRecorderSamples),
                                       std::vector<TraceSample>(AutotuneAnalysis::kRecorderSamples)};
  // No method moves this; the test sets how far the recorder appears to have written.
  int32_t traceIndex = 0;
  uint16_t analyzerSample = 0;
  MLINK_NetStatus bus;
  WarmUpData warmUp{};
  int32_t spindleStart = 0, spindleStop = 0;
};
