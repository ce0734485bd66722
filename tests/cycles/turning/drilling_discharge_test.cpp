// G268 drilling with discharge: pecks, discharge limits, dwell and the drilling counter.
#include <string>

#include "tests/cycles/turning/TurningFixture.h"

namespace {

class DrillingDischarge : public TurningFixture {
 protected:
  void SetUp() override {
    TurningFixture::SetUp();
    iso1->SetToolAndCorrectors(1);
  }
  // The Z targets of the ISO 1 moves at the given feed ("R" rapid).
  std::vector<std::string> ZMoves(const std::string& feed) const {
    std::vector<std::string> out;
    for (const std::string& m : Moves()) {
      size_t at = m.find('@');
      if (m[0] == 'Z' && m.substr(at + 1) == feed) out.push_back(m.substr(0, at));
    }
    return out;
  }
};

// Zi 0 Zf -12 Xs 50 Zs 5 P 4 Zu 1 Sm 0.5 t 0 K 0.5 min 1 | T1 D1 F4000 S500
const char* kPecks = "G268.133 Z0 Z-12 X50 Z5 Z4 Z1 Z0.5 Z0 Z0.5 X1 T1 D1 F4000 S500";

// The pitch halves after each peck down to the smallest pitch; the last peck stops at Zf.
TEST_F(DrillingDischarge, PitchShrinksToItsMinimum) {
  ASSERT_EQ(On(*iso1, kPecks), 0);
  EXPECT_EQ(ZMoves("4000"), (std::vector<std::string>{"Z-4", "Z-6", "Z-7", "Z-8", "Z-9", "Z-10",
                                                       "Z-11", "Z-12"}));
  // After each peck: the discharge by Zu, then back to Sm above the depth reached.
  const std::vector<std::string> rapids = ZMoves("R");
  ASSERT_GE(rapids.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(rapids.begin(), rapids.begin() + 6),
            (std::vector<std::string>{"Z5", "Z5", "Z5", "Z0", "Z-3", "Z-3.5"}));
  EXPECT_EQ(rapids.back(), "Z5");
  EXPECT_EQ(Moves().back(), "X50@R");
  EXPECT_EQ(iso1->GetOperationCount(OP_DRILLING), 1);
  EXPECT_EQ(iso1->GetCycleScratchValue(), 0.0);
}

// The discharge never goes behind the return limit: Zi, or Zr when Zr lies behind Zi.
TEST_F(DrillingDischarge, DischargeStopsAtTheReturnLimit) {
  const struct {
    const char* zr;
    const char* limit;
  } cases[] = {{"", "Z0"}, {" Z2", "Z2"}, {" Z-2", "Z0"}};
  for (const auto& c : cases) {
    moves.clear();
    std::string line =
        std::string("G268.133 Z0 Z-8 X50 Z5 Z4 Z10 Z0.5 Z0 Z1 X0 T1 D1 F4000 S500") + c.zr;
    ASSERT_EQ(On(*iso1, line), 0) << line;
    std::vector<std::string> rapids = ZMoves("R");
    ASSERT_GE(rapids.size(), 6u) << line;
    EXPECT_EQ(rapids[4], c.limit) << line;  // the discharge after the first peck
    EXPECT_EQ(rapids[5], "Z-3.5") << line;
  }
}

// P = 0 drills to the bottom in one peck.
TEST_F(DrillingDischarge, ZeroPitchIsOnePeck) {
  ASSERT_EQ(On(*iso1, "G268.133 Z0 Z-12 X50 Z5 Z0 Z1 Z0.5 Z0 Z0 X0 T1 D1 F4000 S500"), 0);
  EXPECT_EQ(ZMoves("4000"), (std::vector<std::string>{"Z-12"}));
}

// A dwell that truncates to 0 ms, and K = 1 with no smallest pitch, are accepted and counted (the
// refused blocks are cases of tests/cycles/turning/cases).
TEST_F(DrillingDischarge, ShortDwellAndSinglePitchAreAccepted) {
  const std::string tool = " T1 D1 F4000 S500";
  EXPECT_EQ(iso1->GetOperationCount(OP_DRILLING), 0);
  EXPECT_EQ(On(*iso1, "G268.133 Z0 Z-4 X50 Z5 Z4 Z1 Z0.5 Z-0.0001 Z1 X0" + tool), 0);
  EXPECT_EQ(iso1->GetOperationCount(OP_DRILLING), 1);
}

// The graphic channel draws the drill's section first.
TEST_F(DrillingDischarge, OutlineIsTheDrilledSection) {
  SetCorrectorRadius(*graphic, 1, 3.0);
  ASSERT_EQ(On(*graphic, "G268.133 Z0 Z-12 X50 Z5 Z0 Z1 Z0.5 Z0 Z0 X0 T1 D1 F4000 S500"), 0);
  std::vector<std::string> path = Path();
  ASSERT_GE(path.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(path.begin(), path.begin() + 5),
            (std::vector<std::string>{"om=", "oX3", "oZ-12", "oX0", "oZ0"}));
}

}  // namespace
