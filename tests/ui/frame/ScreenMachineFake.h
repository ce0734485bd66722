// Every view of the machine for a screen or frame part tested alone: parameters in a map (saves
// recorded), the override limits, the PLC's words, timers and M functions, four tool records, a time and an emergency the
// test sets, a USB key, the machine's counters, the channels' variables and the MDI lines queued;
// everything else reads 0 and commands nothing. A test whose screen needs a running channel runs
// on the controller's own (ControllerScreenMachine, app/OperatorScreens.h).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/AllScreenViews.h"
#include "core/MachineTime.h"
#include "io/mlink/MLINK_Module.h"
#include "io/plc/PlcLayout.h"
#include "iso/CompiledProgram.h"
#include "iso/PathRecordQueue.h"
#include "iso/ProgramSource.h"
#include "ui/frame/MachineSnapshot.h"

// Answers the screens from plain public members, which a test fills before it drives a screen and
// reads afterwards. Setters with a member behind them store into it and the matching getters read
// it back, while the other calls return a fixed neutral value and leave no trace. No clock or
// thread runs here, so a value changes only when the test or a call changes it. Most per-channel
// state is a single object, so what is stored for one channel is seen through the others too; the
// variables are the exception, being kept by channel.
class ScreenMachineFake : public AllScreenViews {
 public:
  using ParamKey = std::tuple<int32_t, int32_t, int32_t>;
  // Builds the key shared by GetParam, SetParam and GetAppliedParam. A test that fills the maps
  // directly should use it too, because file, index and number are all int32_t and a swapped pair
  // would still compile.
  static ParamKey Key(int32_t file, int32_t index, int32_t number) {
    return ParamKey{file, index, number};
  }

  // Holds only what a test or SetParam has put in; a parameter with no entry reads 0.0.
  std::map<ParamKey, double> params;
  // Separate from params: SetParam does not touch it and ApplyParamFile does nothing, so the test
  // itself has to put values here.
  std::map<ParamKey, double> applied;  // the values in force, as the last apply gave them
  bool axesStarted = false;
  // A file saved twice appears twice, so a test can check the number of saves as well as their
  // order.
  std::vector<int32_t> saved;  // files saved, in order
  // GetToolRecord hands out pointers into this array, so a screen's edits land here directly and
  // the pointers stay valid as long as the fake does.
  ToolRecord tools[4] = {};
  int32_t timeMs = 0;
  int32_t emergency = 0;
  int32_t usbKey = 0;
  MachineTime time;
  double overrides[3] = {100.0, 100.0, 100.0};  // the override limits by number
  int32_t words[400] = {};                      // the PLC's words U0-U399
  // A timer or M function by number: its value and state (a start or preset sets both).
  struct Record {
    int32_t value = 0;
    int32_t status = 0;
    // Lets a test compare value and state in one check, for example timers[3] == Record{500, 1}
    // after StartTimer(3, 500).
    bool operator==(const Record&) const = default;
  };
  Record timers[PLC_TIMERS] = {};
  Record mFunctions[PLC_MFUNCTIONS] = {};

  // Clears the whole snapshot first, so nothing from an earlier call survives in a reused object.
  // Only the channel is carried over; the requested axis rows are ignored.
  void TakeSnapshot(int32_t channel, const int32_t* rowMachineAxes, int32_t rows,
                    MachineSnapshot& out) override {
    out = MachineSnapshot{};
    out.channel = channel;
  }
  // Flags and inputs read as off whatever the test does, including after SetFlagBit or
  // ForceInputBit, which store nothing. A test that depends on a PLC bit needs the controller's
  // own view.
  bool Flag(const PlcBit& bit) override { return false; }
  bool Input(const PlcBit& bit) override { return false; }
  int32_t GetInputBit(int32_t byte, int32_t bit) override { return 0; }
  int32_t GetHardwareInputBit(int32_t byte, int32_t bit) override { return 0; }
  int32_t GetFlagBit(int32_t byte, int32_t bit) override { return 0; }
  void SetFlagBit(int32_t byte, int32_t bit, int32_t value) override {}
  int32_t GetFlagByte(int32_t byte) override { return 0; }
  int32_t GetFmdBit(int32_t byte, int32_t bit) override { return 0; }
  void SetFmdBit(int32_t byte, int32_t bit, int32_t value) override {}
  int32_t GetPhysicalOutputBit(int32_t byte, int32_t bit) override { return 0; }
  void ForceInputBit(int32_t enable, int32_t byte, int32_t bit, int32_t value) override {}
  void ForceOutputBit(int32_t enable, int32_t byte, int32_t bit, int32_t value) override {}
  int32_t IsInputForced(int32_t byte, int32_t bit) override { return 0; }
  int32_t GetOutputForce(int32_t byte, int32_t bit) override { return 0; }
  // Indexes 0 to 399 are backed by words. Outside that range a read gives 0 and SetTemporary drops
  // the write, so index 400 never reaches the array.
  int32_t GetTemporary(int32_t index) override {
    return index >= 0 && index < 400 ? words[index] : 0;
  }
  void SetTemporary(int32_t index, int32_t value) override {
    if (index >= 0 && index < 400) words[index] = value;
  }
  int32_t GetModeWord() override { return 0; }
  int32_t GetSelectedAxis() override { return 0; }
  int32_t GetTemperature() override { return 0; }
  // Stores the preset and state 1, but the timer does not run: StartTimer(3, 500) keeps reading
  // 500 with state 1 until it is reset or started again. The index goes straight into the array,
  // so it must be from 0 to PLC_TIMERS - 1.
  void StartTimer(int32_t index, int32_t ms) override { timers[index] = {ms, 1}; }
  void ResetTimer(int32_t index) override { timers[index] = {}; }
  int32_t GetTimerValue(int32_t index) override { return timers[index].value; }
  int32_t GetTimerStatus(int32_t index) override { return timers[index].status; }
  // Works like StartTimer on its own array, with indexes from 0 to PLC_MFUNCTIONS - 1. State 1
  // stays until ResetMFunction sets value and state back to 0.
  void PresetMFunction(int32_t index, int32_t value) override { mFunctions[index] = {value, 1}; }
  void ResetMFunction(int32_t index) override { mFunctions[index] = {}; }
  // The stored value is signed and the interface returns it unsigned, so a preset of -1 reads back
  // as 4294967295.
  uint32_t GetMFunctionValue(int32_t index) override { return uint32_t(mFunctions[index].value); }
  int32_t GetMFunctionStatus(int32_t index) override { return mFunctions[index].status; }
  double GetAxisParam(int32_t axis, int32_t id) override { return 0; }
  void SetAxisParam(int32_t axis, int32_t id, double value) override {}
  int32_t IsChannelMode() override { return 0; }
  double GetAxisPosition(int32_t axis) override { return 0; }
  double GetAxisActualPosition(int32_t axis) override { return 0; }
  double GetFollowingError(int32_t axis) override { return 0; }
  double GetCorrectionTotal(int32_t axis) override { return 0; }
  int32_t GetQueuedSegmentCount(int32_t axis) override { return 0; }
  int32_t IsAxisMoving(int32_t axis) override { return 0; }
  void PresetAxisPosition(int32_t axis, double value) override {}
  void StopAxis(int32_t axis) override {}
  int32_t ResetAxis(int32_t axis) override { return 0; }
  // Passes the feed through unchanged, so a screen sees the feed it asked for with no guard limit
  // applied.
  double LimitFeedForOpenGuard(double feed) override { return feed; }
  int32_t StartAxisCoupling(int32_t slot, int32_t slave, int32_t source, double num,
                            double den) override {
    return 0;
  }
  void StopAxisCoupling(int32_t slot, int32_t axis) override {}
  // Looks up with find because operator[] would add an entry for each parameter merely read, and a
  // test could no longer tell from the map what was written.
  double GetParam(int32_t file, int32_t index, int32_t number) override {
    auto it = params.find(Key(file, index, number));
    return it == params.end() ? 0.0 : it->second;
  }
  // Overwrites an earlier value and records no save; a screen has to call SaveParamFile for the
  // file number to appear in saved.
  void SetParam(int32_t file, int32_t index, int32_t number, double value) override {
    params[Key(file, index, number)] = value;
  }
  // Reports success with 1 and writes nothing to disk. The values stay in params, so saving
  // changes nothing that GetParam returns.
  int32_t SaveParamFile(int32_t file) override {
    saved.push_back(file);
    return 1;
  }
  void ApplyParamFile(int32_t file) override {}
  // Reads the applied map only. After SetParam alone, GetParam gives the new value while this
  // still gives the old one, or 0.0 if there is none.
  double GetAppliedParam(int32_t file, int32_t index, int32_t number) override {
    auto it = applied.find(Key(file, index, number));
    return it == applied.end() ? 0.0 : it->second;
  }
  bool AreAxesStarted() override { return axesStarted; }
  void SetDefaultParams(int32_t file) override {}
  int32_t ConvertOldParamFile() override { return 0; }
  void PostCycleStart(int32_t channel) override {}
  void PostCycleStop(int32_t channel) override {}
  void PostCycleHold(int32_t channel) override {}
  void PostInternalEmergency() override {}
  void StartMachineCycle() override {}
  int32_t IsEmergency() override { return emergency; }
  int32_t IsPlcSynchronous() override { return 0; }
  int32_t IsChannelFree(int32_t channel) override { return 0; }
  void SetChannelToolNumber(int32_t channel, int32_t tool) override {}
  void StopAllSpindles() override {}
  void ExecM16FromManual(int32_t channel) override {}
  void PostEvent10011(int32_t channel) override {}
  void PostEvent10012(int32_t channel) override {}
  void IncreaseSoftPot1() override {}
  void DecreaseSoftPot1() override {}
  void IncreaseSoftPot2() override {}
  void DecreaseSoftPot2() override {}
  // Overrides are numbered 0 to 2 and start at 100 percent; any other number reads 0.0.
  double GetOverride(int32_t i) override { return i >= 0 && i < 3 ? overrides[i] : 0.0; }
  // Stores the percentage as given, without limiting it: SetOverride(1, 250) reads back as 250. A
  // limit seen in a test therefore comes from the screen.
  void SetOverride(int32_t i, double percent) override {
    if (i >= 0 && i < 3) overrides[i] = percent;
  }
  double GetAxisOverride(int32_t axis) override { return 0; }
  // Maps axes 0 to 7 to their letters, so 0 gives X, 3 gives A and 7 gives V. Any other number
  // gives a space, which still prints as one character.
  char GetAxisLetter(int32_t axis) override {
    return axis >= 0 && axis < 8 ? "XYZABCUV"[axis] : ' ';
  }
  int32_t GetAxisRpm(int32_t axis) override { return 0; }
  Plane3DData* GetPlane3DData() override { return nullptr; }
  int32_t Plane3DFromPoints(double& rotX, double& rotY) override { return 0; }
  // Returns null for a record outside 0 to 3, so a caller can run into the end of the table as
  // well as into a valid record.
  ToolRecord* GetToolRecord(int32_t record) override {
    return record >= 0 && record < 4 ? &tools[record] : nullptr;
  }
  int32_t SaveToolFile(int32_t record) override { return 0; }
  // Stands still until the test changes timeMs. A screen that measures an interval sees no time
  // pass between two calls unless the test moves it on.
  int32_t GetTimeMs() override { return timeMs; }
  // Returns at once and does not advance timeMs, so waits cost a test no time, but a loop that
  // polls GetTimeMs is not moved on by them.
  void WaitMs(int32_t ms) override {}
  // Returns a reference to the member, so a change the test makes to time is visible through a
  // reference taken earlier.
  const MachineTime& Time() override { return time; }
  // Null here, as for the warm-up check below, so a screen under test runs without either object.
  Maintenance* GetMaintenance() override { return nullptr; }
  WarmUpCheck* GetWarmUpCheck() override { return nullptr; }
  bool IsProductionStarted() override { return false; }
  void LogProductionEvent(int32_t event, int32_t value) override {}
  void RegisterThread(uint32_t handle, const char* name) override {}
  void UnregisterThread(uint32_t handle) override {}
  uint32_t GetRegisteredThreadId(int32_t slot) override { return 0; }
  const char* GetRegisteredThreadName(int32_t slot) override { return nullptr; }
  int32_t GetThreadStackUse(uint32_t handle, uintptr_t* base, uint32_t* size,
                            uint32_t* used) override {
    return 0;
  }
  FILE* OpenUnicodeFile(const char* path, const char* mode) override { return nullptr; }
  wchar_t* ReadUnicodeLine(wchar_t* buffer, int32_t max, FILE* file) override { return nullptr; }
  int32_t IsUsbKeyInserted() override { return usbKey; }
  void WriteStartUpLog(int32_t level, const char* text) override {}
  int32_t HasStartupErrors() override { return 0; }
  int32_t GetTickLatency() override { return 0; }
  int32_t GetTickLatencyMin() override { return 0; }
  int32_t GetTickLatencyMax() override { return 0; }
  void ResetTickLatencyMin() override {}
  void ResetTickLatencyMax() override {}
  int32_t GetTickEventAverage() override { return 0; }
  int32_t GetCycleExecTime() override { return 0; }
  int32_t GetCycleExecTimeMax() override { return 0; }
  void ResetCycleExecTimeMax() override {}
  int32_t GetTraceWriteIndex() override { return 0; }
  const TraceSample* GetTraceSample(int32_t i) override { return nullptr; }
  const TraceSample* GetTraceSample2(int32_t i) override { return nullptr; }
  const TraceSample* GetTraceSample3(int32_t i) override { return nullptr; }
  void StartTrace3(int32_t axis1, int32_t axis2, int32_t axis3) override {}
  void StopTrace() override {}
  int32_t GetCanConfigState() override { return 0; }
  void CopyCanNodes(CanNode* nodes) override {}
  void ResetCanNodeMaxTimes() override {}
  bool IsMLinkConfigured() override { return false; }
  uint32_t GetMLinkFlags() override { return 0; }
  int32_t RestartMLink() override { return 0; }
  MLINK_NetStatus MLinkStatus() override { return MLINK_NetStatus{}; }
  MLinkMasterSettings GetMLinkMasterSettings() override { return MLinkMasterSettings{}; }
  void DisconnectMLink() override {}

  // ---- auto view's own: the channels read 0 and command nothing ----
  uint8_t GetAxisLetter(int32_t channel, int32_t axis) override { return 0; }
  uint8_t GetCentreLetter(int32_t channel, int32_t axis) override { return 0; }
  int32_t GetAxisCount(int32_t channel) override { return 0; }
  // -1 says that the letter has no machine axis; 0 would name the first one.
  int32_t GetMachineAxisOfLetter(int32_t channel, uint8_t letter) override { return -1; }
  // Starts nothing and leaves the window pointer unused, so a screen that waits for messages from
  // a compile gets none from here.
  int32_t StartProgramCompile(int32_t channel, const char* path, void* window, int32_t startLine,
                              int32_t endLine, int32_t blockSearch, int32_t cycleResume,
                              int32_t streamed, int32_t dnc) override {
    return 0;
  }
  // ---- general view's own ----
  std::map<std::pair<int32_t, int32_t>, double> variables;  // (channel kind, number)
  // The key is the pair of channel and number, so variable 5 of channel 0 and variable 5 of
  // channel 1 are separate. One that was never set reads 0.0 and is not added to the map.
  double GetVariable(int32_t channel, int32_t n) override {
    auto it = variables.find({channel, n});
    return it == variables.end() ? 0.0 : it->second;
  }
  void SetVariable(int32_t channel, int32_t n, double value) override {
    variables[{channel, n}] = value;
  }

  // ---- program view's own (ProgramMachine, ProgramChannelMachine) ----
  PathRecordQueue pathRecords;  // the graphic channel's path: empty
  // Created with the fake and returned by Program for any channel and slot. Program dereferences
  // the pointer without a check, so a test may replace the object but must not leave this null.
  std::unique_ptr<CompiledProgram> program = std::make_unique<CompiledProgram>();
  // Locked through LockImmediateSlot; one mutex serves all channels.
  std::mutex immediateSlot;
  int32_t StartGraphCompile(int32_t channel, const char* path, int32_t isoNumber, void* window,
                            const std::vector<std::string>* lines, int32_t estimateFlag) override {
    return 0;
  }
  void StopProgramCompile(int32_t channel) override {}
  void StopGraphCompile(int32_t channel) override {}
  int32_t IsProgramCompileRunning(int32_t channel) override { return 0; }
  int32_t IsGraphCompileRunning(int32_t channel) override { return 0; }
  int32_t IsProgramPrecompiled(int32_t channel) override { return 0; }
  int32_t GetGraphPathRecordCount() override { return 0; }
  int32_t IsProgramActive(int32_t channel) override { return 0; }
  int32_t IsCalledProgramActive(int32_t channel) override { return 0; }
  int32_t GetRapidMode(int32_t channel) override { return 0; }
  void SetRapidMode(int32_t channel, int32_t mode) override {}
  int32_t SaveInterruptionPoint(int32_t channel) override { return 0; }
  void RequestReturnToInterruption(int32_t channel) override {}
  int32_t GetRunResult(int32_t channel) override { return 0; }
  // -1 means no warning, as it means no alarm in the next method; 0 could be taken for a real
  // number.
  int32_t GetRunRefusalWarning(int32_t channel) override { return -1; }
  int32_t GetRunEmergencyAlarm(int32_t channel) override { return -1; }
  // Overwrites the caller's whole structure with defaults, so no position from an earlier call
  // remains in it. GetDisplayPosition does the same and also returns 0.
  void GetExecutionPosition(int32_t channel, ExecutionPosition* out) override {
    *out = ExecutionPosition{};
  }
  int32_t GetDisplayPosition(int32_t channel, ExecutionPosition* out) override {
    *out = ExecutionPosition{};
    return 0;
  }
  const char* GetProgramName(int32_t channel, int32_t slot) override { return nullptr; }
  // ---- menu view's own ----
  int32_t GetActiveTool(int32_t channel) override { return 0; }
  int32_t GetSpindleAxis(int32_t channel) override { return 0; }
  int32_t GetMachineAxis(int32_t channel, int32_t axis) override { return 0; }
  int32_t CheckSystemProgram(const char* name, const std::string& bytes) override { return 0; }
  // Counts the request and returns 0 without loading anything. The failedSlot output is left as
  // the caller set it.
  int32_t LoadPlcPrograms(int32_t channel, int32_t* failedSlot) override {
    ++plcLoads;
    return 0;
  }
  // Lets a test check that a screen asked for a reload, and how often; the channel is not
  // recorded.
  int32_t plcLoads = 0;  // the loads asked for
  void SetPlcEnabled(int32_t channel, bool on) override {}

  // ---- params view's own ----
  int32_t FindProgramFile(char* out, const char* folder, const char* name) override { return 0; }

  // ---- service view's own ----
  int32_t GetElapsedTime(int32_t channel) override { return 0; }
  bool IsPlcEnabled(int32_t channel) override { return false; }
  int32_t GetPlcPeriod(int32_t channel) override { return 0; }
  int32_t GetPlcToggleBit(int32_t channel) override { return 0; }
  int32_t GetPlcExecTime(int32_t channel) override { return 0; }
  int32_t GetPlcExecTimeMax(int32_t channel) override { return 0; }
  int32_t GetPlcLatency(int32_t channel) override { return 0; }
  int32_t GetPlcLatencyMax(int32_t channel) override { return 0; }
  void ResetPlcTimeMax(int32_t channel) override {}
  bool IsMacroLoaded(int32_t channel, int32_t n) override { return false; }
  int32_t GetSourceLineCount(int32_t channel, int32_t slot) override { return 0; }
  PathRecordQueue& PathRecords(int32_t channel) override { return pathRecords; }
  int32_t GetOperationCount(int32_t channel, CycleOperation op) override { return 0; }
  int32_t GetSimulatedTime(int32_t channel) override { return 0; }
  // Returns false and leaves text untouched, so a caller must go by the result and not by the
  // string.
  bool GetSourceLine(int32_t channel, int32_t slot, int32_t line, int32_t flag,
                     std::string& text) override {
    return false;
  }
  // Gives the interface's value for an unknown time, where 0 would read as a real figure.
  int32_t GetRunProgress(int32_t channel, const ExecutionPosition& position, int32_t line,
                         int32_t runningChannel) override {
    return kTimeUnknown;
  }

  // ---- dialogs view's own: the lines queued, each taken as the next line number ----
  std::vector<std::string> immediateLines;
  // Keeps its own copy of the text and returns the count after adding, so the first line gets 1
  // and the second 2. The channel is not stored, so lines sent to different channels end up in one
  // list in the order of the calls.
  int32_t PostImmediateLine(int32_t channel, const char* text) override {
    immediateLines.push_back(text);
    return static_cast<int32_t>(immediateLines.size());
  }

  // ---- manual views' own: no channel axis has a machine axis, plane X/Y and tool axis Z; the
  // channels command nothing ----
  int32_t GetCycleGNumberForKey(int32_t key) override { return 0; }
  int32_t SavePlane3D(int32_t channel) override { return 0; }
  int32_t AddFrameTransform(int32_t channel, int32_t list, double tx, double ty, double tz,
                            double rx, double ry, double rz) override {
    return 0;
  }
  // No letter is found on any channel, although the plane getters below do return axis indexes.
  int32_t GetAxisIndexOfLetter(int32_t channel, uint8_t letter) override { return -1; }
  // With the two getters that follow it forms a fixed layout: 0 and 1 span the plane and 2 is the
  // third axis. GetToolAxis also returns 2, so the tool stands at right angles to the plane.
  int32_t GetPlaneAxis1(int32_t channel) override { return 0; }
  int32_t GetPlaneAxis2(int32_t channel) override { return 1; }
  int32_t GetThirdAxis(int32_t channel) override { return 2; }
  // -1 means there is no fourth axis, so a screen must not use the result as an index.
  int32_t GetFourthAxis(int32_t channel) override { return -1; }
  int32_t GetToolAxis(int32_t channel) override { return 2; }
  int32_t GetSpindleSelect(int32_t channel) override { return -1; }
  double GetTargetPosition(int32_t channel, int32_t axis) override { return 0; }
  double GetRadiusCompensation(int32_t channel, int32_t axis) override { return 0; }
  // Machine and program coordinates coincide here: with no origin or correction applied, 12.5
  // comes back as 12.5.
  double MachineToProgramPosition(int32_t channel, int32_t axis, double value) override { return value; }
  // Starts no movement and records neither axis nor target. The position getters keep reading 0
  // afterwards, so a test cannot follow a jog through them.
  int32_t ManualMoveAxis(int32_t channel, int32_t mode, int32_t axis, double feed, double accTime,
                         double decTime, double target) override {
    return 0;
  }
  void TellManualLimitCut(int32_t channel) override {}
  int32_t GetActiveOrigin(int32_t channel) override { return 0; }
  int32_t GetCorrector(int32_t channel) override { return 0; }
  int32_t GetLengthCorrector(int32_t channel) override { return 0; }
  void SetCorrector(int32_t channel, int32_t d) override {}
  void SetLengthCorrector(int32_t channel, int32_t h) override {}
  void LoadCorrectorTables(int32_t channel) override {}
  void SelectAndSaveOrigin(int32_t channel, int32_t n) override {}
  void SetOriginToValue(int32_t channel, int32_t origin, int32_t axis, double value) override {}
  int32_t SaveOriginRotations(int32_t channel, int32_t origin, double angle) override { return 0; }
  // Returns no status bits and does not write to cycle, so the caller's variable keeps its earlier
  // value.
  uint32_t GetStatusBits(int32_t channel, int32_t* cycle) override { return 0; }
  int32_t GetPendingMFunction(int32_t channel) override { return 0; }
  // Stays 0 even after PostImmediateLine has taken a line. A test sees the line in immediateLines,
  // but its progress and end are not simulated.
  int32_t GetImmediateLineState(int32_t channel) override { return 0; }
  int32_t GetImmediateLineEnd(int32_t channel) override { return 0; }
  std::string GetImmediateRefusal(int32_t channel) override { return {}; }
  void ClearImmediateLineState(int32_t channel) override {}
  // Returns false without touching words, so the caller's array holds nothing usable after the
  // call.
  bool CompileImmediateWords(int32_t channel, int32_t isoNumber, const char* line, BlockWord* words
                             ) override {
    return false;
  }
  uint32_t ExecuteImmediateWord(int32_t channel, const BlockWord* block) override { return 0; }
  int32_t IsInterruptionSaved(int32_t channel) override { return 0; }
  void PrepareAxisReturn(int32_t channel, int32_t machineAxis) override {}
  void RestoreAxisReturnSettings(int32_t channel, int32_t machineAxis) override {}
  void ReturnAxisToInterruption(int32_t channel, int32_t machineAxis) override {}
  int32_t IsProgramExecuting(int32_t channel, int32_t slot) override { return 0; }
  void AddBreakpoint(int32_t channel, int32_t p, int32_t line) override {}
  void RemoveBreakpoint(int32_t channel, int32_t p, int32_t line) override {}
  void ClearBreakpoints(int32_t channel, int32_t p) override {}
  void ClearAllBreakpoints(int32_t channel) override {}
  int32_t IsBreakpoint(int32_t channel, int32_t p, int32_t line) override { return 0; }
  int32_t GetBreakpointCount(int32_t channel, int32_t p) override { return 0; }
  void DebugStep(int32_t channel, int32_t p) override {}
  void DebugRun(int32_t channel, int32_t p) override {}
  void DebugStop(int32_t channel, int32_t p) override {}
  int32_t GetDebugState(int32_t channel, int32_t p) override { return 0; }
  // The output is set to 0.0 before returning 0, so a caller that displays it regardless of the
  // result shows a defined number.
  int32_t ReadOperand(int32_t channel, uint8_t letter, uint8_t flags, double value, double* out,
                      int32_t code) override {
    *out = 0.0;
    return 0;
  }
  void Close(int32_t channel) override {}
  int32_t Init(int32_t channel, int32_t kind, int32_t isoNumber, int32_t pathFlag) override {
    return 0;
  }
  void ClearStatements(int32_t channel, int32_t slot) override {}
  void ClearBlocks(int32_t channel, int32_t slot) override {}
  // -1 stands for no block compiled, since 0 would be a valid block number. The compensation
  // reference is left unchanged.
  int32_t CompileLine(int32_t channel, int32_t slot, const char* text, int32_t line, int32_t block,
                      int32_t& compensation) override {
    return -1;
  }
  // Returns 0 words and leaves the array as it was; a caller has to go by the count.
  int32_t ReadBlockWords(int32_t channel, int32_t slot, int32_t block, int32_t first,
                         BlockWord* words, int32_t modal, const AxisRecord* records,
                         int32_t mode) override {
    return 0;
  }
  int32_t GetCycleErrorParameter(int32_t channel) override { return 0; }
  // The lock is handed to the caller and lasts as long as the returned object. The mutex is not
  // recursive, so a thread must release one lock before asking for another, even for a different
  // channel.
  std::unique_lock<std::mutex> LockImmediateSlot(int32_t channel) override {
    return std::unique_lock<std::mutex>(immediateSlot);
  }
  // Ignores channel and slot: a change made through one combination appears in all of them.
  CompiledProgram& Program(int32_t channel, int32_t slot) override { return *program; }
  int32_t GetActiveMacroNumber(int32_t channel) override { return 0; }
  void SetResumeDepth(int32_t channel, double depth) override {}
  void SetResumeHole(int32_t channel, int32_t hole) override {}
  void SetResumeHoles(int32_t channel, int32_t hole, int32_t row) override {}
  int32_t GetToolAxisDirection(int32_t channel) override { return 0; }
  double GetTargetPositionForView(int32_t channel, int32_t axis) override { return 0; }
  double GetToolLengthOffset(int32_t channel, int32_t axis) override { return 0; }
  double GetCorrectorLength1(int32_t channel, int32_t n) override { return 0; }
  double GetDisplayFeed(int32_t channel) override { return 0; }
  double GetPathFeedPerMinute(int32_t channel) override { return 0; }
  double GetSpindleSpeedWord(int32_t channel) override { return 0; }
  // Leaves x, y and z as they are, so points are drawn at the coordinates the screen passed in.
  // The snapshot variant below does the same.
  void TransformPointForDisplay(int32_t channel, double* x, double* y, double* z,
                                int32_t record) override {}
  void TransformPointThroughSnapshot(int32_t channel, double* x, double* y, double* z,
                                     int32_t snapshot) override {}

  // ---- frame view's own ----
  bool plcEnabled[3] = {true, true, true};  // the channels' PLC, by kind
  // Returned by reference from Source for every channel and slot, so lines a test puts in are seen
  // through all of them.
  ProgramSource source;                     // every slot's lines: none
  // Null, so no progress window is offered for any channel.
  void* GetProgressWindow(int32_t channel) override { return nullptr; }
  ProgramSource& Source(int32_t channel, int32_t slot) override { return source; }
};
