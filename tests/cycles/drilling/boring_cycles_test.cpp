// G86 and G89 on ISO 1: the spindle stopped at the bottom and restarted the way it turned, the
// dwell and the fed way back.
#include "tests/cycles/drilling/CannedFixture.h"

namespace {

class BoringCycles : public CannedFixture {
 protected:
  using Targets = std::vector<double>;
};

TEST_F(BoringCycles, G86RestartsTheSpindleTheWayItsOutputsShowed) {
  const struct {
    uint8_t outputs;
    int direction;
  } cases[] = {{0x10, 1}, {0x01, -1}, {0x11, 1}};
  for (const auto& c : cases) {
    moves.clear();
    g_CNC.Plc().SetOutputByte(0, c.outputs);
    spindleAtMove.clear();
    EXPECT_EQ(RunLines(*ch, {"G0 X0 Y0 Z50", "G99 G86 X10 Z-5 R2 L2 F1000", "M30"}), 0);
    EXPECT_EQ(AxisTargets(Z), (Targets{2, -5, 2, -5, 2}));
    // Out of the hole with the spindle stopped, into the next one with it turning again.
    std::vector<int32_t> spindle;
    for (size_t i = 0; i < moves.size(); ++i)
      if (moves[i].n == 1 && moves[i].axes[0] == Z) spindle.push_back(spindleAtMove[i]);
    ASSERT_EQ(spindle.size(), 5u);
    EXPECT_EQ(spindle[2], 0) << int(c.outputs);
    EXPECT_EQ(spindle[3], c.direction) << int(c.outputs);
  }
}

// Without a spindle axis (or one beyond machine axis 7) there is no speed to wait for: the
// stop sequence alone ends the wait at the bottom.
TEST_F(BoringCycles, G86WithoutASpindleAxisDoesNotPollASpeed) {
  for (int spindle : {-1, 8}) {
    moves.clear();
    IsoChannelProbe::Axes(*ch).m_SpindleAxis = spindle;
    EXPECT_EQ(RunLines(*ch, {"G0 X0 Y0 Z50", "G86 X10 Z-5 R2 F1000", "M30"}), 0) << spindle;
    EXPECT_EQ(AxisTargets(Z), (Targets{2, -5, 50})) << spindle;
  }
  EXPECT_EQ(g_CNC.GetAxisRpm(-1), 0);
  EXPECT_EQ(g_CNC.GetAxisRpm(8), 0);
}

// P500 dwells half a second at the bottom of every hole, the repeat without P too, and the way
// back to R is fed before the rapid to the initial level.
TEST_F(BoringCycles, G89DwellsAndFeedsBack) {
  ASSERT_EQ(RunLines(*ch, {"G0 X0 Y0 Z50", "G89 X10 Z-5 R2 P500 F1000", "X20", "M30"}), 0);
  EXPECT_EQ(AxisTargets(Z), (Targets{2, -5, 2, 50, 2, -5, 2, 50}));
  int holes = 0;
  for (size_t i = 0; i + 1 < moves.size(); ++i) {
    if (!(moves[i].n == 1 && moves[i].axes[0] == Z && moves[i].targets[0] == -5.0)) continue;
    ++holes;
    EXPECT_GE(moveTimes[i + 1] - moveTimes[i], 420 + 500) << "hole " << holes;
    EXPECT_EQ(moves[i + 1].feed, 1000.0);  // fed back to R
  }
  EXPECT_EQ(holes, 2);
}

TEST_F(BoringCycles, OnlyTheDwellingCyclesTakeP) {
  EXPECT_EQ(RunLines(*ch, {"G0 X0 Y0 Z50", "G85 X10 Z-5 R2 P500 F1000", "M30"}), 4);
  EXPECT_EQ(RunLines(*ch, {"G0 X0 Y0 Z50", "G86 X10 Z-5 R2 P500 F1000", "M30"}), 4);
  EXPECT_EQ(RunLines(*ch, {"G0 X0 Y0 Z50", "G89 X10 Z-5 R2 F1000", "M30"}), 0);
}

}  // namespace
