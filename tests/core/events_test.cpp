// Channel events: the codes a channel's service step executes and the PLC flags that request
// cycle start, hold and stop.
#include <gtest/gtest.h>

#include "tests/core/genm_rig.h"
#include "tests/core/CncProbe.h"
#include "tests/iso/IsoChannelProbe.h"

namespace {

// Runs channel events by calling the service step directly and reading back the flags, outputs and
// cycle state it leaves. The result is 1 for an event dealt with, even when it changed nothing,
// and 0 for one refused or unknown. Requests come in two forms, a code or a PLC flag, and the
// flags are also served when the code is 0. The last test covers the posting side, where codes
// wait per channel until taken.
class EventsTest : public GenmRig {
 protected:
  int32_t Exec(int32_t code, int k = 1) { return g_CNC.ExecChannelEvent(k, code); }
  void ActiveProgram() {
    // The cycle is stopped explicitly because a channel can already read as started here, which
    // would hide the effect of a start.
    ch().SetProgramActive(1);
    ch().CycleStop();
  }
};

TEST_F(EventsTest, CycleStartStartsAnActiveProgram) {
  ActiveProgram();
  plc().SetFlagBit(3, 0, 1);
  EXPECT_EQ(Exec(10021), 1);
  EXPECT_EQ(ch().IsCycleStarted(), 1);
  EXPECT_FALSE(Flag(3, 0));
}

TEST_F(EventsTest, CycleStartIsRefusedWhileFlag224OrTheGuardWarningIsSet) {
  ActiveProgram();
  plc().SetFlagBit(22, 4, 1);
  EXPECT_EQ(Exec(10021), 0);
  EXPECT_EQ(ch().IsCycleStarted(), 0);
  // Each blocking condition is tried alone: flag 22.4 goes off before FMD bit 0.6 comes on.
  plc().SetFlagBit(22, 4, 0);
  plc().SetFmdBit(0, 6, 1);
  EXPECT_EQ(Exec(10021), 0);
  EXPECT_EQ(ch().IsCycleStarted(), 0);
}

TEST_F(EventsTest, CycleStartWithSavedPointReturnsToItInsteadOfStarting) {
  ActiveProgram();
  IsoChannelProbe::Interruption(ch()).m_InterruptionSaved = 1;
  plc().SetFlagBit(3, 6, 1);
  // The result is 1 although no cycle starts, and flag 3.6 stays on. Without a saved point the
  // same flag is consumed by the start.
  EXPECT_EQ(Exec(10021), 1);
  EXPECT_EQ(ch().IsCycleStarted(), 0);
  EXPECT_TRUE(Flag(3, 6));
}

TEST_F(EventsTest, PlcFlagRequestsActWithoutACode) {
  ActiveProgram();
  plc().SetFlagBit(3, 6, 1);
  EXPECT_EQ(Exec(0), 1);
  EXPECT_EQ(ch().IsCycleStarted(), 1);
  EXPECT_FALSE(Flag(3, 6));

  plc().SetFlagBit(3, 2, 1);
  EXPECT_EQ(Exec(0), 1);
  EXPECT_EQ(ch().IsCycleStarted(), 0);
  // A served stop request leaves flag 3.0 on as its mark; a cycle start clears it again.
  EXPECT_TRUE(Flag(3, 0));
  EXPECT_FALSE(Flag(3, 2));

  ch().CycleStart();  // running on: the hold below ends it
  plc().SetFlagBit(40, 6, 1);
  EXPECT_EQ(Exec(0), 1);
  EXPECT_EQ(ch().IsContinuous(), 0);
  EXPECT_FALSE(Flag(40, 6));
}

TEST_F(EventsTest, StopAndHoldWithoutActiveProgramOnlyClearTheirFlags) {
  plc().SetFlagBit(3, 0, 1);
  EXPECT_EQ(Exec(10023), 1);
  EXPECT_FALSE(Flag(3, 0));
  EXPECT_EQ(Exec(10022), 1);
  EXPECT_FALSE(Flag(3, 0));
  EXPECT_EQ(ch().IsCycleStarted(), 1);
}

TEST_F(EventsTest, SpindleKeysNeedTheirEnable) {
  EXPECT_EQ(Exec(10016), 0);
  EXPECT_FALSE(Out(1, 6));
  plc().SetFlagBit(0, 2, 1);
  EXPECT_EQ(Exec(10015), 1);
  EXPECT_FALSE(Flag(0, 5));  // flag 0.2 keeps the keys off
  plc().SetFlagBit(0, 2, 0);
  EXPECT_EQ(Exec(10015), 1);
  EXPECT_TRUE(Flag(0, 5));
  EXPECT_EQ(Exec(10016), 1);
  EXPECT_TRUE(Out(1, 6));
  EXPECT_EQ(Exec(10017), 1);
  EXPECT_TRUE(Out(1, 7));
  EXPECT_FALSE(Out(1, 6));
  EXPECT_EQ(Exec(10018), 1);
  EXPECT_FALSE(Out(1, 7));
}

TEST_F(EventsTest, CoolantKeys) {
  EXPECT_EQ(Exec(10013), 1);
  EXPECT_TRUE(Out(1, 5));  // M8
  // Input 20.1 makes the same key switch output 1.3 as well.
  In(20, 1);
  EXPECT_EQ(Exec(10013), 1);
  EXPECT_TRUE(Out(1, 3));  // M7
  EXPECT_EQ(Exec(10014), 1);
  EXPECT_FALSE(Out(1, 3));
  EXPECT_FALSE(Out(1, 5));
}

TEST_F(EventsTest, PowerStartIsIgnoredWhileTheMachineIsReady) {
  LoadPlcPrograms();
  plc().SetOutputBit(1, 0, 1);
  CncProbe::ParamsReset() = 1;
  EXPECT_EQ(Exec(10011), 0);
  // Still 1 shows that no reset ran; the emergency test below brings it to 0.
  EXPECT_EQ(CncProbe::ParamsReset(), 1);
}

TEST_F(EventsTest, UnknownCodeIsDroppedAndNoCodeIsHandled) {
  EXPECT_EQ(Exec(10019), 0);
  EXPECT_EQ(Exec(0), 1);
}

TEST_F(EventsTest, InternalEmergencyResetsAndRestoresTheEmergencyText) {
  g_CNC.SetEmergency(1);
  g_CNC.SetEmergencyText("DRIVE");
  CncProbe::ParamsReset() = 1;
  // The reset waits for acknowledgements, so the event must run beside the loop that gives them; a
  // direct call would not return.
  Start([this] { return Exec(612); });
  RunUntil([this] {
    AckResetRequests();
    return Done();
  });
  EXPECT_EQ(Finish(10), 1);
  EXPECT_EQ(g_CNC.IsEmergency(), 0);
  EXPECT_STREQ(CncProbe::EmergencyText(), "   ** INTERNAL EMERGENCY **    ");
  EXPECT_EQ(CncProbe::ParamsReset(), 0);
}

TEST_F(EventsTest, PostedCodesReachTheirChannel) {
  g_CNC.PostInternalEmergency();
  g_CNC.PostCycleStart(2);
  g_CNC.PostCycleStop(2);
  g_CNC.PostCycleHold(2);
  g_CNC.PostEvent10011(0);
  g_CNC.PostEvent10012(0);
  g_CNC.PostCycleStart(7);  // no such channel: dropped
  // Events come out in the order posted, separately for each channel.
  EXPECT_EQ(ch(1).TakeEvent(), 612);
  EXPECT_EQ(ch(2).TakeEvent(), 10021);
  EXPECT_EQ(ch(2).TakeEvent(), 10022);
  EXPECT_EQ(ch(2).TakeEvent(), 10023);
  EXPECT_EQ(ch(0).TakeEvent(), 10011);
  EXPECT_EQ(ch(0).TakeEvent(), 10012);
}

}  // namespace
