// G74 and G84 on ISO 1: the open-loop strokes at S x pitch with the spindle turned each way,
// the interpolated stroke of the tool axis with the spindle as a positioned axis, and the ends
// that tap nothing, which stop the run and restore the channel.
#include <algorithm>
#include <cmath>

#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "motion/AxisSettings.h"
#include "tests/cycles/CycleSetup.h"
#include "tests/cycles/drilling/CannedFixture.h"

namespace {

class TappingCycles : public CannedFixture {
 protected:
  using Targets = std::vector<double>;
  void SetUp() override {
    CannedFixture::SetUp();
    g_CNC.Axes().SetMoveObserver(&RecordWithOutputs, this);
  }
  // The spindle's direction outputs (M3 on bit 6, M4 on bit 7 of output byte 1) at each move.
  static void RecordWithOutputs(void* context, const AxesMoveRequest& r) {
    auto* self = static_cast<TappingCycles*>(context);
    RecordTimed(context, r);
    const int32_t out = g_CNC.Plc().GetOutputByte(1);
    self->directions.push_back((out & 0x40) ? 1 : (out & 0x80) ? -1 : 0);
  }
  std::vector<int32_t> directions;
  // The spindle options (GEN 60), which ISO 1 takes at its opening.
  void SpindleOptions(int options) {
    SetGen(gen::SPINDLE_OPTIONS_ISO1, options);
    CycleSetup::ReopenIso1();
  }
  // The feed and the spindle direction of each single move of the tool axis.
  std::vector<std::pair<double, int32_t>> ToolStrokes() const {
    std::vector<std::pair<double, int32_t>> out;
    for (size_t i = 0; i < moves.size(); ++i)
      if (moves[i].n == 1 && moves[i].axes[0] == Z) out.push_back({moves[i].feed, directions[i]});
    return out;
  }
};

// S500 F1000 is a pitch of 2: in at 1000 with the spindle turning into the thread's hand, out
// at twice that with GEN 226 = 2 and the spindle reversed; the feed mode and flag 0.2 as before.
TEST_F(TappingCycles, OpenLoopStrokesTurnTheSpindleEachWay) {
  SetGen(gen::TAP_RETRACT_FACTOR, 2.0);
  for (int code : {84, 74}) {
    moves.clear();
    spindleAtMove.clear();
    directions.clear();
    SpindleOptions(0);
    const std::string block = "G" + std::to_string(code) + " X10 Y0 Z-5 R2 F1000 S500";
    EXPECT_EQ(RunLines(*ch, {"G0 X0 Y0 Z50", block, "G80", "M30"}), 0) << code;
    EXPECT_EQ(AxisTargets(Z), (Targets{2, -5, 2, 50})) << code;
    const auto strokes = ToolStrokes();
    ASSERT_EQ(strokes.size(), 4u) << code;
    const int in = code == 84 ? 1 : -1;
    EXPECT_EQ(strokes[1].first, 1000.0) << code;
    EXPECT_EQ(strokes[1].second, in) << code;
    EXPECT_EQ(strokes[2].first, 2000.0) << code;
    EXPECT_EQ(strokes[2].second, -in) << code;
    EXPECT_EQ(ch->GetProgrammedSpindleSpeed(), 500) << code;
    EXPECT_EQ(ch->GetFeedPerRevolution(), 0) << code;
    EXPECT_EQ(g_CNC.Plc().GetFlagBit(0, 2), 0) << code;
  }
}

// Interpolated tapping: one two-axis move, the spindle to +w for G84 and -w for G74 (a 1 mm
// hole at pitch 10 on a 360-degree spindle is 36 degrees), and back to R and 0 together.
TEST_F(TappingCycles, InterpolatedStrokeMovesTheSpindleByTheThreadsHand) {
  for (int code : {84, 74}) {
    moves.clear();
    directions.clear();
    SpindleOptions(4);
    SetSelector(*ch, 23, C);
    SetAxis(ch->GetMachineAxis(C), 16, 360.0);
    const std::string block = "G" + std::to_string(code) + " X10 Y0 Z1 R2 F5000 S500";
    EXPECT_EQ(RunLines(*ch, {"G0 X0 Y0 Z50", block, "G80", "M30"}), 0) << code;
    std::vector<std::pair<double, double>> pairs;
    for (const AxesMoveRequest& m : moves)
      if (m.n == 2 && m.axes[0] == Z && m.axes[1] == C) pairs.push_back({m.targets[0], m.targets[1]});
    const double w = code == 84 ? 36.0 : -36.0;
    ASSERT_EQ(pairs.size(), 2u) << code;
    EXPECT_EQ(pairs[0], std::make_pair(1.0, w)) << code;
    EXPECT_EQ(pairs[1], std::make_pair(2.0, 0.0)) << code;
    EXPECT_EQ(g_CNC.Plc().GetFlagBit(0, 2), 0) << code;
  }
}

// Master-slave: the tool axis is coupled to the spindle's encoder. G84 starts the spindle
// forward (M3) and G74 backward (M4), each with the coupling's sign that takes the tool towards
// the bottom with the counts, below R or above it; reversed, the spindle brings the tool back to
// R. Afterwards the coupling is released and the settings are as before.
TEST_F(TappingCycles, MasterSlaveToolFollowsTheSpindlesCounts) {
  const int sm = ch->GetMachineAxis(C), tm = ch->GetMachineAxis(Z);
  SpindleOptions(8);
  SetSelector(*ch, 23, C);
  SetAxis(sm, axp::DEGREES_PER_REV, 360.0);
  // The encoder sits on the spindle 1:1.
  SetAxis(sm, axp::ENCODER_PULLEY, 1.0);
  SetAxis(sm, axp::SCREW_PULLEY_ENCODER, 1.0);
  g_CNC.ApplyAxisParams(sm);
  // The spindle turns on its own drive, away from its set-point: a dead band wider than any
  // turn keeps its count output quiet instead of faulting the axis, and an in-position window
  // as wide lets the block's end find it standing once it has stopped.
  g_CNC.Axes().SetAxisParam(sm, axs::DEAD_BAND, 1e12);
  g_CNC.Axes().SetAxisParam(sm, axs::IN_POSITION, 1e12);
  spindleMachineAxis = sm;
  // A pitch of 2 over 4 x 1000 counts and 360 units a turn: the 7 mm from R to the bottom are
  // 5.04e6 counts, 252 ticks at 20000 a tick (1680 mm/min, well within the tool axis's speed).
  spindleStep = 20000.0;
  const double setting0 = g_CNC.Axes().GetAxisParam(tm, axs::CHANNEL);
  const double setting18 = g_CNC.Axes().GetAxisParam(tm, axs::OVERRIDE);
  // The tool's commanded position while coupled, with the spindle's direction output.
  struct Sample {
    int dir;
    double z;
  };
  std::vector<Sample> coupled;
  eachTick = [&] {
    if (g_CNC.Axes().IsAxisCoupled(tm) == 0) return;
    const int32_t out = g_CNC.Plc().GetOutputByte(1);
    coupled.push_back({(out & 0x40) ? 1 : (out & 0x80) ? -1 : 0,
                       g_CNC.Axes().GetAxisTargetPosition(tm)});
  };
  const struct {
    int code;
    double bottom;
  } cases[] = {{84, -5.0}, {74, -5.0}, {84, 9.0}};
  for (const auto& c : cases) {
    coupled.clear();
    moves.clear();
    const std::string block =
        "G" + std::to_string(c.code) + " X10 Y0 Z" + std::to_string(c.bottom) + " R2 F1000 S500";
    EXPECT_EQ(RunLines(*ch, {"G0 X0 Y0 Z50", block, "G80", "M30"}), 0) << block;
    EXPECT_EQ(ch->IsAbortRequested(), 0) << block;
    // Forward the tool only goes towards the bottom, and gets past it before the spindle turns
    // back (the watch stops the spindle once it is there; the tool, coupled still, is sampled
    // there at the next tick). Reversed it comes back to R: the coupling may be released within
    // the tick that takes it past R, so the last sample is at most one tick short of it (the
    // tool axis's 8000 mm/min are 0.134 mm a tick).
    const int in = c.code == 84 ? 1 : -1;
    const double d = c.bottom < 2.0 ? -1.0 : 1.0;
    double deepest = 0.0, back = 1e9;
    bool reversed = false;
    for (const Sample& s : coupled) {
      if (s.dir == -in) reversed = true;
      if (s.dir == in) {
        EXPECT_FALSE(reversed) << block;
        EXPECT_GE(d * (s.z - 2.0), -1e-9) << block;
      }
      deepest = std::max(deepest, d * (s.z - 2.0));
      if (reversed) back = std::min(back, d * (s.z - 2.0));
    }
    EXPECT_GE(deepest, std::fabs(c.bottom - 2.0) - 1e-9) << block;
    EXPECT_TRUE(reversed) << block;
    EXPECT_LE(back, 0.14) << block;
    // The way back to the initial level is a move of its own, after the coupling.
    EXPECT_EQ(AxisTargets(Z), (Targets{2, 50})) << block;
    EXPECT_EQ(g_CNC.Axes().IsAxisCoupled(tm), 0) << block;
    EXPECT_EQ(g_CNC.Plc().GetOutputByte(1) & 0xC0, 0) << block;
    EXPECT_EQ(g_CNC.Axes().GetAxisParam(tm, axs::CHANNEL), setting0) << block;
    EXPECT_EQ(g_CNC.Axes().GetAxisParam(tm, axs::OVERRIDE), setting18) << block;
    EXPECT_EQ(g_CNC.Plc().GetFlagBit(0, 2), 0) << block;
    EXPECT_EQ(ch->GetFeedPerRevolution(), 0) << block;
  }
}

// Settings that make tapping impossible leave the hole untapped: the run stops there (the
// next block is never executed), and the end still restores the feed mode and flag 0.2.
TEST_F(TappingCycles, ImpossibleTappingStopsTheRun) {
  const struct {
    const char* block;
    int options;
    int spindleAxis;
  } cases[] = {
      {"G84 X10 Y0 Z-5 R2 F1000 S0", 0, C},  // no spindle speed
      {"G84 X10 Y0 Z-5 R2 F0 S500", 0, C},   // no pitch
      {"G84 X10 Y0 Z-5 R2 F1000 S500", 8, -1},  // master-slave without a spindle axis
  };
  for (const auto& c : cases) {
    moves.clear();
    directions.clear();
    SpindleOptions(c.options);
    SetSelector(*ch, 23, c.spindleAxis);
    ch->SetProgrammedFeed(0.0);
    RunLines(*ch, {"G0 X0 Y0 Z50", c.block, "G80", "G0 X99", "M30"});
    EXPECT_EQ(AxisTargets(Z), (Targets{2})) << c.block;
    for (const AxesMoveRequest& m : moves)
      for (int a = 0; a < m.n; ++a)
        EXPECT_FALSE(m.axes[a] == X && m.targets[a] == 99.0) << c.block;
    EXPECT_EQ(ch->GetFeedPerRevolution(), 0) << c.block;
    EXPECT_EQ(g_CNC.Plc().GetFlagBit(0, 2), 0) << c.block;
  }
}

}  // namespace
