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
  void Exchange(uint8_t code, int32_t position = 0) {
    uint8_t command[16] = {code};
    for (int k = 0; k < 4; ++k)
      command[4 + k] = static_cast<uint8_t>(static_cast<uint32_t>(position) >> (8 * k));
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

}  // namespace
