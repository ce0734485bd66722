// The run of a system program (the channel's PLC program or an M-function macro) to its end,
// one call level below the program that the channel is running.
#include <cstdio>
#include <cstring>

#include "core/CNC.h"
#include "io/plc/PlcBits.h"
#include "iso/IsoChannel.h"

namespace {

constexpr int32_t kMacroSlotsEnd = SLOT_PLC;  // macros 0..89

int32_t SystemIndex(int32_t slot) { return slot + 1; }  // -1 (PLC) .. 89

constexpr int32_t kSkipped = 100;  // a PLC scan asked for inside a system program

}  // namespace

// Enters the program one call level deeper; 0 entered, else the result to return.
int32_t IsoChannel::EnterSystemProgram(int32_t slot) {
  if (slot == -1) {
    if (m_ExecPos.inMacro) return kSkipped;
    if (m_PlcState != 1) return -1;
    UpdatePlcImage();
    if (!IsMacroLoaded(-1)) return -1;
  } else if (slot < -1 || slot >= kMacroSlotsEnd) {
    return 4;
  } else if (!IsMacroLoaded(slot)) {
    return -1;
  }
  ExecutionPosition target;
  target.block = 0;
  target.slot = slot == -1 ? SLOT_PLC : slot;
  target.inMacro = 1;
  target.callKind = 2;
  if (!PushCallFrame(target, 0)) return 4;
  if (slot == -1) {
    m_PlcScanStart = g_CNC.GetTimeMs();
    m_PlcState = 2;
  }
  return 0;
}

void IsoChannel::LeaveSystemProgram() { PopCallFrame(); }

// Blocks of the entered program until its M99; the result as ExecuteProgram gives it.
int32_t IsoChannel::RunSystemBlocks(int32_t slot, int32_t* failedBlock) {
  int32_t system = SystemIndex(slot);
  int32_t group = 0;
  for (int32_t lastBlock = -1;;) {
    bool emergencyEnds = slot != -1 && slot != 10 && slot != 17 && g_CNC.IsEmergency();
    if ((m_Kind == CH_PLC && plcbit::Flag(g_CNC.Plc(), plcbit::kPlcHalted)) || emergencyEnds) {
      LeaveSystemProgram();
      Abort();
      return 0;
    }
    if (m_ExecPos.block != lastBlock) group = 0;
    lastBlock = m_ExecPos.block;
    *failedBlock = m_ExecPos.block;
    int32_t next = ReadBlock(m_ExecPos.slot, m_ExecPos.block, group, m_BlockWords);
    if (next < 0) {
      LeaveSystemProgram();
      Abort();
      return 3;
    }
    if (WaitAtBreakpoint(system)) {
      LeaveSystemProgram();
      return 0;
    }
    bool m99 = m_BlockWords[0].letter == 'M' && m_BlockWords[0].value == 99.0;
    int32_t block = m_ExecPos.block;
    int32_t status = ExecuteBlock(0);
    if (status != 0) {
      LeaveSystemProgram();
      Abort();
      return StatusToResult(status);
    }
    if (m99) return 0;
    if (m_ExecPos.block != block) continue;
    if (next == 0 || next >= m_Programs[m_ExecPos.slot].OwnBlock(block).statementCount) {
      EnterCriticalSection(&m_PositionLock);  // read by screens and a cycle start
      ++m_ExecPos.block;
      LeaveCriticalSection(&m_PositionLock);
      lastBlock = m_ExecPos.block;
      group = 0;
    } else {
      group = next;
    }
  }
}

void IsoChannel::EndPlcScan() {
  if (m_Variables[0] == 0.0) {
    m_Variables[0] = 1.0;
    m_PlcPrevScanStart = m_PlcScanStart.load();
  }
  m_ScanToggle = m_ScanToggle ? 0 : 1;
  int32_t now = g_CNC.GetTimeMs();
  m_ScanTime = now - m_PlcScanStart;
  if (m_ScanTime > m_LongestScanTime) m_LongestScanTime = m_ScanTime.load();
  m_PlcLateness = m_PlcScanStart - m_PlcPrevScanStart;
  if (m_PlcLateness > m_PlcMaxLateness) m_PlcMaxLateness = m_PlcLateness.load();
  m_PlcPrevScanStart = m_PlcScanStart.load();
}

// A failing system program is reported once, until the messages are cleared.
void IsoChannel::ReportSystemProgramError(int32_t slot, int32_t block) {
  if (g_CNC.IsMessageShown()) return;
  char text[64];
  if (slot == -1)
    std::snprintf(text, sizeof text, " PLC-%ld ERROR: N%ld ", static_cast<long>(m_Kind),
                  static_cast<long>(block + 1));
  else
    std::snprintf(text, sizeof text, " SYS-M%02ld-%ld ERROR: N%ld ", static_cast<long>(slot),
                  static_cast<long>(m_Kind), static_cast<long>(block + 1));
  g_CNC.ClearMessages();
  g_CNC.SetPendingMessage(text);
  g_CNC.SetMessageShown(1);
}

int32_t IsoChannel::ExecuteSystemProgram(int32_t slot) {
  if (m_Kind == CH_GRAPHIC) return EXEC_OK;
  EnterCriticalSection(&m_ExecuteLock);
  int32_t entered = EnterSystemProgram(slot);
  if (entered != 0) {
    LeaveCriticalSection(&m_ExecuteLock);
    return entered == kSkipped ? 0 : entered;
  }
  int32_t runRequested = m_ProgramActive;
  BlockWord saved[BLOCK_WORDS];
  std::memcpy(saved, m_BlockWords, sizeof saved);
  LeaveCriticalSection(&m_ExecuteLock);
  int32_t system = SystemIndex(slot);
  m_Executing[system] = 1;
  m_DebugState[system] = 0;
  int32_t failedBlock = 0;
  int32_t result = RunSystemBlocks(slot, &failedBlock);
  m_Executing[system] = 0;
  if (slot == -1) EndPlcScan();
  std::memcpy(m_BlockWords, saved, sizeof saved);
  m_ProgramActive = runRequested;
  if (result > 0) ReportSystemProgramError(slot, failedBlock);
  return result;
}
