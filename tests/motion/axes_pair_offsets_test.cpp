// Tool-radius offsets of two plane axes through the axes object: the direct controller's
// offsets of the pair's group, none in channel mode.
#include <gtest/gtest.h>

#include <tuple>
#include <utility>

#include "tests/motion/axes_driver.h"

namespace axes_test {
namespace {

using Offsets = std::pair<double, double>;

class PairOffsetsTest : public AxesDriver {
 protected:
  void StartDirect() {
    ASSERT_EQ(axes().Init_Module(0, 4.0), 1);
    for (int32_t a = 0; a < 8; ++a) direct().SetParam(a, 3, 1000.0);
  }
  // The offsets in force after the request (kind, radius) is handed over.
  Offsets Setup(int32_t a1, int32_t a2, int32_t kind, double radius) {
    double a = 7.0, b = 7.0;
    axes().SetupAxisPairMove(a1, a2, kind, radius, a, b);
    return {a, b};
  }
  // A move of axes 0 and 1 to (t1, t2), taken over by the cycle.
  void MovePair(double t1, double t2) {
    direct().RequestGroupStop(0);
    for (int32_t i = 0; i < 100 && direct().GetGroupMode(0) != 0; ++i) Tick();
    direct().MoveAxes2(0, 1, 10.0, 0, t1, t2);
    Tick();
  }
  DirectAxisController& direct() { return axes().Direct(); }
};

TEST_F(PairOffsetsTest, ChannelModeHasNone) {
  Start();
  EXPECT_EQ(Setup(0, 1, 42, 4.0), Offsets(0.0, 0.0));
}

// A move from (0, 0) towards (30, 40) with radius 4: the offset is 4 across the path, (3.2, -2.4)
// with G42 and the other side with G41. A request takes effect at the next move.
TEST_F(PairOffsetsTest, DirectModeReportsTheOffsetsOfTheMoveInForce) {
  StartDirect();
  EXPECT_EQ(Setup(0, 1, 42, 4.0), Offsets(0.0, 0.0));
  MovePair(30.0, 40.0);
  auto [a, b] = Setup(0, 1, 41, 4.0);
  EXPECT_NEAR(a, 3.2, 1e-9);
  EXPECT_NEAR(b, -2.4, 1e-9);
  MovePair(60.0, 80.0);
  std::tie(a, b) = Setup(0, 1, 41, 4.0);
  EXPECT_NEAR(a, -3.2, 1e-9);
  EXPECT_NEAR(b, 2.4, 1e-9);
}

// Compensation off, one axis twice, or axes of different groups clear the offsets at once;
// axes outside the machine give nothing.
TEST_F(PairOffsetsTest, RequestsThatAreNoPairClearTheOffsets) {
  StartDirect();
  const struct {
    int32_t a1, a2, kind, groupOfAxis1;  // the group of machine axis 1
  } cases[] = {{0, 1, 40, 0}, {1, 1, 42, 0}, {0, 1, 42, 1}, {-1, 1, 42, 0}, {0, 8, 42, 0}};
  double target = 10.0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a1 << " " << c.a2 << " G" << c.kind);
    Setup(0, 1, 42, 4.0);
    target = -target;
    MovePair(target, 0.0);
    ASSERT_NE(Setup(0, 1, 42, 4.0).second, 0.0);
    direct().SetParam(1, 10, c.groupOfAxis1);
    EXPECT_EQ(Setup(c.a1, c.a2, c.kind, 4.0), Offsets(0.0, 0.0));
    direct().SetParam(1, 10, 0.0);
  }
}

}  // namespace
}  // namespace axes_test
