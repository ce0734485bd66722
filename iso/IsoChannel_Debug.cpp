// The PLC debugger of the system programs (breakpoints and run states) and the channel's PLC
// image that the PLC program reads: edges, statement timers and bit filters.
#include "core/CNC.h"
#include "core/ProductionLog.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoChannel.h"

namespace {

constexpr int32_t kBreakpoints = 10;

bool ValidProgram(int32_t p) { return p >= -1 && p < SYSTEM_SLOTS - 1; }

uint8_t RisingBits(uint8_t now, uint8_t before) { return static_cast<uint8_t>((now ^ before) & now); }
uint8_t FallingBits(uint8_t now, uint8_t before) {
  return static_cast<uint8_t>((now ^ before) & ~now);
}

// source(k) reads byte k of the runtime's image.
template <typename Source>
void UpdateEdges(int32_t n, Source source, uint8_t* current, uint8_t* previous, uint8_t* rising,
                 uint8_t* falling) {
  for (int32_t k = 0; k < n; ++k) {
    previous[k] = current[k];
    current[k] = static_cast<uint8_t>(source(k));
    rising[k] = RisingBits(current[k], previous[k]);
    falling[k] = FallingBits(current[k], previous[k]);
  }
}

}  // namespace

// ---- Breakpoints and run states ------------------------------------------------------------------

void IsoChannel::AddBreakpoint(int32_t p, int32_t line) {
  if (!ValidProgram(p) || line < 0) return;
  int32_t s = p + 1;
  if (m_BreakpointCount[s] >= kBreakpoints) return;
  for (std::atomic<int32_t>& b : m_Breakpoints[s])
    if (b == -1) {
      b = line;
      ++m_BreakpointCount[s];
      return;
    }
}

void IsoChannel::RemoveBreakpoint(int32_t p, int32_t line) {
  if (!ValidProgram(p) || line < 0) return;
  int32_t s = p + 1;
  if (m_BreakpointCount[s] == 0) return;
  for (std::atomic<int32_t>& b : m_Breakpoints[s])
    if (b == line) {
      b = -1;
      --m_BreakpointCount[s];
      return;
    }
}

void IsoChannel::ClearBreakpoints(int32_t p) {
  if (!ValidProgram(p)) return;
  for (std::atomic<int32_t>& b : m_Breakpoints[p + 1]) b = -1;
  m_BreakpointCount[p + 1] = 0;
}

void IsoChannel::ClearAllBreakpoints() {
  for (int32_t p = -1; p < SYSTEM_SLOTS - 1; ++p) ClearBreakpoints(p);
}

int32_t IsoChannel::IsBreakpoint(int32_t p, int32_t line) const {
  if (!ValidProgram(p) || line < 0) return 0;
  for (const std::atomic<int32_t>& b : m_Breakpoints[p + 1])
    if (b == line) return 1;
  return 0;
}

int32_t IsoChannel::GetBreakpointCount(int32_t p) const {
  return ValidProgram(p) ? m_BreakpointCount[p + 1].load() : 0;
}

void IsoChannel::DebugStep(int32_t p) {
  if (!ValidProgram(p)) return;
  m_DebugState[p + 1] = 2;
  SignalWork();
}

void IsoChannel::DebugRun(int32_t p) {
  if (!ValidProgram(p)) return;
  m_DebugState[p + 1] = 0;
  SignalWork();
}

void IsoChannel::DebugStop(int32_t p) {
  if (!ValidProgram(p)) return;
  m_DebugState[p + 1] = 3;
  SignalWork();
}

int32_t IsoChannel::GetDebugState(int32_t p) const {
  return ValidProgram(p) ? m_DebugState[p + 1].load() : 1;
}

// Before a word group of system program `system` (index 0..90): 0 to execute it, 1 to end the
// program. A halted program waits for the debugger; the channel's stop request and the
// program's stop also end it, so that a shut-down never waits for a screen. The line of the
// block is looked up only when the program has breakpoints (the PLC scans run every block by it).
int32_t IsoChannel::WaitAtBreakpoint(int32_t system) {
  std::atomic<int32_t>& state = m_DebugState[system];
  // A breakpoint halts a running program; a step the debugger asked for meanwhile still runs.
  if (state == 0 && m_BreakpointCount[system] > 0 &&
      IsBreakpoint(system - 1, GetSourceLineOfBlock(m_ExecPos)))
    state = 1;
  if (state == 0) return 0;
  while (state == 1 && !m_StopRequest && !CNC::IsStopRequested()) WaitForWork(kOperatorWaitTicks);
  if (state == 2) {
    state = 1;
    return 0;
  }
  if (state == 0) return 0;
  state = 1;
  return 1;
}

// ---- PLC image -------------------------------------------------------------------------------------

// The image is copied under the scheduler lock: the bytes of one real-time cycle, never a mix.
void IsoChannel::InitPlcImage() {
  PLC_Module& plc = g_CNC.Plc();
  ChannelPlcImage& e = m_PlcImage;
  e = ChannelPlcImage{};
  {
    krn::SchedulerGuard rt;
    for (int32_t k = 0; k < 24; ++k)
      e.input[k] = e.inputPrevious[k] = static_cast<uint8_t>(plc.GetInputByte(k));
    for (int32_t k = 0; k < 20; ++k)
      e.output[k] = e.outputPrevious[k] = static_cast<uint8_t>(plc.GetOutputByte(k));
    for (int32_t k = 0; k < 50; ++k)
      e.flag[k] = e.flagPrevious[k] = static_cast<uint8_t>(plc.GetFlagByte(k));
  }
  ResetTimersAndFilters();
}

void IsoChannel::UpdatePlcImage() {
  PLC_Module& plc = g_CNC.Plc();
  ChannelPlcImage& e = m_PlcImage;
  uint8_t flagBefore1 = e.flag[1], flagBefore3 = e.flag[3];
  {
    // One cycle's image: 24 inputs, 20 outputs and 50 flag bytes that belong together.
    krn::SchedulerGuard rt;
    UpdateEdges(24, [&plc](int32_t k) { return plc.GetInputByte(k); }, e.input, e.inputPrevious,
                e.inputRising, e.inputFalling);
    UpdateEdges(20, [&plc](int32_t k) { return plc.GetPhysicalOutputByte(k); }, e.output,
                e.outputPrevious, e.outputRising, e.outputFalling);
    UpdateEdges(50, [&plc](int32_t k) { return plc.GetFlagByte(k); }, e.flag, e.flagPrevious,
                e.flagRising, e.flagFalling);
  }

  UpdateStatementTimers();
  UpdateBitFilters();

  if (m_Kind != CH_ISO1) return;
  ProductionLog& production = g_CNC.Production();
  bool inCycle = e.flag[1] & 0x80, wasInCycle = flagBefore1 & 0x80;
  if (inCycle && !wasInCycle) production.LogEvent(9, "CYCLE_ENTRY");
  if (!inCycle && wasInCycle) production.LogEvent(10, "CYCLE_EXIT");
  if (!inCycle) return;
  uint8_t startStop = e.flag[3] & 0x18, before = flagBefore3 & 0x18;
  if (startStop & ~before) production.LogEvent(11, "CYCLE_START");
  if (before & ~startStop) production.LogEvent(12, "CYCLE_STOP");
}
