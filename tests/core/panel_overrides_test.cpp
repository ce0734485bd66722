// The override selectors, the override maxima and the software potentiometers.
#include "tests/core/realtime_rig.h"
#include "tests/core/CncProbe.h"

namespace {

// Checks the percentages behind the overrides: what a selector reads from the PLC's U words, the
// stored maximum of each override, and the software potentiometers stepped by key. The parts meet
// in general parameter 93, whose bit 2 both unlocks the stepping and lets the cycle put the
// software value into the potentiometer word that selector 1 reads.
class PanelOverrides : public RealTimeRig {};

struct SelectorCase {
  int32_t selector;
  int32_t pot1, pot2, joystick1, joystick2;
  // Entry s belongs to selector s + 1. -1 means not forced, while 0 is a real forced value and
  // gives 0 %.
  int32_t forced[4];
  double percent;
};

// Potentiometers scale by 255 and joystick magnitudes by 127, with the fraction dropped: 254 * 100
// / 255 = 99.6 reads 99. Selector 0 is a fixed 100 %, and numbers outside 0-4 give 0. Nothing caps
// the result at 100.
TEST_F(PanelOverrides, SelectorPercentFromPotentiometersJoysticksOrForcedValues) {
  const SelectorCase cases[] = {
      {0, 0, 0, 0, 0, {-1, -1, -1, -1}, 100.0},
      {1, 255, 0, 0, 0, {-1, -1, -1, -1}, 100.0},
      {1, 128, 0, 0, 0, {-1, -1, -1, -1}, 50.0},
      {1, 0, 0, 0, 0, {50, -1, -1, -1}, 50.0},
      {1, 255, 0, 0, 0, {0, -1, -1, -1}, 0.0},
      {2, 0, 254, 0, 0, {-1, -1, -1, -1}, 99.0},
      {2, 0, 254, 0, 0, {-1, 120, -1, -1}, 120.0},
      {3, 0, 0, -127, 0, {-1, -1, -1, -1}, 100.0},
      {3, 0, 0, 64, 0, {-1, -1, -1, -1}, 50.0},
      {4, 0, 0, 0, -64, {-1, -1, -1, -1}, 50.0},
      {4, 0, 0, 0, -64, {-1, -1, -1, 7}, 7.0},
      {3, 0, 0, INT32_MIN, 0, {-1, -1, -1, -1}, 1690932006.0},
      {5, 255, 255, 127, 127, {1, 1, 1, 1}, 0.0},
      {-1, 255, 255, 127, 127, {1, 1, 1, 1}, 0.0},
      {6, 255, 255, 127, 127, {1, 1, 1, 1}, 0.0},
  };
  for (const SelectorCase& c : cases) {
    U(PLC_U_POTENTIOMETER1) = c.pot1;
    U(PLC_U_POTENTIOMETER2) = c.pot2;
    U(PLC_U_JOYSTICK1) = c.joystick1;
    U(PLC_U_JOYSTICK2) = c.joystick2;
    for (int s = 0; s < 4; ++s) U(PLC_U_FORCED_SELECTOR + s) = c.forced[s];
    EXPECT_DOUBLE_EQ(cnc().GetOverrideFromSelector(c.selector), c.percent) << c.selector;
  }
}

// The software potentiometer at 100 % with bit 2 of general parameter 93 reads as 255 and
// gives selector 1 its full 100 %.
TEST_F(PanelOverrides, SoftwarePotentiometerDrivesSelectorOne) {
  SetAppliedGeneral(93, 4.0);
  // With the real potentiometer at 0, a reading of 255 can only come from the software one.
  unit().potentiometer1 = 0;
  Cycle();
  EXPECT_EQ(U(PLC_U_POTENTIOMETER1), 255);
  EXPECT_DOUBLE_EQ(cnc().GetOverrideFromSelector(1), 100.0);
}

// Indexes 6 and -1 are not stored and read back as 0. General parameter 222 limits override 1
// alone, and a value of 0 there switches the limit off.
TEST_F(PanelOverrides, MaximumPercentagesAndThePieceTestLimit) {
  EXPECT_DOUBLE_EQ(cnc().GetOverride(1), 100.0);
  cnc().SetOverride(1, 150.0);
  cnc().SetOverride(2, 120.0);
  cnc().SetOverride(6, 10.0);
  cnc().SetOverride(-1, 10.0);
  EXPECT_DOUBLE_EQ(cnc().GetOverride(1), 150.0);
  EXPECT_DOUBLE_EQ(cnc().GetOverride(2), 120.0);
  EXPECT_DOUBLE_EQ(cnc().GetOverride(6), 0.0);
  EXPECT_DOUBLE_EQ(cnc().GetOverride(-1), 0.0);
  cnc().SetParam(PAR_GENERAL, 0, 222, 80.0);
  EXPECT_DOUBLE_EQ(cnc().GetOverride(1), 150.0);  // only while flag 41.3
  SetFlag(41, 3);
  EXPECT_DOUBLE_EQ(cnc().GetOverride(1), 80.0);
  EXPECT_DOUBLE_EQ(cnc().GetOverride(2), 120.0);
  cnc().SetParam(PAR_GENERAL, 0, 222, 0.0);
  EXPECT_DOUBLE_EQ(cnc().GetOverride(1), 150.0);
}

TEST_F(PanelOverrides, SoftwarePotentiometersStepByFiveOnlyWithBitTwo) {
  cnc().DecreaseSoftPot1();
  cnc().IncreaseSoftPot2();
  EXPECT_EQ(CncProbe::SoftPot()[0], 100);  // general parameter 93 without bit 2
  SetAppliedGeneral(93, 4.0);
  cnc().IncreaseSoftPot1();
  EXPECT_EQ(CncProbe::SoftPot()[0], 100);
  for (int i = 0; i < 3; ++i) cnc().DecreaseSoftPot1();
  EXPECT_EQ(CncProbe::SoftPot()[0], 85);
  // Thirty steps of five exceed the whole range; the next increase gives 5, so the value stops at
  // 0 instead of running below it.
  for (int i = 0; i < 30; ++i) cnc().DecreaseSoftPot2();
  EXPECT_EQ(CncProbe::SoftPot()[1], 0);
  cnc().IncreaseSoftPot2();
  EXPECT_EQ(CncProbe::SoftPot()[1], 5);
  EXPECT_EQ(CncProbe::SoftPot()[0], 85);
}

}  // namespace
