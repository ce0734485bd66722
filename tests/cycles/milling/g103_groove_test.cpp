// G103, radiused groove, on the graphic channel: the cross-section's points, straight and
// circular passes in both orders, and the refusals once the tool is known.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/cycles/CycleHarness.h"

namespace {

class G103 : public CycleHarness {
 protected:
  void SetUp() override {
    CycleHarness::SetUp();
    SetCorrectorRadius(*gr, 1, 1.0);  // corrector 1
    SetCorrectorRadius(*gr, 2, 2.0);  // corrector 2
    SetCorrectorRadius(*gr, 3, 5.0);  // corrector 3
    gr->SetToolNumber(1);
  }
  // Xs 0 Ys 0 Zs 10, Xc 0, Yc 0, then the given Zd L RL R1 PR1 R2 PR2, no roundings, no
  // bottom, F 100 S 500 T1 D<d>.
  int Run(const char* digits, double zd, double l, double rl, double r1, double p1, double r2,
          double p2, int d) {
    char line[300];
    std::snprintf(line, sizeof line,
                  "G103.%s X0 Y0 Z10 X0 Y0 Z%g X%g R%g R%g V%g R%g V%g R0 V0 R0 V0 X0 V0 F100 "
                  "S500 T1 D%d",
                  digits, zd, l, rl, r1, p1, r2, p2, d);
    return RunGraphic(line);
  }
  // The tip level and cross position of every pass: a feed move.
  std::vector<std::pair<double, double>> Passes() const {
    std::vector<std::pair<double, double>> out;
    for (const PathRecord& r : records)
      if (r.motionKind != 0) out.push_back({r.end[Y], r.end[Z]});
    return out;
  }
};

// R1 5, R2 4, Zd 1: the right centre at 2, the left at 1, both walls down to -3; P R1 4 gives
// five points on the right wall, P R2 4 four more on the left.
TEST_F(G103, WallsReachTheSameLowestLevel) {
  ASSERT_EQ(Run("111", 1, 100, 0, 5, 4, 4, 4, 1), 0);
  std::vector<std::pair<double, double>> p = Passes();
  ASSERT_EQ(p.size(), 9u);
  double lowest = 1e9;
  for (const auto& q : p) lowest = std::min(lowest, q.second);
  EXPECT_NEAR(lowest, -3.0, 1e-9);
  EXPECT_NEAR(p[4].second, -3.0, 1e-9);  // the right wall ends at its lowest point
  EXPECT_NEAR(p[4].first, 0.0, 1e-9);
  EXPECT_GT(p[0].first, 0.0);  // from the right edge
  EXPECT_LT(p[8].first, 0.0);  // to the left edge
  EXPECT_EQ(gr->GetPathRecord()->flags & 0x76, 0x02);
}

// Equal radii put both centres at Zd as well: R 5 and Zd 1 cut down to -4, not -5.
TEST_F(G103, EqualRadiiKeepTheCentresAtZd) {
  ASSERT_EQ(Run("111", 1, 100, 0, 5, 4, 5, 4, 1), 0);
  double lowest = 1e9;
  for (const auto& q : Passes()) lowest = std::min(lowest, q.second);
  EXPECT_NEAR(lowest, -4.0, 1e-9);
}

// A fractional step count ends on the element's end, never beyond it.
TEST_F(G103, FractionalStepCountEndsOnTheElementsEnd) {
  ASSERT_EQ(Run("111", 1, 100, 0, 5, 2.5, 4, 4, 1), 0);
  std::vector<std::pair<double, double>> p = Passes();
  ASSERT_EQ(p.size(), 8u);  // indexes 0..3 on the right wall, four on the left
  EXPECT_NEAR(p[3].first, 0.0, 1e-9);
  EXPECT_NEAR(p[3].second, -3.0, 1e-9);
  for (size_t i = 0; i < 4; ++i) EXPECT_GE(p[i].first, -1e-9) << i;
}

// L 100 and a tool radius of 2: every pass from -53 to +53, one-way.
TEST_F(G103, StraightPassesRunBeyondThePieceByOneAndAHalfRadii) {
  ASSERT_EQ(Run("111", 1, 100, 0, 5, 2, 4, 2, 2), 0);
  size_t passes = 0;
  for (size_t i = 1; i < records.size(); ++i) {
    if (records[i].motionKind != 1) continue;
    ++passes;
    EXPECT_NEAR(records[i].end[X], 53.0, 1e-9);
    EXPECT_NEAR(records[i - 1].end[X], -53.0, 1e-9);
  }
  EXPECT_EQ(passes, 5u);
}

// RL -30: the centre 30 below Yc; clockwise arcs one-way, alternating ones zig-zag.
TEST_F(G103, CircularPassesTurnByTheOrder) {
  ASSERT_EQ(Run("111", 1, 100, -30, 5, 2, 4, 2, 1), 0);
  std::string kinds;
  for (const PathRecord& r : records)
    if (r.motionKind >= 2) kinds += static_cast<char>('0' + r.motionKind);
  EXPECT_EQ(kinds, "22222");
  ASSERT_EQ(Run("112", 1, 100, -30, 5, 2, 4, 2, 1), 0);
  kinds.clear();
  for (const PathRecord& r : records)
    if (r.motionKind >= 2) kinds += static_cast<char>('0' + r.motionKind);
  EXPECT_EQ(kinds, "23232");
}

TEST_F(G103, RefusalsOnceTheToolIsKnownRunTheEndSteps) {
  // A tool radius equal to R1.
  EXPECT_EQ(Run("111", 1, 100, 0, 5, 2, 4, 2, 3), 4);
  EXPECT_EQ(gr->GetCycleErrorParameter(), 22);
  EXPECT_EQ(gr->GetPathRecord()->flags & 0x76, 0x02);
  // Zd 4: the right circle only touches the surface.
  EXPECT_EQ(Run("111", 4, 100, 0, 5, 2, 4, 2, 1), 4);
  EXPECT_EQ(gr->GetCycleErrorParameter(), 9);
  EXPECT_TRUE(records.empty());
}

}  // namespace
