// The reset after an emergency against the real-time cycle running on its own thread.
#include <gtest/gtest.h>

#include "tests/core/genm_rig.h"

namespace {

class GenmResetCycleTest : public GenmRig {};

// Regression: the reset cleared the emergency, then F8. A real-time cycle that ran in between
// found F8 still set, raised the emergency again and set F8 once more (the emergency masking):
// the operator's reset was lost although nothing was wrong. The cycle now sees either the
// emergency with F8 or neither.
TEST_F(GenmResetCycleTest, ACycleDuringTheResetDoesNotRaiseTheEmergencyAgain) {
  Gen(90, 0);  // no emergency input, no drive-ready input: only F8 raises the emergency
  Gen(91, 0);
  In(22, 4);  // the panel's emergency button released
  plc().SetFlagBit(40, 0, 1);  // the built-in emergency chain runs
  plc().SetFlagBit(0, 7, 1);
  g_CNC.SetEmergency(1);
  Start([this] {
    genm().ResetChannel(1);
    return 0;
  });
  ASSERT_TRUE(RunUntil([this] { return plc().GetMFunctionStatus(0) != 0; }));
  AckResetRequests();
  // The machine logic runs over and over while the reset goes on past the acknowledgement,
  // under the scheduler lock as the cycle runs it (the setters' lock order: I/O lock, then
  // scheduler lock), so it lands between any two of the reset's steps.
  for (int t = 0; t < 100000 && !Done(); ++t) {
    {
      krn::SchedulerGuard rt;
      plc().RunBuiltinLogic();
    }
    krn::AdvanceTicks(1);
  }
  Finish();
  EXPECT_EQ(g_CNC.IsEmergency(), 0);
  EXPECT_FALSE(Flag(0, 7));
  plc().RunBuiltinLogic();  // the next cycle keeps the machine out of emergency
  EXPECT_EQ(g_CNC.IsEmergency(), 0);
}

}  // namespace
