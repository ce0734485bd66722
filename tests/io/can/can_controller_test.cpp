// The CAN module's register layer against the simulated card.
#include <gtest/gtest.h>

#include "tests/io/can/CanRig.h"
#include "tests/platform/hw/SimTestNodes.h"

namespace {

// Calls the CAN module's register-layer methods on a simulated card and checks what reaches the
// controllers: registers, reset mode, bit rate and the frames a probe on the bus sees. Tests of
// sending and receiving first call StartBuses, which sets both speeds and runs InitModule; tests
// of the initialisation itself call InitController or ConfigureBus directly. A ClockPump is alive
// around calls that may wait, in ticks for initialisation and stop, in microseconds for a send's
// time-out. Flags such as TxTimeout stay in the module between calls until they are cleared.
class CanController : public CanRig {
 protected:
  // Both controllers on their buses at 1000 kbit/s.
  void StartBuses() {
    can().m_CardType = 1;
    // Parameters 1 and 2 are the speeds of CAN 1 and CAN 2. They must be in place before
    // InitModule, which sets the bit rates from them.
    SetCan(1, 1000);
    SetCan(2, 1000);
    ASSERT_EQ(InitModule(), 1);
  }
};

TEST_F(CanController, RegisterAddressesLie512BytesApartFromTheSegment) {
  // The address is segment * 16 + controller * 0x200 + register: for register 2 of the second
  // controller, 0xD0000 + 0x200 + 2 = 0xD0202.
  EXPECT_EQ(can().RegisterAddress(0, 0xD000, 0), 0xD0000u);
  EXPECT_EQ(can().RegisterAddress(1, 0xD000, 2), 0xD0202u);
  EXPECT_EQ(can().RegisterAddress(1, 0xD000, 0x100), 0xD0300u);
  EXPECT_EQ(can().RegisterAddress(0, 0xC800, 31), 0xC801Fu);
}

TEST_F(CanController, SegmentsOutsideTheWindowAreRefusedBeforeAnyRegisterAccess) {
  // 0xD080 is refused although 0xD000 is accepted below, so lying close to a valid segment is not
  // enough. No clock runs in this loop: a refusal must not depend on a wait.
  for (uint32_t segment : {0xC7FFu, 0xEF01u, 0xD080u, 0xF000u, 0u}) {
    EXPECT_EQ(can().InitController(segment), 0) << std::hex << segment;
    EXPECT_EQ(card.AccessCount(), 0u);
  }
  ClockPump pump(ClockPump::kTicks);
  EXPECT_EQ(can().InitController(0xD000), 1);
  EXPECT_TRUE(card.Controller(0).InResetMode());
  EXPECT_TRUE(card.Controller(1).InResetMode());
}

TEST_F(CanController, InitialisationFailsWithoutAWorkingCard) {
  ClockPump pump(ClockPump::kTicks);
  // One failing controller of the two is enough to fail the whole initialisation.
  card.Controller(1).SetFailsInit(true);
  EXPECT_EQ(can().InitController(0xD000), 0);
  // Working again, so that the next failure can come only from the removed card.
  card.Controller(1).SetFailsInit(false);
  card.Remove();  // empty memory reads all ones: the reset bit never clears
  EXPECT_EQ(can().InitController(0xD000), 0);
}

// A card whose timing registers do not keep what is written.
class DeafCard : public krn::IoDevice {
 public:
  // The first register of each 0x200 block answers 0x21 and the others 0, whatever was written, so
  // a timing byte such as 0x14 comes back as 0.
  uint8_t Read8(uint32_t offset) override { return offset % 0x200 == 0 ? 0x21 : 0x00; }
  void Write8(uint32_t, uint8_t) override {}
};

TEST_F(CanController, ABusTimingThatDoesNotReadBackFailsTheConfiguration) {
  card.Remove();
  DeafCard deaf;
  ASSERT_TRUE(krn::AttachMemoryWindow(0xD0000, 0x400, &deaf));
  // InitController is not run here, so the segment is set by hand; 0xD000 * 16 is the window's
  // 0xD0000.
  can().m_Segment = 0xD000;
  {
    ClockPump pump(ClockPump::kTicks);
    EXPECT_EQ(can().ConfigureBus(0, CanBusTiming{0xFF, 0xFF, 0x00, 0x14}), 0);
  }
  // The device is a local object, so the window must let go of it before the test returns.
  krn::DetachMemoryWindow(&deaf);
}

TEST_F(CanController, OnlyASpeedOfExactly1000RunsTheBusAt1000Kbits) {
  struct Case {
    double speed;
    uint32_t rate;
  } cases[] = {{1000, 1'000'000}, {999, 500'000}, {500, 500'000}, {0, 500'000}};
  can().m_CardType = 1;
  for (const Case& c : cases) {
    SetCan(1, c.speed);
    // CAN 2 stays at 1000 in every case, which shows that the speed of the first bus does not
    // affect the second.
    SetCan(2, 1000);
    ASSERT_EQ(InitModule(), 1);
    EXPECT_EQ(card.Controller(0).BitRate(), c.rate) << c.speed;
    EXPECT_EQ(card.Controller(1).BitRate(), 1'000'000u);
  }
}

TEST_F(CanController, SendWritesIdentifierDescriptorAndData) {
  StartBuses();
  ProbeNode unit(card.Bus(0), 1'000'000);
  struct Case {
    CanMessage m;
    // Register 10 holds the identifier shifted right by 3; register 11 holds its low three bits in
    // bits 7 to 5, the remote flag in bit 4 and the length below. Identifier 31 with length 8
    // gives 31 >> 3 = 0x03 and (7 << 5) + 8 = 0xE8.
    uint8_t r10, r11;
    size_t length;
  } cases[] = {
      {{31, 0, 8, {1, 2, 3, 4, 5, 6, 7, 8}}, 0x03, 0xE8, 8},
      {{16, 0, 2, {9, 9}}, 0x02, 0x02, 2},
      {{255, 1, 0, {}}, 0x1F, 0xF0, 0},
      {{40, 0, 12, {1, 2, 3, 4, 5, 6, 7, 8}}, 0x05, 0x08, 8},  // a length above 8 sends 8
  };
  for (const Case& c : cases) {
    unit.frames.clear();
    EXPECT_EQ(can().SendMessage(0, c.m), 1);
    EXPECT_EQ(card.Controller(0).Read(10), c.r10);
    EXPECT_EQ(card.Controller(0).Read(11), c.r11);
    ASSERT_EQ(unit.frames.size(), 1u);
    EXPECT_EQ(unit.frames[0].id, c.m.identifier);
    EXPECT_EQ(unit.frames[0].length, c.length);
  }
}

TEST_F(CanController, ReceiveReducesTheIdentifierToEightBitsAndLimitsTheLength) {
  StartBuses();
  ProbeNode unit(card.Bus(1), 1'000'000);
  CanMessage m;
  EXPECT_EQ(can().ReceiveMessage(1, &m), 0);
  hw::CanFrame remote;
  remote.id = 0x7F3;
  remote.remote = true;
  remote.length = 0;
  // Both frames are waiting before the first read and must come out in the order they were sent.
  unit.Send(16, {1, 2, 3, 4, 5, 6, 7, 8});
  card.Bus(1).Send(&unit, remote);
  ASSERT_EQ(can().ReceiveMessage(1, &m), 1);
  // The scratch row of the bus keeps the descriptor as received: 16 >> 3 = 0x02, then low
  // identifier bits 0 with length 8.
  EXPECT_EQ(can().m_RxScratch[1][0], 0x02);
  EXPECT_EQ(can().m_RxScratch[1][1], 0x08);
  EXPECT_EQ(m.identifier, 16);
  EXPECT_EQ(m.remote, 0);
  EXPECT_EQ(m.length, 8);
  EXPECT_EQ(m.data[7], 8);
  ASSERT_EQ(can().ReceiveMessage(1, &m), 1);
  // 0x7F3 & 0xFF = 0xF3: identifiers that differ only above bit 7 look alike to the caller.
  EXPECT_EQ(m.identifier, 0xF3);
  EXPECT_EQ(m.remote, 1);
  EXPECT_EQ(m.length, 0);
  EXPECT_EQ(can().ReceiveMessage(1, &m), 0);
  EXPECT_EQ(can().ReceiveMessage(0, &m), 0);
  EXPECT_EQ(can().ReceiveMessage(2, &m), 0);
}

TEST_F(CanController, ATransmitTimeOutBlocksOnlyItsBusUntilTheFlagsAreCleared) {
  StartBuses();
  CanMessage m{16, 0, 1, {1}};
  card.Controller(1).SetStuckTransmitter(true);
  {
    // The clock has to move here, or the wait for the stuck transmitter could not run out.
    ClockPump pump(ClockPump::kMicroseconds);
    EXPECT_EQ(can().SendMessage(1, m), 0);
  }
  EXPECT_EQ(can().TxTimeout[1], 1u);
  // The transmitter works again, yet bus 1 still refuses: the latched TxTimeout decides, not the
  // state of the controller.
  card.Controller(1).SetStuckTransmitter(false);
  EXPECT_EQ(can().SendMessage(1, m), 0);  // at once: no clock is running now
  EXPECT_EQ(can().SendMessage(0, m), 1);
  EXPECT_EQ(can().GetBusErrorBits(1) & 0x100, 0x100);
  EXPECT_EQ(can().GetBusErrorBits(0) & 0x100, 0);
  can().ClearErrorFlags();
  EXPECT_EQ(can().SendMessage(1, m), 1);
}

// The low byte of a bus's error word is its controller's status register.
TEST_F(CanController, TheControllerStatusShowsInTheErrorWord) {
  StartBuses();
  ProbeNode unit(card.Bus(1), 1'000'000);
  // The mask picks the two status bits this test provokes: 0x02 for the overrun and 0x40 for the
  // error status.
  EXPECT_EQ(can().GetBusErrorBits(1) & 0x42, 0);
  for (int i = 0; i < 7; ++i) unit.Send(16, {0, 0, 0, 0, 0, 0, 0, 0});  // one more than fits
  EXPECT_EQ(can().GetBusErrorBits(1) & 0x42, 0x02);
  EXPECT_EQ(can().GetBusErrorBits(0) & 0x42, 0);
  card.Controller(1).SetErrorStatus(true);
  EXPECT_EQ(can().GetBusErrorBits(1) & 0x42, 0x42);
  EXPECT_EQ(can().GetBusErrorBits(2), 0);
  EXPECT_EQ(can().GetBusErrorBits(-1), 0);
}

// The current times of a node are the real-time cycle's to zero; the maxima stay.
TEST_F(CanController, NodeTimesAddUpPerCycleAndKeepTheirMaxima) {
  StartCan();
  {
    ClockPump pump(ClockPump::kMicroseconds);
    Exchange();
  }
  // A reference, so the checks after the second exchange see the new times; txMax is a copy taken
  // before it.
  const CanNode& panelNode = can().m_Nodes[0];
  int32_t txMax = panelNode.times[CAN_TIME_TX_MAX];
  EXPECT_GE(txMax, panelNode.times[CAN_TIME_TX]);
  EXPECT_GE(can().m_Nodes[1].times[CAN_TIME_RX_MAX], can().m_Nodes[1].times[CAN_TIME_RX]);
  Exchange();  // no clock moves: this cycle takes no time
  EXPECT_EQ(panelNode.times[CAN_TIME_TX], 0);
  EXPECT_EQ(panelNode.times[CAN_TIME_TX_MAX], txMax);
}

TEST_F(CanController, AControllerInErrorStatusRefusesSilently) {
  StartBuses();
  card.Controller(0).SetErrorStatus(true);
  EXPECT_EQ(can().SendMessage(0, CanMessage{16, 0, 1, {1}}), 0);
  // Unlike a stuck transmitter, the error status latches no time-out; it shows only through the
  // status bit 0x40.
  EXPECT_EQ(can().TxTimeout[0], 0u);
  EXPECT_EQ(can().GetBusErrorBits(0) & 0x40, 0x40);
}

TEST_F(CanController, InitialisationClearsTheTransmitTimeOutsAndStopLeavesTheControllersInReset) {
  StartBuses();
  // Set by hand, since flags that were 0 already would prove nothing about InitModule.
  can().TxTimeout[0] = can().TxTimeout[1] = 1;
  ASSERT_EQ(InitModule(), 1);
  EXPECT_EQ(can().TxTimeout[0], 0u);
  EXPECT_EQ(can().TxTimeout[1], 0u);
  {
    ClockPump pump(ClockPump::kTicks);
    can().Stop();
  }
  EXPECT_TRUE(card.Controller(0).InResetMode());
  EXPECT_TRUE(card.Controller(1).InResetMode());
}

}  // namespace
