// G174, linear eye-type slot: rings from the first end's centre, the centre-line passes of a
// tool as wide as the slot, the phase checks after the tool change and the tool change height.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/cycles/CycleHarness.h"

namespace {

class G174 : public CycleHarness {
 protected:
  void SetUp() override {
    CycleHarness::SetUp();
    ToolOneWithCorrectors({3.0, 10.0, 11.0});  // D2 as wide as W, D3 wider
  }
  static bool At(const PathRecord& r, double x, double y) {
    return std::fabs(r.end[X] - x) < 1e-6 && std::fabs(r.end[Y] - y) < 1e-6;
  }
};

// E0 (10, 10), L 40, W 20, A 0, Zs 5, Zi 0, Zf -2, dZ 2; rough T1 D1, dX 4; no finishing.
TEST_F(G174, EveryRingStartsAndEndsAtTheFirstEndsCentreInSixMoves) {
  ASSERT_EQ(RunGraphic("G174.11311 X10 Y10 X40 Y20 A0 Z5 Z0 Z-2 Z2 F50 T1 D1 F200 S100 X4 "
                       "T0 D0 F0 S0 X0 Z0"),
            0);
  // The outline first: five records at Zi and the restored one.
  ASSERT_GT(records.size(), 6u);
  EXPECT_EQ(records[2].motionKind, 2);
  EXPECT_TRUE(At(records[2], 50, 0));
  size_t k = 6;
  while (k < records.size() && records[k].motionKind < 2) ++k;
  ASSERT_LT(k, records.size());
  ASSERT_TRUE(At(records[k - 1], 10, 10));
  // Offsets 2.4, 6.4 and 7 (half of 20 - 2 x 3): three rings, counter-clockwise (digit 4 = 1).
  const double offsets[3] = {2.4, 6.4, 7.0};
  for (double o : offsets) {
    ASSERT_LE(k + 6, records.size());
    EXPECT_EQ(records[k].motionKind, 3);
    EXPECT_TRUE(At(records[k], 10, 10 - o)) << o;
    EXPECT_TRUE(At(records[k + 1], 50, 10 - o)) << o;
    EXPECT_TRUE(At(records[k + 2], 50, 10 + o)) << o;
    EXPECT_TRUE(At(records[k + 3], 10, 10 + o)) << o;
    EXPECT_TRUE(At(records[k + 4], 10, 10 - o)) << o;
    EXPECT_TRUE(At(records[k + 5], 10, 10)) << o;
    for (size_t i = k; i < k + 6; ++i) EXPECT_EQ(records[i].end[Z], -2.0);
    k += 6;
  }
  EXPECT_EQ(records.back().end[Z], 5.0);
  EXPECT_EQ(gr->GetPathRecord()->flags & 0x76, 0x02);
}

// A tool as wide as the slot: each level one straight pass along the centre line, to the far
// end and back on the next level.
TEST_F(G174, ToolAsWideAsTheSlotTravelsTheCentreLine) {
  ASSERT_EQ(RunGraphic("G174.11311 X10 Y10 X40 Y20 A0 Z5 Z0 Z-6 Z2 F50 T1 D2 F200 S100 X0 "
                       "T0 D0 F0 S0 X0 Z0"),
            0);
  std::vector<std::pair<double, double>> passes;
  for (size_t i = 1; i < records.size(); ++i)
    if (records[i].motionKind == 1 && records[i].end[Z] == records[i - 1].end[Z] &&
        records[i].end[Z] < 0)
      passes.push_back({records[i].end[X], records[i].end[Z]});
  ASSERT_EQ(passes.size(), 3u);
  EXPECT_NEAR(passes[0].first, 50, 1e-9);
  EXPECT_NEAR(passes[1].first, 10, 1e-9);
  EXPECT_NEAR(passes[2].first, 50, 1e-9);
  EXPECT_EQ(passes[2].second, -6.0);
}

// A finishing tool wider than the slot is found once it is selected, after the roughing: 11,
// with the end steps run.
TEST_F(G174, FinishingToolWiderThanTheSlotGivesElevenAfterTheRoughing) {
  EXPECT_EQ(RunGraphic("G174.11311 X10 Y10 X40 Y20 A0 Z5 Z0 Z-2 Z2 F50 T1 D1 F200 S100 X4 "
                       "T2 D3 F0 S0 X0 Z0"),
            4);
  EXPECT_EQ(gr->GetCycleErrorParameter(), 11);
  EXPECT_GT(records.size(), 18u);
  EXPECT_EQ(gr->GetActiveTool(), 2);
  EXPECT_EQ(gr->GetPathRecord()->flags & 0x76, 0x02);
  // Neither group usable: the last of the tool and corrector words below 1.
  EXPECT_EQ(RunGraphic("G174.11311 X10 Y10 X40 Y20 A0 Z5 Z0 Z-2 Z2 F50 T0 D0 F200 S100 X4 "
                       "T0 D0 F0 S0 X0 Z0"),
            4);
  EXPECT_EQ(gr->GetCycleErrorParameter(), 17);
  EXPECT_TRUE(records.empty());
}

// The finishing tool is changed at the safety level, never down in the slot.
TEST_F(G174, ToolChangeStartsAtTheSafetyLevel) {
  SetCorrectorRadius(*gr, 4, 2.0);  // corrector 4
  ASSERT_EQ(RunGraphic("G174.11311 X10 Y10 X40 Y20 A0 Z5 Z0 Z-2 Z2 F50 T1 D1 F200 S100 X4 "
                       "T4 D4 F0 S0 X0 Z0"),
            0);
  size_t changed = 0;
  while (changed < records.size() && records[changed].tool != 4) ++changed;
  ASSERT_LT(changed, records.size());
  ASSERT_GT(changed, 0u);
  EXPECT_GE(records[changed - 1].end[Z], 5.0);
}

}  // namespace
