// The hole patterns with the real drilling cycles, and the disc drilling G102 (and G101), on
// the graphic channel: drilling marks, hole positions, pecks and tool changes.
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "core/params/AxisParams.h"
#include "cycles/milling/MillingCycles.h"
#include "tests/cycles/CycleHarness.h"

namespace {

using V = std::vector<double>;
using HoleMark = std::pair<double, double>;

class GraphicDrilling : public CycleHarness {
 protected:
  void SetUp() override {
    CycleHarness::SetUp();
    for (int a = 0; a < 8; ++a) SetAxis(a, axp::DIRECTION, 1);
    SetCorrectorRadius(*gr, 1, 2.0);
  }
  // The holes marked: the descent record of each mark pair.
  std::vector<HoleMark> Marks() const {
    std::vector<HoleMark> out;
    for (const PathRecord& r : records)
      if ((r.flags & 0x60) == 0x60 && !(r.flags2 & 1))
        out.push_back({std::round(r.end[X] * 1000) / 1000, std::round(r.end[Y] * 1000) / 1000});
    return out;
  }
  static std::string Drill() { return "N0 T1 D1 F100 S1000 Z10 Z0 Z-5 Z1 Z1 Z1 K0 Z1 K0 Z1"; }
};

TEST_F(GraphicDrilling, PatternsMarkOneHoleEach) {
  const struct {
    std::string line;
    size_t holes;
  } cases[] = {
      {"G169.11112 X0 Y0 X40 Y20 X10 Y10 A0 " + Drill(), 23},
      {"G169.11122 X0 Y0 X40 Y20 X10 Y10 A0 " + Drill(), 22},
      {"G170.1112 X0 Y0 X30 Y40 X10 " + Drill() + " Z6", 6},
      {"G171.1112 X0 Y0 X25 Y10 X10 Y10 A0 " + Drill() + " Z6", 6},
      {"G172.1112 X0 Y0 A0 A90 R10 V4 " + Drill() + " Z6", 4},
  };
  for (const auto& c : cases) {
    const int before = gr->GetDrillingMarks();
    ASSERT_EQ(RunGraphic(c.line), 0) << c.line;
    EXPECT_EQ(Marks().size(), c.holes) << c.line;
    // Each mark that the drilling cycle queues adds one to the channel's counter.
    EXPECT_EQ(gr->GetDrillingMarks() - before, static_cast<int>(c.holes)) << c.line;
  }
}

// In G91 the circle's centre is the position plus the centre given, once: the same holes as in
// G90 from the same start.
TEST_F(GraphicDrilling, IncrementalCircleDrillsTheAbsoluteHoles) {
  ASSERT_EQ(RunGraphic("G0 X5 Y5"), 0);
  ASSERT_EQ(RunGraphic("G172.1112 X5 Y5 A0 A90 R10 V4 " + Drill() + " Z6"), 0);
  const std::vector<HoleMark> absolute = Marks();
  EXPECT_EQ(absolute, (std::vector<HoleMark>{{15, 5}, {5, 15}, {-5, 5}, {5, -5}}));
  gr->SetActiveCycle(80);
  ASSERT_EQ(RunGraphic("G0 X5 Y5"), 0);
  ASSERT_EQ(RunGraphic("G91"), 0);
  ASSERT_EQ(RunGraphic("G172.1112 X0 Y0 A0 A90 R10 V4 " + Drill() + " Z6"), 0);
  EXPECT_EQ(Marks(), absolute);
}

// G102: a 40 disc with a 10 hub, a staggered lattice of pitch 10, no spokes and no slots.
const char* kDisc = "G102.1111111133%d X0 Y0 X40 X10 X0 X0 X0 X10 V%d Z10 Z0 Z-10 Z2 Z0.5 Z0.5 "
                    "K0 Z0.5 Z0.2 T%d D0 F100 S1000 F50 Z0";

TEST_F(GraphicDrilling, DiscPecksHalveDownToTheMinimum) {
  char line[200];
  std::snprintf(line, sizeof line, kDisc, 1, 100, 1);
  ASSERT_EQ(RunGraphic(line), 0);
  const std::vector<HoleMark> holes = Marks();
  ASSERT_FALSE(holes.empty());
  EXPECT_EQ(std::set<HoleMark>(holes.begin(), holes.end()).count({0.0, 0.0}), 0u);
  EXPECT_EQ(gr->GetDrillingMarks(), static_cast<int>(holes.size()));
  // The first hole's descents at the drilling feed after the first step to Zi.
  V downs;
  bool started = false;
  for (const PathRecord& r : records) {
    if ((r.flags & 0x60) == 0x60) continue;
    if (r.motionKind == 1 && r.moveValue == 100.0 && r.end[Z] == 0.0) started = true;
    else if (started && r.motionKind == 1 && r.moveValue == 100.0) downs.push_back(r.end[Z]);
    if (started && r.motionKind == 0 && r.end[Z] == 10.0 - 9.0) break;  // back at za
    if (!downs.empty() && downs.back() == -10.0) break;
  }
  ASSERT_GE(downs.size(), 6u);
  V steps;
  double z = 0.0;
  for (size_t k = 0; k < 6; ++k) {
    steps.push_back(std::round((z - downs[k]) * 1000) / 1000);
    z = downs[k];
  }
  EXPECT_EQ(steps, (V{2, 1, 0.5, 0.25, 0.2, 0.2}));
  EXPECT_EQ(downs.back(), -10.0);
}

// One hole per tool: the tool number goes up after every hole and wraps to 1 after the highest;
// the new tool drills with its own corrector.
TEST_F(GraphicDrilling, DiscChangesToolEveryNHoles) {
  SetGen(gen::MAX_TOOL_ISO1, 3);  // the graphic channel takes ISO 1's at its opening
  OpenGraphic();
  char line[200];
  std::snprintf(line, sizeof line, kDisc, 1, 1, 3);
  ASSERT_EQ(RunGraphic(line), 0);
  V tools;
  for (const PathRecord& r : records)
    if ((r.flags & 0x60) == 0x60 && !(r.flags2 & 1)) tools.push_back(r.D);
  ASSERT_GE(tools.size(), 4u);
  EXPECT_EQ(tools[0], 3);
  EXPECT_EQ(tools[1], 1);
  EXPECT_EQ(tools[2], 2);
  EXPECT_EQ(tools[3], 3);
  EXPECT_EQ(gr->GetCorrector(), gr->GetActiveTool());
}

// G101 lays the lattice out as G102 without slots, spokes and shift; no block reaches it.
TEST_F(GraphicDrilling, DiscDrillingCycleLaysTheSameLattice) {
  char line[200];
  std::snprintf(line, sizeof line, kDisc, 1, 100, 1);
  ASSERT_EQ(RunGraphic(line), 0);
  const std::vector<HoleMark> g102 = Marks();
  // No G101 block reaches the cycle: its words are compiled under G102's number.
  ASSERT_EQ(CompileOne(*gr, "G102.11111111 X0 Y0 X40 X10 X10 V100 Z10 Z0 Z-10 Z2 Z0.5 Z0.5 K0 "
                            "Z0.5 Z0.2 T1 D0 F100 S1000 F50 Z0"),
            0);
  ASSERT_GE(gr->ReadBlock(SLOT_IMMEDIATE, 0, 0, gr->GetBlockWords()), 0);
  gr->GetBlockWords()[0].value = 101.11111111;
  const size_t before = QueuedRecords(*gr).size();
  ASSERT_EQ(DiscDrillingCycle(*gr), 0);
  records.assign(std::next(QueuedRecords(*gr).begin(), before), QueuedRecords(*gr).end());
  EXPECT_EQ(Marks(), g102);
  EXPECT_EQ(RunGraphic("G101"), 3);
}

}  // namespace
