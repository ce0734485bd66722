// Station sequences and fault supervision against the simulated drives: connection, servo on
// and off, alarms, warnings and the emergency.
#include <atomic>

#include "io/plc/PLC_Module.h"
#include "tests/io/mlink/MLinkRig.h"

namespace {

// Station indexes here count from 0 while the station words given to Network count axes from 1:
// {1, 2} yields seq(0), drive(0) and seq(1), drive(1).
class MLinkSequences : public MLinkRig {
 protected:
  // Cycles until the station's drive echoes the code with command ready.
  int CyclesUntilEcho(int station, uint8_t code) {
    return CyclesUntil([&] { return frame(station).lastCode == code; });
  }
};

TEST_F(MLinkSequences, ConnectRunsConnectAlarmClearAndSensorOn) {
  Network(kMl2, {1, 2});
  Open();
  EnableMachineCycle();
  Connect();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(seq(i).started, 1) << i;
    EXPECT_EQ(seq(i).connected, 1) << i;
    EXPECT_EQ(seq(i).sequence, MLINK_SEQ_NONE) << i;
    EXPECT_TRUE(drive(i).IsConnected()) << i;
    EXPECT_TRUE(drive(i).IsSensorOn()) << i;
  }
  EXPECT_EQ(mlink().faultCode, 0);
}

// The ALM_CLR step waits 250 ms after its acknowledgement: the connection takes at least that.
TEST_F(MLinkSequences, ConnectWaitsAfterTheAlarmClear) {
  Network(kMl2, {1});
  Open();
  EnableMachineCycle();
  // The sequence is set directly instead of through Connect(), so the test can stop halfway, at
  // phase 4, and count the wait from there.
  seq(0).sequence = MLINK_SEQ_CONNECT;
  int toAck = CyclesUntil([&] { return seq(0).phase == 4; });
  ASSERT_GE(toAck, 0);
  int rest = CyclesUntil([&] { return seq(0).sequence == MLINK_SEQ_NONE; });
  // CyclesUntil counts cycles, so these bounds hold with one cycle per millisecond. The 30 above
  // 250 leave room for the steps that follow the wait.
  EXPECT_GE(rest, 250);
  EXPECT_LT(rest, 280);
}

TEST_F(MLinkSequences, DriveThatNeverClearsItsAlarmTimesOutAndResetsAllStations) {
  Network(kMl2, {1, 2});
  drive(1).MissAcknowledge(MLINK_ALM_CLR);
  Open();
  EnableMachineCycle();
  for (int i = 0; i < 2; ++i) seq(i).sequence = MLINK_SEQ_CONNECT;
  // Station 1 still acknowledges CONNECT and only misses ALM_CLR, so connected turning 1 gives the
  // moment from which the limit is measured.
  ASSERT_GE(CyclesUntil([&] { return seq(1).connected == 1; }), 0);
  int32_t acked = cnc().GetTimeMs();
  int faultAt = -1;
  // If the fault never comes, faultAt stays -1 after 1000 cycles and the lower bound below fails.
  for (int k = 0; k < 1000 && faultAt < 0; ++k) {
    Cycle();
    if (mlink().status.faultWord == 4) faultAt = cnc().GetTimeMs() - acked;
  }
  // The limit counts from the CONNECT acknowledgement's step: > 650 ms.
  EXPECT_GE(faultAt, 650);
  EXPECT_LE(faultAt, 653);
  // One station's timeout resets the whole table, so the loop also covers station 0, which had no
  // failure, and the entries that were never configured.
  for (int i = 0; i < MLINK_MAX_STATIONS; ++i) {
    EXPECT_EQ(seq(i).sequence, MLINK_SEQ_NONE) << i;
    EXPECT_EQ(seq(i).started, 0) << i;
  }
}

TEST_F(MLinkSequences, StationWordSwitchesTheServoOnAndOff) {
  Network(kMl2, {1});
  StartServosOn();
  EXPECT_TRUE(drive(0).IsServoOn());
  EXPECT_EQ(drive(0).CurrentCode(), MLINK_INTERPOLATE);  // the standard command follows
  // A station word of -1 requests servo off and 1 requests servo on; 0 leaves the decision to the
  // PLC.
  mlink().SetStationWord(0, -1);
  // The drive is awaited first. The sequence can also be NONE before the request is taken, so
  // waiting for NONE alone could end at once.
  ASSERT_GE(CyclesUntil([&] { return !drive(0).IsServoOn(); }), 0);
  ASSERT_GE(CyclesUntil([&] { return seq(0).sequence == MLINK_SEQ_NONE; }), 0);
  EXPECT_EQ(seq(0).servoOnIssued, 0);
  EXPECT_EQ(mlink().faultCode, 0);
}

// Servo off is complete only once the drive acknowledged SV_OFF, and then 100 ms on.
TEST_F(MLinkSequences, ServoOffEndsOnlyAfterTheDriveAcknowledges) {
  Network(kMl2, {1});
  StartServosOn();
  mlink().SetStationWord(0, -1);
  ASSERT_GE(CyclesUntil([&] { return seq(0).sequence == MLINK_SEQ_SERVO_OFF; }), 0);
  // Both the code and commandDone are needed: commandDone alone could still belong to the command
  // before SV_OFF.
  ASSERT_GE(CyclesUntil([&] {
              return frame(0).statusFlags.code == MLINK_SV_OFF && frame(0).statusFlags.commandDone;
            }),
            0);
  int32_t acked = cnc().GetTimeMs();
  ASSERT_GE(CyclesUntil([&] { return seq(0).sequence == MLINK_SEQ_NONE; }), 0);
  EXPECT_GE(cnc().GetTimeMs() - acked, 100);
  EXPECT_EQ(mlink().faultCode, 0);
}

// Regression: a drive that never acknowledges SV_OFF must not be reported servo-off; the
// sequence's limit reports the failure instead.
TEST_F(MLinkSequences, ServoOffWithoutAcknowledgementRaisesTheSequenceFault) {
  Network(kMl2, {1});
  StartServosOn();
  drive(0).MissAcknowledge(MLINK_SV_OFF);
  mlink().SetStationWord(0, -1);
  ASSERT_GE(CyclesUntil([&] { return seq(0).sequence == MLINK_SEQ_SERVO_OFF; }), 0);
  int32_t start = cnc().GetTimeMs();
  bool completed = false;
  int faultAt = -1;
  for (int k = 0; k < 1000 && faultAt < 0; ++k) {
    Cycle();
    // The fault is tested first because a sequence fault also resets the sequence to NONE. Only
    // NONE without the fault means that servo off was wrongly reported as complete.
    if (mlink().status.faultWord == 4)
      faultAt = cnc().GetTimeMs() - start;
    else if (seq(0).sequence == MLINK_SEQ_NONE)
      completed = true;
  }
  EXPECT_FALSE(completed);
  EXPECT_GE(faultAt, 500);
  EXPECT_LE(faultAt, 503);
  EXPECT_EQ(seq(0).started, 0);
}

TEST_F(MLinkSequences, DriveAlarmRecordsTheStationAndSwitchesItsServoOff) {
  Network(kMl2, {1, 2});
  StartServosOn();
  drive(1).RaiseAlarm(0x10);
  // Fault word 3 stands for a drive alarm, 4 for a sequence that ran past its limit.
  ASSERT_GE(CyclesUntil([&] { return mlink().status.faultWord == 3; }), 0);
  EXPECT_EQ(mlink().status.faultedStation, 1);
  EXPECT_EQ(mlink().status.station[1].driveAlarm, 0x10);
  EXPECT_EQ(seq(1).alarmLatched, 1);
  EXPECT_EQ(cnc().MLinkStations().station[1].servoRequest, 0);
  EXPECT_FALSE(drive(1).IsServoOn());
  EXPECT_TRUE(drive(0).IsServoOn());
  // The captured code stays frozen while latched, whatever the drive reports next.
  drive(1).RaiseAlarm(0x30);
  Cycles(3);
  EXPECT_EQ(mlink().status.station[1].driveAlarm, 0x10);
}

TEST_F(MLinkSequences, WarningWithMainPowerOnRaisesNoFault) {
  Network(kMl2, {1});
  StartServosOn();
  drive(0).RaiseAlarm(0x91);
  Cycles(20);
  EXPECT_EQ(mlink().faultCode, 0);
  EXPECT_EQ(seq(0).alarmLatched, 0);
  EXPECT_TRUE(drive(0).IsServoOn());
  // The warning code still reaches the status record; it just neither latches nor faults, unlike
  // 0x10 in the alarm test.
  EXPECT_EQ(mlink().status.station[0].driveAlarm, 0x91);
}

TEST_F(MLinkSequences, EmergencyLatchesAlarmsAndClearsServoRequestsEveryCycle) {
  Network(kMl2, {1, 2});
  StartServosOn();
  cnc().SetEmergency(1);
  for (int k = 0; k < 5; ++k) {
    // Servo on is requested again before each cycle, so clearing the requests only once, when the
    // emergency begins, would fail here.
    mlink().SetStationWord(0, 1);
    Cycle();
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(seq(i).alarmLatched, 1) << i;
      EXPECT_EQ(cnc().MLinkStations().station[i].servoRequest, 0) << i;
    }
  }
  ASSERT_GE(CyclesUntil([&] { return !drive(0).IsServoOn() && !drive(1).IsServoOn(); }), 0);
}

TEST_F(MLinkSequences, OptionalStationIsToleratedUntilTheFirstReinit) {
  // Bit 8 of the station word marks the station as optional; the low bits still hold the axis
  // number, here 2.
  Network(kMl2, {1, 2 | (1u << 8)});
  Open();
  EnableMachineCycle();
  Connect();
  drive(1).RaiseAlarm(0x10);
  Cycles(5);
  EXPECT_EQ(mlink().status.faultWord, 0);
  EXPECT_EQ(frame(1).driveAlarm, 0);
  // ReinitStations leaves optionalTolerance at 0, so writing it here gives the state after a
  // reinit without running one. The alarm raised earlier, hidden until now, then becomes a fault.
  mlink().optionalTolerance = 0;
  ASSERT_GE(CyclesUntil([&] { return mlink().status.faultWord == 3; }), 0);
  EXPECT_EQ(mlink().status.faultedStation, 1);
}

// With the servo request word at 0 the PLC decides: output 1.0 (or its forcing) and, for axes
// that ask for it, flag 17.<axis>.
TEST_F(MLinkSequences, PlcOutputAndFlagDecideTheServoEnable) {
  // Forcing wins over the output in both directions: with output true and force -1 the bit is
  // forced to 0 and the servo stays off. Bit 7 of the word makes the axis ask for the flag as
  // well.
  struct Case {
    const char* what;
    uint32_t word;
    bool output;
    int32_t force;  // 1 forced on, -1 forced off
    bool flag17;
    bool servoOn;
  } cases[] = {
      {"output off", 1, false, 0, false, false},
      {"output on", 1, true, 0, false, true},
      {"forced on", 1, false, 1, false, true},
      {"forced off", 1, true, -1, false, false},
      {"flag mode without flag", 1 | (1u << 7), true, 0, false, false},
      {"flag mode with flag", 1 | (1u << 7), true, 0, true, true},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh rig, so that no forced bit, flag or servo state carries over from the
    // case before.
    TearDown();
    SetUp();
    Network(kMl2, {c.word});
    Open();
    EnableMachineCycle();
    Connect();
    PLC_Module& plc = cnc().Plc();
    plc.SetOutputBit(1, 0, c.output ? 1 : 0);
    if (c.force != 0) plc.ForceOutputBit(1, 1, 0, c.force == 1 ? 1 : 0);
    plc.SetFlagBit(17, 0, c.flag17 ? 1 : 0);
    // The result is ignored on purpose: three cases expect the servo to stay off and run through
    // all 400 cycles before the comparison.
    CyclesUntil([&] { return drive(0).IsServoOn(); }, 400);
    EXPECT_EQ(drive(0).IsServoOn(), c.servoOn) << c.what;
  }
}

TEST_F(MLinkSequences, DisabledOptionalAxisIsHeldOnNop) {
  Network(kMl2, {1, 2 | (1u << 8)});
  Open();
  EnableMachineCycle();
  Connect();
  cnc().Plc().SetFlagBit(18, 1, 1);
  drive(1).RaiseAlarm(0x10);
  // Without tolerance this alarm would raise fault word 3, so a fault word of 0 below shows that
  // flag 18.1 took the station out of supervision.
  mlink().optionalTolerance = 0;
  ASSERT_GE(CyclesUntil([&] { return drive(1).CurrentCode() == MLINK_NOP; }), 0);
  Cycles(5);
  EXPECT_EQ(seq(1).disabledLatched, 1);
  EXPECT_EQ(seq(1).sequence, MLINK_SEQ_NONE);
  EXPECT_EQ(mlink().status.faultWord, 0);  // its health is not watched
  // A flag on a station that is not optional disables nothing.
  cnc().Plc().SetFlagBit(18, 0, 1);
  // Flag 18.0 is set too, but the word of station 0 lacks bit 8, so it stays enabled.
  EXPECT_EQ(MLinkIsAxisDisabled(mlink(), 0), 0);
  EXPECT_EQ(MLinkIsAxisDisabled(mlink(), 1), 1);
}

TEST_F(MLinkSequences, AlarmClearRunsTheLongWaitAndSensorOn) {
  Network(kMl2, {1, 2});
  StartServosOn();
  drive(1).RaiseAlarm(0x10);
  ASSERT_GE(CyclesUntil([&] { return mlink().status.faultWord == 3; }), 0);
  // The alarm starts a servo-off sequence on this station; it has to end before the alarm clear
  // takes its place.
  ASSERT_GE(CyclesUntil([&] { return seq(1).sequence == MLINK_SEQ_NONE; }), 0);
  // An active emergency latches the alarms in every cycle, so it must be off before the clear.
  cnc().SetEmergency(0);
  cnc().Plc().SetFlagBit(0, 7, 0);
  mlink().ClearAxisAlarm(1);
  EXPECT_EQ(seq(1).sequence, MLINK_SEQ_ALARM_CLEAR);
  // Timing starts when thenSense turns 1, not at the request, so the 2050 ms cover only the wait
  // and the sensor-on part.
  ASSERT_GE(CyclesUntil([&] { return seq(1).thenSense == 1; }), 0);
  int32_t start = cnc().GetTimeMs();
  ASSERT_GE(CyclesUntil([&] { return seq(1).sequence == MLINK_SEQ_NONE; }), 0);
  EXPECT_GE(cnc().GetTimeMs() - start, 2050);
  EXPECT_EQ(seq(1).thenSense, 0);
  EXPECT_EQ(drive(1).AlarmCode(), 0);
  EXPECT_EQ(drive(1).CurrentCode(), MLINK_SENS_ON);
  EXPECT_EQ(mlink().faultCode, 0);
}

TEST_F(MLinkSequences, DisconnectAllDropsTheConnections) {
  Network(kMl2, {1, 2});
  Open();
  EnableMachineCycle();
  Connect();
  mlink().DisconnectAll();
  // DisconnectAll only starts the work; the connections drop during the cycles that follow.
  ASSERT_GE(CyclesUntil([&] { return seq(0).connected == 0 && seq(1).connected == 0; }), 0);
  EXPECT_FALSE(drive(0).IsConnected());
  EXPECT_FALSE(drive(1).IsConnected());
  // The restart connects them again, now without tolerance for optional stations.
  std::atomic<int32_t> result{-5};
  // Set to 1 beforehand, so that the 0 checked at the end can only come from ReinitStations.
  mlink().optionalTolerance = 1;
  // ReinitStations returns only after cycles have run, so it gets its own thread while this one
  // supplies them. The value -5 means it has not returned yet.
  std::thread starter([&] { result = mlink().ReinitStations(); });
  for (int k = 0; k < 3000 && result.load() == -5; ++k) {
    if (k % 20 == 0) std::this_thread::yield();
    Cycle();
  }
  starter.join();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(mlink().optionalTolerance, 0);
  EXPECT_TRUE(drive(0).IsConnected());
}

// Wide frames carry no parameters: the parameter sequences take no step and only their limits
// act, the read's as a cycle fault, the write's silently.
TEST_F(MLinkSequences, WideFramesConnectButRunNoParameterSequence) {
  // Bit 6 of the network word selects the wide frames.
  Network(kMl2 | (1u << 6), {1});
  Open();
  EnableMachineCycle();
  Connect();
  ASSERT_EQ(seq(0).started, 1);
  EXPECT_EQ(mlink().board.slotWords, 17);
  mlink().WriteAxisDriveParams(0);
  int32_t start = cnc().GetTimeMs();
  // The elapsed time is part of the condition, so the wait spans more than a second and a late
  // fault would still show in the check below.
  ASSERT_GE(
      CyclesUntil([&] { return seq(0).paramWriteBusy == 0 && cnc().GetTimeMs() - start > 1000; }),
      0);
  EXPECT_EQ(mlink().faultCode, 0);
  EXPECT_EQ(drive(0).CurrentCode(), MLINK_SENS_ON);
  // The read comes last because its fault resets started to 0, which would leave no running
  // station for the write.
  mlink().ReadAxisDriveParams(0);
  start = cnc().GetTimeMs();
  ASSERT_GE(CyclesUntil([&] { return mlink().status.faultWord == 4; }), 0);
  EXPECT_GT(cnc().GetTimeMs() - start, 50);
  // paramReadDone is 1 after a timed-out read too, so it marks the end of the read and not the
  // arrival of values.
  EXPECT_EQ(mlink().status.station[0].paramReadDone, 1);
  EXPECT_EQ(seq(0).started, 0);
}

}  // namespace
