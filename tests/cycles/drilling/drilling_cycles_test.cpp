// G81, G82, G85 and the peck cycles G73 and G83 on ISO 1: the levels, the repetitions, the
// dwell, the way back and the spindle check.
#include "tests/cycles/drilling/CannedFixture.h"

namespace {

class DrillingCycles : public CannedFixture {
 protected:
  using Targets = std::vector<double>;
};

// The levels, repetitions and pecks as data: cases/canned_levels.cases, canned_pecks.cases.

TEST_F(DrillingCycles, ReamingComesBackAtTheFeed) {
  ASSERT_EQ(RunLines(*ch, {"G0 X0 Y0 Z50", "G99 G85 X10 Z-5 R2 F1000", "M30"}), 0);
  std::vector<double> feeds;
  for (const AxesMoveRequest& m : moves)
    if (m.n == 1 && m.axes[0] == Z) feeds.push_back(m.feed);
  EXPECT_EQ(feeds, (Targets{6000, 1000, 1000, 6000}));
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
  g_CNC.Plc().SetOutputByte(0, 0);
  EXPECT_EQ(RunLines(*ch, {"G0 Z50", "G81 X10 Z-5 R2 F100", "M30"}), 4);
  EXPECT_EQ(AxisTargets(Z), Targets{50});
  EXPECT_EQ(AxisTargets(X), Targets{10});  // positioned before the check
  IsoChannel& g = Graphic();
  EXPECT_EQ(RunLines(g, {"G0 Z50", "G81 X10 Z-5 R2 F100", "M30"}), 0);
  EXPECT_EQ(Bores(g).size(), 1u);
  // M4 is the other running output.
  g_CNC.Plc().SetOutputByte(0, 0x01);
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
