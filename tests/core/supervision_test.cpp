// Machine supervision of the "Bios" thread: alarms, warnings, panel functions and the waits
// on the clamp buttons.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "io/can/CAN_Module.h"
#include "motion/AXES_Module.h"
#include "tests/core/genm_rig.h"
#include "tests/core/CncProbe.h"
#include "tests/io/plc/PlcProbe.h"
#include "tests/iso/IsoChannelProbe.h"

namespace {

class SupervisionTest : public GenmRig {
 protected:
  void SetUp() override {
    GenmRig::SetUp();
    g_CNC.SetAxisLetters();
    RecordingDisplay::Installed().m_MainWindowReady = true;
    CncProbe::SupervisionEnable() = 1;
    g_CNC.Iso().SetCurrentChannel(1);
  }
  void TearDown() override {
    RecordingDisplay::Installed().m_MainWindowReady = false;
    GenmRig::TearDown();
  }

  std::vector<std::string>& Shown() { return RecordingDisplay::Installed().m_Shown; }
  void Turn() { g_CNC.SuperviseMachine(); }
};

TEST_F(SupervisionTest, CanErrorsRaiseTheFirstAlarmOfTheirOrder) {
  struct Case {
    uint16_t bus1, bus2;
    const char* alarm;
  };
  const Case cases[] = {
      {0x40 | 0x2000, 0, "A19 "}, {0x40, 0x2000, "A20 "}, {0x400 | 0x800, 0, "A12 "},
      {0, 0x800, "A15 "},         {0x02, 0x40, "A4 "},    {0x100, 0x200, "A2 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alarm);
    Shown().clear();
    CncProbe::CanAlarmLatch() = 0;
    EXPECT_TRUE(g_CNC.SuperviseCanBits(c.bus1, c.bus2));
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], c.alarm);
    EXPECT_TRUE(Flag(0, 7));
  }
  EXPECT_FALSE(g_CNC.SuperviseCanBits(0x01, 0x80));  // bits outside the mask
}

TEST_F(SupervisionTest, LatchedCanAlarmIsShownOnceButSetsF8EveryTurn) {
  EXPECT_TRUE(g_CNC.SuperviseCanBits(0, 0x200));
  EXPECT_EQ(Shown(), std::vector<std::string>{"A7 "});
  for (int turn = 0; turn < 3; ++turn) {
    plc().SetFlagBit(0, 7, 0);
    EXPECT_TRUE(g_CNC.SuperviseCanBits(0, 0x200));
    EXPECT_TRUE(Flag(0, 7));
  }
  EXPECT_EQ(Shown().size(), 1u);
  // The alarms of hardware and configuration come back on every turn.
  g_CNC.SuperviseCanBits(0x400, 0);
  g_CNC.SuperviseCanBits(0x400, 0);
  EXPECT_EQ(Shown().size(), 3u);
}

TEST_F(SupervisionTest, CanInitErrorOfTheModuleStopsTheTurn) {
  g_CNC.Can().InitError = 1;
  g_CNC.SetEmergency(1);
  U(3) = 1;
  Turn();
  EXPECT_EQ(Shown(), std::vector<std::string>{"A19 "});
}

TEST_F(SupervisionTest, EmergencyAlarmByCause) {
  struct Case {
    int32_t cause;
    const char* alarm;
  };
  const Case cases[] = {{1, "A8 "},        {2, "A9 "},        {11, "A11 X"},
                        {12, "A11 Y"},     {0x4003, "A36 "},  {0x103, "A30 "},
                        {0x8003, "A37 Z"}, {0x10000, "A38 "}, {0x2000 | 0x400, "A32 "}};
  U(188) = 2;
  g_CNC.SetEmergency(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alarm);
    Shown().clear();
    U(3) = c.cause;
    Turn();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], c.alarm);
  }
}

TEST_F(SupervisionTest, AxisFaultOutranksTheCause) {
  g_CNC.SetEmergency(1);
  U(3) = 1;
  g_CNC.Axes().SetAxisFault(2);
  Turn();
  EXPECT_EQ(Shown(), std::vector<std::string>{"A10 Z"});
}

TEST_F(SupervisionTest, EmergencyWithoutCauseShowsTheEmergencyText) {
  g_CNC.SetEmergency(1);
  g_CNC.SetEmergencyText("STOP");
  Turn();
  EXPECT_EQ(Shown(), std::vector<std::string>{"A-1 STOP"});
}

// A program's messages reach the line in their order, none lost: a text set before the next
// turn showed the one before it still enters the list ("HOLES DONE 8" was overwritten by the
// DSP that followed it); once shown, a text is not queued again; an empty text drops them.
TEST_F(SupervisionTest, PendingMessagesAreShownInTheirOrderNoneLost) {
  g_CNC.SetPendingMessage("HOLES DONE 7");
  Turn();
  g_CNC.SetPendingMessage("HOLES DONE 8");
  g_CNC.SetPendingMessage("BOLT CIRCLE READY");
  Shown().clear();
  Turn();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"W-1 HOLES DONE 8", "W-1 BOLT CIRCLE READY"}));
  g_CNC.SetPendingMessage("NEXT");
  Shown().clear();
  Turn();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"W-1 NEXT"}));
  g_CNC.SetPendingMessage("LOST ON PURPOSE");
  g_CNC.SetPendingMessage("");
  Shown().clear();
  Turn();
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SupervisionTest, ParametersDeletedOutranksEverything) {
  CncProbe::ParamsReset() = 1;
  g_CNC.Can().InitError = 1;
  Turn();
  EXPECT_EQ(Shown(), std::vector<std::string>{"A18 "});
}

TEST_F(SupervisionTest, NothingIsShownBeforeTheMainWindow) {
  RecordingDisplay::Installed().m_MainWindowReady = false;
  g_CNC.Can().InitError = 1;
  Turn();
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SupervisionTest, EveryFmdBitOffersItsWarning) {
  for (int n = 0; n < 24; ++n) {
    SCOPED_TRACE(n);
    Shown().clear();
    for (int k = 0; k < 8 * PLC_FMD_BYTES; ++k) plc().SetFmdBit(k / 8, k % 8, 0);
    plc().SetFmdBit(n / 8, n % 8, 1);
    Turn();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].substr(0, Shown()[0].find(' ')), std::string(1, 'W') + std::to_string(n));
  }
}

TEST_F(SupervisionTest, WarningsAreOfferedInTheirOrder) {
  plc().SetFmdBit(0, 0, 1);
  plc().SetFmdBit(2, 3, 1);
  plc().SetFmdBit(2, 6, 1);
  g_CNC.Reference().warningAxis = 1;
  Turn();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"W19 ", "W0 ", "W22 Y"}));
}

TEST_F(SupervisionTest, ProtectionWarningIsClearedWhenItsBitGoes) {
  plc().SetFmdBit(0, 6, 1);
  Turn();
  int cleared = RecordingDisplay::Installed().m_LinesCleared;
  plc().SetFmdBit(0, 6, 0);
  Turn();
  EXPECT_GT(RecordingDisplay::Installed().m_LinesCleared, cleared);
  EXPECT_EQ(CncProbe::ProtectionWarningLatch(), 0);
}

TEST_F(SupervisionTest, DoorInputByGen95) {
  Gen(95, 1);
  In(3, 6);
  ch(1).CycleStart();
  ch(2).CycleStart();
  Turn();
  EXPECT_EQ(ch(1).IsCycleStarted(), 0);
  EXPECT_EQ(ch(2).IsCycleStarted(), 0);

  Gen(95, 0);
  plc().SetFlagBit(1, 7, 1);
  plc().SetFlagBit(0, 4, 1);
  Turn();
  EXPECT_EQ(U(3), 0x4003);
  EXPECT_TRUE(Flag(0, 7));
}

TEST_F(SupervisionTest, SpindleRequestIsTakenOnce) {
  SpindleOnAxis3(4);
  U(189) = 1;
  Start([this] {
    Turn();
    return 0;
  });
  Finish();
  EXPECT_TRUE(Flag(2, 4));  // position mode
  EXPECT_EQ(U(189), 0);
}

TEST_F(SupervisionTest, ToggleClampButtonUnclampsAndClamps) {
  Gen(93, 16);
  Gen(135, 1);
  In(2, 7);
  Turn();
  EXPECT_TRUE(Out(2, 4));  // unclamped
  Turn();
  EXPECT_TRUE(Out(2, 4));
  In(2, 7, 0);
  Turn();
  EXPECT_FALSE(Out(2, 4));
}

// Regression: the wait on a held clamp button must end on an emergency or an abort instead of
// holding the "Bios" thread (alarms, LED bar, events) for as long as the button is held.
TEST_F(SupervisionTest, HeldClampButtonWaitEndsOnEmergencyAndAbort) {
  struct Case {
    const char* name;
    std::function<void()> end;
  };
  const Case cases[] = {
      {"released", [this] { In(2, 7, 0); }},
      {"emergency", [] { g_CNC.SetEmergency(1); }},
      {"operator abort", [this] { In(19, 2); }},
      {"supervision stopped", [] { g_CNC.StopMachineCycle(); }},
      {"thread stop", [] { CncProbe::BiosStopRequest() = 1; }},
  };
  Gen(93, 8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_CNC.SetEmergency(0);
    CncProbe::SupervisionEnable() = 1;
    CncProbe::BiosStopRequest() = 0;
    In(19, 2, 0);
    In(2, 7);
    Start([this] {
      Turn();
      return 0;
    });
    // In the wait on the held button (its only tick wait): it does not end by itself.
    while (krn::TickWaiterCount() < 1 && !Done()) std::this_thread::yield();
    EXPECT_FALSE(Done());
    c.end();
    Finish(10);
  }
  CncProbe::BiosStopRequest() = 0;
}

struct BiosTurn {
  static unsigned Run(void* arg) {
    g_CNC.SuperviseMachine();
    static_cast<std::atomic<bool>*>(arg)->store(true);
    return 0;
  }
};

// Regression: the wait yields to the kernel on each poll, so a suspend takes effect in it.
TEST_F(SupervisionTest, HeldClampButtonWaitYields) {
  Gen(93, 8);
  In(2, 7);
  std::atomic<bool> ended{false};
  HANDLE t = krn::CreateNamedThread("Bios", 0, 0, &BiosTurn::Run, &ended, false);
  while (krn::TickWaiterCount() < 1 && !ended.load()) std::this_thread::yield();  // in the wait
  ASSERT_FALSE(ended.load());
  SuspendThread(t);
  ASSERT_TRUE(krn::WaitForSuspended(t));  // the next yield stops it
  In(2, 7, 0);
  EXPECT_FALSE(ended.load());  // stopped: it cannot see the release until resumed
  ResumeThread(t);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(ended.load());
  CloseHandle(t);
}

}  // namespace
