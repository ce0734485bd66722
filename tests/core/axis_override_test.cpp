// The effective override of an axis: the reading of the selector its setting 18 names times
// that selector's override percentage.
#include "motion/AxisSettings.h"
#include "tests/core/realtime_rig.h"

namespace {

class AxisOverride : public RealTimeRig {
 protected:
  void SetUp() override {
    RealTimeRig::SetUp();
    U(PLC_U_POTENTIOMETER1) = 128;  // 50 %
    U(PLC_U_POTENTIOMETER2) = 255;  // 100 %
    for (int s = 0; s < 4; ++s) U(PLC_U_FORCED_SELECTOR + s) = -1;
    for (int s = 0; s < 6; ++s) cnc().SetOverride(s, 100.0);
  }
  // The selector as the start-up applies it from AXIS parameter 0.
  void Select(int32_t axis, double axisParam0) {
    cnc().SetParam(PAR_AXIS, axis, 0, axisParam0);
    cnc().ApplyAxisParams(axis);
  }
};

TEST_F(AxisOverride, SelectorReadingTimesItsOverride) {
  cnc().SetOverride(0, 80.0);
  cnc().SetOverride(1, 150.0);
  const struct {
    double axisParam0;
    double percent;
  } cases[] = {
      {0.0, 80.0},   // selector 0 is always 100 %
      {1.0, 75.0},   // potentiometer 1 at 50 % times 150 %
      {2.9, 100.0},  // truncated to selector 2
      {5.0, 0.0},    // selector 5 reads nothing
      {6.0, 0.0},    // no such selector
      {-1.0, 0.0},
  };
  for (const auto& c : cases) {
    Select(3, c.axisParam0);
    EXPECT_DOUBLE_EQ(cnc().GetAxisOverride(3), c.percent) << c.axisParam0;
  }
}

// The spindle's override is selector 2's, whatever the axes select.
TEST_F(AxisOverride, SpindleTakesSelectorTwo) {
  const struct {
    int32_t reading;  // U1
    int32_t forced;   // U192
    double percent;   // override of selector 2
    double expected;
  } cases[] = {
      {255, -1, 100.0, 100.0},
      {128, -1, 100.0, 50.0},
      {128, -1, 120.0, 60.0},
      {128, 90, 50.0, 45.0},  // a forced reading replaces the potentiometer's
      {0, -1, 150.0, 0.0},
  };
  cnc().SetOverride(1, 10.0);
  Select(2, 1.0);
  for (const auto& c : cases) {
    U(PLC_U_POTENTIOMETER2) = c.reading;
    U(PLC_U_FORCED_SELECTOR + 1) = c.forced;
    cnc().SetOverride(2, c.percent);
    EXPECT_DOUBLE_EQ(cnc().GetSpindleOverride(), c.expected) << c.reading << " " << c.percent;
  }
}

TEST_F(AxisOverride, AxisOutOfRangeHasNone) {
  for (int32_t axis : {-1, CNC_AXES}) EXPECT_EQ(cnc().GetAxisOverride(axis), 0.0) << axis;
}

// The drive network's scale: reference speed in motor revolutions through encoder and gear.
TEST_F(AxisOverride, DriveScaleOfAnAxis) {
  const struct {
    double s30, s25, s24, s20, s23;
    int32_t ratio, param23;
  } cases[] = {
      {3000.0, 2.0, 1.0, 10.0, 1000.0, 600, 1000},
      {1000.0, 1.0, 3.0, 1.0, 2.9, 333, 2},      // truncated
      {-1000.0, 1.0, 3.0, 1.0, -2.9, -333, -2},  // toward zero
      {1e12, 1.0, 1.0, 1.0, 1e12, INT32_MAX, INT32_MAX},
  };
  for (const auto& c : cases) {
    axes().SetAxisParam(4, axs::REFERENCE_SPEED, c.s30);
    axes().SetAxisParam(4, axs::POSITION_NUMERATOR2, c.s25);
    axes().SetAxisParam(4, axs::POSITION_DENOMINATOR2, c.s24);
    axes().SetAxisParam(4, axs::COUNTS_NUMERATOR, c.s20);
    axes().SetAxisParam(4, axs::POSITION_NUMERATOR, c.s23);
    EXPECT_EQ(cnc().GetAxisParamRatio(4), c.ratio) << c.s30 << " " << c.s24 << " " << c.s20;
    EXPECT_EQ(cnc().GetAxisParam23(4), c.param23) << c.s23;
  }
  for (int32_t axis : {-1, CNC_AXES}) {
    EXPECT_EQ(cnc().GetAxisParamRatio(axis), 0) << axis;
    EXPECT_EQ(cnc().GetAxisParam23(axis), 0) << axis;
  }
}

}  // namespace
