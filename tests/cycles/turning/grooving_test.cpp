// G266 grooving: plunge positions across the groove, the pass step from the tool radius, and the
// checks.
#include <cmath>
#include <string>

#include "tests/cycles/turning/TurningFixture.h"

namespace {

class Grooving : public TurningFixture {
 protected:
  // The Z positions of the plunges to the bottom diameter.
  std::vector<double> PlungesAt(double bottom) const {
    std::vector<double> out;
    double x = 0.0;
    for (const PathRecord& p : IsoChannelProbe::Path(*graphic).m_PathRecords.GetRecords()) {
      if (!(p.flags & kPathOutline) && p.end[Xc] == bottom && x != bottom) out.push_back(p.end[Zc]);
      x = p.end[Xc];
    }
    return out;
  }
};

// Xi 40 Zi 0 Xf 30 Zf -10 Xs 50 Zs 5 Z1 0 Z2 0 dX 0 t 0 SMAX 0 XSc 0 | T1 D1 F100 S500 | dZ |
// no finishing | Xe 0
std::string Radial(const std::string& g, const std::string& step) {
  return g + " X40 Z0 X30 Z-10 X50 Z5 Z0 Z0 X0 K0 S0 X0 T1 D1 F100 S500 " + step +
         " T0 D0 F0 S0 X0";
}

// A pass step of 0 takes 0.8 times the tool radius; the plunges go from the middle toward the
// first wall, then toward the second, the last of each landing exactly on the wall.
TEST_F(Grooving, ZeroStepTakesFourFifthsOfTheToolRadius) {
  for (int k = 0; k < 3; ++k) IsoChannelProbe::Tools(*graphic).m_CorrectorRadius[k] = 2.0;
  ASSERT_EQ(On(*graphic, Radial("G266.111331", "Z0")), 0);
  const std::vector<double> expected = {-5.0, -3.4, -1.8, -0.2, 0.0, -6.6, -8.2, -9.8, -10.0};
  std::vector<double> plunges = PlungesAt(30.0);
  ASSERT_EQ(plunges.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(plunges[i], expected[i], 1e-12) << i;
  EXPECT_EQ(plunges[4], 0.0);
  EXPECT_EQ(plunges.back(), -10.0);
  EXPECT_EQ(graphic->GetCycleScratchValue(), 0.0);
}

// One-way sweeps from either wall.
TEST_F(Grooving, OneWaySweepsStartAtTheChosenWall) {
  ASSERT_EQ(On(*graphic, Radial("G266.111332", "Z3")), 0);
  EXPECT_EQ(PlungesAt(30.0), (std::vector<double>{-10.0, -7.0, -4.0, -1.0, 0.0}));
  IsoChannelProbe::Path(*graphic).m_PathRecords.Clear();
  ASSERT_EQ(On(*graphic, Radial("G266.111333", "Z3")), 0);
  EXPECT_EQ(PlungesAt(30.0), (std::vector<double>{0.0, -3.0, -6.0, -9.0, -10.0}));
}

// A zero step with a tool of radius 0 is found after the tool change: the cycle ends cleanly
// before it reports the word.
TEST_F(Grooving, ZeroStepWithoutRadiusEndsCleanly) {
  graphic->SetCycleScratchValue(4.0);
  EXPECT_EQ(On(*graphic, Radial("G266.111331", "Z0")), 4);
  EXPECT_EQ(graphic->GetCycleErrorParameter(), 17);
  EXPECT_EQ(graphic->GetCycleScratchValue(), 0.0);
  EXPECT_EQ(graphic->GetPathRecord()->flags & 0x7e, kPathCycleEnded);
}

TEST_F(Grooving, RefusedBlocks) {
  iso1->SetToolAndCorrectors(1);
  const struct {
    std::string line;
    int result;
    int index;
  } cases[] = {
      {Radial("G266.1", "Z1"), 3, 0},
      {Radial("G266.2", "Z1"), 3, 0},
      {Radial("G266.3", "Z1"), 3, 0},
      {Radial("G266.11133", "Z1"), 0, -1},  // the order digit may be left out
      {Radial("G266.111331", "Z1") + " X0", 3, 0},
      {Radial("G266.111331", "Z-1"), 4, 17},
      {"G266.111331 X40 Z0 X40 Z-10 X50 Z5 Z0 Z0 X0 K0 S0 X0 T1 D1 F100 S500 Z1 T0 D0 F0 S0 X0",
       4, 1},
      {"G266.111331 X40 Z0 X30 Z-10 X50 Z5 Z0 Z0 X0 K-0.001 S0 X0 T1 D1 F100 S500 Z1 T0 D0 F0 S0 "
       "X0",
       4, 10},
      {"G266.111331 X40 Z0 X30 Z-10 X50 Z5 Z0 Z0 X0 K0 S0 X0 T0 D0 F100 S500 Z1 T0 D0 F0 S0 X0", 4,
       19},
  };
  for (const auto& c : cases) {
    graphic->SetCycleErrorParameter(-1);
    EXPECT_EQ(On(*graphic, c.line), c.result) << c.line;
    EXPECT_EQ(graphic->GetCycleErrorParameter(), c.index) << c.line;
  }
}

}  // namespace
