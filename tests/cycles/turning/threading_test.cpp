// G267 threading on a lathe: the pass depths by their law, the spacing of multiple starts, the
// block and value checks, the faults found after the tool has moved (the ending runs first),
// and passes cut by the axes' thread move with the spindle turning under the machine channel.
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "cycles/turning/Threading.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "motion/AxisSettings.h"
#include "tests/cycles/turning/TurningFixture.h"
#include "tests/TestPaths.h"

namespace {

class LatheThreading : public TurningFixture {
 protected:
  void SetUp() override {
    TurningFixture::SetUp();
    iso1->SetToolAndCorrectors(1);
    SetGen(gen::RETURN_APPROACH, 2.0);
    // The spindle is channel axis 3 (letter C) on machine axis 3, 360 units a turn.
    for (IsoChannel* c : {iso1, graphic}) {
      ASSERT_EQ(c->GetAxisLetter(3), 'C');
      ASSERT_EQ(c->GetMachineAxisOfLetter('C'), 3);
      SetSelector(*c, 23, 3);
    }
    SetAxis(3, axp::DEGREES_PER_REV, 360.0);
    // The spindle turns on its own drive, away from its set-point: a dead band wider than any
    // turn keeps its count output quiet instead of faulting the axis.
    g_CNC.Axes().SetAxisParam(3, axs::DEAD_BAND, 1e12);
  }

  // Depths of the passes on the graphic channel, read from the infeed moves below Xi (20).
  std::vector<double> GraphicDepths() const {
    std::vector<double> out;
    for (const PathRecord& p : graphic->PathRecords().GetRecords())
      if (!(p.flags & kPathOutline) && p.end[Xc] < 20.0 && p.end[Xc] > 15.0) out.push_back(20.0 - p.end[Xc]);
    return out;
  }

  // One block on ISO 1 while the spindle, once started, turns `step` units a tick, the other
  // axes following their set-points; `each` runs on the test thread every tick.
  int Spinning(const std::string& line, double step, const std::function<void()>& each = {}) {
    return WithSpindle(
        line,
        [this, step] {
          // The spindle turns while one of its direction outputs is on.
          return !holdSpindle && (g_CNC.Plc().GetOutputByte(1) & 0xC0) != 0 ? step : 0.0;
        },
        each);
  }
  bool holdSpindle = false;  // set from `each`: the spindle stands for that tick
};

// Xi 20 Zi 0 Zf -10 A 60 Xs 30 Zs 5 H 1 Zu 0 P 1.5 dX 0.2 SMAX 0 XSc 0 T1 D1 S500 N0.
const std::string kBody = " X20 Z0 Z-10 A60 X30 Z5 X1 Z0 Z1.5 X0.2 S0 X0 T1 D1 S500 N0";

// Constant depth gives k x dX, constant chip section sqrt(k) x dX, both clamped to H; N spring
// passes repeat the full depth.
TEST_F(LatheThreading, PassDepthsByTheirLaw) {
  struct Case {
    const char* g;
    const char* tail;
    std::vector<double> depths;
  };
  std::vector<double> root;
  for (int k = 1; k <= 25; ++k) root.push_back(std::sqrt(static_cast<double>(k)) * 0.2);
  const Case cases[] = {
      {"G267.111113", "", {0.2, 0.4, 0.6, 0.8, 1.0}},
      {"G267.111113", " X50 A0 N1", {0.2, 0.4, 0.6, 0.8, 1.0}},
      {"G267.112113", "", root},
  };
  for (const Case& c : cases) {
    graphic->PathRecords().Clear();
    std::string line = std::string(c.g) + kBody + c.tail;
    ASSERT_EQ(On(*graphic, line), 0) << line;
    std::vector<double> got = GraphicDepths();
    ASSERT_EQ(got.size(), c.depths.size()) << line;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.depths[i], 1e-9) << line << " " << i;
    EXPECT_EQ(graphic->GetCycleScratchValue(), 0.0);
  }
  // Two spring passes at full depth after the first one.
  graphic->PathRecords().Clear();
  std::string spring = "G267.111113 X20 Z0 Z-10 A60 X30 Z5 X1 Z0 Z1.5 X0.5 S0 X0 T1 D1 S500 N2";
  ASSERT_EQ(On(*graphic, spring), 0);
  std::vector<double> got = GraphicDepths();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_NEAR(got[0], 0.5, 1e-12);
  for (int i = 1; i < 4; ++i) EXPECT_NEAR(got[i], 1.0, 1e-12) << i;
}

// Alternating flanks cut each depth twice, once on each flank, the depth growing after each
// pair; the first pass at full depth still ends the start. Type 3 sweeps the bottom width: the
// lateral step dZ (its last step clamped) repeats each depth until the width lZ less the tool's
// width is covered, alternating right and left flanks sweep half that width twice per position,
// and the constant-section law goes over to steps of dX KX once its own step is smaller.
TEST_F(LatheThreading, PassesOfAlternatingFlanksAndOfTheWideBottom) {
  for (int k = 0; k < 3; ++k) g_CNC.GetToolRecord(k)->WIDTH = 1.0;
  // Xi 20 Zi 0 Xf 20 Zf -10 Xs 30 Zs 5 H 1 Zu 0 P 1.5 dX | SMAX 0 XSc 0 T1 D1 S500 N0 Xr 25 |
  // dZ lZ A SX A DX dX KX
  const std::string type3 = " X20 Z0 X20 Z-10 X30 Z5 X1 Z0 Z1.5 ";
  const std::string tool3 = " S0 X0 T1 D1 S500 N0 X25 ";
  const struct {
    std::string line;
    std::vector<double> depths;
  } cases[] = {
      {"G267.111313 X20 Z0 Z-10 A60 X30 Z5 X1 Z0 Z1.5 X0.25 S0 X0 T1 D1 S500 N0",
       {0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1.0}},
      {"G267.111213 X20 Z0 Z-10 A60 X30 Z5 X1 Z0 Z1.5 X0.25 S0 X0 T1 D1 S500 N0",
       {0.25, 0.5, 0.75, 1.0}},
      // Bottom 2 wide, tool 1: lateral positions 0, 0.4, 0.8, 1.0 at each depth.
      {"G267.311213" + type3 + "X0.5" + tool3 + "Z0.4 Z2 A30 A30 X0",
       {0.5, 0.5, 0.5, 0.5, 1.0, 1.0, 1.0, 1.0}},
      // Both flanks: half the width, positions 0, 0.4, 0.5, each cut on the right then the left.
      {"G267.311413" + type3 + "X0.5" + tool3 + "Z0.4 Z2 A30 A30 X0",
       {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0}},
      // sqrt(2) x 0.25 grows by less than 0.125: from there on 0.125 a pass.
      {"G267.312213" + type3 + "X0.25" + tool3 + "Z0 Z0 A30 A30 X0.125",
       {0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1.0}},
  };
  for (const auto& c : cases) {
    graphic->PathRecords().Clear();
    ASSERT_EQ(On(*graphic, c.line), 0) << c.line;
    std::vector<double> got = GraphicDepths();
    ASSERT_EQ(got.size(), c.depths.size()) << c.line;
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i], c.depths[i], 1e-12) << c.line << " " << i;
  }
}

// Start i of NP begins i turns / NP after Sa, in the spindle's own units: 4 starts of a 360-unit
// turn are 90 apart, 7 starts share the turn evenly instead of being 51 apart.
TEST(ThreadStarts, SpreadEvenlyOverOneTurn) {
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ThreadStartAngle(10.0, i, 360.0, 4), 10.0 + 90.0 * i);
  EXPECT_NEAR(ThreadStartAngle(0.0, 6, 360.0, 7), 6.0 * 360.0 / 7.0, 1e-12);
  EXPECT_EQ(ThreadStartAngle(0.0, 1, 1000.0, 4), 250.0);
  EXPECT_EQ(ThreadStartAngle(5.0, 0, 1000.0, 1), 5.0);
}

// The block checks before anything moves: sub-code, record count, letters, values
// (tests/cycles/turning/cases).
TEST_F(LatheThreading, BlockAndValueChecks) {
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/threading_refused.cases", CaseRunner());
}

// A spindle without position units per turn (result 1) and a thread feed above the Z axis's
// cycle speed (9 and 4) are found after the positioning moves: the ending runs before the
// result, so the remaining-stock value is 0.0 and the path record shows the cycle ended.
TEST_F(LatheThreading, LateFaultsRunTheEnding) {
  const struct {
    double u, zLimit;
    int result, index;
  } cases[] = {{0.0, 8000.0, 1, 0}, {360.0, 700.0, 4, 9}};
  for (const auto& c : cases) {
    SetAxis(3, axp::DEGREES_PER_REV, c.u);
    SetAxis(2, axp::ISO_MAX_SPEED, c.zLimit);
    moves.clear();
    iso1->SetCycleScratchValue(3.0);
    EXPECT_EQ(On(*iso1, "G267.111113" + kBody), c.result) << c.u;
    EXPECT_EQ(iso1->GetCycleErrorParameter(), c.index) << c.u;
    EXPECT_FALSE(moves.empty()) << c.u;
    EXPECT_EQ(iso1->GetCycleScratchValue(), 0.0) << c.u;
    EXPECT_NE(iso1->GetPathRecord()->flags & kPathCycleEnded, 0) << c.u;
    EXPECT_EQ(g_CNC.Axes().IsTurningThreadMoveActive(2), 0) << c.u;
  }
}

// On the machine channel each pass is a thread move that follows the spindle: a standing
// spindle is taken over (started forward) and stopped at the end, every start cuts its passes,
// and the ending leaves no thread move active, flag 0.2 clear and the stock value 0.0.
TEST_F(LatheThreading, PassesFollowTheTurningSpindle) {
  g_CNC.Plc().SetOutputBit(1, 6, 0);
  g_CNC.Plc().SetOutputBit(1, 7, 0);
  bool sawMove = false, sawFlag = false;
  const std::string line =
      "G267.111113 X20 Z0 Z-3 A60 X30 Z5 X1 Z0 Z1.5 X0.5 S0 X0 T1 D1 S500 N0 X25 A0 N2";
  int r = Spinning(line, 1.0, [&] {
    sawMove = sawMove || g_CNC.Axes().IsTurningThreadMoveActive(Z) != 0;
    sawFlag = sawFlag || g_CNC.Plc().GetFlagBit(0, 2) != 0;
  });
  EXPECT_EQ(r, 0);
  EXPECT_FALSE(iso1->IsAbortRequested());
  EXPECT_TRUE(sawMove);
  EXPECT_TRUE(sawFlag);
  EXPECT_EQ(g_CNC.Axes().IsTurningThreadMoveActive(Z), 0);
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(0, 2), 0);
  EXPECT_EQ(g_CNC.Plc().GetOutputByte(1) & 0xC0, 0);
  EXPECT_EQ(iso1->GetCycleScratchValue(), 0.0);
  // Two starts of two passes: infeed to 19.5 and 19, each retracted to Xr 25.
  std::vector<std::string> infeeds;
  for (const std::string& m : Moves())
    if (m.rfind("X19", 0) == 0) infeeds.push_back(m);
  EXPECT_EQ(infeeds, (std::vector<std::string>{"X19.5@500", "X19@500", "X19.5@500", "X19@500"}));
  EXPECT_EQ(Moves().back(), "Z5@R");
}

// The run-out pulls X out by H over the last Zu of the thread at S x U x kXr = 750 here; an X
// axis whose cycle speed is below that cuts the thread to its end without the run-out.
TEST_F(LatheThreading, RunOutDroppedWhenTooFastForX) {
  for (double xLimit : {8000.0, 700.0}) {
    g_CNC.Plc().SetOutputBit(1, 6, 0);
    SetAxis(X, axp::ISO_MAX_SPEED, xLimit);
    moves.clear();
    double last = 0.0;
    const std::string line =
        "G267.111113 X20 Z0 Z-3 A60 X30 Z5 X1 Z1 Z1.5 X1 S0 X0 T1 D1 S500 N0 X25";
    int r = Spinning(line, 1.0, [&] {
      if (g_CNC.Axes().IsTurningThreadMoveActive(Z) != 0)
        last = g_CNC.Axes().GetAxisCommandPosition(X);
    });
    EXPECT_EQ(r, 0) << xLimit;
    EXPECT_FALSE(iso1->IsAbortRequested()) << xLimit;
    // X's command as the thread move ends: at the crest with the run-out, still at the depth
    // without.
    if (xLimit > 750.0)
      EXPECT_GT(last, 19.95) << xLimit;
    else
      EXPECT_NEAR(last, 19.0, 1e-9) << xLimit;
  }
}

// Flank infeed starts each pass at a spindle angle shifted by tan(A / 2) x (H - d) x U / P, here
// 69.28 units at depth 0.5 and 0 at full depth: alternating flanks shift the two passes of a
// depth to either side, one flank shifts every pass the same way, radial infeed not at all. Seen
// as the spindle position at which Z leaves Zi, pass after pass.
TEST_F(LatheThreading, FlankInfeedShiftsTheStartOfEachPass) {
  const double shift = std::tan(30.0 * 3.1415927410125732 / 180.0) * 0.5 * 360.0 / 1.5;
  const struct {
    char flank;
    std::vector<double> steps;  // spindle travel, modulo a turn, between two passes' starts
  } cases[] = {
      {'3', {2.0 * shift, 360.0 - shift}},
      {'2', {360.0 - shift}},
      {'1', {0.0}},
  };
  for (const auto& c : cases) {
    g_CNC.Plc().SetOutputBit(1, 6, 0);
    std::string line =
        "G267.111x13 X20 Z0 Z-1.5 A60 X30 Z5 X1 Z0 Z1.5 X0.5 S0 X0 T1 D1 S500 N0 X25";
    line[8] = c.flank;
    std::vector<double> starts;
    bool armed = false, seen = false;
    double z0 = 0.0;
    int r = Spinning(line, 1.0, [&] {
      const double z = g_CNC.Axes().GetAxisCommandPosition(Z);
      if (g_CNC.Axes().IsTurningThreadMoveActive(Z) == 0) {
        armed = seen = false;
        return;
      }
      // Z's command stands still from the arming of the move to the mark.
      if (!armed) {
        armed = true;
        z0 = z;
      }
      if (!seen && z != z0) {
        starts.push_back(spindleCounts / 1000.0);
        seen = true;
      }
    });
    EXPECT_EQ(r, 0) << line;
    ASSERT_EQ(starts.size(), c.steps.size() + 1) << line;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      double step = std::fmod(starts[i + 1] - starts[i], 360.0);
      if (step < 0.0) step += 360.0;
      // One unit a tick: the mark is seen within a tick of its place.
      double off = std::fabs(step - c.steps[i]);
      EXPECT_LE(std::min(off, 360.0 - off), 1.5) << line << " pass " << i + 1 << " " << step;
    }
  }
}

// With flag 41.4 set, handwheels turned while the first pass runs: Z shifts the master offset by
// -U x dZ / P, X the slave offset, and the X correction carries into every later pass.
TEST_F(LatheThreading, HandwheelsCorrectTheRunningPass) {
  g_CNC.Plc().SetOutputBit(1, 6, 0);
  g_CNC.Plc().SetOutputBit(1, 7, 0);
  for (int a : {X, Z}) {
    g_CNC.SetParam(PAR_AXIS, a, axp::HANDWHEEL_SOURCE, a == X ? 1.0 : 2.0);
    g_CNC.SetParam(PAR_AXIS, a, axp::HANDWHEEL_MULTIPLIER, 1.0);
    g_CNC.SetParam(PAR_AXIS, a, axp::HANDWHEEL_DIVISOR, 1000.0);
  }
  g_CNC.Plc().SetModeWord(9);  // handwheel mode
  g_CNC.Plc().SetFlagBit(41, 4, 1);
  const std::string line =
      "G267.111113 X20 Z0 Z-3 A60 X30 Z5 X1 Z0 Z1.5 X0.5 S0 X0 T1 D1 S500 N0 X25";
  bool turned = false;
  int r = Spinning(line, 1.0, [&] {
    if (!turned && g_CNC.Axes().IsTurningThreadMoveActive(Z) != 0) {
      input.handwheel[0] = 200;  // X 0.2
      input.handwheel[1] = 300;  // Z 0.3
      turned = true;
    }
    // The pass waits, spindle held, until the cycle has seen the handwheels (the Z correction
    // first, the X one in the same turn of its loop), however late its thread runs.
    holdSpindle = turned && g_CNC.Axes().GetThreadMasterOffset(C) == 0.0;
  });
  EXPECT_EQ(r, 0);
  EXPECT_FALSE(iso1->IsAbortRequested());
  EXPECT_NEAR(g_CNC.Axes().GetThreadMasterOffset(C), -360.0 * 0.3 / 1.5, 1e-9);
  std::vector<std::string> infeeds;
  for (const std::string& m : Moves())
    if (m.find("@500") != std::string::npos) infeeds.push_back(m);
  EXPECT_EQ(infeeds, (std::vector<std::string>{"X19.5@500", "X19.2@500"}));
}

// A spindle already turning forward is the thread's master as it is: neither stopped, reset nor
// restarted, flag 0.2 left alone, and still turning after the ending. It turns in speed mode,
// where the machine's start-up and every spindle reset leave it (no in-position band, and M3
// is refused in position mode): a spindle turning with its band set would never stand in
// position, and the block would wait for it before the cycle starts.
TEST_F(LatheThreading, SpindleFoundTurningIsLeftTurning) {
  g_CNC.Axes().SetAxisParam(C, axs::FOLLOWING_ALARM, 0.0);
  g_CNC.Axes().SetAxisParam(C, axs::IN_POSITION, 0.0);
  g_CNC.Plc().SetOutputBit(1, 6, 1);
  g_CNC.Plc().SetOutputBit(1, 7, 0);
  bool sawMove = false, sawFlag = false, stopped = false;
  const std::string line =
      "G267.111113 X20 Z0 Z-3 A60 X30 Z5 X1 Z0 Z1.5 X0.5 S0 X0 T1 D1 S500 N0 X25";
  int r = Spinning(line, 1.0, [&] {
    sawMove = sawMove || g_CNC.Axes().IsTurningThreadMoveActive(Z) != 0;
    sawFlag = sawFlag || g_CNC.Plc().GetFlagBit(0, 2) != 0;
    stopped = stopped || g_CNC.Plc().GetOutputBit(1, 6) == 0;
  });
  EXPECT_EQ(r, 0);
  EXPECT_FALSE(iso1->IsAbortRequested());
  EXPECT_TRUE(sawMove);
  EXPECT_FALSE(sawFlag);
  EXPECT_FALSE(stopped);
  EXPECT_EQ(g_CNC.Axes().IsTurningThreadMoveActive(Z), 0);
  std::vector<std::string> infeeds;
  for (const std::string& m : Moves())
    if (m.find("@500") != std::string::npos) infeeds.push_back(m);
  EXPECT_EQ(infeeds, (std::vector<std::string>{"X19.5@500", "X19@500"}));
}

}  // namespace
