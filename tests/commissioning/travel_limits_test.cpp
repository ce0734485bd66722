// The software limits a tool's path is checked against, on the fake alone: which limit a span
// passes, and none while the limits are off or a limit's switch is.
#include <gtest/gtest.h>

#include <string>

#include "commissioning/TravelLimits.h"
#include "motion/AxisSettings.h"
#include "tests/commissioning/CommissioningMachineFake.h"

namespace {

struct Case {
  const char* name;
  int32_t limitsOn;  // the axes' soft limits
  double plusOn, minusOn;
  double low, high;
  bool refused;
  bool positive;
  double limit, reach;
};

// Axis 1 with its limits at -200 and +500.
const Case kCases[] = {
    {"InsideBoth", 1, 1, 1, -150.0, 450.0, false, false, 0.0, 0.0},
    {"OnThePlusLimit", 1, 1, 1, 0.0, 500.0, false, false, 0.0, 0.0},
    {"PastThePlusLimit", 1, 1, 1, 0.0, 510.0, true, true, 500.0, 510.0},
    {"PastTheMinusLimit", 1, 1, 1, -210.0, 0.0, true, false, -200.0, -210.0},
    {"ReversedSpanPastThePlusLimit", 1, 1, 1, 510.0, 0.0, true, true, 500.0, 510.0},
    {"PlusSwitchedOff", 1, 0, 1, 0.0, 510.0, false, false, 0.0, 0.0},
    {"MinusSwitchedOff", 1, 1, 0, -210.0, 0.0, false, false, 0.0, 0.0},
    {"LimitsOff", 0, 1, 1, -900.0, 900.0, false, false, 0.0, 0.0},
};

class TravelLimitsOnTheFake : public ::testing::TestWithParam<Case> {};

TEST_P(TravelLimitsOnTheFake, RefusesOnlyASpanPastAnEnabledLimit) {
  const Case& c = GetParam();
  CommissioningMachineFake machine;
  machine.softLimits = c.limitsOn;
  machine.SetAxisSetting(1, axs::SW_LIMIT_PLUS_ON, c.plusOn);
  machine.SetAxisSetting(1, axs::SW_LIMIT_MINUS_ON, c.minusOn);
  machine.SetAxisSetting(1, axs::SW_LIMIT_PLUS, 500.0);
  machine.SetAxisSetting(1, axs::SW_LIMIT_MINUS, -200.0);
  // Another axis's limits are not this one's.
  machine.SetAxisSetting(2, axs::SW_LIMIT_PLUS_ON, 1.0);
  machine.SetAxisSetting(2, axs::SW_LIMIT_PLUS, 0.0);
  const TravelLimits limits(machine);
  const auto refusal = limits.CheckTravel(1, c.low, c.high);
  ASSERT_EQ(refusal.has_value(), c.refused);
  if (!c.refused) return;
  EXPECT_EQ(refusal->axis, 1);
  EXPECT_EQ(refusal->positive, c.positive);
  EXPECT_EQ(refusal->limit, c.limit);
  EXPECT_EQ(refusal->reach, c.reach);
}

INSTANTIATE_TEST_SUITE_P(Spans, TravelLimitsOnTheFake, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
