// The simulated axes: switches from the positions, analogue axes moved by their set-points.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

#include "platform/hw/MachineIo.h"
#include "platform/hw/SimAxes.h"

namespace {

// X: travel -10 … 300, limit switches on input byte 2 bits 0/1, home switch bit 2 at 0.
hw::SimAxisConfig LinearAxis() {
  hw::SimAxisConfig c;
  c.used = true;
  c.negativeLimit = -10.0;
  c.positiveLimit = 300.0;
  c.negativeLimitInput = hw::InputSignal(2, 0);
  c.positiveLimitInput = hw::InputSignal(2, 1);
  c.homePosition = 0.0;
  c.homeWindow = 0.5;
  c.homeInput = hw::InputSignal(2, 2);
  return c;
}

class SimAxesTest : public ::testing::Test {
 protected:
  hw::MachineIo io;
  hw::SimAxes axes{io};
};

TEST_F(SimAxesTest, SwitchesFollowThePosition) {
  axes.Configure(0, LinearAxis());
  io.SetInput(2, 7, true);  // a neighbour bit stays as it is
  struct Case {
    double position;
    uint8_t bits;
  } cases[] = {{0.0, 0x04},   {0.5, 0x04},    {0.51, 0x00},  {-0.5, 0x04}, {150.0, 0x00},
               {300.0, 0x02}, {1000.0, 0x02}, {-10.0, 0x01}, {-9.99, 0x00}};
  for (const Case& c : cases) {
    axes.SetPosition(0, c.position);
    axes.Step(1.0);
    EXPECT_EQ(io.GetInputByte(2), 0x80 | c.bits) << c.position;
  }
}

TEST_F(SimAxesTest, AnAnalogueAxisMovesWithItsSetPointAndFeedsItsEncoder) {
  hw::SimAxisConfig c = LinearAxis();
  c.analogOutput = 3;
  c.encoder = 5;
  c.countsPerUnit = 100.0;
  c.fullScaleSpeed = 327.67;  // 100 units/s at set-point 10000
  axes.Configure(1, c);
  io.SetAnalogOutput(3, 10000);
  for (int ms = 0; ms < 250; ++ms) axes.Step(1.0);
  EXPECT_NEAR(axes.GetPosition(1), 25.0, 1e-9);
  EXPECT_EQ(io.GetEncoder(5), 2500);
  io.SetAnalogOutput(3, static_cast<uint16_t>(-20000));  // backwards, twice as fast
  axes.Step(200.0);
  EXPECT_NEAR(axes.GetPosition(1), -15.0, 1e-9);
  EXPECT_EQ(io.GetEncoder(5), static_cast<uint16_t>(-1500));
  EXPECT_TRUE(io.GetInputByte(2) & 0x01);  // ran onto the negative limit
}

TEST_F(SimAxesTest, TheEncoderCounterWrapsAt16Bits) {
  hw::SimAxisConfig c = LinearAxis();
  c.encoder = 0;
  c.countsPerUnit = 1000.0;
  axes.Configure(2, c);
  axes.SetPosition(2, 70.0);  // 70000 counts
  axes.Step(1.0);
  EXPECT_EQ(io.GetEncoder(0), 70000 - 65536);
}

TEST_F(SimAxesTest, AxesSetFromOutsideDoNotMoveAndUnusedOnesTouchNothing) {
  hw::SimAxisConfig c = LinearAxis();
  axes.Configure(0, c);
  io.SetAnalogOutput(0, 30000);
  axes.SetPosition(0, 10.0);
  axes.Step(100.0);
  EXPECT_EQ(axes.GetPosition(0), 10.0);
  c.used = false;
  axes.Configure(3, c);
  axes.SetPosition(3, 500.0);
  axes.Step(1.0);
  EXPECT_EQ(io.GetInputByte(2), 0);
  axes.SetPosition(8, 1.0);
  axes.SetPosition(-1, 1.0);
  axes.SetPosition(0, std::nan(""));
  EXPECT_EQ(axes.GetPosition(8), 0.0);
  EXPECT_EQ(axes.GetPosition(0), 10.0);
}

// The trip points of the limit switches moved while the machine runs.
TEST_F(SimAxesTest, MovedTripPointsWorkTheSwitchesFromTheNextStep) {
  const hw::SimAxisConfig c = LinearAxis();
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

// The machine's clock rests the model while the change count stands: every change that a step
// would turn into new switches moves the count, and a change from another thread ends the wait.
TEST_F(SimAxesTest, ChangesAreCountedAndEndTheWaitForOne) {
  axes.Configure(0, LinearAxis());
  EXPECT_TRUE(axes.CanRest());
  uint64_t seen = axes.ChangeCount();
  axes.SetPosition(0, 0.0);  // where it stands: no change
  axes.Step(1.0);
  EXPECT_EQ(axes.ChangeCount(), seen);
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"position", [&] { axes.SetPosition(0, 0.25); }},
      {"trip points", [&] { axes.SetLimitSwitches(0, -5.0, 300.0); }},
      {"noted", [&] { axes.NoteChange(); }},
  };
  for (const Case& c : cases) {
    seen = axes.ChangeCount();
    std::thread other(c.change);
    axes.WaitForChange(seen);  // returns whether the change came before or during the wait
    other.join();
    EXPECT_NE(axes.ChangeCount(), seen) << c.what;
  }
  axes.SetPosition(8, 5.0);  // ignored: no change
  seen = axes.ChangeCount();
  axes.SetPosition(0, 0.25);
  EXPECT_EQ(axes.ChangeCount(), seen);
  // An analogue axis moves on its own set-point: the model never rests.
  hw::SimAxisConfig analogue = LinearAxis();
  analogue.analogOutput = 1;
  axes.Configure(1, analogue);
  EXPECT_FALSE(axes.CanRest());
  analogue.used = false;
  axes.Configure(1, analogue);
  EXPECT_TRUE(axes.CanRest());
}

// The analogue drive of the offset trim and the autotuning: the motor closes on its command with
// a first-order lag, the amplifier adds its constant offset, and the encoder may count against
// the motion. The switches act on the running axis from the next step.
TEST_F(SimAxesTest, AnAnalogueDriveLagsAddsItsOffsetAndMayCountBackwards) {
  hw::SimAxisConfig c = LinearAxis();
  c.analogOutput = 2;
  c.encoder = 1;
  c.countsPerUnit = 100.0;
  c.fullScaleSpeed = 327.67;  // 10 units/s per 1000 of set-point
  c.motorLagMs = 20.0;
  axes.Configure(0, c);
  io.SetAnalogOutput(2, 1000);
  for (int ms = 0; ms < 20; ++ms) axes.Step(1.0);
  EXPECT_NEAR(axes.GetSpeed(0), 10.0 * (1.0 - std::exp(-1.0)), 1e-9);  // one time constant
  for (int ms = 0; ms < 200; ++ms) axes.Step(1.0);
  EXPECT_NEAR(axes.GetSpeed(0), 10.0, 1e-3);
  const double p = axes.GetPosition(0);
  axes.SetInvertedFeedback(0, true);
  axes.Step(1.0);
  EXPECT_EQ(io.GetEncoder(1), static_cast<uint16_t>(-std::nearbyint(axes.GetPosition(0) * 100.0)));
  EXPECT_GT(axes.GetPosition(0), p);  // the motion itself is unchanged
  // A set-point of 0 with the amplifier's offset still creeps: 50 of set-point, 0.5 units/s.
  axes.SetInvertedFeedback(0, false);
  io.SetAnalogOutput(2, 0);
  axes.SetConstantOffset(0, 50.0);
  for (int ms = 0; ms < 400; ++ms) axes.Step(1.0);
  EXPECT_NEAR(axes.GetSpeed(0), 0.5, 1e-6);
  // Without a lag the speed follows at once.
  c.motorLagMs = 0.0;
  c.setPointOffset = -100.0;
  axes.Configure(0, c);
  io.SetAnalogOutput(2, 100);
  axes.Step(1.0);
  EXPECT_EQ(axes.GetSpeed(0), 0.0);
  EXPECT_EQ(io.GetEncoder(1), static_cast<uint16_t>(std::nearbyint(axes.GetPosition(0) * 100.0)));
}

}  // namespace
