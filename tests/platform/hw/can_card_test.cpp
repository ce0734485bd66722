// The simulated CAN card: two BasicCAN controllers in physical memory, driven as the program
// drives them, with a probe node on the bus standing in for the units.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/hw/SimCanCard.h"
#include "platform/kernel/hardware.h"
#include "tests/platform/hw/SimTestNodes.h"

namespace {

constexpr uint32_t kBus0 = 0xD0000;
constexpr uint32_t kBus1 = 0xD0200;

class CanCard : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(card.Install()); }

  uint8_t Read(uint32_t bus, int reg) { return krn::ReadPhysByte(bus + reg); }
  void Write(uint32_t bus, int reg, uint8_t v) { krn::WritePhysByte(bus + reg, v); }
  void CardReset(uint32_t bus) { Write(bus, 0x100, Read(bus, 0x100)); }
  // Reset mode, timing, then on the bus.
  void Start(uint32_t bus, uint8_t timing0, uint8_t accept = 0xFF, uint8_t mask = 0xFF) {
    CardReset(bus);
    Write(bus, 6, timing0);
    Write(bus, 7, 0x14);
    Write(bus, 4, accept);
    Write(bus, 5, mask);
    Write(bus, 0, 0x00);
  }
  void SendFrame(uint32_t bus, uint8_t r10, uint8_t r11, std::initializer_list<uint8_t> data) {
    Write(bus, 10, r10);
    Write(bus, 11, r11);
    int i = 12;
    for (uint8_t b : data) Write(bus, i++, b);
    Write(bus, 1, 0x01);
  }

  hw::SimCanCard card;
};

TEST_F(CanCard, TheResetRegisterPutsTheControllerIntoResetModeAndItLeavesItWhenAsked) {
  Write(kBus0, 0, 0x00);
  EXPECT_EQ(Read(kBus0, 0) & 1, 0);
  CardReset(kBus0);
  EXPECT_EQ(Read(kBus0, 0) & 1, 1);
  EXPECT_EQ(Read(kBus1, 0) & 1, 1);  // the other bus keeps its own state
  Write(kBus0, 0, 0x60);
  EXPECT_EQ(Read(kBus0, 0) & 1, 0);
  EXPECT_EQ(Read(kBus0, 2) & 0x0C, 0x0C);  // transmit buffer free, last transmission complete
}

TEST_F(CanCard, SetUpRegistersTakeWritesInResetModeOnly) {
  CardReset(kBus1);
  Write(kBus1, 6, 0x01);
  Write(kBus1, 7, 0x14);
  EXPECT_EQ(Read(kBus1, 6), 0x01);
  EXPECT_EQ(Read(kBus1, 7), 0x14);
  Write(kBus1, 0, 0x00);
  EXPECT_EQ(Read(kBus1, 6), 0xFF);  // hidden while on the bus
  Write(kBus1, 6, 0x00);
  Write(kBus1, 0, 0x01);
  EXPECT_EQ(Read(kBus1, 6), 0x01);
}

TEST_F(CanCard, BitRateFollowsTheBusTimingAndFramesPassOnlyAtTheSameRate) {
  struct Case {
    uint8_t timing0;
    uint32_t rate;
  } cases[] = {{0x00, 1'000'000}, {0x01, 500'000}, {0x03, 250'000}};
  for (const Case& c : cases) {
    Start(kBus0, c.timing0);
    EXPECT_EQ(card.Controller(0).BitRate(), c.rate);
    ProbeNode same(card.Bus(0), c.rate);
    ProbeNode other(card.Bus(0), c.rate == 500'000 ? 1'000'000 : 500'000);
    SendFrame(kBus0, 0x03, 0xE8, {1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_EQ(same.frames.size(), 1u);
    EXPECT_EQ(same.frames[0].id, 31);
    EXPECT_EQ(same.Data(0), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(other.frames.empty());
  }
}

TEST_F(CanCard, ReceivedFramesQueueInTheFifoUntilReleased) {
  Start(kBus0, 0x00);
  ProbeNode unit(card.Bus(0), 1'000'000);
  EXPECT_EQ(Read(kBus0, 2) & 1, 0);
  unit.Send(16, {0xA1, 0xA2});
  unit.Send(0x7FF, {});
  EXPECT_EQ(Read(kBus0, 2) & 1, 1);
  EXPECT_EQ(Read(kBus0, 20), 0x02);
  EXPECT_EQ(Read(kBus0, 21), 0x02);
  EXPECT_EQ(Read(kBus0, 22), 0xA1);
  EXPECT_EQ(Read(kBus0, 23), 0xA2);
  Write(kBus0, 1, 0x04);
  EXPECT_EQ(Read(kBus0, 20), 0xFF);
  EXPECT_EQ(Read(kBus0, 21), 0xE0);
  Write(kBus0, 1, 0x04);
  EXPECT_EQ(Read(kBus0, 2) & 1, 0);
}

TEST_F(CanCard, AFullFifoLosesTheFrameAndShowsAnOverrun) {
  Start(kBus0, 0x00);
  ProbeNode unit(card.Bus(0), 1'000'000);
  for (int i = 0; i < 6; ++i) unit.Send(static_cast<uint16_t>(16 + i), {0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(Read(kBus0, 2) & 0x02, 0);  // six frames of 10 bytes fit in 64
  unit.Send(30, {0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(Read(kBus0, 2) & 0x02, 0x02);
  Write(kBus0, 1, 0x08);
  EXPECT_EQ(Read(kBus0, 2) & 0x02, 0);
  int frames = 0;
  for (; Read(kBus0, 2) & 1; ++frames) Write(kBus0, 1, 0x04);
  EXPECT_EQ(frames, 6);
}

TEST_F(CanCard, TheAcceptanceFilterComparesTheTopEightIdentifierBits) {
  Start(kBus0, 0x00, 0x02, 0x00);  // identifiers 16-23 only
  ProbeNode unit(card.Bus(0), 1'000'000);
  unit.Send(15, {});
  unit.Send(24, {});
  EXPECT_EQ(Read(kBus0, 2) & 1, 0);
  unit.Send(23, {});
  EXPECT_EQ(Read(kBus0, 2) & 1, 1);
}

// Every way into reset mode takes the controller off the bus at once, and leaving it puts it
// back at the rate of its timing registers.
TEST_F(CanCard, AControllerInResetModeIsOffTheBus) {
  enum Way { kResetRequest, kCardReset, kFailsInit };
  struct Case {
    const char* name;
    Way way;
  } cases[] = {
      {"reset request", kResetRequest},
      {"card reset", kCardReset},
      {"fails to leave reset", kFailsInit},
  };
  for (const Case& c : cases) {
    Start(kBus0, 0x00);
    ProbeNode unit(card.Bus(0), 1'000'000);
    if (c.way == kResetRequest) Write(kBus0, 0, 0x01);
    if (c.way == kCardReset) CardReset(kBus0);
    if (c.way == kFailsInit) card.Controller(0).SetFailsInit(true);
    EXPECT_EQ(card.Controller(0).BitRate(), 0u) << c.name;
    unit.Send(16, {1});
    SendFrame(kBus0, 0x02, 0x01, {1});
    EXPECT_EQ(Read(kBus0, 2) & 1, 0) << c.name;
    EXPECT_TRUE(unit.frames.empty()) << c.name;
    card.Controller(0).SetFailsInit(false);
    Write(kBus0, 6, 0x01);  // a new timing, taken when it leaves reset mode
    Write(kBus0, 0, 0x00);
    EXPECT_EQ(card.Controller(0).BitRate(), 500'000u) << c.name;
  }
}

TEST_F(CanCard, FaultSwitches) {
  Start(kBus1, 0x00);
  ProbeNode unit(card.Bus(1), 1'000'000);
  card.Controller(1).SetStuckTransmitter(true);
  EXPECT_EQ(Read(kBus1, 2) & 0x0C, 0);
  SendFrame(kBus1, 0x02, 0x01, {1});
  EXPECT_TRUE(unit.frames.empty());
  card.Controller(1).SetStuckTransmitter(false);
  SendFrame(kBus1, 0x02, 0x01, {1});
  EXPECT_EQ(unit.frames.size(), 1u);

  card.Controller(1).SetErrorStatus(true);
  EXPECT_EQ(Read(kBus1, 2) & 0x40, 0x40);
  card.Controller(1).SetErrorStatus(false);

  card.Controller(0).SetFailsInit(true);
  CardReset(kBus0);
  Write(kBus0, 0, 0x60);
  EXPECT_EQ(Read(kBus0, 0) & 1, 1);
}

// The supervision reads a controller's status on its own thread while the control's thread
// moves frames through it: each register access is whole, so a status read never catches a
// transmission half done, and every frame arrives intact and in order.
TEST_F(CanCard, StatusReadsOnAnotherThreadDuringTraffic) {
  Start(kBus0, 0x00);
  ProbeNode unit(card.Bus(0), 1'000'000);
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::thread supervision([&] {
    while (!stop.load(std::memory_order_relaxed))
      if ((Read(kBus0, 2) & 0x0C) != 0x0C) torn.fetch_add(1, std::memory_order_relaxed);
  });
  constexpr int kFrames = 2000;
  int wrong = 0;
  for (int i = 0; i < kFrames; ++i) {
    uint8_t b = static_cast<uint8_t>(i);
    unit.Send(static_cast<uint16_t>(16 + i % 8), {b, static_cast<uint8_t>(~b)});
    bool whole = Read(kBus0, 20) == 2 && Read(kBus0, 21) == (((i % 8) << 5) | 2) &&
                 Read(kBus0, 22) == b && Read(kBus0, 23) == static_cast<uint8_t>(~b);
    if (!whole) ++wrong;
    Write(kBus0, 1, 0x04);
    SendFrame(kBus0, 0x02, 0x01, {b});
  }
  stop.store(true, std::memory_order_relaxed);
  supervision.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(torn.load(), 0);
  ASSERT_EQ(unit.frames.size(), static_cast<size_t>(kFrames));
  for (int i = 0; i < kFrames; ++i) EXPECT_EQ(unit.frames[i].data[0], static_cast<uint8_t>(i));
}

TEST_F(CanCard, CountsItsAccessesAndIsGoneWhenRemoved) {
  uint32_t before = card.AccessCount();
  Read(kBus0, 2);
  Write(kBus1, 0, 0);
  EXPECT_EQ(card.AccessCount(), before + 2);
  card.Remove();
  EXPECT_EQ(Read(kBus0, 0), 0xFF);
  EXPECT_EQ(card.AccessCount(), before + 2);
}

}  // namespace
