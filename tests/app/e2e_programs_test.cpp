// The running machine end to end: homing and the demo programs from a panel cycle start.
//
// The tests run in the order written: the homing first, then each demo program of C:\ISO on
// ISO 1, each started from the operator panel and watched while it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "core/GENM_Module.h"
#include "motion/AxisHoming.h"
#include "tests/app/E2eOperator.h"
#include "ui/menu/ServiceScreen.h"

namespace {

using namespace e2e;

constexpr int kAxes = 3;  // X, Y, Z; the spindle is machine axis 3
constexpr double kInPosition = 0.05;  // the drives' in-position band (AXIS 18), mm

// PLC outputs the M functions drive (the PLC image; PLC byte n is machine output byte n - 1).
struct OutputBit {
  int byte, bit;
};
constexpr OutputBit kCoolantM8{1, 5};
constexpr OutputBit kSpindleCw{1, 6};
constexpr OutputBit kSpindleCcw{1, 7};

bool MachineOut(OutputBit o) { return RunningMachine::MachineOutput(o.byte - 1, o.bit); }

double Axis(int axis, int n) { return g_CNC.GetParam(PAR_AXIS, axis, n); }

// What one run showed: whether it reached the end of its program, the result when the operator
// then ended it, the travel of each axis on the simulated machine, and the spindle and coolant
// outputs seen on while it ran.
struct RunRecord {
  bool atEnd = false;       // stood at its end (M30: flag 0.6, cycle stopped, block 0)
  bool outputsOff = false;  // spindle and coolant off on the terminals at the end
  int result = -1;          // after the operator's abort
  bool endMarkCleared = false;
  double low[kAxes], high[kAxes];
  bool spindleSeen = false, coolantSeen = false;
  int toolBefore = 0;
  int restarts = 0;  // cycle starts given while the run held
  std::string heldLine;  // the message line while the run held for the tool change
};

bool SpindleAndCoolantOff() {
  return !MachineOut(kSpindleCw) && !MachineOut(kSpindleCcw) && !MachineOut(kCoolantM8);
}

// Tracks the travel and outputs of a run that is going on; a run held before its end (the
// manual tool change) is started again from the panel. True when the condition came in time.
bool WatchRun(RunRecord& r, const std::function<bool()>& until, double seconds) {
  return RunningMachine::WaitFor(
      [&] {
        for (int a = 0; a < kAxes; ++a) {
          double p = Machine().SimPosition(a);
          r.low[a] = std::min(r.low[a], p);
          r.high[a] = std::max(r.high[a], p);
        }
        r.spindleSeen |= MachineOut(kSpindleCw);
        r.coolantSeen |= MachineOut(kCoolantM8);
        if (RunningMachine::HeldBeforeEnd()) {
          ++r.restarts;
          // The window shows what the change's macro posted a moment after the cycle stopped.
          RunningMachine::WaitFor(
              [] { return g_MainFrame.GetMessageLine().rfind("CHANGE TO TOOL", 0) == 0; }, 5.0);
          r.heldLine = g_MainFrame.GetMessageLine();
          RunningMachine::Restart();
        }
        return until();
      },
      seconds);
}

// The record of a run about to start: the tool before it, and the axes' span from where they
// stand.
RunRecord RecordFromHere() {
  RunRecord r;
  r.toolBefore = g_CNC.Genm().GetChannelToolNumber(CH_ISO1);
  for (int a = 0; a < kAxes; ++a) r.low[a] = r.high[a] = Machine().SimPosition(a);
  return r;
}

// Compiles the program, starts it from the panel and waits until it stands at its end; then the
// operator ends the run.
RunRecord RunDemo(const std::string& name, double seconds = 120.0) {
  RunRecord r = RecordFromHere();
  if (!RunningMachine::Compile(name) || !RunningMachine::CycleStart()) return r;
  IsoChannel& ch = RunningMachine::Iso1();
  WatchRun(
      r, [&] { return RunningMachine::AtProgramEnd() || ch.IsProgramActive() == 0; }, seconds);
  r.atEnd = RunningMachine::AtProgramEnd();
  // The terminals follow the remote unit's next exchange.
  r.outputsOff = RunningMachine::WaitFor(SpindleAndCoolantOff, 5.0);
  r.result = RunningMachine::EndRun();
  r.endMarkCleared = !RunningMachine::PlcFlag(0, 6);
  return r;
}

// The run stood at the end of its program with spindle and coolant off, then the operator ended
// it; a change to another tool held the run once for the operator.
void ExpectEndedWithTool(const RunRecord& r, int tool) {
  EXPECT_TRUE(r.atEnd) << "the run did not reach the end of its program: "
                       << RunningMachine::EmergencyState() << " message \""
                       << g_MainFrame.GetMessageLine() << "\"";
  EXPECT_TRUE(r.outputsOff);
  EXPECT_EQ(r.result, e2e::kResultEnded);
  EXPECT_TRUE(r.endMarkCleared);
  EXPECT_EQ(r.restarts, r.toolBefore != tool ? 1 : 0);
  EXPECT_EQ(g_CNC.Genm().GetChannelToolNumber(CH_ISO1), tool);
  // While the run held, the line asked for this tool alone (an earlier change's message stayed
  // in front of it, "CHANGE TO TOOL 1 (1-2)"); the done change took its message away.
  char asked[32];
  std::snprintf(asked, sizeof asked, "CHANGE TO TOOL%3d", tool);  // DSP ...,3,0,[P105]
  if (r.restarts) {
    EXPECT_EQ(r.heldLine.rfind(asked, 0), 0u) << r.heldLine;
    EXPECT_EQ(r.heldLine.find(" ("), std::string::npos) << r.heldLine;
  }
  EXPECT_EQ(g_MainFrame.GetMessageLine().find("CHANGE TO TOOL"), std::string::npos)
      << g_MainFrame.GetMessageLine();
}

// Length of a tool of the table (tool n is record n - 1).
double ToolLength(int tool) { return g_CNC.GetToolRecord(tool - 1)->LEN1; }

// The machine stands at the program's last targets, within the in-position band, as the drives
// and the control see it. The homing makes the machine coordinates the programmed ones; the
// tool's length lifts Z.
void ExpectStandsAt(const double (&target)[kAxes], int tool) {
  for (int a = 0; a < kAxes; ++a) {
    SCOPED_TRACE(a);
    double expected = target[a] + (a == 2 ? ToolLength(tool) : 0.0);
    EXPECT_NEAR(Machine().SimPosition(a), expected, kInPosition);
    EXPECT_NEAR(RunningMachine::Position(a), expected, kInPosition);
  }
}

// No axis went beyond its software limits (AXIS 7 .. AXIS 6) while the program ran.
void ExpectInsideSoftLimits(const RunRecord& r) {
  for (int a = 0; a < kAxes; ++a) {
    SCOPED_TRACE(a);
    EXPECT_GE(r.low[a], Axis(a, 7) - kInPosition);
    EXPECT_LE(r.high[a], Axis(a, 6) + kInPosition);
  }
}

// A demo program run to its end with the tool, where it stands at the target inside the soft
// limits: the run's record.
RunRecord RunDemoEndingAt(const std::string& name, int tool, const double (&target)[kAxes]) {
  RunRecord r = RunDemo(name);
  ExpectEndedWithTool(r, tool);
  ExpectStandsAt(target, tool);
  ExpectInsideSoftLimits(r);
  return r;
}

class E2ePrograms : public MachineUpTest {};

// The homing of all axes from the main menu's key 1 "Reset|Axes|(Home)", confirmed with the
// confirm key (F9), staying on the top menu as an operator does: M18 on ISO 1 for each axis of
// GEN 72 ff., the home cam, the marker, the preset to the reference value (AXIS 48), and then the
// manual screen.
TEST_F(E2ePrograms, HomingReferencesEveryAxis) {
  ASSERT_TRUE(RunningMachine::WaitFor([] { return RunningMachine::CurrentScreenIs<ServiceScreen>(); }, 10.0));
  ASSERT_TRUE(ConfirmHomingFromMainMenu(10.0));
  ASSERT_TRUE(RunningMachine::WaitFor([] { return !InFront<ConfirmDialog>(); }, 10.0));
  ASSERT_TRUE(RunningMachine::WaitFor([] { return RunningMachine::PlcFlag(3, 5); }, 10.0));
  ASSERT_TRUE(RunningMachine::WaitFor([] { return !RunningMachine::PlcFlag(3, 5); }, 90.0))
      << "the homing did not end";
  EXPECT_TRUE(RunningMachine::AxesHomed()) << RunningMachine::EmergencyState();
  EXPECT_EQ(g_CNC.Plc().GetFmdBit(2, 5), 0);  // no reference anomaly
  EXPECT_EQ(g_CNC.Plc().GetFmdBit(2, 6), 0);  // no reference missed
  EXPECT_TRUE(g_CNC.Axes().AreSoftLimitsEnabled());
  for (int a = 0; a < kAxes; ++a) {
    SCOPED_TRACE(a);
    // The axis stands on its reference marker, which the simulated machine has at AXIS 48.
    EXPECT_NEAR(RunningMachine::Position(a), Axis(a, 48), kInPosition);
    EXPECT_NEAR(Machine().SimPosition(a), Axis(a, 48), kInPosition);
  }
  // Homed from the top menu, the main menu brings up the manual screen; the operator leaves it
  // with Esc and is back at the main menu.
  ASSERT_TRUE(RunningMachine::WaitFor([] { return RunningMachine::CurrentScreenIs<ManualScreen>(); }, 10.0));
  EXPECT_EQ(ManualScreen::GetInstanceCount(), 1);
  ASSERT_TRUE(EscapeManualScreen()) << ManualScreen::GetInstanceCount();
  EXPECT_TRUE(RunningMachine::WaitFor([] { return RunningMachine::CurrentScreenIs<ServiceScreen>(); }, 10.0));
  RunningMachine::OnGuiThread([] { g_MainFrame.SetMainMenuSoftKeys(); });
}

// Each demo program runs from a panel cycle start to its M30, where the run stands rewound with
// the cycle stopped; the tool change to another tool holds it once for the operator.
TEST_F(E2ePrograms, ContourWithRadiusCompensation) {
  ASSERT_TRUE(RunningMachine::AxesHomed());
  // Regression: the clamp macro of SYS-M06's move overwrote the tool the macro then showed
  // (the line while the run holds names the tool).
  RunRecord r = RunDemoEndingAt("CONTOUR.ISO", 1, {80.0, 80.0, -100.0});
  // The compensated path keeps the tool's radius (5 mm) outside the plate's X100-220 Y100-180.
  EXPECT_LE(r.low[0], 100.0 - 5.0 + kInPosition);
  EXPECT_GE(r.high[0], 220.0 + 5.0 - kInPosition);
  EXPECT_GE(r.high[1], 180.0 + 5.0 - kInPosition);
  EXPECT_TRUE(r.spindleSeen);
  EXPECT_TRUE(r.coolantSeen);
}

TEST_F(E2ePrograms, DrillingPatternWithSubProgram) {
  ASSERT_TRUE(RunningMachine::AxesHomed());
  // The last hole is at X240 Y180; the program ends with G0 Z-100.
  RunRecord r = RunDemoEndingAt("DRILLING.ISO", 2, {240.0, 180.0, -100.0});
  EXPECT_NEAR(r.low[2], -166.0 + ToolLength(2), kInPosition);  // the hole bottom of P100
  EXPECT_TRUE(r.spindleSeen);
  EXPECT_TRUE(r.coolantSeen);
}

TEST_F(E2ePrograms, StatementsBoltCircle) {
  ASSERT_TRUE(RunningMachine::AxesHomed());
  // Eight holes on a circle of radius 60 round X200 Y150; the last at 315 degrees.
  const double last = 315.0 * M_PI / 180.0;
  RunRecord r = RunDemoEndingAt("STATEMENTS.ISO", 3, {200.0 + 60.0 * std::cos(last), 150.0 + 60.0 * std::sin(last), -100.0});
  EXPECT_EQ(RunningMachine::Iso1().GetVariable(17), 8.0);  // the holes counted by the loop
  EXPECT_NEAR(r.low[2], -156.0 + ToolLength(3), kInPosition);  // the upper half's holes
  EXPECT_TRUE(r.spindleSeen);
}

// The long program (over 10 MB) runs line by line from its file. Its whole run takes far longer
// than a test may, so the test runs the shipped file through its tool change, spindle and
// coolant start and its first row of the surface, then ends it from the operator's side.
TEST_F(E2ePrograms, LongProgramRunsLineByLineFromItsFile) {
  ASSERT_TRUE(RunningMachine::AxesHomed());
  IsoChannel& ch = RunningMachine::Iso1();
  ASSERT_TRUE(RunningMachine::Compile("LONG.ISO", true));
  EXPECT_TRUE(ch.IsLineByLineRun());
  RunRecord r = RecordFromHere();
  ASSERT_TRUE(RunningMachine::CycleStart());
  // The first row starts at X100 Y100 on the surface and runs towards X300.
  ASSERT_TRUE(WatchRun(
      r,
      [] {
        return g_CNC.Genm().GetChannelToolNumber(CH_ISO1) == 4 &&
               std::fabs(Machine().SimPosition(1) - 100.0) <= kInPosition &&
               Machine().SimPosition(0) > 102.0;
      },
      60.0));
  EXPECT_EQ(r.restarts, r.toolBefore != 4 ? 1 : 0);  // the change to tool 4 by hand
  EXPECT_EQ(g_CNC.Genm().GetChannelToolNumber(CH_ISO1), 4);
  ExpectInsideSoftLimits(r);
  EXPECT_TRUE(MachineOut(kSpindleCw));
  EXPECT_TRUE(MachineOut(kCoolantM8));
  EXPECT_NEAR(Machine().SimPosition(1), 100.0, kInPosition);
  EXPECT_EQ(ch.IsProgramActive(), 1);
  ASSERT_TRUE(RunningMachine::CycleStop());
  ch.Abort();
  EXPECT_EQ(RunningMachine::WaitRunEnd(30.0), e2e::kResultEnded);  // ended by the operator
  EXPECT_FALSE(RunningMachine::Emergency());
}

}  // namespace
