// Arcs run as straight moves: arcs on a rotary axis fed on its reference diameter, and elliptic
// quarters; and the arcs that are left to the axes' circular move.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/PositioningFixture.h"

namespace {

constexpr double kPi = 3.1415927410125732;

class ArcSpecial : public PositioningFixture {
 protected:
  // The run stands at these programmed positions: the arcs run as a program's blocks.
  void StandAt(int a1, double v1, int a2, double v2) {
    asInRun = true;
    ch->GetAxisRecords()[a1].end = v1;
    ch->GetAxisRecords()[a2].end = v2;
  }
  void Arc(int a1, int a2, double end1, double end2, double c1, double c2, int direction,
           int third = -1, double thirdEnd = 0.0) {
    Do([&] {
      ch->MoveArc(a1, a2, 500.0, 100.0, end1, end2, c1, c2, direction, third, thirdEnd);
    });
  }
  // Every request is a straight move of the plane axes (and the third axis).
  void ExpectStraightMoves(int a1, int a2, int n) {
    ASSERT_GT(moves.size(), 1u);
    for (const AxesMoveRequest& r : moves) {
      EXPECT_EQ(r.kind, 1);
      EXPECT_EQ(r.n, n);
      EXPECT_EQ(r.axes[0], a1);
      EXPECT_EQ(r.axes[1], a2);
    }
  }
};

// Length on a diameter of 100 of an angle in degrees.
double OnDiameter100(double degrees) { return degrees * kPi * 100.0 / 360.0; }

// A quarter circle of radius 10 from (10, 0) to (0, 10) counter-clockwise, with the rotary axis C
// on a diameter of 100, programmed as a length (negative diameter: the axes get degrees) or in
// degrees (positive diameter). The points lie on the circle 0.1 apart and the last is the end.
TEST_F(ArcSpecial, ArcOnADiameterAxisRunsAsStraightMovesOnTheArc) {
  const struct {
    double diameter;
    double end;  // programmed end of C
  } cases[] = {{-100.0, 10.0}, {100.0, 10.0 * 360.0 / (100.0 * kPi)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.diameter);
    moves.clear();
    ch->SetRotaryAxisDiameter(C, c.diameter);
    StandAt(X, 10.0, C, 0.0);
    Arc(X, C, 0.0, c.end, 0.0, 0.0, -1);
    ExpectStraightMoves(X, C, 2);
    // Either way the axes get C in degrees.
    double px = 10.0, pc = 0.0;
    for (size_t i = 0; i < moves.size(); ++i) {
      double x = moves[i].targets[0], cl = OnDiameter100(moves[i].targets[1]);
      EXPECT_NEAR(std::hypot(x, cl), 10.0, 1e-9) << i;
      double chord = std::hypot(x - px, cl - pc);
      if (i + 1 < moves.size()) {
        EXPECT_NEAR(chord, 0.1, 1e-4) << i;
      }
      EXPECT_LE(chord, 0.1 + 1e-9) << i;
      px = x;
      pc = cl;
    }
    EXPECT_NEAR(px, 0.0, 1e-9);
    EXPECT_NEAR(pc, 10.0, 1e-9);
    EXPECT_EQ(moves.size(), 158u);  // a quarter of 62.83 in steps of 0.1
    EXPECT_NEAR(ch->GetAxisRecords()[C].end, c.end, 1e-9);
    EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_WaitMode, 0);
    EXPECT_EQ(ch->IsAbortRequested(), 0);
  }
}

// A helix: the third axis follows the angle linearly.
TEST_F(ArcSpecial, ThirdAxisFollowsTheAngle) {
  ch->SetRotaryAxisDiameter(C, -100.0);
  StandAt(X, 10.0, C, 0.0);
  ch->GetAxisRecords()[Z].end = 1.0;
  Arc(X, C, 0.0, 10.0, 0.0, 0.0, -1, Z, 5.0);
  ExpectStraightMoves(X, C, 3);
  for (const AxesMoveRequest& r : moves) {
    EXPECT_EQ(r.axes[2], Z);
    double angle = std::atan2(OnDiameter100(r.targets[1]), r.targets[0]);
    EXPECT_NEAR(r.targets[2], 1.0 + 4.0 * angle / (std::atan2(10.0, 0.0)), 1e-9);
  }
  EXPECT_NEAR(moves.back().targets[2], 5.0, 1e-12);
}

// The graphic channel draws the arc in steps of 1.
TEST_F(ArcSpecial, GraphicChannelStepsByOne) {
  IsoChannel& g = Open(3, 1);
  g.ResetState(-1, 0, 1, 0);
  g.SetRotaryAxisDiameter(C, -100.0);
  g.GetAxisRecords()[X].end = 10.0;
  g.GetAxisRecords()[C].end = 0.0;
  g.MoveArc(X, C, 500.0, 100.0, 0.0, 10.0, 0.0, 0.0, -1, -1, 0.0);
  EXPECT_TRUE(moves.empty());
  const auto& records = g.PathRecords().GetRecords();
  ASSERT_EQ(records.size(), 16u);
  double px = 10.0, pc = 0.0;
  size_t i = 0;
  for (const PathRecord& r : records) {
    double x = r.end[X], c = r.end[C];
    EXPECT_NEAR(std::hypot(x, c), 10.0, 1e-9);
    if (++i < records.size()) {
      EXPECT_NEAR(std::hypot(x - px, c - pc), 1.0, 0.01);
    }
    px = x;
    pc = c;
  }
  EXPECT_NEAR(pc, 10.0, 1e-9);
}

// Elliptic quarters of semi-axes 20 (X) and 10 (Y), from either axis line to the other.
TEST_F(ArcSpecial, EllipticQuarterRunsOnTheEllipse) {
  const struct {
    double s1, s2, e1, e2;
    int direction;
  } cases[] = {{20.0, 0.0, 0.0, 10.0, -1},
               {0.0, 10.0, 20.0, 0.0, 1},
               {-20.0, 0.0, 0.0, -10.0, -1},
               {0.0, 10.0, -20.0, 0.0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.s1 << "," << c.s2 << " -> " << c.e1 << "," << c.e2);
    moves.clear();
    StandAt(X, c.s1 + 5.0, Y, c.s2 - 3.0);
    Arc(X, Y, c.e1 + 5.0, c.e2 - 3.0, 5.0, -3.0, c.direction);
    ExpectStraightMoves(X, Y, 2);
    EXPECT_GT(moves.size(), 100u);
    EXPECT_EQ(moves[0].feed, 500.0);
    for (const AxesMoveRequest& r : moves) {
      double u = (r.targets[0] - 5.0) / 20.0, v = (r.targets[1] + 3.0) / 10.0;
      EXPECT_NEAR(u * u + v * v, 1.0, 1e-9);
      // A quarter: every point in the quadrant between start and end.
      EXPECT_GE(r.targets[0] * (c.s1 + c.e1) - 5.0 * (c.s1 + c.e1), -1e-9);
      EXPECT_GE((r.targets[1] + 3.0) * (c.s2 + c.e2), -1e-9);
    }
    EXPECT_NEAR(moves.back().targets[0], c.e1 + 5.0, 1e-9);
    EXPECT_NEAR(moves.back().targets[1], c.e2 - 3.0, 1e-9);
    EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_WaitMode, 0);
  }
}

// What the pre-handlers leave to the axes' circular move: one arc request.
TEST_F(ArcSpecial, OtherArcsAreLeftToTheAxes) {
  const struct {
    const char* what;
    double diameterC;
    int a2;
    double s1, s2, e1, e2;
    int direction;
    int third;
  } cases[] = {
      {"circle", 0.0, Y, 10.0, 0.0, 0.0, 10.0, -1, -1},
      {"circle with a helix", 0.0, Y, 10.0, 0.0, 0.0, 10.0, -1, Z},
      {"diameter arc the long way round", -100.0, C, 10.0, 0.0, 0.0, 10.0, 1, -1},
      {"ellipse the long way round", 0.0, Y, 20.0, 0.0, 0.0, 10.0, 1, -1},
      {"ellipse with a helix", 0.0, Y, 20.0, 0.0, 0.0, 10.0, -1, Z},
      {"ends off the axis lines", 0.0, Y, 20.0, 0.0, 5.0, 10.0, -1, -1},
      {"start off the axis lines", 0.0, Y, 20.0, 1.0, 0.0, 10.0, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    moves.clear();
    ch->SetRotaryAxisDiameter(C, c.diameterC);
    StandAt(X, c.s1, c.a2, c.s2);
    Arc(X, c.a2, c.e1, c.e2, 0.0, 0.0, c.direction, c.third, 2.0);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].kind, 2);
    EXPECT_EQ(moves[0].targets[0], c.e1);
  }
}

// A refused step ends the walk: W035 once, the run abandoned, the wait mode back.
TEST_F(ArcSpecial, RefusedStepEndsTheArc) {
  StandAt(X, 20.0, Y, 0.0);
  g_CNC.Axes().SetEmergency(1);
  Arc(X, Y, 0.0, 10.0, 0.0, 0.0, -1);
  EXPECT_EQ(moves.size(), 1u);
  EXPECT_EQ(ch->IsAbortRequested(), 1);
  const std::vector<std::string>& shown = RecordingDisplay::Installed().m_Shown;
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "W34 emergency"), 1);
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_WaitMode, 0);
}

}  // namespace
