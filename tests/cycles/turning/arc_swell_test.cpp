// G277 arc swell: the pass depths of roughing, finishing and spark-out, and the checks.
#include <cmath>
#include <string>
#include <vector>

#include "tests/cycles/turning/TurningFixture.h"

namespace {

class ArcSwell : public TurningFixture {
 protected:
  // Nose radius and width of the corrector that the cycle selects.
  void Tool(double r, double w) {
    for (int k = 0; k < 3; ++k) {
      SetCorrectorRadius(*graphic, k + 1, r);
      g_CNC.GetToolRecord(k)->WIDTH = w;
    }
  }
  // The X of every infeed at the infeed feed 77.
  std::vector<double> Infeeds() const {
    std::vector<double> out;
    for (const PathRecord& p : graphic->PathRecords().GetRecords())
      if (!(p.flags & kPathOutline) && p.moveValue == 77.0) out.push_back(p.end[Xc]);
    return out;
  }
};

// Xi Xp Zc W Xs Zs Z1 Z2 Fz SMAX XSc | T D F S dX | T D F S | Xe SPF dX
std::string Swell(const std::string& g, const std::string& finish, const std::string& tail) {
  return g + " X40 X2.5 Z-20 Z10 X60 Z5 Z5 Z5 F77 S0 X0 T1 D1 F100 S500 X1 " + finish +
         " F50 S500 " + tail;
}

// Roughing from Xi + Xe + Xp in steps of 1 to the allowance, then finishing in steps of 0.1 to
// Xi and two spark-out passes at the final depth.
TEST_F(ArcSwell, PassDepths) {
  ASSERT_EQ(On(*graphic, Swell("G277.1111111", "T1 D1", "X0.2 K2 X0.1")), 0);
  const std::vector<double> expected = {41.7, 40.7, 40.2, 40.1, 40.0, 40.0, 40.0};
  std::vector<double> x = Infeeds();
  ASSERT_EQ(x.size(), expected.size());
  for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], expected[i], 1e-9) << i;
  EXPECT_EQ(x[4], x[6]);
  EXPECT_EQ(graphic->GetCycleScratchValue(), 0.0);
  EXPECT_EQ(graphic->GetPathRecord()->flags & 0x7e, kPathCycleEnded);
}

// Alternating passes with a stretch on one side only: every arc, forward or back, starts at one
// end of the swell and ends at the other.
TEST_F(ArcSwell, ReturnPassesStartEachArcAtItsPoint) {
  for (const char* lengths : {"Z5 Z0", "Z0 Z5"}) {
    graphic->PathRecords().Clear();
    std::string line = "G277.1121111 X40 X2.5 Z-20 Z10 X60 Z5 " + std::string(lengths) +
                       " F77 S0 X0 T1 D1 F100 S500 X1 T0 D0 F50 S500 X0";
    ASSERT_EQ(On(*graphic, line), 0) << lengths;
    int arcs = 0;
    const PathRecord* before = nullptr;
    for (const PathRecord& p : graphic->PathRecords().GetRecords()) {
      if (before && !(p.flags & kPathOutline) && (p.motionKind == 2 || p.motionKind == 3)) {
        ++arcs;
        double from = before->end[Zc], to = p.end[Zc];
        EXPECT_TRUE((from == -15.0 && to == -25.0) || (from == -25.0 && to == -15.0))
            << lengths << " arc " << arcs << " from " << from << " to " << to;
      }
      before = &p;
    }
    EXPECT_EQ(arcs, 3) << lengths;
  }
}


// One roughing pass of the whole depth (dX = Xp, no allowance) leaves the profile at its place:
// end points at Xi 40, apex 2.5 into or out of the material, swell 10 wide about Z-20, 5 of
// cylinder each side. Uncompensated, the arc is a circle of radius (5^2 + 2.5^2) / 5 = 6.25.
std::string OnePass(const std::string& g) {
  return g + " X40 X2.5 Z-20 Z10 X60 Z5 Z5 Z5 F77 S0 X0 T1 D1 F100 S500 X2.5 T0 D0 F50 S500 X0";
}

// A move of the cutting run: a line (radius 0) or an arc to (z, x) of that radius, about
// (cz, cx) where the case knows the centre.
struct Step {
  int kind;
  double z, x, radius = 0.0, cz = NAN, cx = NAN;
};

// Where a line at height x meets the circle of radius rho about (cz, cx), on the side of +Z
// (sign 1) or -Z (sign -1) of the centre.
double Meet(double cz, double cx, double rho, double x, double sign) {
  return cz + sign * std::sqrt(rho * rho - (x - cx) * (x - cx));
}

// The tool's run along the profile with a nose radius, a flat, both, or neither, apex into and
// out of the material. The nose radius moves the straight stretches out by r and keeps the tool
// on circles r nearer to or farther from the arcs' centres; the flat narrows the arc by its
// half width h = (w - 2r) / 2 on each side. Apex out of the material, the arcs keep the
// uncompensated radius and the flat becomes a stretch along Z at the apex.
TEST_F(ArcSwell, CompensatedProfiles) {
  const double R = 6.25, a1 = Meet(-20, 43.75, R - 0.5, 40.5, 1) + 20.0;
  // Flat of half width 1 with r 0.5, apex in: the arc through the narrowed ends and the apex
  // moved out by r.
  const double narrow = a1 - 1.0, rFlat = (narrow * narrow + 2.5 * 2.5) / 5.0;
  // Apex out, half width 1 (r 0.5): circle through (-14, 40), (-19, 42.5), (-26, 40).
  const double rOut = std::sqrt(36.0 + 5.75 * 5.75);
  // Apex out, half width 1.5 (no nose radius): circle through (-13.5, 40), (-18.5, 42.5),
  // (-26.5, 40) about (-20, 33.25).
  const double rWide = std::sqrt(6.5 * 6.5 + 6.75 * 6.75);
  const struct {
    const char* g;
    double r, w, zent, startX;
    std::vector<Step> run;
  } cases[] = {
      {"G277.1111111", 0.0, 0.0, -10, 40,
       {{1, -15, 40}, {2, -25, 40, R, -20, 43.75}, {1, -30, 40}}},
      {"G277.1111111", 0.5, 0.0, -10, 40.5,
       {{1, -20 + a1, 40.5}, {2, -20 - a1, 40.5, R - 0.5, -20, 43.75}, {1, -30, 40.5}}},
      {"G277.1111111", 0.0, 3.0, -10, 40,
       {{1, -16.5, 40}, {2, -23.5, 40, 3.7, -20, 41.2}, {1, -30, 40}}},
      {"G277.1111111", 0.5, 3.0, -11, 40.5,
       {{1, -20 + narrow, 40.5}, {2, -20 - narrow, 40.5, rFlat, -20, 38 + rFlat}, {1, -29, 40.5}}},
      {"G277.1112111", 0.0, 0.0, -10, 40,
       {{1, -15, 40}, {3, -20, 42.5, R, -20, 36.25}, {1, -20, 42.5}, {3, -25, 40, R, -20, 36.25},
        {1, -30, 40}}},
      {"G277.1112111", 0.5, 0.0, -10, 40.5,
       {{1, Meet(-20, 36.25, R + 0.5, 40.5, 1), 40.5},
        {3, -20, 43, R},
        {1, -20, 43},
        {3, Meet(-20, 36.25, R + 0.5, 40.5, -1), 40.5, R},
        {1, -30, 40.5}}},
      {"G277.1112111", 0.0, 3.0, -10, 40,
       {{1, -13.5, 40}, {3, -18.5, 42.5, rWide, -20, 33.25}, {1, -21.5, 42.5},
        {3, -26.5, 40, rWide, -20, 33.25}, {1, -30, 40}}},
      {"G277.1112111", 0.5, 3.0, -11, 40.5,
       {{1, Meet(-20, 34.25, rOut + 0.5, 40.5, 1), 40.5},
        {3, Meet(-20, 34.25, rOut + 0.5, 43, 1), 43, rOut},
        {1, Meet(-20, 34.25, rOut + 0.5, 43, -1), 43},
        {3, Meet(-20, 34.25, rOut + 0.5, 40.5, -1), 40.5, rOut},
        {1, -29, 40.5}}},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.g) + " r " + std::to_string(c.r) + " w " +
                             std::to_string(c.w);
    Tool(c.r, c.w);
    graphic->PathRecords().Clear();
    ASSERT_EQ(On(*graphic, OnePass(c.g)), 0) << what;
    const auto queued = graphic->PathRecords().GetRecords();
    const std::vector<PathRecord> recs(queued.begin(), queued.end());
    // The run starts after the infeed, the one move at the infeed feed.
    size_t i = 0;
    while (i < recs.size() && recs[i].moveValue != 77.0) ++i;
    ASSERT_LT(i + c.run.size(), recs.size()) << what;
    EXPECT_EQ(recs[i].end[Zc], c.zent) << what;
    EXPECT_NEAR(recs[i].end[Xc], c.startX, 1e-9) << what;
    for (size_t k = 0; k < c.run.size(); ++k) {
      const Step& s = c.run[k];
      const PathRecord& from = recs[i + k];
      const PathRecord& p = recs[i + k + 1];
      const std::string at = what + " move " + std::to_string(k);
      EXPECT_EQ(p.motionKind, s.kind) << at;
      EXPECT_EQ(p.moveValue, 100.0) << at;
      EXPECT_NEAR(p.end[Zc], s.z, 1e-6) << at;
      EXPECT_NEAR(p.end[Xc], s.x, 1e-6) << at;
      if (s.kind == 1) continue;
      EXPECT_NEAR(std::hypot(p.end[Zc] - p.centre[Zc], p.end[Xc] - p.centre[Xc]), s.radius, 1e-6)
          << at;
      EXPECT_NEAR(std::hypot(from.end[Zc] - p.centre[Zc], from.end[Xc] - p.centre[Xc]), s.radius,
                  1e-6)
          << at;
      if (std::isnan(s.cz)) continue;
      EXPECT_NEAR(p.centre[Zc], s.cz, 1e-6) << at;
      EXPECT_NEAR(p.centre[Xc], s.cx, 1e-6) << at;
    }
    EXPECT_EQ(recs[i + c.run.size() + 1].moveValue, graphic->GetRapidFeed()) << what;
  }
}

// A corrector with a negative nose radius or width is found after the tool has come to the
// safety point with spindle and coolant on: the cycle ends there (end sequence: stock value
// 0.0, path record marked ended), then reports word 12.
TEST_F(ArcSwell, NegativeToolEndsTheCycleFirst) {
  iso1->SetToolAndCorrectors(1);
  for (IsoChannel* c : {iso1, graphic}) {
    for (const auto& rw : {std::pair{-0.5, 0.0}, std::pair{0.5, -1.0}}) {
      for (int k = 0; k < 3; ++k) {
        SetCorrectorRadius(*c, k + 1, rw.first);
        g_CNC.GetToolRecord(k)->WIDTH = rw.second;
      }
      moves.clear();
      c->SetCycleScratchValue(3.0);
      const std::string what = (c == iso1 ? "iso1 " : "graphic ") + std::to_string(rw.first) +
                               " " + std::to_string(rw.second);
      EXPECT_EQ(On(*c, OnePass("G277.1111111")), 4) << what;
      EXPECT_EQ(c->GetCycleErrorParameter(), 12) << what;
      EXPECT_EQ(c->GetCycleScratchValue(), 0.0) << what;
      EXPECT_EQ(c->GetPathRecord()->flags & 0x7e, kPathCycleEnded) << what;
      if (c == iso1) {
        ASSERT_FALSE(moves.empty()) << what;
        EXPECT_EQ(Moves().back(), "Z5@R") << what;
      }
    }
  }
}

// The outline is the finished profile before any move of the cycle, whatever side the cycle
// machines from: Z1 beside the swell's Z+ end, Z2 beside its Z- end, the arc through the apex
// Xp from Xi towards the centre for an outside swell into the material (and the mirror of that
// for the others), drawn as wide as the tool from its second point on; then the drawing goes
// back to the tool.
TEST_F(ArcSwell, OutlinesComeFirst) {
  const struct {
    const char* g;
    int kind;
    double cx;
  } cases[] = {
      {"G277.1111111", 2, 40 - 2.5 + 6.25}, {"G277.1112111", 3, 40 + 2.5 - 6.25},
      {"G277.1211111", 3, 40 + 2.5 - 6.25}, {"G277.1212111", 2, 40 - 2.5 + 6.25},
      {"G277.1111112", 2, 40 - 2.5 + 6.25}, {"G277.1212112", 2, 40 - 2.5 + 6.25},
  };
  Tool(0.4, 0.0);
  graphic->SetToolAndCorrectors(1);
  for (const auto& c : cases) {
    graphic->PathRecords().Clear();
    const std::string line = std::string(c.g) +
                             " X40 X2.5 Z-20 Z10 X60 Z5 Z5 Z3 F77 S0 X0 T1 D1 F100 S500 X1 T0 D0"
                             " F50 S500 X0";
    ASSERT_EQ(On(*graphic, line), 0) << c.g;
    const std::vector<std::string> path = Path();
    ASSERT_GT(path.size(), 5u) << c.g;
    EXPECT_EQ(std::vector<std::string>(path.begin(), path.begin() + 4),
              (std::vector<std::string>{"omZ-10 X40", "oZ-15", "oZ-25", "oZ-28"}))
        << c.g;
    EXPECT_EQ(path[4][0], 'm') << c.g;
    const auto queued = graphic->PathRecords().GetRecords();
    const std::vector<PathRecord> recs(queued.begin(), queued.end());
    EXPECT_EQ(recs[2].motionKind, c.kind) << c.g;
    EXPECT_NEAR(recs[2].centre[Zc], -20.0, 1e-9) << c.g;
    EXPECT_NEAR(recs[2].centre[Xc], c.cx, 1e-9) << c.g;
    EXPECT_EQ(recs[0].toolDiameter, 0.0) << c.g;
    for (int i = 1; i < 4; ++i) EXPECT_EQ(recs[i].toolDiameter, 0.8) << c.g << " " << i;
    for (size_t i = 5; i < recs.size(); ++i) EXPECT_FALSE(recs[i].flags & kPathOutline) << c.g;
  }
}

}  // namespace
