// The turning thread runs on one state machine in both axis engines: the channel's tick (queue
// mode) and the direct controller's cycle. Each case drives the same spindle through both and
// compares the two thread axes tick by tick, from the wait for the mark through the cut.
#include <gtest/gtest.h>

#include <cmath>

#include "motion/DirectAxisController.h"
#include "tests/motion/axes_driver.h"

namespace axes_test {
namespace {

struct ThreadCase {
  const char* name;
  double turn;        // master travel of one turn
  int32_t direction;  // the spindle's sense
  double spindle;     // where the spindle stands at the start
  double step;        // spindle travel per tick (in its sense)
  double ratio;       // first axis per unit of spindle travel
  double infeed;      // infeed axis per unit of spindle travel
  double turns;       // length of the thread in turns
};

constexpr int32_t kFirst = 0, kInfeed = 1, kSpindle = 2;

class TurningThreadTest : public AxesDriver, public ::testing::WithParamInterface<ThreadCase> {
 protected:
  void SetUp() override {
    AxesDriver::SetUp();
    for (int32_t a = 0; a < 8; ++a) SetAxisParameter(a, 2, a);  // slot = axis
    Start();
    for (int32_t a = 0; a < 3; ++a) channel().Axis(a).MaxFollowingError = 1e9;
    // The channel limits a thread axis's step by its speed and acceleration; the direct
    // controller does not. Out of reach here, so both engines run the bare law.
    for (int32_t a : {kFirst, kInfeed}) {
      channel().Axis(a).TickConstant1 = 1e12;
      channel().Axis(a).MaxSpeed = 1e12;
    }
    Ticks(2);
    direct.Init(4.0);
    for (int32_t a = 0; a < 8; ++a) direct.SetParam(a, 3, 1e9);  // no following-error fault
    for (int32_t k = 0; k < 6; ++k) directInput.selectorOverride[k] = 100.0;
    directInput.feedScale = 100.0;
  }

  // Both engines see the spindle at s for one tick.
  void TickBoth(double s) {
    slip[kSpindle] = s * kCountsPerMm - counts[kSpindle];
    Tick();
    directInput.feedback[kSpindle] = s * kCountsPerMm;
    for (int32_t a : {kFirst, kInfeed})
      directInput.feedback[a] = direct.GetCommandPosition(a) * kCountsPerMm;
    directInput.plc = PlcOutputsNow();
    direct.Cycle(&directInput, &directOut);
  }

  double Channel(int32_t axis) { return channel().Queue().Current[axis]; }

  DirectAxisController direct;
  AxesCycleInput directInput;
  AxesOutputRecord directOut;
};

TEST_P(TurningThreadTest, ChannelAndDirectCutTheSameThread) {
  const ThreadCase& c = GetParam();
  const double end = c.direction * c.turns * c.turn * c.ratio;  // first axis at the thread's end
  const double ratios[4] = {c.ratio, 1.0, c.infeed, 1.0};
  const double noRunOut[4] = {0.0, 1.0, 0.0, 1.0};
  TickBoth(c.spindle);
  ASSERT_EQ(axes().StartTurningThreadMove(kSpindle, kFirst, kInfeed, c.turn, c.direction, 0.0,
                                          0.0, end, end, 0.0, ratios[0], ratios[1], ratios[2],
                                          ratios[3], 0.0, 1.0, 0.0, 1.0),
            1);
  ASSERT_EQ(direct.StartTurningThread(kSpindle, kFirst, kInfeed, c.turn, c.direction, 0.0, 0.0,
                                      end, end, 0.0, ratios, noRunOut),
            1);
  const double tolerance = 1e-9 * (1.0 + std::fabs(end));
  int32_t tick = 0, moved = 0;
  for (double s = c.spindle; channel().m_TurningThread.Phase != 0 && tick < 5000; ++tick) {
    TickBoth(s);
    s += c.direction * c.step;
    ASSERT_NEAR(Channel(kFirst), direct.GetCommandPosition(kFirst), tolerance) << "tick " << tick;
    ASSERT_NEAR(Channel(kInfeed), direct.GetCommandPosition(kInfeed), tolerance)
        << "tick " << tick;
    if (Channel(kFirst) != 0.0) ++moved;
  }
  EXPECT_EQ(channel().m_TurningThread.Phase, 0) << "the thread never ended";
  // Both wait for the mark, then cut the whole thread, more than one tick long.
  EXPECT_GT(moved, 2);
  EXPECT_LT(moved, tick);
  EXPECT_EQ(Channel(kFirst), end);
  // Without a run-out the channel ends in the cut; the direct controller ends one tick later
  // and puts the infeed axis on its target.
  TickBoth(c.spindle);
  EXPECT_EQ(direct.IsTurningThreadActive(kFirst), 0);
  EXPECT_EQ(direct.GetCommandPosition(kFirst), end);
  EXPECT_EQ(direct.GetCommandPosition(kInfeed), 0.0);
}

// Turn length, direction, start angle, the signs of the ratios; spindle samples that fall
// exactly on the mark (where the two engines' whole-turn rounding differs) are among them.
INSTANTIATE_TEST_SUITE_P(
    Threads, TurningThreadTest,
    ::testing::Values(ThreadCase{"degrees_forward", 360.0, 1, 100.0, 7.0, 0.01, 0.002, 1.5},
                      ThreadCase{"negative_start_on_the_mark", 360.0, 1, -100.0, 10.0, 0.01,
                                 -0.002, 2.0},
                      ThreadCase{"reverse_spindle_positive_start", 360.0, -1, 50.0, 9.0, 0.01,
                                 0.003, 1.0},
                      ThreadCase{"reverse_negative_ratio", 360.0, -1, -30.0, 11.0, -0.005,
                                 -0.001, 2.5},
                      ThreadCase{"lead_of_two", 2.0, 1, 0.5, 0.125, 1.0, 0.1, 3.0},
                      ThreadCase{"one_degree_before_the_mark", 360.0, 1, 359.0, 1.0, 0.02, 0.0,
                                 0.5}),
    [](const ::testing::TestParamInfo<ThreadCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace axes_test
