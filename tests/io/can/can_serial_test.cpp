// The remote unit on the serial link: configuration, the exchange cadence and the frames.
#include <gtest/gtest.h>

#include "platform/hw/SimSerialPanel.h"
#include "tests/io/can/CanRig.h"
#include "tests/io/can/SerialTestUnit.h"
#include "tests/core/CncProbe.h"
#include "tests/io/plc/PlcProbe.h"

namespace {

// Runs the module with its remote unit on COM port 2 instead of the CAN bus. Configure opens the
// port, sends the configuration frame and evaluates the reply, so the unit's configReply and the
// parameters have to be set before it. After that SerialCycles plays the real-time cycle:
// CycleStart takes a received frame into the input record, and the steps work from the output
// record. The test unit logs each write to the line, and tests clear that log after Configure to
// see the cyclic frames alone.
class CanSerial : public CanRig {
 protected:
  void SetUp() override {
    CanRig::SetUp();
    g_CNC.Plc().Init_Module();
  }
  // Card No. 1 not built in: the panel alone (data kind 3).
  void PanelAlone() { SetCan(22, 0); }
  // The first byte is 0x20 plus the frame's length: nine bytes and the checksum make 10, hence
  // 0x2A. The byte after the two versions ends up in PLC temporary 17.
  Bytes ConfigReply(uint8_t hw, uint8_t sw) {
    return WithSum({0x2A, 0xFF, 0x5A, hw, sw, 9, 1, 2, 3});
  }
  // The serial share of n real-time cycles; the output frame waits 200 µs after the poll.
  void SerialCycles(int n) {
    ClockPump pump(ClockPump::kMicroseconds);
    for (int i = 0; i < n; ++i) {
      can().CycleStart(&in(), &out());
      for (int phase = 1; phase <= 3; ++phase) can().CycleStep(phase, &out());
    }
  }
  SerialTestUnit unit{2};
};

TEST_F(CanSerial, ConfigurationFrameAndNodeEntriesWithTheBuiltInCard) {
  unit.configReply = ConfigReply(0x42, 20);
  ASSERT_EQ(Configure(0, 2), 0);
  ASSERT_EQ(unit.writes.size(), 1u);
  // The first byte is 0xA0 plus the length with checksum, 0xA0 + 11 = 0xAB. The 7 is the data kind
  // that entry 0 also shows.
  EXPECT_EQ(unit.writes[0], WithSum({0xAB, 0xFF, 0x73, 1, 7, 0x20, 0, 0, 0, 0}));
  const CanNode* n = can().m_Nodes;
  EXPECT_EQ(n[0].bus, 1);
  EXPECT_EQ(n[0].baseId, 0);
  EXPECT_EQ(n[0].dataKind, 7);
  EXPECT_EQ(n[0].txCount, 20);  // 19 and the LED bar byte
  EXPECT_EQ(n[0].rxCount, 23);
  // The reply's hardware byte was 0x42, so its bit 0x40 does not belong to the version.
  EXPECT_EQ(n[0].hwVersion, 2);
  EXPECT_EQ(n[0].swVersion, 20);
  // The built-in card has an entry of its own but sends nothing by itself: its data travels in the
  // frame of entry 0.
  EXPECT_EQ(n[1].linkedFlag, 1u);
  EXPECT_EQ(n[1].txCount, 0);
  EXPECT_EQ(CncProbe::RemoteExpected()[0], 23);
  EXPECT_EQ(g_CNC.Plc().GetTemporary(17), 9);
  EXPECT_EQ(PlcProbe::Input()[19], 2);
  // Already set by the configuration, before any cycle has run, and shown as 0x1000 in the error
  // word.
  EXPECT_EQ(can().UnitRxTimeout[0], 1u);
  EXPECT_EQ(can().GetBusErrorBits(0) & 0x1C00, 0x1000);
}

TEST_F(CanSerial, ConfigurationRepliesThatAreMissingOrWrong) {
  struct Case {
    const char* name;
    Bytes reply;
    // No answer counts as missing, an answer that fails a check as bad, never both. The last case
    // carries 0x00 where the sum of its nine bytes would be 0x85.
    uint32_t missing, bad;
  } cases[] = {
      {"none", {}, 1, 0},
      {"short", WithSum({0x2A, 0xFF, 0x5A, 1, 1, 0, 0, 0}), 0, 1},
      {"byte 1", WithSum({0x2A, 0xFE, 0x5A, 1, 1, 0, 0, 0, 0}), 0, 1},
      {"refused", WithSum({0x2A, 0xFF, 0x00, 1, 1, 0, 0, 0, 0}), 0, 1},
      {"checksum", Bytes{0x2A, 0xFF, 0x5A, 1, 1, 0, 0, 0, 0, 0x00}, 0, 1},
  };
  for (const Case& c : cases) {
    krn::ComReset();
    // The reset drops the open port, so the unit is attached again for each case.
    krn::ComAttachDevice(2, &unit);
    can().ClearErrorFlags();
    // Emptied so that a version of 0 below means that nothing was taken from the reply.
    can().m_Nodes[0] = CanNode{};
    unit.configReply = c.reply;
    // A missing or wrong reply does not fail Configure; it shows only in the flags. A port that
    // cannot be opened does fail it.
    ASSERT_EQ(Configure(0, 2), 0) << c.name;
    EXPECT_EQ(can().ConfigMissing[0], c.missing) << c.name;
    EXPECT_EQ(can().ConfigBad[0], c.bad) << c.name;
    EXPECT_EQ(can().m_Nodes[0].swVersion, 0) << c.name;
  }
}

TEST_F(CanSerial, OutputFrameOfThePanelAloneWithTheLedBarByte) {
  PanelAlone();
  // A 5 ms tick exceeds the 4 ms service interval, so a single cycle is enough for a poll.
  CycleTime(5.0);
  unit.configReply = ConfigReply(1, 20);
  ASSERT_EQ(Configure(0, 2), 0);
  out().panelOutput0 = 0x11;
  out().panelOutput1 = 0x22;
  out().commandBits = 0x03;
  out().digitalOutput[0] = 0xD0;
  out().digitalOutput[2] = 0xD2;
  unit.writes.clear();
  SerialCycles(1);
  ASSERT_EQ(unit.writes.size(), 2u);
  EXPECT_EQ(unit.writes[0], Bytes{0xAA});
  // Ten bytes with the checksum give 0xAA. panelOutput1 goes out as 0x02 because bit 5 of 0x22 is
  // cleared, the 0x00 after it is the LED bar byte, and the command byte and three output bytes
  // follow.
  Bytes frame = WithSum({0xAA, 0x81, 0x11, 0x02, 0x00, 0x03, 0xD0, 0x00, 0xD2});
  // The poll byte went out alone in the first write, but the checksum still covers it.
  EXPECT_EQ(unit.writes[1], Bytes(frame.begin() + 1, frame.end()));
}

TEST_F(CanSerial, OutputFrameWithTheBuiltInCardAndAnOlderPanel) {
  CycleTime(5.0);
  unit.configReply = ConfigReply(1, 5);
  ASSERT_EQ(Configure(0, 2), 0);
  out().analogOutput[4] = 0x1234;
  unit.writes.clear();
  SerialCycles(1);
  ASSERT_EQ(unit.writes.size(), 2u);
  EXPECT_EQ(unit.writes[0], Bytes{0xB3});
  ASSERT_EQ(unit.writes[1].size(), 18u);  // 19 bytes with the poll byte
  // The analogue word goes out low byte first, just before the checksum.
  EXPECT_EQ(unit.writes[1][15], 0x34);
  EXPECT_EQ(unit.writes[1][16], 0x12);
}

TEST_F(CanSerial, RepliesOfTheWrongLengthOrChecksumAreIgnored) {
  PanelAlone();
  unit.configReply = ConfigReply(1, 1);
  ASSERT_EQ(Configure(0, 2), 0);
  Bytes good = WithSum({0x2D, 0x81, 7, 8, 9, 10, 0xD6, 0xD7, 0xD8, 0xD9, 0xA0, 0xA1});
  Bytes badSum = good;
  badSum.back() = static_cast<uint8_t>(badSum.back() + 1);
  // Announces 12 bytes while 13 arrive; its checksum is right, so the length alone refuses it.
  Bytes badLength = WithSum({0x2C, 0x81, 7, 8, 9, 10, 0xD6, 0xD7, 0xD8, 0xD9, 0xA0, 0xA1});
  // The length nibble is still 13, so the frame is accepted and its input bytes are taken, but the
  // panel bytes are left alone.
  Bytes otherKind = WithSum({0x0D, 0x85, 7, 8, 9, 10, 0xD6, 0xD7, 0xD8, 0xD9, 0xA0, 0xA1});
  struct Case {
    const char* name;
    Bytes reply;
    bool taken;
    bool panel;
  } cases[] = {{"good", good, true, true},
               {"checksum off by one", badSum, false, false},
               {"length byte", badLength, false, false},
               {"unknown kind", otherKind, true, false},
               {"two replies",
                [&] {
                  Bytes b = good;
                  b.insert(b.end(), good.begin(), good.end());
                  return b;
                }(),
                false, false}};
  for (const Case& c : cases) {
    in() = RemoteInputRecord{};
    int32_t before = CncProbe::RemoteReceived()[0];
    // Without this, the bytes of a refused reply would still lie in front of the next one.
    can().m_Serial.ResetRx();
    unit.Reply(c.reply);
    can().CycleStart(&in(), &out());
    // On the serial line the count rises by the bytes of the frame, 13 here; a refused reply adds
    // nothing.
    EXPECT_EQ(CncProbe::RemoteReceived()[0] - before, c.taken ? 13 : 0) << c.name;
    EXPECT_EQ(in().digitalInput[3], c.taken ? 0xD9 : 0) << c.name;
    EXPECT_EQ(in().analogInput[1], c.taken ? 0xA1 : 0) << c.name;
    EXPECT_EQ(in().panel[0], c.panel ? 7 : 0) << c.name;
  }
}

TEST_F(CanSerial, TheUnitIsServedEvery4MillisecondsOfTickTime) {
  PanelAlone();
  struct Case {
    double tickMs;
    // Twelve cycles of 1 ms make 12 / 4 = 3 polls and of 2 ms 24 / 4 = 6. At 5 ms each cycle polls
    // once, so 12 and not 60 / 4 = 15.
    int polls;
  } cases[] = {{1.0, 3}, {2.0, 6}, {5.0, 12}};
  for (const Case& c : cases) {
    // The elapsed time is kept in the module, so a remainder from the case before would shift the
    // first poll.
    can().m_SerialTime = 0.0;
    CycleTime(c.tickMs);
    unit.configReply = ConfigReply(1, 1);
    ASSERT_EQ(Configure(0, 2), 0);
    unit.writes.clear();
    SerialCycles(12);
    EXPECT_EQ(unit.Polls(0xA9), c.polls) << c.tickMs;
    krn::ComReset();
    krn::ComAttachDevice(2, &unit);
  }
}

TEST_F(CanSerial, APortThatCannotBeOpenedLeavesAnInitAlarm) {
  krn::ComSetPresent(2, false);
  EXPECT_EQ(Configure(0, 2), 8);
  // With the port number back at 0 the cycle below has no unit to serve and writes nothing.
  EXPECT_EQ(can().m_SerialPort, 0);
  EXPECT_EQ(can().InitError, 1u);
  EXPECT_EQ(can().GetBusErrorBits(0), 0x2000);
  EXPECT_TRUE(unit.writes.empty());
  SerialCycles(1);
  EXPECT_TRUE(unit.writes.empty());
}

TEST_F(CanSerial, ALineErrorShowsAsTheOverrunBitOfCan1) {
  unit.configReply = ConfigReply(1, 1);
  ASSERT_EQ(Configure(0, 2), 0);
  EXPECT_EQ(can().GetBusErrorBits(0), 0);
  // 0x08 is not the line's own overrun bit, yet it is reported as 0x02, the overrun bit of a CAN
  // controller's status.
  krn::ComSignalLine(2, 0x08);
  EXPECT_EQ(can().GetBusErrorBits(0), 0x02);
  EXPECT_EQ(can().GetBusErrorBits(1), 0);
}

TEST_F(CanSerial, TheSimulatedPanelExchangesWithTheRecords) {
  hw::SimSerialPanel sim(2, hw::UnitWiring{}, io);  // takes the test unit's place on the line
  // The versions are handed over in the configuration reply, so they must be set before Configure.
  sim.SetVersions(1, 16);
  io.SetPanelKey(33);
  io.SetPotentiometer(1, 200);
  io.SetInputByte(3, 0x3C);
  io.SetEncoder(4, 0x4321);
  ASSERT_EQ(Configure(0, 2), 0);
  EXPECT_EQ(can().m_Nodes[0].swVersion, 16);
  out().digitalOutput[2] = 0x5A;
  out().analogOutput[4] = 0x0444;
  SerialCycles(16);
  // Sixteen cycles give four output frames, one for every fourth cycle.
  EXPECT_EQ(sim.FramesTaken(), 4);
  EXPECT_EQ(in().panel[0], 33);
  EXPECT_EQ(in().potentiometer2, 200);
  EXPECT_EQ(in().digitalInput[3], 0x3C);
  EXPECT_EQ(in().encoder[4], 0x4321);
  EXPECT_EQ(io.GetOutputByte(2), 0x5A);
  EXPECT_EQ(io.GetAnalogOutput(4), 0x0444);
}

}  // namespace
