// The simulated serial panel, driven through the COM driver by a test that plays the control.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/hw/MachineIo.h"
#include "platform/hw/SimSerialPanel.h"
#include "platform/kernel/hardware.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Plays the control on COM 2 against a simulated serial panel. Send appends a checksum and writes
// the frame; the driver hands the panel's answer to Collect, which adds it to the fixture's
// received bytes, so a test can check it straight after the write. The panel is configured before
// it is polled, and clearing the received bytes between exchanges lets the indexes count from the
// start of one answer.
void Collect(void* c, const uint8_t* b, uint32_t n) {
  static_cast<Bytes*>(c)->insert(static_cast<Bytes*>(c)->end(), b, b + n);
}

const krn::ComCallbacks kCollector = {sizeof(krn::ComCallbacks), nullptr, Collect, nullptr,
                                      nullptr};

// The checksum is the low byte of the sum; n lets a caller leave out the checksum that ends a
// received frame.
uint8_t Sum(const Bytes& b, size_t n) {
  unsigned s = 0;
  for (size_t i = 0; i < n; ++i) s += b[i];
  return static_cast<uint8_t>(s);
}

class SerialPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    port = krn::ComOpen(2, &kCollector, &received);
    ASSERT_NE(port, nullptr);
    krn::ComSetBaudRate(port, 115200);
    krn::ComSetLineControl(port, 0x0303);
  }
  void TearDown() override { krn::ComReset(); }

  // Sends a frame with its checksum appended.
  void Send(Bytes frame) {
    frame.push_back(Sum(frame, frame.size()));
    uint32_t written = 0;
    krn::ComWrite(port, frame.data(), static_cast<uint32_t>(frame.size()), &written);
  }
  void Configure(uint8_t dataKind) { Send({0xAB, 0xFF, 0x73, 1, dataKind, 0x20, 0, 0, 0, 0}); }

  hw::MachineIo io;
  hw::SimSerialPanel panel{
      2, hw::UnitWiring{.input = 4, .output = 3, .encoder = 3, .analogIn = 2, .analogOut = 3}, io};
  krn::ComPort* port = nullptr;
  Bytes received;
};

TEST_F(SerialPanel, AnswersItsConfigurationWithVersionsKeyAndSwitches) {
  panel.SetVersions(5, 20);
  io.SetPanelKey(50);
  io.SetPanelInput(2, 0x0F);
  Configure(7);
  ASSERT_EQ(received.size(), 10u);
  EXPECT_EQ((Bytes{received.begin() + 1, received.begin() + 9}),
            (Bytes{0xFF, 0x5A, 5, 20, 50, 0, 0, 0x0F}));
  EXPECT_EQ(received[9], Sum(received, 9));
  EXPECT_EQ(panel.DataKind(), 7);
}

TEST_F(SerialPanel, IgnoresBytesAtOtherLineSettingsAndFramesWithABadChecksum) {
  krn::ComSetBaudRate(port, 9600);
  Configure(3);
  EXPECT_TRUE(received.empty());
  krn::ComSetBaudRate(port, 115200);
  // The first ten bytes add up to 0x221, so the right checksum is 0x21 and the final 0x00 must be
  // refused.
  uint8_t wrong[] = {0xAB, 0xFF, 0x73, 1, 3, 0, 0, 0, 0, 0, 0x00};
  uint32_t written = 0;
  krn::ComWrite(port, wrong, sizeof wrong, &written);
  EXPECT_TRUE(received.empty());
  EXPECT_FALSE(panel.IsConfigured());
}

TEST_F(SerialPanel, ExchangesItsSignalsAndRotatesThePanelPart) {
  panel.SetVersions(1, 20);
  Configure(7);
  received.clear();
  io.SetInputByte(4, 0x44);
  io.SetAnalogInput(3, 0x33);
  io.SetEncoder(7, 0x0708);
  io.SetPanelKey(9);
  io.SetPotentiometer(1, 77);
  // Poll byte alone, then the rest: lamps, LED byte, latch requests, 3 outputs, 5 analogue outputs.
  uint8_t poll = 0xA0 + 20;
  uint32_t written = 0;
  krn::ComWrite(port, &poll, 1, &written);
  EXPECT_TRUE(received.empty());
  // The poll byte is 0xA0 plus the frame's length: these 9 bytes, 10 of analogue outputs and the
  // checksum make 20.
  Bytes frame = {poll, 0x81, 0x01, 0x02, 0xC0, 0x03, 0xD0, 0xD1, 0xD2};
  for (uint16_t v : {1, 2, 3, 4, 0x7FFF}) {
    frame.push_back(static_cast<uint8_t>(v));
    frame.push_back(static_cast<uint8_t>(v >> 8));
  }
  frame.push_back(Sum(frame, frame.size()));
  // Starts at the second byte, as the poll byte has already gone out; the panel must join both
  // writes into one frame.
  krn::ComWrite(port, frame.data() + 1, static_cast<uint32_t>(frame.size() - 1), &written);
  EXPECT_EQ(io.GetPanelOutput(1), 0x02);
  // The card's requests shift up by its first encoder: 0x03 << 3 = 0x18.
  EXPECT_EQ(io.GetLatchRequests(), 0x18);
  EXPECT_EQ(io.GetOutputByte(5), 0xD2);
  EXPECT_EQ(io.GetAnalogOutput(7), 0x7FFF);
  ASSERT_EQ(received.size(), 23u);
  EXPECT_EQ(received[0], 0x20 | 23);
  EXPECT_EQ((Bytes{received.begin() + 1, received.begin() + 12}),
            (Bytes{0x81, 9, 0, 0, 0, 0x44, 0, 0, 0, 0, 0x33}));
  EXPECT_EQ(received[20], 0x08);  // encoder 7 is the card's channel 4
  EXPECT_EQ(received[22], Sum(received, 22));
  received.clear();
  // Send adds a checksum itself, so the old one is cut off first. The second answer carries panel
  // part 0x82, where byte 3 is potentiometer 1.
  Send(Bytes(frame.begin(), frame.end() - 1));
  EXPECT_EQ(received[1], 0x82);
  EXPECT_EQ(received[3], 77);
  EXPECT_EQ(panel.FramesTaken(), 2);
}

TEST_F(SerialPanel, FaultSwitches) {
  panel.Faults().badReply = true;
  panel.Faults().rxTimeout = true;
  Configure(3);
  EXPECT_EQ(received[2], 0x00);
  EXPECT_EQ(received[3] & 0x40, 0x40);
  received.clear();
  panel.Faults().badChecksum = true;
  Send({0xA9, 0x81, 0, 0, 0, 0, 0, 0});
  ASSERT_EQ(received.size(), 13u);
  EXPECT_EQ(received[12], static_cast<uint8_t>(Sum(received, 12) + 1));
  received.clear();
  panel.Faults().silent = true;
  Send({0xA9, 0x81, 0, 0, 0, 0, 0, 0});
  EXPECT_TRUE(received.empty());
  // A silent panel still counts the poll it takes, while the configuration frame is not counted:
  // two polls, one answer.
  EXPECT_EQ(panel.FramesTaken(), 2);
}

TEST_F(SerialPanel, APollOfTheWrongLengthIsNotAFrame) {
  Configure(3);
  received.clear();
  // The checksum is right and 0xAA matches the 10 bytes sent, so only the length the unit expects
  // can refuse the frame.
  Send({0xAA, 0x81, 0, 0, 0, 0, 0, 0, 0});  // 10 bytes: the unit expects 9 (software below 16)
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(panel.FramesTaken(), 0);
}

}  // namespace
