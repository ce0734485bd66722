// Faults on the running machine: a limit switch hit during a move, the emergency chain opened
// during a run, a drive alarm raised by a servo drive, and the run after the reset of each.
//
// The moves are relative to where the axes stand, so the tests run on a homed machine or not.
// Each fault is checked from the operator's side: the run's result, the axis standing still short
// of its target, and the message line; then the operator's way back, and the next program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/app/E2eOperator.h"

namespace {

using e2e::Machine;
using e2e::RunningMachine;

constexpr int kAxisX = 0;
constexpr int kAxisY = 1;
constexpr int kStationY = 2;
constexpr double kInPosition = 0.05;  // the drives' in-position band (AXIS 18), mm

// C:\ISO\<name> of the machine root.
void WriteProgram(const std::string& name, const std::string& text) {
  std::ofstream out(Machine().Root() + "/C/ISO/" + name, std::ios::binary);
  out << text;
}

// One axis moved by a distance from where it stands; no M30, which would rewind the program
// and wait for the next cycle start.
std::string RelativeMove(char letter, double distance, double feed) {
  char text[120];
  std::snprintf(text, sizeof text, "G91 G1 %c%.3f F%.0f\nG90\n", letter, distance, feed);
  return text;
}

// Compiles the program and gives the cycle start; then waits until the axis has left where it
// stood (by 0.2 mm), so that the fault comes during the move.
bool StartAndWaitMoving(const std::string& name, int axis) {
  double from = Machine().SimPosition(axis);
  if (!RunningMachine::Compile(name) || !RunningMachine::CycleStart()) return false;
  return RunningMachine::WaitFor(
      [&] { return std::fabs(Machine().SimPosition(axis) - from) > 0.2; }, 60.0);
}

// The axis no longer moves: two readings a tenth of a second apart agree.
bool StandsStill(int axis) {
  return RunningMachine::WaitFor(
      [&] {
        double before = Machine().SimPosition(axis);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return std::fabs(Machine().SimPosition(axis) - before) < 1e-3;
      },
      30.0);
}

bool LineShows(const std::string& text) {
  return RunningMachine::WaitFor([&] { return g_MainFrame.GetMessageLine() == text; }, 30.0);
}

// The operator's way back from an emergency: the chain closed (the PLC sees it), the reset, the
// power start.
void RecoverFromEmergency() {
  ASSERT_NO_FATAL_FAILURE(e2e::CloseChainResetAndPowerStart());
  EXPECT_EQ(g_MainFrame.GetMessageLine(), "");
}

// After a fault the machine runs a program again: a short move ends where it was programmed.
// The channel then stays in its run after the last block; the abort mark (flag 4.6) ends it.
void ExpectNextProgramRuns(int axis, char letter, double distance) {
  double from = RunningMachine::Position(axis);
  WriteProgram("NEXT.ISO", RelativeMove(letter, distance, 1200));
  ASSERT_TRUE(RunningMachine::Compile("NEXT.ISO"));
  ASSERT_TRUE(RunningMachine::CycleStart());
  EXPECT_TRUE(RunningMachine::WaitFor([&] {
    return std::fabs(RunningMachine::Position(axis) - (from + distance)) <= kInPosition;
  })) << RunningMachine::Position(axis) << " instead of " << from + distance << "; "
      << RunningMachine::EmergencyState();
  EXPECT_TRUE(StandsStill(axis));
  g_CNC.Plc().SetFlagBit(4, 6, 1);
  EXPECT_NE(RunningMachine::WaitRunEnd(30.0), -1);
}

class E2eFaults : public e2e::MachineUpTest {};

// A limit switch tripped early (its cam set 3 mm ahead of the axis) stops the move there: the
// run ends with result 10, the axis stands on the switch short of its target and the operator
// reads "W024 - Limit Switch active". With the cam back in place the warning goes and the next
// program runs.
TEST_F(E2eFaults, LimitSwitchHitDuringAMoveStopsTheAxisAndShowsTheWarning) {
  const hw::SimAxisSettings x = hw::DefaultSimMachineSettings().axis[kAxisX];
  const double start = Machine().SimPosition(kAxisX);
  Machine().Sim().Axes().SetLimitSwitches(kAxisX, x.negativeLimit, start + 3.0);
  WriteProgram("LIMIT.ISO", RelativeMove('X', 10.0, 600));
  EXPECT_EQ(RunningMachine::RunProgram("LIMIT.ISO"), e2e::kResultLimit)
      << RunningMachine::EmergencyState();
  EXPECT_FALSE(RunningMachine::Emergency()) << RunningMachine::EmergencyState();
  EXPECT_TRUE(StandsStill(kAxisX));
  EXPECT_GE(Machine().SimPosition(kAxisX), start + 3.0);
  EXPECT_LT(Machine().SimPosition(kAxisX), start + 10.0 - 1.0);
  EXPECT_TRUE(g_CNC.Axes().IsAnyAxisOnLimit());
  EXPECT_TRUE(LineShows("W024 - Limit Switch active")) << g_MainFrame.GetMessageLine();

  Machine().Sim().Axes().SetLimitSwitches(kAxisX, x.negativeLimit, x.positiveLimit);
  EXPECT_TRUE(RunningMachine::WaitFor([] { return g_CNC.Axes().IsAnyAxisOnLimit() == 0; }));
  EXPECT_TRUE(LineShows("")) << g_MainFrame.GetMessageLine();
  ExpectNextProgramRuns(kAxisX, 'X', -5.0);
}

// The emergency chain opened during a move: the run ends with result 9, the axis stops short of
// its target, the alarm of the emergency input is on the line ("A009 - General Emergency").
// After the chain is closed, the reset and the power start, the next program runs.
TEST_F(E2eFaults, EmergencyInputStopsTheRunWithResult9) {
  const double start = Machine().SimPosition(kAxisX);
  WriteProgram("EMERG.ISO", RelativeMove('X', 15.0, 600));
  ASSERT_TRUE(StartAndWaitMoving("EMERG.ISO", kAxisX));
  Machine().Sim().SetEmergencyChain(false);
  EXPECT_EQ(RunningMachine::WaitRunEnd(60.0), e2e::kResultEmergency);
  EXPECT_TRUE(RunningMachine::Emergency());
  EXPECT_TRUE(StandsStill(kAxisX));
  EXPECT_LT(Machine().SimPosition(kAxisX), start + 15.0 - 1.0);
  EXPECT_TRUE(LineShows("A009 - General Emergency")) << g_MainFrame.GetMessageLine();

  RecoverFromEmergency();
  ExpectNextProgramRuns(kAxisX, 'X', -5.0);
}

// An overcurrent in Y's drive during a move: the drive switches its servo off, the operator
// reads the drive's alarm with the axis letter ("ML - Overcurrent", "Y (A.10)") and the run ends
// in emergency. With the alarm gone, the reset and the power start bring the drive back and the
// next program moves Y again.
TEST_F(E2eFaults, DriveAlarmShowsItsAlarmWithTheAxisLetter) {
  hw::SimServoDrive* drive = Machine().Sim().Drive(kStationY);
  ASSERT_NE(drive, nullptr);
  const double start = Machine().SimPosition(kAxisY);
  WriteProgram("DRIVE.ISO", RelativeMove('Y', 15.0, 600));
  ASSERT_TRUE(StartAndWaitMoving("DRIVE.ISO", kAxisY));
  drive->RaiseAlarm(0x10);
  EXPECT_TRUE(LineShows("Y (A.10): ML - Overcurrent")) << g_MainFrame.GetMessageLine();
  EXPECT_EQ(RunningMachine::WaitRunEnd(60.0), e2e::kResultEmergency);
  EXPECT_FALSE(drive->IsServoOn());
  EXPECT_TRUE(StandsStill(kAxisY));
  EXPECT_LT(Machine().SimPosition(kAxisY), start + 15.0 - 1.0);

  drive->RaiseAlarm(0);
  RecoverFromEmergency();
  EXPECT_TRUE(drive->IsServoOn());
  ExpectNextProgramRuns(kAxisY, 'Y', -5.0);
}

}  // namespace
