// The kernel layer's COM-port driver: opening, line settings, status, writes to the device on
// the line and the callbacks that bring its answers back.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/kernel/hardware.h"

namespace {

// The program's side: what the callbacks delivered.
struct Owner {
  // Bytes from successive deliveries run together here; where one callback ended and the next
  // began is not kept.
  std::vector<uint8_t> received;
  std::vector<uint8_t> lineEvents;
  std::vector<uint8_t> modemEvents;
  int transmitReady = 0;
};

int OnTransmitReady(void* c) {
  ++static_cast<Owner*>(c)->transmitReady;
  return 0;
}
void OnBytes(void* c, const uint8_t* b, uint32_t n) {
  static_cast<Owner*>(c)->received.insert(static_cast<Owner*>(c)->received.end(), b, b + n);
}
void OnLine(void* c, uint8_t s) { static_cast<Owner*>(c)->lineEvents.push_back(s); }
void OnModem(void* c, uint8_t s) { static_cast<Owner*>(c)->modemEvents.push_back(s); }

// The callbacks are positional, so their order must match the struct. The first argument of each
// is the context given to ComOpen, here always the fixture's owner.
const krn::ComCallbacks kCallbacks = {sizeof(krn::ComCallbacks), OnTransmitReady, OnBytes, OnLine,
                                      OnModem};

// The far end: takes up to `room` bytes per write and echoes what it takes.
class EchoDevice : public krn::ComDevice {
 public:
  explicit EchoDevice(int port) : port(port) {}
  uint32_t OnBytes(const uint8_t* bytes, uint32_t count, uint32_t b, uint16_t line) override {
    baud = b;
    lineControl = line;
    uint32_t taken = count < room ? count : room;
    // The echo is delivered from inside the write, so the owner already holds the answer when
    // ComWrite returns and no test has to wait. With room 2 and five bytes offered, two are echoed
    // and 2 is returned.
    krn::ComDeliver(port, bytes, taken);
    return taken;
  }
  int port;
  uint32_t room = 1000;
  uint32_t baud = 0;
  uint16_t lineControl = 0;
};

class ComDriver : public ::testing::Test {
 protected:
  // Port state outlives a test: the open test ends with COM2 still open and COM3 marked absent,
  // and a later test opens COM2 again.
  void TearDown() override { krn::ComReset(); }
  Owner owner;
};

TEST_F(ComDriver, ResolvesTheFourPortNamesOnly) {
  struct Case {
    const char* name;
    int id;
  } cases[] = {{"COM1", 1}, {"com4", 4},  {"Com3", 3}, {"COM5", 0},
               {"COM0", 0}, {"COM12", 0}, {"LPT1", 0}, {"", 0}};
  // Zero means no such port. Case is ignored and the whole name must match, so COM12 does not pass
  // as COM1.
  for (const Case& c : cases) EXPECT_EQ(krn::ComResolvePort(c.name), c.id) << c.name;
  EXPECT_EQ(krn::ComResolvePort(nullptr), 0);
}

TEST_F(ComDriver, OpenRefusesUnknownAbsentBusyPortsAndForeignDescriptors) {
  EXPECT_EQ(krn::ComOpen(0, &kCallbacks, &owner), nullptr);
  EXPECT_EQ(krn::ComOpen(5, &kCallbacks, &owner), nullptr);
  krn::ComCallbacks small = kCallbacks;
  small.size = 20;
  EXPECT_EQ(krn::ComOpen(1, &small, &owner), nullptr);
  krn::ComSetPresent(3, false);
  EXPECT_EQ(krn::ComOpen(3, &kCallbacks, &owner), nullptr);
  krn::ComPort* port = krn::ComOpen(2, &kCallbacks, &owner);
  ASSERT_NE(port, nullptr);
  // A port has one owner at a time; closing it makes it available again.
  EXPECT_EQ(krn::ComOpen(2, &kCallbacks, &owner), nullptr);
  krn::ComClose(port);
  EXPECT_NE(krn::ComOpen(2, &kCallbacks, &owner), nullptr);
}

TEST_F(ComDriver, LineSettingsReachTheDevice) {
  EchoDevice device(1);
  krn::ComAttachDevice(1, &device);
  krn::ComPort* port = krn::ComOpen(1, &kCallbacks, &owner);
  ASSERT_NE(port, nullptr);
  // The refused rates are zero, one above 115200 and one that does not divide it evenly (115200 /
  // 10000 = 11.52).
  EXPECT_FALSE(krn::ComSetBaudRate(port, 0));
  EXPECT_FALSE(krn::ComSetBaudRate(port, 230400));
  EXPECT_FALSE(krn::ComSetBaudRate(port, 10000));
  EXPECT_TRUE(krn::ComSetBaudRate(port, 115200));
  EXPECT_TRUE(krn::ComSetLineControl(port, 0x0303));
  uint16_t line = 0;
  EXPECT_TRUE(krn::ComGetLineControl(port, &line));
  EXPECT_EQ(line, 0x0303);
  const uint8_t bytes[] = {1, 2, 3};
  uint32_t written = 0;
  // The device sees the settings only as arguments of OnBytes, so a write has to come before they
  // can be checked.
  EXPECT_TRUE(krn::ComWrite(port, bytes, 3, &written));
  EXPECT_EQ(written, 3u);
  EXPECT_EQ(device.baud, 115200u);
  EXPECT_EQ(device.lineControl, 0x0303);
  EXPECT_EQ(owner.received, (std::vector<uint8_t>{1, 2, 3}));
  // The device is a local and is destroyed before TearDown runs, so it is detached here while it
  // still exists.
  krn::ComAttachDevice(1, nullptr);
}

TEST_F(ComDriver, APartialWriteLeavesTheRestUntilTheLineIsReady) {
  EchoDevice device(2);
  device.room = 2;
  krn::ComAttachDevice(2, &device);
  krn::ComPort* port = krn::ComOpen(2, &kCallbacks, &owner);
  const uint8_t bytes[] = {9, 8, 7, 6, 5};
  uint32_t written = 0;
  // A short write still returns true; only the written count tells the caller that three bytes
  // remain.
  EXPECT_TRUE(krn::ComWrite(port, bytes, 5, &written));
  EXPECT_EQ(written, 2u);
  krn::ComSignalTransmitReady(2);
  EXPECT_EQ(owner.transmitReady, 1);
  krn::ComClose(port);
  EXPECT_FALSE(krn::ComWrite(port, bytes, 5, &written));
  krn::ComSignalTransmitReady(2);
  krn::ComDeliver(2, bytes, 1);
  EXPECT_EQ(owner.transmitReady, 1);  // a closed port calls nobody
  // Still the two echoed bytes: the ready signal did not make the driver send the rest itself, and
  // the byte delivered after the close was dropped.
  EXPECT_EQ(owner.received.size(), 2u);
  krn::ComAttachDevice(2, nullptr);
}

TEST_F(ComDriver, LineErrorsShowOnceInTheStatusAndModemLinesInTheHighByte) {
  krn::ComPort* port = krn::ComOpen(4, &kCallbacks, &owner);
  krn::ComSignalLine(4, 0x0A);   // overrun and framing
  krn::ComSignalModem(4, 0x31);  // CTS and DSR on, CTS changed
  EXPECT_EQ(owner.lineEvents, std::vector<uint8_t>{0x0A});
  EXPECT_EQ(owner.modemEvents, std::vector<uint8_t>{0x31});
  uint16_t status = 0;
  EXPECT_TRUE(krn::ComGetStatus(port, &status));
  // The mask 0x9E keeps bits 1 to 4 and bit 7; the test makes no claim about bits 0, 5 and 6.
  EXPECT_EQ(status & 0x9E, 0x0A);
  EXPECT_EQ(status >> 8, 0x31);
  EXPECT_TRUE(krn::ComGetStatus(port, &status));
  EXPECT_EQ(status & 0x9E, 0);
  EXPECT_EQ(status >> 8, 0x30);  // the change bit is read once, the lines stay
}

TEST_F(ComDriver, ALineWithNothingOnItTakesEveryByte) {
  krn::ComPort* port = krn::ComOpen(1, &kCallbacks, &owner);
  const uint8_t bytes[] = {1, 2};
  uint32_t written = 0;
  EXPECT_TRUE(krn::ComWrite(port, bytes, 2, &written));
  // The count starts at zero, so the 2 comes from the driver even with no device attached.
  EXPECT_EQ(written, 2u);
  EXPECT_TRUE(owner.received.empty());
}

}  // namespace
