// The remote units through the kernel's real-time cycle: the machine's signals reach the PLC
// image and back, and a unit that falls silent raises the bus's receive time-out.
#include <gtest/gtest.h>

#include "io/plc/PLC_Module.h"
#include "platform/hw/SimAxes.h"
#include "platform/hw/SimSerialPanel.h"
#include "platform/hw/SimSmallIoCard.h"
#include "tests/io/can/CanRig.h"
#include "tests/core/CncProbe.h"
#include "tests/io/plc/PlcProbe.h"

namespace {

class CanMachine : public CanRig {
 protected:
  void SetUp() override {
    CanRig::SetUp();
    g_CNC.ApplyParamFile(PAR_GENERAL);  // GEN 21 at 1 ms in force
    StartCan();
    g_CNC.Plc().Init_Module();
    g_CNC.StartMachineCycle();
  }
  PLC_Module& plc() { return g_CNC.Plc(); }
  // Cycles until the condition holds; the number of cycles it took, or -1.
  template <typename Condition>
  int CyclesUntil(Condition condition, int limit = 10) {
    for (int n = 1; n <= limit; ++n) {
      g_CNC.RealTimeCycle();
      if (condition()) return n;
    }
    return -1;
  }
};

TEST_F(CanMachine, ALimitSwitchReachesItsInputBitAndAnOutputReachesTheMachine) {
  g_CNC.RealTimeCycle();    // the first cycle after start-up
  io.SetInput(0, 3, true);  // card No. 1, terminal byte 0: hardware input byte 2
  int n = CyclesUntil([&] { return plc().GetHardwareInputBit(2, 3) == 1; });
  EXPECT_GE(n, 1);
  EXPECT_LE(n, 3);
  plc().SetOutputEnableMask(1, 0xFF);  // kept through an emergency of the built-in logic
  plc().SetOutputBit(1, 5, 1);
  plc().SetPhysicalOutputBit(1, 5, 1);
  n = CyclesUntil([&] { return io.GetOutput(0, 5); });
  EXPECT_GE(n, 1);
  EXPECT_LE(n, 2);
  io.SetInput(0, 3, false);
  EXPECT_GT(CyclesUntil([&] { return plc().GetHardwareInputBit(2, 3) == 0; }), 0);
}

// An axis that runs onto its positive limit switch: the switch, wired to terminal byte 0 bit 6 of
// the card built into the panel, shows as hardware input byte 2 bit 6 of the PLC image.
TEST_F(CanMachine, AnAxisOnItsLimitSwitchSetsTheInputBit) {
  hw::SimAxes axes(io);
  hw::SimAxisConfig x;
  x.used = true;
  x.positiveLimit = 400.0;
  x.positiveLimitInput = hw::InputSignal(0, 6);
  axes.Configure(0, x);
  g_CNC.RealTimeCycle();
  axes.SetPosition(0, 399.0);
  axes.Step(1.0);
  EXPECT_EQ(CyclesUntil([&] { return plc().GetHardwareInputBit(2, 6) == 1; }, 3), -1);
  axes.SetPosition(0, 400.5);
  axes.Step(1.0);
  int n = CyclesUntil([&] { return plc().GetHardwareInputBit(2, 6) == 1; });
  EXPECT_GE(n, 1);
  EXPECT_LE(n, 3);
}

TEST_F(CanMachine, ASilentPanelRaisesTheReceiveTimeOutAfterMoreThan100Milliseconds) {
  g_CNC.RealTimeCycle();
  g_CNC.RealTimeCycle();
  EXPECT_EQ(CncProbe::RemoteReceived()[0], 0);  // a complete exchange resets the count
  panel.Faults().silent = true;
  g_CNC.RealTimeCycle();  // the frames of the last cycle still arrive
  for (int ms = 1; ms <= 100; ++ms) g_CNC.RealTimeCycle();
  EXPECT_EQ(plc().GetTemporary(22), 100);
  EXPECT_EQ(can().GetBusErrorBits(0) & 0x200, 0);
  g_CNC.RealTimeCycle();
  EXPECT_EQ(plc().GetTemporary(22), 101);
  EXPECT_EQ(can().GetBusErrorBits(0) & 0x200, 0x200);
  EXPECT_EQ(can().GetBusErrorBits(1) & 0x200, 0);
  // The panel speaks again but misses its frames of this cycle: the maximum stays.
  panel.Faults().silent = false;
  g_CNC.RealTimeCycle();
  EXPECT_EQ(can().GetBusErrorBits(0) & 0x200, 0x200);
}

// A machine encoder counted by each kind of unit, through the unit's frames into the cycle's
// position counts: the small card sends 15 bits, the card built into the panel and the panel on
// the serial line 16. At both ends of the unit's width (a wrap up and one down) and through a move
// of 100000 counts each way the axis's position counts and the PLC's extended count follow the
// machine's count exactly. The fault: every remote counter was unwrapped at 16 bits, so that the
// small card's lost 32768 counts at every wrap.
class RemoteCounters : public CanRig {
 protected:
  void Start(int32_t serialPort = 0) {
    g_CNC.ApplyParamFile(PAR_GENERAL);  // GEN 21 at 1 ms in force
    if (serialPort > 0) {
      ASSERT_EQ(Configure(0, serialPort), 0);
    } else {
      ASSERT_NO_FATAL_FAILURE(StartCan());
    }
    g_CNC.Plc().Init_Module();
    g_CNC.StartMachineCycle();
    g_CNC.RealTimeCycle();  // the first cycle after start-up
  }
  // The machine's 16-bit counter set to the count; cycles until the axis's counts reach it (the
  // serial panel answers every 4 ms of tick time), at most 20.
  bool Follows(int channel, int axis, int64_t count) {
    io.SetEncoder(channel, static_cast<uint16_t>(count & 0xFFFF));
    ClockPump pump(ClockPump::kMicroseconds);  // the serial frame's 200 µs after the poll
    for (int n = 0; n < 20; ++n) {
      g_CNC.RealTimeCycle();
      if (CncProbe::Encoder()[axis].positionCounts == static_cast<double>(count) &&
          PlcProbe::RemoteEncoderCount()[axis] == count)
        return true;
    }
    return false;
  }
  void FollowsAtItsWidth(int channel, int axis, int32_t bits) {
    ASSERT_EQ(g_CNC.GetEncoderBits(axis), bits);
    const int64_t range = int64_t{1} << bits;
    auto follows = [&](int64_t c) { return Follows(channel, axis, c); };
    for (int64_t c : {int64_t{0}, int64_t{-5}, int64_t{5}}) ASSERT_TRUE(follows(c)) << c;
    for (int64_t c = 5; c < range - 8; c += 3001) ASSERT_TRUE(follows(c)) << c;
    for (int64_t c : {range - 8, range + 5, range - 8, range + 5}) ASSERT_TRUE(follows(c)) << c;
    for (int64_t c = range + 5; c <= 100000; c += 3001) ASSERT_TRUE(follows(c)) << c;
    for (int64_t c = 100000; c >= -100000; c -= 3001) ASSERT_TRUE(follows(c)) << c;
  }
};

TEST_F(RemoteCounters, TheSmallCardsCounterUnwrapsAtFifteenBits) {
  SetCan(25, 11);  // card No. 2: a small card on CAN 2 at 32, its counter remote encoder 5
  SetCan(27, 32);
  SetCan(62, 5);
  hw::UnitWiring wiring;
  wiring.encoder = 5;
  hw::SimSmallIoCard small(card.Bus(1), 32, wiring, io);
  ASSERT_NO_FATAL_FAILURE(Start());
  FollowsAtItsWidth(5, 5, 15);
}

TEST_F(RemoteCounters, ThePanelsBuiltInCardsCounterUnwrapsAtSixteenBits) {
  ASSERT_NO_FATAL_FAILURE(Start());
  FollowsAtItsWidth(2, 2, 16);
}

TEST_F(RemoteCounters, TheSerialPanelsCounterUnwrapsAtSixteenBits) {
  hw::SimSerialPanel serial(2, hw::UnitWiring{}, io);
  ASSERT_NO_FATAL_FAILURE(Start(2));
  FollowsAtItsWidth(3, 3, 16);
}

}  // namespace
