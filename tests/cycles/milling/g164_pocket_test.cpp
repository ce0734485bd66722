// G164, pocket on profile, through the dispatcher's second pass on a collected profile: the
// checks, the phases and their rings on the graphic channel and on ISO 1.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/cycles/CycleHarness.h"
#include "core/OperatorDisplay.h"
#include "ui/frame/MainFrame.h"
#include "tests/TestPaths.h"

namespace {

class G164 : public CycleHarness {
 protected:
  void SetUp() override {
    CycleHarness::SetUp();
    ToolOneWithCorrectors({5.0, 4.0});  // D1 of diameter 10
  }
  // The profile program's moves as the first pass collects them: a rapid to the start, then
  // the rectangle; each island a rapid and its own rectangle.
  static void Collect(IsoChannel& c, const std::vector<std::vector<double>>& rects) {
    CycleSetup::CollectRectangles(c, rects);
  }
  int Graphic(const std::string& line) {
    IsoChannelProbe::RadiusComp(*gr).m_ProfileCollection = 1;
    return RunGraphic(line);
  }
  int Iso1(const std::string& line) {
    IsoChannelProbe::RadiusComp(*ch).m_ProfileCollection = 1;
    return Run1(line);
  }
};

// Zs 10, Zi 0, Zf -10, dZ 3; rough T1 D1 stepover 5; finish T2 D2; Xe, Ze.
const char* kBlock =
    "G164.1111 P1 Z10 Z0 Z-10 Z3 F100 T1 D1 F500 S1000 X4 T2 D2 F300 S1200 X0 Z0";

// The refused blocks of tests/cycles/milling/cases, then a profile of one element.
TEST_F(G164, ChecksRefuseBeforeAnythingMoves) {
  Collect(*gr, {{0, 0, 40, 20}});
  cycle_cases::Runner r = CaseRunner();
  r.runBlock = [this](IsoChannel&, const std::string& line) { return Graphic(line); };
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/g164_checks.cases", r);
  // A profile of one element.
  gr->GetProfileElements().Clear();
  gr->GetProfileElements().Add(ContourElement{});
  EXPECT_EQ(Graphic(kBlock), 3);
  EXPECT_EQ(gr->GetCycleErrorParameter(), 1);
}

// Found once the corrector is selected: the tool has changed, the end steps have run.
TEST_F(G164, ValuesOfTheSelectedToolAreCheckedAfterTheToolChange) {
  Collect(*gr, {{0, 0, 40, 20}});
  // Stepover 6 with a tool radius of 5.
  EXPECT_EQ(Graphic("G164.1111 P1 Z10 Z0 Z-10 Z3 F100 T3 D1 F500 S1000 X6 T2 D2 F300 S1200 X0 Z0"),
            4);
  EXPECT_EQ(gr->GetCycleErrorParameter(), 11);
  EXPECT_EQ(gr->GetActiveTool(), 3);
  EXPECT_EQ(gr->GetPathRecord()->flags & 0x76, 0x02);
  // 18 words with entry mode 2: the attack radius is 0, smaller than the tool radius.
  EXPECT_EQ(Graphic("G164.1112 P1 Z10 Z0 Z-10 Z3 F100 T1 D1 F500 S1000 X4 T2 D2 F300 S1200 X0 Z0"),
            4);
  EXPECT_EQ(gr->GetCycleErrorParameter(), 20);
}

// The 40 x 20 rectangle with a tool of diameter 10: the roughing's one ring 30 x 10 at every
// level -3, -6, -9, -10, then the finishing tool's ring (diameter 8: 32 x 12) at -10; the main
// frame knows the simulation's channel type meanwhile.
TEST_F(G164, GraphicChannelRoughsLevelByLevelThenFinishes) {
  // The frame is the operator display, as the program installs it.
  struct Installed {
    Installed() { InstallOperatorDisplay(&g_MainFrame); }
    ~Installed() { InstallOperatorDisplay(nullptr); }
  } installed;
  Collect(*gr, {{0, 0, 40, 20}});
  g_MainFrame.SetPocketChannelType(0);
  ASSERT_EQ(Graphic(kBlock), 0);
  EXPECT_EQ(g_MainFrame.GetPocketChannel(), 3);
  EXPECT_EQ(gr->GetActiveTool(), 2);
  std::vector<double> levels;
  double minX = 1e9, maxX = -1e9;
  for (const PathRecord& r : records) {
    if (r.motionKind != 1 || (r.flags & 0x20) != 0) continue;  // outline records
    if (levels.empty() || levels.back() != r.end[Z]) levels.push_back(r.end[Z]);
    if (r.end[Z] == -10.0) {
      minX = std::min(minX, r.end[X]);
      maxX = std::max(maxX, r.end[X]);
    }
  }
  EXPECT_EQ(levels, (std::vector<double>{-3, -6, -9, -10}));
  EXPECT_NEAR(minX, 4.0, 1e-6);  // the finishing ring, radius 4
  EXPECT_NEAR(maxX, 36.0, 1e-6);
  // The outline first, at the start depth, then the end steps' flags.
  ASSERT_GT(records.size(), 5u);
  EXPECT_EQ(records[0].end[Z], 0.0);
  EXPECT_EQ(records[0].flags & 0x30, 0x30);
  EXPECT_EQ(records[0].flags2 & 1, 1);
  EXPECT_EQ(records[1].flags2 & 1, 0);
  EXPECT_EQ(gr->GetPathRecord()->flags & 0x76, 0x02);
  EXPECT_EQ(records.back().end[Z], 10.0);
}

// The profile program draws its island the way it draws the outline (as the CAD editor's
// programs and hand-written ones often do): no cut of either phase reaches into the island,
// the roughing tool (radius 5) and the finishing tool (radius 4) keep their radius from it.
TEST_F(G164, AnIslandDrawnLikeTheOutlineIsNotCut) {
  Collect(*gr, {{0, 0, 90, 60}, {30, 20, 50, 40}});
  ASSERT_EQ(Graphic(kBlock), 0);
  double nearest = 1e9;
  size_t cuts = 0;
  for (size_t k = 1; k < records.size(); ++k) {
    const PathRecord& from = records[k - 1];
    const PathRecord& to = records[k];
    if (to.motionKind == 0 || (to.flags & 0x20) != 0 || to.end[Z] >= 0.0 ||
        from.end[Z] != to.end[Z])
      continue;
    ++cuts;
    // Points along the move: a straight line, or the arc about its centre.
    const double cx = to.centre[X], cy = to.centre[Y];
    double a0 = std::atan2(from.end[Y] - cy, from.end[X] - cx),
           a1 = std::atan2(to.end[Y] - cy, to.end[X] - cx);
    if (to.motionKind == 3 && a1 <= a0) a1 += 2 * M_PI;
    if (to.motionKind == 2 && a1 >= a0) a1 -= 2 * M_PI;
    const double r = std::hypot(to.end[X] - cx, to.end[Y] - cy);
    for (int s = 0; s <= 20; ++s) {
      const double t = s / 20.0;
      double x = from.end[X] + (to.end[X] - from.end[X]) * t,
             y = from.end[Y] + (to.end[Y] - from.end[Y]) * t;
      if (to.motionKind == 2 || to.motionKind == 3) {
        x = cx + r * std::cos(a0 + (a1 - a0) * t);
        y = cy + r * std::sin(a0 + (a1 - a0) * t);
      }
      const double dx = std::fmax(0.0, std::fmax(30.0 - x, x - 50.0));
      const double dy = std::fmax(0.0, std::fmax(20.0 - y, y - 40.0));
      nearest = std::fmin(nearest, std::hypot(dx, dy));
    }
  }
  EXPECT_GT(cuts, 20u);
  EXPECT_GE(nearest, 4.0 - 0.05);
}

// On ISO 1 the pocket moves the axes: the roughing's plunges reach each level.
TEST_F(G164, MachiningChannelCutsTheSameLevels) {
  Collect(*ch, {{0, 0, 40, 20}});
  ASSERT_EQ(Iso1("G164.1331 P1 Z10 Z0 Z-6 Z3 F100 T1 D1 F500 S1000 X5 T0 D0 F300 S1200 X0 Z0"),
            0);
  EXPECT_FALSE(Aborted(*ch));
  std::vector<double> z = TargetsOf(Z);
  std::vector<double> levels;
  for (double v : z)
    if (v < 0 && std::find(levels.begin(), levels.end(), v) == levels.end()) levels.push_back(v);
  // Each level reached over the top: the approach height (level + dZ + 2) and the plunge.
  EXPECT_EQ(levels, (std::vector<double>{-3, -1, -6}));
  EXPECT_EQ(z.back(), 10.0);
}

}  // namespace
