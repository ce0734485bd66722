// The manual screen's direct axis move and the stepped and pass-wise feed moves of the cycles,
// against a recording axes object whose drives follow their set-points.
#include <vector>

#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/PositioningFixture.h"

namespace {

class ManualMoves : public PositioningFixture {
 protected:
  void SetUp() override {
    PositioningFixture::SetUp();
    g_CNC.Axes().SetMoveObserver(&RecordAndStop, this);
  }
  // Records the request; the `abortAt`th one sets the channel's abort flag.
  static void RecordAndStop(void* context, const AxesMoveRequest& r) {
    auto* self = static_cast<ManualMoves*>(context);
    self->moves.push_back(r);
    if (static_cast<int>(self->moves.size()) == self->abortAt)
      self->ch->Abort();
  }
  // Plays the axes until none of the channel's axes moves any more.
  void Settle() {
    Do([&] {
      while (g_CNC.Axes().IsAxisMoving(X)) std::this_thread::yield();
    });
  }
  std::vector<double> Targets() const {
    std::vector<double> t;
    for (const AxesMoveRequest& r : moves) t.push_back(r.targets[0]);
    return t;
  }
  int abortAt = -1;
};

TEST_F(ManualMoves, StartsOneUntaggedMoveInMachineCoordinates) {
  g_CNC.SetParam(PAR_ORIGIN, 0, X, 100.0);
  ch->SetActiveOrigin(1);
  ch->SetMirror(X, Y, 0.0, 0.0, 1, 1);  // a program's mirror does not apply
  EXPECT_EQ(ch->ManualMoveAxis(1, X, 300.0, 150.0, 120.0, 10.0), IsoChannel::MANUAL_MOVE_STARTED);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].n, 1);
  EXPECT_EQ(moves[0].axes[0], X);
  EXPECT_DOUBLE_EQ(moves[0].targets[0], 110.0);
  EXPECT_EQ(moves[0].feed, 300.0);
  EXPECT_EQ(moves[0].accRamp, 150.0);
  EXPECT_EQ(moves[0].block, -1);
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_ProgrammedFeed, 300.0);
  Settle();
  EXPECT_NEAR(g_CNC.Axes().GetAxisCommandPosition(X), 110.0, 1e-6);
}

// An axis still moving is left alone, and the answer says so rather than "started".
TEST_F(ManualMoves, AxisStillMovingIsReportedApartFromAStartedMove) {
  ASSERT_EQ(ch->ManualMoveAxis(1, X, 600.0, 100.0, 100.0, 20.0), IsoChannel::MANUAL_MOVE_STARTED);
  PlayAxesCycle(&input, &output);
  ASSERT_TRUE(g_CNC.Axes().IsAxisMoving(X));
  EXPECT_EQ(ch->ManualMoveAxis(1, X, 600.0, 100.0, 100.0, 40.0), IsoChannel::MANUAL_MOVE_AXIS_BUSY);
  EXPECT_EQ(moves.size(), 1u);
  Settle();
  EXPECT_EQ(ch->ManualMoveAxis(1, X, 600.0, 100.0, 100.0, 40.0), IsoChannel::MANUAL_MOVE_STARTED);
  EXPECT_EQ(moves.size(), 2u);
  // An axis the channel does not have starts nothing.
  EXPECT_EQ(ch->ManualMoveAxis(1, -1, 600.0, 100.0, 100.0, 40.0), IsoChannel::MANUAL_MOVE_REFUSED);
  EXPECT_EQ(moves.size(), 2u);
}

TEST_F(ManualMoves, FeedPerRevolutionOnlyInModeZeroUnderG95) {
  const struct {
    int g95, mode;
    double feed, sent;
    int active;
  } cases[] = {{1, 0, 0.2, 200.0, 1}, {1, 1, 300.0, 300.0, 0}, {0, 0, 300.0, 300.0, 0}};
  double target = 0.0;
  for (const auto& c : cases) {
    moves.clear();
    // No feed per revolution programmed yet: F0 under G95 with the feed per revolution active.
    ch->SetFeedPerRevolution(1);
    ch->SetFeedPerRevActive(1);
    SetUpLine(*ch, "F0");
    ch->SetFeedPerRevolution(c.g95);
    ch->SetFeedPerRevActive(0);
    Do([&] { ch->SetSpindleSpeed(1000); });  // S1000: the M11 sequence runs on the clock
    ASSERT_EQ(ch->ManualMoveAxis(c.mode, Y, c.feed, 100.0, 100.0, target += 1.0), 1);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_DOUBLE_EQ(moves[0].feed, c.sent) << c.g95 << " " << c.mode;
    EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_FeedPerRevActive, c.active) << c.g95 << " " << c.mode;
    EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_ProgrammedFeedPerRev, c.active ? c.feed : 0.0);
    Settle();
  }
}

// AXIS parameter 58 caps the feed in direct mode only.
TEST_F(ManualMoves, DirectModeCapsTheFeedAtTheAxisRapid) {
  SetAxis(X, 58, 2000.0);
  ASSERT_EQ(ch->ManualMoveAxis(1, X, 5000.0, 100.0, 100.0, 5.0), 1);
  EXPECT_EQ(moves.back().feed, 5000.0);
  Settle();
  ASSERT_EQ(g_CNC.Axes().Init_Module(0, 1.0), 1);
  SetAxis(Y, 58, 2000.0);
  const struct {
    int axis;
    double feed, sent;
  } cases[] = {{X, 5000.0, 2000.0}, {Y, 1500.0, 1500.0}};
  for (const auto& c : cases) {
    ASSERT_EQ(ch->ManualMoveAxis(1, c.axis, c.feed, 100.0, 100.0, 3.0), 1) << c.feed;
    EXPECT_EQ(moves.back().feed, c.sent) << c.feed;
    EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_ProgrammedFeed, c.sent) << c.feed;
  }
}

struct StepCase {
  const char* what;
  double from, to, step, retract, approach, factor, minStep;
  std::vector<double> targets;  // every move, the return move last
};

TEST_F(ManualMoves, StepsRetractAndApproachUntilTheDepth) {
  const StepCase cases[] = {
      {"fixed steps", 0, 10, 4, 2, 0.5, 0, 0, {4, 2, 3.5, 8, 6, 7.5, 10, -5}},
      {"backwards", 10, 0, 4, 2, 0.5, 0, 0, {6, 8, 6.5, 2, 4, 2.5, 0, -5}},
      {"retract kept in front of the start", 0, 10, 4, 10, 0.5, 0, 0,
       {4, 0, 3.5, 8, 0, 7.5, 10, -5}},
      {"shrinking steps", 0, 10, 4, 1, 0, 0.5, 1.5,
       {4, 3, 4, 6, 5, 6, 7.5, 6.5, 7.5, 9, 8, 9, 10, -5}},
      {"no step is one step", 0, 10, 0, 2, 0.5, 0, 0, {10, -5}},
      {"a negative step is its size", 0, 10, -6, 2, 0.5, 0, 0, {6, 4, 5.5, 10, -5}},
  };
  for (const StepCase& c : cases) {
    moves.clear();
    int r = -1;
    Do([&] {
      r = ch->MoveAxisSteps(X, c.from, c.to, 200.0, c.step, c.retract, c.approach, c.factor,
                            c.minStep, 0.0, 1, -5.0, 3000.0, 0.0);
    });
    EXPECT_EQ(r, 1) << c.what;
    EXPECT_EQ(Targets(), c.targets) << c.what;
    ASSERT_FALSE(moves.empty());
    // Feed moves at the work ramp, the others at the rapid feed and ramp.
    EXPECT_EQ(moves[0].feed, 200.0) << c.what;
    EXPECT_EQ(moves[0].accRamp, IsoChannelProbe::Feeds(*ch).m_WorkRampValue) << c.what;
    EXPECT_EQ(moves.back().feed, 3000.0) << c.what;
    EXPECT_EQ(moves.back().accRamp, IsoChannelProbe::Feeds(*ch).m_RampValue) << c.what;
    EXPECT_NEAR(g_CNC.Axes().GetAxisCommandPosition(X), -5.0, 1e-6) << c.what;
  }
}

TEST_F(ManualMoves, StepsWithoutReturnStayAtTheDepth) {
  int r = -1;
  Do([&] { r = ch->MoveAxisSteps(X, 0, 3, 200.0, 5, 1, 0.5, 0, 0, 0.0, 0, -5.0, 3000.0, 0.0); });
  EXPECT_EQ(r, 1);
  EXPECT_EQ(Targets(), (std::vector<double>{3}));
}

TEST_F(ManualMoves, AnInterruptedWaitAbandonsTheStepsAndStopsTheAxis) {
  abortAt = 2;
  int r = -1;
  Do([&] { r = ch->MoveAxisSteps(X, 0, 10, 200.0, 4, 2, 0.5, 0, 0, 0.0, 1, -5.0, 3000.0, 0.0); });
  EXPECT_EQ(r, 0);
  EXPECT_EQ(moves.size(), 2u);
  EXPECT_EQ(ch->IsAbortRequested(), 1);
}

struct PassCase {
  const char* what;
  double gen109, from, target, step, dir;
  std::vector<double> targets;
};

TEST_F(ManualMoves, PassesBreakTheChipByGen109) {
  const PassCase cases[] = {
      {"forwards", 1, 0, 10, 4, 1.0, {4, 3, 8, 7, 10}},
      {"backwards", 1, 10, 0, 4, -1.0, {6, 7, 2, 3, 0}},
      {"without GEN 109 one move", 0, 0, 10, 4, 1.0, {10}},
      {"exact passes", 0.5, 0, 8, 4, 1.0, {4, 3.5, 8}},
      // Only a direction of exactly 1 or -1 stops at the target: the last pass goes past it.
      {"scaled direction", 1, 0, 5, 4, 0.5, {2, 1.5, 4, 3.5, 6}},
      // A pass that would move away from the target (or not at all) is never made.
      {"away from the target", 1, 0, 10, 4, -1.0, {10}},
      {"no advance", 1, 0, 10, 0, 1.0, {10}},
  };
  for (const PassCase& c : cases) {
    moves.clear();
    SetGen(109, c.gen109);
    int r = -1;
    Do([&] { r = ch->MoveAxisInPasses(250.0, c.from, c.target, X, c.step, c.dir); });
    EXPECT_EQ(r, 1) << c.what;
    EXPECT_EQ(Targets(), c.targets) << c.what;
    for (const AxesMoveRequest& m : moves) {
      EXPECT_EQ(m.feed, 250.0) << c.what;
      EXPECT_EQ(m.accRamp, IsoChannelProbe::Feeds(*ch).m_WorkRampValue) << c.what;
    }
  }
}

TEST_F(ManualMoves, AnInterruptedPassAbandonsTheMove) {
  SetGen(109, 1.0);
  abortAt = 3;
  int r = -1;
  Do([&] { r = ch->MoveAxisInPasses(250.0, 0, 10, X, 4, 1.0); });
  EXPECT_EQ(r, 0);
  EXPECT_EQ(moves.size(), 3u);
  EXPECT_EQ(ch->IsAbortRequested(), 1);
}

}  // namespace
