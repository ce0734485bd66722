// The remote units through the kernel's real-time cycle: the machine's signals reach the PLC
// image and back, and a unit that falls silent raises the bus's receive time-out.
#include <gtest/gtest.h>

#include "io/plc/PLC_Module.h"
#include "platform/hw/SimAxes.h"
#include "tests/io/can/CanRig.h"
#include "tests/core/CncProbe.h"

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

}  // namespace
