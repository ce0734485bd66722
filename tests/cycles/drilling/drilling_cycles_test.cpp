// G81, G82, G85 and the peck cycles G73 and G83 on ISO 1: the levels, the repetitions, the
// dwell, the way back and the spindle check.
#include "tests/cycles/drilling/CannedFixture.h"

namespace {

class DrillingCycles : public CannedFixture {
 protected:
  using Targets = std::vector<double>;
};

TEST_F(DrillingCycles, LevelsAndRepetitions) {
  const struct {
    std::vector<std::string> lines;
    Targets z, x;
  } cases[] = {
      // G91: R 3 below the initial level, the bottom 10 below R; the repeat keeps the depth.
      {{"G0 X0 Y0 Z50", "G91 G81 R-3 Z-10 F1000", "X10"}, {47, 37, 50, 47, 37, 50}, {10, 10}},
      // G99 stays at R after the hole.
      {{"G0 X0 Y0 Z50", "G99 G81 X10 Z-5 R2 F1000"}, {2, -5, 2}, {10}},
      // L0: positioned, nothing drilled.
      {{"G0 X0 Y0 Z50", "G81 X10 Z-5 R2 L0 F1000"}, {2}, {10}},
      // L3 in G90: the same hole three times, by the initial level.
      {{"G0 X0 Y0 Z50", "G81 X10 Z-5 R2 L3 F1000"},
       {2, -5, 50, 2, -5, 50, 2, -5, 50},
       {10}},
      // L3 in G91 with X5: three holes 5 apart.
      {{"G0 X0 Y0 Z50", "G91 G81 X5 Z-5 R-48 L3 F1000"},
       {2, -3, 50, 2, -3, 50, 2, -3, 50},
       {5, 10, 15}},
      // G85 comes back to R at the feed, also in G99.
      {{"G0 X0 Y0 Z50", "G99 G85 X10 Z-5 R2 F1000"}, {2, -5, 2, 2}, {10}},
      // Z equal to R drills downwards: nothing moves below R.
      {{"G0 X0 Y0 Z50", "G81 X10 Z2 R2 F1000"}, {2, 2, 50}, {10}},
  };
  for (const auto& c : cases) {
    moves.clear();
    std::vector<std::string> lines = c.lines;
    lines.push_back("M30");
    EXPECT_EQ(RunLines(*ch, lines), 0) << lines[1];
    EXPECT_EQ(AxisTargets(Z), c.z) << lines[1];
    EXPECT_EQ(AxisTargets(X), c.x) << lines[1];
  }
}

TEST_F(DrillingCycles, ReamingComesBackAtTheFeed) {
  ASSERT_EQ(RunLines(*ch, {"G0 X0 Y0 Z50", "G99 G85 X10 Z-5 R2 F1000", "M30"}), 0);
  std::vector<double> feeds;
  for (const AxesMoveRequest& m : moves)
    if (m.n == 1 && m.axes[0] == Z) feeds.push_back(m.feed);
  EXPECT_EQ(feeds, (Targets{6000, 1000, 1000, 6000}));
}

TEST_F(DrillingCycles, PecksWithTheDefaultBackOff) {
  const struct {
    const char* line;
    Targets z;
  } cases[] = {
      {"G73 Z-10 R2 Q4 F1000", {50, 2, -2, -1.5, -6, -5.5, -10, 50}},
      {"G83 Z-10 R2 Q4 F1000", {50, 2, -2, 2, -1.9, -6, 2, -5.9, -10, 50}},
      {"G83 Z-10 R2 Q20 F1000", {50, 2, -10, 50}},
      {"G73 Z-10 R2 F1000", {50, 2, -10, 50}},
      // Upwards: pecks up, backs off down.
      {"G73 Z10 R2 Q4 F1000", {50, 2, 6, 5.5, 10, 50}},
  };
  for (const auto& c : cases) {
    moves.clear();
    EXPECT_EQ(RunLines(*ch, {"G0 Z50", c.line, "M30"}), 0) << c.line;
    std::vector<double> z = AxisTargets(Z);
    ASSERT_EQ(z.size(), c.z.size()) << c.line;
    for (size_t i = 0; i < z.size(); ++i) EXPECT_NEAR(z[i], c.z[i], 1e-9) << c.line << " " << i;
  }
}

TEST_F(DrillingCycles, NegativeBackOffRefusesG73) {
  SetGen(224, -0.5);
  EXPECT_EQ(RunLines(*ch, {"G0 Z50", "G73 Z-10 R2 Q4 F1000", "M30"}), 4);
  EXPECT_EQ(AxisTargets(Z), Targets{50});
}

// A repeat block without Q keeps the peck depth of the first block, even for a new depth.
TEST_F(DrillingCycles, PeckDepthOutlivesTheBlock) {
  EXPECT_EQ(RunLines(*ch, {"G0 Z50", "G99 G73 Z-6 R2 Q4 F1000", "X5 Z-12", "M30"}), 0);
  EXPECT_EQ(AxisTargets(Z), (Targets{50, 2, -2, -1.5, -6, 2, 2, -2, -1.5, -6, -5.5, -10, -9.5,
                                     -12, 2}));
}

// P1500 dwells 1.5 s at the bottom of every hole, also in a repeat without P: the next move is
// asked for at least the feed's time plus the dwell after the feed to the bottom.
TEST_F(DrillingCycles, DwellAtTheBottom) {
  ASSERT_EQ(RunLines(*ch, {"G0 Z50", "G82 X10 Z-5 R2 P1500 F1000", "X20", "M30"}), 0);
  int holes = 0;
  for (size_t i = 0; i + 1 < moves.size(); ++i) {
    if (!(moves[i].n == 1 && moves[i].axes[0] == Z && moves[i].targets[0] == -5.0)) continue;
    ++holes;
    // 7 mm at 1000 mm/min: 420 ms.
    EXPECT_GE(moveTimes[i + 1] - moveTimes[i], 420 + 1500) << "hole " << holes;
  }
  EXPECT_EQ(holes, 2);
}

// The spindle check: on ISO 1, which executes, a spindle whose running outputs stay off refuses
// the cycle after its coolant and spindle commands; the graphic channel does not look.
TEST_F(DrillingCycles, SpindleThatDoesNotRunIsRefusedOnTheMachineOnly) {
  PlcProbe::LogicalOutput()[0] = 0;
  EXPECT_EQ(RunLines(*ch, {"G0 Z50", "G81 X10 Z-5 R2 F100", "M30"}), 4);
  EXPECT_EQ(AxisTargets(Z), Targets{50});
  EXPECT_EQ(AxisTargets(X), Targets{10});  // positioned before the check
  IsoChannel& g = Graphic();
  EXPECT_EQ(RunLines(g, {"G0 Z50", "G81 X10 Z-5 R2 F100", "M30"}), 0);
  EXPECT_EQ(Bores(g).size(), 1u);
  // M4 is the other running output.
  PlcProbe::LogicalOutput()[0] = 0x01;
  moves.clear();
  EXPECT_EQ(RunLines(*ch, {"G0 Z50", "G81 X10 Z-5 R2 F100", "M30"}), 0);
}

}  // namespace

namespace {

class DrillingRestart : public CannedFixture {
};

// A restart inside a hole approaches the restart level instead of R: the pecks go on from the
// next peck boundary beyond it, and G81 feeds from there to the bottom.
TEST_F(DrillingRestart, ApproachAtTheRestartLevel) {
  const struct {
    const char* line;
    std::vector<double> z;
  } cases[] = {
      {"G73 Z-10 R2 Q4 F1000", {50, -3, -6, -5.5, -10, 50}},
      {"G83 Z-10 R2 Q4 F1000", {50, -3, -6, 2, -5.9, -10, 50}},
      {"G81 Z-10 R2 F1000", {50, -3, -10, 50}},
      {"G85 Z-10 R2 F1000", {50, 2, -10, 2, 50}},  // reaming always starts at R
  };
  for (const auto& c : cases) {
    moves.clear();
    // The request is taken by the first hole that reads it; G85 leaves it.
    ResumeRequest r;
    r.flag = 1;
    r.depth = -3.0;
    ch->SetResumeRequest(r);
    EXPECT_EQ(RunLines(*ch, {"G0 Z50", c.line, "M30"}), 0) << c.line;
    EXPECT_EQ(AxisTargets(Z), c.z) << c.line;
    ch->ClearResumeFlag();
  }
}

}  // namespace
