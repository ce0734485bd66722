// The steps every cycle shares, run by a small drilling cycle of the test's own through the real
// dispatcher (under G102's entry) on ISO 1 and on the graphic channel.
#include "core/params/GeneralParams.h"
#include "cycles/common/CycleSteps.h"

#include <gtest/gtest.h>

#include "tests/cycles/CycleHarness.h"
#include "tests/TestPaths.h"

namespace {

// G102.1<spindle><coolant> X Y Zs Zi Zf T D F S: one hole drilled with the shared steps.
int32_t ProbeCycle(IsoChannel& c) {
  cyc::CycleSteps s(c, cyc::InstalledCycleMachine());
  if (int32_t r = s.CheckCount({10})) return r;
  if (int32_t r = s.CheckLetters("*****TDFS")) return r;
  if (int32_t r = s.CheckDigit(1, {1})) return r;
  if (int32_t r = s.CheckDigit(2, {1, 2, 3})) return r;
  if (int32_t r = s.CheckDigit(3, {1, 2, 3})) return r;
  if (int32_t r = s.CheckAxes()) return r;
  int32_t t = s.ToolOrActive(s.IntValue(6));
  int32_t d = cyc::CycleSteps::CorrectorOr(s.IntValue(7), t);
  if (t <= 0) return s.Fail(6, cyc::kBadValue);
  if (d <= 0) return s.Fail(7, cyc::kBadValue);
  double x = s.Value(1), y = s.Value(2), zs = s.Value(3), zi = s.Value(4), zf = s.Value(5);
  s.AddIncremental(&x, &y);
  double feed = s.FeedOr(s.Value(8));
  int32_t speed = s.SpeedOr(s.Value(9));
  int32_t a1 = s.PlaneAxis1(), a2 = s.PlaneAxis2(), z = s.ToolAxis();
  s.MarkPathStart(true);
  s.SetProgress(1.0);
  if (s.ToolSequence(t, d, speed, s.Digit(3), s.Digit(2))) return s.End();
  if (s.Rapid(z, zs) || s.Rapid2(a1, a2, x, y) || s.Rapid(z, zi + s.SafetyDistance()))
    return s.End();
  if (s.Work(z, feed, zf)) return s.End();
  s.AddDrillingMark(x, y, zf, feed);
  if (s.Rapid(z, zs)) return s.End();
  return s.End();
}

class CycleSteps : public CycleHarness {
 protected:
  void SetUp() override {
    CycleHarness::SetUp();
    SetCycleRun(102, ProbeCycle);
    ch->SetToolNumber(1);
    gr->SetToolNumber(1);
  }
  void TearDown() override {
    InstallMachiningCycles(g_CNC);
    CycleHarness::TearDown();
  }
};

// Word count, letters, digits, axes and values in that order; the first fault alone is
// recorded, and nothing moves or switches.
TEST_F(CycleSteps, ChecksReportTheFirstFaultBeforeAnythingMoves) {
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/cycle_steps_checks.cases", CaseRunner());
  EXPECT_TRUE(events.empty());
}

TEST_F(CycleSteps, NoPlaneOrToolAxisIsAFormatError) {
  SetUpLine(*ch, "G16 X1 Y1 X1");  // the tool axis on the plane's first axis
  ASSERT_EQ(ch->GetToolAxis(), -1);
  EXPECT_EQ(Run1("G102.111 X1 Y2 Z5 Z0 Z-8 T1 D1 F100 S1"), 3);
  EXPECT_EQ(ch->GetCycleErrorParameter(), 0);
  EXPECT_TRUE(moves.empty());
}

// Coolant and spindle before the first move, rapid moves at the rapid feed and ramp, the work
// move at the programmed feed (F 0) and the working ramp, each move waited for.
TEST_F(CycleSteps, StepsAndMovesOnTheMachine) {
  ASSERT_EQ(Run1("G102.111 X10 Y20 Z50 Z0 Z-8 T1 D1 F0 S0"), 0);
  ASSERT_EQ(moves.size(), 5u);
  const double zs[] = {50.0, 2.0, -8.0, 50.0};
  std::vector<double> z = TargetsOf(Z);
  ASSERT_EQ(z.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(z[i], zs[i]) << i;
  EXPECT_EQ(moves[1].axes[0], X);
  EXPECT_EQ(moves[1].targets[0], 10.0);
  EXPECT_EQ(moves[1].targets[1], 20.0);
  for (size_t i : {0u, 1u, 2u, 4u}) {
    EXPECT_EQ(moves[i].feed, 6000.0) << i;
    EXPECT_EQ(moves[i].accRamp, ch->GetRapidRamp()) << i;
  }
  EXPECT_EQ(moves[3].feed, 500.0);
  EXPECT_EQ(moves[3].accRamp, ch->GetWorkRamp());
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0].what, "M8");
  EXPECT_EQ(events[1].what, "M3");
  EXPECT_TRUE(moveStates[0].cw && moveStates[0].m8);
  EXPECT_EQ(ch->GetCycleScratchValue(), 0.0);
  EXPECT_EQ(ch->IsAbortRequested(), 0);
  // Every move ended where it was sent before the next one started: the hole's bottom reached.
  EXPECT_NEAR(counts[Z] / 1000.0, 50.0, 1e-9);
}

// In G91 the centre is taken from the current position; the heights stay absolute.
TEST_F(CycleSteps, IncrementalModeAddsThePlanePositions) {
  ASSERT_EQ(Run1("G0 X5 Y5"), 0);
  ASSERT_EQ(Run1("G91"), 0);
  moves.clear();
  ASSERT_EQ(Run1("G102.133 X10 Y-2 Z50 Z0 Z-8 T1 D1 F100 S10"), 0);
  ASSERT_EQ(moves.size(), 5u);
  EXPECT_EQ(moves[1].targets[0], 15.0);
  EXPECT_EQ(moves[1].targets[1], 3.0);
  EXPECT_EQ(moves[3].targets[0], -8.0);
  EXPECT_TRUE(events.empty());  // digits 3: no spindle, no coolant
}

// A stop during the work move: the cycle still answers 0, the abort flag carries the stop, the
// axes are stopped and the end steps have run.
TEST_F(CycleSteps, AbortDuringAMoveEndsThroughTheEndSteps) {
  ASSERT_NO_FATAL_FAILURE(ExpectAbortedDuringMove("G102.133 X10 Y20 Z50 Z0 Z-8 T1 D1 F100 S10", 4));
  EXPECT_EQ(ch->GetCycleScratchValue(), 0.0);
  const PathRecord& p = *ch->GetPathRecord();
  EXPECT_EQ(p.flags & 0x76, 0x02);
}

// On the graphic channel: the moves become records flagged as cycle moves, the drilling mark
// adds its descent record and the restored one, and the end leaves bit 1 alone set.
TEST_F(CycleSteps, GraphicChannelRecordsTheMovesAndTheMark) {
  SetCorrectorRadius(*gr, 1, 3.0);  // corrector 1
  gr->GetPathRecord()->flags = 0x66;
  ASSERT_EQ(RunGraphic("G102.111 X10 Y20 Z50 Z0 Z-8 T1 D1 F100 S10"), 0);
  // The rapid to the hole may run axis after axis: one record each.
  ASSERT_GE(records.size(), 7u);
  size_t n = records.size();
  for (size_t i = 0; i + 3 < n; ++i) EXPECT_EQ(records[i].flags & 0x76, 0x10) << i;
  EXPECT_EQ(records[n - 4].end[Z], -8.0);
  const PathRecord& mark = records[n - 3];
  EXPECT_EQ(mark.flags & 0x60, 0x60);
  EXPECT_EQ(mark.flags2 & 1, 0);
  EXPECT_EQ(mark.motionKind, 1);
  EXPECT_EQ(mark.moveValue, 100.0);
  EXPECT_EQ(mark.toolDiameter, 6.0);
  EXPECT_EQ(mark.end[Z], -8.0);
  EXPECT_EQ(records[n - 2].flags2 & 1, 1);
  EXPECT_EQ(records[n - 2].end[Z], -8.0);
  EXPECT_EQ(records[n - 1].flags2 & 1, 0);
  EXPECT_EQ(records[n - 1].end[Z], 50.0);
  EXPECT_EQ(gr->GetPathRecord()->flags2 & 1, 0);
  EXPECT_EQ(gr->GetPathRecord()->flags & 0x76, 0x02);
  EXPECT_EQ(gr->GetDrillingMarks(), 1);
  EXPECT_TRUE(moves.empty());
}

// Records a cycle writes itself get the mirror before the scale.
TEST_F(CycleSteps, OwnRecordsAreMirroredAndScaled) {
  gr->SetMirror(X, Y, 5.0, 0.0, 1, 0);
  SetUpLine(*gr, "G51 X2");
  cyc::CycleSteps s(*gr, cyc::InstalledCycleMachine());
  PathRecord r;
  r.end[X] = 1.0;
  r.end[Y] = 4.0;
  s.AddOwnRecord(r, {X, Y});
  ASSERT_FALSE(QueuedRecords(*gr).empty());
  EXPECT_EQ(QueuedRecords(*gr).back().end[X], 18.0);  // (2*5 - 1) * 2
  EXPECT_EQ(QueuedRecords(*gr).back().end[Y], 4.0);
}

// Motion mode 3 around a closed contour when the low four bits of GEN 160 are 0, given back
// after it and by the end steps; other values of GEN 160 leave the mode alone.
TEST_F(CycleSteps, ContourModeIsSetAndGivenBack) {
  gr->SetMotionMode(1);
  {
    cyc::CycleSteps s(*gr, cyc::InstalledCycleMachine());
    s.BeginContour();
    EXPECT_EQ(gr->GetMotionMode(), 3);
    EXPECT_TRUE(s.InContour());
    s.EndContour();
    EXPECT_EQ(gr->GetMotionMode(), 1);
    s.BeginContour();
    s.End();
    EXPECT_EQ(gr->GetMotionMode(), 1);
  }
  g_CNC.SetParam(PAR_GENERAL, 0, gen::AXIS_CLAMP_TYPE, 0x11);
  cyc::CycleSteps s(*gr, cyc::InstalledCycleMachine());
  s.BeginContour();
  EXPECT_EQ(gr->GetMotionMode(), 1);
  EXPECT_TRUE(s.InContour());
  gr->SetMotionMode(2);
  s.EndContour();
  EXPECT_EQ(gr->GetMotionMode(), 2);
}

// The dispatcher's side: never from the immediate line, not during a block search.
TEST_F(CycleSteps, DispatcherCallsTheCycleOnlyWhileExecuting) {
  static int calls = 0;
  calls = 0;
  SetCycleRun(102, [](IsoChannel&) {
    ++calls;
    return 0;
  });
  EXPECT_EQ(Run1("G102.111 X1 Y2 Z5 Z0 Z-8 T1 D1 F100 S1", 1), 3);
  ch->ResetState(20, 0, 1, 0);
  EXPECT_EQ(Run1("G102.111 X1 Y2 Z5 Z0 Z-8 T1 D1 F100 S1"), 0);
  EXPECT_EQ(calls, 0);
}

TEST(CycleOptions, DigitsAndAngles) {
  EXPECT_EQ(cyc::CoolantCodeOfDigit(1), 8);
  EXPECT_EQ(cyc::CoolantCodeOfDigit(2), 7);
  EXPECT_EQ(cyc::CoolantCodeOfDigit(3), 0);
  EXPECT_EQ(cyc::SpindleDirectionOfDigit(1), 1);
  EXPECT_EQ(cyc::SpindleDirectionOfDigit(2), -1);
  EXPECT_EQ(cyc::SpindleDirectionOfDigit(3), 0);
  EXPECT_EQ(cyc::CycleRadians(180.0), 3.1415927410125732);
}

}  // namespace
