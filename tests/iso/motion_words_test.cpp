// G0 to G5 word groups, the modal cycle repetition, and the arc command.
#include <cmath>
#include <string>

#include "iso/CycleTable.h"
#include "tests/iso/ChannelSetup.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/PositioningFixture.h"

namespace {

class MotionWords : public PositioningFixture {
 protected:
  // The word group as the block reader hands it over, executed on the worker.
  int Group(std::initializer_list<BlockWord> words) {
    BlockWord* w = ch->GetBlockWords();
    int n = 0;
    for (const BlockWord& x : words) w[n++] = x;
    SetWordCount(w, n);
    int r = -1;
    Do([&] { r = ch->ExecuteBlock(0); });
    return r;
  }
  static BlockWord W(char letter, double value) { return BlockWord{0, uint8_t(letter), value}; }
  // The run stands at these programmed positions (as during a program run): the blocks run as
  // a program's blocks.
  void StandAt(double x, double y, double z = 0.0) {
    asInRun = true;
    ch->GetAxisRecords()[X].end = x;
    ch->GetAxisRecords()[Y].end = y;
    ch->GetAxisRecords()[Z].end = z;
  }
  // A modal G181 as the cycle dispatcher leaves it: its block G181 R2 run.
  // G181 active with a stand-in entry answering 4: the cycle table is shared by the whole
  // program, and another test may have filled it with the real cycles.
  void DefineModalCycle() {
    SetCycleRun(181, [](IsoChannel&) { return 4; });
    Exec("G181 R2");  // the stand-in's 4, or 0 during a search
    ASSERT_EQ(ch->GetActiveCycle(), 181);
    const BlockWord* m = IsoChannelProbe::Block(*ch).m_ModalBlockWords;
    ASSERT_EQ(GetWordCount(m), 2);
    ASSERT_EQ(m[1].letter, 'R');
  }
};

TEST_F(MotionWords, LinearMovesOfOneToFiveAxes) {
  ASSERT_EQ(Exec("G1 X1 Y2 Z3 C4 A5"), 0);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].n, 5);
  EXPECT_EQ(moves[0].axes[4], 4);
  EXPECT_EQ(moves[0].targets[4], 5.0);
  ASSERT_EQ(Exec("G0 Z7"), 0);
  EXPECT_EQ(moves.back().n, 1);
  EXPECT_EQ(moves.back().feed, 6000.0);
  // Six axis words, or none: no move.
  moves.clear();
  EXPECT_EQ(Group({W('G', 1), W('X', 1), W('Y', 1), W('Z', 1), W('C', 1), W('A', 1), W('B', 1)}),
            0);
  EXPECT_EQ(Group({W('G', 1)}), 0);
  EXPECT_TRUE(moves.empty());
  // A word that is no axis letter of the channel.
  EXPECT_EQ(Group({W('G', 1), W('X', 1), W('R', 1)}), 3);
  EXPECT_TRUE(moves.empty());
}

TEST_F(MotionWords, IncrementalTargetsAddThePresentPosition) {
  StandAt(10.0, 20.0);
  ch->SetIncrementalMode(1);
  ASSERT_EQ(Group({W('G', 1), W('X', 5), W('Y', -5)}), 0);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].targets[0], 15.0);
  EXPECT_EQ(moves[0].targets[1], 15.0);
}

// G0 X10 Z5 under a modal G181: Z is dropped, X moves and the cycle runs on its own block.
TEST_F(MotionWords, ModalCycleRunsAfterPositioning) {
  DefineModalCycle();
  int r = Exec("G0 X10 Z5");
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].n, 1);
  EXPECT_EQ(moves[0].axes[0], X);
  EXPECT_EQ(moves[0].targets[0], 10.0);
  EXPECT_EQ(r, 4);  // the stand-in cycle's result
  EXPECT_EQ(ch->GetBlockWords()[0].value, 181.0);
  EXPECT_EQ(GetWordCount(ch->GetBlockWords()), 2);
  // The tool axis alone moves without the cycle; no axis word runs the cycle where it stands.
  moves.clear();
  EXPECT_EQ(Exec("G1 Z3"), 0);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].axes[0], Z);
  EXPECT_EQ(Group({W('G', 1)}), 4);
  // Inside a system program neither the tool axis is dropped nor the cycle run.
  ChannelSetup::AtMacroLevel(*ch, 1);
  moves.clear();
  EXPECT_EQ(Group({W('G', 0), W('X', 1), W('Z', 2)}), 0);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].n, 2);
  ChannelSetup::AtMacroLevel(*ch, 0);
  // During a block search the cycle is not run.
  ch->ResetState(5, 0, 1, 0);  // a block search up to line 5, the modal cycle defined in it
  DefineModalCycle();
  EXPECT_EQ(Group({W('G', 0), W('X', 1)}), 0);
  EXPECT_EQ(ch->GetBlockWords()[0].value, 181.0);
}

TEST_F(MotionWords, ArcShapes) {
  StandAt(0.0, 0.0);
  EXPECT_EQ(Group({W('G', 2), W('X', 10), W('Y', 0), W('I', 5)}), 3);  // one centre word
  EXPECT_EQ(Group({W('G', 2), W('X', 10), W('Y', 0), W('I', 5), W('R', 0)}), 3);
  EXPECT_EQ(Group({W('G', 4), W('X', 10), W('Y', 0), W('I', 5)}), 3);
  EXPECT_EQ(Group({W('G', 3), W('X', 10), W('Y', 0), W('I', 5), W('J', 0), W('R', 1)}), 3);
  EXPECT_TRUE(moves.empty());
  ASSERT_EQ(Group({W('G', 3), W('X', 10), W('Y', 0), W('I', 5), W('J', 0), W('Z', -2)}), 0);
  ASSERT_EQ(moves.size(), 1u);
  const AxesMoveRequest& r = moves[0];
  EXPECT_EQ(r.kind, 2);
  EXPECT_EQ(r.clockwise, -1);
  EXPECT_EQ(r.targets[0], 10.0);
  EXPECT_EQ(r.centre[0], 5.0);
  EXPECT_EQ(r.third, Z);
  EXPECT_EQ(r.thirdTarget, -2.0);
  EXPECT_EQ(r.feed, 500.0);
  EXPECT_EQ(ch->GetAxisRecords()[X].end, 10.0);
}

// A start within 0.009 of the end takes the end's coordinate before the centre is worked out.
TEST_F(MotionWords, RadiusArcSnapsANearStart) {
  StandAt(0.0, 0.0);
  ASSERT_EQ(Group({W('G', 4), W('X', 0.005), W('Y', 10), W('R', 6)}), 0);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].clockwise, 1);
  EXPECT_NEAR(moves[0].centre[1], 5.0, 1e-9);
  EXPECT_NEAR(std::fabs(moves[0].centre[0] - 0.005), std::sqrt(11.0), 1e-9);
}

TEST_F(MotionWords, FullCircleGoesInTwoHalves) {
  StandAt(10.0, 0.0, 0.0);
  ASSERT_EQ(Group({W('G', 2), W('X', 10), W('Y', 0), W('I', 0), W('J', 0), W('Z', 4)}), 0);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].targets[0], -10.0);
  EXPECT_EQ(moves[0].targets[1], 0.0);
  EXPECT_EQ(moves[0].thirdTarget, 2.0);
  EXPECT_EQ(moves[1].targets[0], 10.0);
  EXPECT_EQ(moves[1].thirdTarget, 4.0);
  EXPECT_EQ(moves[1].clockwise, 1);
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_WaitMode, 0);
  // Equal after rounding to 4 decimals.
  const struct {
    double end;
    size_t requests;
  } cases[] = {{10.00004, 2}, {10.00006, 1}, {9.99996, 2}};
  for (const auto& c : cases) {
    StandAt(10.0, 0.0);
    moves.clear();
    Do([&] { ch->MoveArc(X, Y, 500.0, 100.0, c.end, 0.0, 0.0, 0.0, 1, -1, 0.0); });
    EXPECT_EQ(moves.size(), c.requests) << c.end;
  }
}

// Regression: with centres measured from the start (G35), a G91 arc added the start to I and J
// twice, once as the word group was read and once as the move was made, and turned about
// (-90, -100) here. All four ways of writing this arc turn about (-40, -50).
TEST_F(MotionWords, CentreFromTheStartIsAddedOnce) {
  const struct {
    const char* centres;
    const char* distances;
    const char* arc;
  } cases[] = {{"G34", "G90", "G2 X-30 Y-50 I-40 J-50"},
               {"G35", "G90", "G2 X-30 Y-50 I10 J0"},
               {"G34", "G91", "G2 X20 Y0 I10 J0"},
               {"G35", "G91", "G2 X20 Y0 I10 J0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.centres) + " " + c.distances);
    StandAt(-50.0, -50.0);
    ASSERT_EQ(Exec(c.centres), 0);
    ASSERT_EQ(Exec(c.distances), 0);
    moves.clear();
    ASSERT_EQ(Exec(c.arc), 0);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].kind, 2);
    EXPECT_EQ(moves[0].centre[0], -40.0);
    EXPECT_EQ(moves[0].centre[1], -50.0);
    EXPECT_EQ(moves[0].targets[0], -30.0);
    EXPECT_EQ(moves[0].targets[1], -50.0);
  }
}

TEST_F(MotionWords, ArcDirectionUnderMirrorAndToolAxisSign) {
  StandAt(0.0, 0.0);
  ch->SetMirror(X, Y, 0.0, 0.0, 1, 0);
  Do([&] { ch->MoveArc(X, Y, 500.0, 100.0, 10.0, 0.0, 5.0, 0.0, 1, -1, 0.0); });
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].clockwise, -1);
  EXPECT_EQ(moves[0].targets[0], -10.0);
  EXPECT_EQ(moves[0].centre[0], -5.0);
  // A plane with the tool axis reverses it once more.
  ch->SetMirrorOff();
  SetUpLine(*ch, "G44");  // the tool axis's sign negative
  Do([&] { ch->MoveArc(X, Z, 500.0, 100.0, 10.0, 0.0, 5.0, 0.0, 1, -1, 0.0); });
  EXPECT_EQ(moves.back().clockwise, -1);
}

TEST_F(MotionWords, RapidArcIsLimitedByThePlaneAxes) {
  StandAt(0.0, 0.0);
  SetAxis(1, 58, 3000.0);
  SetAxis(2, 58, 1000.0);  // the helical axis is not consulted
  Do([&] { ch->MoveArc(X, Y, 6000.0, 100.0, 10.0, 0.0, 5.0, 0.0, 1, Z, 1.0); });
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].feed, 3000.0);
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_DisplayedFeedPerMinute, 3000.0);
}

TEST_F(MotionWords, ArcInBlockSearchOnlyRecords) {
  ch->ResetState(5, 0, 1, 0);  // a block search up to line 5
  ch->MoveArc(X, Y, 500.0, 100.0, 10.0, 2.0, 5.0, 0.0, 1, Z, 3.0);
  EXPECT_TRUE(moves.empty());
  EXPECT_EQ(IsoChannelProbe::Search(*ch).m_SearchPosition[X], 10.0);
  EXPECT_EQ(IsoChannelProbe::Search(*ch).m_SearchPosition[Y], 2.0);
  EXPECT_EQ(IsoChannelProbe::Search(*ch).m_SearchPosition[Z], 3.0);
  EXPECT_EQ(IsoChannelProbe::Search(*ch).m_SearchPending[Z], 1);
  EXPECT_EQ(ch->GetAxisPosition(X), 0.0);  // idle: the axes' position
}

TEST_F(MotionWords, RefusedArcShowsW035) {
  StandAt(0.0, 0.0);
  g_CNC.Axes().SetEmergency(1);
  ch->MoveArc(X, Y, 500.0, 100.0, 10.0, 0.0, 5.0, 0.0, 1, -1, 0.0);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(RecordingDisplay::Installed().m_Shown.back(), "W34 emergency");
  EXPECT_EQ(ch->IsAbortRequested(), 1);
}

TEST_F(MotionWords, ProfileCollectionTakesTheArc) {
  StandAt(0.0, 0.0);
  IsoChannelProbe::RadiusComp(*ch).m_ProfileCollection = 1;
  ch->MoveArc(X, Y, 500.0, 100.0, 10.0, 0.0, 5.0, 0.0, -1, -1, 0.0);
  EXPECT_TRUE(moves.empty());
  ContourElement e;
  ASSERT_EQ(IsoChannelProbe::RadiusComp(*ch).m_Profile.Get(0, &e), 1);
  EXPECT_EQ(e.kind, 3);
  EXPECT_EQ(e.end[X], 10.0);
  EXPECT_EQ(e.centre[X], 5.0);
}

// The graphic channel queues the arc as a path record and leaves the plane fields as they were.
TEST_F(MotionWords, GraphicArcRecord) {
  IsoChannel& g = Open(3, 1);
  g.ResetState(-1, 0, 1, 0);
  g.GetPathRecord()->planeAxis1 = 7;
  g.GetPathRecord()->planeAxis2 = 6;
  g.GetPathRecord()->toolAxis = 5;
  g.SetMirror(X, Y, 0.0, 0.0, 1, 0);
  g.MoveArc(X, Y, 500.0, 100.0, 10.0, 0.0, 5.0, 0.0, 1, Z, 2.0);
  EXPECT_TRUE(moves.empty());
  const auto& records = g.PathRecords().GetRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records.back().motionKind, 3);
  EXPECT_EQ(records.back().planeAxis1, X);
  EXPECT_EQ(records.back().toolAxis, Z);
  EXPECT_EQ(records.back().end[X], -10.0);
  EXPECT_EQ(records.back().end[Z], 2.0);
  EXPECT_EQ(records.back().centre[X], -5.0);
  EXPECT_EQ(g.GetPathRecord()->planeAxis1, 7);
  EXPECT_EQ(g.GetPathRecord()->planeAxis2, 6);
  EXPECT_EQ(g.GetPathRecord()->toolAxis, 5);
  EXPECT_EQ(g.GetPathRecord()->motionKind, 3);
}

// The graphic view is fitted to the extent of the path: full circles reach beyond their end
// points by their radius on both axes of their plane.
TEST_F(MotionWords, PathExtentOfFullCircles) {
  IsoChannel& g = Open(3, 1);
  g.ResetState(-1, 0, 1, 0);
  for (int a = 0; a < CHANNEL_AXES; ++a) {
    g.PathRecords().m_Minimum[a] = 1000000.0;
    g.PathRecords().m_Maximum[a] = -1000000.0;
  }
  g.MoveAxes2(X, Y, 6000.0, 100.0, 30.0, 0.0);
  g.MoveArc(X, Y, 500.0, 100.0, 30.0, 0.0, 0.0, 0.0, 1, -1, 0.0);  // radius 30 about (0, 0)
  g.MoveAxes2(X, Y, 6000.0, 100.0, 100.0, 20.0);
  g.MoveArc(X, Y, 500.0, 100.0, 100.0, 20.0, 100.0, 10.0, -1, -1, 0.0);  // radius 10
  EXPECT_EQ(g.PathRecords().GetRecords().size(), 4u);
  EXPECT_NEAR(g.PathRecords().m_Minimum[X], -30.0, 1e-9);
  EXPECT_NEAR(g.PathRecords().m_Maximum[X], 110.0, 1e-9);
  EXPECT_NEAR(g.PathRecords().m_Minimum[Y], -30.0, 1e-9);
  EXPECT_NEAR(g.PathRecords().m_Maximum[Y], 30.0, 1e-9);
}

}  // namespace
