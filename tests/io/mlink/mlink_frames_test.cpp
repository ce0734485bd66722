// Configuration of the stations, the command frames the driver builds, the set-points laid over
// them, the watchdog byte and the supervision of each response.
#include <vector>

#include "tests/io/mlink/MLinkRig.h"
#include "tests/core/CncProbe.h"

namespace {

// The tests on this fixture lay down no network in SetUp, so each one writes its own configuration
// and calls ApplyConfig itself.
class MLinkConfig : public MLinkRig {};

// The cycle value depends on both protocol and cycle time: 1000 per millisecond with kMl1 (2 ms
// gives 2000) and 2000 per millisecond with kMl2 (1 ms also gives 2000). kWide counts only
// together with kMl2; with kMl1 the frame stays at 17 bytes and wideFrames at 0.
TEST_F(MLinkConfig, ConfigurationWordChoosesProtocolAndFrames) {
  struct Case {
    uint32_t flags;
    int cycleMs;
    uint8_t version, mode;
    uint16_t cycleValue, stationBytes, frameBytes;
    // transferWords is what the driver asks for, not what a slot holds: with kMl2 and 17-byte
    // frames it is 16, while the slot has 9 words including its header.
    int32_t wide, transferWords;
  } cases[] = {
      {kMl1, 2, 0x10, 3, 2000, 130, 17, 0, 8},
      {kMl1 | kWide, 1, 0x10, 3, 1000, 130, 17, 0, 8},
      {kMl2, 1, 0x21, 6, 2000, 240, 17, 0, 16},
      {kMl2 | kWide, 2, 0x21, 6, 4000, 360, 32, 1, 16},
  };
  for (const Case& c : cases) {
    FieldBusSetup::Configure(c.flags, {{0, 1}});
    mlink().ApplyConfig(c.cycleMs);
    EXPECT_EQ(mlink().connectVersion, c.version) << c.flags;
    EXPECT_EQ(mlink().connectMode, c.mode) << c.flags;
    EXPECT_EQ(mlink().connectPeriod, 2) << c.flags;
    EXPECT_EQ(mlink().cycleValue, c.cycleValue) << c.flags;
    EXPECT_EQ(mlink().stationBytes, c.stationBytes) << c.flags;
    EXPECT_EQ(mlink().frameBytes, c.frameBytes) << c.flags;
    EXPECT_EQ(mlink().wideFrames, c.wide) << c.flags;
    // transferWords and the slot size are compared only after this call has opened the board with
    // the configuration just applied.
    EXPECT_EQ(MLinkCheckHardware(mlink()), 0) << c.flags;
    EXPECT_EQ(mlink().transferWords, c.transferWords) << c.flags;
    // The division drops the odd byte and the 1 is the header word: 17 / 2 + 1 = 9 words, 32 / 2 +
    // 1 = 17 words.
    EXPECT_EQ(mlink().board.slotWords, c.frameBytes / 2 + 1) << c.flags;
  }
}

// Axis words become a dense station list. Words 0 and 31 give no station, so axes 0, 1, 2 and 5
// take indices 0 to 3, and the two follower flags add indices 4 and 5. An index in config is
// therefore not an axis number: axis 5 sits at index 3.
TEST_F(MLinkConfig, AxisWordsGiveStationsAndFollowers) {
  CncProbe::MLinkFlags() = kMl2;
  uint32_t words[8] = {1 | (1u << 6),
                       2 | kFollower,
                       3 | (1u << 11) | (1u << 5) | (1u << 8),
                       0,
                       31,
                       4 | kFollower | kReversed | (1u << 7)};
  // Raw words: the start-up would add bit 6 to the word with bit 5.
  for (int a = 0; a < 8; ++a) CncProbe::StationWord()[a] = words[a];
  mlink().ApplyConfig(1);
  EXPECT_EQ(mlink().axisStationCount, 4);
  EXPECT_EQ(mlink().stationCount, 6);
  const MLinkStationConfig* c = mlink().config;
  EXPECT_EQ(c[0].standardCommand, MLINK_VELCTRL);
  EXPECT_EQ(c[1].standardCommand, MLINK_INTERPOLATE);
  EXPECT_EQ(c[2].standardCommand, MLINK_TRQCTRL);
  EXPECT_EQ(c[2].auxiliary, 1);
  EXPECT_EQ(c[2].optional, 1);
  EXPECT_EQ(c[3].axis, 5);
  EXPECT_EQ(c[3].servoEnableMode, 1);
  // The followers take the next numbers, in axis order.
  EXPECT_EQ(c[4].axis, 1);
  // The master is a station index, not an axis. For axis 1 the two happen to agree; the follower
  // of axis 5 below has master 3.
  EXPECT_EQ(c[4].master, 1);
  EXPECT_EQ(c[4].sense, 1);
  EXPECT_EQ(c[5].axis, 5);
  EXPECT_EQ(c[5].master, 3);
  EXPECT_EQ(c[5].sense, -1);
  EXPECT_EQ(c[5].standardCommand, MLINK_INTERPOLATE);
  EXPECT_FALSE(c[0].IsFollower());
}

// Three stations: 0 for axis 0, 1 for axis 1, and 2 as the reversed follower of axis 1. The board
// is not opened; the tests call the driver's steps one by one and inspect the frame buffers in
// memory.
class MLinkFrames : public MLinkRig {
 protected:
  void SetUp() override {
    MLinkRig::SetUp();
    Network(kMl2, {1, 2 | kFollower | kReversed});
  }

  // Builds the command and returns a copy of the bytes in current. The copy lets a test compare
  // one build with a later one that reuses the same buffer. It covers bytes 0 to 14 and leaves out
  // the watchdog byte, which is stamped separately.
  std::vector<uint8_t> Built(uint8_t code, int station = 0) {
    MLinkBuildCommand(mlink(), code, station);
    const uint8_t* b = frame(station).current;
    return std::vector<uint8_t>(b, b + MLINK_COMMAND_BYTES);
  }
};

// Every source field gets a distinct value so that a misplaced or byte-swapped field shows up.
// Multi-byte values go out low byte first: position 0x12345678 becomes 78 56 34 12 in bytes 4 to
// 7, and speed -2 becomes FE FF FF FF in bytes 8 to 11. The torque command puts the speed limit in
// bytes 4 to 7 and the torque reference in bytes 8 to 11.
TEST_F(MLinkFrames, CommandBytesOfEachCode) {
  MLinkStationFrame& f = frame(0);
  f.position = 0x12345678;
  f.speed = -2;
  f.torqueRef = 0x01020304;
  f.speedLimit = 0x0A0B0C0D;
  f.option = 0x0201;
  f.idDevice = 2;
  f.idOffset = 8;
  f.idSize = 4;
  // This flag ends up in byte 4 of the ALM_CLR command.
  seq(0).thenSense = 1;
  DriveParamTable& t = mlink().paramTables[0];
  t.number[3] = 0x20E;
  t.size[3] = 4;
  // The index selects the table entry to request; entry 3 holds number 0x20E and size 4, which
  // gives bytes 0E 02 04 from byte 4 on.
  seq(0).paramReadIndex = 3;
  DriveParamTransfer& w = mlink().paramTransfers[0];
  w.number[1] = 0x101;
  w.size[1] = 2;
  w.value[1] = 0x1234;
  seq(0).paramWriteIndex = 1;
  struct Case {
    uint8_t code;
    std::vector<uint8_t> bytes;
    // Expected motionFrame, the flag that lets MLinkLoadMotionData lay set-points over the frame.
    // HOLD carries the option word as the motion commands do, yet leaves the flag at 0.
    int32_t motion;
  } cases[] = {
      {MLINK_INTERPOLATE, {0x34, 0, 0x01, 0x02, 0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0, 0xB3, 0, 0}, 1},
      {MLINK_FEED, {0x36, 0, 0x01, 0x02, 0, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0xB3, 0, 0}, 1},
      {MLINK_VELCTRL, {0x3C, 0, 0x01, 0x02, 0, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0xB3, 0, 0}, 1},
      {MLINK_TRQCTRL,
       {0x3D, 0, 0x01, 0x02, 0x0D, 0x0C, 0x0B, 0x0A, 0x04, 0x03, 0x02, 0x01, 0xB3, 0, 0},
       1},
      {MLINK_LATCH, {0x38, 0, 0x01, 0x02, 0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0, 0xB3, 0, 0}, 1},
      {MLINK_HOLD, {0x25, 0, 0x01, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0xB3, 0, 0}, 0},
      {MLINK_CONNECT, {0x0E, 0, 0, 0, 0x21, 6, 2, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {MLINK_ALM_CLR, {0x06, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {MLINK_ID_RD, {0x03, 0, 0, 0, 2, 8, 4, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {MLINK_PRM_RD, {0x01, 0, 0, 0, 0x0E, 0x02, 4, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {MLINK_PPRM_WR, {0x1C, 0, 0, 0, 0x01, 0x01, 2, 0x34, 0x12, 0, 0, 0, 0, 0, 0}, 0},
      {MLINK_SV_ON, {0x31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xB3, 0, 0}, 0},
      {MLINK_SENS_ON, {0x23, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xB3, 0, 0}, 0},
      {MLINK_SYNC_SET, {0x0D, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Built(c.code), c.bytes) << int(c.code);
    EXPECT_EQ(f.motionFrame, c.motion) << int(c.code);
  }
}

TEST_F(MLinkFrames, UnknownCodesLeaveTheCurrentCommand) {
  frame(0).position = 5;
  std::vector<uint8_t> interpolate = Built(MLINK_INTERPOLATE);
  EXPECT_EQ(Built(0x3E), interpolate);  // above the last code: ignored
  EXPECT_EQ(Built(0x30), interpolate);  // no builder for it
  EXPECT_EQ(frame(0).motionFrame, 0);   // cleared by every build that gets that far
}

// Building a command is not free of side effects. LATCH starts its sequence, DISCONNECT drops the
// running sequence and puts the phase back from 5 to 1, and CONNECT clears the station's error
// counters.
TEST_F(MLinkFrames, LatchAndDisconnectStartTheirSequences) {
  Built(MLINK_LATCH);
  EXPECT_EQ(seq(0).sequence, MLINK_SEQ_LATCH);
  seq(0).phase = 5;
  Built(MLINK_DISCONNECT);
  EXPECT_EQ(seq(0).sequence, MLINK_SEQ_NONE);
  EXPECT_EQ(seq(0).phase, 1);
  frame(0).wdtErrors = frame(0).timeouts = 3;
  Built(MLINK_CONNECT);
  EXPECT_EQ(frame(0).wdtErrors, 0);
  EXPECT_EQ(frame(0).timeouts, 0);
}

// The set-points of the cycle go where the drive's echoed command wants them.
TEST_F(MLinkFrames, SetPointsFollowTheEchoedCommand) {
  // Four different inputs, so that each expected value below can come from one source only: for
  // MLINK_TRQCTRL, extra[1] gives 4 * 32769 at byte 4 and extra[0] gives 3 * 1073741 at byte 8.
  MLINK_StationData::Station& w = mlink().working.station[0];
  w.positionCommand = 1000;
  w.setPoint = 2;
  w.extra[0] = 3;
  w.extra[1] = 4;
  MLinkStationFrame& f = frame(0);
  struct Case {
    uint8_t echoed;
    int32_t at4, at8;
  } cases[] = {
      {MLINK_INTERPOLATE, 1000, 0},  {MLINK_FEED, 0, 2 * 32769},
      {MLINK_VELCTRL, 0, 2 * 32769}, {MLINK_TRQCTRL, 4 * 32769, 3 * 1073741},
      {MLINK_PPRM_WR, 0, 0},         {MLINK_SV_ON, 1000, 0},
  };
  for (const Case& c : cases) {
    // The frame is zeroed for each case, so a field the call does not write reads as 0 instead of
    // keeping the previous case's value.
    std::fill(f.building, f.building + MLINK_FRAME_BYTES, 0);
    f.motionFrame = 1;
    // The choice follows lastCode, the code the drive has echoed, and not the command being built.
    // SV_ON still gets the position; PPRM_WR gets nothing, as its bytes 4 to 8 carry parameter
    // data.
    f.lastCode = c.echoed;
    MLinkLoadMotionData(mlink(), 0);
    EXPECT_EQ(MLinkGetLong(&f.building[4]), c.at4) << int(c.echoed);
    EXPECT_EQ(MLinkGetLong(&f.building[8]), c.at8) << int(c.echoed);
  }
  // Without a motion command nothing is laid over the frame.
  std::fill(f.building, f.building + MLINK_FRAME_BYTES, 0);
  f.motionFrame = 0;
  f.lastCode = MLINK_INTERPOLATE;
  MLinkLoadMotionData(mlink(), 0);
  EXPECT_EQ(MLinkGetLong(&f.building[4]), 0);
  EXPECT_EQ(f.position, 1000);
}

// A follower is moved by the change of its master's command, not by the absolute value: 5100 -
// 5000 = 100, times sense -1, gives 800 - 100 = 700. The speed is turned round in the same way.
TEST_F(MLinkFrames, FollowerWithSenseMinusOneMovesAgainstItsMaster) {
  ASSERT_EQ(mlink().stationCount, 3);
  ASSERT_EQ(mlink().config[2].master, 1);
  MLinkStationFrame& follower = frame(2);
  follower.masterReference = 5000;
  follower.followerLast = 800;
  mlink().working.station[1].positionCommand = 5100;
  mlink().working.station[1].setPoint = 1;
  MLinkLoadMotionData(mlink(), 2);
  EXPECT_EQ(follower.position, 700);
  EXPECT_EQ(follower.speed, -32769);
  EXPECT_EQ(follower.masterReference, 5100);
  mlink().working.station[1].positionCommand = 5100;
  // A second pass with an unchanged master command adds a difference of 0. The result stays 700
  // only because both the master reference and the follower's own last position were carried
  // forward by the first pass.
  MLinkLoadMotionData(mlink(), 2);
  EXPECT_EQ(follower.position, 700);
}

// The upper nibble sent back is the drive's, the lower one the driver's own count. The drive's
// nibble must advance by one per response: 0x30 followed by 0x50 counts one error, and 0x60 is
// then accepted because checking goes on from the value last received.
TEST_F(MLinkFrames, WatchdogReturnsTheDrivesNibbleWithOwnCount) {
  MLinkStationFrame& f = frame(0);
  struct Step {
    uint8_t received;  // byte 15 of the response
    uint8_t sent;      // byte 15 sent back
    int32_t errors;
  } steps[] = {
      {0x10, 0x11, 0}, {0x20, 0x22, 0}, {0x30, 0x33, 0}, {0x50, 0x54, 1}, {0x60, 0x65, 1},
  };
  for (const Step& s : steps) {
    f.receive[MLINK_WATCHDOG_BYTE] = s.received;
    // Supervision comes before stamping, since the byte sent back carries the nibble of the
    // response just received.
    MLinkSuperviseResponse(mlink(), 0);
    MLinkStampWatchdog(mlink(), 0);
    EXPECT_EQ(f.transmit[MLINK_WATCHDOG_BYTE], s.sent) << int(s.received);
    EXPECT_EQ(f.building[MLINK_WATCHDOG_BYTE], s.sent) << int(s.received);
    EXPECT_EQ(f.wdtErrors, s.errors) << int(s.received);
  }
  // The counter's low nibble wraps.
  f.wdtCount = 0x0F;
  MLinkStampWatchdog(mlink(), 0);
  EXPECT_EQ(f.wdtSent, 0x60);
}

TEST_F(MLinkFrames, PostedRequestGoesToTheAxisFirstStation) {
  MLINK_StationData& data = cnc().MLinkStations();
  MLinkPostAxisRequest(mlink(), MLINK_SV_ON, 1);
  EXPECT_EQ(data.station[1].requestFlag, 1);
  EXPECT_EQ(data.station[1].requestedCode, MLINK_SV_ON);
  EXPECT_EQ(data.station[2].requestFlag, 0);  // the follower of the same axis
  // Axes without a station, above the range or negative, must be ignored; the loop below checks
  // that no other station was flagged.
  MLinkPostAxisRequest(mlink(), MLINK_SV_ON, 30);
  MLinkPostAxisRequest(mlink(), MLINK_SV_ON, -1);
  for (int i = 0; i < MLINK_MAX_STATIONS; ++i)
    if (i != 1) {
      EXPECT_EQ(data.station[i].requestFlag, 0) << i;
    }
}

// Feeds hand-made responses to the supervision without opening the board. Station 1 has bit 8 set
// in its word, which makes it optional; station 0 is not.
class MLinkResponses : public MLinkRig {
 protected:
  void SetUp() override {
    MLinkRig::SetUp();
    Network(kMl2, {1, 2 | (1u << 8)});
  }

  // A response of the code, with or without command ready.
  void Respond(int station, uint8_t code, bool ready) {
    // Only the code and the low status byte are written, so monitor values a test has placed in
    // the buffer beforehand survive. One call stands for one cycle: the response is taken over
    // first, then supervised, because supervision works on what was taken.
    uint8_t* r = frame(station).receive;
    r[0] = code;
    r[2] = ready ? MLINK_COMMAND_READY : 0;
    MLinkTakeResponse(mlink(), station);
    MLinkSuperviseResponse(mlink(), station);
  }
};

// The limit is the number of responses without command ready that are still tolerated; the next
// one is the fault. For MLINK_INTERPOLATE ten pass and the eleventh sets fault code 1.
TEST_F(MLinkResponses, CommandTimeOutByCodeLimit) {
  struct Case {
    uint8_t code;
    int limit;
  } cases[] = {{MLINK_PRM_RD, 30},
               {MLINK_SV_ON, 50},
               {MLINK_INTERPOLATE, 10},
               {MLINK_SV_OFF, 150},
               {MLINK_SYNC_SET, 100}};
  for (const Case& c : cases) {
    mlink().faultCode = 0;
    mlink().faultedStation = -1;
    // A response with command ready restarts the count, so that waits from the previous case are
    // not added to this one.
    Respond(0, MLINK_NOP, true);
    for (int k = 0; k < c.limit; ++k) Respond(0, c.code, false);
    EXPECT_EQ(mlink().faultCode, 0) << int(c.code);
    Respond(0, c.code, false);
    EXPECT_EQ(mlink().faultCode, 1) << int(c.code);
    EXPECT_EQ(mlink().faultedStation, 0) << int(c.code);
  }
  // One time-out for each of the five cases: clearing the fault code does not clear this counter.
  EXPECT_EQ(frame(0).timeouts, 5);
}

TEST_F(MLinkResponses, OptionalStationTimesOutWithoutFaultWhileTolerated) {
  // The limit is 10, so the eleventh response times out and the twelfth does not count a second
  // time-out. The time-out is counted even though no fault is raised.
  for (int k = 0; k < 12; ++k) Respond(1, MLINK_INTERPOLATE, false);
  EXPECT_EQ(frame(1).timeouts, 1);
  EXPECT_EQ(mlink().faultCode, 0);
  mlink().optionalTolerance = 0;
  for (int k = 0; k < 11; ++k) Respond(1, MLINK_INTERPOLATE, false);
  EXPECT_EQ(mlink().faultCode, 1);
}

// A code outside the list keeps the limit of the previous check.
TEST_F(MLinkResponses, UnlistedCodeKeepsThePreviousLimit) {
  // Sets the limit to 50 and leaves the wait count at zero, so the unlisted code then gets exactly
  // 50 tolerated responses.
  Respond(0, MLINK_SV_ON, true);
  for (int k = 0; k < 50; ++k) Respond(0, 0x50, false);
  EXPECT_EQ(mlink().faultCode, 0);
  Respond(0, 0x50, false);
  EXPECT_EQ(mlink().faultCode, 1);
}

TEST_F(MLinkResponses, DisconnectAcknowledgementClearsTheConnection) {
  seq(0).connected = 1;
  Respond(0, MLINK_CONNECT, true);
  EXPECT_EQ(frame(0).connectAcked, 1);
  // An echoed DISCONNECT without command ready is not yet an acknowledgement; the connection must
  // stay marked until the drive reports ready.
  Respond(0, MLINK_DISCONNECT, false);
  EXPECT_EQ(seq(0).connected, 1);
  Respond(0, MLINK_DISCONNECT, true);
  EXPECT_EQ(seq(0).connected, 0);
  EXPECT_EQ(frame(0).connectAcked, 0);
}

// Byte 12 says what the two monitor fields hold. Changing it from 0xB3 to 0x43 alters only the
// upper half, which redirects bytes 8 to 11: 999 goes to the latched position and the torque keeps
// its earlier -77.
TEST_F(MLinkResponses, MonitorsAreDecodedByTheirCodes) {
  uint8_t* r = frame(0).receive;
  MLinkPutLong(&r[4], 123456);
  MLinkPutLong(&r[8], -77);
  r[12] = 0xB3;
  Respond(0, MLINK_INTERPOLATE, true);
  MLinkDecodeResponse(mlink(), 0);
  EXPECT_EQ(frame(0).feedback[2], 123456);
  EXPECT_EQ(frame(0).feedbackValid, 1);
  EXPECT_EQ(frame(0).torque, -77);
  r[12] = 0x43;
  MLinkPutLong(&r[8], 999);
  MLinkDecodeResponse(mlink(), 0);
  EXPECT_EQ(frame(0).latched, 999);
  EXPECT_EQ(frame(0).torque, -77);
  // Without command ready nothing is decoded.
  MLinkPutLong(&r[4], 1);
  Respond(0, MLINK_INTERPOLATE, false);
  MLinkDecodeResponse(mlink(), 0);
  EXPECT_EQ(frame(0).feedback[0], 123456);
}

// With all bits received, the status reads 0x3FDF and the I/O bits 0xF3FF. The raw I/O word keeps
// 0xFFFF; its unused bits are dropped by MLinkIoMonitorBits.
TEST_F(MLinkResponses, StatusAndIoWordsLoseTheirUnusedBits) {
  uint8_t* r = frame(0).receive;
  MLinkPutWord(&r[2], 0xFFFF);
  MLinkPutWord(&r[13], 0xFFFF);
  r[1] = 0x10;
  MLinkTakeResponse(mlink(), 0);
  EXPECT_EQ(MLinkStatusWord(frame(0).statusFlags), 0xFFFF & ~((1u << 5) | (1u << 14) | (1u << 15)));
  EXPECT_EQ(MLinkIoMonitorBits(frame(0).ioFlags), 0xFFFF & ~((1u << 10) | (1u << 11)));
  EXPECT_EQ(frame(0).ioFlags.word, 0xFFFF);
  EXPECT_EQ(frame(0).driveAlarm, 0x10);
  // While an alarm is latched, a new code in byte 1 must not replace the recorded one: 0x20
  // arrives and 0x10 stays.
  seq(0).alarmLatched = 1;
  r[1] = 0x20;
  MLinkTakeResponse(mlink(), 0);
  EXPECT_EQ(frame(0).driveAlarm, 0x10);
}

class MLinkExchangeFaults : public MLinkRig {};

TEST_F(MLinkExchangeFaults, ChipErrorsAndMissingAnswersBecomeTheCycleFault) {
  Network(kMl2, {1, 2});
  Open();
  board.RaiseErrors(0x0800);
  EXPECT_EQ(MLinkExchange(mlink()), -27);
  board.RaiseErrors(0x0004);
  EXPECT_EQ(MLinkExchange(mlink()), -28);
  board.RaiseErrorsDuringTransfer(0x0008);
  // A station left over from an earlier fault must not be blamed for a chip error, so the exchange
  // has to reset this to -1.
  mlink().faultedStation = 1;
  EXPECT_EQ(MLinkExchange(mlink()), -10);
  EXPECT_EQ(mlink().faultedStation, -1);
  // A silent drive: its slot keeps "no answer", and the first one is recorded.
  drive(1).SetSilent(true);
  // The network cycle lets drive 0 answer, so that station 1 is the first one found without an
  // answer.
  board.RunCycle();
  EXPECT_EQ(MLinkExchange(mlink()), -24);
  EXPECT_EQ(mlink().faultedStation, 1);
  // Through the driver cycle (whose status refresh forgets the faulted station each time).
  mlink().faultedStation = -1;
  Cycle();
  EXPECT_EQ(mlink().status.faultWord, -24);
  EXPECT_EQ(mlink().status.faultedStation, 1);
}

}  // namespace
