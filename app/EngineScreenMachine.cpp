/*
 * Collects the state of one channel into a MachineSnapshot for the operator screens, and passes
 * their single requests on to the controller or one of its modules. TakeSnapshot first reads the
 * execution position and what depends on it, then takes the scheduler lock and lets the Read
 * functions fill separate parts of the same structure. ReadRun relies on the position stored
 * before the lock. The forwarding methods take no lock and check no range themselves, so values
 * that must belong to the same moment should come from the snapshot and not from several single
 * calls.
 */
#include "app/EngineScreenMachine.h"

#include <algorithm>
#include <cstring>

#include "core/CNC.h"
#include "core/GENM_Module.h"
#include "core/MATH_Module.h"
#include "core/ProductionLog.h"
#include "core/params/GeneralParams.h"
#include "io/can/CAN_Module.h"
#include "io/mlink/MLINK_Module.h"
#include "io/plc/PLC_Module.h"
#include "io/plc/PlcBits.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"
#include "platform/kernel/kernel.h"
#include "ui/frame/MachineSnapshot.h"

namespace {

// Number of the variable that goes into mFunctions[0]. ReadModal reads six in a row from here, so
// variables 200 to 205 land in entries 0 to 5.
constexpr int32_t kFirstMFunctionVariable = 200;

// Two numberings meet here: the calls on ch take the row number i, the calls on axes take the
// machine axis m that machineAxes gives for that row. Mixing them up would compile and show
// another axis's values.
void ReadAxes(CNC& cnc, IsoChannel& ch, const int32_t* machineAxes, int32_t rows,
              MachineSnapshot& out) {
  AXES_Module& axes = cnc.Axes();
  // Runs over the full table and not just over rows, so that rows past the caller's list are
  // refreshed too. They get the channel's values but no machine axis.
  for (int32_t i = 0; i < MachineSnapshot::kAxes; ++i) {
    AxisReading& a = out.axes[i];
    // The reset must come first: a row without a machine axis leaves the loop early, and a reused
    // snapshot would otherwise still show the following error, override and limits of its last
    // reading.
    a = AxisReading{};
    a.letter = ch.GetAxisLetter(i);
    a.target = ch.GetTargetPosition(i);
    a.deviation = ch.GetAxisDeviation(i);
    a.radiusCompensation = ch.GetRadiusCompensation(i);
    a.compensatedPlane = ch.GetCompensatedPlanePosition(i);
    // Only an answer of exactly 1 counts here, while the limit flags below accept any nonzero
    // answer.
    a.outOfPosition = ch.IsAxisOutOfPosition(i) == 1;
    // GetSpindleAxis is compared with the row number, so it is an axis index within the channel
    // and not a machine axis.
    a.spindle = i == ch.GetSpindleAxis();
    // The test on rows comes first, so machineAxes is not read past its end: with rows = 3, row 3
    // gets -1 without touching machineAxes[3]. An entry of CNC_AXES or more also becomes -1. Users
    // of machineAxis should test for below zero, as the next line does.
    const int32_t m = i < rows && machineAxes[i] < CNC_AXES ? machineAxes[i] : -1;
    a.machineAxis = m;
    // Keeps a negative number from being used as an axis index in the calls below; the
    // machine-side fields stay at their reset values.
    if (m < 0) continue;
    a.followingError = axes.GetFollowingError(m);
    a.override = cnc.GetAxisOverride(m);
    a.atNegativeLimit = axes.IsAxisAtNegativeLimit(m) != 0;
    a.atPositiveLimit = axes.IsAxisAtPositiveLimit(m) != 0;
  }
  // The selectors are read from the machine axis of row 0 alone. If that row has none, the three
  // fields below are not written and keep what the caller's structure held.
  const int32_t m0 = out.axes[0].machineAxis;
  if (m0 >= 0) {
    // Axis settings are stored as double, so the selector is cut to a whole number: 2.0 gives 2.
    out.overrideSelector = static_cast<int32_t>(axes.GetAxisParam(m0, axs::OVERRIDE));
    out.altOverrideSelector = static_cast<int32_t>(axes.GetAxisParam(m0, axs::ALT_OVERRIDE));
    // Selector 0 means that no alternative override is chosen, and the field is then set to 0.0
    // without a lookup. A selector of 2 would ask for the override of selector 2.
    out.altOverride =
        out.altOverrideSelector != 0 ? cnc.GetOverrideFromSelector(out.altOverrideSelector) : 0.0;
  }
}

// Copies the channel's modal state: the status bits, the axes that make up the plane, and the
// block of M function variables.
void ReadModal(IsoChannel& ch, MachineSnapshot& out) {
  // One call serves two fields: the bits come back as the result, and the active cycle goes
  // through the pointer.
  out.statusBits = ch.GetStatusBits(&out.activeCycle);
  out.toolAxisSign = ch.GetToolAxisDirection();
  out.planeAxis1 = ch.GetPlaneAxis1();
  out.planeAxis2 = ch.GetPlaneAxis2();
  out.thirdAxis = ch.GetThirdAxis();
  out.fourthAxis = ch.GetFourthAxis();
  out.planeExtraAxis = ch.GetPlaneExtraAxis();
  for (int k = 0; k < 6; ++k) out.mFunctions[k] = ch.GetVariable(kFirstMFunctionVariable + k);
}

// Needs out.position to be filled already, which TakeSnapshot does before it takes the lock. The
// channel's integer answers become bool here, with any nonzero value as true.
void ReadRun(CNC& cnc, IsoChannel& ch, MachineSnapshot& out) {
  out.cycleStarted = ch.IsCycleStarted() != 0;
  out.continuous = ch.IsContinuous() != 0;
  out.programActive = ch.IsProgramActive() != 0;
  out.waitingSpindle = ch.IsWaitingSpindleAtSpeed() != 0;
  out.commandLineQueued = ch.IsCommandLineQueued() != 0;
  out.rapidMode = ch.GetRapidMode();
  // The line is looked up for the position stored in this snapshot, so line and position agree
  // even if the program has moved on since that position was read.
  out.currentLine = ch.GetCurrentSourceLine(out.position);
  out.elapsedSeconds = ch.GetElapsedTime();
  out.loopRemaining = ch.GetLoopRemaining();
  out.pieceCount = ch.GetGenParam108();
  out.cycleScratch = ch.GetCycleScratchValue();
  // The millisecond count is signed at its source. As unsigned, -1 becomes 4294967295, and the
  // difference of two readings stays correct when the count passes the signed limit.
  out.timeMs = static_cast<uint32_t>(cnc.GetTimeMs());
}

// The feeds and the speed word come from the channel, the overrides from the controller.
void ReadFeeds(CNC& cnc, IsoChannel& ch, MachineSnapshot& out) {
  out.displayFeed = ch.GetDisplayFeed();
  out.pathFeed = ch.GetPathFeedPerMinute();
  out.spindleSpeedWord = ch.GetSpindleSpeedWord();
  out.spindleOverride = cnc.GetSpindleOverride();
  // The override of the channel's first axis stands for the whole channel. Its machine axis comes
  // from the channel's own mapping, not from the row list the screen passed in.
  out.channelOverride = cnc.GetAxisOverride(ch.GetMachineAxis(0));
}

// Turns a tool number, which counts from 1, into a record index, which counts from 0, and returns
// a copy. Number 1 reads record 0 and number TOOL_RECORDS reads the last one. Zero, a negative
// number, a number above the range or a null record gives a zeroed record.
ToolRecord RecordOf(CNC& cnc, int32_t n) {
  // Cleared up front because each failing case simply falls through to the return.
  ToolRecord r{};
  if (n >= 1 && n <= TOOL_RECORDS)
    if (const ToolRecord* t = cnc.GetToolRecord(n - 1)) std::memcpy(&r, t, sizeof r);
  return r;
}

// The corrector numbers are stored as the channel gives them, even when negative; only the lookups
// that follow replace or reject such a number.
void ReadTools(CNC& cnc, IsoChannel& ch, MachineSnapshot& out) {
  out.tool = ch.GetActiveTool();
  out.origin = ch.GetActiveOrigin();
  out.corrector = ch.GetCorrector();
  out.lengthCorrector = ch.GetLengthCorrector();
  // A negative number is looked up as corrector 0. With corrector -1 the radius is that of
  // corrector 0, while radiusTool below is a zeroed record, because RecordOf gets the number
  // unchanged.
  out.correctorRadius = ch.GetCorrectorRadius(out.corrector < 0 ? 0 : out.corrector);
  out.correctorLength = ch.GetCorrectorLength1(out.lengthCorrector < 0 ? 0 : out.lengthCorrector);
  // The radius side and the length side have their own numbers, so the two records can differ:
  // corrector 5 with length corrector 7 copies records 4 and 6.
  out.radiusTool = RecordOf(cnc, out.corrector);
  out.lengthTool = RecordOf(cnc, out.lengthCorrector);
}

// Copies the PLC values that the screens show, so that they belong to the same locked moment as
// the axes and the program state.
void ReadPlc(CNC& cnc, MachineSnapshot& out) {
  PLC_Module& plc = cnc.Plc();
  // The index is the same on both sides: plcWords[k] is temporary k, starting from 0.
  for (int32_t k = 0; k < MachineSnapshot::kPlcWords; ++k) out.plcWords[k] = plc.GetTemporary(k);
  out.flagByte3 = plc.GetFlagByte(3);
  out.loadWords[0] = plc.GetLoadWord(0);
  out.loadWords[1] = plc.GetLoadWord(1);
  // Either source counts as the start key being pressed. The flag is looked at only when the input
  // is off.
  out.startKey = plcbit::Input(plc, plcbit::kStartInput) || plcbit::Flag(plc, plcbit::kStartFlag);
}

}  // namespace

// Call it without holding the scheduler lock, since the first reads may wait. rowMachineAxes must
// have an entry for each row below rows, up to the size of the axis table; a negative entry marks
// a row without a machine axis.
void EngineScreenMachine::TakeSnapshot(int32_t channel, const int32_t* rowMachineAxes, int32_t rows,
                                       MachineSnapshot& out) {
  // The channel number is used as given, with no range check here.
  IsoChannel& ch = m_Cnc.Iso().Channel(channel);
  out.channel = channel;
  // The channel's own locks first: nothing that waits runs inside the scheduler lock.
  ch.GetExecutionPosition(&out.position);
  // Only an answer of exactly 1 is taken as a called program running.
  out.calledProgram = ch.IsCalledProgramActive() == 1;
  // Must follow the read of the execution position, because that read supplies the slot.
  out.sourceLines = ch.GetSourceLineCount(out.position.slot);
  // Held until the function returns, so that everything below belongs to one moment. A new read
  // that may wait has to go above this line; one that must match the axes or the PLC goes below
  // it.
  krn::SchedulerGuard realTime;
  ReadAxes(m_Cnc, ch, rowMachineAxes, rows, out);
  ReadModal(ch, out);
  ReadRun(m_Cnc, ch, out);
  ReadFeeds(m_Cnc, ch, out);
  ReadTools(m_Cnc, ch, out);
  ReadPlc(m_Cnc, out);
}

// The calls with a PlcBit go through the plcbit helpers; those with a byte and a bit number hand
// the numbers straight to the PLC module.
bool EngineScreenMachine::Flag(const PlcBit& bit) { return plcbit::Flag(m_Cnc.Plc(), bit); }
bool EngineScreenMachine::Input(const PlcBit& bit) { return plcbit::Input(m_Cnc.Plc(), bit); }
int32_t EngineScreenMachine::GetInputBit(int32_t byte, int32_t bit) {
  return m_Cnc.Plc().GetInputBit(byte, bit);
}
int32_t EngineScreenMachine::GetHardwareInputBit(int32_t byte, int32_t bit) {
  return m_Cnc.Plc().GetHardwareInputBit(byte, bit);
}
int32_t EngineScreenMachine::GetFlagBit(int32_t byte, int32_t bit) {
  return m_Cnc.Plc().GetFlagBit(byte, bit);
}
void EngineScreenMachine::SetFlagBit(int32_t byte, int32_t bit, int32_t value) {
  m_Cnc.Plc().SetFlagBit(byte, bit, value);
}
int32_t EngineScreenMachine::GetFlagByte(int32_t byte) { return m_Cnc.Plc().GetFlagByte(byte); }
int32_t EngineScreenMachine::GetFmdBit(int32_t byte, int32_t bit) {
  return m_Cnc.Plc().GetFmdBit(byte, bit);
}
void EngineScreenMachine::SetFmdBit(int32_t byte, int32_t bit, int32_t value) {
  m_Cnc.Plc().SetFmdBit(byte, bit, value);
}
int32_t EngineScreenMachine::GetPhysicalOutputBit(int32_t byte, int32_t bit) {
  return m_Cnc.Plc().GetPhysicalOutputBit(byte, bit);
}
// The enable argument comes first, before byte and bit, unlike in SetFlagBit. All four are plain
// integers, so a wrong order compiles.
void EngineScreenMachine::ForceInputBit(int32_t enable, int32_t byte, int32_t bit, int32_t value) {
  m_Cnc.Plc().ForceInputBit(enable, byte, bit, value);
}
void EngineScreenMachine::ForceOutputBit(int32_t enable, int32_t byte, int32_t bit, int32_t value) {
  m_Cnc.Plc().ForceOutputBit(enable, byte, bit, value);
}
int32_t EngineScreenMachine::IsInputForced(int32_t byte, int32_t bit) {
  return m_Cnc.Plc().IsInputForced(byte, bit);
}
int32_t EngineScreenMachine::GetOutputForce(int32_t byte, int32_t bit) {
  return m_Cnc.Plc().GetOutputForce(byte, bit);
}
int32_t EngineScreenMachine::GetTemporary(int32_t index) { return m_Cnc.Plc().GetTemporary(index); }
void EngineScreenMachine::SetTemporary(int32_t index, int32_t value) {
  m_Cnc.Plc().SetTemporary(index, value);
}
int32_t EngineScreenMachine::GetModeWord() { return m_Cnc.Plc().GetModeWord(); }
int32_t EngineScreenMachine::GetSelectedAxis() { return m_Cnc.Plc().GetSelectedAxis(); }
int32_t EngineScreenMachine::GetTemperature() { return m_Cnc.Plc().GetTemperature(); }
void EngineScreenMachine::StartTimer(int32_t index, int32_t ms) {
  m_Cnc.Plc().StartTimer(index, ms);
}
void EngineScreenMachine::ResetTimer(int32_t index) { m_Cnc.Plc().ResetTimer(index); }
int32_t EngineScreenMachine::GetTimerValue(int32_t index) {
  return m_Cnc.Plc().GetTimerValue(index);
}
int32_t EngineScreenMachine::GetTimerStatus(int32_t index) {
  return m_Cnc.Plc().GetTimerStatus(index);
}
void EngineScreenMachine::PresetMFunction(int32_t index, int32_t value) {
  m_Cnc.Plc().PresetMFunction(index, value);
}
void EngineScreenMachine::ResetMFunction(int32_t index) { m_Cnc.Plc().ResetMFunction(index); }
uint32_t EngineScreenMachine::GetMFunctionValue(int32_t index) {
  return m_Cnc.Plc().GetMFunctionValue(index);
}
int32_t EngineScreenMachine::GetMFunctionStatus(int32_t index) {
  return m_Cnc.Plc().GetMFunctionStatus(index);
}
// The axis is a machine axis and the id one of the axs numbers, as in ReadAxes, which reads
// axs::OVERRIDE this way. The value is a double even for settings that are whole numbers.
double EngineScreenMachine::GetAxisParam(int32_t axis, int32_t id) {
  return m_Cnc.Axes().GetAxisParam(axis, id);
}
void EngineScreenMachine::SetAxisParam(int32_t axis, int32_t id, double value) {
  m_Cnc.Axes().SetAxisParam(axis, id, value);
}
int32_t EngineScreenMachine::IsChannelMode() { return m_Cnc.Axes().IsChannelMode(); }
double EngineScreenMachine::GetAxisPosition(int32_t axis) {
  return m_Cnc.Axes().GetAxisPosition(axis);
}
double EngineScreenMachine::GetAxisActualPosition(int32_t axis) {
  return m_Cnc.Axes().GetAxisActualPosition(axis);
}
// The same reading that ReadAxes puts in the snapshot, but taken without the lock, so it may be
// from a later moment than the snapshot on screen.
double EngineScreenMachine::GetFollowingError(int32_t axis) {
  return m_Cnc.Axes().GetFollowingError(axis);
}
double EngineScreenMachine::GetCorrectionTotal(int32_t axis) {
  return m_Cnc.Axes().GetCorrectionTotal(axis);
}
int32_t EngineScreenMachine::GetQueuedSegmentCount(int32_t axis) {
  return m_Cnc.Axes().GetQueuedSegmentCount(axis);
}
int32_t EngineScreenMachine::IsAxisMoving(int32_t axis) { return m_Cnc.Axes().IsAxisMoving(axis); }
void EngineScreenMachine::PresetAxisPosition(int32_t axis, double value) {
  m_Cnc.Axes().PresetAxisPosition(axis, value);
}
void EngineScreenMachine::StopAxis(int32_t axis) { m_Cnc.Axes().StopAxis(axis); }
int32_t EngineScreenMachine::ResetAxis(int32_t axis) { return m_Cnc.Axes().ResetAxis(axis); }
double EngineScreenMachine::LimitFeedForOpenGuard(double feed) {
  return m_Cnc.Axes().LimitFeedForOpenGuard(feed);
}
int32_t EngineScreenMachine::StartAxisCoupling(int32_t slot, int32_t slave, int32_t source,
                                               double num, double den) {
  return m_Cnc.Axes().StartAxisCoupling(slot, slave, source, num, den);
}
void EngineScreenMachine::StopAxisCoupling(int32_t slot, int32_t axis) {
  m_Cnc.Axes().StopAxisCoupling(slot, axis);
}
// A parameter is addressed by file, index and number together. Setting, saving and applying are
// separate calls, and nothing in this class chains them for the screen.
double EngineScreenMachine::GetParam(int32_t file, int32_t index, int32_t number) {
  return m_Cnc.GetParam(file, index, number);
}
void EngineScreenMachine::SetParam(int32_t file, int32_t index, int32_t number, double value) {
  m_Cnc.SetParam(file, index, number, value);
}
int32_t EngineScreenMachine::SaveParamFile(int32_t file) { return m_Cnc.SaveParamFile(file); }
void EngineScreenMachine::ApplyParamFile(int32_t file) { m_Cnc.ApplyParamFile(file); }
double EngineScreenMachine::GetAppliedParam(int32_t file, int32_t index, int32_t number) {
  return m_Cnc.GetAppliedParam(file, index, number);
}
bool EngineScreenMachine::AreAxesStarted() { return m_Cnc.AreAxesStarted(); }
void EngineScreenMachine::SetDefaultParams(int32_t file) { m_Cnc.SetDefaultParams(file); }
int32_t EngineScreenMachine::ConvertOldParamFile() { return m_Cnc.ConvertOldParamFile(); }
void EngineScreenMachine::PostCycleStart(int32_t channel) { m_Cnc.PostCycleStart(channel); }
void EngineScreenMachine::PostCycleStop(int32_t channel) { m_Cnc.PostCycleStop(channel); }
void EngineScreenMachine::PostCycleHold(int32_t channel) { m_Cnc.PostCycleHold(channel); }
void EngineScreenMachine::PostInternalEmergency() { m_Cnc.PostInternalEmergency(); }
void EngineScreenMachine::StartMachineCycle() { m_Cnc.StartMachineCycle(); }
int32_t EngineScreenMachine::IsEmergency() { return m_Cnc.IsEmergency(); }
int32_t EngineScreenMachine::IsPlcSynchronous() { return m_Cnc.IsPlcSynchronous(); }
int32_t EngineScreenMachine::IsChannelFree(int32_t channel) {
  return m_Cnc.Genm().IsChannelFree(channel);
}
void EngineScreenMachine::SetChannelToolNumber(int32_t channel, int32_t tool) {
  m_Cnc.Genm().SetChannelToolNumber(channel, tool);
}
void EngineScreenMachine::StopAllSpindles() { m_Cnc.Genm().StopAllSpindles(); }
void EngineScreenMachine::ExecM16FromManual(int32_t channel) {
  m_Cnc.Genm().ExecM16FromManual(channel);
}
void EngineScreenMachine::PostEvent10011(int32_t channel) { m_Cnc.PostEvent10011(channel); }
void EngineScreenMachine::PostEvent10012(int32_t channel) { m_Cnc.PostEvent10012(channel); }
void EngineScreenMachine::IncreaseSoftPot1() { m_Cnc.IncreaseSoftPot1(); }
void EngineScreenMachine::DecreaseSoftPot1() { m_Cnc.DecreaseSoftPot1(); }
void EngineScreenMachine::IncreaseSoftPot2() { m_Cnc.IncreaseSoftPot2(); }
void EngineScreenMachine::DecreaseSoftPot2() { m_Cnc.DecreaseSoftPot2(); }
double EngineScreenMachine::GetOverride(int32_t i) { return m_Cnc.GetOverride(i); }
void EngineScreenMachine::SetOverride(int32_t i, double percent) { m_Cnc.SetOverride(i, percent); }
double EngineScreenMachine::GetAxisOverride(int32_t axis) { return m_Cnc.GetAxisOverride(axis); }
char EngineScreenMachine::GetAxisLetter(int32_t axis) { return m_Cnc.GetAxisLetter(axis); }
int32_t EngineScreenMachine::GetAxisRpm(int32_t axis) { return m_Cnc.GetAxisRpm(axis); }
// Passes on the MATH module's pointer and not a copy, and takes no lock for the time the screen
// uses it.
Plane3DData* EngineScreenMachine::GetPlane3DData() { return m_Cnc.Math().GetPlane3DData(); }
// The two angles come back through the references; the returned integer is the module's own
// answer, passed on unchanged.
int32_t EngineScreenMachine::Plane3DFromPoints(double& rotX, double& rotY) {
  return m_Cnc.Math().Plane3DFromPoints(rotX, rotY);
}
// Takes the record index, which counts from 0: tool number 1 is record 0, as in RecordOf. The
// result can be null there and must be checked here too.
ToolRecord* EngineScreenMachine::GetToolRecord(int32_t record) {
  return m_Cnc.GetToolRecord(record);
}
int32_t EngineScreenMachine::SaveToolFile(int32_t record) { return m_Cnc.SaveToolFile(record); }
int32_t EngineScreenMachine::GetTimeMs() { return m_Cnc.GetTimeMs(); }
// By the rule that TakeSnapshot keeps, a wait like this does not belong inside a
// krn::SchedulerGuard.
void EngineScreenMachine::WaitMs(int32_t ms) { m_Cnc.WaitMs(ms); }
// Gives a reference, so a screen that needs values that stay put must copy them.
const MachineTime& EngineScreenMachine::Time() { return m_Cnc.Time(); }
Maintenance* EngineScreenMachine::GetMaintenance() { return m_Cnc.GetMaintenance(); }
WarmUpCheck* EngineScreenMachine::GetWarmUpCheck() { return m_Cnc.GetWarmUpCheck(); }
// Any nonzero answer of the production log counts as started.
bool EngineScreenMachine::IsProductionStarted() { return m_Cnc.Production().IsProdStarted() != 0; }
void EngineScreenMachine::LogProductionEvent(int32_t event, int32_t value) {
  m_Cnc.Production().LogEvent(event, value);
}
void EngineScreenMachine::RegisterThread(uint32_t handle, const char* name) {
  m_Cnc.RegisterThread(handle, name);
}
void EngineScreenMachine::UnregisterThread(uint32_t handle) { m_Cnc.UnregisterThread(handle); }
uint32_t EngineScreenMachine::GetRegisteredThreadId(int32_t slot) {
  return m_Cnc.GetRegisteredThreadId(slot);
}
const char* EngineScreenMachine::GetRegisteredThreadName(int32_t slot) {
  return m_Cnc.GetRegisteredThreadName(slot);
}
int32_t EngineScreenMachine::GetThreadStackUse(uint32_t handle, uintptr_t* base, uint32_t* size,
                                               uint32_t* used) {
  return m_Cnc.GetThreadStackUse(handle, base, size, used);
}
FILE* EngineScreenMachine::OpenUnicodeFile(const char* path, const char* mode) {
  return m_Cnc.OpenUnicodeFile(path, mode);
}
wchar_t* EngineScreenMachine::ReadUnicodeLine(wchar_t* buffer, int32_t max, FILE* file) {
  return m_Cnc.ReadUnicodeLine(buffer, max, file);
}
int32_t EngineScreenMachine::IsUsbKeyInserted() { return m_Cnc.IsUsbKeyInserted(); }
void EngineScreenMachine::WriteStartUpLog(int32_t level, const char* text) {
  m_Cnc.WriteStartUpLog(level, text);
}
int32_t EngineScreenMachine::HasStartupErrors() { return m_Cnc.HasStartupErrors(); }
int32_t EngineScreenMachine::GetTickLatency() { return m_Cnc.GetTickLatency(); }
int32_t EngineScreenMachine::GetTickLatencyMin() { return m_Cnc.GetTickLatencyMin(); }
int32_t EngineScreenMachine::GetTickLatencyMax() { return m_Cnc.GetTickLatencyMax(); }
void EngineScreenMachine::ResetTickLatencyMin() { m_Cnc.ResetTickLatencyMin(); }
void EngineScreenMachine::ResetTickLatencyMax() { m_Cnc.ResetTickLatencyMax(); }
int32_t EngineScreenMachine::GetTickEventAverage() { return m_Cnc.GetTickEventAverage(); }
int32_t EngineScreenMachine::GetCycleExecTime() { return m_Cnc.GetCycleExecTime(); }
int32_t EngineScreenMachine::GetCycleExecTimeMax() { return m_Cnc.GetCycleExecTimeMax(); }
void EngineScreenMachine::ResetCycleExecTimeMax() { m_Cnc.ResetCycleExecTimeMax(); }
int32_t EngineScreenMachine::GetTraceWriteIndex() { return m_Cnc.GetTraceWriteIndex(); }
const TraceSample* EngineScreenMachine::GetTraceSample(int32_t i) {
  return m_Cnc.GetTraceSample(i);
}
const TraceSample* EngineScreenMachine::GetTraceSample2(int32_t i) {
  return m_Cnc.GetTraceSample2(i);
}
const TraceSample* EngineScreenMachine::GetTraceSample3(int32_t i) {
  return m_Cnc.GetTraceSample3(i);
}
void EngineScreenMachine::StartTrace3(int32_t axis1, int32_t axis2, int32_t axis3) {
  m_Cnc.StartTrace3(axis1, axis2, axis3);
}
void EngineScreenMachine::StopTrace() { m_Cnc.StopTrace(); }
int32_t EngineScreenMachine::GetCanConfigState() { return m_Cnc.GetCanConfigState(); }
// Fills a local table first and then copies all of it out. The caller's array must have room for
// CAN_NODES entries, because no size is passed and the copy writes that many.
void EngineScreenMachine::CopyCanNodes(CanNode* nodes) {
  CanNode all[CAN_NODES];
  m_Cnc.Can().CopyNodes(all);
  std::copy(all, all + CAN_NODES, nodes);
}
void EngineScreenMachine::ResetCanNodeMaxTimes() { m_Cnc.Can().ResetNodeMaxTimes(); }
bool EngineScreenMachine::IsMLinkConfigured() { return m_Cnc.IsMLinkConfigured(); }
uint32_t EngineScreenMachine::GetMLinkFlags() { return m_Cnc.GetMLinkFlags(); }
int32_t EngineScreenMachine::RestartMLink() { return m_Cnc.RestartMLink(); }
MLINK_NetStatus EngineScreenMachine::MLinkStatus() { return m_Cnc.MLinkStatus(); }
// Returned by value: changing the result does not change the settings in the module.
MLinkMasterSettings EngineScreenMachine::GetMLinkMasterSettings() {
  return m_Cnc.MLink().GetMasterSettings();
}
// Ends all connections of the module, not a chosen one.
void EngineScreenMachine::DisconnectMLink() { m_Cnc.MLink().DisconnectAll(); }
