// G150, tilted pocket: the checks, the depth levels, the rings' step across, the wireframe on
// the graphic channel, the tilted walls and the height of the finishing tool's change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "tests/cycles/CycleHarness.h"
#include "tests/TestPaths.h"

namespace {

// The 34 parameter words of a G150 block, by name.
struct Block {
  std::string sub = "1111111";
  double xc = 0, yc = 0, len = 100, wid = 60;
  double ri[4] = {10, 10, 10, 10}, rf[4] = {0, 0, 0, 0}, ang[4] = {0, 0, 0, 0};
  double zs = 5, zi = 0, zf = -10, dz1 = 4, fz = 50;
  int t1 = 1, d1 = 1;
  double f1 = 300, s1 = 1000, dx1 = 4;
  int t2 = 0, d2 = 0;
  double f2 = 0, s2 = 0, dx2 = 0, dz2 = 0, xe = 0, ze = 0;
  // A finishing pass with tool 2 and its corrector 2, 5 down a pass.
  void FinishWithTool2() {
    t2 = 2;
    d2 = 2;
    dz2 = 5;
  }
  std::string Text() const {
    std::ostringstream o;
    o << "G150." << sub << " X" << xc << " Y" << yc << " X" << len << " Y" << wid;
    for (double r : ri) o << " R" << r;
    for (double r : rf) o << " R" << r;
    for (double a : ang) o << " V" << a;
    o << " Z" << zs << " Z" << zi << " Z" << zf << " Z" << dz1 << " F" << fz << " T" << t1
      << " D" << d1 << " F" << f1 << " S" << s1 << " X" << dx1 << " T" << t2 << " D" << d2
      << " F" << f2 << " S" << s2 << " X" << dx2 << " Z" << dz2 << " X" << xe << " Z" << ze;
    return o.str();
  }
};

class G150 : public CycleHarness {
 protected:
  void SetUp() override {
    CycleHarness::SetUp();
    ToolOneWithCorrectors({5.0, 3.0});
  }
  // The records after the wireframe (its last record is the restored one).
  std::vector<PathRecord> Moves(size_t wireframe) const {
    return {records.begin() + static_cast<long>(std::min(wireframe, records.size())),
            records.end()};
  }
};

// The refused blocks of tests/cycles/milling/cases, then blocks the checks let through: with
// sharp corners the angles are not range-checked; a single finishing level at Zf needs no pass
// depth.
TEST_F(G150, ChecksGiveTheFaultyWord) {
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/g150_checks.cases", CaseRunner());
  Block sharp;
  sharp.ang[1] = 90;
  sharp.sub = "1111111";
  sharp.zf = -2;
  sharp.dz1 = 2;
  EXPECT_NE(RunGraphic(sharp.Text()), 3);
  Block single;
  single.t2 = 2;
  single.d2 = 2;
  EXPECT_EQ(RunGraphic(single.Text()), 0);
}

TEST_F(G150, WrongWordCountIsAFormatError) {
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/g150_word_count.cases", CaseRunner());
}

// Zi 0, Zf -10, dZ1 4, Ze 0.5: roughing levels -4, -8 and -9.5 (limited to EndZ).
TEST_F(G150, RoughingLevelsEndAtTheFloorAllowance) {
  Block b;
  b.ze = 0.5;
  ASSERT_EQ(RunGraphic(b.Text()), 0);
  std::set<double> levels;
  for (const PathRecord& r : Moves(28))
    if (r.motionKind == 1 && r.end[Z] < 0) levels.insert(r.end[Z]);
  EXPECT_TRUE(levels.count(-4.0));
  EXPECT_TRUE(levels.count(-8.0));
  EXPECT_TRUE(levels.count(-9.5));
  EXPECT_EQ(*levels.begin(), -9.5);
  EXPECT_EQ(records.back().end[Z], 5.0);
}

// StepX 0 with a corrector radius of 5: the first ring 0.8 x 5 = 4 from the centre line, the
// next 8 further out. The pocket 100 x 60 is longer along X: the ring starts on u = a.
TEST_F(G150, StepAcrossFollowsTheToolRadiusWhenStepXIsZero) {
  Block b;
  b.dx1 = 0;
  b.zf = -2;
  b.dz1 = 2;
  ASSERT_EQ(RunGraphic(b.Text()), 0);
  std::vector<double> ys;
  for (const PathRecord& r : Moves(28))
    if (r.motionKind == 1 && r.end[Z] == -2.0 && r.end[Y] < 0) ys.push_back(r.end[Y]);
  ASSERT_GE(ys.size(), 3u);
  // Rings at 4, 12, 20 and the last one at the walls (30 - 5 = 25).
  EXPECT_DOUBLE_EQ(ys[0], -4.0);
  EXPECT_NE(std::find(ys.begin(), ys.end(), -12.0), ys.end());
  EXPECT_NE(std::find(ys.begin(), ys.end(), -20.0), ys.end());
  EXPECT_NE(std::find(ys.begin(), ys.end(), -25.0), ys.end());
  for (double y : ys) EXPECT_GE(y, -25.0);
}

// The wireframe: 36 records with rounded corners, 28 with sharp ones, queued once for a call
// that roughs and finishes; its records carry diameter 0 and bits 4 and 5.
TEST_F(G150, WireframeIsQueuedOncePerCall) {
  for (const char* sub : {"1111111", "1211111"}) {
    Block b;
    b.sub = sub;
    b.FinishWithTool2();
    b.ze = 0.5;
    ASSERT_EQ(RunGraphic(b.Text()), 0) << sub;
    const size_t n = sub[1] == '2' ? 36 : 28;
    ASSERT_GT(records.size(), n);
    for (size_t i = 0; i + 1 < n; ++i)
      if (i != n / 2 - 9) {  // all but the restored record between the outlines
        EXPECT_EQ(records[i].toolDiameter, 0.0) << sub << " record " << i;
        EXPECT_EQ(records[i].flags & 0x30, 0x30) << sub << " record " << i;
      }
    // The top outline's start point and the last edge's end at the floor.
    EXPECT_EQ(records[0].flags2 & 1, 1);
    EXPECT_DOUBLE_EQ(records[0].end[X], 50.0 - (sub[1] == '2' ? 10.0 : 0.0));
    EXPECT_DOUBLE_EQ(records[0].end[Y], -30.0);
    EXPECT_EQ(records[n - 2].end[Z], -10.0);
    EXPECT_EQ(records[n - 1].flags2 & 1, 1);  // restored
    // No outline records after the wireframe: the rest is the tool path.
    for (size_t i = n; i < records.size(); ++i)
      EXPECT_FALSE(records[i].toolDiameter == 0.0 && (records[i].flags & 0x30) == 0x30 &&
                   (records[i].flags2 & 1) == 0)
          << sub << " record " << i;
  }
}

// Dips as lengths: a dip of 5 over a depth of 5 is a 45 degree wall, and the floor outline
// lies 5 inside the top one on that side.
TEST_F(G150, DipBecomesAnAngleAndAnOffset) {
  Block b;
  b.sub = "1111112";
  b.zf = -5;
  b.dz1 = 5;
  b.ang[1] = 5;  // wall 2, +X
  ASSERT_EQ(RunGraphic(b.Text()), 0);
  ASSERT_GT(records.size(), 28u);
  // Sharp corners: top outline records 0-4, restored 5, floor outline 6-10; the floor's start
  // point is (XRight - Off2, YBottom).
  EXPECT_NEAR(records[6].end[X], 45.0, 1e-9);
  EXPECT_EQ(records[6].end[Z], -5.0);
  EXPECT_NEAR(records[0].end[X], 50.0, 1e-9);
}

// After the roughing the tool leaves the pocket to the safety level before the finishing tool
// is changed: no tool change starts inside the pocket.
TEST_F(G150, FinishingToolChangeStartsAtTheSafetyLevel) {
  Block b;
  b.FinishWithTool2();
  b.xe = 0.5;
  b.ze = 0.5;
  ASSERT_EQ(RunGraphic(b.Text()), 0);
  size_t changed = 0;
  while (changed < records.size() && records[changed].tool != 2) ++changed;
  ASSERT_LT(changed, records.size());
  ASSERT_GT(changed, 0u);
  EXPECT_GE(records[changed - 1].end[Z], b.zs);
  // The finishing reaches the floor at Zf.
  double lowest = 0;
  for (size_t i = changed; i < records.size(); ++i) lowest = std::min(lowest, records[i].end[Z]);
  EXPECT_EQ(lowest, -10.0);
}

// Every tool-centre point of a rough and finish run with rounded corners and vertical walls
// stays inside the pocket by the tool radius, also inside each corner's arc, and the finishing
// reaches the walls and the floor.
TEST_F(G150, ToolCentreStaysInsideThePocketWithRoundedCorners) {
  Block b;
  b.sub = "1211211";
  b.FinishWithTool2();
  b.xe = 0.5;
  b.ze = 0.5;
  ASSERT_EQ(RunGraphic(b.Text()), 0);
  ASSERT_GT(records.size(), 36u);
  double maxX = -1e9, lowest = 0;
  for (size_t i = 36; i < records.size(); ++i) {
    const PathRecord& r = records[i];
    if (r.end[Z] > b.zi) continue;  // above the work: approach and retract
    const double rad = r.tool == 2 ? 3.0 : 5.0;
    const double x = r.end[X], y = r.end[Y];
    EXPECT_LE(std::fabs(x), 50.0 - rad + 1e-6) << i;
    EXPECT_LE(std::fabs(y), 30.0 - rad + 1e-6) << i;
    // Inside the corner arcs of radius 10.
    const double cx = 40.0, cy = 20.0;
    if (std::fabs(x) > cx && std::fabs(y) > cy) {
      EXPECT_LE(std::hypot(std::fabs(x) - cx, std::fabs(y) - cy), 10.0 - rad + 1e-6) << i;
    }
    if (r.tool == 2) maxX = std::max(maxX, x);
    lowest = std::min(lowest, r.end[Z]);
  }
  EXPECT_NEAR(maxX, 47.0, 1e-6);
  EXPECT_EQ(lowest, -10.0);
}

// The modal re-run after a positioning block machines the pocket around the point reached.
TEST_F(G150, RerunAfterPositioningIsCentredOnThePointReached) {
  Block b;
  b.len = 20;
  b.wid = 16;
  b.zf = -2;
  b.dz1 = 2;
  b.dx1 = 3;
  ASSERT_EQ(Run1(b.Text()), 0);
  moves.clear();
  ASSERT_EQ(Run1("G0 X30 Y40"), 0);
  bool centred = false;
  for (const AxesMoveRequest& m : moves)
    if (m.n == 2 && m.axes[0] == X && m.axes[1] == Y && m.targets[0] == 30.0 &&
        m.targets[1] == 40.0)
      centred = true;
  EXPECT_TRUE(centred);
  double minX = 1e9, maxX = -1e9;
  for (double x : TargetsOf(X)) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
  }
  EXPECT_NEAR(minX, 25.0, 1e-6);  // 30 - 10 + 5
  EXPECT_NEAR(maxX, 35.0, 1e-6);
}

// Walls 1 and 3 at 45 degrees with a wall allowance of 14: the levels narrow until, at the
// floor, the entry no longer fits (22). The error comes after two levels were cut: the end
// steps run (path flags ended, progress value 0) before the cycle answers 4.
TEST_F(G150, LevelErrorAfterMachiningRunsTheEndSteps) {
  Block b;
  b.ang[0] = 45;
  b.ang[2] = 45;
  b.xe = 14;
  ASSERT_EQ(RunGraphic(b.Text()), 4);
  EXPECT_EQ(gr->GetCycleErrorParameter(), 22);
  double lowest = 0;
  for (size_t i = 28; i < records.size(); ++i) lowest = std::min(lowest, records[i].end[Z]);
  EXPECT_EQ(lowest, -8.0);
  EXPECT_EQ(gr->GetPathRecord()->flags & 0x76, 0x02);
  EXPECT_EQ(gr->GetCycleScratchValue(), 0.0);
}

// Helical entry: each roughing level starts with two half-turns at the level centre, the first
// ending midway between the previous and the new level; the lead-out arc rises by the safety
// distance (GEN 89 = 2).
TEST_F(G150, HelicalEntryDescendsInTwoHalfTurns) {
  Block b;
  b.sub = "1111121";
  b.zf = -8;
  ASSERT_EQ(RunGraphic(b.Text()), 0);
  std::vector<double> arcZ;
  for (size_t i = 28; i < records.size(); ++i)
    if (records[i].motionKind >= 2) arcZ.push_back(records[i].end[Z]);
  ASSERT_GE(arcZ.size(), 6u);
  EXPECT_EQ(arcZ[0], -2.0);
  EXPECT_EQ(arcZ[1], -4.0);
  EXPECT_EQ(arcZ[2], -2.0);  // lead-out of level -4
  EXPECT_EQ(arcZ[3], -6.0);
  EXPECT_EQ(arcZ[4], -8.0);
  EXPECT_EQ(arcZ[5], -6.0);
}

// A resume depth below the roughing's floor skips the roughing: without a finishing tool the
// call ends with 0 and no move; with one, only the finishing tool cuts.
TEST_F(G150, ResumeBelowTheRoughingFloorSkipsTheRoughing) {
  Block b;
  b.ze = 0.5;
  gr->SetResumeRequest({1, -9.8, 1, 1});
  EXPECT_EQ(RunGraphic(b.Text()), 0);
  EXPECT_TRUE(records.empty());
  b.FinishWithTool2();
  gr->SetResumeRequest({1, -9.8, 1, 1});
  ASSERT_EQ(RunGraphic(b.Text()), 0);
  EXPECT_EQ(gr->GetResumeRequest().flag, 0);
  ASSERT_GT(records.size(), 28u);
  for (size_t i = 28; i < records.size(); ++i) EXPECT_EQ(records[i].tool, 2) << i;
}

}  // namespace
