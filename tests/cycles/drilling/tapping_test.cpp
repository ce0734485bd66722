// G184, tapping: the compensating chuck on the simulated spindle, the rigid variant's spindle
// angles, the graphic channel's seven records, and the early ends that stop the run.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/params/AxisParams.h"
#include "cycles/drilling/DrillingCycleEntries.h"
#include "motion/AxisSettings.h"
#include "tests/cycles/CycleHarness.h"
#include "tests/cycles/CycleMachineFake.h"
#include "tests/TestPaths.h"

namespace {

class Tapping : public CycleHarness {
 protected:
  void SetUp() override {
    CycleHarness::SetUp();
    ToolAndSpindle();
    SetAxis(3, axp::DEGREES_PER_REV, 360.0);
    SetAxis(3, axp::RAPID_JOG_SPEED, 0.0);
  }
  // Tool 1 of radius 3 on both channels, whose spindle is channel axis 3 (letter C) on machine
  // axis 3.
  void ToolAndSpindle() {
    for (IsoChannel* c : {ch, gr}) {
      c->SetToolNumber(1);
      SetCorrectorRadius(*c, 1, 3.0);
      ASSERT_EQ(c->GetAxisLetter(3), 'C');
      ASSERT_EQ(c->GetMachineAxisOfLetter('C'), 3);
      SetSelector(*c, 23, 3);
    }
  }
  // The spindle options (GEN 60), which both channels take from ISO 1's at their opening.
  void Options(int32_t v) {
    SetGen(gen::SPINDLE_OPTIONS_ISO1, v);
    Reopen();
    ToolAndSpindle();
  }
  double Setting(int axis, int id) { return g_CNC.Axes().GetAxisParam(axis, id); }
};

// Right-hand thread on a compensating chuck, Zm5 = 0: M3, feed S x P in, M5, M4 at S2, feed
// S2 x P out, M5, rapid to Zs; flag 0.2 while tapping; the feed mode given back.
TEST_F(Tapping, CompensatingChuckSequence) {
  Options(0);
  ch->SetFeedPerRevolution(1);
  double override0 = Setting(Z, axs::OVERRIDE);
  ASSERT_EQ(Run1("G184.1131 X0 Y0 Z50 Z0 Z-10 Z1.25 K0.1 Z0 K0.05 T1 D1 S400 S200"), 0);
  EXPECT_EQ(ch->IsAbortRequested(), 0);
  ASSERT_EQ(moves.size(), 6u);
  EXPECT_EQ(TargetsOf(Z), (std::vector<double>{50, 2, -10, 2, 50}));
  EXPECT_EQ(moves[3].feed, 500.0);
  EXPECT_TRUE(moveStates[3].cw && !moveStates[3].ccw && moveStates[3].flag02);
  EXPECT_EQ(moves[4].feed, 250.0);
  EXPECT_TRUE(moveStates[4].ccw && !moveStates[4].cw && moveStates[4].flag02);
  EXPECT_FALSE(moveStates[5].cw || moveStates[5].ccw);
  // The spindle's commands, each separated from the next by moves or dwells.
  std::vector<std::string> want = {"M3", "M5", "M4", "M5"};
  std::vector<std::string> got;
  for (const Event& e : events)
    if (e.what[0] == 'M') got.push_back(e.what);
  EXPECT_EQ(got, want);
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(0, 2), 0);
  EXPECT_EQ(ch->GetFeedPerRevolution(), 1);
  EXPECT_EQ(Setting(Z, axs::OVERRIDE), override0);
  EXPECT_EQ(ch->GetOperationCount(OP_TAPPING), 1);
}

// Zm5 = 1.5: the spindle stop is given as soon as the tool axis's target is within 1.5 of Zf,
// not once the feed has ended. The feed is held from the first tick within 1.5 until the stop
// comes, so the axis cannot reach Zf first however slowly the cycle's thread runs.
TEST_F(Tapping, SpindleStopsZm5BeforeTheEnd) {
  Options(0);
  bool turning = false, held = false, done = false;
  double stoppedAt = 1e9;
  auto hold = [this](double percent) {
    for (double& o : input.overrideSelector) o = percent;
  };
  // The cycle's thread may see the axis within 1.5 in the same tick as this hook, and stop the
  // spindle before it runs: the hold starts on the position alone.
  tick = [&] {
    bool cw = g_CNC.Plc().GetOutputBit(1, 6) != 0;
    double z = ch->GetTargetPosition(Z);
    turning = turning || cw;
    if (!done && !held && turning && z + 10.0 <= 1.5) {
      held = true;
      hold(0.0);
    }
    if (held && !cw) {
      stoppedAt = z;
      held = false;
      done = true;
      hold(100.0);
    }
  };
  ASSERT_EQ(Run1("G184.1131 X0 Y0 Z50 Z0 Z-10 Z1.25 K0.1 Z1.5 K0.05 T1 D1 S400 S200"), 0);
  tick = nullptr;
  EXPECT_EQ(ch->IsAbortRequested(), 0);
  EXPECT_LE(stoppedAt + 10.0, 1.5);
  EXPECT_GT(stoppedAt, -10.0);  // the stop came while the axis was held short of Zf
  EXPECT_EQ(TargetsOf(Z), (std::vector<double>{50, 2, -10, 2, 50}));
  std::vector<std::string> got;
  for (const Event& e : events)
    if (e.what[0] == 'M') got.push_back(e.what);
  EXPECT_EQ(got, (std::vector<std::string>{"M3", "M5", "M4", "M5"}));
}

// The refused blocks of tests/cycles/drilling/cases.
TEST_F(Tapping, ValueChecks) {
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/g184_checks.cases", CaseRunner());
}

// Rigid tapping, P 1.25 over 20: the spindle turns 5760 degrees in and back to 0; the tapped
// hole is drawn by seven records before the moves.
TEST_F(Tapping, RigidSpindleAnglesOnTheGraphicChannel) {
  Options(4);
  ASSERT_EQ(RunGraphic("G184.1131 X0 Y0 Z50 Z0 Z-18 Z1.25 K0 Z0 K0 T1 D1 S400"), 0);
  ASSERT_GE(records.size(), 7u);
  EXPECT_EQ(records[1].end[Z], -18.0);
  EXPECT_EQ(records[1].toolDiameter, 6.0);
  EXPECT_EQ(records[3].flags & 0xC0, 0xC0);
  EXPECT_NEAR(records[5].toolDiameter, 6.0 * 0.800000011920929, 1e-12);
  EXPECT_EQ(records[6].flags2 & 1, 1);
  bool in = false, out = false;
  for (size_t i = 7; i < records.size(); ++i) {
    if (records[i].end[Z] == -18.0 && records[i].end[C] == 5760.0) in = true;
    if (in && records[i].end[Z] == 2.0 && records[i].end[C] == 0.0) out = true;
  }
  EXPECT_TRUE(in);
  EXPECT_TRUE(out);
  // A left-hand thread turns the other way.
  ASSERT_EQ(RunGraphic("G184.1231 X0 Y0 Z50 Z0 Z-18 Z1.25 K0 Z0 K0 T1 D1 S400"), 0);
  bool left = false;
  for (const PathRecord& p : records) left = left || p.end[C] == -5760.0;
  EXPECT_TRUE(left);
}

// A spindle whose degrees per turn are 0 leaves the hole untapped: the cycle used to answer 0
// and the program went on; now the run stops, with the settings given back.
TEST_F(Tapping, UntappedHoleStopsTheRun) {
  Options(4);
  SetAxis(3, axp::DEGREES_PER_REV, 0.0);
  double interpolator = Setting(3, axs::CHANNEL);
  ASSERT_EQ(Run1("G184.1131 X0 Y0 Z50 Z0 Z-18 Z1.25 K0 Z0 K0 T1 D1 S400"), 0);
  EXPECT_TRUE(Aborted(*ch));
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(0, 2), 0);
  EXPECT_EQ(Setting(3, axs::CHANNEL), interpolator);
  EXPECT_EQ(TargetsOf(Z), (std::vector<double>{50, 2}));
}

// A command the machine refuses leaves the hole untapped, whichever way the cycle taps: the run
// stops at once, and the end still stops the spindle, releases the coupling slot, clears flag
// 0.2 and gives the routing and the override sources back. The cycle runs alone on a machine
// that refuses one command.
TEST_F(Tapping, RefusedCommandStopsTheRunAndGivesEverythingBack) {
  const struct {
    int32_t options;  // 0 compensating chuck, 4 rigid, 8 electronic gearing
    const char* refused;
  } cases[] = {{0, "GearRange"}, {0, "SpindleStart"}, {4, "GearRange"},
               {8, "Couple"},    {8, "SpindleStart"}};
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.options) + " " + c.refused;
    Options(c.options);
    const double routing = Setting(3, axs::CHANNEL);
    const double overrides[] = {Setting(Z, axs::OVERRIDE), Setting(3, axs::OVERRIDE)};
    CycleMachineFake machine;
    machine.refused = {c.refused};
    ReadyLine(*ch, "G184.1131 X0 Y0 Z50 Z0 Z-10 Z1.25 K0 Z0 K0 T1 D1 S400");
    int r = -1;
    Play([&] {
      cyc::CycleSteps st(*ch, machine);
      r = Cycle_G184_Tapping(st, 0);
    });
    EXPECT_EQ(r, 0) << what;
    EXPECT_TRUE(Aborted(*ch)) << what;
    std::vector<std::string> after = machine.FromRefusal();
    ASSERT_FALSE(after.empty()) << what;
    after.erase(after.begin());
    EXPECT_EQ(after, (std::vector<std::string>{"SpindleStop", "Uncouple", "Flag 0.2 off"})) << what;
    EXPECT_EQ(g_CNC.Plc().GetFlagBit(0, 2), 0) << what;
    EXPECT_EQ(Setting(3, axs::CHANNEL), routing) << what;
    EXPECT_EQ(Setting(Z, axs::OVERRIDE), overrides[0]) << what;
    EXPECT_EQ(Setting(3, axs::OVERRIDE), overrides[1]) << what;
  }
}

// A spindle on channel axis 0 is a spindle too (it used to count as missing).
TEST_F(Tapping, SpindleOnChannelAxisZeroIsASpindle) {
  Options(4);
  SetSelector(*gr, 23, 0);
  SetAxis(0, axp::DEGREES_PER_REV, 360.0);
  SetAxis(0, axp::RAPID_JOG_SPEED, 0.0);
  ASSERT_EQ(RunGraphic("G184.1131 X0 Y0 Z50 Z0 Z-18 Z1.25 K0 Z0 K0 T1 D1 S400"), 0);
  bool in = false;
  for (const PathRecord& p : records) in = in || (p.end[Z] == -18.0 && p.end[X] == 5760.0);
  EXPECT_TRUE(in);
  EXPECT_EQ(gr->IsAbortRequested(), 0);
}

}  // namespace
