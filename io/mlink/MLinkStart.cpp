// Start of the network: configuration, board check and opening, the interrupt, the connection
// of every station, each step logged; and the interrupt routine and the driver thread.
#include <cstdio>

#include "io/mlink/MLinkDriver.h"
#include "io/mlink/MLinkHost.h"
#include "platform/kernel/files.h"

namespace {

constexpr int kIrq = 10;
// Specific end of interrupt for line 2: IRQ 10 on the slave, the cascade line on the master.
constexpr uint8_t kEoiLine2 = 0x62;
constexpr uint16_t kRamPatterns[] = {0x5AA5, 0xA55A, 0x0000};

void Log(FILE* log, const char* text) {
  if (log) std::fputs(text, log);
}

int32_t LogResult(FILE* log, int32_t result) {
  if (log) {
    std::fprintf(log, "MES: = %ld\n", static_cast<long>(result));
    std::fclose(log);
  }
  return result;
}

// Bit 0 of the configuration word runs the first protocol, else the second.
bool SecondProtocol() { return (GetMLinkHost().GetMLinkFlags() & 1) == 0; }

// The master answers at 0xFF, station n at 0x40 + n.
void StationAddresses(const MLINK_Module& m, uint8_t addresses[MLINK_MAX_STATIONS + 1]) {
  addresses[0] = 0xFF;
  for (int32_t n = 1; n <= m.stationCount; ++n) addresses[n] = static_cast<uint8_t>(0x40 + n);
}

}  // namespace

int32_t MLinkNow() { return GetMLinkHost().GetTimeMs(); }

int32_t MLinkCheckHardware(MLINK_Module& m) {
  for (uint16_t pattern : kRamPatterns)
    if (int32_t r = MLinkBoardRamTest(MLINK_BOARD_ADDRESS, 0, MLINK_BUFFER_WORDS, pattern)) return r;
  bool second = SecondProtocol();
  uint16_t config[MLINK_CONFIG_WORDS] = {
      static_cast<uint16_t>(second ? 0xC009 : 0xC010),
      1,
      static_cast<uint16_t>(m.stationCount),
      m.cycleValue,
      m.stationBytes,
      m.frameBytes,
      0,
      1,
      1,
      0x000F};
  m.transferWords = second ? 16 : 8;
  uint8_t addresses[MLINK_MAX_STATIONS + 1] = {};
  StationAddresses(m, addresses);
  return MLinkBoardOpen(&m.board, MLINK_BOARD_ADDRESS, config, addresses);
}

int32_t MLinkInstallIrq(MLINK_Module& m) {
  int vector = krn::IrqVector(kIrq);
  krn::DisableInterrupts();
  krn::InterruptHandler previous = nullptr;
  if (!krn::GetInterruptVector(vector, &previous)) {
    krn::EnableInterrupts();
    return -100;
  }
  m.savedIrqHandler = previous;
  if (!krn::SetInterruptVector(vector, &MLinkIsr)) {
    krn::EnableInterrupts();
    return -101;
  }
  m.irqInstalled = 1;
  krn::UnmaskIrq(kIrq);
  krn::EnableInterrupts();
  return 0;
}

// The routine only stamps the time and resumes the driver thread.
void MLinkIsr() {
  krn::EnterInterrupt();
  krn::DisableInterrupts();
  MLINK_Module* m = g_MLinkDriver;
  if (m) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    m->irqStamp.store(now.QuadPart, std::memory_order_relaxed);
    if (m->threadHandle != 0) ResumeThread(m->threadHandle);
  }
  krn::OutPortByte(krn::PIC_SLAVE, kEoiLine2);
  krn::OutPortByte(krn::PIC_MASTER, kEoiLine2);
  krn::EnableInterrupts();
  krn::LeaveInterrupt();
}

unsigned MLinkThread(void* module) {
  MLINK_Module& m = *static_cast<MLINK_Module*>(module);
  while (!m.threadStop.load()) {
    MLinkCycle(m);
    SuspendThread(m.threadHandle);
  }
  return 0;
}

// A failed connection fails the start: the kernel then sets the emergency rather than run
// with drives that never came up.
int32_t MLinkStart(int32_t cycleMs) {
  MLINK_Module& m = *g_MLinkDriver;
  FILE* log = krn::fopen("c:\\Temp\\MLink.log", "w");
  m.ApplyConfig(cycleMs);
  Log(log, "CHECK INIT MLINK OK\n");
  if (int32_t r = MLinkCheckHardware(m)) return LogResult(log, r);
  Log(log, "CHECK HARDWARE OK\n");
  if (int32_t r = MLinkInstallIrq(m)) return LogResult(log, r);
  Log(log, "CHECK INIT IRQ OK\n");
  GetMLinkHost().WaitMs(200);
  int32_t result = MLinkConnectAll(m);
  Log(log, result == 0 ? "CONNECT ALL AXIS OK\n" : "ERROR CONNECT ALL AXIS\n");
  return LogResult(log, result);
}
