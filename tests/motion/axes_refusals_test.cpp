// The axes object's own decisions before a move reaches a channel: the refusals, the owner
// channel's M16 veto, the feed clamp for an open guard, and the preset offset of a position.
#include <gtest/gtest.h>

#include <string>

#include "iso/IsoModule.h"
#include "tests/motion/axes_driver.h"
#include "tests/io/plc/PlcProbe.h"

namespace axes_test {
namespace {

class AxesRefusalTest : public AxesDriver {
 protected:
  void SetGeneral(int32_t n, double v) { g_CNC.SetParam(PAR_GENERAL, 0, n, v); }
  void SetInput(int32_t byte, int32_t bit, bool on) {
    PLC_Module& plc = g_CNC.Plc();
    const int32_t b = plc.GetInputByte(byte);
    plc.SetInputByte(byte, on ? (b | (1 << bit)) : (b & ~(1 << bit)));
  }
  // The pre-move macro SYS-M16 of the channel that owns axis 0, answering #100.
  IsoChannel& Owner() { return g_CNC.Iso().Channel(axes().FindAxisOwnerChannel(0)); }
  void PreMoveMacro(int answer) {
    IsoChannel& ch = Owner();
    ch.ClearSlot(16);
    std::string line = "[P100]=" + std::to_string(answer);
    ch.Source(16).AddLine(line.c_str());
    ASSERT_EQ(ch.CompileProgram(16, 2, 1), 0);
  }
  int32_t Queued() { return SegmentQueue_Count(&channel().Queue()); }
};

TEST_F(AxesRefusalTest, MovesOfAnAxisOutsideTheMachineOrInEmergencyAreRefused) {
  Start();
  EXPECT_EQ(axes().MoveAxis(8, 600.0, 0.0, 0.0, 5.0, -1, 0), 0);
  EXPECT_EQ(axes().MoveAxis(-1, 600.0, 0.0, 0.0, 5.0, -1, 0), 0);
  EXPECT_EQ(axes().MoveAxes2(0, 8, 600.0, 0.0, 5.0, 5.0, -1, 0), 0);
  EXPECT_EQ(axes().MoveAxesN(0, 1, 600.0, 0.0, 4.0, 0.0, 2.0, 0.0, 1, 8, 0.0, -1, 0), 0);
  axes().SetEmergency(1);
  EXPECT_EQ(axes().MoveAxis(0, 600.0, 0.0, 0.0, 5.0, -1, 0), 0);
  EXPECT_EQ(axes().MoveAxes3(0, 1, 2, 600.0, 0.0, 5.0, 5.0, 5.0, -1, 0), 0);
  EXPECT_EQ(Queued(), 0);
  axes().SetEmergency(0);
  EXPECT_EQ(axes().MoveAxis(0, 600.0, 0.0, 0.0, 5.0, -1, 0), 1);
}

// An active positive hardware limit: the single-axis move towards it is refused, away from it
// accepted; every multi-axis move is refused while any axis stands on a limit.
TEST_F(AxesRefusalTest, MovesTowardsAnActiveLimitAndMultiAxisMovesOnALimitAreRefused) {
  SetAxisParameter(0, 4, 1.0);  // positive hardware limit of axis 0 checked
  Start();
  input.positiveLimitInput[0] = 1;
  Ticks(2);
  ASSERT_EQ(axes().IsAxisAtPositiveLimit(0), 1);
  ASSERT_EQ(axes().IsAnyAxisOnLimit(), 1);
  EXPECT_EQ(axes().MoveAxis(0, 600.0, 0.0, 0.0, 5.0, -1, 0), 0);
  EXPECT_EQ(axes().MoveAxes2(1, 2, 600.0, 0.0, 5.0, 5.0, -1, 0), 0);  // other axes too
  EXPECT_EQ(axes().MoveAxes4(1, 2, 3, 4, 600.0, 0.0, 1.0, 1.0, 1.0, 1.0, -1, 0), 0);
  EXPECT_EQ(axes().MoveAxesN(1, 2, 600.0, 0.0, 4.0, 0.0, 2.0, 0.0, 1, -1, 0.0, -1, 0), 0);
  EXPECT_EQ(Queued(), 0);
  EXPECT_EQ(axes().MoveAxis(0, 600.0, 0.0, 0.0, -5.0, -1, 0), 1);  // away from it
  EXPECT_EQ(axes().MoveAxis(1, 600.0, 0.0, 0.0, 5.0, -1, 0), 1);   // single axis, free
}

// The owner channel's M16 macro answering -1 vetoes the move; answering 0 lets it run.
TEST_F(AxesRefusalTest, PreMoveMacroVetoesTheMove) {
  Start();
  PreMoveMacro(-1);
  EXPECT_EQ(axes().MoveAxis(0, 600.0, 0.0, 0.0, 5.0, -1, 0), 0);
  EXPECT_EQ(axes().MoveAxes2(0, 1, 600.0, 0.0, 5.0, 5.0, -1, 0), 0);
  EXPECT_EQ(Queued(), 0);
  // The macro is told the moving axes (a bit each) and the feed.
  EXPECT_EQ(Owner().GetVariable(105), 3.0);
  EXPECT_EQ(Owner().GetVariable(106), 600.0);
  PreMoveMacro(0);
  EXPECT_EQ(axes().MoveAxis(0, 600.0, 0.0, 0.0, 5.0, -1, 0), 1);
}

// The axes object takes the decisions from above out of the move record and asks nobody back:
// without a preparer a move has no owner macro and no guard limit; with a gate in the record,
// the guard limit applies before the pre-move check, which runs only after the axes' own
// refusals and vetoes the move.
TEST_F(AxesRefusalTest, MoveRecordCarriesTheDecisionsFromAbove) {
  Start();
  PreMoveMacro(-1);                 // would veto every move of the owner
  SetGeneral(95, 4);                // guard open, limit 2000
  SetInput(3, 6, true);
  axes().SetMovePreparer(nullptr);  // nobody above
  EXPECT_EQ(axes().LimitFeedForOpenGuard(6000.0), 6000.0);
  EXPECT_EQ(axes().MoveAxes2(0, 1, 600.0, 0.0, 5.0, 5.0, -1, 0), 1);

  struct Check {
    int32_t calls = 0, owner = -1, axes[5] = {};
    double feed = 0.0;
    int32_t answer = 1;
  } check;
  AxesMoveRequest r;
  r.n = 2;
  r.axes[0] = 0;
  r.axes[1] = 1;
  r.targets[0] = r.targets[1] = 1.0;
  r.feed = 6000.0;
  r.gate.owner = 2;
  r.gate.guardFeedLimit = 1500.0;
  r.gate.context = &check;
  r.gate.preMove = [](void* c, int32_t owner, const int32_t axes[5], double feed) {
    auto* k = static_cast<Check*>(c);
    ++k->calls;
    k->owner = owner;
    k->feed = feed;
    for (int32_t i = 0; i < 5; ++i) k->axes[i] = axes[i];
    return k->answer;
  };
  const int32_t queued = Queued();
  EXPECT_EQ(axes().Move(r), 0);
  EXPECT_EQ(check.calls, 1);
  EXPECT_EQ(check.owner, 2);
  EXPECT_EQ(check.feed, 1500.0);
  EXPECT_EQ(check.axes[1], 1);
  EXPECT_EQ(check.axes[2], -1);
  EXPECT_EQ(Queued(), queued);
  axes().SetEmergency(1);  // refused by the axes first: the check does not run
  EXPECT_EQ(axes().Move(r), 0);
  EXPECT_EQ(check.calls, 1);
  axes().SetEmergency(0);
  check.answer = 0;
  EXPECT_EQ(axes().Move(r), 1);
  EXPECT_EQ(check.calls, 2);
  SetInput(3, 6, false);
}

TEST_F(AxesRefusalTest, OpenGuardClampsTheFeed) {
  Start();
  struct Case {
    double mode, limit;
    bool guardInput, flag19;
    double feed, expected;
  } cases[] = {
      {4, 0, true, false, 6000, 2000},   // guard open, no limit set: 2000
      {4, 1500, true, false, 6000, 1500},
      {4, 1500, true, false, 1000, 1000},  // slower than the limit
      {4, 1500, false, false, 6000, 6000}, // guard closed
      {5, 0, false, true, 6000, 2000},     // mode 5 watches flag 19.1
      {3, 0, true, true, 6000, 6000},      // another mode never clamps
  };
  for (const Case& c : cases) {
    SetGeneral(95, c.mode);
    SetGeneral(41, c.limit);
    SetInput(3, 6, c.guardInput);
    g_CNC.Plc().SetFlagBit(19, 1, c.flag19);
    EXPECT_EQ(axes().LimitFeedForOpenGuard(c.feed), c.expected) << c.mode << " " << c.limit;
  }
  // The machine's PLC program in charge (flag 1.7) and no saved interruption: no clamp.
  SetGeneral(95, 4);
  SetInput(3, 6, true);
  g_CNC.Plc().SetFlagBit(1, 7, 1);
  EXPECT_EQ(axes().LimitFeedForOpenGuard(6000.0), 6000.0);
  g_CNC.Plc().SetFlagBit(1, 7, 0);

  // The clamped feed is what the channel plays.
  ASSERT_EQ(axes().MoveAxis(0, 6000.0, 0.0, 0.0, 50.0, -1, 0), 1);
  double top = 0.0;
  for (int32_t i = 0; i < 4000 && axes().IsAxisMoving(0); ++i) {
    Tick();
    top = std::max(top, axes().GetPathSpeed(0));
  }
  EXPECT_NEAR(top, 2000.0, 1e-6);
}

TEST_F(AxesRefusalTest, PresetGivesTheOffsetBetweenProgrammedAndMachineCoordinates) {
  Start();
  ASSERT_EQ(axes().MoveAxis(0, 6000.0, 0.0, 0.0, 30.0, -1, 0), 1);
  RunToStandstill(0);
  axes().PresetAxisPosition(0, 100.0);
  Ticks(10);  // the stop of the preset reaches the tick
  EXPECT_DOUBLE_EQ(axes().GetPresetOffset(0), 70.0);
  EXPECT_DOUBLE_EQ(axes().GetAxisPosition(0), 100.0);
  EXPECT_DOUBLE_EQ(axes().GetAxisSetPosition(0), 30.0);
  // Targets are programmed coordinates from now on.
  ASSERT_EQ(axes().MoveAxis(0, 6000.0, 0.0, 0.0, 110.0, -1, 0), 1);
  RunToStandstill(0);
  EXPECT_NEAR(axes().GetAxisSetPosition(0), 40.0, 1e-9);
  axes().ClearPresetOffset(0);
  EXPECT_NEAR(axes().GetAxisPosition(0), 40.0, 1e-9);
}

}  // namespace
}  // namespace axes_test
