// The simulated machine's measuring instruments: the linear scale that reads the slide with the
// screw's pitch error, and the touch probe with its contact, ready and battery inputs.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/hw/MachineIo.h"
#include "platform/hw/SimAxes.h"
#include "platform/hw/SimLinearScale.h"
#include "platform/hw/SimTouchProbe.h"

namespace {

TEST(SimLinearScale, ReadsTheSlideWithItsKnownPitchErrorOnAWrappingCounter) {
  hw::MachineIo io;
  hw::SimLinearScale scale(io);
  EXPECT_FALSE(scale.IsFitted());
  scale.Update(12.0);
  EXPECT_EQ(io.GetEncoder(0), 0);

  hw::SimScaleSettings s;
  s.encoder = 3;
  s.countsPerUnit = 1000.0;
  s.leadError = 0.0001;
  s.waveError = 0.002;
  s.wavePeriod = 10.0;
  scale.Configure(s);
  struct Case {
    double screw;
    double error;  // computed here, apart from the scale
  };
  const Case cases[] = {{0.0, 0.0}, {2.5, 0.00025 + 0.002}, {5.0, 0.0005}, {7.5, 0.00075 - 0.002},
                        {100.0, 0.01}, {-30.0, -0.003}};
  for (const Case& c : cases) {
    EXPECT_NEAR(scale.ErrorAt(c.screw), c.error, 1e-12) << c.screw;
    scale.Update(c.screw);
    const auto counts = static_cast<int64_t>(std::nearbyint((c.screw + c.error) * 1000.0));
    EXPECT_EQ(io.GetEncoder(3), static_cast<uint16_t>(((counts % 65536) + 65536) % 65536)) << c.screw;
    EXPECT_EQ(scale.Count(), io.GetEncoder(3));
  }
}

TEST(SimTouchProbe, ContactAtTheFaceReadyAndBatteryOnTheirInputs) {
  hw::MachineIo io;
  hw::SimTouchProbe probe(io);
  hw::SimProbeSettings s;
  s.contactInput = hw::InputSignal(3, 4);
  s.readyInput = hw::InputSignal(3, 5);
  s.batteryInput = hw::InputSignal(3, 6);
  s.axis = 2;
  s.face = -50.0;
  s.direction = -1;
  probe.Configure(s);
  io.SetInput(3, 0, true);  // a neighbour stays
  const struct {
    double z;
    uint8_t bits;
  } moves[] = {{0.0, 0x61}, {-49.999, 0x61}, {-50.0, 0x71}, {-52.0, 0x71}, {-10.0, 0x61}};
  for (const auto& m : moves) {
    probe.Update(2, m.z);
    EXPECT_EQ(io.GetInputByte(3), m.bits) << m.z;
  }
  probe.Update(0, -60.0);  // another axis moves: the stylus stays off the face
  EXPECT_FALSE(probe.IsTouching());
  probe.SetReady(false);
  probe.SetBatteryGood(false);
  probe.Update(2, -10.0);
  EXPECT_EQ(io.GetInputByte(3), 0x01);
  probe.SetFace(0, 20.0, 1);
  probe.SetReady(true);
  probe.Update(0, 20.5);
  EXPECT_TRUE(probe.IsTouching());
  EXPECT_EQ(io.GetInputByte(3), 0x31);
}

}  // namespace
