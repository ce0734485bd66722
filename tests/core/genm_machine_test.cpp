// Machine sequences: program end, axis clamps, power start and stop, rotary table, tailstock
// and the reset after an emergency, on a simulated PLC image.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/core/genm_rig.h"
#include "tests/rig/PositionSetup.h"
#include "tests/core/CncProbe.h"
#include "tests/iso/IsoChannelProbe.h"

namespace {

class GenmMachineTest : public GenmRig {
 protected:
  // Runs the sequence to its end with the PLC program acknowledging every reset request.
  int32_t FinishWithAcks(int maxMs = 100000) {
    RunUntil(
        [this] {
          AckResetRequests();
          return Done();
        },
        maxMs);
    return Finish(10);
  }
  // The power start (M17 A1) run to its end, the resets acknowledged.
  void RunPowerStart() {
    Start([this] {
      genm().ExecM17A(1);
      return 0;
    });
    FinishWithAcks();
  }

  void ManagedClamps() {
    Gen(160, 1);
    Axis(0, 55, 1);
    Axis(2, 55, 1);
  }
};

TEST_F(GenmMachineTest, ProgramEndClampsEveryManagedAxis) {
  ManagedClamps();
  Gen(163, 30);
  for (int bit = 4; bit < 8; ++bit) plc().SetOutputBit(4, bit, 1);
  plc().SetOutputBit(1, 5, 1);
  int start = Now();
  Start([this] { return genm().ExecM2(1); });
  EXPECT_EQ(Finish(), 0);
  EXPECT_FALSE(Out(4, 4));
  EXPECT_FALSE(Out(4, 6));
  EXPECT_TRUE(Out(4, 5));  // axes without a clamp are left alone
  EXPECT_TRUE(Out(4, 7));
  EXPECT_FALSE(Out(1, 5));  // coolant off
  EXPECT_GE(Now() - start, 30);
}

TEST_F(GenmMachineTest, MoveOfOneAxisUnclampsOnlyThatAxis) {
  Gen(160, 1);
  Axis(0, 55, 1);
  Axis(1, 55, 1);
  Gen(161, 40);
  int start = Now();
  Start([this] { return genm().ExecM16(1, 1); });
  EXPECT_EQ(Finish(), 0);
  EXPECT_TRUE(Out(4, 5));
  EXPECT_FALSE(Out(4, 4));
  EXPECT_GE(Now() - start, 40);
  EXPECT_EQ(ch().GetVariable(105), 2.0);
  EXPECT_EQ(ch().GetVariable(106), -1.0);
}

TEST_F(GenmMachineTest, ClampMacroDecidesAlone) {
  ManagedClamps();
  Macro(16, 1.0);
  EXPECT_EQ(genm().ExecM16(1, 0, 2), 0);
  EXPECT_EQ(ch().GetVariable(105), 5.0);
  EXPECT_FALSE(Out(4, 4));
  Macro(16, -1.0);
  EXPECT_EQ(genm().ExecM16(1, 0), 1);
}

// A clamp sequence for a move made inside another macro (SYS-M06's move to the change position)
// tells its own macro the axes and the value, then gives the caller's #105 and #106 back.
TEST_F(GenmMachineTest, ClampInsideAMacroKeepsThatMacrosParameters) {
  ch().ClearSlot(16);
  ch().Source(16).AddLine("[P30]=[P105]");
  ch().Source(16).AddLine("[P31]=[P106]");
  ch().Source(16).AddLine("[P100]=0");
  ASSERT_EQ(ch().CompileProgram(16, 2, 1), 0);
  for (int inMacro : {1, 0}) {
    SCOPED_TRACE(inMacro);
    PositionSetup::InMacro(ch(), inMacro);
    ch().SetVariable(105, 1.0);  // the tool SYS-M06 was called with
    ch().SetVariable(106, 7.0);
    EXPECT_EQ(genm().ExecM16(1, 2, -1, -1, -1, -1, 10000.0), 0);
    EXPECT_EQ(ch().GetVariable(30), 4.0);
    EXPECT_EQ(ch().GetVariable(31), 10000.0);
    EXPECT_EQ(ch().GetVariable(105), inMacro ? 1.0 : 4.0);
    EXPECT_EQ(ch().GetVariable(106), inMacro ? 7.0 : 10000.0);
  }
}

TEST_F(GenmMachineTest, PowerStartWaitingForInput30LeavesTheMachineNotReady) {
  LoadPlcPrograms();
  Gen(93, 0x100);
  Gen(94, 200);
  Gen(50, 1);
  RecordingDisplay::Installed().m_MainWindowReady = true;
  RunPowerStart();
  EXPECT_TRUE(Out(1, 4));
  EXPECT_FALSE(Out(1, 0));
  EXPECT_TRUE(Flag(6, 0));
  EXPECT_TRUE(Flag(6, 1));
  EXPECT_EQ(plc().GetLogicOption50(), 1u);
  RecordingDisplay::Installed().m_MainWindowReady = false;
}

TEST_F(GenmMachineTest, PowerStartMakesTheMachineReady) {
  LoadPlcPrograms();
  Gen(93, 0x100);
  In(3, 0);
  RunPowerStart();
  EXPECT_TRUE(Out(1, 4));
  EXPECT_TRUE(Out(1, 0));
}

TEST_F(GenmMachineTest, PowerStartIsInhibited) {
  LoadPlcPrograms();
  plc().SetFlagBit(41, 0, 1);
  genm().ExecM17A(1);  // on this thread: nothing may wait
  EXPECT_FALSE(Out(1, 4));
  plc().SetFlagBit(41, 0, 0);
  IsoChannelProbe::PlcScan(ch(0)).m_PlcProgramsLoaded = 0;
  genm().ExecM17A(1);
  EXPECT_FALSE(Out(1, 4));
}

// A drive network whose start failed: the power start switches nothing on and names on the band
// why, the missing station with its axis (or the start's own error when every station answered).
// The fault: the drives' enable came on, and the start went on to wait for drives that were not
// there; the operator read an alarm of another axis.
TEST_F(GenmMachineTest, PowerStartWithoutItsNetworkSwitchesNothingOnAndNamesTheMissingDrive) {
  LoadPlcPrograms();
  struct Case {
    int32_t error;
    const char* silent;
    const char* shown;
  };
  const Case cases[] = {{-1, "no answer from station 3 (Z)", "A53 no answer from station 3 (Z)"},
                        {-100, "", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    CncProbe::MLinkStartError() = c.error;
    std::snprintf(CncProbe::MLinkSilent(), sizeof CncProbe::MLinkSilent(), "%s", c.silent);
    RecordingDisplay::Installed().m_Shown.clear();
    RunPowerStart();
    EXPECT_FALSE(Out(1, 4));
    EXPECT_FALSE(Out(1, 0));
    const std::vector<std::string>& shown = RecordingDisplay::Installed().m_Shown;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].substr(0, c.shown ? std::string::npos : 1), c.shown ? c.shown : "A");
  }
  CncProbe::MLinkStartError() = 0;  // a network that started, or none: the power start runs
  CncProbe::MLinkSilent()[0] = 0;
  RunPowerStart();
  EXPECT_TRUE(Out(1, 4));
}

TEST_F(GenmMachineTest, PowerStopSwitchesTheDrivesOff) {
  ManagedClamps();
  for (int byte : {1}) plc().SetOutputByte(byte, 0x11);  // outputs 1.0 and 1.4
  plc().SetOutputBit(4, 4, 1);
  genm().ExecM17B(1);
  EXPECT_FALSE(Out(1, 0));
  EXPECT_FALSE(Out(1, 4));
  EXPECT_FALSE(Out(4, 4));
}

TEST_F(GenmMachineTest, RotaryTableWithoutClampInputIsNeverWaitedFor) {
  Gen(165, 1);
  Gen(168, 500);
  plc().SetOutputBit(3, 0, 1);
  plc().SetFmdBit(0, 4, 1);
  EXPECT_EQ(genm().StopAuxAxis(1, 0), 0);
  EXPECT_FALSE(Out(3, 0));
  EXPECT_FALSE(Fmd(0, 4));
}

TEST_F(GenmMachineTest, RotaryTableClampTimesOutWithoutConfirmation) {
  Gen(165, 1);
  Gen(168, 100);
  Gen(167, 20);
  In(4, 7);
  Start([this] { return genm().StopAuxAxis(1, 0); });
  EXPECT_EQ(Finish(), 1);
  EXPECT_TRUE(Out(3, 0));
  EXPECT_TRUE(Fmd(0, 4));
  In(5, 3);
  Start([this] { return genm().StopAuxAxis(1, 0); });
  EXPECT_EQ(Finish(), 0);
  EXPECT_FALSE(Fmd(0, 4));
}

TEST_F(GenmMachineTest, Tailstock) {
  EXPECT_EQ(genm().SetTailstock(1), 1);
  Gen(170, 1);
  plc().SetFlagBit(0, 4, 1);
  EXPECT_EQ(genm().SetTailstock(1), 1);
  plc().SetFlagBit(0, 4, 0);
  EXPECT_EQ(genm().SetTailstock(1), 0);
  EXPECT_TRUE(Out(3, 0));
}

TEST_F(GenmMachineTest, EmergencyResetLeavesTheEmergencyAndRestoresTheText) {
  g_CNC.SetEmergency(1);
  g_CNC.SetEmergencyText("DOOR");
  g_CNC.SetPendingMessage("pending");
  U(3) = 0x4003;
  plc().SetFlagBit(0, 7, 1);
  plc().SetFmdBit(2, 6, 1);
  Start([this] {
    genm().InternalEmergency();
    return 0;
  });
  FinishWithAcks();
  EXPECT_EQ(g_CNC.IsEmergency(), 0);
  EXPECT_STREQ(CncProbe::EmergencyText(), "   ** INTERNAL EMERGENCY **    ");
  EXPECT_STREQ(CncProbe::PendingMessage(), "");
  EXPECT_EQ(U(3), 0);
  EXPECT_FALSE(Flag(0, 7));
  EXPECT_FALSE(Fmd(2, 6));
}

TEST_F(GenmMachineTest, ResetWaitsForThePlcProgramToAcknowledge) {
  Start([this] {
    genm().ResetChannel(1);
    return 0;
  });
  RunUntil([] { return false; }, 50);
  EXPECT_FALSE(Done());
  EXPECT_EQ(plc().GetMFunctionValue(0), 1u);
  AckResetRequests();
  Finish();
}

// Regression: a PLC program that never acknowledges must not hold the resetting thread (the
// "Bios" thread in a power start) for ever.
TEST_F(GenmMachineTest, ResetWaitEndsOnNewEmergencyAbortAndStop) {
  struct Case {
    const char* name;
    std::function<void()> end;
  };
  const Case cases[] = {
      {"emergency", [] { g_CNC.SetEmergency(1); }},
      {"operator abort", [this] { In(19, 2); }},
      {"stop of the thread", [] { CncProbe::BiosStopRequest() = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_CNC.SetEmergency(0);
    In(19, 2, 0);
    CncProbe::BiosStopRequest() = 0;
    Start([this] {
      genm().ResetChannel(1);
      return 0;
    });
    RunUntil([] { return false; }, 30);
    EXPECT_FALSE(Done());
    c.end();
    Finish(100);
    plc().SetMFunctionStatus(0, 0);
  }
  CncProbe::BiosStopRequest() = 0;
}

TEST_F(GenmMachineTest, ProbeTypeDecidesWhetherAnythingRuns) {
  EXPECT_EQ(genm().TouchProbeMove(0, 1), 1);  // no probe
  Gen(175, 4);
  EXPECT_EQ(genm().TouchProbeMove(0, 1), 0);
  U(323) = 1;
  Gen(175, 0);
  genm().TouchProbeMove(0, 1);
  EXPECT_EQ(U(323), 0);  // the capture is disarmed in every case
}

TEST_F(GenmMachineTest, ProbeWithHandshakeThatNeverAnswersIsNotReady) {
  Gen(175, 2);
  int start = Now();
  Start([this] { return genm().TouchProbeMove(0, 1); });
  RunUntil([this] { return Flag(22, 6); }, 10);
  EXPECT_TRUE(Flag(22, 6));
  EXPECT_EQ(Finish(), 2);
  EXPECT_GE(Now() - start, 3000);
  EXPECT_FALSE(Flag(22, 6));
}

TEST_F(GenmMachineTest, ProbeWithDroppedStatusInputFaults) {
  Gen(175, 2);
  Gen(176, 10);
  Gen(177, 0);
  plc().SetFlagBit(22, 7, 1);
  In(10, 1);  // ready, but the second status input is clear
  Start([this] { return genm().TouchProbeMove(0, 1); });
  EXPECT_EQ(Finish(), 3);
}

}  // namespace
