// Driver results, network faults and drive alarm codes as operator alarms.
#include "tests/io/mlink/MLinkRig.h"
#include "tests/core/RecordingDisplay.h"

namespace {

class MLinkAlarms : public MLinkRig {
 protected:
  void SetUp() override {
    MLinkRig::SetUp();
    cnc().SetAxisLetters();
    RecordingDisplay::Installed().m_Shown.clear();
  }

  // The CNC's copy of the status names a faulted station of the axis with its drive alarm.
  void Faulted(int station, int axis, uint8_t driveAlarm) {
    MLINK_NetStatus& st = cnc().MLinkStatus();
    st.faultedStation = station;
    st.station[station].axis = axis;
    st.station[station].driveAlarm = driveAlarm;
  }

  std::string Shown() {
    return RecordingDisplay::Installed().m_Shown.empty() ? std::string() : RecordingDisplay::Installed().m_Shown.back();
  }
};

TEST_F(MLinkAlarms, CodeZeroShowsNothing) {
  EXPECT_EQ(mlink().PostDriverAlarm(0), 0);
  EXPECT_TRUE(RecordingDisplay::Installed().m_Shown.empty());
  EXPECT_EQ(mlink().alarmPosted, 0);
}

TEST_F(MLinkAlarms, CodesWithoutFaultedStation) {
  struct Case {
    int32_t code;
    const char* shown;  // "A<number> <text>"
  } cases[] = {
      {-11, "A66 "},  {-12, "A70 "},       {-24, "A68 "},       {-1, "A53 "},
      {-100, "A59 "}, {-103, "A61 "},      {1, "A71 "},         {2, "A73 "},
      {4, "A74 "},    {-27, "A52  (-27)"}, {-10, "A52  (-10)"}, {7, "A52  (7)"},
  };
  for (const Case& c : cases) {
    mlink().alarmPosted = 0;
    EXPECT_EQ(mlink().PostDriverAlarm(c.code), 1) << c.code;
    EXPECT_EQ(Shown(), c.shown) << c.code;
    EXPECT_EQ(mlink().alarmPosted, 1) << c.code;
  }
}

TEST_F(MLinkAlarms, FaultedStationNamesItsAxisAndDriveAlarm) {
  struct Case {
    int axis;
    uint8_t driveAlarm;
    int32_t code;
    const char* shown;
  } cases[] = {
      {0, 0x10, 3, "A87 X (A.10)"},  // in the drive alarm table
      {1, 0xC9, 3, "A109 Y (A.C9)"},
      {0, 0x77, 3, "A51 X (A.77)"},  // not in the table: the fault's own alarm
      {2, 0x99, 3, "A51 Z"},         // 0x99: the letter alone
      {0, 0x00, 1, "A71 X"},
      {0, 0x10, -27, "A87 X (A.10) (-27)"},
      {1, 0x00, -27, "A52 Y (-27)"},
  };
  for (const Case& c : cases) {
    Faulted(1, c.axis, c.driveAlarm);
    EXPECT_EQ(mlink().PostDriverAlarm(c.code), 1);
    EXPECT_EQ(Shown(), c.shown) << c.code << " " << int(c.driveAlarm);
  }
}

TEST_F(MLinkAlarms, DriveAlarmTableLookup) {
  EXPECT_EQ(MLinkLookupDriveAlarm(mlink(), 0x02), 80);
  EXPECT_EQ(MLinkLookupDriveAlarm(mlink(), 0x91), 117);
  EXPECT_EQ(MLinkLookupDriveAlarm(mlink(), 0xED), 130);
  EXPECT_EQ(MLinkLookupDriveAlarm(mlink(), 0x99), 0);
}

// The whole road: a drive alarm on the network reaches the operator through the status record.
TEST_F(MLinkAlarms, DriveAlarmOnTheNetworkShowsAlarm87ForAxisX) {
  Network(2, {1, 2});
  StartServosOn();
  drive(0).RaiseAlarm(0x10);
  ASSERT_GE(CyclesUntil([&] { return cnc().MLinkStatus().faultWord == 3; }), 0);
  EXPECT_EQ(mlink().PostDriverAlarm(cnc().MLinkStatus().faultWord), 1);
  EXPECT_EQ(Shown(), "A87 X (A.10)");
  // Posted: the fault word no longer reaches the CNC until the operator clears the message.
  Cycles(2);
  EXPECT_EQ(cnc().MLinkStatus().faultWord, 0);
  cnc().MLinkStations().messageCleared = 1;
  Cycles(3);
  EXPECT_EQ(cnc().MLinkStations().messageCleared, 0);
  EXPECT_EQ(mlink().alarmPosted, 0);
  EXPECT_EQ(cnc().MLinkStatus().faultWord, 3);
}

}  // namespace
