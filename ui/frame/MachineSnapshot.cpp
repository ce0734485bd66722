/*
 * Fills one MachineSnapshot from the CNC object for a screen refresh. TakeMachineSnapshot first
 * reads the execution position and the values that belong to it, then takes the scheduler lock and
 * runs the readers in turn. The readers share nothing but the channel and the output object.
 * ReadRun depends on the position stored beforehand, and the override selectors depend on the
 * first axis row that ReadAxes has just filled.
 */
#include "ui/frame/MachineSnapshot.h"

#include <cstring>

#include "core/CNC.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"
#include "platform/kernel/kernel.h"

namespace {

constexpr int32_t kFirstMFunctionVariable = 200;

// Fills all eight rows, whatever `rows` is. The channel's own values are read for each row, while
// the limits, following error and override need a machine axis and stay at their defaults without
// one.
void ReadAxes(IsoChannel& ch, const int32_t* machineAxes, int32_t rows, MachineSnapshot& out) {
  AXES_Module& axes = g_CNC.Axes();
  for (int32_t i = 0; i < MachineSnapshot::kAxes; ++i) {
    AxisReading& a = out.axes[i];
    a = AxisReading{};
    a.letter = ch.GetAxisLetter(i);
    a.target = ch.GetTargetPosition(i);
    a.deviation = ch.GetAxisDeviation(i);
    a.radiusCompensation = ch.GetRadiusCompensation(i);
    a.compensatedPlane = ch.GetCompensatedPlanePosition(i);
    a.outOfPosition = ch.IsAxisOutOfPosition(i) == 1;
    // The bound on i comes first, so the array is never read past `rows`. With rows = 3, rows 3 to
    // 7 get -1, as does an entry of CNC_AXES or above.
    const int32_t m = i < rows && machineAxes[i] < CNC_AXES ? machineAxes[i] : -1;
    a.machineAxis = m;
    if (m < 0) continue;
    a.followingError = axes.GetFollowingError(m);
    a.override = g_CNC.GetAxisOverride(m);
    a.atNegativeLimit = axes.IsAxisAtNegativeLimit(m) != 0;
    a.atPositiveLimit = axes.IsAxisAtPositiveLimit(m) != 0;
  }
  const int32_t m0 = out.axes[0].machineAxis;
  if (m0 >= 0) {
    out.overrideSelector = static_cast<int32_t>(axes.GetAxisParam(m0, axs::OVERRIDE));
    out.altOverrideSelector = static_cast<int32_t>(axes.GetAxisParam(m0, axs::ALT_OVERRIDE));
    // Selector 0 means no second selector: the override is then 0.0 and no selector is looked up.
    out.altOverride = out.altOverrideSelector != 0
                          ? g_CNC.GetOverrideFromSelector(out.altOverrideSelector)
                          : 0.0;
  }
}

void ReadModal(IsoChannel& ch, MachineSnapshot& out) {
  out.statusBits = ch.GetStatusBits(&out.activeCycle);
  out.toolAxisSign = ch.GetToolAxisDirection();
  out.planeAxis1 = ch.GetPlaneAxis1();
  out.planeAxis2 = ch.GetPlaneAxis2();
  out.thirdAxis = ch.GetThirdAxis();
  out.fourthAxis = ch.GetFourthAxis();
  out.planeExtraAxis = ch.GetPlaneExtraAxis();
  // k runs from 0 to 5, so the variables read are 200 to 205, in that order.
  for (int k = 0; k < 6; ++k) out.mFunctions[k] = ch.GetVariable(kFirstMFunctionVariable + k);
}

void ReadRun(IsoChannel& ch, MachineSnapshot& out) {
  out.cycleStarted = ch.IsCycleStarted() != 0;
  out.continuous = ch.IsContinuous() != 0;
  out.programActive = ch.IsProgramActive() != 0;
  out.waitingSpindle = ch.IsWaitingSpindleAtSpeed() != 0;
  out.commandLineQueued = ch.IsCommandLineQueued() != 0;
  out.rapidMode = ch.GetRapidMode();
  // Needs out.position, which TakeMachineSnapshot has filled before this reader runs.
  out.currentLine = ch.GetCurrentSourceLine(out.position);
  out.elapsedSeconds = ch.GetElapsedTime();
  out.loopRemaining = ch.GetLoopRemaining();
  out.pieceCount = ch.GetGenParam108();
  out.cycleScratch = ch.GetCycleScratchValue();
  out.timeMs = static_cast<uint32_t>(g_CNC.GetTimeMs());
}

void ReadFeeds(IsoChannel& ch, MachineSnapshot& out) {
  out.displayFeed = ch.GetDisplayFeed();
  out.pathFeed = ch.GetPathFeedPerMinute();
  out.spindleSpeedWord = ch.GetSpindleSpeedWord();
  out.spindleOverride = g_CNC.GetSpindleOverride();
  out.channelOverride = g_CNC.GetAxisOverride(ch.GetMachineAxis(0));
}

// Tool numbers count from 1 and records from 0: number 5 reads record 4. Number 0, a negative one,
// one above TOOL_RECORDS or a missing record gives an all-zero record. The result is a copy, so
// later tool changes do not reach the snapshot.
ToolRecord RecordOf(int32_t n) {
  ToolRecord r{};
  if (n >= 1 && n <= TOOL_RECORDS)
    if (const ToolRecord* t = g_CNC.GetToolRecord(n - 1)) std::memcpy(&r, t, sizeof r);
  return r;
}

void ReadTools(IsoChannel& ch, MachineSnapshot& out) {
  out.tool = ch.GetActiveTool();
  out.origin = ch.GetActiveOrigin();
  out.corrector = ch.GetCorrector();
  out.lengthCorrector = ch.GetLengthCorrector();
  // A negative number is raised to 0 for the channel's lookup only; RecordOf below gets the number
  // as it is and answers it with zeros.
  out.correctorRadius = ch.GetCorrectorRadius(out.corrector < 0 ? 0 : out.corrector);
  out.correctorLength = ch.GetCorrectorLength1(out.lengthCorrector < 0 ? 0 : out.lengthCorrector);
  out.radiusTool = RecordOf(out.corrector);
  out.lengthTool = RecordOf(out.lengthCorrector);
}

void ReadPlc(MachineSnapshot& out) {
  PLC_Module& plc = g_CNC.Plc();
  for (int32_t k = 0; k < MachineSnapshot::kPlcWords; ++k) out.plcWords[k] = plc.GetTemporary(k);
  out.flagByte3 = plc.GetFlagByte(3);
  out.loadWords[0] = plc.GetLoadWord(0);
  out.loadWords[1] = plc.GetLoadWord(1);
}

}  // namespace

// `rowMachineAxes` must hold at least `rows` entries. The operator's startKey is not written here,
// so it keeps the value the caller's object had.
void TakeMachineSnapshot(int32_t channel, const int32_t* rowMachineAxes, int32_t rows,
                         MachineSnapshot& out) {
  IsoChannel& ch = g_CNC.Iso().Channel(channel);
  out.channel = channel;
  // The channel's own locks first: nothing that waits runs inside the scheduler lock.
  ch.GetExecutionPosition(&out.position);
  out.calledProgram = ch.IsCalledProgramActive() == 1;
  // Uses the slot from the position just read, so it must follow that call.
  out.sourceLines = ch.GetSourceLineCount(out.position.slot);
  // Held until the function returns, so all the readers below run under one lock.
  krn::SchedulerGuard realTime;
  ReadAxes(ch, rowMachineAxes, rows, out);
  ReadModal(ch, out);
  ReadRun(ch, out);
  ReadFeeds(ch, out);
  ReadTools(ch, out);
  ReadPlc(out);
}
