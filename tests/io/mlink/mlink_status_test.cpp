// The network status record, the hand-over of the station requests and the driver services.
#include <cstring>
#include <string>

#include "tests/io/mlink/MLinkRig.h"
#include "tests/core/CncProbe.h"
#include "io/plc/PLC_Module.h"

namespace {

class MLinkStatus : public MLinkRig {};

TEST_F(MLinkStatus, FreshRecordsHoldTheirInitialValues) {
  const MLINK_NetStatus& st = cnc().MLinkStatus();
  EXPECT_EQ(st.faultedStation, -1);
  for (const auto& e : st.station) {
    EXPECT_EQ(e.phase, 1);
    EXPECT_STREQ(e.idText, " ");
  }
  EXPECT_EQ(mlink().status.station[29].phase, 1);
  EXPECT_EQ(mlink().optionalTolerance, 1);
  EXPECT_EQ(mlink().faultedStation, -1);
  EXPECT_STREQ(mlink().paramTables[0].name[49], " ");
}

TEST_F(MLinkStatus, NetWordOnlyWithANetwork) {
  uint32_t word = 77;
  FieldBusSetup::Configure(0);
  cnc().MLinkStatus().faultWord = 4;
  EXPECT_FALSE(mlink().GetNetWord(&word));
  EXPECT_EQ(word, 77u);
  FieldBusSetup::Configure(1, {{0, 1}});
  EXPECT_TRUE(mlink().GetNetWord(&word));
  EXPECT_EQ(word, 4u);
  cnc().MLinkStatus().faultWord = 0;
  EXPECT_FALSE(mlink().GetNetWord(&word));
  EXPECT_EQ(word, 0u);
}

TEST_F(MLinkStatus, TakingTheRequestsClearsFlagsOfConfiguredStationsOnly) {
  Network(kMl2, {1, 2});
  MLINK_StationData& data = cnc().MLinkStations();
  for (int i = 0; i < 3; ++i) data.station[i].requestFlag = 1;
  data.station[0].positionCommand = 1234;
  data.messageCleared = 1;
  mlink().TakeStationRequests(&data);
  EXPECT_EQ(mlink().taken.station[0].positionCommand, 1234);
  EXPECT_EQ(mlink().taken.messageCleared, 1);
  EXPECT_EQ(mlink().taken.station[1].requestFlag, 1);
  EXPECT_EQ(data.messageCleared, 0);
  EXPECT_EQ(data.station[0].requestFlag, 0);
  EXPECT_EQ(data.station[1].requestFlag, 0);
  EXPECT_EQ(data.station[2].requestFlag, 1);
}

TEST_F(MLinkStatus, StationWordAlsoReachesTheFollower) {
  Network(kMl2, {1, 2 | kFollower});
  ASSERT_EQ(mlink().stationCount, 3);
  mlink().SetStationWord(1, -1);
  EXPECT_EQ(cnc().MLinkStations().station[1].servoRequest, -1);
  EXPECT_EQ(cnc().MLinkStations().station[2].servoRequest, -1);
  EXPECT_EQ(cnc().MLinkStations().station[0].servoRequest, 0);
  mlink().SetStationWord(0, 1);
  EXPECT_EQ(cnc().MLinkStations().station[2].servoRequest, -1);
  mlink().SetStationWord(30, 1);  // no such station: nothing written
  mlink().SetStationWord(-1, 1);
}

TEST_F(MLinkStatus, RefreshFillsHeaderEntriesAndTorqueTemporaries) {
  Network(kMl2, {1, 2});
  StartServosOn();
  const MLINK_NetStatus& st = mlink().status;
  EXPECT_EQ(st.stationCount, 2);
  EXPECT_EQ(st.faultWord, 0);
  EXPECT_EQ(st.faultedStation, -1);
  EXPECT_GT(st.period, 0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(st.station[i].axis, i);
    EXPECT_EQ(st.station[i].feedbackPosition, drive(i).Feedback()) << i;
    EXPECT_EQ(st.station[i].feedback2, st.station[i].feedbackPosition) << i;
    EXPECT_EQ(st.station[i].status.servoOn, 1) << i;
    EXPECT_EQ(st.station[i].status.mainPower, 1) << i;
    EXPECT_EQ(st.station[i].lastCode, MLINK_INTERPOLATE) << i;
    EXPECT_EQ(cnc().Plc().GetTemporary(160 + i), st.station[i].torque) << i;
    EXPECT_EQ(cnc().Plc().GetTemporary(370 + i), 10 * st.station[i].torque) << i;
  }
  EXPECT_EQ(mlink().irqStamp.load(), 0);
}

// An auxiliary station without main power holds back the fault word (the last station of the
// pass decides).
TEST_F(MLinkStatus, AuxiliaryStationWithoutPowerExemptsTheFaultWord) {
  Network(kMl2, {1, 2 | (1u << 5)});
  StartServosOn();
  drive(0).RaiseAlarm(0x10);
  drive(1).SetMainPower(false);
  Cycles(5);
  EXPECT_EQ(mlink().faultCode, 3);
  EXPECT_EQ(mlink().status.faultWord, 0);
}

// The period counts only while every station is connected.
TEST_F(MLinkStatus, PeriodReadsZeroWhileAStationIsNotConnected) {
  Network(kMl2, {1, 2});
  StartServosOn();
  EXPECT_GT(mlink().periodMax, 0);
  seq(1).connected = 0;
  MLINK_StationData& data = cnc().MLinkStations();
  Cycle();
  data.station[0].requestFlag = 1;
  data.station[0].requestedCode = MLINK_NOP;
  Cycles(3);
  EXPECT_EQ(mlink().period, 0);
  EXPECT_EQ(mlink().periodMax, 0);
  EXPECT_NE(drive(0).CurrentCode(), MLINK_NOP);  // no posted request was taken
}

struct IdCase {
  hw::DriveFamily family;
  const char* model;
  int32_t word;
};

class MLinkIdentification : public MLinkRig, public ::testing::WithParamInterface<IdCase> {};

TEST_P(MLinkIdentification, ReadBringsTheModelTextOfTheFamily) {
  const IdCase& c = GetParam();
  Network(kMl2, {1}, c.family);
  Open();
  EnableMachineCycle();
  Connect();
  mlink().ReadStationIds();
  ASSERT_EQ(seq(0).sequence, MLINK_SEQ_ID_READ);
  ASSERT_GE(CyclesUntil([&] { return seq(0).sequence == MLINK_SEQ_NONE; }), 0);
  EXPECT_EQ(mlink().faultCode, 0);
  EXPECT_EQ(mlink().status.station[0].idDone, 1);
  EXPECT_EQ(std::string(mlink().status.station[0].idText).substr(0, strlen(c.model)), c.model);
  EXPECT_EQ(mlink().status.station[0].idWord, c.word);
  EXPECT_EQ(drive(0).CurrentCode(), MLINK_SENS_ON);  // the previous command again
}

INSTANTIATE_TEST_SUITE_P(Families, MLinkIdentification,
                         ::testing::Values(IdCase{hw::DriveFamily::SGDV, "SGDV-2R8A11A", 0x31},
                                           IdCase{hw::DriveFamily::SGDH, "SGDH-04AE-N2", 0x22},
                                           IdCase{hw::DriveFamily::SJDE, "SJDE-04APA", 0x13}));

class MLinkParams : public MLinkRig {
 protected:
  // Three drive parameters of 2, 2 and 4 bytes in the station's list.
  void List(int station) {
    DriveParamTable& t = mlink().paramTables[station];
    const uint16_t numbers[] = {0x100, 0x101, 0x20E};
    const uint8_t sizes[] = {2, 2, 4};
    for (int k = 0; k < 3; ++k) {
      t.number[k] = numbers[k];
      t.size[k] = sizes[k];
      t.value[k] = -1;
    }
    t.count = 3;
  }
};

TEST_F(MLinkParams, ReadFillsTheTableFromTheDrive) {
  Network(kMl2, {1});
  Open();
  EnableMachineCycle();
  Connect();
  List(0);
  drive(0).SetParam(0x20E, 0x12345);
  mlink().ReadAxisDriveParams(0);
  ASSERT_GE(CyclesUntil([&] { return seq(0).sequence == MLINK_SEQ_NONE; }), 0);
  EXPECT_EQ(mlink().faultCode, 0);
  EXPECT_EQ(mlink().status.station[0].paramReadDone, 1);
  EXPECT_EQ(mlink().paramTables[0].value[0], 400);
  EXPECT_EQ(mlink().paramTables[0].value[1], 2000);
  EXPECT_EQ(mlink().paramTables[0].value[2], 0x12345);
}

// Regression: a length byte beyond the value's four bytes must not be decoded (it would read
// past the value and the frame).
TEST_F(MLinkParams, ReadIgnoresALengthByteTooLongForTheValue) {
  Network(kMl2, {1});
  Open();
  EnableMachineCycle();
  Connect();
  List(0);
  drive(0).SetParamReplySize(200);
  mlink().ReadAxisDriveParams(0);
  CyclesUntil([&] { return seq(0).sequence == MLINK_SEQ_NONE; });
  for (int k = 0; k < 3; ++k) EXPECT_EQ(mlink().paramTables[0].value[k], -1) << k;
  // A zero length carries no value either.
  drive(0).SetParamReplySize(0);
  frame(0).receive[0] = MLINK_PRM_RD;
  frame(0).receive[2] = MLINK_COMMAND_READY;
  frame(0).receive[6] = 0;
  MLinkDecodeResponse(mlink(), 0);
  EXPECT_EQ(mlink().paramTables[0].value[seq(0).paramReadIndex], -1);
}

TEST_F(MLinkParams, WriteSendsTheTransferListToTheDrive) {
  Network(kMl2, {1});
  Open();
  EnableMachineCycle();
  Connect();
  DriveParamTransfer& t = mlink().paramTransfers[0];
  t.number[0] = 0x100;
  t.size[0] = 2;
  t.value[0] = 555;
  t.number[1] = 0x103;
  t.size[1] = 2;
  t.value[1] = 120;
  t.count = 2;
  mlink().WriteAxisDriveParams(0);
  ASSERT_GE(CyclesUntil([&] { return seq(0).sequence == MLINK_SEQ_NONE; }), 0);
  EXPECT_EQ(drive(0).GetParam(0x100), 555);
  EXPECT_EQ(drive(0).GetParam(0x103), 120);
  EXPECT_EQ(mlink().status.station[0].paramWriteBusy, 0);
  EXPECT_EQ(mlink().faultCode, 0);
}

// A row of the drive-parameter screens, recording what the driver shows and reads.
struct Row {
  void SetNumber(uint16_t n) { number = n; }
  void SetName(const wchar_t* text) { name = text; }
  void SetValue(long v) { value = v; }
  uint16_t GetNumber() { return number; }
  long GetValue() { return value; }
  void Invalidate() { ++drawn; }
  void Draw() { ++drawn; }
  uint16_t number = 0;
  std::wstring name;
  long value = 0;
  int drawn = 0;
};

TEST_F(MLinkParams, RowsShowTheTableAndLoadTheTransferList) {
  DriveParamTable& t = mlink().paramTables[4];
  t.count = 2;
  t.number[0] = 0x100;
  std::strcpy(t.name[0], "Speed Loop Gain");
  t.value[0] = 400;
  t.size[0] = 2;
  t.number[1] = 0x20E;
  t.value[1] = -7;
  t.size[1] = 4;
  Row rows[3];
  Row* pointers[3] = {&rows[0], &rows[1], &rows[2]};
  mlink().FillParamRows(pointers, 4);
  EXPECT_EQ(rows[0].number, 0x100);
  EXPECT_EQ(rows[0].name, L"Speed Loop Gain");
  EXPECT_EQ(rows[1].value, -7);
  EXPECT_EQ(rows[1].drawn, 2);
  EXPECT_EQ(rows[2].drawn, 0);
  rows[0].value = 450;
  mlink().LoadStationParams(pointers, 4);
  const DriveParamTransfer& out = mlink().paramTransfers[4];
  EXPECT_EQ(out.count, 2);
  EXPECT_EQ(out.number[1], 0x20E);
  EXPECT_EQ(out.size[1], 4);
  EXPECT_EQ(out.value[0], 450);
}

TEST_F(MLinkParams, LatchCapturesTheMarkerOfTheAxis) {
  Network(kMl2, {1});
  StartServosOn();
  drive(0).SetMarker(1000, 500);
  mlink().SendLatch(0);
  EXPECT_EQ(frame(0).monitorSelect, MLINK_MONITORS_LATCH);
  ASSERT_GE(CyclesUntil([&] { return drive(0).CurrentCode() == MLINK_LATCH; }), 0);
  // The axis stands at 0; a drive pushed to 600 (inside the following-error limit) runs back
  // over the marker at 500.
  drive(0).SetPosition(600);
  ASSERT_GE(CyclesUntil([&] { return seq(0).sequence == MLINK_SEQ_NONE; }, 200), 0);
  EXPECT_EQ(seq(0).latchDone, 1);
  EXPECT_EQ(mlink().status.station[0].latchStatus, 1);
  EXPECT_EQ(mlink().status.station[0].latchedPosition, drive(0).LatchedPosition());
  EXPECT_EQ(drive(0).LatchedPosition() % 1000, 500);
  mlink().RestartAxis(0);
  EXPECT_EQ(frame(0).monitorSelect, MLINK_MONITORS_RUN);
  ASSERT_GE(CyclesUntil([&] { return drive(0).CurrentCode() == MLINK_INTERPOLATE; }), 0);
}

// Regression: the drive still reports the first latch as completed until the second LATCH
// command reaches it; the driver took that bit and finished the second latch at once, with the
// first latch's position, so a second homing captured a marker the axis had long left (the
// reference anomaly of a second homing in one run). Only a response to the new command counts.
TEST_F(MLinkParams, SecondLatchWaitsForItsOwnMarker) {
  Network(kMl2, {1});
  StartServosOn();
  drive(0).SetMarker(1000, 500);
  mlink().SendLatch(0);
  ASSERT_GE(CyclesUntil([&] { return drive(0).CurrentCode() == MLINK_LATCH; }), 0);
  drive(0).SetPosition(600);
  ASSERT_GE(CyclesUntil([&] { return seq(0).sequence == MLINK_SEQ_NONE; }, 200), 0);
  const int32_t first = drive(0).LatchedPosition();
  ASSERT_EQ(first % 1000, 500);
  mlink().RestartAxis(0);
  ASSERT_GE(CyclesUntil([&] { return drive(0).CurrentCode() == MLINK_INTERPOLATE; }), 0);
  ASSERT_TRUE(drive(0).IsLatched());  // the drive keeps the completed bit meanwhile

  mlink().SendLatch(0);
  ASSERT_GE(CyclesUntil([&] { return drive(0).CurrentCode() == MLINK_LATCH; }), 0);
  Cycles(20);  // standing still: no marker passes
  EXPECT_EQ(seq(0).latchDone, 0);
  EXPECT_EQ(seq(0).sequence, MLINK_SEQ_LATCH);
  EXPECT_EQ(mlink().status.station[0].latchStatus, 0);
  drive(0).SetPosition(-600);  // runs back over the marker at -500
  ASSERT_GE(CyclesUntil([&] { return seq(0).sequence == MLINK_SEQ_NONE; }, 200), 0);
  EXPECT_EQ(seq(0).latchDone, 1);
  EXPECT_NE(drive(0).LatchedPosition(), first);
  EXPECT_EQ(mlink().status.station[0].latchedPosition, drive(0).LatchedPosition());
}

}  // namespace
