// The axes object's own work: routing of the machine axes to channels, the channel input records
// it builds on every cycle, and the override factors the channels take from them.
#include <gtest/gtest.h>

#include "motion/InstalledInterface.h"
#include "tests/motion/axes_driver.h"
#include "tests/io/plc/PlcProbe.h"

namespace axes_test {
namespace {

class AxesModuleTest : public AxesDriver {};

// The fallback answers until an interface is installed, and again once it is taken away.
TEST(InstalledInterface, FallbackUntilInstalled) {
  int fallback = 1, installed = 2;
  InstalledInterface<int> slot(&fallback);
  EXPECT_EQ(&slot.Get(), &fallback);
  slot.Set(&installed);
  EXPECT_EQ(&slot.Get(), &installed);
  slot.Set(nullptr);
  EXPECT_EQ(&slot.Get(), &fallback);
}

TEST_F(AxesModuleTest, UnroutedAxesShareChannelZeroSlotZero) {
  ASSERT_EQ(axes().Init_Module(1, 4.0), 1);
  g_CNC.Plc().SetFlagBit(5, 0, 1);  // slot 0 outputs its PLC analogue word
  PlcProbe::SetPointValue()[0] = 1234;
  counts[3] = 300.0;
  counts[7] = 700.0;
  Tick();
  for (int32_t a = 0; a < 8; ++a) EXPECT_EQ(setPoints[a], 1234) << "axis " << a;
  // The later axis's values win the shared slot.
  EXPECT_EQ(axes().Channel(0).Input()->feedback[0], 700.0);
}

TEST_F(AxesModuleTest, ChannelInputsCarryEachAxisInItsSlot) {
  SetAxisParameter(5, 1, 2.0);  // axis 5: channel 2, slot 1
  SetAxisParameter(5, 2, 1.0);
  Start();
  input.positiveLimitInput[5] = 1;
  input.plcAxisWord1[5] = 77;
  input.plcAxisTenths[5] = 1.5;
  counts[5] = 4000.0;
  Tick();
  const AxesCycleInput& c2 = *axes().Channel(2).Input();
  EXPECT_EQ(c2.positiveLimitInput[1], 1);
  EXPECT_EQ(c2.thermalInput[1], 77);
  EXPECT_EQ(c2.balanceInput[1], 1.5);
  EXPECT_EQ(c2.feedback[1], 4000.0);
  EXPECT_EQ(c2.feedback[5], 0.0);
  EXPECT_EQ(axes().Channel(1).Input()->positiveLimitInput[5], 0);
  EXPECT_NEAR(axes().GetAxisActualPosition(5), 4.0, 1e-12);
}

TEST_F(AxesModuleTest, OverrideSubstituteIsSetOnlyForSelectorOne) {
  Start();
  g_CNC.Plc().SetFlagBit(41, 3, 1);
  Tick();
  for (int32_t c = 0; c < 4; ++c)
    for (int32_t k = 0; k < 6; ++k)
      EXPECT_EQ(axes().Channel(c).Input()->overrideSubstitute[k], k == 1 ? 1 : 0);
  g_CNC.Plc().SetFlagBit(41, 3, 0);
  Tick();
  EXPECT_EQ(axes().Channel(1).Input()->overrideSubstitute[1], 0);
}

// Feed scale halves the feed and rapid factors but not the programmed one.
TEST_F(AxesModuleTest, OverrideFactorsFollowTheSelectorsAndTheFeedScale) {
  for (int32_t a = 0; a < 8; ++a) {
    SetAxisParameter(a, 0, 2.0);   // override selector of the channel
    SetAxisParameter(a, 99, 3.0);  // alternate selector
  }
  Start();
  input.overrideSelector[2] = 80.0;
  input.overrideSelector[3] = 40.0;
  input.overrideMax[2] = 50.0;
  input.rapidRamp = 50.0;
  Tick();
  const ChannelStatusRecord& s = channel().Status();
  EXPECT_DOUBLE_EQ(s.FeedFactor, 0.4);
  EXPECT_DOUBLE_EQ(s.RapidFactor, 0.4);  // no alternate override without flag 1.7
  EXPECT_DOUBLE_EQ(s.ProgrammedFactor, 0.5);
  g_CNC.Plc().SetFlagBit(1, 7, 1);
  Tick();
  EXPECT_DOUBLE_EQ(channel().Status().RapidFactor, 0.2);
}

TEST_F(AxesModuleTest, CycleCounterCountsEveryCycle) {
  Start();
  const int32_t before = axes().GetCycleCount();
  Ticks(3);
  EXPECT_EQ(axes().GetCycleCount(), before + 3);
}

}  // namespace
}  // namespace axes_test
