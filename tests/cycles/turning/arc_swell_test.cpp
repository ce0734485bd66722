// G277 arc swell: the pass depths of roughing, finishing and spark-out, and the checks.
#include <string>

#include "tests/cycles/turning/TurningFixture.h"

namespace {

class ArcSwell : public TurningFixture {
 protected:
  // The X of every infeed at the infeed feed 77.
  std::vector<double> Infeeds() const {
    std::vector<double> out;
    for (const PathRecord& p : IsoChannelProbe::Path(*graphic).m_PathRecords.GetRecords())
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
    IsoChannelProbe::Path(*graphic).m_PathRecords.Clear();
    std::string line = "G277.1121111 X40 X2.5 Z-20 Z10 X60 Z5 " + std::string(lengths) +
                       " F77 S0 X0 T1 D1 F100 S500 X1 T0 D0 F50 S500 X0";
    ASSERT_EQ(On(*graphic, line), 0) << lengths;
    int arcs = 0;
    const PathRecord* before = nullptr;
    for (const PathRecord& p : IsoChannelProbe::Path(*graphic).m_PathRecords.GetRecords()) {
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

TEST_F(ArcSwell, RefusedBlocks) {
  const struct {
    std::string line;
    int result, index;
  } cases[] = {
      {"G277", 3, 0},
      {Swell("G277.1111111", "T1 D1", "X0.2 K2"), 3, 0},
      {Swell("G277.2111111", "T1 D1", "X0.2 K2 X0.1"), 3, 0},
      {Swell("G277.1111111", "T1 D1", "X-0.2 K2 X0.1"), 4, 23},
      {Swell("G277.1111111", "T1 D1", "X0.2 K-1 X0.1"), 4, 21},
      {Swell("G277.1111111", "T1 D1", "X0.2 K2 X-0.1"), 4, 22},
      {Swell("G277.1111111", "T1 D1", "X0.2 K2 X0"), 4, 22},
      {Swell("G277.1111111", "T1 D1", "Q0.2 K2 X0"), 3, 21},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(On(*graphic, c.line), c.result) << c.line;
    EXPECT_EQ(graphic->GetCycleErrorParameter(), c.index) << c.line;
  }
}

}  // namespace
