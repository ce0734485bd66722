// Compensation tables of the axes: reading the files in C:\PAR, and the terms that the tick
// computes from them and adds to the measured positions.
#include <gtest/gtest.h>

#include <string>

#include "motion/AxisSettings.h"
#include "motion/channel/CompensationFile.h"
#include "platform/kernel/files.h"
#include "tests/core/CncProbe.h"
#include "tests/motion/axes_driver.h"

namespace axes_test {
namespace {

class CompensationTableTest : public AxesDriver {
 protected:
  void SetUp() override {
    AxesDriver::SetUp();
    _mkdir("C:\\PAR");
    _mkdir("C:\\SYS");
  }

  // The start-up log's bytes; "" when there is none.
  static std::string StartUpLog() {
    return ManualClockMachine::ReadMachineFile("C:\\SYS\\CNC_STARTUP.LOG", false).value_or("");
  }

  // The compensation mask of the axis, as the AXIS parameters apply it: the tables are read first.
  void ApplyMask(int32_t axis, int32_t mask) {
    SetAxisParameter(axis, 49, mask);
    axes().SetAxisParam(axis, axs::COMPENSATIONS, mask);
  }

  // Axis 0 started with its correction taken at once (AXIS 53 step 1), the table `path` holding
  // `text` applied by `mask`, and referenced.
  void TableApplied(const char* path, const std::string& text, int32_t mask) {
    SetAxisParameter(0, 53, 1.0);
    Start();
    WriteText(path, text);
    ApplyMask(0, mask);
    axes().EnableSoftLimits(1);
  }

  const MotionAxisRecord& record(int32_t axis) { return channel().Axis(axes().GetAxisSlot(axis)); }

  void MoveTo(int32_t axis, double target) {
    ASSERT_EQ(axes().MoveAxis(axis, 6000.0, 0.0, 0.0, target, -1, 0), 1);
    RunToStandstill(axis);
  }
};

std::string Lines(int32_t n) {
  std::string text;
  for (int32_t i = 0; i < n; ++i) text += std::to_string(i) + ";0.001\n";
  return text;
}

TEST_F(CompensationTableTest, PitchErrorFileLimitsAndEnds) {
  Start();
  struct Case {
    const char* what;
    std::string text;
    int32_t count;
    int32_t direction;
  } cases[] = {
      {"600 lines", Lines(600), 500, 1},
      {"third line without a semicolon", "0;0\n10;0.01\n20 0.02\n30;0.03\n", 2, 1},
      {"one line", "0;0.01\n", 0, 0},
      {"empty", "", 0, 0},
      {"an empty line after ten points", Lines(10) + "\n" + "20;0.001\n", 10, 1},
      // No direction to search the table in: the points are kept, no correction follows.
      {"equal first positions", "5;0.01\n5;0.02\n10;0.03\n", 3, 0},
  };
  for (const Case& c : cases) {
    WriteText("C:\\PAR\\0AXEPERR.TXT", c.text);
    axes().LoadAxePerr(0);
    EXPECT_EQ(axes().GetPitchErrorCount(0), c.count) << c.what;
    EXPECT_EQ(record(0).Pitch.Direction, c.direction) << c.what;
  }
}

// The file holds programmed coordinates; the table keeps machine coordinates.
TEST_F(CompensationTableTest, PositionsAreShiftedByThePresetOffsetWhenRead) {
  Start();
  axes().PresetAxisPosition(0, 5.0);  // machine 0 reads 5
  WriteText("C:\\PAR\\0AXEPERR.TXT", "0;0.01\n10;0.02\n");
  axes().LoadAxePerr(0);
  ASSERT_EQ(axes().GetPitchErrorCount(0), 2);
  EXPECT_DOUBLE_EQ(record(0).Pitch.Position[0], -5.0);
  EXPECT_DOUBLE_EQ(record(0).Pitch.Position[1], 5.0);
  EXPECT_EQ(record(0).Pitch.Direction, 1);

  // Map 1 of axis 0 follows machine axis 2 (AXIS 125 = 3) and takes axis 2's offset.
  axes().PresetAxisPosition(2, -3.0);
  SetAxisParameter(0, 125, 3.0);
  WriteText("C:\\PAR\\0AXEMAP1.TXT", "0;0.01\n10;0.02\n");
  axes().LoadAxeMap(0);
  EXPECT_EQ(record(0).MapSource[0], 1 + axes().GetAxisSlot(2));
  EXPECT_EQ(record(0).Map[0].Count, 2);
  EXPECT_DOUBLE_EQ(record(0).Map[0].Position[0], 3.0);
  EXPECT_EQ(record(0).Map[1].Count, 0);  // no source named for map 2
}

// Regression: a decimal comma used to read as 0.0 and went into the table unnoticed.
TEST_F(CompensationTableTest, ValueThatIsNotANumberIsAnErrorForItsLineAndIsReported) {
  Start();
  WriteText("C:\\PAR\\1AXEPERR.TXT", "0;0.01\n10;0,02\n20;0.03\n");
  ApplyMask(1, 1);
  ASSERT_EQ(axes().GetPitchErrorCount(1), 2);
  EXPECT_DOUBLE_EQ(record(1).Pitch.Position[1], 20.0);
  EXPECT_DOUBLE_EQ(record(1).Pitch.Error[1], 0.03);
  EXPECT_NE(StartUpLog().find("C:\\PAR\\1AXEPERR.TXT: line 2 is not two numbers"),
            std::string::npos)
      << StartUpLog();
  EXPECT_STREQ(CncProbe::PendingMessage(), "Compensation file error: 1AXEPERR.TXT");

  // The channel's reader tells the line; text after a number is no number either.
  WriteText("C:\\PAR\\1AXEPERR.TXT", "0;0.01\n5x;0.02\n");
  EXPECT_EQ(channel().ReadPitchErrorFile(axes().GetAxisSlot(1), "C:\\PAR\\1AXEPERR.TXT", 0.0), 2);
  EXPECT_EQ(axes().GetPitchErrorCount(1), 0);
}

// Regression: a missing table the axis asks for was taken silently as no compensation.
TEST_F(CompensationTableTest, MissingFileIsReportedWhenItsTableIsSwitchedOn) {
  Start();
  EXPECT_EQ(channel().ReadThermalFile(axes().GetAxisSlot(2), "C:\\PAR\\2AXETCMP.TXT"),
            COMP_FILE_MISSING);
  ApplyMask(2, 0);  // nothing asked for: nothing to report
  EXPECT_EQ(StartUpLog().find("2AXE"), std::string::npos);
  ApplyMask(2, 2);  // thermal table on
  EXPECT_NE(StartUpLog().find("C:\\PAR\\2AXETCMP.TXT not found"), std::string::npos);
  EXPECT_EQ(StartUpLog().find("2AXEPERR"), std::string::npos);
  EXPECT_STREQ(CncProbe::PendingMessage(), "Compensation file error: 2AXETCMP.TXT");
}

// Ascending points 0, 100, 200 with errors 0, 0.01, 0.03.
TEST_F(CompensationTableTest, PitchErrorTermFollowsTheSetPoint) {
  TableApplied("C:\\PAR\\0AXEPERR.TXT", "0;0\n100;0.01\n200;0.03\n", 1);
  const struct {
    double position, term;
  } cases[] = {{150.0, 0.02}, {250.0, 0.03}, {-10.0, 0.0}, {50.0, 0.005}};
  for (const auto& c : cases) {
    MoveTo(0, c.position);
    EXPECT_NEAR(axes().GetPitchErrorCorrection(0), -c.term, 1e-12) << c.position;
    // The measured position carries the term; the drive was sent the set-point less it.
    EXPECT_NEAR(axes().GetAxisActualPosition(0), c.position, 0.0011) << c.position;
  }
  // Not referenced: the term returns to 0.
  axes().EnableSoftLimits(0);
  MoveTo(0, 150.0);
  EXPECT_EQ(axes().GetPitchErrorCorrection(0), 0.0);
}

TEST_F(CompensationTableTest, DescendingTableIsSearchedMirrored) {
  TableApplied("C:\\PAR\\0AXEPERR.TXT", "100;0.01\n0;0.02\n-100;0.04\n", 1);
  EXPECT_EQ(record(0).Pitch.Direction, -1);
  MoveTo(0, -50.0);
  EXPECT_NEAR(axes().GetPitchErrorCorrection(0), -0.03, 1e-12);
  MoveTo(0, -150.0);  // beyond the last (lowest) point
  EXPECT_NEAR(axes().GetPitchErrorCorrection(0), -0.04, 1e-12);
  MoveTo(0, 150.0);  // before the first
  EXPECT_EQ(axes().GetPitchErrorCorrection(0), 0.0);
}

// Step 0.001 per tick: a target of 0.01 is reached after 10 ticks; without the reference the
// term goes back to 0 at the same rate.
TEST_F(CompensationTableTest, DeviationTermRampsAndDecaysWhileNotReferenced) {
  SetAxisParameter(0, 53, 0.001);
  Start();
  ApplyMask(0, 4);
  axes().EnableSoftLimits(1);
  input.plcAxisWord2[0] = -10000;  // x -0.000001 = 0.01
  Ticks(9);
  EXPECT_NEAR(axes().GetCorrectionTermD(0), -0.009, 1e-12);
  Tick();
  EXPECT_DOUBLE_EQ(axes().GetCorrectionTermD(0), -0.01);
  Ticks(5);
  EXPECT_DOUBLE_EQ(axes().GetCorrectionTermD(0), -0.01);
  axes().EnableSoftLimits(0);
  Ticks(5);
  EXPECT_NEAR(axes().GetCorrectionTermD(0), -0.005, 1e-12);
  Ticks(5);
  EXPECT_EQ(axes().GetCorrectionTermD(0), 0.0);
}

// The thermal term has the opposite sign of the table value; the getter negates it again.
TEST_F(CompensationTableTest, ThermalTermIsTheNegatedTableValue) {
  TableApplied("C:\\PAR\\0AXETCMP.TXT", "0;0\n100;0.05\n", 2);
  input.plcAxisWord1[0] = 500;  // tenths: 50.0
  Ticks(2);
  EXPECT_NEAR(record(0).ThermalTerm, -0.025, 1e-12);
  EXPECT_NEAR(axes().GetCorrectionTermC(0), 0.025, 1e-12);
  EXPECT_NEAR(axes().GetAxisCompensationSum(0), -0.025, 1e-12);
  EXPECT_NEAR(axes().GetCorrectionTotal(0), 0.025, 1e-12);
  // Handed to the kinematics as a tool length instead of entering the position: the total of
  // the table terms still holds it.
  ApplyMask(0, 2 | 8);
  Tick();
  EXPECT_NEAR(axes().GetFlaggedCorrectionTermC(0), 0.025, 1e-12);
  EXPECT_EQ(axes().GetAxisCompensationSum(0), 0.0);
  EXPECT_NEAR(axes().GetCorrectionTotal(0), 0.025, 1e-12);
}

// Closed loop: a reversal towards negative builds the term up to the backlash at the step rate;
// reversing again takes it back to 0.
TEST_F(CompensationTableTest, ClosedLoopBacklashFollowsTheDirectionOfTheSetPoint) {
  SetAxisParameter(0, 50, 0.02);    // backlash
  SetAxisParameter(0, 53, 0.0005);  // step
  Start();
  MoveTo(0, 10.0);
  EXPECT_EQ(record(0).BacklashTerm, 0.0);
  ASSERT_EQ(axes().MoveAxis(0, 600.0, 0.0, 0.0, 5.0, -1, 0), 1);
  Ticks(10);
  EXPECT_GT(record(0).BacklashTerm, 0.0);
  EXPECT_LT(record(0).BacklashTerm, 0.02);
  RunToStandstill(0);
  EXPECT_DOUBLE_EQ(record(0).BacklashTerm, 0.02);
  // The encoder screen's total of the table terms leaves the backlash out.
  EXPECT_DOUBLE_EQ(axes().GetAxisCompensationSum(0), 0.02);
  EXPECT_EQ(axes().GetCorrectionTotal(0), 0.0);
  MoveTo(0, 10.0);
  EXPECT_EQ(record(0).BacklashTerm, 0.0);
}

}  // namespace
}  // namespace axes_test
