// The trip points of a simulated axis's limit switches moved while the machine runs.
#include <gtest/gtest.h>

#include "platform/hw/MachineIo.h"
#include "platform/hw/SimAxes.h"

namespace {

TEST(SimLimitSwitches, MovedTripPointsWorkTheSwitchesFromTheNextStep) {
  hw::MachineIo io;
  hw::SimAxes axes{io};
  hw::SimAxisConfig c;
  c.used = true;
  c.negativeLimit = -10.0;
  c.positiveLimit = 300.0;
  c.negativeLimitInput = hw::InputSignal(2, 0);
  c.positiveLimitInput = hw::InputSignal(2, 1);
  axes.Configure(0, c);
  axes.SetPosition(0, 100.0);
  axes.Step(1.0);
  EXPECT_EQ(io.GetInputByte(2), 0x00);
  struct Case {
    double negative, positive;
    uint8_t bits;
  } cases[] = {{-10.0, 100.0, 0x02}, {100.0, 300.0, 0x01}, {-10.0, 100.5, 0x00},
               {-10.0, 300.0, 0x00}};
  for (const Case& k : cases) {
    axes.SetLimitSwitches(0, k.negative, k.positive);
    axes.Step(1.0);
    EXPECT_EQ(io.GetInputByte(2), k.bits) << k.negative << " " << k.positive;
  }
  axes.SetLimitSwitches(8, 0.0, 0.0);  // no such axis: ignored
  axes.Configure(0, c);                // a new configuration takes its own trip points
  axes.SetPosition(0, 300.0);
  axes.Step(1.0);
  EXPECT_EQ(io.GetInputByte(2), 0x02);
}

}  // namespace
