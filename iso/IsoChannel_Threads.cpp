// The channel threads: the loop that runs a requested program and stores its result, the
// "Free Memory" thread that frees the finished main program, and the synchronous PLC mode in
// which the real-time cycle clocks one PLC scan per period on the PLC channel's thread.
#include <algorithm>
#include <cmath>

#include "core/CNC.h"
#include "io/plc/PlcBits.h"
#include "iso/IsoChannel.h"

namespace {

constexpr int32_t kPlcFaultCause = 0x10003;
// Longest wait of an idle channel between two service turns: what no one signals (a cycle
// start by PLC flag, a request written by another module) is seen within it.
constexpr int32_t kIdleTurnMs = 50;

// Final progress stage of a graphic run, by its result.
CompileStage GraphicEndStage(int32_t result) {
  switch (result) {
    case 0:
      return STAGE_DONE;
    case 1:
      return STAGE_STOPPED;
    case 3:
    case 4:
      return STAGE_COMPILE_ERROR;
    case 5:
      return STAGE_NOT_AVAILABLE;
    default:
      return STAGE_FAILED;
  }
}

// a - b of two time-base readings, across the wrap of the time base.
int32_t Diff(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

// ---- Thread entries -------------------------------------------------------------------------------

unsigned IsoChannel::PlcChanThread(void* channel) {
  return static_cast<IsoChannel*>(channel)->ChannelLoop();
}

unsigned IsoChannel::IsoChan1Thread(void* channel) {
  return static_cast<unsigned>(static_cast<IsoChannel*>(channel)->ThreadLoop());
}

unsigned IsoChannel::IsoChan2Thread(void* channel) {
  return static_cast<unsigned>(static_cast<IsoChannel*>(channel)->ThreadLoop());
}

unsigned IsoChannel::GraphChanThread(void* channel) {
  return static_cast<unsigned>(static_cast<IsoChannel*>(channel)->ThreadLoop());
}

unsigned IsoChannel::FreeMemoryThreadEntry(void* channel) {
  return static_cast<unsigned>(static_cast<IsoChannel*>(channel)->FreeMainProgram());
}

unsigned IsoChannel::ThreadEntry(void* arg) { return PlcChanThread(arg); }

// ---- The channel loop -----------------------------------------------------------------------------

// Ticks to the next service turn of an idle channel: its PLC program's next scan, or the idle
// turn (also for a channel without a PLC program, whose scan is due on every turn and does
// nothing); work signalled meanwhile ends the wait at once.
uint32_t IsoChannel::IdleTicks() {
  int32_t ms = kIdleTurnMs;
  if (m_PlcState == 1 && IsMacroLoaded(-1)) {
    int32_t since = Diff(g_CNC.GetTimeMs(), m_PlcPrevScanStart);
    ms = std::clamp(m_PlcPeriod - since, 1, kIdleTurnMs);
  }
  double period = g_CNC.GetTickPeriod();
  int32_t ticks = period >= 1.0 ? static_cast<int32_t>(std::ceil(ms / period)) : ms;
  return static_cast<uint32_t>(std::max(ticks, 1));
}

int32_t IsoChannel::ThreadLoop() {
  while (!m_StopRequest) {
    // The run request and the level it starts at are read together.
    EnterCriticalSection(&m_PositionLock);
    bool startable = m_ProgramActive == 1 && m_ExecPos.callKind == 0;
    LeaveCriticalSection(&m_PositionLock);
    if (!startable) {
      // A run start (another thread, under this lock) never lands halfway through a turn.
      EnterCriticalSection(&m_ExecuteLock);
      Service();
      LeaveCriticalSection(&m_ExecuteLock);
      // Not a stop-aware wait: the idle channel serves its PLC program until it is closed.
      krn::WaitForTicks(IdleTicks(), m_WorkEvent);
      continue;
    }
    m_LastResult = FinalRunResult(RunProgram());
    const int32_t r = m_LastResult;
    m_StreamedMode = 0;
    m_DncMode = 0;
    EnterCriticalSection(&m_PositionLock);
    m_CallDepth = 0;
    m_ExecPos.block = 0;
    m_ExecPos.slot = SLOT_MAIN;
    m_ExecPos.inMacro = 0;
    m_ExecPos.callKind = 0;
    m_ExecPos.reserved = 0;
    LeaveCriticalSection(&m_PositionLock);
    ResetState(-1, 0, 0, 0);
    if (m_Kind == CH_GRAPHIC) {
      ReportCompileProgress(GraphicEndStage(r), 0, m_ProgressWindow);
      m_ProgramActive = 0;
    } else {
      // The "Free Memory" thread is known before the run is seen as ended, so that a new load
      // into slot 91 waits for it.
      WaitFreeMemory();
      EnterCriticalSection(&m_ThreadLock);
      m_FreeMemoryHandle = _beginthreadex(nullptr, 32768, &IsoChannel::FreeMemoryThreadEntry,
                                          this, 0, nullptr);
      if (m_FreeMemoryHandle != 0) g_CNC.RegisterThread(m_FreeMemoryHandle, "Free Memory");
      LeaveCriticalSection(&m_ThreadLock);
      m_ProgramActive = 0;
    }
  }
  return 0;
}

int32_t IsoChannel::FinalRunResult(int32_t r) {
  if (m_Kind == CH_GRAPHIC) return r;
  if (r == 0) {
    if (g_CNC.IsEmergency()) r = 9;
    else if (m_RefusalWarning >= 0) r = 12;
    else r = IsAxisLimitReached() ? 10 : 11;
  }
  if (r == 9) {
    char letter = 0;
    const int32_t alarm = g_CNC.FindEmergencyAlarm(&letter);
    m_RefusalAlarm = alarm > 0 ? alarm : -1;
  }
  return r;
}

int32_t IsoChannel::FreeMainProgram() {
  m_Sources[SLOT_MAIN].Clear();
  m_Programs[SLOT_MAIN].ClearStatements();
  m_Programs[SLOT_MAIN].ClearBlocks();
  m_PathRecords.Clear();
  return 0;
}

// A thread of the channel whose handle is kept in handle: taken and cleared under the thread
// lock, then waited for and forgotten.
void IsoChannel::JoinChannelThread(HANDLE& handle) {
  EnterCriticalSection(&m_ThreadLock);
  HANDLE thread = handle;
  handle = 0;
  LeaveCriticalSection(&m_ThreadLock);
  if (thread == 0) return;
  WaitForSingleObject(thread, INFINITE);
  g_CNC.UnregisterThread(thread);
  CloseHandle(thread);
}

// Waits for the last "Free Memory" thread of the channel and forgets it.
void IsoChannel::WaitFreeMemory() { JoinChannelThread(m_FreeMemoryHandle); }

int32_t IsoChannel::IsProgramExecuting(int32_t slot) const {
  if (slot < -1 || slot >= SYSTEM_SLOTS - 1) return 0;
  return m_Executing[slot + 1] ? 1 : 0;
}

// ---- Synchronous PLC mode -------------------------------------------------------------------------

int32_t IsoChannel::SyncPlcThreadBody() {
  while (!m_StopRequest) {
    ExecuteProgram(-1);
    if (m_PlcState != 0) m_PlcState = 1;
    if (m_Kind == CH_PLC) g_CNC.Plc().ExecuteAxisCommands();
    if (m_StopRequest) break;
    SuspendThread(m_ThreadHandle);
  }
  return 0;
}

// An earlier emergency cause stays. Runs inside the real-time cycle, which takes no lock: the
// flags are written straight into the image (a locked setter would wait for a thread that
// holds the image lock while it waits for the cycle).
void IsoChannel::RaisePlcFault() {
  PLC_Module& plc = g_CNC.Plc();
  if (plc.GetTemporary(PLC_U_ALARM) == 0) plc.SetTemporary(PLC_U_ALARM, kPlcFaultCause);
  plc.PutFlagBit(0, 7, 1);
}

// Once per real-time tick: the scan may take half a period and must start within two; a fault
// keeps the thread suspended until the channel reset clears flag 40.0.
void IsoChannel::ResumeSyncPlcThread() {
  if (!g_CNC.IsPlcSynchronous() || m_Kind != CH_PLC || m_ThreadHandle == 0) return;
  PLC_Module& plc = g_CNC.Plc();
  if (plcbit::Flag(plc, plcbit::kPlcHalted)) RaisePlcFault();
  int32_t now = g_CNC.GetTimeMs();
  int32_t state = m_PlcState;
  if (state == 2 && Diff(now, m_PlcScanStart) > m_PlcPeriod / 2) {
    RaisePlcFault();
    plc.PutFlagBit(40, 0, 1);
  }
  if (state == 1 && m_PlcPrevScanStart != 0 && Diff(now, m_PlcPrevScanStart) > 2 * m_PlcPeriod) {
    RaisePlcFault();
    plc.PutFlagBit(40, 0, 1);
    m_PlcLateness = Diff(now, m_PlcPrevScanStart);
    if (m_PlcLateness > m_PlcMaxLateness) m_PlcMaxLateness = m_PlcLateness.load();
  }
  if (state == 1 && !plcbit::Flag(plc, plcbit::kPlcHalted) &&
      Diff(now, m_PlcPrevScanStart) >= m_PlcPeriod)
    ResumeThread(m_ThreadHandle);
}
