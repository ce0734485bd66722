// The simulated servo drive on its own: acknowledgements, the position loop's lag, the wrapping
// counter and the faults a test can inject.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/hw/mlink/SimServoDrive.h"

namespace {

constexpr int64_t kPeriodUs = 1000;

class SimDrive : public ::testing::Test {
 protected:
  // One network cycle: the command frame in, the response out, the motor moved.
  // A speed command (VELCTRL) carries its reference in bytes 8-11; a parameter read (PRM_RD)
  // its number in bytes 4-5 and its size in byte 6.
  void Exchange(uint8_t code, int32_t position = 0, int32_t speed = 0) {
    uint8_t command[16] = {code};
    for (int k = 0; k < 4; ++k) {
      command[4 + k] = static_cast<uint8_t>(static_cast<uint32_t>(position) >> (8 * k));
      command[8 + k] = static_cast<uint8_t>(static_cast<uint32_t>(speed) >> (8 * k));
    }
    if (code == 0x01) command[6] = 2;
    command[12] = 0xB3;
    drive.Exchange(command, response, 16);
    drive.Advance(kPeriodUs);
  }

  // Repeats a command until the drive reports it completed; the cycles it took.
  int Until(uint8_t code, int32_t position = 0) {
    for (int k = 1; k <= 20; ++k) {
      Exchange(code, position);
      if (response[0] == code && (response[3] & 1)) return k;
    }
    return -1;
  }

  uint16_t Status() const { return static_cast<uint16_t>(response[2] | (response[3] << 8)); }
  int32_t Monitor1() const {
    return static_cast<int32_t>(response[4] | (response[5] << 8) | (response[6] << 16) |
                                (uint32_t{response[7]} << 24));
  }

  void ServoOn() {
    ASSERT_GT(Until(0x0E), 0);
    ASSERT_GT(Until(0x23), 0);
    ASSERT_GT(Until(0x31), 0);
  }

  hw::SimServoDrive drive{hw::DriveFamily::SGDH, 0x41};
  uint8_t response[16] = {};
};

TEST_F(SimDrive, NewCommandIsReadyAfterAFewCyclesAndEchoed) {
  EXPECT_EQ(Until(0x0E), 3);  // CONNECT takes two busy cycles
  EXPECT_TRUE(drive.IsConnected());
  EXPECT_EQ(response[0], 0x0E);
  EXPECT_TRUE(Status() & (1u << 2));
  EXPECT_TRUE(Status() & (1u << 4));  // main power
  EXPECT_EQ(Until(0x31), 2);
  EXPECT_TRUE(drive.IsServoOn());
}

TEST_F(SimDrive, PositionFollowsWithLagAndTheCounterWrapsAt2To30) {
  drive.SetPosition((int64_t{1} << 30) - 2000);
  ServoOn();
  int32_t target = 3000;  // 5000 counts on, past the wrap
  Exchange(0x34, target);
  EXPECT_NE(drive.Feedback(), target);  // the loop lags
  for (int k = 0; k < 400; ++k) Exchange(0x34, target);
  EXPECT_EQ(drive.Feedback(), target);
  EXPECT_EQ(drive.Position(), (int64_t{1} << 30) + 3000);
  EXPECT_EQ(Monitor1(), target);
}

// Positioning completed (status bit 7): in position control with the servo on, while the command
// stands and the motor is within 7 counts of it; not while the target moves or the motor lags,
// nor with the servo off. The fault: the drive never reported it, and the drive test screen showed
// an axis at rest as not positioned.
TEST_F(SimDrive, PositioningIsCompletedWhileTheCommandStandsAndTheMotorIsOnIt) {
  constexpr uint16_t kPositioned = 1u << 7;
  ServoOn();
  Exchange(0x34, 0);
  EXPECT_TRUE(Status() & kPositioned);  // at rest where it stands
  Exchange(0x34, 5000);
  EXPECT_FALSE(Status() & kPositioned);  // a new target: under way
  Exchange(0x34, 5000);
  EXPECT_FALSE(Status() & kPositioned);  // the motor lags behind it
  for (int k = 0; k < 400 && drive.Feedback() != 5000; ++k) Exchange(0x34, 5000);
  Exchange(0x34, 5000);
  EXPECT_TRUE(Status() & kPositioned);
  for (int32_t target = 5001; target < 5100; ++target) {  // a slow move: the target moves
    Exchange(0x34, target);
    ASSERT_FALSE(Status() & kPositioned) << target;
  }
  drive.RaiseAlarm(0x10);  // the servo off
  Exchange(0x34, 5099);
  EXPECT_FALSE(Status() & kPositioned);
}

TEST_F(SimDrive, MissedAcknowledgementAndAlarms) {
  drive.MissAcknowledge(0x0E);
  EXPECT_EQ(Until(0x0E), -1);
  EXPECT_EQ(response[0], 0x0E);
  EXPECT_TRUE(Status() & (1u << 2));  // ready, never completed
  drive.MissAcknowledge(0x0E, false);
  ASSERT_GT(Until(0x00), 0);  // the same command again stays unacknowledged: a new one
  ServoOn();
  drive.RaiseAlarm(0x91);
  Exchange(0x34);
  EXPECT_TRUE(drive.IsServoOn());
  EXPECT_EQ(response[1], 0x91);
  EXPECT_TRUE(Status() & (1u << 1));
  drive.RaiseAlarm(0x10, true);
  Exchange(0x34);
  EXPECT_FALSE(drive.IsServoOn());
  EXPECT_TRUE(Status() & 1u);
  EXPECT_EQ(Until(0x06), -1);  // a persistent alarm is not cleared
  drive.RaiseAlarm(0x10);
  Exchange(0x34);
  EXPECT_GT(Until(0x06), 0);
  EXPECT_EQ(drive.AlarmCode(), 0);
}

// A spindle drive in speed control: the full reference is its maximum speed; wired to its run
// inputs it turns forward at the reference's size, in reverse the other way, at the signed
// reference with both (positioned), and not at all with neither.
TEST_F(SimDrive, SpeedControlTurnsByItsRunInputsAtTheFullReferenceScale) {
  ServoOn();
  drive.SetMaxSpeed(1000000.0);  // counts per second at the full reference
  constexpr int32_t kQuarter = int32_t{1} << 28;  // a quarter of the full reference
  const struct {
    bool forward, reverse;
    int32_t reference;
    double countsPerSecond;
  } cases[] = {{false, false, kQuarter, 0.0},      {true, false, -kQuarter, 250000.0},
               {false, true, kQuarter, -250000.0}, {true, true, -kQuarter, -250000.0},
               {true, true, kQuarter, 250000.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.forward << c.reverse << " " << c.reference);
    drive.SetRunInputs(c.forward, c.reverse);
    Exchange(0x3C, 0, c.reference);  // the drive takes the reference once ready
    Exchange(0x3C, 0, c.reference);
    const int64_t from = drive.Position();
    for (int k = 0; k < 100; ++k) Exchange(0x3C, 0, c.reference);
    EXPECT_NEAR(static_cast<double>(drive.Position() - from), c.countsPerSecond * 100 * kPeriodUs * 1e-6, 2.0);
  }
}

// The drive answers the parameters of its family at their factory values and keeps a written
// one: the drive parameters screen reads them back.
TEST_F(SimDrive, ItsFamilysParametersReadAtTheirFactoryValuesAndKeepAWrite) {
  hw::SimServoDrive sgdv{hw::DriveFamily::SGDV, 0x42};
  EXPECT_EQ(sgdv.GetParam(0x50A), 0x1881);
  EXPECT_EQ(sgdv.GetParam(0x20E), 16);
  EXPECT_EQ(drive.GetParam(0x206), 16384);  // the SGDH's own
  EXPECT_GT(Until(0x0E), 0);
  EXPECT_GT(Until(0x01, 0x50A), 0);
  EXPECT_EQ(response[4] | (response[5] << 8), 0x50A);
  EXPECT_EQ(response[7] | (response[8] << 8), 0x2100);
  drive.SetParam(0x50A, 8449);
  EXPECT_GT(Until(0x01, 0x50A), 0);  // the same read again is a new command once answered
  EXPECT_EQ(response[7] | (response[8] << 8), 8449);
}

}  // namespace
