// G175, circular eye-type slot: the checks of its radius and angles, a slot through 0 degrees,
// a finishing tool wider than the slot, and a finishing pass along the centre line that takes
// the tool down to the floor.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/cycles/CycleHarness.h"
#include "tests/TestPaths.h"

namespace {

class G175 : public CycleHarness {
 protected:
  void SetUp() override {
    CycleHarness::SetUp();
    SetCorrectorRadius(*gr, 1, 2.0);  // corrector 1
    SetCorrectorRadius(*gr, 2, 5.0);  // corrector 2: as wide as W
    SetCorrectorRadius(*gr, 3, 6.0);  // corrector 3: wider
    gr->SetToolNumber(1);
  }
  static double AngleOf(const PathRecord& r) {
    return std::atan2(r.end[Y], r.end[X]) * 180.0 / M_PI;
  }
};

// C (0, 0), R 30, W 10, Zs 5, Zi 0, Zf -2, dZ 2, roughing T1 D1 with dX 0.
TEST_F(G175, AnglesThroughZeroCutATwentyDegreeSlot) {
  ASSERT_EQ(RunGraphic("G175.11311 X0 Y0 R30 X10 A350 A10 Z5 Z0 Z-2 Z2 F50 T1 D1 F200 S100 X0 "
                       "T0 D0 F0 S0 X0 Z0"),
            0);
  // The outline: inner side from 350 to 10 degrees at radius 25.
  ASSERT_GT(records.size(), 6u);
  EXPECT_NEAR(AngleOf(records[0]), -10.0, 1e-4);
  EXPECT_NEAR(std::hypot(records[0].end[X], records[0].end[Y]), 25.0, 1e-9);
  EXPECT_NEAR(AngleOf(records[1]), 10.0, 1e-4);
  // Every plane position of the cut lies within the slot: 25..35 from C, -10..10 degrees
  // around the ends' half circles.
  for (size_t i = 6; i < records.size(); ++i) {
    if (records[i].end[Z] != -2.0) continue;  // the approach and the retract
    double q = std::hypot(records[i].end[X], records[i].end[Y]);
    EXPECT_GE(q, 25.0 + 2.0 - 1e-6) << i;
    EXPECT_LE(q, 35.0 - 2.0 + 1e-6) << i;
    EXPECT_LE(std::fabs(AngleOf(records[i])), 10.0 + 1e-4) << i;
  }
  // Rings of offsets 1.6 and 3 (half of 10 - 4): the moves along the slot reach 10 degrees.
  int far = 0;
  for (size_t i = 6; i < records.size(); ++i)
    if (std::fabs(AngleOf(records[i]) - 10.0) < 1e-4 && records[i].end[Z] == -2.0) ++far;
  EXPECT_EQ(far, 4);
}

// The refused blocks of tests/cycles/milling/cases, then a finishing tool that does not fit.
TEST_F(G175, ChecksAndToolsThatDoNotFit) {
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/g175_checks.cases", CaseRunner());
  // A finishing tool wider than the slot, found after the roughing: 12, the end steps run.
  EXPECT_EQ(RunGraphic("G175.11311 X0 Y0 R30 X10 A350 A10 Z5 Z0 Z-2 Z2 F50 T1 D1 F200 S100 X0 "
                       "T2 D3 F0 S0 X0 Z0"),
            4);
  EXPECT_EQ(gr->GetCycleErrorParameter(), 12);
  EXPECT_GT(records.size(), 12u);
  EXPECT_EQ(gr->GetPathRecord()->flags & 0x76, 0x02);
}

// Finishing alone with a tool as wide as the slot and no floor allowance: the approach stops
// one step above Zf, and the pass along the centre line carries the tool axis down to Zf.
TEST_F(G175, FinishingAlongTheCentreLineReachesTheFloor) {
  ASSERT_EQ(RunGraphic("G175.11311 X0 Y0 R30 X10 A0 A20 Z5 Z0 Z-4 Z1 F50 T0 D0 F200 S100 X0 "
                       "T1 D2 F0 S0 X0 Z0"),
            0);
  size_t k = 6;  // after the outline
  while (k < records.size() && records[k].motionKind < 2) ++k;
  ASSERT_LT(k, records.size());
  EXPECT_EQ(records[k - 1].end[Z], -3.0);  // the approach: one step above the floor
  EXPECT_EQ(records[k].end[Z], -4.0);
  EXPECT_NEAR(AngleOf(records[k]), 20.0, 1e-4);
}

}  // namespace
