// G266 grooving: plunge positions across the groove, the pass step from the tool radius, and the
// checks.
#include <cmath>
#include <cstdio>
#include <string>

#include "tests/cycles/turning/TurningFixture.h"

namespace {

class Grooving : public TurningFixture {
 protected:
  // The Z positions of the plunges to the bottom diameter.
  std::vector<double> PlungesAt(double bottom) const {
    std::vector<double> out;
    double x = 0.0;
    for (const PathRecord& p : graphic->PathRecords().GetRecords()) {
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
  for (int k = 0; k < 3; ++k) SetCorrectorRadius(*graphic, k + 1, 2.0);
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
  graphic->PathRecords().Clear();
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

// A groove 10 wide whose walls lean inward by Z1 and Z2, cut by a tool of the given width: a
// tool wider than the bottom (less the allowance when roughing) is refused with its tool word
// before it approaches; a tool that fits never plunges past a wall at the bottom.
TEST_F(Grooving, AToolWiderThanTheBottomIsRefused) {
  struct Case {
    const char* what;
    double width, z1, z2, allowance;
    bool finishing;  // the finishing tool alone
    int result, index;
  } cases[] = {
      {"bottom 6, tool 7", 7.0, 2.0, 2.0, 0.0, false, 4, 13},
      {"bottom 6, tool 6", 6.0, 2.0, 2.0, 0.0, false, 0, -1},
      {"bottom 6, tool 5", 5.0, 2.0, 2.0, 0.0, false, 0, -1},
      {"one wall leaning, bottom 7, tool 7.5", 7.5, 3.0, 0.0, 0.0, false, 4, 13},
      {"straight walls, tool 11", 11.0, 0.0, 0.0, 0.0, false, 4, 13},
      {"allowance 0.5, tool 5.5", 5.5, 2.0, 2.0, 0.5, false, 4, 13},
      {"allowance 0.5, tool 4", 4.0, 2.0, 2.0, 0.5, false, 0, -1},
      {"finishing, tool 7", 7.0, 2.0, 2.0, 0.0, true, 4, 18},
      {"finishing, tool 6", 6.0, 2.0, 2.0, 0.0, true, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int k = 0; k < 3; ++k) {
      g_CNC.GetToolRecord(k)->WIDTH = c.width;
      SetCorrectorRadius(*graphic, k + 1, 0.5);
    }
    graphic->PathRecords().Clear();
    graphic->SetCycleErrorParameter(-1);
    char line[200];
    std::snprintf(line, sizeof line,
                  "G266.111331 X40 Z0 X30 Z-10 X50 Z5 Z%g Z%g X0 K0 S0 X0 %s Z1 %s X%g", c.z1, c.z2,
                  c.finishing ? "T0 D0 F0 S0" : "T1 D1 F100 S500", c.finishing ? "T1 D1 F100 S500" : "T0 D0 F0 S0",
                  c.allowance);
    EXPECT_EQ(On(*graphic, line), c.result);
    EXPECT_EQ(graphic->GetCycleErrorParameter(), c.index);
    const std::vector<double> plunges = PlungesAt(c.finishing ? 30.0 : 30.0 + c.allowance);
    if (c.result != 0) {
      EXPECT_TRUE(plunges.empty());
      EXPECT_EQ(graphic->GetPathRecord()->flags & 0x7e, kPathCycleEnded);
      continue;
    }
    ASSERT_FALSE(plunges.empty());
    // The tool's edges at the bottom stay between the walls' feet.
    const double half = c.width / 2.0;
    for (double z : plunges) {
      EXPECT_LE(z + half, 0.0 - c.z1 + 1e-9) << z;
      EXPECT_GE(z - half, -10.0 + c.z2 - 1e-9) << z;
    }
  }
}


}  // namespace
