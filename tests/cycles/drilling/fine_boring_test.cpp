// G76 fine boring and G88 boring with a stop: the shift off the wall at the bottom and back at
// the top, the oriented stop and its release, the hold of G88 until the operator's start.
#include "tests/cycles/drilling/CannedFixture.h"

namespace {

class FineBoring : public CannedFixture {
 protected:
  using Targets = std::vector<double>;
  // Targets of the single-axis moves of the graphic channel's own records, per axis moved.
  static std::vector<std::pair<int, double>> GraphicMoves(IsoChannel& g) {
    std::vector<std::pair<int, double>> out;
    PathRecord last;
    bool first = true;
    for (const PathRecord& r : PathOf(g)) {
      // Hole drawings are records of the cycle's own: they carry bit 5 or place the pen only.
      if ((r.flags & 0x20) || (r.flags2 & 1)) continue;
      if (!first) {
        for (int a = 0; a < 3; ++a)
          if (r.end[a] != last.end[a]) out.push_back({a, r.end[a]});
      }
      first = false;
      last = r;
    }
    return out;
  }
};

// At the bottom the tool leaves the wall along the shift axis, rapids up, and comes back.
TEST_F(FineBoring, ShiftAlongTheAxisOfItsWordOnTheGraphicChannel) {
  const struct {
    const char* plane;
    const char* words;
    int axis;
    double amount;
  } cases[] = {
      {"G17", "Q0.5", X, 0.5}, {"G17", "Q-0.5", X, -0.5}, {"G17", "J0.5", Y, 0.5},
      {"G18", "I0.5", X, 0.5},
  };
  for (const auto& c : cases) {
    IsoChannel& g = Graphic();
    IsoChannelProbe::Path(g).m_PathRecords.Clear();
    const bool g18 = std::string(c.plane) == "G18";
    // In G18 the tool axis is Y: the hole goes down Y.
    // The plane is a word of its own block: in a cycle's block it would be a foreign word.
    std::string block = std::string("G98 G76 ") + (g18 ? "Z10 X10 Y-20" : "X10 Y10 Z-20") +
                        " R2 " + c.words + " F100";
    ASSERT_EQ(RunLines(g, {"G0 X0 Y0 Z0", c.plane, g18 ? "G0 Y50" : "G0 Z50", block, "M30"}), 0)
        << c.plane << " " << block;
    const int tool = g18 ? Y : Z;
    auto m = GraphicMoves(g);
    // ..., feed to the bottom, shift, rapid to the initial level, shift back.
    size_t bottom = 0;
    for (size_t i = 0; i < m.size(); ++i)
      if (m[i].first == tool && m[i].second == -20.0) bottom = i;
    ASSERT_GT(bottom, 0u) << block;
    ASSERT_GE(m.size(), bottom + 4) << block;
    EXPECT_EQ(m[bottom + 1].first, c.axis) << block;
    EXPECT_NEAR(m[bottom + 1].second, 10.0 + c.amount, 1e-9) << block;
    EXPECT_EQ(m[bottom + 2], (std::pair<int, double>{tool, 50.0})) << block;
    EXPECT_EQ(m[bottom + 3].first, c.axis) << block;
    EXPECT_NEAR(m[bottom + 3].second, 10.0, 1e-9) << block;
  }
}

TEST_F(FineBoring, ShiftWordsThatDoNotFitAreRefused) {
  const struct {
    const char* plane;
    const char* block;
  } cases[] = {{"G17", "G76 X10 Y10 Z-20 R2 K0.5 F100"},
               {"G18", "G76 Z10 X10 Y-20 R2 Q0.5 F100"},
               {"G17", "G76 X10 Y10 Z-20 R2 I0.5 J0.5 F100"},
               {"G17", "G76 X10 Y10 Z-20 R2 E1 F100"}};
  for (const auto& c : cases) {
    const char* block = c.block;
    moves.clear();
    EXPECT_EQ(RunLines(*ch, {"G0 X0 Y0 Z50", c.plane, block, "M30"}), 4) << block;
    for (const AxesMoveRequest& m : moves) EXPECT_NE(m.n, 1) << block;  // nothing but the G0
  }
}

// Without a shift there is no orientation: the spindle stops, the zero shift moves are made
// and the spindle restarts the way it turned. With a shift on a machine that cannot orient its
// spindle the cycle ends at the bottom.
TEST_F(FineBoring, OrientationOnlyForAShift) {
  ASSERT_EQ(RunLines(*ch, {"G0 X0 Y0 Z50", "G98 G76 X10 Y10 Z-20 R2 F1000", "M30"}), 0);
  EXPECT_EQ(AxisTargets(Z), (Targets{2, -20, 50}));
  EXPECT_EQ(AxisTargets(X), (Targets{10, 10}));
  std::vector<int32_t> spindle;
  for (size_t i = 0; i < moves.size(); ++i)
    if (moves[i].n == 1) spindle.push_back(spindleAtMove[i]);
  // Positioning, R, bottom with M3; then, stopped, the shift and the way up; M3 again after.
  EXPECT_EQ(spindle.back(), 0);
  moves.clear();
  // No spindle option for an oriented stop: "not possible" aborts with the tool at the bottom.
  RunLines(*ch, {"G0 X0 Y0 Z50", "G98 G76 X10 Y10 Z-20 R2 Q0.5 F1000", "M30"});
  EXPECT_EQ(AxisTargets(Z), (Targets{2, -20}));
}

// G88 holds after its cycle stop at the bottom and goes on only after a cycle start: the way up
// is asked for after the operator's start, every pass.
TEST_F(FineBoring, G88HoldsUntilTheCycleStart) {
  releases = 2;
  ASSERT_EQ(RunLines(*ch, {"G0 X0 Y0 Z50", "G99 G88 X10 Y10 Z-20 R2 L2 F1000", "M30"}), 0);
  EXPECT_EQ(AxisTargets(Z), (Targets{2, -20, 2, -20, 2}));
  ASSERT_EQ(releaseTimes.size(), 2u);
  int passes = 0;
  for (size_t i = 0; i + 2 < moves.size(); ++i) {
    if (!(moves[i].n == 1 && moves[i].axes[0] == Z && moves[i].targets[0] == -20.0)) continue;
    // The shift (of zero) is asked for before the hold, the way up after the start.
    EXPECT_EQ(moves[i + 1].axes[0], X);
    EXPECT_LT(moveTimes[i + 1], releaseTimes[passes]);
    EXPECT_GE(moveTimes[i + 2], releaseTimes[passes]);
    ++passes;
  }
  EXPECT_EQ(passes, 2);
}

TEST_F(FineBoring, G88DoesNotHoldOnTheGraphicChannel) {
  IsoChannel& g = Graphic();
  EXPECT_EQ(RunLines(g, {"G0 X0 Y0 Z50", "G88 X10 Y10 Z-20 R2 F100", "M30"}), 0);
  EXPECT_TRUE(releaseTimes.empty());
  EXPECT_EQ(Bores(g).size(), 1u);
}

// The example of back boring: shifted off the axis it passes the bore to R below the work,
// cuts up to the bottom level, shifts off again and leaves at rapid.
TEST_F(FineBoring, BackBoringPassesTheBoreShifted) {
  IsoChannel& g = Graphic();
  ASSERT_EQ(RunLines(g, {"G0 X0 Y0 Z10", "G87 X0 Y0 Z-5 R-30 Q1 F80 M3", "M30"}), 0);
  auto m = GraphicMoves(g);
  const std::vector<std::pair<int, double>> want = {{X, 1.0}, {Z, -30.0}, {X, 0.0}, {Z, -5.0},
                                                    {X, 1.0}, {Z, 10.0},  {X, 0.0}};
  ASSERT_GE(m.size(), want.size());
  using Moves = std::vector<std::pair<int, double>>;
  const Moves last(m.end() - want.size(), m.end());
  EXPECT_EQ(last, want);
}

TEST_F(FineBoring, BackBoringRefusals) {
  g_CNC.Plc().SetOutputByte(0, 0);  // the spindle stands
  for (const char* block : {"G87 X0 Z-5 R-30 F80 M3", "G87 X0 Z-5 R-30 Q0 F80 M3",
                            "G87 X0 Z-5 R-30 Q1 F80 M5", "G87 X0 Z-5 R-30 Q1 F80"}) {
    moves.clear();
    EXPECT_EQ(RunLines(*ch, {"G0 X0 Y0 Z10", block, "M30"}), 4) << block;
    for (const AxesMoveRequest& mv : moves) EXPECT_NE(mv.n, 1) << block;
  }
}

}  // namespace
