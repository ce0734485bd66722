// The two-channel machine end to end (scripts/two_channel_root.sh on a fresh root): the rotary
// table A on ISO 2, turned by ISO 2's PLC program at the request of ROTARY.ISO on ISO 1.
//
// The tests run in the order written: the homing, then the demo program from a panel cycle start,
// then ISO 1 alone again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "tests/app/E2eOperator.h"
#include "ui/menu/ServiceScreen.h"

namespace {

using namespace e2e;

constexpr int kTable = 4;             // machine axis 4, A, the first axis of ISO 2
constexpr double kInPosition = 0.05;  // the drives' in-position band (AXIS 18)

// The shipped root made into the two-channel machine before the controller reads it.
const bool kPrepared = [] {
  PrepareRootBeforeStart() = [](const std::string& root) {
    const std::string cmd = std::string("bash '") + cnc_test::SourceDir() +
                            "/scripts/two_channel_root.sh' '" + root + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  };
  return true;
}();

IsoChannel& Iso2() { return g_CNC.Iso().Channel(2); }

class E2eTwoChannel : public MachineUpTest {};

// ISO 2 has its axis, its thread and its PLC program running; A stands where it was powered on.
TEST_F(E2eTwoChannel, SecondChannelIsUp) {
  EXPECT_EQ(Iso2().GetAxisCount(), 2);
  EXPECT_EQ(Iso2().GetMachineAxis(0), kTable);
  EXPECT_TRUE(Iso2().HasThread());
  EXPECT_TRUE(RunningMachine::WaitFor([] { return Iso2().ArePlcProgramsLoaded(); }, 30.0));
  EXPECT_TRUE(Iso2().IsPlcEnabled());
  EXPECT_TRUE(Iso2().IsMacroLoaded(-1));  // SYS-PLC-2
  EXPECT_EQ(g_CNC.Axes().FindAxisOwnerChannel(kTable), 2);
  EXPECT_NEAR(RunningMachine::Position(kTable), 0.0, kInPosition);
}

TEST_F(E2eTwoChannel, HomingFromTheMainMenu) {
  ASSERT_TRUE(RunningMachine::WaitFor([] { return RunningMachine::CurrentScreenIs<ServiceScreen>(); }, 10.0));
  ASSERT_TRUE(ConfirmHomingFromMainMenu(10.0));
  ASSERT_TRUE(RunningMachine::WaitHomingEnd(90.0)) << RunningMachine::EmergencyState();
  ASSERT_TRUE(RunningMachine::WaitFor([] { return RunningMachine::CurrentScreenIs<ManualScreen>(); }, 10.0));
  ASSERT_TRUE(EscapeManualScreen());
  RunningMachine::OnGuiThread([] { g_MainFrame.SetMainMenuSoftKeys(); });
}

// ROTARY.ISO on ISO 1 asks for A at 90, then at 180 degrees; ISO 2 turns the table each time and
// ISO 1 goes on only when the turn is done. The path, watched on the simulated machine: X comes
// from its home at 490 to 100, waits there for A at 90, goes to 200 and only then asks for the
// second turn, waits at 200 for A at 180 and goes back to 100.
TEST_F(E2eTwoChannel, RotaryProgramTurnsTheTableOnIso2) {
  ASSERT_TRUE(RunningMachine::AxesHomed());
  IsoChannel& iso1 = RunningMachine::Iso1();
  ASSERT_TRUE(RunningMachine::Compile("ROTARY.ISO"));
  ASSERT_TRUE(RunningMachine::CycleStart());
  bool atFirst = false, at90 = false, atSecond = false, at180 = false;
  bool leftFirstEarly = false, leftSecondEarly = false;
  double aWhenAtSecond = -1.0;  // A when X first stood at 200
  const bool ended = RunningMachine::WaitFor(
      [&] {
        const double a = Machine().SimPosition(kTable), x = Machine().SimPosition(0);
        if (!atFirst && std::fabs(x - 100.0) < kInPosition) atFirst = true;
        if (std::fabs(a - 90.0) < kInPosition) at90 = true;
        if (std::fabs(a - 180.0) < kInPosition) at180 = true;
        if (atFirst && !at90 && x > 100.0 + 1.0) leftFirstEarly = true;
        if (at90 && !atSecond && std::fabs(x - 200.0) < kInPosition) {
          atSecond = true;
          aWhenAtSecond = a;
        }
        if (atSecond && !at180 && x < 200.0 - 1.0) leftSecondEarly = true;
        return RunningMachine::AtProgramEnd() || iso1.IsProgramActive() == 0;
      },
      120.0);
  ASSERT_TRUE(ended) << "the program did not end";
  EXPECT_TRUE(RunningMachine::AtProgramEnd()) << "result " << iso1.GetResult();
  EXPECT_TRUE(atFirst && at90 && atSecond && at180)
      << atFirst << at90 << atSecond << at180;
  EXPECT_FALSE(leftFirstEarly) << "ISO 1 went on before ISO 2 had turned the table to 90";
  EXPECT_FALSE(leftSecondEarly) << "ISO 1 went on before ISO 2 had turned the table to 180";
  // The second turn is asked for after the move to 200: A had not gone far from 90 by then (the
  // margin covers a late look of this thread at a loaded host; A turns at most 167 degrees/s).
  EXPECT_LT(aWhenAtSecond, 120.0);
  EXPECT_NEAR(RunningMachine::Position(kTable), 180.0, kInPosition);
  EXPECT_NEAR(Machine().SimPosition(kTable), 180.0, kInPosition);
  EXPECT_FALSE(RunningMachine::PlcFlag(30, 0));  // flag 241: the request taken
  EXPECT_NEAR(RunningMachine::Position(0), 100.0, kInPosition);
  EXPECT_EQ(RunningMachine::EndRun(), kResultEnded);
}

// ISO 1 stays the operator's channel: a program of its own runs as before, A stays where ISO 2
// left it.
TEST_F(E2eTwoChannel, Iso1RunsAloneAfterwards) {
  ASSERT_TRUE(RunningMachine::Compile("DRILLING.ISO"));
  ASSERT_TRUE(RunningMachine::CycleStart());
  IsoChannel& iso1 = RunningMachine::Iso1();
  ASSERT_TRUE(RunningMachine::WaitFor(
      [&] {
        if (RunningMachine::HeldBeforeEnd()) RunningMachine::Restart();
        return RunningMachine::AtProgramEnd() || iso1.IsProgramActive() == 0;
      },
      300.0));
  EXPECT_TRUE(RunningMachine::AtProgramEnd()) << "result " << iso1.GetResult();
  EXPECT_EQ(RunningMachine::EndRun(), kResultEnded);
  EXPECT_NEAR(Machine().SimPosition(kTable), 180.0, kInPosition);
}

}  // namespace
