// The simulated PCI bus and the console.
#include <string>

#include "platform/kernel/kernel.h"
#include <gtest/gtest.h>

namespace {

// Feeds a made-up configuration space to the simulated PCI bus and reads it back, then sends
// console output to a sink and to standard output. Bus table and sink are set through free
// functions and outlive a single call, so the tests clear them before they end.
TEST(PciTest, ReadsTheConfigurationSpaceLittleEndian) {
  uint8_t config[256] = {};
  config[0] = 0x86;  // vendor 0x8086
  config[1] = 0x80;
  config[2] = 0xDD;  // device 0x24DD
  config[3] = 0x24;
  config[8] = 0x01;  // revision, then class 0x0C0320 (EHCI)
  config[9] = 0x20;
  config[10] = 0x03;
  config[11] = 0x0C;
  krn::PciAddFunction(0, 29, 7, config);
  EXPECT_EQ(krn::PciReadConfig32(0, 29, 7, 0), 0x24DD8086u);
  EXPECT_EQ(krn::PciReadConfig16(0, 29, 7, 0), 0x8086);
  EXPECT_EQ(krn::PciReadConfig16(0, 29, 7, 2), 0x24DD);
  // The dword at offset 8 is 0x0C032001; the shift drops the revision byte and leaves the class.
  EXPECT_EQ(krn::PciReadConfig32(0, 29, 7, 8) >> 8, 0x0C0320u);
  krn::PciClear();
  EXPECT_EQ(krn::PciReadConfig32(0, 29, 7, 0), 0xFFFFFFFFu);
}

TEST(PciTest, AbsentFunctionsAndBadAddressesReadAllOnes) {
  EXPECT_EQ(krn::PciReadConfig32(3, 4, 5, 0), 0xFFFFFFFFu);
  EXPECT_EQ(krn::PciReadConfig16(3, 4, 5, 2), 0xFFFF);
  uint8_t config[256] = {};
  krn::PciAddFunction(1, 0, 0, config);
  EXPECT_EQ(krn::PciReadConfig32(1, 0, 0, 0), 0u);
  // The three bad addresses lie one past their ranges: offsets end at 255, devices at 31,
  // functions at 7.
  EXPECT_EQ(krn::PciReadConfig32(1, 0, 0, 256), 0xFFFFFFFFu);
  EXPECT_EQ(krn::PciReadConfig32(1, 32, 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(krn::PciReadConfig32(1, 0, 8, 0), 0xFFFFFFFFu);
  krn::PciClear();
}

void Capture(const char* text, void* context) { *static_cast<std::string*>(context) += text; }

TEST(ConsoleTest, SinkCapturesFormattedOutput) {
  std::string captured;
  krn::SetConsoleSink(Capture, &captured);
  // The result counts characters after formatting: 1 + 20 + 1 = 22.
  EXPECT_EQ(krn::Console("\nCNC Initializing ...%s", "\n"), 22);
  EXPECT_EQ(krn::Console("%03d = %f\n", 21, 1.0), 15);
  std::string wide(2000, 'x');
  krn::Console("%s", wide.c_str());
  // The sink holds a pointer to the local string, so it must be detached before the test returns.
  krn::SetConsoleSink(nullptr, nullptr);
  EXPECT_EQ(captured, "\nCNC Initializing ...\n021 = 1.000000\n" + wide);
}

TEST(ConsoleTest, WritesToStandardOutputByDefault) {
  testing::internal::CaptureStdout();
  krn::Console("hello %d\n", 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "hello 1\n");
}

}  // namespace
