// The kernel layer's hardware access: memory windows, I/O ports and interrupt delivery.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/kernel/hardware.h"
#include "platform/kernel/kernel.h"

namespace {

// A device that logs every access; byte registers hold what was written.
class Recorder : public krn::IoDevice {
 public:
  struct Access {
    char kind;  // 'r' 'w' byte, 'R' 'W' word
    uint32_t offset;
    uint16_t value;
  };
  uint8_t Read8(uint32_t offset) override {
    log.push_back({'r', offset, bytes[offset % 256]});
    return bytes[offset % 256];
  }
  void Write8(uint32_t offset, uint8_t value) override {
    log.push_back({'w', offset, value});
    bytes[offset % 256] = value;
  }
  uint8_t bytes[256] = {};
  std::vector<Access> log;
};

// A device with a 16-bit data port that advances an address on every access (the kind of
// register that must see a word access whole).
class WordPort : public krn::IoDevice {
 public:
  uint8_t Read8(uint32_t) override { return 0xEE; }
  void Write8(uint32_t, uint8_t) override {}
  uint16_t Read16(uint32_t) override { return memory[address++ % 8]; }
  void Write16(uint32_t, uint16_t value) override { memory[address++ % 8] = value; }
  uint16_t memory[8] = {};
  uint32_t address = 0;
};

TEST(MemoryWindows, UnmappedMemoryReadsAllOnesAndIgnoresWrites) {
  krn::WritePhysByte(0xC0000, 0x12);
  EXPECT_EQ(krn::ReadPhysByte(0xC0000), 0xFF);
  EXPECT_EQ(krn::ReadPhysWord(0xC0000), 0xFFFF);
}

TEST(MemoryWindows, AccessesReachTheDeviceAtTheirOffset) {
  Recorder card;
  ASSERT_TRUE(krn::AttachMemoryWindow(0xD0000, 0x400, &card));
  krn::WritePhysByte(0xD0203, 0x5A);
  EXPECT_EQ(krn::ReadPhysByte(0xD0203), 0x5A);
  ASSERT_EQ(card.log.size(), 2u);
  EXPECT_EQ(card.log[0].offset, 0x203u);
  EXPECT_EQ(krn::ReadPhysByte(0xD0400), 0xFF);  // one past the window
  EXPECT_TRUE(krn::DetachMemoryWindow(&card));
  EXPECT_EQ(krn::ReadPhysByte(0xD0203), 0xFF);
  EXPECT_FALSE(krn::DetachMemoryWindow(&card));
}

TEST(MemoryWindows, RefusesOverlapsEmptyRangesAndMemoryAboveOneMegabyte) {
  Recorder a, b;
  ASSERT_TRUE(krn::AttachMemoryWindow(0xD0000, 0x400, &a));
  struct Case {
    uint32_t base, size;
  } refused[] = {{0xD03FF, 1}, {0xCFFFF, 2}, {0xCF000, 0x2000},
                 {0xE0000, 0}, {0xFFFFF, 2}, {0x100000, 1}};
  for (const Case& c : refused)
    EXPECT_FALSE(krn::AttachMemoryWindow(c.base, c.size, &b)) << std::hex << c.base;
  EXPECT_TRUE(krn::AttachMemoryWindow(0xD0400, 0x10, &b));  // right behind is fine
  krn::DetachMemoryWindow(&a);
  krn::DetachMemoryWindow(&b);
}

TEST(MemoryWindows, WordAccessReachesAWordRegisterWhole) {
  WordPort board;
  ASSERT_TRUE(krn::AttachMemoryWindow(0xD4000, 0x20, &board));
  krn::WritePhysWord(0xD4014, 0x1234);
  krn::WritePhysWord(0xD4014, 0xABCD);
  board.address = 0;
  EXPECT_EQ(krn::ReadPhysWord(0xD4014), 0x1234);
  EXPECT_EQ(krn::ReadPhysWord(0xD4014), 0xABCD);
  EXPECT_EQ(board.address, 2u);  // one step per word, not two
  krn::DetachMemoryWindow(&board);
}

TEST(MemoryWindows, WordAcrossTheWindowEndIsTwoByteAccesses) {
  Recorder card;
  ASSERT_TRUE(krn::AttachMemoryWindow(0xD0000, 0x10, &card));
  card.bytes[0x0F] = 0x34;
  EXPECT_EQ(krn::ReadPhysWord(0xD000F), 0xFF34);  // high byte from empty memory
  krn::DetachMemoryWindow(&card);
}

TEST(IoPorts, DevicesAnswerTheirPortsAndTheControllersPortsStayTheLayers) {
  Recorder uart;
  ASSERT_TRUE(krn::AttachPortRange(0x3F8, 8, &uart));
  krn::OutPortByte(0x3FB, 0x83);
  EXPECT_EQ(krn::InPortByte(0x3FB), 0x83);
  EXPECT_EQ(krn::InPortByte(0x2F8), 0xFF);
  krn::OutPortWord(0x3F8, 0x0201);
  EXPECT_EQ(uart.bytes[0], 0x01);
  EXPECT_EQ(uart.bytes[1], 0x02);
  Recorder other;
  EXPECT_FALSE(krn::AttachPortRange(0x20, 2, &other));
  EXPECT_FALSE(krn::AttachPortRange(0x9F, 2, &other));
  EXPECT_FALSE(krn::AttachPortRange(0x3FC, 2, &other));
  krn::DetachPortRange(&uart);
}

// ---- Interrupts ------------------------------------------------------------------------------

std::vector<int> g_delivered;
int g_eoiAfter = 0;  // the handler sends its end of interrupt while fewer than this many ran

void SendEoi(int irq) {
  if (irq >= 8) krn::OutPortByte(krn::PIC_SLAVE, static_cast<uint8_t>(0x60 + (irq - 8)));
  krn::OutPortByte(krn::PIC_MASTER, static_cast<uint8_t>(0x60 + (irq >= 8 ? 2 : irq)));
}

template <int Irq>
void Handler() {
  krn::EnterInterrupt();
  EXPECT_TRUE(krn::InInterrupt());
  g_delivered.push_back(Irq);
  if (static_cast<int>(g_delivered.size()) <= g_eoiAfter) SendEoi(Irq);
  krn::LeaveInterrupt();
}

class Interrupts : public ::testing::Test {
 protected:
  void SetUp() override {
    krn::ResetInterrupts();
    g_delivered.clear();
    g_eoiAfter = 1000;
  }
  void TearDown() override { krn::ResetInterrupts(); }
};

TEST_F(Interrupts, VectorsFollowThePcRule) {
  EXPECT_EQ(krn::IrqVector(0), 0x08);
  EXPECT_EQ(krn::IrqVector(7), 0x0F);
  EXPECT_EQ(krn::IrqVector(8), 0x70);
  EXPECT_EQ(krn::IrqVector(10), 0x72);
  EXPECT_EQ(krn::IrqVector(16), -1);
  krn::InterruptHandler saved = &Handler<1>;
  EXPECT_TRUE(krn::GetInterruptVector(0x72, &saved));
  EXPECT_EQ(saved, nullptr);
  EXPECT_TRUE(krn::SetInterruptVector(0x72, &Handler<10>));
  EXPECT_TRUE(krn::GetInterruptVector(0x72, &saved));
  EXPECT_EQ(saved, &Handler<10>);
  EXPECT_FALSE(krn::SetInterruptVector(256, &Handler<10>));
}

TEST_F(Interrupts, AMaskedRequestWaitsForTheUnmask) {
  krn::SetInterruptVector(0x72, &Handler<10>);
  EXPECT_TRUE(krn::IsIrqMasked(10));
  EXPECT_FALSE(krn::IsIrqMasked(2));  // the cascade line is open from the start
  krn::RaiseIrq(10);
  EXPECT_TRUE(g_delivered.empty());
  krn::UnmaskIrq(10);
  EXPECT_EQ(g_delivered, std::vector<int>{10});
  krn::RaiseIrq(10);
  EXPECT_EQ(g_delivered.size(), 2u);
  krn::MaskIrq(10);
  krn::RaiseIrq(10);
  EXPECT_EQ(g_delivered.size(), 2u);
}

TEST_F(Interrupts, WithoutEndOfInterruptTheLineStaysInService) {
  krn::SetInterruptVector(0x72, &Handler<10>);
  krn::UnmaskIrq(10);
  g_eoiAfter = 0;
  krn::RaiseIrq(10);
  krn::RaiseIrq(10);
  EXPECT_EQ(g_delivered.size(), 1u);
  krn::OutPortByte(krn::PIC_SLAVE, 0x0B);  // read the in-service register
  EXPECT_EQ(krn::InPortByte(krn::PIC_SLAVE), 0x04);
  // The slave's end of interrupt alone is not enough: the master still has line 2 in service.
  krn::OutPortByte(krn::PIC_SLAVE, 0x62);
  EXPECT_EQ(g_delivered.size(), 1u);
  krn::OutPortByte(krn::PIC_MASTER, 0x62);
  EXPECT_EQ(g_delivered.size(), 2u);
}

TEST_F(Interrupts, PendingRequestsGoOutByPriorityAndAHandlerlessOneIsDropped) {
  krn::SetInterruptVector(krn::IrqVector(3), &Handler<3>);
  krn::SetInterruptVector(krn::IrqVector(10), &Handler<10>);
  krn::SetInterruptVector(krn::IrqVector(1), &Handler<1>);
  krn::OutPortByte(krn::PIC_MASTER + 1, 0xFF);  // the cascade line too
  krn::OutPortByte(krn::PIC_SLAVE + 1, 0x00);
  for (int irq : {5, 3, 10, 1}) krn::RaiseIrq(irq);
  EXPECT_TRUE(g_delivered.empty());
  krn::OutPortByte(krn::PIC_MASTER + 1, 0x00);
  EXPECT_EQ(g_delivered, (std::vector<int>{1, 10, 3}));
  krn::OutPortByte(krn::PIC_MASTER, 0x0A);
  EXPECT_EQ(krn::InPortByte(krn::PIC_MASTER), 0x00);  // IRQ 5's request was taken and dropped
  krn::OutPortByte(krn::PIC_MASTER, 0x0B);
  EXPECT_EQ(krn::InPortByte(krn::PIC_MASTER), 0x00);  // and never went in service
}

// A driver thread that the board's interrupt resumes runs once the handler has returned and
// interrupts are on again, as on the processor: woken at once it would only wait for the lock
// the handler still holds (two more thread switches per network cycle).
std::atomic<bool> g_handlerReturned{false};
std::atomic<bool> g_sawHandlerReturned{false};
std::atomic<bool> g_resumedRan{false};
HANDLE g_resumed = 0;

unsigned ResumedBody(void*) {
  g_sawHandlerReturned = g_handlerReturned.load();
  g_resumedRan = true;
  return 0;
}

void ResumingHandler() {
  krn::EnterInterrupt();
  ResumeThread(g_resumed);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // time to run, were it woken
  g_handlerReturned = true;
  krn::OutPortByte(krn::PIC_MASTER, 0x63);
  krn::LeaveInterrupt();
}

TEST_F(Interrupts, AThreadResumedByAHandlerRunsWhenTheInterruptIsOver) {
  g_resumed = krn::CreateNamedThread("Resumed", 0, 0, ResumedBody, nullptr, /*suspended=*/true);
  ASSERT_NE(g_resumed, 0u);
  ASSERT_TRUE(krn::WaitForSuspended(g_resumed));
  krn::SetInterruptVector(krn::IrqVector(3), &ResumingHandler);
  krn::UnmaskIrq(3);
  krn::RaiseIrq(3);
  EXPECT_EQ(WaitForSingleObject(g_resumed, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(g_resumedRan);
  EXPECT_TRUE(g_sawHandlerReturned);
  CloseHandle(g_resumed);
}

}  // namespace
