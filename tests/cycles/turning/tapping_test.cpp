// G269 tapping on the lathe's axis: floating tapping at S x P with the spindle's own functions,
// the interpolated stroke with the spindle as a positioned axis, the ends that tap nothing, and
// what every ending gives back.
#include <cmath>
#include <string>
#include <vector>

#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "cycles/turning/TurningCycleEntries.h"
#include "motion/AxisSettings.h"
#include "tests/cycles/CycleMachineFake.h"
#include "tests/cycles/turning/TurningFixture.h"
#include "tests/TestPaths.h"

namespace {

class LatheTapping : public TurningFixture {
 protected:
  void SetUp() override {
    TurningFixture::SetUp();
    iso1->SetToolAndCorrectors(1);
    SetGen(gen::RETURN_APPROACH, 2.0);
    for (IsoChannel* c : {iso1, graphic}) Spindle(*c);
    SetAxis(3, axp::DEGREES_PER_REV, 360.0);
    SetAxis(3, axp::RAPID_JOG_SPEED, 6000.0);
    g_CNC.Axes().SetMoveObserver(&RecordWithOutputs, this);
  }
  // The spindle is channel axis 3 (letter C) on machine axis 3.
  static void Spindle(IsoChannel& c) {
    ASSERT_EQ(c.GetAxisLetter(3), 'C');
    ASSERT_EQ(c.GetMachineAxisOfLetter('C'), 3);
    SetSelector(c, 23, 3);
  }
  // The spindle options (GEN 60) as ISO 1 takes them at its opening; its tool and spindle
  // again as SetUp gives them.
  void Options(int32_t v) {
    SetGen(gen::SPINDLE_OPTIONS_ISO1, v);
    ReopenIso1();
    iso1->SetToolAndCorrectors(1);
    Spindle(*iso1);
  }
  // The spindle's direction outputs (M3 bit 6, M4 bit 7 of output byte 1) at each move.
  static void RecordWithOutputs(void* context, const AxesMoveRequest& r) {
    auto* self = static_cast<LatheTapping*>(context);
    Record(context, r);
    const int32_t out = g_CNC.Plc().GetOutputByte(1);
    self->directions.push_back((out & 0x40) ? 1 : (out & 0x80) ? -1 : 0);
  }
  double Setting(int axis, int id) { return g_CNC.Axes().GetAxisParam(axis, id); }
  // What every ending gives back, taken before the block.
  struct Kept {
    double zRouting, spindleRouting, zOverride, spindleOverride;
    int32_t feedMode;
  };
  Kept Keep() {
    return {Setting(2, axs::CHANNEL), Setting(3, axs::CHANNEL), Setting(2, axs::OVERRIDE),
            Setting(3, axs::OVERRIDE), iso1->GetFeedPerRevolution()};
  }
  void ExpectGivenBack(const Kept& k, const std::string& what) {
    EXPECT_EQ(Setting(2, axs::CHANNEL), k.zRouting) << what;
    EXPECT_EQ(Setting(3, axs::CHANNEL), k.spindleRouting) << what;
    EXPECT_EQ(Setting(2, axs::OVERRIDE), k.zOverride) << what;
    EXPECT_EQ(Setting(3, axs::OVERRIDE), k.spindleOverride) << what;
    EXPECT_EQ(iso1->GetFeedPerRevolution(), k.feedMode) << what;
    EXPECT_EQ(g_CNC.Plc().GetFlagBit(0, 2), 0) << what;
    EXPECT_EQ(iso1->GetCycleScratchValue(), 0.0) << what;
  }
  // One block on ISO 1 while the spindle turns `step` units a tick forward (output 1.6) or in
  // reverse (1.7). Each change of the spindle's direction is noted with Z's target at that tick.
  int Turning(const std::string& line, double step) {
    int32_t turning = 0;
    return WithSpindle(line, [&] {
      const int32_t out = g_CNC.Plc().GetOutputByte(1);
      const int32_t now = (out & 0x40) ? 1 : (out & 0x80) ? -1 : 0;
      if (now != turning) turns.push_back({now, g_CNC.Axes().GetAxisTargetPosition(Zc)});
      turning = now;
      return now * step;
    });
  }
  std::vector<int32_t> directions;
  std::vector<std::pair<int32_t, double>> turns;
};

// Zi 0 Zf -10 Xs 50 Zs 5 P 1.25 t 0 t M4 0 Z-M5 0 | T1 D1 S400; no coolant, forward going in.
const char* kFloating = "G269.131 Z0 Z-10 X50 Z5 Z1.25 K0 K0 Z0 T1 D1 S400";

// Floating tapping at S x P = 500: in to Zf with M3, out to Zi + 2 with M4, the spindle stopped
// after each stroke; a spindle already turning forward is neither started nor stopped (it
// keeps turning the way the return stroke left it).
TEST_F(LatheTapping, FloatingStrokesAndASpindleFoundTurning) {
  Options(0);
  for (bool turning : {false, true}) {
    const std::string what = turning ? "turning" : "standing";
    moves.clear();
    directions.clear();
    g_CNC.Plc().SetOutputBit(1, 6, turning ? 1 : 0);
    iso1->SetFeedPerRevolution(1);
    const Kept kept = Keep();
    ASSERT_EQ(On(*iso1, kFloating), 0) << what;
    EXPECT_FALSE(iso1->IsAbortRequested()) << what;
    std::vector<std::pair<std::string, int32_t>> strokes;
    for (size_t i = 0; i < moves.size(); ++i)
      if (moves[i].feed == 500.0) strokes.push_back({Moves()[i], directions[i]});
    ASSERT_EQ(strokes.size(), 2u) << what;
    EXPECT_EQ(strokes[0], std::make_pair(std::string("Z-10@500"), 1)) << what;
    EXPECT_EQ(strokes[1], std::make_pair(std::string("Z2@500"), -1)) << what;
    EXPECT_EQ(Moves().back(), "Z5@R") << what;
    // The reversed spindle of the return is stopped only when the cycle started the spindle.
    EXPECT_EQ((g_CNC.Plc().GetOutputByte(1) & 0xC0) != 0, turning) << what;
    ExpectGivenBack(kept, what);
  }
  EXPECT_EQ(iso1->GetOperationCount(OP_TAPPING), 2);
}

// Interpolated tapping in channel mode: one two-axis stroke each way at S x P, the spindle
// turning 12 mm / 1.25 turns (of 1 unit here, to keep the stroke short) and back to 0.
TEST_F(LatheTapping, InterpolatedStrokeAtSTimesP) {
  Options(4);
  SetAxis(3, axp::DEGREES_PER_REV, 1.0);
  const Kept kept = Keep();
  ASSERT_EQ(On(*iso1, kFloating), 0);
  EXPECT_FALSE(iso1->IsAbortRequested());
  std::vector<AxesMoveRequest> strokes;
  for (const AxesMoveRequest& m : moves)
    if (m.n == 2 && m.axes[0] == Zc && m.axes[1] == 3) strokes.push_back(m);
  ASSERT_EQ(strokes.size(), 2u);
  EXPECT_EQ(strokes[0].targets[0], -10.0);
  EXPECT_NEAR(strokes[0].targets[1], 9.6, 1e-9);
  EXPECT_NEAR(strokes[0].feed, 500.0, 1e-9);
  EXPECT_EQ(strokes[1].targets[0], 2.0);
  EXPECT_EQ(strokes[1].targets[1], 0.0);
  ExpectGivenBack(kept, "interpolated");
}

// Coupled tapping: Z follows the spindle through the coupling slot, in towards Zf while the
// spindle turns forward, out to Zi + 2 while it turns in reverse; the spindle is stopped once Z
// has reached each end (Z-M5 0), then Z goes back to Zs and everything is given back.
TEST_F(LatheTapping, CoupledRunFollowsTheSpindle) {
  Options(8);
  // The spindle in speed mode, as the start-up leaves it: no following-error alarm, no
  // in-position band, and a dead band that keeps its own output quiet while it turns.
  for (int id : {axs::FOLLOWING_ALARM, axs::IN_POSITION}) g_CNC.Axes().SetAxisParam(C, id, 0.0);
  g_CNC.Axes().SetAxisParam(C, axs::DEAD_BAND, 1e12);
  g_CNC.Plc().SetOutputBit(1, 6, 0);
  g_CNC.Plc().SetOutputBit(1, 7, 0);
  const Kept kept = Keep();
  ASSERT_EQ(Turning(kFloating, 20.0), 0);
  EXPECT_FALSE(iso1->IsAbortRequested());
  // Forward from Zr, reversed once Z has reached Zf (the stop between may fall within one tick
  // when there is no dwell), stopped once Z is back at Zr.
  std::vector<int32_t> ways;
  for (const auto& t : turns)
    if (t.first != 0) ways.push_back(t.first);
  EXPECT_EQ(ways, (std::vector<int32_t>{1, -1}));
  ASSERT_GE(turns.size(), 3u);
  EXPECT_EQ(turns[0].first, 1);
  EXPECT_NEAR(turns[0].second, 2.0, 1e-9);
  EXPECT_LE(turns[1].second, -10.0);
  EXPECT_EQ(turns.back().first, 0);
  EXPECT_GE(turns.back().second, 2.0);
  EXPECT_EQ(Moves().back(), "Z5@R");
  // No move of Z between the approach and the return: the coupling alone tapped.
  for (const std::string& m : Moves()) EXPECT_EQ(m.find("@500"), std::string::npos) << m;
  ExpectGivenBack(kept, "coupled");
}

// The interpolated stroke's path feed: S x P along Z in channel mode, where Z alone sets the
// pace; in direct mode the feed is shared with the spindle's travel, so the path feed is
// sqrt((S x U)^2 + (S x P)^2) for the same Z feed.
TEST_F(LatheTapping, InterpolatedPathFeedByAxesMode) {
  SetGen(gen::SPINDLE_OPTIONS_ISO1, 4);  // the graphic channel takes ISO 1's at its opening
  OpenGraphic();
  Spindle(*graphic);
  SetAxis(3, axp::DEGREES_PER_REV, 1.0);
  const struct {
    int mode;
    double path;
  } cases[] = {{1, 500.0}, {0, std::sqrt(400.0 * 400.0 + 500.0 * 500.0)}};
  for (const auto& c : cases) {
    ASSERT_EQ(g_CNC.Axes().Init_Module(c.mode, 1.0), 1);
    graphic->PathRecords().Clear();
    ASSERT_EQ(On(*graphic, kFloating), 0) << c.mode;
    // The strokes: in to Zf turning the spindle 12 / 1.25 turns, out to Zi + 2 turning it back.
    std::vector<std::string> strokes;
    double z = 0.0;
    for (const PathRecord& p : graphic->PathRecords().GetRecords()) {
      const bool move = p.moveValue != 0.0 && p.moveValue != graphic->GetRapidFeed();
      if (!(p.flags & kPathOutline) && move && p.end[Zc] != z) {
        EXPECT_NEAR(p.moveValue, c.path, 1e-9) << c.mode;
        strokes.push_back("Z" + std::to_string(p.end[Zc]) + " C" + std::to_string(p.end[3]));
      }
      z = p.end[Zc];
    }
    EXPECT_EQ(strokes, (std::vector<std::string>{"Z-10.000000 C9.600000", "Z2.000000 C0.000000"}))
        << c.mode;
  }
}

// Ends that leave the hole untapped stop the run (they used to answer 0 and let the program
// go on): a spindle without position units in the coupled and the interpolated ways. Only the
// approach has moved, and everything is given back.
TEST_F(LatheTapping, UntappedHoleStopsTheRun) {
  SetAxis(3, axp::DEGREES_PER_REV, 0.0);
  for (int32_t options : {8, 4}) {
    const std::string what = "options " + std::to_string(options);
    iso1->ResetState(-1, 0, 1, 0);
    Options(options);
    moves.clear();
    const Kept kept = Keep();
    ASSERT_EQ(On(*iso1, kFloating), 0) << what;
    EXPECT_TRUE(iso1->IsAbortRequested()) << what;
    for (const std::string& m : Moves()) EXPECT_NE(m.find("@R"), std::string::npos) << m;
    ExpectGivenBack(kept, what);
  }
}

// A command the machine refuses leaves the hole untapped in every way of tapping: the run
// stops, and the ending still stops the spindle, releases the slot, clears flag 0.2 and gives
// everything back. The cycle runs alone on a machine that refuses one command.
TEST_F(LatheTapping, RefusedCommandStopsTheRunAndGivesEverythingBack) {
  const struct {
    int32_t options;  // 0 floating chuck, 4 interpolated, 8 coupled
    const char* refused;
  } cases[] = {{0, "GearRange"}, {0, "SpindleStart"}, {4, "GearRange"},
               {8, "Couple"},    {8, "SpindleStart"}};
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.options) + " " + c.refused;
    iso1->ResetState(-1, 0, 1, 0);
    Options(c.options);
    const Kept kept = Keep();
    CycleMachineFake machine;
    machine.refused = {c.refused};
    ReadyLine(*iso1, kFloating);
    int r = -1;
    Do([&] {
      cyc::CycleSteps st(*iso1, machine);
      r = Cycle_G269_Tapping(st);
    });
    EXPECT_EQ(r, 0) << what;
    EXPECT_TRUE(iso1->IsAbortRequested()) << what;
    std::vector<std::string> after = machine.FromRefusal();
    ASSERT_FALSE(after.empty()) << what;
    after.erase(after.begin());
    EXPECT_EQ(after, (std::vector<std::string>{"SpindleStop", "Uncouple", "Flag 0.2 off"})) << what;
    ExpectGivenBack(kept, what);
  }
}

// On the graphic channel the hole comes first, drawn as wide as the tool after its first point,
// with the thread's line 0.8 of the radius off the axis, reached without a line.
TEST_F(LatheTapping, OutlineOfTheHole) {
  for (int k = 0; k < 3; ++k) SetCorrectorRadius(*graphic, k + 1, 0.5);
  ASSERT_EQ(On(*graphic, kFloating), 0);
  const std::vector<std::string> path = Path();
  ASSERT_GT(path.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(path.begin(), path.begin() + 7),
            (std::vector<std::string>{"om=", "oZ-10", "oX0.5", "oZ0", "oX0", "omX0.4", "oZ-10"}));
  EXPECT_EQ(path[7][0], 'm');
  const auto queued = graphic->PathRecords().GetRecords();
  const std::vector<PathRecord> recs(queued.begin(), queued.end());
  EXPECT_EQ(recs[0].toolDiameter, 0.0);
  for (int i = 1; i < 7; ++i) EXPECT_EQ(recs[i].toolDiameter, 1.0) << i;
}

// Checks before anything moves (tests/cycles/turning/cases); none counts an operation.
TEST_F(LatheTapping, ValueChecks) {
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/tapping_refused.cases", CaseRunner());
  EXPECT_EQ(iso1->GetOperationCount(OP_TAPPING), 0);
}

}  // namespace
