// Straight-line positioning commands of a channel against a recording axes object.
#include <algorithm>
#include <cmath>
#include <functional>

#include "motion/AxisSettings.h"
#include "tests/core/CncProbe.h"
#include "tests/core/RecordingDisplay.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/PositioningFixture.h"

namespace {

class Positioning : public PositioningFixture {};

TEST_F(Positioning, LinearMoveIsOneInterpolatedRequest) {
  ASSERT_EQ(Exec("G1 X10 Y20"), 0);
  ASSERT_EQ(moves.size(), 1u);
  const AxesMoveRequest& r = moves[0];
  EXPECT_EQ(r.n, 2);
  EXPECT_EQ(r.axes[0], X);
  EXPECT_EQ(r.axes[1], Y);
  EXPECT_EQ(r.targets[0], 10.0);
  EXPECT_EQ(r.targets[1], 20.0);
  EXPECT_EQ(r.feed, 500.0);
  EXPECT_EQ(r.accRamp, IsoChannelProbe::Feeds(*ch).m_WorkRampValue);
  EXPECT_EQ(ch->IsAbortRequested(), 0);
  EXPECT_EQ(ch->GetAxisRecords()[X].end, 10.0);
  EXPECT_EQ(ch->GetAxisRecords()[Y].end, 20.0);
}

// The ISO side decides before the call what the axes would otherwise ask the channels on every
// move: the owner channel, the open guard's feed limit and the owner's M16 macro.
TEST_F(Positioning, MoveRecordCarriesTheChannelsDecisions) {
  ASSERT_EQ(Exec("G1 X10 Y20"), 0);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].gate.owner, 1);
  EXPECT_NE(moves[0].gate.preMove, nullptr);
  EXPECT_EQ(moves[0].gate.guardFeedLimit, 0.0);  // guard closed
  EXPECT_EQ(moves[0].interp, 1);                 // a work move
  g_CNC.SetParam(PAR_GENERAL, 0, 95, 4.0);       // guard on input 3.6
  g_CNC.SetParam(PAR_GENERAL, 0, 41, 300.0);
  PLC_Module& plc = g_CNC.Plc();
  plc.SetInputByte(3, plc.GetInputByte(3) | 1 << 6);
  ASSERT_EQ(Exec("G1 X0"), 0);
  EXPECT_EQ(moves.back().gate.guardFeedLimit, 300.0);
  EXPECT_EQ(moves.back().feed, 500.0);  // the axes object applies the limit
  plc.SetInputByte(3, plc.GetInputByte(3) & ~(1 << 6));
}

// A feed equal to the rapid feed is a rapid move, limited by the axes' AXIS parameter 58.
TEST_F(Positioning, RapidMoveIsLimitedByTheSlowestAxis) {
  SetAxis(1, 58, 3000.0);
  ASSERT_EQ(Exec("G0 X10 Y20"), 0);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].feed, 3000.0);
  EXPECT_EQ(moves[0].accRamp, IsoChannelProbe::Feeds(*ch).m_RampValue);
  EXPECT_EQ(ch->GetPathRecord()->motionKind, 0);
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_DisplayedFeedPerMinute, 3000.0);
  // Any other feed, however high, is a work move.
  ch->SetProgrammedFeed(5999.0);
  ASSERT_EQ(Exec("G1 X0"), 0);
  EXPECT_EQ(moves.back().feed, 5999.0);
  EXPECT_EQ(ch->GetPathRecord()->motionKind, 1);
}

TEST_F(Positioning, RapidModes) {
  const struct {
    int mode;
    double gen42;
    double feed;
  } cases[] = {{0, 0.0, 6000.0},    {2, 0.0, 2000.0},    {2, -5.0, 2000.0}, {2, 1500.0, 1500.0},
               {3, 0.0, 1500.0},    {4, 0.0, 3000.0},    {5, 0.0, 4500.0}};
  for (const auto& c : cases) {
    moves.clear();
    SetGen(42, c.gen42);
    ch->SetRapidMode(c.mode);
    ASSERT_EQ(Exec("G0 X5"), 0);
    ASSERT_EQ(moves.size(), 1u) << c.mode;
    EXPECT_EQ(moves[0].feed, c.feed) << c.mode << " " << c.gen42;
    // Work moves keep their feed in every mode.
    ASSERT_EQ(Exec("G1 X6"), 0);
    EXPECT_EQ(moves.back().feed, 500.0) << c.mode;
  }
}

// Rapid mode 1 switches the override selector off around the move and back to AXIS parameter 0.
TEST_F(Positioning, RapidModeOneRestoresTheOverrideSelector) {
  SetAxis(0, 0, 1.0);
  g_CNC.Axes().SetAxisParam(0, axs::OVERRIDE, 7.0);
  ch->SetRapidMode(1);
  ASSERT_EQ(Exec("G0 X5"), 0);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(g_CNC.Axes().GetAxisParam(0, axs::OVERRIDE), 1.0);
}

TEST_F(Positioning, FeedPerRevolution) {
  ch->SetFeedPerRevolution(1);
  Do([&] { ch->SetSpindleSpeed(1000); });  // the speed goes out and settles for 100 ms
  ASSERT_EQ(Exec("F0.2"), 0);
  ASSERT_EQ(Exec("G1 X10"), 0);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_DOUBLE_EQ(moves[0].feed, 200.0);
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_ProgrammedFeedPerRev, 0.2);
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_FeedPerRevActive, 1);
  // A rapid move switches feed per revolution off for itself.
  ASSERT_EQ(Exec("G0 X0"), 0);
  EXPECT_EQ(moves.back().feed, 6000.0);
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_FeedPerRevActive, 0);
}

TEST_F(Positioning, MirrorTakesThePartnerAxisAlong) {
  ch->GetAxisRecords()[Y].end = 4.0;
  ch->SetMirror(X, Y, 0.0, 0.0, 1, 0);
  ASSERT_EQ(Exec("G1 X10"), 0);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].n, 2);
  EXPECT_EQ(moves[0].axes[0], X);
  EXPECT_EQ(moves[0].axes[1], Y);
  EXPECT_EQ(moves[0].targets[0], -10.0);
  EXPECT_EQ(moves[0].targets[1], 4.0);
  EXPECT_EQ(ch->GetAxisRecords()[X].end, 10.0);  // programmed, before the mirror
  // A move of Y alone puts the pair in the mirror's order.
  ASSERT_EQ(Exec("G1 Y6"), 0);
  EXPECT_EQ(moves.back().axes[0], X);
  EXPECT_EQ(moves.back().targets[0], -10.0);
  EXPECT_EQ(moves.back().targets[1], 6.0);
  // Both named, or neither: no partner.
  ASSERT_EQ(Exec("G1 X1 Y2"), 0);
  EXPECT_EQ(moves.back().n, 2);
  ASSERT_EQ(Exec("G1 Z3"), 0);
  EXPECT_EQ(moves.back().n, 1);
  // Two named axes and the partner: three.
  ASSERT_EQ(Exec("G1 X1 Z2"), 0);
  EXPECT_EQ(moves.back().n, 3);
  EXPECT_EQ(moves.back().axes[2], Y);
}

TEST_F(Positioning, RotationAndScaleApplyToTheTargets) {
  ch->SetRotation(X, Y, 0.0, 0.0, 90.0, 0.0, 0.0);
  SetUpLine(*ch, "G51 X2 Y2");
  SetUpLine(*ch, "G58 Y1");
  ASSERT_EQ(Exec("G1 X10 Y0"), 0);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_NEAR(moves[0].targets[0], 0.0, 1e-5);
  EXPECT_NEAR(moves[0].targets[1], 21.0, 1e-5);
}

// Origins, the tool axis sign and the diameter of a rotary axis turn programmed targets into
// machine targets.
TEST_F(Positioning, MachineTargetsCarryOrigins) {
  g_CNC.SetParam(PAR_ORIGIN, 2, 0, 100.0);
  g_CNC.SetParam(PAR_ORIGIN_OFFSET, 2, 0, 5.0);
  ch->SetActiveOrigin(3);
  ASSERT_EQ(Exec("G1 X10"), 0);
  EXPECT_EQ(moves.back().targets[0], 115.0);
  ch->SetActiveOrigin(0);
  ASSERT_EQ(Exec("G1 X10"), 0);
  EXPECT_EQ(moves.back().targets[0], 10.0);
}

TEST_F(Positioning, AxisAfterAxisWithGeneralParameter160) {
  SetGen(160, 16);
  ASSERT_EQ(Exec("G1 X10 Y20"), 0);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].n, 1);
  EXPECT_EQ(moves[0].axes[0], X);
  EXPECT_EQ(moves[0].targets[0], 10.0);
  EXPECT_EQ(moves[1].axes[0], Y);
  EXPECT_EQ(moves[1].targets[0], 20.0);
  EXPECT_EQ(ch->IsAbortRequested(), 0);
  // A single axis never takes this way, and other bits leave the axes together.
  SetGen(160, 15);
  ASSERT_EQ(Exec("G1 X0 Y0"), 0);
  EXPECT_EQ(moves.back().n, 2);
}

// The axes object refuses every move during an emergency: W035 naming it, and the run is
// abandoned.
TEST_F(Positioning, RefusedMoveShowsW035AndAborts) {
  g_CNC.Axes().SetEmergency(1);
  ch->MoveAxes2(X, Y, 500.0, 100.0, 1.0, 2.0);
  ASSERT_EQ(moves.size(), 1u);
  ASSERT_FALSE(RecordingDisplay::Installed().m_Shown.empty());
  EXPECT_EQ(RecordingDisplay::Installed().m_Shown.back(), "W34 emergency");
  EXPECT_EQ(ch->IsAbortRequested(), 1);
  EXPECT_EQ(ch->IsCycleStarted(), 0);
  // The axis after axis variant too.
  ch->ResetState(-1, 0, 1, 1);  // a new run's start clears the abort, modes kept
  RecordingDisplay::Installed().m_Shown.clear();
  SetGen(160, 16);
  ch->MoveAxes2(X, Y, 500.0, 100.0, 1.0, 2.0);
  EXPECT_EQ(moves.size(), 2u);  // the second axis is not tried
  EXPECT_EQ(RecordingDisplay::Installed().m_Shown.size(), 1u);
  EXPECT_EQ(ch->IsAbortRequested(), 1);
}

// Under active kinematics outside planner mode a rotary move is cut into steps of at most 15,
// each queued as soon as the queue has room; a linear axis moving with it takes the same steps.
TEST_F(Positioning, RotaryStepsUnderKinematics) {
  AXES_Module& axes = g_CNC.Axes();
  for (int a : {C, 4, 5, 7}) SetAxis(a, 16, 1.0);  // rotary
  axes.Channel(axes.GetAxisChannel(C)).Kinematics(0)->Activate();
  ASSERT_EQ(axes.GetKinematicsState(0, 0), 2);
  const struct {
    int axis;
    double target;
    std::vector<double> steps;
  } cases[] = {{4, 15.0, {15.0}}, {5, 30.0, {10.0, 20.0, 30.0}}, {7, 16.0, {8.0, 16.0}}};
  for (const auto& c : cases) {
    moves.clear();
    Do([&] { ch->MoveAxis(c.axis, 500.0, 100.0, 100.0, c.target); });
    ASSERT_EQ(moves.size(), c.steps.size()) << c.target;
    for (size_t i = 0; i < c.steps.size(); ++i) EXPECT_DOUBLE_EQ(moves[i].targets[0], c.steps[i]);
  }
  moves.clear();
  Do([&] { ch->MoveAxes2(C, X, 500.0, 100.0, 45.0, 8.0); });
  ASSERT_EQ(moves.size(), 4u);
  const double c[] = {11.25, 22.5, 33.75, 45.0}, x[] = {2.0, 4.0, 6.0, 8.0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(moves[i].n, 2);
    EXPECT_DOUBLE_EQ(moves[i].targets[0], c[i]) << i;
    EXPECT_DOUBLE_EQ(moves[i].targets[1], x[i]) << i;
  }
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_WaitMode, 0);  // back after the steps
  EXPECT_EQ(ch->IsAbortRequested(), 0);
}

TEST_F(Positioning, BlockSearchOnlyRecordsTargets) {
  ch->ResetState(1, 0, 1, 1);  // a run searching for line 1, modes kept
  double before = ch->GetAxisRecords()[X].end;
  ch->SetCurrentFeed(77.0);
  ch->MoveAxes3(X, Y, Z, 500.0, 100.0, 1.0, 2.0, 3.0);
  EXPECT_TRUE(moves.empty());
  EXPECT_EQ(IsoChannelProbe::Search(*ch).m_SearchPosition[Z], 3.0);
  EXPECT_EQ(IsoChannelProbe::Search(*ch).m_SearchPending[Z], 1);
  EXPECT_EQ(IsoChannelProbe::Search(*ch).m_SearchPending[C], 0);
  EXPECT_EQ(ch->GetAxisRecords()[X].end, before);
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_DisplayedFeedPerMinute, 77.0);
}

TEST_F(Positioning, ProfileCollectionAddsOneElementAndMovesNothing) {
  IsoChannelProbe::RadiusComp(*ch).m_ProfileCollection = 1;
  ch->SetMirror(X, Y, 0.0, 0.0, 1, 1);
  ch->MoveAxes2(X, Y, 500.0, 100.0, 3.0, 4.0);
  ch->MoveAxes2(X, Y, 6000.0, 100.0, 5.0, 6.0);
  EXPECT_TRUE(moves.empty());
  ASSERT_EQ(IsoChannelProbe::RadiusComp(*ch).m_Profile.Count(), 2);
  ContourElement e;
  ASSERT_EQ(IsoChannelProbe::RadiusComp(*ch).m_Profile.Get(0, &e), 1);
  EXPECT_EQ(e.kind, 1);
  EXPECT_EQ(e.end[X], 3.0);  // programmed, not mirrored
  ASSERT_EQ(IsoChannelProbe::RadiusComp(*ch).m_Profile.Get(1, &e), 1);
  EXPECT_EQ(e.kind, 0);
  EXPECT_TRUE(ch->PathRecords().GetRecords().empty());
}

TEST_F(Positioning, NonFiniteOrBadAxisNeverMoves) {
  ch->MoveAxes2(X, 9, 500.0, 100.0, 1.0, 2.0);
  ch->MoveAxis(-1, 500.0, 100.0, 100.0, 1.0);
  ch->MoveAxes2(X, Y, 500.0, 100.0, NAN, 2.0);
  EXPECT_TRUE(moves.empty());
  EXPECT_EQ(ch->IsAbortRequested(), 0);
  // A feed that is no number the machine runs is refused, not dropped without a word.
  ch->MoveAxis(X, INFINITY, 100.0, 100.0, 1.0);
  EXPECT_TRUE(moves.empty());
  EXPECT_EQ(ch->IsAbortRequested(), 1);
  EXPECT_EQ(ch->GetRunRefusalWarning(), 34);
}

// The graphic channel moves nothing: a path record per move (per axis with GEN 160 bit 4),
// with the targets after mirror, rotation and scale.
class GraphicPositioning : public PositioningFixture {
 protected:
  void SetUp() override {
    PositioningFixture::SetUp();
    g = &Open(3, 1);
    g->ResetState(-1, 0, 1, 0);
    SetUpLine(*g, "G10 F6000");
  }
  IsoChannel* g = nullptr;
};

TEST_F(GraphicPositioning, PathRecordsInsteadOfMoves) {
  SetUpLine(*g, "G51 X2");
  g->GetPathRecord()->flags2 = 3;
  g->MoveAxes2(X, Y, 500.0, 100.0, 3.0, 4.0);
  EXPECT_TRUE(moves.empty());
  const auto& records = g->PathRecords().GetRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records.back().end[X], 6.0);
  EXPECT_EQ(records.back().end[Y], 4.0);
  EXPECT_EQ(records.back().moveValue, 500.0);
  EXPECT_EQ(records.back().motionKind, 1);
  EXPECT_EQ(g->GetPathRecord()->flags2, 2);
  // In channel mode a rapid record keeps the programmed rapid feed.
  SetAxis(0, 58, 1000.0);
  g->MoveAxes2(X, Y, 6000.0, 100.0, 0.0, 0.0);
  EXPECT_EQ(records.back().moveValue, 6000.0);
  EXPECT_EQ(records.back().motionKind, 0);
  SetGen(160, 16);
  g->MoveAxes2(X, Y, 500.0, 100.0, 1.0, 2.0);
  ASSERT_EQ(records.size(), 4u);
  auto it = records.end();
  --it;
  EXPECT_EQ(it->end[X], 2.0);
  EXPECT_EQ(it->end[Y], 2.0);
  --it;
  EXPECT_EQ(it->end[X], 2.0);
  EXPECT_EQ(it->end[Y], 0.0);  // the second axis not yet there
  EXPECT_TRUE(moves.empty());
}

// X and Y with software limits 0 and 200, run into their negative limits (the corner X0 Y0): a
// two-axis move away from both is accepted and runs to its end, also onto the other limit; one
// that goes further into a limit, or whose target passes the other limit, is refused with W035
// and fails the line.
class SoftLimitCorner : public PositioningFixture {
 protected:
  void SetUp() override {
    PositioningFixture::SetUp();
    for (int a : {X, Y}) {
      g_CNC.Axes().SetAxisParam(a, axs::SW_LIMIT_PLUS, 200.0);
      g_CNC.Axes().SetAxisParam(a, axs::SW_LIMIT_MINUS, 0.0);
    }
    g_CNC.Axes().EnableSoftLimits(1);
  }
  // One axis on its own through the axes object, played to its end.
  void MoveTo(int a, double x) {
    ASSERT_EQ(g_CNC.Axes().MoveAxis(a, 6000.0, 100.0, 100.0, x, -1, 0), 1);
    PlayToStandstill();
  }
  // Plays the cycle until X and Y stand (a move just started counts as moving), then while the
  // set-points settle behind the smoothing: a limit they reach stops what is queued next.
  void PlayToStandstill() {
    AXES_Module& axes = g_CNC.Axes();
    Do([&] {
      for (int k = 0; k < 20000 && (k < 2 || axes.IsAxisMoving(X) || axes.IsAxisMoving(Y)); ++k)
        g_CNC.WaitAxesCycle();
      for (int k = 0; k < 500; ++k) g_CNC.WaitAxesCycle();
    });
  }
  void SoftLimitsOn(bool on) {
    for (int a : {X, Y}) {
      g_CNC.Axes().SetAxisParam(a, axs::SW_LIMIT_PLUS_ON, on ? 1.0 : 0.0);
      g_CNC.Axes().SetAxisParam(a, axs::SW_LIMIT_MINUS_ON, on ? 1.0 : 0.0);
    }
  }
  void IntoTheCorner() {
    SoftLimitsOn(false);
    MoveTo(X, 50.0);
    MoveTo(Y, 50.0);
    SoftLimitsOn(true);
    MoveTo(X, 0.0);
    MoveTo(Y, 0.0);
  }
};

TEST_F(SoftLimitCorner, AMoveAwayFromBothLimitsRunsOneFurtherInIsRefusedWithItsWarning) {
  struct Case {
    const char* line;
    bool accepted;
    double x, y;  // where the axes end
  } cases[] = {
      {"G0 X100 Y100", true, 100.0, 100.0},
      {"G0 X-10 Y50", false, 0.0, 0.0},
      {"G0 X250 Y50", false, 0.0, 0.0},
      {"G0 X200 Y50", true, 200.0, 50.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    IntoTheCorner();
    ASSERT_EQ(g_CNC.Axes().IsAxisAtNegativeLimit(X), 1);
    ASSERT_EQ(g_CNC.Axes().IsAxisAtNegativeLimit(Y), 1);
    ASSERT_EQ(g_CNC.Axes().IsAnyAxisOnLimit(), 1);
    RecordingDisplay::Installed().m_Shown.clear();
    // Typed as an MDI line: a refused block fails the line.
    ch->ClearImmediateLineState();
    const int number = ch->PostImmediateLine(c.line);
    ASSERT_GT(number, 0);
    Do([&] { ch->ServiceStep(); });
    EXPECT_EQ(ch->GetImmediateLineState(), c.accepted ? 0 : -1);
    EXPECT_EQ(ch->GetImmediateLineEnd(), number * 2 + (c.accepted ? 0 : 1));
    const auto& shown = RecordingDisplay::Installed().m_Shown;
    EXPECT_EQ(std::find_if(shown.begin(), shown.end(),
                           [](const std::string& s) { return s.rfind("W34 ", 0) == 0; }) !=
                  shown.end(),
              !c.accepted);
    PlayToStandstill();
    EXPECT_NEAR(g_CNC.Axes().GetAxisCommandPosition(X), c.x, 1e-6);
    EXPECT_NEAR(g_CNC.Axes().GetAxisCommandPosition(Y), c.y, 1e-6);
  }
}

// A target past a software limit always says so: a single axis runs to the limit and W035 names
// the axis and the limit (it stopped there without a word), or with the PLC in charge (flag 1.7,
// no manual screen) it is refused as two axes are. A target on the limit is no cut (two axes
// onto a limit were refused).
TEST_F(SoftLimitCorner, ATargetPastALimitIsCutOrRefusedAndSaysWhich) {
  struct Case {
    const char* line;
    bool plcInCharge;
    const char* shown;  // the warning, or "" for none
    bool accepted;
    double x, y;
  } cases[] = {
      {"G0 X250", false, "W34 X > 200.000", true, 200.0, 50.0},
      {"G0 Y-10", false, "W34 Y < 0.000", true, 50.0, 0.0},
      {"G0 X250", true, "W34 X > 200.000", false, 50.0, 50.0},
      {"G0 X60 Y250", false, "W34 Y > 200.000", false, 50.0, 50.0},
      {"G0 X200 Y0", false, "", true, 200.0, 0.0},
      {"G0 X200", true, "", true, 200.0, 50.0},
      {"G0 X120", false, "", true, 120.0, 50.0},
  };
  SoftLimitsOn(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + (c.plcInCharge ? " with the PLC in charge" : ""));
    MoveTo(X, 50.0);
    MoveTo(Y, 50.0);
    g_CNC.Plc().SetFlagBit(1, 7, c.plcInCharge ? 1 : 0);
    RecordingDisplay::Installed().m_Shown.clear();
    ch->ClearImmediateLineState();
    const int number = ch->PostImmediateLine(c.line);
    ASSERT_GT(number, 0);
    Do([&] { ch->ServiceStep(); });
    g_CNC.Plc().SetFlagBit(1, 7, 0);
    EXPECT_EQ(ch->GetImmediateLineState(), c.accepted ? 0 : -1);
    const auto& shown = RecordingDisplay::Installed().m_Shown;
    const bool warned = std::find_if(shown.begin(), shown.end(), [](const std::string& s) {
                          return s.rfind("W34", 0) == 0;
                        }) != shown.end();
    if (*c.shown) {
      EXPECT_NE(std::find(shown.begin(), shown.end(), c.shown), shown.end());
    } else {
      EXPECT_FALSE(warned);
    }
    PlayToStandstill();
    EXPECT_NEAR(g_CNC.Axes().GetAxisCommandPosition(X), c.x, 1e-6);
    EXPECT_NEAR(g_CNC.Axes().GetAxisCommandPosition(Y), c.y, 1e-6);
  }
}

// A run whose block is refused ends as refused, naming the warning shown: the run's result is
// no finished cycle.
TEST_F(SoftLimitCorner, ARunWhoseMoveIsRefusedEndsNamingTheWarning) {
  SoftLimitsOn(false);
  MoveTo(X, 50.0);
  MoveTo(Y, 50.0);
  SoftLimitsOn(true);
  struct Case {
    const char* line;
    int result;
    int warning;
    double x;  // where X ends
  } cases[] = {{"G0 X250 Y60", 12, 34, 50.0}, {"G0 X60 Y60", 11, -1, 60.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Load(*ch, SLOT_MAIN, {c.line});
    ASSERT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 0);
    ch->SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
    ch->ResetState(-1, 0, 1, 0);
    // A refused block ends the run itself; a run that gets to its end rewinds at M30 and waits
    // for the next cycle start, where the operator ends it.
    const bool refused = c.warning >= 0;
    bool ended = false;
    eachTick = [&] {
      if (!refused && !ended && ch->IsCycleStarted() == 0) {
        ended = true;
        ch->Abort();
      }
    };
    int r = -1;
    Do([&] { r = ch->RunPartProgram(); });
    eachTick = nullptr;
    EXPECT_EQ(r, 0);
    EXPECT_EQ(ended, !refused);
    EXPECT_EQ(ch->FinalRunResult(r), c.result);
    EXPECT_EQ(ch->GetRunRefusalWarning(), c.warning);
    PlayToStandstill();
    EXPECT_NEAR(g_CNC.Axes().GetAxisCommandPosition(X), c.x, 1e-6);
  }
}

}  // namespace

namespace {

// A feed move typed with a feed of 0 or below would never end and hold the manual screen: the
// line is refused with W035 naming the feed, nothing moves, and the next line runs.
// Each run here ends within a few hundred ticks (the longest: 5 mm at 3000 mm/min): a line that
// moves on fails at once.
class MdiFeed : public PositioningFixture {
 protected:
  static constexpr uint64_t kLineTicks = 2000;
  void Do(const std::function<void()>& fn) {
    PlayOptions o;
    o.waitedTicks = kLineTicks;
    axes_.Play(*ch, fn, o);
  }
};

TEST_F(MdiFeed, AFeedMoveWithoutAFeedAboveZeroIsRefusedAndTheNextLineRuns) {
  struct Case {
    const char* line;
    const char* shown;
  } cases[] = {
      {"G1 X30 F-500", "W34 F -500.000 <= 0"},
      {"G1 X30 Y20 F0", "W34 F 0.000 <= 0"},
      {"G2 X30 Y0 I15 J0 F-1", "W34 F -1.000 <= 0"},
      {"G1 X5.01 F1E308", "W34 F 1.000 E308 not a feed"},  // else 0.6 s at F1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    RecordingDisplay::Installed().m_Shown.clear();
    ch->ClearImmediateLineState();
    const double x = g_CNC.Axes().GetAxisCommandPosition(X);
    const int number = ch->PostImmediateLine(c.line);
    ASSERT_GT(number, 0);
    Do([&] { ch->ServiceStep(); });
    EXPECT_EQ(ch->GetImmediateLineState(), -1);
    EXPECT_EQ(ch->GetImmediateLineEnd(), number * 2 + 1);
    const auto& shown = RecordingDisplay::Installed().m_Shown;
    EXPECT_NE(std::find(shown.begin(), shown.end(), c.shown), shown.end());
    EXPECT_EQ(g_CNC.Axes().GetAxisCommandPosition(X), x);
    // The next line, with a feed, runs to its end.
    ch->ClearImmediateLineState();
    ch->PostImmediateLine("G1 X5 F3000");
    Do([&] { ch->ServiceStep(); });
    EXPECT_EQ(ch->GetImmediateLineState(), 0);
    EXPECT_NEAR(g_CNC.Axes().GetAxisCommandPosition(X), 5.0, 1e-6);
  }
}

// A slow MDI move stopped by the cycle stop, or by the reset: the axes stop short of the target,
// the line ends (not failed, no box) and the manual screen's next line runs.
TEST_F(MdiFeed, CycleStopAndResetEndARunningLine) {
  for (int32_t event : {10022, 612}) {
    SCOPED_TRACE(event);
    ch->ClearImmediateLineState();
    const int number = ch->PostImmediateLine("G1 X300 F600");
    ASSERT_GT(number, 0);
    PlayOptions o;
    o.until = [&](const PlayTick&) { return g_CNC.Axes().GetAxisPosition(X) > 2.0; };
    o.then = [&] { ch->PostEvent(event); };
    // The PLC program's answer to the reset's M function, as the machine's PLC gives it.
    o.ticked = [] { g_CNC.Plc().SetMFunctionStatus(0, 0); };
    o.waitedTicks = kLineTicks;
    axes_.Play(*ch, [&] { ch->ServiceStep(); }, o);
    EXPECT_EQ(ch->GetImmediateLineState(), 0);
    EXPECT_EQ(ch->GetImmediateLineEnd(), number * 2);
    EXPECT_LT(g_CNC.Axes().GetAxisCommandPosition(X), 100.0);
    EXPECT_FALSE(g_CNC.Axes().IsAxisMoving(X));
    ch->ClearImmediateLineState();
    ch->PostImmediateLine("G1 X5 F3000");
    Do([&] { ch->ServiceStep(); });
    EXPECT_EQ(ch->GetImmediateLineState(), 0);
    EXPECT_NEAR(g_CNC.Axes().GetAxisCommandPosition(X), 5.0, 1e-6);
  }
}

// An emergency ends a running MDI line as failed, and its reason, for the manual screen's box,
// is the emergency (the box said "Control Execution Error" and nothing more).
TEST_F(MdiFeed, AnEmergencyFailsARunningLineAndNamesIt) {
  ch->ClearImmediateLineState();
  const int number = ch->PostImmediateLine("G1 X300 F600");
  ASSERT_GT(number, 0);
  PlayOptions o;
  o.until = [&](const PlayTick&) { return g_CNC.Axes().GetAxisPosition(X) > 2.0; };
  o.then = [&] { g_CNC.SetEmergency(1); };
  axes_.Play(*ch, [&] { ch->ServiceStep(); }, o);
  g_CNC.SetEmergency(0);
  EXPECT_EQ(ch->GetImmediateLineState(), -1);
  EXPECT_EQ(ch->GetImmediateLineEnd(), number * 2 + 1);
  EXPECT_EQ(ch->GetImmediateRefusal(), "emergency");
  EXPECT_LT(g_CNC.Axes().GetAxisCommandPosition(X), 100.0);
  ch->ClearImmediateLineState();
}

// The message line as the frame keeps it: one copy of each active message; a clear takes the
// line at once but the list of active messages only at the window's next turn, after which the
// posts queued meanwhile are shown in their order.
class MessageLineModel : public OperatorDisplay {
 public:
  void ShowWarning(int32_t number, const char* text) override {
    std::lock_guard<std::mutex> lock(m_Lock);
    const std::string message = "W" + std::to_string(number) + " " + (text ? text : "");
    if (std::find(m_Active.begin(), m_Active.end(), message) != m_Active.end()) return;
    m_Active.push_back(message);
    if (m_Shown) return;
    m_Shown = true;
    m_Queue.push_back(message);
  }
  void ClearMessageLine() override {
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_Shown) return;
    m_Shown = false;
    m_Queue.push_back({});
  }
  int32_t GetWarningState() override { return m_Shown ? 1 : 0; }
  // The window's turn: what the line shows after it.
  std::string Turn() {
    std::lock_guard<std::mutex> lock(m_Lock);
    for (const std::string& post : m_Queue) {
      if (post.empty()) m_Active.clear();
      m_Line = post;
    }
    m_Queue.clear();
    return m_Line;
  }

 private:
  std::mutex m_Lock;
  std::vector<std::string> m_Active, m_Queue;
  bool m_Shown = false;
  std::string m_Line;
};

// Every MDI move cut at a software limit says so, each time, also when the same W035 stood
// before; a move inside the travel takes the W035 away. The same through the manual move.
class LimitWarning : public PositioningFixture {
 protected:
  void SetUp() override {
    PositioningFixture::SetUp();
    g_CNC.Axes().SetAxisParam(X, axs::SW_LIMIT_PLUS, 200.0);
    g_CNC.Axes().SetAxisParam(X, axs::SW_LIMIT_MINUS, 0.0);
    g_CNC.Axes().SetAxisParam(X, axs::SW_LIMIT_PLUS_ON, 1.0);
    g_CNC.Axes().SetAxisParam(X, axs::SW_LIMIT_MINUS_ON, 1.0);
    g_CNC.Axes().EnableSoftLimits(1);
    ASSERT_EQ(g_CNC.Axes().MoveAxis(X, 6000.0, 100.0, 100.0, 50.0, -1, 0), 1);
    Do([] { for (int k = 0; k < 5000; ++k) g_CNC.WaitAxesCycle(); });
    InstallOperatorDisplay(&line);
  }
  void TearDown() override {
    RecordingDisplay::Installed();
    PositioningFixture::TearDown();
  }
  void Line(const std::string& text) {
    ch->ClearImmediateLineState();
    ch->PostImmediateLine(text.c_str());
    Do([&] {
      ch->ServiceStep();
      WaitWhile([] { return g_CNC.Axes().IsAxisMoving(X) != 0; });
    });
  }
  // On the worker: waits while `more` holds, for at most kMoveCycles cycles of the axes. The
  // bound is in cycles, not in waits: one wait spans several cycles when the worker comes late
  // and one when it keeps pace with the clock, so a count of waits is another stretch of machine
  // time on every run.
  static void WaitWhile(const std::function<bool()>& more) {
    const int32_t start = g_CNC.Axes().GetCycleCount();
    while (more() && g_CNC.Axes().GetCycleCount() - start < kMoveCycles) g_CNC.WaitAxesCycle();
  }
  // 20 s of machine time; the longest move here, 200 mm, takes about 3.6 s.
  static constexpr int32_t kMoveCycles = 20000;
  MessageLineModel line;
};

TEST_F(LimitWarning, EveryCutSaysSoAndAMoveInsideTheTravelTakesItAway) {
  const std::string huge = "G0 X" + std::string(60, '9');
  const struct {
    std::string line;
    const char* shown;
    double x;
  } steps[] = {
      {"G0 X9999", "W34 X > 200.000", 200.0}, {"G0 X100", "", 100.0},
      {"G0 X600", "W34 X > 200.000", 200.0},  {"G0 X-50", "W34 X < 0.000", 0.0},
      {"G0 X100", "", 100.0},                 {huge, "W34 X > 200.000", 200.0},
      {"G0 X150", "", 150.0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.line);
    Line(s.line);
    EXPECT_EQ(line.Turn(), s.shown);
    EXPECT_NEAR(g_CNC.Axes().GetAxisCommandPosition(X), s.x, 1e-6);
  }
}

TEST_F(LimitWarning, EveryManualMoveCutSaysSoAndOneInsideTheTravelTakesItAway) {
  const struct {
    double target;
    const char* shown;
    double x;
  } steps[] = {
      {9999.0, "W34 X > 200.000", 200.0}, {100.0, "", 100.0}, {600.0, "W34 X > 200.000", 200.0},
      {-50.0, "W34 X < 0.000", 0.0},      {100.0, "", 100.0}, {1e59, "W34 X > 200.000", 200.0},
  };
  const int32_t axis = ch->ChannelAxisOfLetter('X');
  for (const auto& s : steps) {
    SCOPED_TRACE(s.target);
    Do([&] {
      EXPECT_EQ(ch->ManualMoveAxis(1, axis, 6000.0, 100.0, 100.0, s.target), IsoChannel::MANUAL_MOVE_STARTED);
      ch->TellManualLimitCut();
      // Until the move has ended where it must.
      WaitWhile([&] {
        return g_CNC.Axes().IsAxisMoving(X) ||
               std::fabs(g_CNC.Axes().GetAxisCommandPosition(X) - s.x) > 1e-6;
      });
    });
    EXPECT_EQ(line.Turn(), s.shown);
    EXPECT_NEAR(g_CNC.Axes().GetAxisCommandPosition(X), s.x, 1e-6);
  }
}

// A manual move from 200 cut at the lower limit 0 ends on the cycle on which the same move with
// its target on the limit ends, standing on 0, and the next move starts. Both run 200 mm at
// 100 mm/s with ramps of 100 mm/s^2: no less than 3000 cycles of 1 ms (1 s up, 1 s at speed,
// 1 s down), so a wait of 3000 wake-ups ends before it whenever the waiting thread keeps pace
// with the clock. The test thread starts each move with the clock standing and counts the
// cycles itself, so the counts are the same on every run.
TEST_F(LimitWarning, AManualMoveCutAtTheLowerLimitEndsAsOneOntoTheLimitDoes) {
  const int32_t axis = ch->ChannelAxisOfLetter('X');
  PlayedDrives drives{input, output, counts};
  PlayOptions o;
  o.drives = &drives;
  PlayedRun run([] {}, o);
  auto play = [&](int cycles) {
    int n = 0;
    run.Until([&] { return n++ >= cycles; });
  };
  // The move started between two cycles; the cycles it took until the axis stood.
  auto cyclesOf = [&](double target) {
    EXPECT_EQ(ch->ManualMoveAxis(1, axis, 6000.0, 100.0, 100.0, target),
              IsoChannel::MANUAL_MOVE_STARTED);
    int n = 0;
    run.Until([&] { return !g_CNC.Axes().IsAxisMoving(X) || n++ >= kMoveCycles; });
    EXPECT_NEAR(g_CNC.Axes().GetAxisCommandPosition(X), target < 0.0 ? 0.0 : target, 1e-6);
    play(500);  // the smoother runs out
    EXPECT_EQ(g_CNC.Axes().IsAxisMoving(X), 0);
    return n;
  };
  cyclesOf(200.0);
  const int cut = cyclesOf(-50.0);
  EXPECT_NEAR(g_CNC.Axes().GetAxisPosition(X), 0.0, 0.01);
  cyclesOf(200.0);
  const int onLimit = cyclesOf(0.0);
  EXPECT_EQ(cut, onLimit);
  EXPECT_GE(cut, 3000);
  EXPECT_LT(cut, 4000);
  EXPECT_LT(cyclesOf(100.0), kMoveCycles);
}

// A refused MDI line's W035 is this channel's as a cut's is: the next move that runs, a line or
// an arc, takes it away.
TEST_F(LimitWarning, ARefusedLinesWarningGoesWithTheNextMoveThatRuns) {
  const struct {
    const char* line;
    const char* shown;
    double x;
  } steps[] = {
      {"G1 X100 F-500", "W34 F -500.000 <= 0", 50.0},
      {"G1 X100 F3000", "", 100.0},
      {"G1 X100.01 F1E308", "W34 F 1.000 E308 not a feed", 100.0},  // else 0.6 s at F1
      {"G2 X140 Y0 I120 J0 F3000", "", 140.0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.line);
    Line(s.line);
    EXPECT_EQ(line.Turn(), s.shown);
    EXPECT_NEAR(g_CNC.Axes().GetAxisCommandPosition(X), s.x, 1e-6);
  }
}

// With an origin active the operator types program coordinates: the limit is told in them, the
// machine's value after it.
TEST_F(LimitWarning, WithAnOriginTheLimitIsToldInTheProgramsCoordinates) {
  g_CNC.Axes().SetAxisParam(Z, axs::SW_LIMIT_PLUS, 0.0);
  g_CNC.Axes().SetAxisParam(Z, axs::SW_LIMIT_MINUS, -100.0);
  g_CNC.Axes().SetAxisParam(Z, axs::SW_LIMIT_PLUS_ON, 1.0);
  g_CNC.Axes().SetAxisParam(Z, axs::SW_LIMIT_MINUS_ON, 1.0);
  g_CNC.SetParam(PAR_ORIGIN, 0, X, 100.0);
  g_CNC.SetParam(PAR_ORIGIN, 0, Z, -25.0);
  ch->SetActiveOrigin(1);
  const struct {
    const char* line;
    const char* shown;
    const char* refusal;
  } steps[] = {
      {"G0 X150", "W34 X > 100.000 (machine 200.000)", ""},
      {"G0 Z25", "", ""},
      {"G0 X50 Y30 Z30", "W34 Z on limit 25.000 (machine 0.000)", "Z on limit 25.000 (machine 0.000)"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.line);
    Line(s.line);
    EXPECT_EQ(line.Turn(), s.shown);
    EXPECT_EQ(ch->GetImmediateRefusal(), s.refusal);
  }
  EXPECT_NEAR(g_CNC.Axes().GetAxisCommandPosition(X), 200.0, 1e-6);
  ch->SetActiveOrigin(0);
  g_CNC.SetParam(PAR_ORIGIN, 0, X, 0.0);
  g_CNC.SetParam(PAR_ORIGIN, 0, Z, 0.0);
}

// Z standing on its limit: a block that takes Z further is refused whole, nothing moves, and
// the refusal names the axis and where it stands, on the line and for the manual screen's box;
// the same block with Z kept runs.
TEST_F(LimitWarning, ABlockTakingAnAxisFurtherIntoItsLimitIsRefusedWholeNamingIt) {
  g_CNC.Axes().SetAxisParam(Z, axs::SW_LIMIT_PLUS, 0.0);
  g_CNC.Axes().SetAxisParam(Z, axs::SW_LIMIT_MINUS, -100.0);
  g_CNC.Axes().SetAxisParam(Z, axs::SW_LIMIT_PLUS_ON, 1.0);
  g_CNC.Axes().SetAxisParam(Z, axs::SW_LIMIT_MINUS_ON, 1.0);
  Line("G0 Z0");
  ASSERT_EQ(g_CNC.Axes().IsAxisAtPositiveLimit(Z), 1);
  line.Turn();
  const struct {
    const char* line;
    int state;
    const char* shown;
    double x, y;
  } steps[] = {
      {"G0 X30 Y30 Z10", -1, "W34 Z on limit 0.000", 50.0, 0.0},
      {"G0 X40 Y40 Z0", 0, "", 40.0, 40.0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.line);
    Line(s.line);
    EXPECT_EQ(ch->GetImmediateLineState(), s.state);
    EXPECT_EQ(line.Turn(), s.shown);
    EXPECT_EQ(ch->GetImmediateRefusal(), s.state == 0 ? "" : "Z on limit 0.000");
    EXPECT_NEAR(g_CNC.Axes().GetAxisCommandPosition(X), s.x, 1e-6);
    EXPECT_NEAR(g_CNC.Axes().GetAxisCommandPosition(Y), s.y, 1e-6);
  }
}

}  // namespace

namespace {

// W024 of an axis standing on its software limit: offered on every supervision turn while the
// axis stands there, and the line cleared on the first turn after a move has taken it off. With
// the PLC's own limit bit (FMD 2.7) standing too, the warning stays until that bit goes as well:
// either cause holds it, and neither clears it while the other stands.
TEST_F(SoftLimitCorner, TheLimitWarningGoesOnTheFirstTurnWithoutItsCause) {
  RecordingDisplay& display = RecordingDisplay::Installed();
  display.m_MainWindowReady = true;
  CncProbe::SupervisionEnable() = 1;
  // What the line holds after a turn: 1 a warning, 0 nothing; `clears` counts the turn's clears
  // of the line (a clear and the warning again in one turn left the frame's line empty).
  int32_t clears = 0;
  auto turn = [&] {
    display.m_Shown.clear();
    const int32_t before = display.m_LinesCleared;
    g_CNC.SuperviseMachine();
    clears = display.m_LinesCleared - before;
    return display.GetWarningState();
  };
  auto offered = [&] {
    return std::count_if(display.m_Shown.begin(), display.m_Shown.end(),
                         [](const std::string& s) { return s == "W23 "; });
  };
  for (bool plcBit : {false, true}) {
    SCOPED_TRACE(plcBit);
    IntoTheCorner();
    ASSERT_EQ(g_CNC.Axes().IsAnyAxisOnLimit(), 1);
    g_CNC.Plc().SetFmdBit(2, 7, plcBit ? 1 : 0);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(turn(), 1) << k;
      EXPECT_EQ(offered(), plcBit ? 2 : 1) << k;
      EXPECT_EQ(clears, 0) << k;
    }
    MoveTo(X, 100.0);
    MoveTo(Y, 100.0);
    ASSERT_EQ(g_CNC.Axes().IsAnyAxisOnLimit(), 0);
    if (plcBit) {
      // The PLC's bit still stands: the warning stays, turn after turn.
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(turn(), 1) << k;
        EXPECT_EQ(offered(), 1) << k;
        EXPECT_EQ(clears, 0) << k;
      }
      g_CNC.Plc().SetFmdBit(2, 7, 0);
    }
    EXPECT_EQ(turn(), 0);
    EXPECT_GE(clears, 1);
    EXPECT_EQ(CncProbe::LimitWarningLatch(), 0);
    EXPECT_EQ(turn(), 0);
    EXPECT_EQ(offered(), 0);
  }
  CncProbe::SupervisionEnable() = 0;
  display.m_MainWindowReady = false;
}

}  // namespace
