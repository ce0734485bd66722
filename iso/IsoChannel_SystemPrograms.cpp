// Loading of the channel's PLC program and M-function macros, and the start of a main run.
#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/CNC.h"
#include "iso/IsoChannel.h"
#include "platform/kernel/files.h"

// The first of the names found in C:\PLC.
int32_t IsoChannel::FindSystemFile(char* path, const char* const* names, int32_t count) {
  for (int32_t k = 0; k < count; ++k)
    if (FindProgramFile(path, "C:\\PLC", names[k])) return 1;
  return 0;
}

// 1 when the slot is empty because no file exists or its program loaded and compiled.
int32_t IsoChannel::LoadSystemProgram(int32_t slot, const char* const* names, int32_t count) {
  char path[MAX_PATH];
  bool found = FindSystemFile(path, names, count) != 0;
  ClearSlot(slot);
  if (!found) return 1;
  if (!LoadProgramFile(slot, path)) return 0;
  return CompileProgram(slot, 0, slot == SLOT_PLC ? 1 : 2) == 0 ? 1 : 0;
}

void IsoChannel::ClearSystemSlots() {
  m_CompileStopRequest = 0;
  for (int32_t n = 0; n < SLOT_PLC; ++n) m_ProgramNames[n][0] = 0;
  for (int32_t s = 0; s < SYSTEM_SLOTS; ++s) {
    m_Executing[s] = m_BreakpointCount[s] = m_DebugState[s] = 0;
    for (std::atomic<int32_t>& b : m_Breakpoints[s]) b = -1;
  }
}

int32_t IsoChannel::LoadPlcPrograms(int32_t* failedSlot) {
  EnterCriticalSection(&m_ExecuteLock);
  m_PlcState = 0;
  LeaveCriticalSection(&m_ExecuteLock);
  // Lets a scan that is running end before its slots are cleared.
  g_CNC.WaitMs(50);
  for (std::atomic<int32_t>& s : m_DebugState) s = 3;
  g_CNC.WaitMs(100);
  *failedSlot = -1;
  if (m_PlcState == 2) return 0;
  ClearSystemSlots();
  LoadPlcMessages();
  m_PlcScanStart = m_PlcPrevScanStart = 0;
  SetVariable(0, 0.0);
  InitPlcImage();
  char n1[32], n2[32], n3[32], n4[32];
  const char* names[4] = {n1, n2, n3, n4};
  bool first = m_Kind == CH_ISO1;
  std::snprintf(n1, sizeof n1, "SYS-PLC-%ld", static_cast<long>(m_Kind));
  std::snprintf(n2, sizeof n2, "SYS-PLC");
  if (!LoadSystemProgram(SLOT_PLC, names, first ? 2 : 1)) return 0;
  for (int32_t n = 0; n < SLOT_PLC; ++n) {
    *failedSlot = n;
    std::snprintf(n1, sizeof n1, "SYS-M%02ld-%ld", static_cast<long>(n), static_cast<long>(m_Kind));
    std::snprintf(n2, sizeof n2, "SYS-M%ld-%ld", static_cast<long>(n), static_cast<long>(m_Kind));
    std::snprintf(n3, sizeof n3, "SYS-M%02ld", static_cast<long>(n));
    std::snprintf(n4, sizeof n4, "SYS-M%ld", static_cast<long>(n));
    if (!LoadSystemProgram(n, names, first ? 4 : 2)) return 0;
  }
  m_PlcProgramsLoaded = 1;
  return 1;
}

namespace {

// A run of digits at p: its value in *value, the end; p itself when there is none.
const char* Digits(const char* p, int32_t* value) {
  *value = 0;
  while (*p >= '0' && *p <= '9' && *value < 1000) *value = *value * 10 + (*p++ - '0');
  return p;
}

}  // namespace

int32_t IsoChannel::SystemProgramOfFile(const char* name, int32_t* kind, int32_t* slot) {
  std::string upper(name ? name : "");
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const char* p = upper.c_str();
  if (std::strncmp(p, "SYS-PLC", 7) == 0) {
    *slot = SLOT_PLC;
    p += 7;
  } else if (std::strncmp(p, "SYS-M", 5) == 0 && p[5] >= '0' && p[5] <= '9') {
    p = Digits(p + 5, slot);
    if (*slot >= SLOT_PLC) *slot = 0;  // no channel loads it: compiled as a macro all the same
  } else {
    return 0;
  }
  *kind = CH_ISO1;
  if (p[0] == '-' && p[1] >= '0' && p[1] <= '2' && (p[2] == 0 || p[2] == ' ' || p[2] == '.'))
    *kind = p[1] - '0';
  return 1;
}

int32_t IsoChannel::CheckSystemProgram(const char* name, const std::string& bytes) {
  int32_t kind = 0, slot = 0;
  if (!SystemProgramOfFile(name, &kind, &slot)) return -1;
  std::unique_ptr<IsoChannel> scratch(new (std::nothrow) IsoChannel());
  if (!scratch) return -2;
  // What the compile reads of a channel: its kind and its axis letters; no thread is started.
  scratch->InitIdentity(kind, kind, 1);
  scratch->InitAxisTables();
  if (!scratch->LoadProgramText(slot, name, bytes)) return -2;
  const int32_t r = scratch->CompileProgram(slot, 0, slot == SLOT_PLC ? 1 : 2);
  return r >= 0 ? r : -2;
}

bool IsoChannel::IsMacroLoaded(int32_t n) {
  int32_t slot = n == -1 ? SLOT_PLC : n;
  if (slot < 0 || slot > SLOT_PLC) return false;
  return m_Programs[slot].GetBlockCount() >= 1;
}

int32_t IsoChannel::RunMacro(int32_t n) { return ExecuteProgram(n); }

void IsoChannel::StartRun(int32_t searchLine, int32_t calledSearchLine, int32_t directStart,
                          int32_t startOption, int32_t lineByLineFile, int32_t lineByLineDnc,
                          int32_t fileLength, FILE* file) {
  EnterCriticalSection(&m_ExecuteLock);
  if (m_ProgramActive) {
    LeaveCriticalSection(&m_ExecuteLock);
    return;
  }
  m_CallDepth = 0;
  m_RunEnded = false;
  int32_t bytesRead = static_cast<int32_t>(std::strlen(m_CurrentLine)) + 2;
  SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, file, fileLength + 1, bytesRead);
  m_DirectStart = directStart;
  m_StartOption = startOption;
  m_StreamedMode = lineByLineFile;
  m_DncMode = lineByLineDnc;
  ResetState(searchLine, calledSearchLine, 0, 0);
  // The run's time starts with the operator's cycle start at its first block, not while the
  // run waits for it (the automatic screen's USED counted from the compile's end).
  if (m_Kind == CH_ISO1 || m_Kind == CH_ISO2) m_RunStartTime = m_RunEndTime = 0;
  m_LastResult = 0;
  m_FaultyParameter = 0;
  m_ProgramActive = 1;
  LeaveCriticalSection(&m_ExecuteLock);
  SignalWork();
}
