// Jog keys, jog modes and jog moves of the manual-mode screen, with the jog keys as PLC flags and
// the axes moving on the manual clock.
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/manual/ManualScreenProbe.h"

namespace {

class ManualJog : public ManualFixture {
 protected:
  bool Moving(int axis) { return g_CNC.Axes().IsAxisMoving(axis) != 0; }
  // Opens the screen and waits until the worker applied the selector.
  ManualScreen* OpenWithSelector(int selector, int command) {
    ManualScreen* s = Open();
    ManualScreenProbe::SetJogSelector(s, selector);
    EXPECT_TRUE(Until([&] { return ManualScreenProbe::Command(s) == command; }));
    return s;
  }
  // Presses a key flag for `ticks` ticks, releases it and lets the axes come to rest.
  void Tap(int byte, int bit, int ticks) {
    SetFlagBit(byte, bit, 1);
    for (int i = 0; i < ticks; ++i) Tick();
    SetFlagBit(byte, bit, 0);
    EXPECT_TRUE(Until([&] {
      for (int a = 0; a < 3; ++a)
        if (Moving(a)) return false;
      return true;
    }));
  }
};

TEST_F(ManualJog, StepOnADiameterAxisMovesHalfTheStep) {
  SetAxis(0, 56, 1);
  OpenWithSelector(2, 1);  // .010
  Tap(23, 0, 20);
  EXPECT_NEAR(Target(0), 0.005, 1e-9);
  SetAxis(0, 56, 0);
}

TEST_F(ManualJog, StepDirectionKeysAndMachineTypes) {
  struct Case {
    int gen49, gen241, keyByte, keyBit, reverseX, axis;
    double target;
  };
  const Case cases[] = {
      {0, 0, 23, 0, 0, 0, 1.0},   // X+ moves X
      {0, 0, 23, 0, 1, 0, -1.0},  // flag 16.0 reverses X
      {1, 0, 23, 0, 0, 2, 1.0},   // lathe: X+ moves Z
      {1, 0, 23, 4, 0, 0, 1.0},   // lathe: Z+ moves X
      {4, 0, 23, 0, 0, 0, 1.0},   // type 4 keeps X
      {0, 3, 23, 2, 0, 2, 1.0},   // GEN 241 = 3: the Y keys move channel axis 2
      {0, 0, 23, 3, 0, 1, -1.0},  // Y-
  };
  for (const Case& c : cases) {
    SetGen(49, c.gen49);
    SetGen(241, c.gen241);
    SetFlagBit(16, 0, c.reverseX);
    const double before[3] = {Target(0), Target(1), Target(2)};
    OpenWithSelector(4, 1);  // step 1
    Tap(c.keyByte, c.keyBit, 20);
    for (int a = 0; a < 3; ++a)
      EXPECT_NEAR(Target(a) - before[a], a == c.axis ? c.target : 0.0, 1e-9)
          << "type " << c.gen49 << " key " << c.keyByte << "." << c.keyBit << " axis " << a;
    Close();
  }
  SetGen(49, 0);
  SetGen(241, 0);
  SetFlagBit(16, 0, 0);
}

TEST_F(ManualJog, ShortTapMovesExactlyTheImpulse) {
  SetAxis(0, 32, 1.0);
  SetAxis(0, 33, 100.0);
  OpenWithSelector(8, 2);
  Tap(23, 0, 50);  // 50 ms
  EXPECT_NEAR(Target(0), 1.0, 1e-9);
}

TEST_F(ManualJog, WithoutImpulseTheKeyRunsTowardsTheTravelEndAndReleaseStops) {
  SetAxis(0, 32, 0.0);
  SetAxis(0, 33, 100.0);
  OpenWithSelector(8, 2);
  SetFlagBit(23, 1, 1);  // X-
  ASSERT_TRUE(Until([&] { return Moving(0); }, 10));
  for (int i = 0; i < 300; ++i) Tick();
  SetFlagBit(23, 1, 0);
  EXPECT_TRUE(Until([&] { return !Moving(0); }));
  EXPECT_LT(Target(0), -0.1);
  EXPECT_GT(Target(0), -100.0);
}

TEST_F(ManualJog, RapidKeyRestartsAtRapidAndRestoresTheOverrideSelector) {
  SetAxis(0, 32, 0.0);
  SetAxis(0, 33, 100.0);
  ManualScreen* s = OpenWithSelector(8, 2);
  g_CNC.Axes().SetAxisParam(0, axs::OVERRIDE, 7);
  SetFlagBit(23, 0, 1);
  ASSERT_TRUE(Until([&] { return Moving(0); }, 10));
  EXPECT_EQ(ManualScreenProbe::MoveFeed(s), 1000.0);
  SetFlagBit(24, 2, 1);  // rapid
  EXPECT_TRUE(Until([&] { return ManualScreenProbe::MoveFeed(s) == 3000.0 && Moving(0); }));
  EXPECT_EQ(g_CNC.Axes().GetAxisParam(0, axs::OVERRIDE), 0.0);
  SetFlagBit(24, 2, 0);
  EXPECT_TRUE(Until([&] { return ManualScreenProbe::MoveFeed(s) == 1000.0 && Moving(0); }));
  EXPECT_EQ(g_CNC.Axes().GetAxisParam(0, axs::OVERRIDE), g_CNC.GetParam(PAR_AXIS, 0, 0));
  SetFlagBit(23, 0, 0);
  EXPECT_TRUE(Until([&] { return !Moving(0); }));
}

TEST_F(ManualJog, LatchedFeedJogRunsOnUntilTheStopKey) {
  SetAxis(0, 32, 0.0);
  SetAxis(0, 33, 100.0);
  SetFlagBit(4, 5, 1);
  OpenWithSelector(8, 2);
  SetFlagBit(23, 0, 1);
  ASSERT_TRUE(Until([&] { return Moving(0); }, 10));
  SetFlagBit(23, 0, 0);
  for (int i = 0; i < 200; ++i) Tick();
  EXPECT_TRUE(Moving(0));
  SetFlagBit(23, 7, 1);
  EXPECT_TRUE(Until([&] { return !Moving(0); }));
  SetFlagBit(23, 7, 0);
  SetFlagBit(4, 5, 0);
  EXPECT_LT(Target(0), 100.0);
}

}  // namespace
