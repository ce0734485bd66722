// G264 rounding: the passes end on the offset circle, the chord must fit the radius, checks.
#include <cmath>
#include <string>

#include "cycles/turning/RoundingTurning.h"
#include "tests/cycles/turning/TurningFixture.h"

namespace {

class Rounding : public TurningFixture {};

// Xi 20 Zi 0 Xf 30 Zf -5 Xs 40 Zs 5 dZ 0 R 10 SMAX 0 XSc 0 | T1 D1 F100 S500 | dX 2 |
// T1 D1 F50 S800 | Xe 0
const char* kRounding =
    "X20 Z0 X30 Z-5 X40 Z5 Z0 R10 S0 X0 T1 D1 F100 S500 X2 T1 D1 F50 S800 X0";

// The outline is the programmed arc; every cutting arc, roughing and finishing, starts and ends
// on one circle around that centre (the offset of the rounding by the nose radius).
TEST_F(Rounding, PassesEndOnTheOffsetCircle) {
  for (int k = 0; k < 3; ++k) SetCorrectorRadius(*graphic, k + 1, 1.0);
  for (const char* g : {"G264.111111133", "G264.111211133"}) {
    graphic->PathRecords().Clear();
    ASSERT_EQ(On(*graphic, std::string(g) + " " + kRounding), 0) << g;
    const auto& records = graphic->PathRecords().GetRecords();
    auto it = records.begin();
    ASSERT_GE(records.size(), 4u);
    EXPECT_EQ(it->end[Zc], 0.0);
    EXPECT_EQ(it->end[Xc], 20.0);
    ++it;
    ASSERT_TRUE(it->motionKind == 2 || it->motionKind == 3) << g;
    EXPECT_EQ(it->end[Zc], -5.0);
    EXPECT_EQ(it->end[Xc], 30.0);
    const double cz = it->centre[Zc], cx = it->centre[Xc];
    EXPECT_NEAR(std::hypot(cz - 0.0, cx - 20.0), 10.0, 1e-9);
    EXPECT_NEAR(std::hypot(cz + 5.0, cx - 30.0), 10.0, 1e-9);
    std::advance(it, 2);  // past the record back to the tool
    double rho = -1.0, z = 0.0, x = 0.0;
    int arcs = 0;
    for (; it != records.end(); ++it) {
      if (it->motionKind == 2 || it->motionKind == 3) {
        EXPECT_EQ(it->centre[Zc], cz);
        EXPECT_EQ(it->centre[Xc], cx);
        if (rho < 0.0) rho = std::hypot(it->end[Zc] - cz, it->end[Xc] - cx);
        // The channel's intersection works on coordinates rounded to four decimals.
        EXPECT_NEAR(std::hypot(z - cz, x - cx), rho, 1e-4) << g << " arc " << arcs;
        EXPECT_NEAR(std::hypot(it->end[Zc] - cz, it->end[Xc] - cx), rho, 1e-4) << g;
        ++arcs;
      }
      z = it->end[Zc];
      x = it->end[Xc];
    }
    EXPECT_GE(arcs, 3) << g;
    EXPECT_NEAR(rho, 11.0, 1e-6) << g;  // R plus the nose radius: the centre lies outside
    EXPECT_EQ(graphic->GetCycleScratchValue(), 0.0);
  }
}


TEST(RoundingIntersection, SmallerOrLargerCoordinateBySideAndFactor) {
  // Along Z (selector 1) with sZ = +1: k = +1 the smaller Z, k = -1 the larger; ties 1 and 2.
  EXPECT_EQ(SelectArcIntersection(1, 1, 1.0, 1.0, 0.0, 5.0, 0.0, 3.0), 2);
  EXPECT_EQ(SelectArcIntersection(2, 1, 1.0, 1.0, 0.0, 5.0, 0.0, 3.0), 1);
  EXPECT_EQ(SelectArcIntersection(1, 1, 1.0, 1.0, 0.0, 3.0, 0.0, 3.0), 1);
  EXPECT_EQ(SelectArcIntersection(2, 1, 1.0, 1.0, 0.0, 3.0, 0.0, 3.0), 2);
  // Along X with sX = -1 and k = +1: the larger X.
  EXPECT_EQ(SelectArcIntersection(1, 2, -1.0, 1.0, 4.0, 0.0, 9.0, 0.0), 2);
  EXPECT_EQ(SelectArcIntersection(1, 2, 0.5, 1.0, 4.0, 0.0, 9.0, 0.0), 1);
}

}  // namespace
