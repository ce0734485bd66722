// The motion planner as a channel drives it: moves added on one side, ticks stepped on the
// other (here on the same thread, alternating).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/math/FrameSet.h"
#include "motion/planner/MotionPlanner.h"

namespace {

// Drives one planner from a single thread: moves are added, flushed and ticked in turn, so nothing
// advances unless a test calls Tick or Step. A test sets start, offset and planner settings first,
// then calls StartPlanner, because the positions are loaded there.
class PlannerTest : public ::testing::Test {
 protected:
  // Loads all eight axes whatever the axis count, and does so before Start. Head, table and, by
  // default, frames are null, so these tests run without kinematics.
  int32_t StartPlanner(int32_t axes = 3, FrameSet* frames = nullptr) {
    for (int32_t i = 0; i < 8; ++i) planner.LoadAxisPosition(i, start[i], offset[i]);
    return planner.Start(0.001, &in, axes, 0.0, 0.0, 0, nullptr, nullptr, frames);
  }

  // The tag comes back as MoveId and SourceRef of the stored entry and as the current block id
  // while the move runs. The last argument, 1, makes it a working move;
  // SubstituteFeedDrivesWorkingMovesOnly passes 0 for a rapid.
  int32_t Line(double x, double y, uint32_t tag, double feed = 3000.0) {
    return planner.AddLine(nullptr,
                           LineMove::Of({0, 1}, {x, y}, feed, 0.0, static_cast<int32_t>(tag), 1));
  }

  int32_t Tick() { return planner.Step(&in, &out); }

  // The ISO side at the end of a program: flushes and waits until the planner is no longer
  // busy; false when the limit passes first.
  bool RunOut(long limit = 200000) {
    // IsBusy also answers 1 for moves that are only buffered, so without the flush a partly filled
    // buffer would keep this loop going to its limit. The result of Flush is not looked at; a test
    // that cares about it flushes by itself first.
    for (long i = 0; i < limit; ++i) {
      planner.Flush();
      Tick();
      if (!planner.IsBusy()) return true;
    }
    return false;
  }

  MotionPlanner planner;
  // Start keeps the pointer to this input: a field changed afterwards can act on the next AddLine
  // without a tick in between, as Blocked does. The object must therefore stay alive while the
  // planner is in use.
  PlannerTickInput in;
  PlannerTickOutput out;
  double start[8] = {};
  double offset[8] = {};
};

// Both calls go to the same planner, so a refused Start must leave it able to start later with a
// valid axis count.
TEST_F(PlannerTest, StartRefusesMoreThanEightAxes) {
  EXPECT_EQ(StartPlanner(9), 0);
  EXPECT_EQ(StartPlanner(8), 1);
  EXPECT_EQ(planner.IsBusy(), 0);
}

// The channel polls only in planner mode; a planner never started must still answer safely.
TEST_F(PlannerTest, BeforeStartNothingIsPreparedAndNoMoveIsTaken) {
  EXPECT_EQ(planner.Poll().State, 0);
  EXPECT_EQ(planner.Service(), 1);
  EXPECT_EQ(planner.Flush(), 1);
  EXPECT_EQ(planner.IsNearlyFull(), 0);
  EXPECT_EQ(planner.IsBusy(), 0);
  EXPECT_EQ(Line(1.0, 1.0, 1), 0);
  // Calls that find nothing to do answer 1, while a move that cannot be taken answers 0.
  EXPECT_EQ(planner.HandOverFullBuffer(), 1);
}

// The stored pairs are (0,1), (1,2) and (2,0). For input (0,2) the centres arrive as 10 and 22 and
// are stored for (2,0) as 22 and 10. The swap leaves the direction alone: 1 gives Motion 2 and -1
// gives Motion 1 in either axis order.
TEST_F(PlannerTest, ArcPairsAreStoredInThePlanesNormalOrder) {
  struct Case {
    int32_t a1, a2;
    int32_t direction;
    int32_t result, arc1, arc2, motion;
    double centre1, centre2;
  };
  // Centres are given as (10 + a1, 20 + a2) so that a swap shows.
  const Case cases[] = {
      {0, 1, 1, 1, 0, 1, 2, 10.0, 21.0},   {1, 0, -1, 1, 0, 1, 1, 20.0, 11.0},
      {2, 0, 1, 1, 2, 0, 2, 12.0, 20.0},   {0, 2, 1, 1, 2, 0, 2, 22.0, 10.0},
      {1, 2, -1, 1, 1, 2, 1, 11.0, 22.0},  {2, 1, 1, 1, 1, 2, 2, 21.0, 12.0},
      {0, 3, 1, 0, 0, 0, 0, 0.0, 0.0},     {0, 0, 1, 0, 0, 0, 0, 0.0, 0.0},
      {0, 1, 0, 0, 0, 0, 0, 0.0, 0.0},     {0, 1, 2, 0, 0, 0, 0, 0.0, 0.0},
      {0, 9, 1, 0, 0, 0, 0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a1 << "," << c.a2 << " dir " << c.direction);
    // The planner is started anew for each case. The expected count of one after every accepted
    // arc relies on Start emptying the buffer left by the case before.
    ASSERT_EQ(StartPlanner(), 1);
    int32_t r = planner.AddArc(nullptr, {.axis1 = c.a1, .axis2 = c.a2, .end1 = 5.0, .end2 = 5.0,
                                         .centre1 = 10.0 + c.a1, .centre2 = 20.0 + c.a2,
                                         .direction = c.direction, .feed = 1000.0, .block = 7});
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(planner.GetBufferedCount(), c.result);
    if (!c.result) {
      // A refused arc must not move the last target to its end point 5.0. The mask keeps the query
      // inside the eight axes: axis 9 is asked as 9 & 7 = 1.
      EXPECT_EQ(planner.GetLastTarget(c.a1 & 7), 0.0);
      continue;
    }
    const MoveEntry& e = planner.Preparation().Entries()[0];
    EXPECT_EQ(e.ArcAxis1, c.arc1);
    EXPECT_EQ(e.ArcAxis2, c.arc2);
    EXPECT_EQ(e.Motion, c.motion);
    EXPECT_EQ(e.Centre1, c.centre1);
    EXPECT_EQ(e.Centre2, c.centre2);
    EXPECT_EQ(e.AxisMask, (1u << c.a1) | (1u << c.a2));
    EXPECT_EQ(e.RapidFlag, 0u);
  }
}

TEST_F(PlannerTest, MovesCarryTheAxisOffsetsAndTheOutputDropsThem) {
  start[0] = 1.0, offset[0] = 100.0, offset[1] = -50.0;
  ASSERT_EQ(StartPlanner(), 1);
  ASSERT_EQ(Line(11.0, 4.0, 1), 1);
  // Read before the flush, while the move is still in the preparation buffer. Targets are stored
  // with the offset added: 11 + 100 = 111 and 4 - 50 = -46.
  const MoveEntry& e = planner.Preparation().Entries()[0];
  EXPECT_EQ(e.Target[0], 111.0);
  EXPECT_EQ(e.Target[1], -46.0);
  EXPECT_EQ(e.Target[2], 0.0);  // an axis not programmed stays at its last target
  EXPECT_EQ(e.AxisMask, 3u);
  EXPECT_EQ(e.MoveId, 1u);
  EXPECT_EQ(e.SourceRef, 1u);
  EXPECT_EQ(planner.GetLastTarget(0), 111.0);
  Tick();
  // The move is buffered but not flushed, so this tick still puts out the start position, without
  // the offset of 100.
  EXPECT_EQ(out.Position[0], 1.0);
  ASSERT_EQ(planner.Flush(), 1);
  ASSERT_TRUE(RunOut());
  EXPECT_EQ(out.Position[0], 11.0);
  EXPECT_EQ(out.Position[1], 4.0);
  EXPECT_EQ(out.SetPoint[0], 11.0);
  EXPECT_EQ(planner.GetAxisSetPosition(0), 11.0);
}

// A flush of an empty buffer succeeds and leaves no pending block. The ten ticks then check that
// no work turns up later either.
TEST_F(PlannerTest, FlushRightAfterStartHandsNothingOver) {
  ASSERT_EQ(StartPlanner(), 1);
  EXPECT_EQ(planner.Flush(), 1);
  EXPECT_EQ(planner.Poll().State, 0);
  EXPECT_EQ(planner.GetPendingBlockCount(), 0);
  for (int i = 0; i < 10; ++i) Tick();
  EXPECT_EQ(planner.IsBusy(), 0);
}

TEST_F(PlannerTest, TheFiveHundredthMoveHandsTheBufferOverInTheSameCall) {
  ASSERT_EQ(StartPlanner(), 1);
  for (int i = 1; i < 500; ++i) ASSERT_EQ(Line(0.1 * i, 0.0, i), 1);
  EXPECT_EQ(planner.GetBufferedCount(), 499);
  EXPECT_EQ(planner.GetPendingBlockCount(), 0);
  EXPECT_EQ(Line(50.0, 0.0, 500), 1);
  EXPECT_EQ(planner.GetBufferedCount(), 0);
  // No tick has run yet, so none of these blocks has been consumed. The test asks for a lower
  // bound only, not for one block per move.
  EXPECT_GT(planner.GetPendingBlockCount(), 400);
  EXPECT_EQ(Line(50.1, 0.0, 501), 1);
  EXPECT_EQ(planner.GetBufferedCount(), 1);
  // After the hand-over the buffer fills from index 0 again, while the move ids go on with the
  // caller's tags.
  EXPECT_EQ(planner.Preparation().Entries()[0].MoveId, 501u);
  ASSERT_EQ(planner.Flush(), 1);
  ASSERT_TRUE(RunOut());
  EXPECT_EQ(out.Position[0], 50.1);
}

TEST_F(PlannerTest, RefusedWhileBlockedAndFollowsTheActualPositions) {
  ASSERT_EQ(StartPlanner(), 1);
  in.Blocked = 1;
  EXPECT_EQ(Line(5.0, 0.0, 1), 0);
  EXPECT_EQ(planner.GetBufferedCount(), 0);
  // While blocked, a tick copies the actual position to the output, the set point and the last
  // target, so a later move is planned from where the axis really stands.
  in.ActualPosition[0] = 2.5;
  Tick();
  EXPECT_EQ(out.Position[0], 2.5);
  EXPECT_EQ(out.SetPoint[0], 2.5);
  EXPECT_EQ(planner.GetLastTarget(0), 2.5);
}

// Software limits reach the preparation only while the channel checks them and no frame is on.
TEST_F(PlannerTest, SoftLimitsOnlyWhileCheckedAndWithoutAFrame) {
  FrameSet frames;
  frames.AddTransform(FRAME_APPLIED_LIST, 0, 0, 0, 0, 0, 0);
  frames.Enable();
  struct Case {
    uint32_t checked;
    FrameSet* frames;
    int32_t flush, state;
  };
  // The target 20.1 lies 0.1 beyond the 20.0 of setting 8. Only the first case, checked and
  // without a frame, makes the flush fail and leaves state 4.
  const Case cases[] = {{1, nullptr, 0, 4}, {0, nullptr, 1, 0}, {1, &frames, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.checked << " " << (c.frames != nullptr));
    // A new planner for each case keeps the error of the first one out of the next two.
    MotionPlanner p;
    p.SetAxisSetting(0, 6, 1.0);
    p.SetAxisSetting(0, 8, 20.0);
    in.SoftLimitsActive = c.checked;
    ASSERT_EQ(p.Start(0.001, &in, 3, 0, 0, 0, nullptr, nullptr, c.frames), 1);
    ASSERT_EQ(p.AddLine(nullptr, LineMove::Of({0}, {20.1}, 1000.0, 0.0, 1, 1)), 1);
    EXPECT_EQ(p.Flush(), c.flush);
    const PreparationStatus& s = p.Poll();
    EXPECT_EQ(s.State, c.state);
    if (c.state == 4) {
      EXPECT_EQ(s.ErrorKind, 1);
      EXPECT_EQ(s.ErrorDirection, 1);
      EXPECT_EQ(s.ErrorAxis, 0);
      EXPECT_EQ(p.Service(), 0);
    }
  }
}

TEST_F(PlannerTest, SoftLimitSettingsTakeTheAxisOffset) {
  offset[0] = 100.0;
  for (int32_t i = 0; i < 8; ++i) planner.LoadAxisPosition(i, 0.0, offset[i]);
  planner.SetAxisSetting(0, 7, 1.9);  // truncated to 1
  planner.SetAxisSetting(0, 9, -5.0);
  in.SoftLimitsActive = 1;
  ASSERT_EQ(planner.Start(0.001, &in, 3, 0, 0, 0, nullptr, nullptr, nullptr), 1);
  ASSERT_EQ(planner.AddLine(nullptr, LineMove::Of({0}, {-5.0}, 1000.0, 0.0, 1, 1)), 1);
  // A target exactly on the limit is accepted; only -5.1 fails. With the offset the targets are 95
  // and 94.9, so the second could not fail if the limit had stayed at -5 without the offset.
  EXPECT_EQ(planner.Flush(), 1);
  ASSERT_EQ(planner.AddLine(nullptr, LineMove::Of({0}, {-5.1}, 1000.0, 0.0, 2, 1)), 1);
  EXPECT_EQ(planner.Flush(), 0);
  EXPECT_EQ(planner.Poll().ErrorDirection, -1);
}

// A move along a direction whose X component the frame turns to 0.6.
TEST_F(PlannerTest, FeedUnderAFrameIsHeldToTheAxisSpeeds) {
  FrameSet frames;
  frames.AddTransform(FRAME_APPLIED_LIST, 0, 0, 0, 0, 0, std::acos(0.6) * 180.0 / M_PI);
  ASSERT_EQ(frames.Enable(), 1);
  FramePoint d = frames.TransformPointOrVector(1, 0, 0, 1);
  // The sign of the component depends on the sense of the rotation, so only its size is checked.
  // The assertion stops the test before the feed cases if the frame does not give the direction
  // they rely on.
  ASSERT_NEAR(std::fabs(d.x), 0.6, 1e-6);
  struct Case {
    FrameSet* frames;
    double feed, expected;
    bool arc;
  };
  const Case cases[] = {
      {&frames, 20000.0, 9000.0, false},
      {&frames, 7000.0, 7000.0, false},
      {nullptr, 20000.0, 20000.0, false},
      {&frames, 20000.0, 8000.0, true},  // an arc takes the smallest of the three axes
  };
  for (const Case& c : cases) {
    MotionPlanner p;
    p.SetAxisSetting(1, 0, 8000.0);
    p.SetAxisSetting(2, 0, 8500.0);
    // Start gets no frame here; the frame under test goes in with each move. The feed is held only
    // in the cases with a frame: 20000 passes unchanged without one, and 7000 is low enough to
    // stay as it is. For the arc, 8000 is the setting of axis 1.
    ASSERT_EQ(p.Start(0.001, &in, 3, 0, 0, 0, nullptr, nullptr, nullptr), 1);
    const ArcMove arc{.axis1 = 0, .axis2 = 1, .end1 = 10, .end2 = 10, .centre1 = 10,
                      .direction = -1, .feed = c.feed, .block = 1};
    int32_t r = c.arc ? p.AddArc(c.frames, arc)
                      : p.AddLine(c.frames, LineMove::Of({0}, {10.0}, c.feed, 0.0, 1, 1));
    ASSERT_EQ(r, 1);
    EXPECT_NEAR(p.Preparation().Entries()[0].Feed, c.expected, 1e-9) << c.feed;
  }
}

// The rapid override is held to 1.0 in every case, the feed override only when CapOverrides is
// set: 1.5 stays 1.5 with cap 0 and becomes 1.0 with cap 1. No move is needed, since an idle tick
// fills the command too.
TEST_F(PlannerTest, OverridesAreCappedForRapidsAndUnderTheSubstitute) {
  struct Case {
    uint32_t cap;
    double feed, rapid;
    double expectFeed, expectRapid;
  };
  const Case cases[] = {
      {0, 1.5, 1.5, 1.5, 1.0}, {0, 0.5, 0.25, 0.5, 0.25}, {1, 1.5, 1.2, 1.0, 1.0},
      {1, 0.8, 0.5, 0.8, 0.5},
  };
  planner.SetSetting(11, 1200.0);
  planner.SetSetting(10, 99.0);  // no planner setting
  ASSERT_EQ(StartPlanner(), 1);
  for (const Case& c : cases) {
    in.CapOverrides = c.cap;
    in.FeedOverride = c.feed, in.RapidOverride = c.rapid;
    Tick();
    const PipelineTickCommand& t = planner.GetTickCommand();
    EXPECT_EQ(t.FeedOverride, c.expectFeed) << c.cap << " " << c.feed;
    EXPECT_EQ(t.RapidOverride, c.expectRapid) << c.cap << " " << c.rapid;
    EXPECT_EQ(t.OverrideCapped, c.cap);
    EXPECT_EQ(t.Setting11, 1200.0);
  }
}

// Under the override substitute a working move runs at the substitute feed, a rapid does not.
TEST_F(PlannerTest, SubstituteFeedDrivesWorkingMovesOnly) {
  planner.SetSetting(11, 1200.0);
  ASSERT_EQ(StartPlanner(), 1);
  ASSERT_EQ(planner.AddLine(nullptr, LineMove::Of({0}, {30.0}, 6000.0, 0.0, 1, 1)), 1);
  ASSERT_EQ(planner.AddLine(nullptr, LineMove::Of({0}, {60.0}, 6000.0, 0.0, 2, 0)), 1);
  in.CapOverrides = 1;
  double peak[2] = {};
  // Written out instead of using RunOut because the path feed has to be sampled after every tick.
  // Anything but block 2, including the time before the first block, counts towards the working
  // move's peak.
  for (long i = 0; i < 100000; ++i) {
    planner.Flush();
    Tick();
    int block = planner.GetCurrentBlockId() == 2 ? 1 : 0;
    peak[block] = std::max(peak[block], planner.GetPathFeed());
    if (!planner.IsBusy()) break;
  }
  EXPECT_NEAR(peak[0], 1200.0, 1.0);
  EXPECT_GT(peak[1], 5000.0);
  EXPECT_EQ(out.Position[0], 60.0);
}

TEST_F(PlannerTest, HoldBeforeTheFirstHandOverIsDropped) {
  ASSERT_EQ(StartPlanner(), 1);
  planner.RequestHold();
  Tick();
  EXPECT_EQ(planner.GetTickCommand().Command, 0);
  ASSERT_EQ(Line(10.0, 0.0, 1), 1);
  ASSERT_EQ(planner.Flush(), 1);
  Tick();
  // The early hold is discarded, not kept for later: it must not show up once the first moves have
  // been handed over.
  EXPECT_EQ(planner.GetTickCommand().Command, 0);
}

// Hold, a second hold while held, release: the commands the pipeline sees tick by tick.
TEST_F(PlannerTest, HoldAndReleaseBecomeTheTickCommands) {
  ASSERT_EQ(StartPlanner(), 1);
  for (int i = 1; i <= 20; ++i) ASSERT_EQ(Line(5.0 * i, 0.0, i), 1);
  ASSERT_EQ(planner.Flush(), 1);
  // X = 12 lies inside the third line, from 10 to 15, so the hold arrives in the middle of a
  // block.
  for (int i = 0; i < 3000 && out.Position[0] < 12.0; ++i) Tick();
  planner.RequestHold();
  Tick();
  EXPECT_EQ(planner.GetTickCommand().Command, 1);
  Tick();
  EXPECT_EQ(planner.GetTickCommand().Command, 0);
  for (int i = 0; i < 5000 && planner.IsAxisInMotion(0); ++i) Tick();
  double held = out.Position[0];
  // The hold lets the axis come to rest at a block end, and the lines end at multiples of 5.
  EXPECT_EQ(std::fmod(held, 5.0), 0.0) << held;
  planner.RequestHold();
  Tick();
  EXPECT_EQ(planner.GetTickCommand().Command, 1);
  Tick();
  // Each request shows for one tick only. After the first hold the command falls back to 0, after
  // the hold at standstill it goes to 3, and it is 3 again after the release, although the run
  // then continues to 100.
  EXPECT_EQ(planner.GetTickCommand().Command, 3);
  planner.RequestRelease();
  Tick();
  EXPECT_EQ(planner.GetTickCommand().Command, 2);
  Tick();
  EXPECT_EQ(planner.GetTickCommand().Command, 3);
  ASSERT_TRUE(RunOut());
  EXPECT_EQ(out.Position[0], 100.0);
}

TEST_F(PlannerTest, StopDropsTheBufferedMoves) {
  ASSERT_EQ(StartPlanner(), 1);
  for (int i = 1; i <= 10; ++i) ASSERT_EQ(Line(1.0 * i, 0.0, i), 1);
  EXPECT_EQ(planner.IsBusy(), 1);
  planner.RequestStop();
  // RequestStop only leaves a request; the buffer is checked after the tick that takes it up. The
  // moves were never flushed, so IsBusy was 1 because of the buffer alone.
  Tick();
  EXPECT_EQ(planner.GetTickCommand().Command, 4);
  EXPECT_EQ(planner.GetBufferedCount(), 0);
  EXPECT_EQ(planner.IsBusy(), 0);
  // This thread is the only one that ticks, so the planner must already be idle here; no tick
  // could end a wait.
  planner.StopAndWait();  // returns at once: nothing runs
  EXPECT_EQ(out.Position[0], 0.0);
}

TEST_F(PlannerTest, LimitSwitchEndsTheRunOnlyWhenItsCheckIsEnabled) {
  for (int32_t enabled : {0, 1}) {
    SCOPED_TRACE(enabled);
    MotionPlanner p;
    p.SetAxisSetting(0, 4, enabled);
    PlannerTickInput input;
    ASSERT_EQ(p.Start(0.001, &input, 3, 0, 0, 0, nullptr, nullptr, nullptr), 1);
    for (int i = 1; i <= 10; ++i)
      ASSERT_EQ(p.AddLine(nullptr, LineMove::Of({0}, {5.0 * i}, 3000, 0, i, 1)), 1);
    ASSERT_EQ(p.Flush(), 1);
    for (int i = 0; i < 3000 && out.Position[0] < 7.0; ++i) ASSERT_EQ(p.Step(&input, &out), 1);
    input.PositiveLimitInput[0] = 1;
    int32_t zeros = 0;
    for (int i = 0; i < 100000 && p.IsBusy(); ++i) {
      p.Flush();
      // Adds 1 for each step that returns 0. The total must equal the setting: none with the check
      // off, exactly one with it on, after which the planner is no longer busy.
      zeros += p.Step(&input, &out) == 0;
    }
    EXPECT_EQ(zeros, enabled);
    if (enabled) {
      EXPECT_LT(out.Position[0], 15.0);
    }
    else EXPECT_EQ(out.Position[0], 50.0);
  }
}

TEST_F(PlannerTest, QueriesPassThePipelineOnAndTheBlockIdOfTheRunningBlock) {
  ASSERT_EQ(StartPlanner(), 1);
  EXPECT_EQ(planner.GetCurrentBlockId(), -1);
  ASSERT_EQ(Line(20.0, 0.0, 41, 6000.0), 1);
  ASSERT_EQ(Line(20.0, 20.0, 42, 6000.0), 1);
  // Stops halfway along the first line, where only X moves, so the queries below must name block
  // 41 and report axis 1 at rest. The tick limit turns a planner that does not move into failed
  // checks instead of an endless loop.
  for (int i = 0; i < 3000 && out.Position[0] < 10.0; ++i) {
    ASSERT_EQ(planner.Flush(), 1);
    Tick();
  }
  EXPECT_EQ(planner.GetCurrentBlockId(), 41);
  EXPECT_EQ(planner.IsAxisInMotion(0), 1);
  EXPECT_EQ(planner.IsAxisInMotion(1), 0);
  EXPECT_NEAR(planner.GetAxisSpeed(0), 6000.0, 60.0);  // from positions on a 2^-14 mm grid
  EXPECT_EQ(planner.GetAxisBlockEnd(0), 20.0);
  EXPECT_EQ(planner.GetMotionKind(), 1);
  // An axis index past the eighth gets the answer 0.
  EXPECT_EQ(planner.IsAxisInMotion(8), 0);
  ASSERT_TRUE(RunOut());
  EXPECT_EQ(planner.GetKinematicsState(0), 0);
}

}  // namespace
