// The controller's own commissioning views (all six of commissioning/CommissioningMachine.h):
// each call forwards to the object that holds it (the controller, its services' threads and time
// base, clock, events, parameters, trace recorder and analyser; the axes; ISO's channels; the
// general machine functions; the PLC image; the field-bus drives; the maintenance settings and
// machine times). app/ builds one over the CNC object and hands it to the commissioning screens'
// registration and to the warm-up cycle.
#pragma once

#include "commissioning/CommissioningMachine.h"

// A forward declaration is enough because only a reference is kept; users of this header are
// spared the controller's headers, which the .cpp includes for the calls themselves.
class CNC;

// One object stands for all six views, so a move started through the axes view and a trace started
// through the trace view reach the same controller. It holds no state besides the reference, and a
// copy would serve the same controller. A call added to one of the views needs its override here
// and its forwarding line in the .cpp.
class EngineCommissioningMachine : public CommissioningControl,
                                   public CommissioningAxes,
                                   public CommissioningChannel,
                                   public CommissioningPlc,
                                   public CommissioningTrace,
                                   public CommissioningDrives {
 public:
  // Only binds the reference and calls nothing on the controller. The controller must outlive this
  // object and whatever was handed its views.
  explicit EngineCommissioningMachine(CNC& cnc) : m_Cnc(cnc) {}

  ControllerServices& Services() override;
  int32_t GetTimeSeconds() override;
  void WaitMs(int32_t ms) override;
  // In milliseconds: the autotune analysis divides a position step by it and multiplies by 60000
  // to get units per minute.
  double GetTickPeriod() override;
  uint32_t GetTickCount() override;
  bool IsStopRequested() override;
  bool EndStoppedThread(uint32_t thread, const char* name) override;
  int32_t IsEmergency() override;
  void PostInternalEmergency() override;
  void PostPowerOn(int32_t channel) override;
  void PostPowerOff(int32_t channel) override;
  // The autotune analysis reads the axis's ISO_MAX_SPEED through this call when it scales the
  // following alarm.
  double AxisParam(int32_t axis, axp::Number number) override;
  void SetAxisParam(int32_t axis, axp::Number number, double value) override;
  double GeneralParam(gen::Number number) override;
  void ApplyAxisParams() override;
  int32_t SaveAxisParams() override;
  char GetAxisLetter(int32_t axis) override;
  int32_t GetAxisByLetter(char letter) override;
  int32_t GetAxisRpm(int32_t axis) override;
  double GetAxisOverride(int32_t axis) override;
  double GetAxisPositionCounts(int32_t axis) override;
  void IncreaseSoftPot1() override;
  void DecreaseSoftPot1() override;
  // Switches come back as doubles too: TravelLimits compares SW_LIMIT_PLUS_ON with 0.0 and reads
  // SW_LIMIT_PLUS only when it differs.
  double AxisSetting(int32_t axis, int32_t id) override;
  void SetAxisSetting(int32_t axis, int32_t id, double value) override;
  double GetAxisPosition(int32_t axis) override;
  double GetAxisActualPosition(int32_t axis) override;
  double GetFollowingError(int32_t axis) override;
  int32_t IsAxisMoving(int32_t axis) override;
  int32_t IsAxisMovingInQueue(int32_t axis) override;
  int32_t GetQueuedSegmentCount(int32_t axis) override;
  int32_t MoveAxis(int32_t axis, double feed, double accRamp, double decRamp, double target,
                   int32_t block, int32_t interp) override;
  int32_t MoveAxesN(int32_t a1, int32_t a2, double feed, double accRamp, double end1, double end2,
                    double c1, double c2, int32_t clockwise, int32_t third, double thirdTarget,
                    int32_t block, int32_t interp) override;
  void StopAxis(int32_t axis) override;
  int32_t ResetAxis(int32_t axis) override;
  void PresetAxisPosition(int32_t axis, double value) override;
  // 0 means off for the whole machine: TravelLimits then lets any path through, even on an axis
  // whose own limits are switched on.
  int32_t AreSoftLimitsEnabled() override;
  int32_t AxisReferenceStart(int32_t axis, double feed, double ramp, double distance) override;
  void AxisReferenceAbort(int32_t axis) override;
  // Takes no axis, unlike start and abort, so a caller homing several axes has to keep track
  // itself of which one the state belongs to.
  int32_t AxisReferenceState() override;
  int32_t GetPitchErrorCount(int32_t axis) override;
  void LoadPitchError(int32_t axis) override;
  void LoadAxisMap(int32_t axis) override;
  int32_t MachineAxisOf(int32_t channel, int32_t channelAxis) override;
  // -1 when the channel has no spindle; test for it before using the result as an axis index.
  int32_t SpindleMachineAxis(int32_t channel) override;
  int32_t ActiveTool(int32_t channel) override;
  int32_t ToolChange(int32_t channel, int32_t tool, int32_t nextTool) override;
  int32_t ExecM11(int32_t channel, int32_t speed) override;
  int32_t SpindleStart(int32_t channel, int32_t direction) override;
  int32_t SpindleStop(int32_t channel) override;
  void ResetSpindle(int32_t channel, int32_t speedMode) override;
  void StopAllSpindles() override;
  int32_t TouchProbeMove(int32_t axis, int32_t direction) override;
  bool Flag(PlcBit bit) override;
  bool Input(PlcBit bit) override;
  bool Output(PlcBit bit) override;
  bool PhysicalOutput(PlcBit bit) override;
  uint8_t InputByte(int32_t byte) override;
  uint8_t FlagByte(int32_t byte) override;
  void ForceOutputBit(int32_t enable, PlcBit bit, int32_t value) override;
  void StartTrace(int32_t axis) override;
  void StartTrace2(int32_t axis1, int32_t axis2) override;
  void StopTrace() override;
  int32_t GetTraceWriteIndex() override;
  // May be null, and the caller has to test: LoadRecording skips such a sample and carries on with
  // the next.
  const TraceSample* GetTraceSample(int32_t i) override;
  const TraceSample* GetTraceSample2(int32_t i) override;
  void StartIoAnalyzer(const IoAnalyzerSettings& settings) override;
  void StopIoAnalyzer() override;
  int32_t GetIoAnalyzerWriteIndex() override;
  int32_t GetIoAnalyzerState() override;
  const uint16_t* GetIoAnalyzerSample(int32_t i) override;
  const MLINK_NetStatus& DriveBusStatus() override;
  bool IsDriveBusConfigured() override;
  std::string DriveBusSilentStations() override;
  void ReadStationIds() override;
  void SetStationWord(int32_t station, int32_t value) override;
  int32_t SelectDriveParamNames(int32_t station) override;
  int32_t DriveParamBytes(int32_t station, int32_t k) override;
  void ReadAxisDriveParams(int32_t axis) override;
  void WriteAxisDriveParams(int32_t axis) override;
  void ClearAxisAlarm(int32_t axis) override;
  void FillDriveParamRows(DriveParamRow* const* rows, int32_t station) override;
  void LoadStationParams(DriveParamRow* const* rows, int32_t station) override;
  // A reference to the settings themselves, so what a caller writes through it changes them
  // directly, with no separate call to hand them back.
  WarmUpData& WarmUpSettings() override;
  // A pointer where the settings are a reference: it is passed on untested, null included.
  WarmUpCheck* InstalledWarmUpCheck() override;
  int32_t SpindleLastStopTime() override;
  int32_t SpindleLastStartTime() override;
  int32_t SecondsSinceSpindleStop() override;
  void OnSpindleStart(int32_t now) override;
  void OnSpindleStop() override;

 private:
  // Not owned. Being a reference, it cannot be pointed at another controller later, and the class
  // cannot be assigned.
  CNC& m_Cnc;
};
