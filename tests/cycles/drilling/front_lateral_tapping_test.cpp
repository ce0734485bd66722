// G284/G294: tapping on the face and the side with a driven tool, interpolated (the spindle B as
// a positioned axis in one line with X and Z) or open loop (spindle started, stopped, reversed).
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "motion/AxisSettings.h"
#include "tests/cycles/drilling/FrontLateralFixture.h"
#include "tests/TestPaths.h"

namespace {

class FrontLateralTapping : public FrontLateralFixture {
 protected:
  void SetUp() override {
    FrontLateralFixture::SetUp();
    LoadMFunctions(*iso1, 0);
    SetAxis(B, axp::DEGREES_PER_REV, 360.0);
    g_CNC.Axes().SetMoveObserver(&RecordState, this);
  }
  void Interpolated(bool on) { SetAxis(B, axp::FUNCTIONS, on ? 2.0 : 0.0); }

  // The machine at each move request: flag 0.2, X's potentiometer and the spindle's outputs.
  struct State {
    bool flag02, cw, ccw;
    double xPot;
  };
  static void RecordState(void* context, const AxesMoveRequest& r) {
    auto* self = static_cast<FrontLateralTapping*>(context);
    PLC_Module& plc = g_CNC.Plc();
    self->states.push_back({plc.GetFlagBit(0, 2) != 0, plc.GetOutputBit(1, 6) != 0,
                            plc.GetOutputBit(1, 7) != 0,
                            g_CNC.Axes().GetAxisParam(X, axs::OVERRIDE)});
    Record(context, r);
  }
  // The index of the first request of `n` axes at `feed`, -1 when none.
  int FirstAt(int n, double feed) const {
    for (size_t i = 0; i < moves.size(); ++i)
      if (moves[i].n == n && moves[i].feed == feed) return static_cast<int>(i);
    return -1;
  }
  std::vector<State> states;
};

// Xs Zs Xi Zi L P t adv tM4 Aa Az T D S
std::string TapFace(const std::string& digits, const std::string& rest) {
  return "G284." + digits + " X60 Z10 X40 Z2 " + rest;
}
const char* kHole = "Z-12 Z1.5 K0 Z0 K0 A0 A0 T1 D1 S500";

// S 500 and P 1.5 in channel mode: the line at 750, the spindle through the pitch's angle and
// back to 0; flag 0.2 and the potentiometers 0 only while tapping; G95 back at the end.
TEST_F(FrontLateralTapping, InterpolatedTappingFollowsThePitch) {
  Interpolated(true);
  iso1->SetFeedPerRevolution(1);
  ASSERT_EQ(On(*iso1, TapFace("1131", kHole)), 0);
  const std::vector<std::string> m = Moves();
  // Travel 12 + 2 approach: 14 / 1.5 turns.
  const int in = FirstAt(3, 750.0);
  ASSERT_GE(in, 0) << ::testing::PrintToString(m);
  EXPECT_EQ(m[in], "X40 Z-10 B3360@750");
  EXPECT_EQ(m[in + 1], "X40 Z4 B0@750");
  EXPECT_EQ(m.back(), "Z10@R");
  EXPECT_TRUE(states[in].flag02);
  EXPECT_EQ(states[in].xPot, 0.0);
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(0, 2), 0);
  EXPECT_NE(g_CNC.Axes().GetAxisParam(X, axs::OVERRIDE), 0.0);
  EXPECT_EQ(iso1->GetFeedPerRevolution(), 1);
}

// The left hand turns the spindle the other way.
TEST_F(FrontLateralTapping, InterpolatedLeftHandTurnsBackwards) {
  Interpolated(true);
  ASSERT_EQ(On(*iso1, TapFace("1231", kHole)), 0);
  EXPECT_EQ(Moves()[FirstAt(3, 750.0)], "X40 Z-10 B-3360@750");
}

// Open loop: the spindle runs into the hole clockwise and out counter-clockwise (option 3 as
// option 1), the other way for the left hand; the strokes feed at S x P.
class FrontLateralOpenLoop : public FrontLateralTapping,
                             public ::testing::WithParamInterface<const char*> {};

TEST_P(FrontLateralOpenLoop, ReversesTheSpindle) {
  const std::string digits = GetParam();
  const bool inCw = digits[1] != '2';
  Interpolated(false);
  ASSERT_EQ(On(*iso1, TapFace(digits, kHole)), 0);
  const int in = FirstAt(2, 750.0);
  ASSERT_GE(in, 0);
  EXPECT_EQ(Moves()[in], "X40 Z-10@750");
  EXPECT_EQ(Moves()[in + 1], "X40 Z4@750");
  EXPECT_EQ(states[in].cw, inCw);
  EXPECT_EQ(states[in].ccw, !inCw);
  EXPECT_EQ(states[in + 1].cw, !inCw);
  EXPECT_EQ(states[in + 1].ccw, inCw);
  EXPECT_TRUE(states[in].flag02);
  EXPECT_EQ(iso1->IsAbortRequested(), 0);
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(0, 2), 0);
}

INSTANTIATE_TEST_SUITE_P(Hands, FrontLateralOpenLoop, ::testing::Values("1131", "1331", "1231"));

// The refused blocks of tests/cycles/drilling/cases, with no spindle speed programmed.
TEST_F(FrontLateralTapping, RefusedBlocksMoveNothing) {
  ASSERT_EQ(On(*iso1, "S0"), 0);
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/front_lateral_tapping_refused.cases",
                        CaseRunner());
  // S 0 takes the programmed speed.
  ASSERT_EQ(On(*iso1, "S400"), 0);
  ASSERT_EQ(iso1->GetProgrammedSpindleSpeed(), 400);
  Interpolated(false);
  ASSERT_EQ(On(*iso1, TapFace("1131", "Z-12 Z1.5 K0 Z0 K0 A0 A0 T1 D1 S0")), 0);
  EXPECT_GE(FirstAt(2, 600.0), 0);
}

// A driven-tool spindle on channel axis 0 is a spindle like any other: the channel here names
// B as its axis 0 and X as its axis 5, and the interpolated stroke turns B with X and Z.
TEST_F(FrontLateralTapping, SpindleOnChannelAxisZeroTaps) {
  SetGen(gen::At(gen::CHANNEL1_AXIS_FIRST, 0), B);
  SetGen(gen::At(gen::CHANNEL1_AXIS_FIRST, B), X);
  ReopenIso1();
  ASSERT_EQ(iso1->GetMachineAxis(0), B);
  ASSERT_EQ(iso1->GetMachineAxis(B), X);
  ASSERT_EQ(iso1->GetAxisLetter(0), 'B');
  ASSERT_EQ(iso1->GetAxisLetter(B), 'X');
  Plane(*iso1, B, Z);
  SetSelector(*iso1, 24, 0);
  Interpolated(true);
  ASSERT_EQ(On(*iso1, TapFace("1131", kHole)), 0);
  EXPECT_EQ(iso1->IsAbortRequested(), 0);
  const int in = FirstAt(3, 750.0);
  ASSERT_GE(in, 0) << ::testing::PrintToString(Moves());
  EXPECT_EQ(Moves()[in], "X40 Z-10 B3360@750");
  EXPECT_EQ(Moves()[in + 1], "X40 Z4 B0@750");
}

// A driven-tool spindle that cannot be positioned (no degrees per turn) ends the cycle with the
// machine put back, and stops the run: nothing was tapped.
TEST_F(FrontLateralTapping, SpindleWithoutDegreesStopsTheRun) {
  Interpolated(true);
  SetAxis(B, axp::DEGREES_PER_REV, 0.0);
  EXPECT_EQ(On(*iso1, TapFace("1131", kHole)), 0);
  EXPECT_NE(iso1->IsAbortRequested(), 0);
  EXPECT_LT(FirstAt(3, 750.0), 0);
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(0, 2), 0);
  EXPECT_NE(g_CNC.Axes().GetAxisParam(X, axs::OVERRIDE), 0.0);
}

// A refused range change for the tapping speed stops the run before the stroke, with the feed
// mode and flag 0.2 put back.
TEST_F(FrontLateralTapping, RefusedRangeChangeStopsTheRun) {
  Interpolated(false);
  iso1->SetFeedPerRevolution(1);
  Load(*iso1, 11, {"[P100]=-1"});
  ASSERT_EQ(iso1->CompileProgram(11, 2, 1), 0);
  EXPECT_EQ(On(*iso1, TapFace("1131", kHole)), 0);
  EXPECT_NE(iso1->IsAbortRequested(), 0);
  EXPECT_LT(FirstAt(2, 750.0), 0);
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(0, 2), 0);
  EXPECT_EQ(iso1->GetFeedPerRevolution(), 1);
}

// The side twin taps along X.
TEST_F(FrontLateralTapping, SideTappingAlongADiameterAxis) {
  Interpolated(false);
  Side(*iso1);
  // Xs Zs Xi Zi L P t adv tM4 Aa Ax T D S
  ASSERT_EQ(On(*iso1, "G294.1131 X60 Z10 X40 Z-20 X-10 X1 K0 X0 K0 A0 A0 T1 D1 S500"), 0);
  // Pitch 1 at S 500; from X 42 (approach) to X 30 (40 - 10).
  const int in = FirstAt(2, 500.0);
  ASSERT_GE(in, 0);
  EXPECT_EQ(Moves()[in], "X30 Z-20@500");
  EXPECT_EQ(Moves()[in + 1], "X42 Z-20@500");
}

// A repetition taps where Z and the spindle stand. With GEN 88 bit 8 (no retract) X may stand
// below Xs there: G291 would bring it up first and again with Z; G294 leaves that first move
// out too and goes to Xs once, before positioning over the hole.
TEST_F(FrontLateralTapping, SideRepetitionLeavesTheFirstSafetyMoveOut) {
  Interpolated(false);
  Side(*iso1);
  SetGen(gen::ISO_OPTIONS, 256.0);
  const std::string block = "G294.1131 X60 Z10 X40 Z-20 X-10 X1 K0 X0 K0 A0 A0 T1 D1 S500";
  ASSERT_EQ(On(*iso1, block), 0);
  ASSERT_EQ(iso1->GetActiveCycle(), 294);
  moves.clear();
  ASSERT_EQ(On(*iso1, "G0 X30 Z-25 C45"), 0);
  const std::vector<std::string> m = Moves();
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(m[0], "X30 Z-25 C45@R");
  // Then X to Xs once for the safety positions and once over the hole, Z and C left where they
  // stand, and the approach: Z to the hole's start, X to 42.
  const std::vector<std::string> head(m.begin() + 1, m.begin() + std::min<size_t>(m.size(), 5));
  EXPECT_EQ(head, (std::vector<std::string>{"X60@R", "X60@R", "Z-25@R", "X42@R"}));
}

// The graphic channel draws the open-loop path whatever the spindle's setting, with no flag,
// no potentiometer and no spindle.
TEST_F(FrontLateralTapping, GraphicChannelDrawsTheOpenLoopPath) {
  Interpolated(true);
  ASSERT_EQ(On(*graphic, TapFace("1131", kHole)), 0);
  EXPECT_FALSE(Path().empty());
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(0, 2), 0);
}

}  // namespace
