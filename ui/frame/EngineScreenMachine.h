// The controller's own ScreenMachine: each call forwards to the CNC object or the module that
// holds it (the ISO channels, the PLC image, the axes, the general logic, the field buses). The
// program's start-up makes one for the process (app/OperatorScreens.h) and hands it to every
// feature's screens as they are installed.
#pragma once

#include "ui/frame/ScreenMachine.h"

// A forward declaration is enough, since the class below stores just a reference; the .cpp files
// that call through m_Cnc include core/CNC.h themselves.
class CNC;

// Keeps no machine state of its own: the reference is its one data member, so two of these objects
// made on the same CNC act on the same machine. The program view's calls are defined in
// EngineScreenMachine_Program.cpp. The calls are marked override, so a signature has to change
// here and in the base together, or the build stops.
class EngineScreenMachine : public ScreenMachine {
 public:
  // Binds the reference without calling into the CNC, so making this object asks nothing of the
  // CNC yet; the CNC must outlive it.
  explicit EngineScreenMachine(CNC& cnc) : m_Cnc(cnc) {}

  // A pointer carries no length, so rows has to match the array behind rowMachineAxes. The result
  // goes into the caller's own MachineSnapshot instead of a returned one.
  void TakeSnapshot(int32_t channel, const int32_t* rowMachineAxes, int32_t rows,
                    MachineSnapshot& out) override;
  // A reference leaves no way to answer that there is no such channel, so the kind must be one
  // that exists.
  IsoChannel& Channel(int32_t kind) override;
  bool Flag(const PlcBit& bit) override;
  bool Input(const PlcBit& bit) override;
  int32_t GetInputBit(int32_t byte, int32_t bit) override;
  int32_t GetHardwareInputBit(int32_t byte, int32_t bit) override;
  int32_t GetFlagBit(int32_t byte, int32_t bit) override;
  // The order is byte, bit, value, and all three are int32_t, so the compiler does not notice a
  // swapped pair.
  void SetFlagBit(int32_t byte, int32_t bit, int32_t value) override;
  int32_t GetFlagByte(int32_t byte) override;
  int32_t GetFmdBit(int32_t byte, int32_t bit) override;
  void SetFmdBit(int32_t byte, int32_t bit, int32_t value) override;
  int32_t GetPhysicalOutputBit(int32_t byte, int32_t bit) override;
  // Here enable comes before the byte and bit, unlike SetFlagBit, where the byte leads:
  // ForceInputBit(1, 4, 2, 0) passes enable 1, byte 4, bit 2, value 0.
  void ForceInputBit(int32_t enable, int32_t byte, int32_t bit, int32_t value) override;
  void ForceOutputBit(int32_t enable, int32_t byte, int32_t bit, int32_t value) override;
  int32_t IsInputForced(int32_t byte, int32_t bit) override;
  int32_t GetOutputForce(int32_t byte, int32_t bit) override;
  int32_t GetTemporary(int32_t index) override;
  void SetTemporary(int32_t index, int32_t value) override;
  int32_t GetLoadWord(int32_t k) override;
  int32_t GetModeWord() override;
  int32_t GetSelectedAxis() override;
  int32_t GetTemperature() override;
  void StartTimer(int32_t index, int32_t ms) override;
  void ResetTimer(int32_t index) override;
  int32_t GetTimerValue(int32_t index) override;
  int32_t GetTimerStatus(int32_t index) override;
  void PresetMFunction(int32_t index, int32_t value) override;
  void ResetMFunction(int32_t index) override;
  uint32_t GetMFunctionValue(int32_t index) override;
  int32_t GetMFunctionStatus(int32_t index) override;
  double GetAxisParam(int32_t axis, int32_t id) override;
  void SetAxisParam(int32_t axis, int32_t id, double value) override;
  int32_t IsChannelMode() override;
  double GetAxisPosition(int32_t axis) override;
  double GetAxisActualPosition(int32_t axis) override;
  double GetFollowingError(int32_t axis) override;
  double GetCorrectionTotal(int32_t axis) override;
  int32_t GetQueuedSegmentCount(int32_t axis) override;
  int32_t IsAxisMoving(int32_t axis) override;
  void PresetAxisPosition(int32_t axis, double value) override;
  void StopAxis(int32_t axis) override;
  int32_t ResetAxis(int32_t axis) override;
  // The feed comes in by value, so the answer is the return value alone; a caller that drops it
  // still has the feed it started with.
  double LimitFeedForOpenGuard(double feed) override;
  // num and den are handed over separately rather than as one quotient, so a ratio such as 1 to 3
  // arrives without being rounded first. The slot has to be given again to StopAxisCoupling,
  // together with an axis.
  int32_t StartAxisCoupling(int32_t slot, int32_t slave, int32_t source, double num,
                            double den) override;
  void StopAxisCoupling(int32_t slot, int32_t axis) override;
  double GetParam(int32_t file, int32_t index, int32_t number) override;
  void SetParam(int32_t file, int32_t index, int32_t number, double value) override;
  int32_t SaveParamFile(int32_t file) override;
  void ApplyParamFile(int32_t file) override;
  void SetDefaultParams(int32_t file) override;
  int32_t ConvertOldParamFile() override;
  void PostCycleStart(int32_t channel) override;
  void PostCycleStop(int32_t channel) override;
  void PostCycleHold(int32_t channel) override;
  void PostInternalEmergency() override;
  void StartMachineCycle() override;
  int32_t IsEmergency() override;
  int32_t IsPlcSynchronous() override;
  int32_t IsChannelFree(int32_t channel) override;
  void SetChannelToolNumber(int32_t channel, int32_t tool) override;
  void StopAllSpindles() override;
  void ExecM16FromManual(int32_t channel) override;
  void PostEvent10011(int32_t channel) override;
  void PostEvent10012(int32_t channel) override;
  void IncreaseSoftPot1() override;
  void DecreaseSoftPot1() override;
  void IncreaseSoftPot2() override;
  void DecreaseSoftPot2() override;
  double GetOverride(int32_t i) override;
  void SetOverride(int32_t i, double percent) override;
  double GetAxisOverride(int32_t axis) override;
  double GetSpindleOverride() override;
  double GetOverrideFromSelector(int32_t selector) override;
  // One argument picks this overload; with a channel in front, the call goes to the program view's
  // GetAxisLetter, which returns uint8_t. The argument count alone decides, so a call that leaves
  // out the channel still compiles.
  char GetAxisLetter(int32_t axis) override;
  int32_t GetAxisRpm(int32_t axis) override;
  Plane3DData* GetPlane3DData() override;
  int32_t Plane3DFromPoints(double& rotX, double& rotY) override;
  ToolRecord* GetToolRecord(int32_t record) override;
  int32_t SaveToolFile(int32_t record) override;
  int32_t GetTimeMs() override;
  void WaitMs(int32_t ms) override;
  const MachineTime& Time() override;
  Maintenance* GetMaintenance() override;
  WarmUpCheck* GetWarmUpCheck() override;
  bool IsProductionStarted() override;
  void LogProductionEvent(int32_t event, int32_t value) override;
  void RegisterThread(uint32_t handle, const char* name) override;
  void UnregisterThread(uint32_t handle) override;
  uint32_t GetRegisteredThreadId(int32_t slot) override;
  const char* GetRegisteredThreadName(int32_t slot) override;
  int32_t GetThreadStackUse(uint32_t handle, uintptr_t* base, uint32_t* size,
                            uint32_t* used) override;
  // Returns a plain C FILE*, so no owner object closes it at the end of a scope.
  FILE* OpenUnicodeFile(const char* path, const char* mode) override;
  wchar_t* ReadUnicodeLine(wchar_t* buffer, int32_t max, FILE* file) override;
  int32_t IsUsbKeyInserted() override;
  void WriteStartUpLog(int32_t level, const char* text) override;
  int32_t HasStartupErrors() override;
  int32_t GetTickLatency() override;
  int32_t GetTickLatencyMin() override;
  int32_t GetTickLatencyMax() override;
  void ResetTickLatencyMin() override;
  void ResetTickLatencyMax() override;
  int32_t GetTickEventAverage() override;
  int32_t GetCycleExecTime() override;
  int32_t GetCycleExecTimeMax() override;
  void ResetCycleExecTimeMax() override;
  int32_t GetTraceWriteIndex() override;
  const TraceSample* GetTraceSample(int32_t i) override;
  const TraceSample* GetTraceSample2(int32_t i) override;
  const TraceSample* GetTraceSample3(int32_t i) override;
  void StartTrace3(int32_t axis1, int32_t axis2, int32_t axis3) override;
  void StopTrace() override;
  int32_t GetCanConfigState() override;
  // No array size is passed, so nodes must have room for as many entries as the call copies; the
  // call cannot find out how much room there is.
  void CopyCanNodes(CanNode* nodes) override;
  void ResetCanNodeMaxTimes() override;
  bool IsMLinkConfigured() override;
  uint32_t GetMLinkFlags() override;
  int32_t RestartMLink() override;
  MLINK_NetStatus MLinkStatus() override;
  MLinkMasterSettings GetMLinkMasterSettings() override;
  void DisconnectMLink() override;

 private:
  // The reference member makes the object non-assignable, and it cannot be turned to another CNC
  // later. The public label that follows reopens the interface, so the calls below it are as open
  // to callers as those above.
  CNC& m_Cnc;

  // ---- general view's own ----
 public:
  double GetVariable(int32_t channel, int32_t n) override;
  void SetVariable(int32_t channel, int32_t n, double value) override;

  // ---- program view's own (ProgramMachine, ProgramChannelMachine) ----
  int32_t StartGraphCompile(int32_t channel, const char* path, int32_t isoNumber, void* window,
                            const std::vector<std::string>* lines, int32_t estimateFlag) override;
  void StopGraphCompile(int32_t channel) override;
  int32_t IsProgramActive(int32_t channel) override;
  // Bind the result to a reference: plain auto would ask for a copy of the queue.
  PathRecordQueue& PathRecords(int32_t channel) override;
  int32_t GetOperationCount(int32_t channel, CycleOperation op) override;
  int32_t GetSimulatedTime(int32_t channel) override;
  int32_t GetDisplayPosition(int32_t channel, ExecutionPosition* out) override;
  const char* GetProgramName(int32_t channel, int32_t slot) override;
  bool GetSourceLine(int32_t channel, int32_t slot, int32_t line, int32_t flag,
                     std::string& text) override;
  int32_t GetCycleErrorParameter(int32_t channel) override;
  // The returned object owns the lock, so keep it in a named variable for as long as the slot is
  // used. Left as an unused temporary, it is destroyed at the end of the statement and lets the
  // mutex go.
  std::unique_lock<std::mutex> LockImmediateSlot(int32_t channel) override;
  CompiledProgram& Program(int32_t channel, int32_t slot) override;
  int32_t CompileLine(int32_t channel, int32_t slot, const char* text, int32_t line, int32_t block,
                      int32_t& compensation) override;
  int32_t GetActiveTool(int32_t channel) override;
  int32_t GetActiveMacroNumber(int32_t channel) override;
  void SetResumeDepth(int32_t channel, double depth) override;
  void SetResumeHole(int32_t channel, int32_t hole) override;
  void SetResumeHoles(int32_t channel, int32_t hole, int32_t row) override;
  int32_t GetAxisCount(int32_t channel) override;
  int32_t GetMachineAxis(int32_t channel, int32_t axis) override;
  int32_t GetMachineAxisOfLetter(int32_t channel, uint8_t letter) override;
  uint8_t GetAxisLetter(int32_t channel, int32_t axis) override;
  uint8_t GetCentreLetter(int32_t channel, int32_t axis) override;
  int32_t GetPlaneAxis1(int32_t channel) override;
  int32_t GetPlaneAxis2(int32_t channel) override;
  int32_t GetToolAxis(int32_t channel) override;
  int32_t GetThirdAxis(int32_t channel) override;
  int32_t GetFourthAxis(int32_t channel) override;
  int32_t GetToolAxisDirection(int32_t channel) override;
  double GetTargetPosition(int32_t channel, int32_t axis) override;
  double GetTargetPositionForView(int32_t channel, int32_t axis) override;
  double GetRadiusCompensation(int32_t channel, int32_t axis) override;
  double GetToolLengthOffset(int32_t channel, int32_t axis) override;
  int32_t GetCorrector(int32_t channel) override;
  int32_t GetLengthCorrector(int32_t channel) override;
  double GetCorrectorLength1(int32_t channel, int32_t n) override;
  int32_t GetActiveOrigin(int32_t channel) override;
  double GetDisplayFeed(int32_t channel) override;
  double GetPathFeedPerMinute(int32_t channel) override;
  double GetSpindleSpeedWord(int32_t channel) override;
  void TransformPointForDisplay(int32_t channel, double* x, double* y, double* z,
                                int32_t record) override;
  void TransformPointThroughSnapshot(int32_t channel, double* x, double* y, double* z,
                                     int32_t snapshot) override;

  // ---- frame view's own ----
  int32_t LoadPlcPrograms(int32_t channel, int32_t* failedSlot) override;
  void SetPlcEnabled(int32_t channel, bool on) override;
  bool IsPlcEnabled(int32_t channel) override;
  // The window comes back untyped, so the caller must cast it to the type it really has; the
  // compiler cannot check that cast.
  void* GetProgressWindow(int32_t channel) override;
  // Takes the same ExecutionPosition type as GetDisplayPosition but returns void, so there is no
  // return value to test.
  void GetExecutionPosition(int32_t channel, ExecutionPosition* out) override;
  // Like Program, this hands out a reference chosen by channel and slot, so the caller works on
  // the object itself and not on a copy.
  ProgramSource& Source(int32_t channel, int32_t slot) override;
};
