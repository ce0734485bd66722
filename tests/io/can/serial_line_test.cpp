// The serial line: frames with their checksum out, received bytes in through the driver.
#include <gtest/gtest.h>

#include "io/can/SerialLine.h"
#include "tests/io/can/SerialTestUnit.h"

namespace {

// Tests the serial line against the simulated COM driver with a unit on port 3. Outgoing frames
// are collected with PutByte, closed with AppendChecksum and handed to the driver by Send;
// incoming bytes arrive through the driver's callbacks and are read by index. Both buffers keep
// their contents until ResetTx or ResetRx, so each new frame starts with a reset.
class SerialLineTest : public ::testing::Test {
 protected:
  // Frees the port for the next test, while the line and the unit still exist.
  void TearDown() override { krn::ComReset(); }
  // The result of PutByte is dropped, so a frame given here has to fit the 32-byte buffer.
  void Put(const Bytes& bytes) {
    for (uint8_t b : bytes) line.PutByte(b);
  }
  SerialTestUnit unit{3};
  SerialLine line;
};

// Every port is still free: nothing was opened.
void ExpectAllPortsFree() {
  krn::ComCallbacks callbacks = {sizeof(krn::ComCallbacks), nullptr, nullptr, nullptr, nullptr};
  for (int port = 1; port <= krn::COM_PORTS; ++port) {
    // A port that is already taken does not open a second time, so success here shows that nobody
    // holds it.
    krn::ComPort* p = krn::ComOpen(port, &callbacks, nullptr);
    EXPECT_NE(p, nullptr) << port;
    krn::ComClose(p);
  }
}

TEST_F(SerialLineTest, PortsOutsideOneToFourFailWithoutTouchingTheDriver) {
  EXPECT_EQ(line.Open(0), 0);
  EXPECT_EQ(line.Open(5), 0);
  EXPECT_EQ(line.m_PortId, 0);
  EXPECT_EQ(line.m_Port, nullptr);
  ExpectAllPortsFree();
}

TEST_F(SerialLineTest, OpenSets115200Baud8N1WithDtrAndRts) {
  ASSERT_EQ(line.Open(3), 1);
  EXPECT_EQ(line.m_PortId, 3);
  line.PutByte(1);
  line.Send();
  EXPECT_EQ(unit.baud, 115200u);
  EXPECT_EQ(unit.lineControl, 0x0303);
  SerialLine other;
  EXPECT_EQ(other.Open(3), 0);  // the port is taken
}

TEST_F(SerialLineTest, TheTransmitBufferHolds32Bytes) {
  for (int i = 0; i < 32; ++i) EXPECT_EQ(line.PutByte(static_cast<uint8_t>(i)), 1);
  EXPECT_EQ(line.PutByte(32), 0);
  // The checksum needs a place of its own, which leaves 31 bytes for the rest of a frame.
  EXPECT_EQ(line.AppendChecksum(), 0);
  EXPECT_EQ(line.m_TxCount, 32u);
}

TEST_F(SerialLineTest, TheChecksumIsTheSumOfTheFrameModulo256) {
  struct Case {
    Bytes frame;
    // 0x80 + 0x90 = 0x110, of which 0x10 is kept; an empty frame sums to 0.
    uint8_t sum;
  } cases[] = {{{0x10, 0x20, 0x30}, 0x60}, {{0x80, 0x90}, 0x10}, {{}, 0x00}};
  for (const Case& c : cases) {
    line.ResetTx();
    Put(c.frame);
    EXPECT_EQ(line.AppendChecksum(), 1);
    EXPECT_EQ(line.m_TxBuffer[c.frame.size()], c.sum);
  }
}

TEST_F(SerialLineTest, AFrameSentInTwoPartsHasOneChecksumOverBoth) {
  ASSERT_EQ(line.Open(3), 1);
  Put({0xA9});
  EXPECT_EQ(line.Send(), 1);
  // Send leaves the first part in the buffer, so the sum runs over all three bytes: 0xA9 + 0x01 +
  // 0x02 = 0xAC.
  Put({0x01, 0x02});
  line.AppendChecksum();
  EXPECT_EQ(line.Send(), 1);
  ASSERT_EQ(unit.writes.size(), 2u);
  EXPECT_EQ(unit.writes[0], Bytes{0xA9});
  EXPECT_EQ(unit.writes[1], (Bytes{0x01, 0x02, 0xAC}));
  EXPECT_EQ(line.m_TotalSent, 4u);
}

TEST_F(SerialLineTest, SendWithNothingPendingCallsNoDriver) {
  EXPECT_EQ(line.Send(), 1);  // not even open
  ASSERT_EQ(line.Open(3), 1);
  EXPECT_EQ(line.Send(), 1);
  EXPECT_TRUE(unit.writes.empty());
}

TEST_F(SerialLineTest, SendFailsWhenTheDriverRefusesTheWrite) {
  line.PutByte(1);
  EXPECT_EQ(line.Send(), 0);  // never opened
}

TEST_F(SerialLineTest, TheRestOfAPartialWriteGoesOutWhenTheLineIsReady) {
  ASSERT_EQ(line.Open(3), 1);
  unit.room = 2;
  Put({1, 2, 3, 4, 5});
  // Success although the driver took only two of the five bytes: the rest stays pending until the
  // line signals ready.
  EXPECT_EQ(line.Send(), 1);
  EXPECT_EQ(line.m_TxSent, 2u);
  unit.room = 1000;
  krn::ComSignalTransmitReady(3);
  EXPECT_EQ(line.m_TransmitResult, 1u);
  EXPECT_EQ(unit.writes.back(), (Bytes{3, 4, 5}));
  krn::ComSignalTransmitReady(3);
  // A second ready signal finds nothing pending, so the result is 0 and no write follows.
  EXPECT_EQ(line.m_TransmitResult, 0u);
  EXPECT_EQ(unit.writes.size(), 2u);
}

TEST_F(SerialLineTest, TheReceivedChecksumIsTheLastByte) {
  ASSERT_EQ(line.Open(3), 1);
  EXPECT_EQ(line.CheckRxChecksum(), 0);  // nothing received
  struct Case {
    Bytes frame;
    // 0x05 + 0x06 = 0x0B passes. A lone 0x00 passes too, as the sum of no bytes before it is 0.
    int32_t ok;
  } cases[] = {{{0x05, 0x06, 0x0B}, 1}, {{0x05, 0x06, 0x0C}, 0}, {{0x00}, 1}};
  for (const Case& c : cases) {
    line.ResetRx();
    unit.Reply(c.frame);
    EXPECT_EQ(line.GetRxCount(), c.frame.size());
    EXPECT_EQ(line.CheckRxChecksum(), c.ok);
  }
}

TEST_F(SerialLineTest, The33rdReceivedByteWrapsToTheStart) {
  ASSERT_EQ(line.Open(3), 1);
  Bytes burst(33);
  for (int i = 0; i < 33; ++i) burst[i] = static_cast<uint8_t>(i + 1);
  unit.Reply(burst);
  // The count is the write position: byte 33 lands at index 0 and leaves it at 1, while index 31
  // still holds the older byte 32.
  EXPECT_EQ(line.GetRxCount(), 1u);
  EXPECT_EQ(line.GetRxByte(0), 33);
  EXPECT_EQ(line.GetRxByte(31), 32);
  EXPECT_EQ(line.GetRxByte(32), 0);
  EXPECT_EQ(line.GetRxByte(-1), 0);
  EXPECT_EQ(line.m_TotalReceived, 33u);
}

TEST_F(SerialLineTest, LineAndModemEventsAreCountedAndReported) {
  EXPECT_EQ(line.GetStatus(), 0);  // not open
  ASSERT_EQ(line.Open(3), 1);
  krn::ComSignalLine(3, 0x9E);
  // 0x9E has five bits set, 1 to 4 and 7, and they come back packed as 31. Bit 1 alone becomes 1
  // below.
  EXPECT_EQ(line.GetStatus(), 31);
  EXPECT_EQ(line.GetStatus(), 0);  // the error bits are read once
  krn::ComSignalLine(3, 0x02);
  EXPECT_EQ(line.GetStatus(), 1);
  // Reading the status clears its bits but not these counters, so both overruns are still counted.
  EXPECT_EQ(line.m_Overruns, 2u);
  EXPECT_EQ(line.m_Breaks, 1u);
  krn::ComSignalModem(3, 0x91);  // DCD and CTS on, CTS changed
  krn::ComSignalModem(3, 0x80);
  // The second signal carries no change bit, so the count stays at 1 while the CTS level still
  // follows to 0.
  EXPECT_EQ(line.m_CtsChanged, 1u);
  EXPECT_EQ(line.m_Cts, 0u);
  EXPECT_EQ(line.m_Dcd, 1u);
}

}  // namespace
