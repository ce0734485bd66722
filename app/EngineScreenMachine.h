// The controller's side of every view the operator screens take (ui/frame/ScreenViews.h): each
// call forwards to the CNC object or the module that holds it (the ISO channels, the PLC image,
// the axes, the general logic, the field buses). The program's start-up makes one for the process
// (app/OperatorScreens.h) and hands it to the frame, which gives each screen its folder's view.
// The calls on a channel by kind are forwarded in EngineScreenMachine_Channel.cpp, the machine's
// own in EngineScreenMachine.cpp.
#pragma once

#include "app/AllScreenViews.h"

class CNC;

// One object serves the views of all the screens, and the reference to the controller is its only
// data. Screens therefore share nothing through this class except the controller itself, which
// must outlive it.
class EngineScreenMachine : public AllScreenViews {
 public:
  // Binds the reference and calls nothing on the controller; the first access happens when a
  // screen makes a call.
  explicit EngineScreenMachine(CNC& cnc) : m_Cnc(cnc) {}

  // Fills out in place under the scheduler lock, apart from the position, the called-program state
  // and the line count, which are read before it. Do not call it with that lock already held.
  // rowMachineAxes maps each screen row to a machine axis, with a negative entry for none.
  void TakeSnapshot(int32_t channel, const int32_t* rowMachineAxes, int32_t rows,
                    MachineSnapshot& out) override;
  // For bits known by a PlcBit constant; the calls with byte and bit below are for numbers worked
  // out at run time.
  bool Flag(const PlcBit& bit) override;
  bool Input(const PlcBit& bit) override;
  int32_t GetInputBit(int32_t byte, int32_t bit) override;
  int32_t GetHardwareInputBit(int32_t byte, int32_t bit) override;
  int32_t GetFlagBit(int32_t byte, int32_t bit) override;
  void SetFlagBit(int32_t byte, int32_t bit, int32_t value) override;
  int32_t GetFlagByte(int32_t byte) override;
  int32_t GetFmdBit(int32_t byte, int32_t bit) override;
  void SetFmdBit(int32_t byte, int32_t bit, int32_t value) override;
  int32_t GetPhysicalOutputBit(int32_t byte, int32_t bit) override;
  // Mind the order: enable, then byte, bit and value. SetFlagBit has no enable and starts with
  // byte.
  void ForceInputBit(int32_t enable, int32_t byte, int32_t bit, int32_t value) override;
  void ForceOutputBit(int32_t enable, int32_t byte, int32_t bit, int32_t value) override;
  int32_t IsInputForced(int32_t byte, int32_t bit) override;
  int32_t GetOutputForce(int32_t byte, int32_t bit) override;
  // The snapshot already holds the first kPlcWords of these, read together with the rest; use this
  // call for other indices or for a fresh value.
  int32_t GetTemporary(int32_t index) override;
  void SetTemporary(int32_t index, int32_t value) override;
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
  // From here to StopAxisCoupling, axis means a machine axis. The calls further down that take a
  // channel and an axis mostly count within the channel instead, and GetMachineAxis converts
  // between the two.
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
  double LimitFeedForOpenGuard(double feed) override;
  // As with the cycles, the ratio comes as num and den, and the slot used here is needed again by
  // StopAxisCoupling.
  int32_t StartAxisCoupling(int32_t slot, int32_t slave, int32_t source, double num,
                            double den) override;
  void StopAxisCoupling(int32_t slot, int32_t axis) override;
  // File, index and number together name one parameter, and the same three are used by SetParam
  // and GetAppliedParam.
  double GetParam(int32_t file, int32_t index, int32_t number) override;
  void SetParam(int32_t file, int32_t index, int32_t number, double value) override;
  // Works on a whole file, not on one parameter, so several SetParam calls can be followed by a
  // single save. It does not call ApplyParamFile.
  int32_t SaveParamFile(int32_t file) override;
  void ApplyParamFile(int32_t file) override;
  double GetAppliedParam(int32_t file, int32_t index, int32_t number) override;
  bool AreAxesStarted() override;
  void SetDefaultParams(int32_t file) override;
  int32_t ConvertOldParamFile() override;
  // The Post calls return nothing, so a screen has to learn the outcome from the state, for
  // example from cycleStarted in the next snapshot.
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
  // Takes a machine axis and asks the controller. The overload with a channel, further down, takes
  // an axis of that channel and returns uint8_t instead of char, so the number of arguments
  // decides which numbering applies.
  char GetAxisLetter(int32_t axis) override;
  int32_t GetAxisRpm(int32_t axis) override;
  Plane3DData* GetPlane3DData() override;
  int32_t Plane3DFromPoints(double& rotX, double& rotY) override;
  // The index counts from 0, one less than the tool number, and the pointer can be null. It leads
  // to the controller's record and not to a copy such as the snapshot's radiusTool.
  ToolRecord* GetToolRecord(int32_t record) override;
  int32_t SaveToolFile(int32_t record) override;
  int32_t GetTimeMs() override;
  void WaitMs(int32_t ms) override;
  // A reference to the controller's time, not a copy taken at the call.
  const MachineTime& Time() override;
  Maintenance* GetMaintenance() override;
  WarmUpCheck* GetWarmUpCheck() override;
  bool IsProductionStarted() override;
  void LogProductionEvent(int32_t event, int32_t value) override;
  void RegisterThread(uint32_t handle, const char* name) override;
  void UnregisterThread(uint32_t handle) override;
  uint32_t GetRegisteredThreadId(int32_t slot) override;
  const char* GetRegisteredThreadName(int32_t slot) override;
  // Besides the returned integer there are three results, written through base, size and used.
  int32_t GetThreadStackUse(uint32_t handle, uintptr_t* base, uint32_t* size,
                            uint32_t* used) override;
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
  // The array must hold at least CAN_NODES entries; its size is not passed and cannot be checked.
  void CopyCanNodes(CanNode* nodes) override;
  void ResetCanNodeMaxTimes() override;
  bool IsMLinkConfigured() override;
  uint32_t GetMLinkFlags() override;
  int32_t RestartMLink() override;
  // This status and the master settings below are returned by value, so a screen can keep them
  // while the link goes on working.
  MLINK_NetStatus MLinkStatus() override;
  MLinkMasterSettings GetMLinkMasterSettings() override;
  void DisconnectMLink() override;

  // ---- auto view's own ----
  uint8_t GetAxisLetter(int32_t channel, int32_t axis) override;
  uint8_t GetCentreLetter(int32_t channel, int32_t axis) override;
  int32_t GetAxisCount(int32_t channel) override;
  // Gives a machine axis for the letter, which fits the calls without a channel.
  // GetAxisIndexOfLetter gives the index within the channel.
  int32_t GetMachineAxisOfLetter(int32_t channel, uint8_t letter) override;
  // The last six arguments are all int32_t, so two swapped flags or line numbers compile without a
  // word. Check the order at the call.
  int32_t StartProgramCompile(int32_t channel, const char* path, void* window, int32_t startLine,
                              int32_t endLine, int32_t blockSearch, int32_t cycleResume,
                              int32_t streamed, int32_t dnc) override;
  int32_t StartGraphCompile(int32_t channel, const char* path, int32_t isoNumber, void* window,
                            const std::vector<std::string>* lines, int32_t estimateFlag) override;
  // Program and graph compiles have separate start, stop and running calls, so use the one that
  // matches the compile you started.
  void StopProgramCompile(int32_t channel) override;
  void StopGraphCompile(int32_t channel) override;
  int32_t IsProgramCompileRunning(int32_t channel) override;
  int32_t IsGraphCompileRunning(int32_t channel) override;
  int32_t IsProgramPrecompiled(int32_t channel) override;
  int32_t GetGraphPathRecordCount() override;
  int32_t IsProgramActive(int32_t channel) override;
  // Treat only 1 as yes, as TakeSnapshot does with the channel's answer.
  int32_t IsCalledProgramActive(int32_t channel) override;
  int32_t GetRapidMode(int32_t channel) override;
  void SetRapidMode(int32_t channel, int32_t mode) override;
  int32_t SaveInterruptionPoint(int32_t channel) override;
  void RequestReturnToInterruption(int32_t channel) override;
  int32_t GetRunResult(int32_t channel) override;
  int32_t GetRunRefusalWarning(int32_t channel) override;
  int32_t GetRunEmergencyAlarm(int32_t channel) override;
  // The slot in the result is the one to pass to calls such as GetSourceLineCount, as TakeSnapshot
  // does. Read the position first and then use its slot, so that both refer to the same program.
  void GetExecutionPosition(int32_t channel, ExecutionPosition* out) override;
  int32_t GetDisplayPosition(int32_t channel, ExecutionPosition* out) override;
  const char* GetProgramName(int32_t channel, int32_t slot) override;
  // The line is put into the caller's own string, while GetProgramName returns a pointer to
  // characters that the caller does not own.
  bool GetSourceLine(int32_t channel, int32_t slot, int32_t line, int32_t flag,
                     std::string& text) override;
  int32_t GetSimulatedTime(int32_t channel) override;
  // Works from a position that the caller has already read, so the progress can be made to match
  // the position shown on the same screen.
  int32_t GetRunProgress(int32_t channel, const ExecutionPosition& position, int32_t line,
                         int32_t runningChannel) override;

  // ---- dialogs view's own (GetAxisLetter of a channel: the auto view's) ----
  int32_t PostImmediateLine(int32_t channel, const char* text) override;

  // ---- manual views' own (the channel's axes count, letters, letter's machine axis and the
  // immediate line: the auto and dialogs views') ----
  int32_t GetCycleGNumberForKey(int32_t key) override;
  int32_t SavePlane3D(int32_t channel) override;
  int32_t AddFrameTransform(int32_t channel, int32_t list, double tx, double ty, double tz,
                            double rx, double ry, double rz) override;
  int32_t GetAxisIndexOfLetter(int32_t channel, uint8_t letter) override;
  // The bridge between the two numberings: takes an axis of the channel and gives the machine axis
  // that the calls without a channel expect. ReadFeeds uses the channel's own version for axis 0.
  int32_t GetMachineAxis(int32_t channel, int32_t axis) override;
  int32_t GetPlaneAxis1(int32_t channel) override;
  int32_t GetPlaneAxis2(int32_t channel) override;
  int32_t GetThirdAxis(int32_t channel) override;
  int32_t GetFourthAxis(int32_t channel) override;
  int32_t GetToolAxis(int32_t channel) override;
  // An index within the channel, to be compared with the row number, as ReadAxes does.
  int32_t GetSpindleAxis(int32_t channel) override;
  int32_t GetSpindleSelect(int32_t channel) override;
  // The axis here is the channel's, not the machine's: ReadAxes passes the row number to the
  // channel's call.
  double GetTargetPosition(int32_t channel, int32_t axis) override;
  double GetRadiusCompensation(int32_t channel, int32_t axis) override;
  double MachineToProgramPosition(int32_t channel, int32_t axis, double value) override;
  // The four doubles run feed, accTime, decTime, target. The target comes last, and a swap with a
  // time would still compile.
  int32_t ManualMoveAxis(int32_t channel, int32_t mode, int32_t axis, double feed, double accTime,
                         double decTime, double target) override;
  void TellManualLimitCut(int32_t channel) override;
  int32_t GetActiveTool(int32_t channel) override;
  int32_t GetActiveOrigin(int32_t channel) override;
  // Allow for a negative number here and in GetLengthCorrector: ReadTools replaces one with 0
  // before it looks up the radius or the length.
  int32_t GetCorrector(int32_t channel) override;
  int32_t GetLengthCorrector(int32_t channel) override;
  void SetCorrector(int32_t channel, int32_t d) override;
  void SetLengthCorrector(int32_t channel, int32_t h) override;
  void LoadCorrectorTables(int32_t channel) override;
  void SelectAndSaveOrigin(int32_t channel, int32_t n) override;
  void SetOriginToValue(int32_t channel, int32_t origin, int32_t axis, double value) override;
  int32_t SaveOriginRotations(int32_t channel, int32_t origin, double angle) override;
  // Gives two results in one call: the bits as the return value, and the active cycle through the
  // pointer.
  uint32_t GetStatusBits(int32_t channel, int32_t* cycle) override;
  int32_t GetPendingMFunction(int32_t channel) override;
  int32_t GetImmediateLineState(int32_t channel) override;
  int32_t GetImmediateLineEnd(int32_t channel) override;
  // Returned by value, so the text stays valid whatever the channel does next.
  std::string GetImmediateRefusal(int32_t channel) override;
  void ClearImmediateLineState(int32_t channel) override;
  // The words go into the caller's array, whose size is not passed, so it must be large enough for
  // the longest line that can be compiled.
  bool CompileImmediateWords(int32_t channel, int32_t isoNumber, const char* line, BlockWord* words
                             ) override;
  uint32_t ExecuteImmediateWord(int32_t channel, const BlockWord* block) override;
  int32_t IsInterruptionSaved(int32_t channel) override;
  // This call and the two after it take a machine axis although they also take a channel, unlike
  // GetTargetPosition and its neighbours.
  void PrepareAxisReturn(int32_t channel, int32_t machineAxis) override;
  void RestoreAxisReturnSettings(int32_t channel, int32_t machineAxis) override;
  void ReturnAxisToInterruption(int32_t channel, int32_t machineAxis) override;
  // ---- menu view's own ----
  int32_t LoadPlcPrograms(int32_t channel, int32_t* failedSlot) override;
  void SetPlcEnabled(int32_t channel, bool on) override;
  // The content comes as a std::string that carries its own length, so a zero byte inside it does
  // not end it, while name is an ordinary C string that ends at its first zero.
  int32_t CheckSystemProgram(const char* name, const std::string& bytes) override;

  // ---- params view's own ----
  int32_t FindProgramFile(char* out, const char* folder, const char* name) override;

  // ---- service view's own ----
  int32_t GetElapsedTime(int32_t channel) override;
  // LoadPlcPrograms and SetPlcEnabled: the menu view's, above.
  bool IsPlcEnabled(int32_t channel) override;
  int32_t GetPlcPeriod(int32_t channel) override;
  int32_t GetPlcToggleBit(int32_t channel) override;
  int32_t GetPlcExecTime(int32_t channel) override;
  int32_t GetPlcExecTimeMax(int32_t channel) override;
  int32_t GetPlcLatency(int32_t channel) override;
  int32_t GetPlcLatencyMax(int32_t channel) override;
  void ResetPlcTimeMax(int32_t channel) override;
  bool IsMacroLoaded(int32_t channel, int32_t n) override;
  // Together with the slot from GetExecutionPosition this gives the line count of the running
  // program, which the snapshot keeps as sourceLines.
  int32_t GetSourceLineCount(int32_t channel, int32_t slot) override;
  int32_t IsProgramExecuting(int32_t channel, int32_t slot) override;
  void AddBreakpoint(int32_t channel, int32_t p, int32_t line) override;
  void RemoveBreakpoint(int32_t channel, int32_t p, int32_t line) override;
  void ClearBreakpoints(int32_t channel, int32_t p) override;
  void ClearAllBreakpoints(int32_t channel) override;
  int32_t IsBreakpoint(int32_t channel, int32_t p, int32_t line) override;
  int32_t GetBreakpointCount(int32_t channel, int32_t p) override;
  void DebugStep(int32_t channel, int32_t p) override;
  void DebugRun(int32_t channel, int32_t p) override;
  void DebugStop(int32_t channel, int32_t p) override;
  int32_t GetDebugState(int32_t channel, int32_t p) override;
  // The value read goes through out; the returned integer is a separate answer and not the
  // operand.
  int32_t ReadOperand(int32_t channel, uint8_t letter, uint8_t flags, double value, double* out,
                      int32_t code) override;
  // Close and Init belong to the channel they name. They do not open or close this object, which
  // holds nothing to release.
  void Close(int32_t channel) override;
  int32_t Init(int32_t channel, int32_t kind, int32_t isoNumber, int32_t pathFlag) override;
  void ClearStatements(int32_t channel, int32_t slot) override;
  void ClearBlocks(int32_t channel, int32_t slot) override;
  // The compensation argument is a reference that the call can change, so lines compiled in
  // sequence should be given the same variable and not a fresh one each time.
  int32_t CompileLine(int32_t channel, int32_t slot, const char* text, int32_t line, int32_t block,
                      int32_t& compensation) override;
  // Another array passed without a size: the caller has to know how many words can be written.
  int32_t ReadBlockWords(int32_t channel, int32_t slot, int32_t block, int32_t first,
                         BlockWord* words, int32_t modal, const AxisRecord* records,
                         int32_t mode) override;

 private:
  // Not owned and not replaceable after construction. The access returns to public straight below,
  // because the remaining overrides must be callable through this type too.
  CNC& m_Cnc;

  // ---- general view's own ----
 public:
  // The variable number is the channel's own numbering, the one ReadModal uses when it copies 200
  // to 205 into the snapshot.
  double GetVariable(int32_t channel, int32_t n) override;
  void SetVariable(int32_t channel, int32_t n, double value) override;

  // ---- program view's own (ProgramMachine, ProgramChannelMachine) ----
  PathRecordQueue& PathRecords(int32_t channel) override;
  int32_t GetOperationCount(int32_t channel, CycleOperation op) override;
  int32_t GetCycleErrorParameter(int32_t channel) override;
  // The lock lives in the returned object: keep it in a named variable for as long as the slot is
  // used, because a discarded result unlocks at once. A std::mutex cannot be locked twice by the
  // same thread, so do not ask again for the same channel while holding it.
  std::unique_lock<std::mutex> LockImmediateSlot(int32_t channel) override;
  // A reference to the program in that slot and not a copy, so what is changed through it is
  // changed for the channel as well.
  CompiledProgram& Program(int32_t channel, int32_t slot) override;
  int32_t GetActiveMacroNumber(int32_t channel) override;
  void SetResumeDepth(int32_t channel, double depth) override;
  void SetResumeHole(int32_t channel, int32_t hole) override;
  void SetResumeHoles(int32_t channel, int32_t hole, int32_t row) override;
  int32_t GetToolAxisDirection(int32_t channel) override;
  double GetTargetPositionForView(int32_t channel, int32_t axis) override;
  double GetToolLengthOffset(int32_t channel, int32_t axis) override;
  double GetCorrectorLength1(int32_t channel, int32_t n) override;
  // This feed, the path feed and the speed word are also in the snapshot; take them from there
  // when they must match the positions shown.
  double GetDisplayFeed(int32_t channel) override;
  double GetPathFeedPerMinute(int32_t channel) override;
  double GetSpindleSpeedWord(int32_t channel) override;
  // The point is changed in place through the three pointers, so pass copies if the untransformed
  // coordinates are still needed.
  void TransformPointForDisplay(int32_t channel, double* x, double* y, double* z,
                                int32_t record) override;
  // Also works in place. The snapshot argument is a number and has nothing to do with the
  // MachineSnapshot that TakeSnapshot fills.
  void TransformPointThroughSnapshot(int32_t channel, double* x, double* y, double* z,
                                     int32_t snapshot) override;

  // ---- frame view's own ----
  void* GetProgressWindow(int32_t channel) override;
  // Addressed by channel and slot like Program, and likewise a reference, so no copy of the source
  // text is made.
  ProgramSource& Source(int32_t channel, int32_t slot) override;
};
