// Corners of compensated profiles, the cycle contour and the profile rewritten in the compiled
// program.
#include <cmath>

#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/IsoFixture.h"

namespace {

using PlanePt = IsoChannel::PlanePoint;

class Corners : public IsoFixture {
 protected:
  void SetUp() override {
    IsoFixture::SetUp();
    SetGen(102, 0.1);
  }
};

TEST_F(Corners, LineLineCorners) {
  struct Case {
    int code;
    PlanePt a0, a1, b0, b1;
    double x, y;
  } cases[] = {
      {41, {0, 0}, {10, 0}, {10, 0}, {10, 10}, 9, 1},      // inner corner of a square
      {42, {0, 0}, {10, 0}, {10, 0}, {10, 10}, 11, -1},
      {41, {0, 0}, {10, 0}, {10, 0}, {20, 0}, 10, 1},      // collinear horizontal
      {41, {10, 0}, {10, 10}, {10, 10}, {0, 10}, 9, 9},    // vertical then horizontal
      {41, {0, 10}, {0, 0}, {0, 0}, {0, -5}, 1, 0},        // collinear vertical downwards
      {41, {0, 0}, {10, 10}, {10, 10}, {20, 20}, 19.311488, 20.725702},  // collinear sloped
  };
  for (const Case& c : cases) {
    double x = 0, y = 0;
    ASSERT_EQ(IsoChannel::RadiusCompLineCorner(c.code, 1.0, c.a0, c.a1, c.b0, c.b1, x, y), 0);
    EXPECT_NEAR(x, c.x, 1e-5) << c.a0.x << "," << c.a0.y << " code " << c.code;
    EXPECT_NEAR(y, c.y, 1e-5) << c.a0.x << "," << c.a0.y << " code " << c.code;
  }
  // The collinear sloped corner lies on the common offset line y = x + sqrt 2.
  double x = 0, y = 0;
  IsoChannel::RadiusCompLineCorner(41, 1.0, {0, 0}, {10, 10}, {10, 10}, {20, 20}, x, y);
  EXPECT_NEAR(y - x, std::sqrt(2.0), 1e-6);
}

TEST_F(Corners, ParallelLinesAndZeroLengthHaveNoCorner) {
  double x = 0, y = 0;
  EXPECT_EQ(IsoChannel::RadiusCompLineCorner(41, 1.0, {0, 0}, {10, 0}, {10, 5}, {20, 5}, x, y), 1);
  EXPECT_EQ(IsoChannel::RadiusCompLineCorner(41, 1.0, {0, 0}, {0, 10}, {5, 10}, {5, 20}, x, y), 1);
  EXPECT_EQ(IsoChannel::RadiusCompLineCorner(41, 1.0, {3, 0}, {3, 0}, {3, 0}, {9, 0}, x, y), 1);
}

TEST_F(Corners, NearlyVerticalLineIsSnappedAtFourDecimals) {
  double x = 0, y = 0;
  ASSERT_EQ(IsoChannel::RadiusCompLineCorner(41, 1.0, {0, 0}, {10, 0}, {10.00001, 0},
                                             {10.00002, 10}, x, y),
            0);
  EXPECT_NEAR(x, 9.0, 1e-9);
  EXPECT_NEAR(y, 1.0, 1e-9);
}

TEST_F(Corners, LineArcMissesByMoreThanTheTolerance) {
  double x = 0, y = 0;
  // Offset line y = 6, offset circle of radius 3 about (5,0).
  EXPECT_EQ(IsoChannel::RadiusCompArcCorner(0, 41, 1.0, {0, 5}, {10, 5}, {5, 2}, {7, 0}, {5, 0},
                                            1.0, x, y),
            1);
  SetGen(102, 0.0);
  ASSERT_EQ(IsoChannel::RadiusCompArcCorner(0, 41, 1.0, {0, 5}, {10, 5}, {5, 2}, {7, 0}, {5, 0},
                                            1.0, x, y),
            0);
  EXPECT_NEAR(x, 5.0, 1e-9);
  EXPECT_NEAR(y, 6.0, 1e-9);
}

TEST_F(Corners, LineTangentToTheOffsetArcGivesTheTouchingPointForEveryMode) {
  // Offset line y = 3 touches the circle of radius 3 about the origin.
  for (int mode : {0, 1, 2}) {
    double x = 9, y = 9;
    ASSERT_EQ(IsoChannel::RadiusCompArcCorner(mode, 41, 1.0, {-10, 2}, {0, 2}, {0, 2}, {2, 0},
                                              {0, 0}, 1.0, x, y),
              0);
    EXPECT_NEAR(x, 0.0, 1e-9);
    EXPECT_NEAR(y, 3.0, 1e-9);
  }
}

TEST_F(Corners, LineIntoArcPicksTheRootNearTheJunction) {
  // Horizontal line into a clockwise arc of radius 5 about (10,-5) starting at (10,0).
  double x = 0, y = 0;
  ASSERT_EQ(IsoChannel::RadiusCompArcCorner(0, 41, 1.0, {0, 0}, {10, 0}, {10, 0}, {15, -5},
                                            {10, -5}, 1.0, x, y),
            0);
  EXPECT_NEAR(y, 1.0, 1e-9);
  EXPECT_NEAR(std::hypot(x - 10, y + 5), 6.0, 1e-9);
  EXPECT_NEAR(x, 10.0, 1e-9);
  // A vertical line into the same circle.
  ASSERT_EQ(IsoChannel::RadiusCompArcCorner(0, 42, 1.0, {5, -10}, {5, -5}, {5, -5}, {10, 0},
                                            {10, -5}, 1.0, x, y),
            0);
  EXPECT_NEAR(x, 6.0, 1e-9);
  EXPECT_NEAR(y, -5.0, 1e-9);
}

TEST_F(Corners, ShrinkingArcBelowZeroGivesTwo) {
  double x = 0, y = 0;
  EXPECT_EQ(IsoChannel::RadiusCompArcCorner(0, 42, 1.0, {0, 0.5}, {5, 0.5}, {5, 0.5}, {5.5, 0},
                                            {5, 0}, 1.0, x, y),
            2);
  EXPECT_EQ(IsoChannel::RadiusCompArcArcCorner(0, 41, 1.0, {0, 0.5}, {0.5, 0}, {0, 0}, -1.0,
                                               {0.5, 0}, {1, 0}, {3, 0}, 1.0, x, y),
            2);
}

TEST_F(Corners, ArcArcCorners) {
  double x = 0, y = 0;
  // Two circles of radius 2 about (0,0) and (4,0) touching at (2,0); clockwise then
  // counter-clockwise, tool on the right (42): offset radii 1 and 3 cross.
  ASSERT_EQ(IsoChannel::RadiusCompArcArcCorner(0, 42, 1.0, {0, 2}, {2, 0}, {0, 0}, 1.0, {2, 0},
                                               {4, -2}, {4, 0}, -1.0, x, y),
            0);
  EXPECT_NEAR(std::hypot(x, y), 1.0, 1e-9);
  EXPECT_NEAR(std::hypot(x - 4, y), 3.0, 1e-9);
  // Concentric: the point on the offset circle in the direction of the junction.
  ASSERT_EQ(IsoChannel::RadiusCompArcArcCorner(0, 41, 1.0, {0, 5}, {5, 0}, {0, 0}, 1.0, {5, 0},
                                               {0, -5}, {0, 0}, 1.0, x, y),
            0);
  EXPECT_NEAR(x, 6.0, 1e-9);
  EXPECT_NEAR(y, 0.0, 1e-9);
  // Offset circles with a gap of 0.05 (tolerance 0.1): the point half-way across the gap.
  ASSERT_EQ(IsoChannel::RadiusCompArcArcCorner(0, 41, 1.0, {0, 2}, {2, 0}, {0, 0}, 1.0, {4.05, 0},
                                               {6.05, 2}, {6.05, 0}, 1.0, x, y),
            0);
  EXPECT_NEAR(x, 3.025, 1e-9);
  EXPECT_NEAR(y, 0.0, 1e-9);
  // A wide gap: no corner.
  EXPECT_EQ(IsoChannel::RadiusCompArcArcCorner(0, 41, 1.0, {0, 2}, {2, 0}, {0, 0}, 1.0, {12, 0},
                                               {14, 2}, {14, 0}, 1.0, x, y),
            1);
}

TEST_F(Corners, ArcTangentPointsRunInTravelOrder) {
  struct Case {
    PlanePt c;
    double d;
    PlanePt p;
    PlanePt t1, t2;
  } cases[] = {
      {{0, 0}, 1.0, {-5, 0}, {-5, -1000}, {-5, 1000}},
      {{0, 0}, -1.0, {-5, 0}, {-5, 1000}, {-5, -1000}},
      {{0, 0}, 1.0, {0, -5}, {1000, -5}, {-1000, -5}},
      {{0, 0}, 1.0, {0, 5}, {-1000, 5}, {1000, 5}},
  };
  for (const Case& c : cases) {
    PlanePt t1, t2;
    IsoChannel::ArcTangentPoints(c.c.x, c.c.y, c.d, c.p.x, c.p.y, t1.x, t1.y, t2.x, t2.y);
    EXPECT_EQ(t1.x, c.t1.x);
    EXPECT_EQ(t1.y, c.t1.y);
    EXPECT_EQ(t2.x, c.t2.x);
    EXPECT_EQ(t2.y, c.t2.y);
  }
  // Clockwise at (3,4) the travel runs towards +x and -y.
  PlanePt t1, t2;
  IsoChannel::ArcTangentPoints(0, 0, 1.0, 3, 4, t1.x, t1.y, t2.x, t2.y);
  EXPECT_GT(t2.x, t1.x);
  EXPECT_LT(t2.y, t1.y);
  EXPECT_NEAR((t2.x - 3) * 3 + (t2.y - 4) * 4, 0.0, 1e-6);  // on the tangent
  IsoChannel::ArcTangentPoints(0, 0, -1.0, 3, 4, t1.x, t1.y, t2.x, t2.y);
  EXPECT_LT(t2.x, t1.x);
}

TEST_F(Corners, NormalAngles) {
  const double pi = 3.1415927410125732, half = 1.5707963705062866;
  EXPECT_EQ(IsoChannel::CompensationNormal(41, {0, 0}, {0, 5}), pi);
  EXPECT_EQ(IsoChannel::CompensationNormal(41, {0, 5}, {0, 0}), 0.0);
  EXPECT_EQ(IsoChannel::CompensationNormal(42, {0, 0}, {0, 5}), 0.0);
  EXPECT_EQ(IsoChannel::CompensationNormal(41, {0, 0}, {5, 0}), half);
  EXPECT_EQ(IsoChannel::CompensationNormal(42, {5, 0}, {0, 0}), half);
  EXPECT_NEAR(IsoChannel::CompensationNormal(41, {0, 0}, {1, 1}), std::atan2(1, 1) + half, 1e-15);
}

// ---- The cycle contour ----------------------------------------------------------------------------

class CycleContour : public IsoFixture {
 protected:
  void SetUp() override {
    IsoFixture::SetUp();
    SetGen(102, 0.1);
    ch = &Open(1);
  }
  void Add(int kind, double x, double y, double cx = 0, double cy = 0) {
    ContourElement e;
    e.kind = kind;
    e.end[0] = x;
    e.end[1] = y;
    e.centre[0] = cx;
    e.centre[1] = cy;
    ASSERT_EQ(IsoChannelProbe::RadiusComp(*ch).m_Profile.Add(e), 1);
  }
  PlanePt End(int k) {
    ContourElement e;
    EXPECT_EQ(IsoChannelProbe::RadiusComp(*ch).m_CompensatedContour.Get(k, &e), 1);
    return PlanePt{e.end[0], e.end[1]};
  }
  IsoChannel* ch = nullptr;
};

TEST_F(CycleContour, SquareIsOffsetInside) {
  Add(0, 0, 0);
  Add(1, 10, 0);
  Add(1, 10, 10);
  Add(1, 0, 10);
  ASSERT_EQ(ch->BuildCycleContour(0, 1, 41, 1.0), 1);
  ASSERT_EQ(IsoChannelProbe::RadiusComp(*ch).m_CompensatedContour.Count(), 4);
  const PlanePt want[] = {{0, 1}, {9, 1}, {9, 9}, {0, 9}};
  for (int k = 0; k < 4; ++k) {
    // The normals come from the single-precision pi: offsets agree to about 1e-7.
    EXPECT_NEAR(End(k).x, want[k].x, 1e-6) << k;
    EXPECT_NEAR(End(k).y, want[k].y, 1e-6) << k;
  }
  // The profile itself is left alone.
  ContourElement e;
  IsoChannelProbe::RadiusComp(*ch).m_Profile.Get(1, &e);
  EXPECT_EQ(e.end[0], 10.0);
}

TEST_F(CycleContour, LineThenArcMeetsOnTheOffsetCircle) {
  Add(0, 0, 0);
  Add(1, 10, 0);
  Add(2, 15, -5, 10, -5);
  ASSERT_EQ(ch->BuildCycleContour(0, 1, 41, 1.0), 1);
  EXPECT_NEAR(End(1).x, 10.0, 1e-9);
  EXPECT_NEAR(End(1).y, 1.0, 1e-9);
  EXPECT_NEAR(End(2).x, 16.0, 1e-6);  // the arc ends on its own offset
  EXPECT_NEAR(End(2).y, -5.0, 1e-6);
}

TEST_F(CycleContour, RefusedContours) {
  Add(0, 0, 0);
  EXPECT_EQ(ch->BuildCycleContour(0, 1, 41, 1.0), 0);  // only a start point
  Add(1, 10, 0);
  Add(0, 10, 10);  // a rapid move inside the contour
  Add(1, 0, 10);
  EXPECT_EQ(ch->BuildCycleContour(0, 1, 41, 1.0), 0);
}

TEST_F(CycleContour, SingleElementHasBothEndsOffset) {
  Add(0, 0, 0);
  Add(1, 10, 0);
  ASSERT_EQ(ch->BuildCycleContour(0, 1, 42, 2.0), 1);
  EXPECT_NEAR(End(0).y, -2.0, 1e-6);
  EXPECT_NEAR(End(1).x, 10.0, 1e-6);
  EXPECT_NEAR(End(1).y, -2.0, 1e-6);
}

}  // namespace
