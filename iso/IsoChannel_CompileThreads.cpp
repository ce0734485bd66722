// The compile threads: "Compile ISO Prog" loads and compiles a part program into slot 91 of an ISO
// channel and requests its run; "Compile ISO Graph" compiles it on the graphic channel and starts
// the simulation that estimates its time. Both report their progress to a window.
#include <cstring>
#include <new>

#include "core/CNC.h"
#include "core/params/GeneralParams.h"
#include "iso/IsoChannel.h"
#include "iso/IsoLex.h"
#include "iso/IsoModule.h"
#include "iso/YieldPacer.h"
#include "platform/kernel/files.h"

namespace {

constexpr int64_t kHeldInMemoryBelow = 10000000;  // bytes
constexpr int32_t kReportEveryMs = 100;

void UpperCase(char* line) { isolex::UpperCase(line, std::strlen(line)); }

// The next line of a text file, at most 300 characters, without its line end; its length, or
// -1 at the end. out holds LINE_CHARS + 2 characters.
int32_t ReadLine(FILE* f, char* out) {
  const int read = krn::ReadLine(out, LINE_CHARS + 2, f);
  if (read < 0) return -1;
  isolex::MarkZeroBytes(out, static_cast<size_t>(read));
  size_t n = std::strcspn(out, "\r\n");
  out[n] = 0;
  return static_cast<int32_t>(n);
}

int32_t Elapsed(int32_t since) {
  return static_cast<int32_t>(static_cast<uint32_t>(g_CNC.GetTimeMs()) -
                              static_cast<uint32_t>(since));
}

IsoChannel& Graphic() { return g_CNC.Iso().Channel(CH_GRAPHIC); }

}  // namespace

// ---- Starting and stopping -------------------------------------------------------------------------

// Waits for the channel's compile thread and forgets it.
void IsoChannel::WaitCompileThread() { JoinChannelThread(m_CompileThreadHandle); }

// A compile may start on a channel of the right kind without a run: the previous compile is
// ended and the path taken. Otherwise the refusal is reported (-1 wrong kind, -2 run active).
bool IsoChannel::PrepareCompile(bool rightKind, const char* path, void* window) {
  if (!rightKind || m_ProgramActive == 1) {
    ReportCompileProgress(rightKind ? STAGE_PROGRAM_ACTIVE : STAGE_GRAPHIC_CHANNEL, 0, window);
    return false;
  }
  m_CompileStopRequest = 1;
  WaitCompileThread();
  std::snprintf(m_ProgramPath, sizeof m_ProgramPath, "%s", path ? path : "");
  return true;
}

// 1 when the thread runs; 0 when the channel is of the wrong kind, busy, or no thread could start.
int32_t IsoChannel::StartProgramCompile(const char* path, void* window, int32_t startLine,
                                        int32_t endLine, int32_t blockSearch,
                                        int32_t cycleResume, int32_t streamed, int32_t dnc) {
  if (!PrepareCompile(m_Kind != CH_GRAPHIC, path, window)) return 0;
  m_RunEnded = false;  // the new program is shown from its own position
  m_StartLine = startLine;
  m_EndLine = endLine > 0 ? endLine - 1 : endLine;
  m_BlockSearch = blockSearch;
  m_CycleResume = cycleResume;
  m_StreamedMode = streamed;
  m_DncMode = dnc;
  m_ProgressWindow = window;
  m_CompileStopRequest = 0;
  return StartCompileThread(&IsoChannel::ProgramCompileThreadEntry, "Compile ISO Prog");
}

int32_t IsoChannel::StartGraphCompile(const char* path, int32_t isoNumber, void* window,
                                      const std::vector<std::string>* lines,
                                      int32_t estimateFlag) {
  if (!PrepareCompile(m_Kind == CH_GRAPHIC, path, window)) return 0;
  m_HasSourceList = lines != nullptr ? 1 : 0;
  // The lines are copied: the caller's list need not outlive the thread.
  m_SourceList.Clear();
  if (lines && !m_SourceList.AddLines(*lines)) {
    m_SourceList.Clear();
    // The window waits for a stage: a refusal it never hears of would keep it preparing.
    ReportCompileProgress(STAGE_INIT_FAILED, 0, window);
    return 0;
  }
  m_ProgressWindow = window;
  m_IsoNumber = isoNumber;
  m_EstimateFlag = estimateFlag;
  m_CompileStopRequest = 0;
  if (StartCompileThread(&IsoChannel::GraphCompileThreadEntry, "Compile ISO Graph")) return 1;
  ReportCompileProgress(STAGE_INIT_FAILED, 0, window);
  return 0;
}

// 1 when the channel's compile thread was created and registered, 0 when not.
int32_t IsoChannel::StartCompileThread(ThreadStart entry, const char* name) {
  EnterCriticalSection(&m_ThreadLock);
  m_CompileThreadHandle = _beginthreadex(nullptr, 32768, entry, this, 0, nullptr);
  HANDLE thread = m_CompileThreadHandle;
  if (thread != 0) g_CNC.RegisterThread(thread, name);
  LeaveCriticalSection(&m_ThreadLock);
  return thread != 0 ? 1 : 0;
}

void IsoChannel::StopProgramCompile() {
  if (m_Kind == CH_GRAPHIC) return;
  m_CompileStopRequest = 1;
  WaitCompileThread();
  Abort();
}

void IsoChannel::StopGraphCompile() {
  if (m_Kind != CH_GRAPHIC) return;
  m_CompileStopRequest = 1;
  WaitCompileThread();
  Abort();
}

unsigned IsoChannel::ProgramCompileThreadEntry(void* channel) {
  return static_cast<unsigned>(static_cast<IsoChannel*>(channel)->ProgramCompileThread());
}

unsigned IsoChannel::GraphCompileThreadEntry(void* channel) {
  return static_cast<unsigned>(static_cast<IsoChannel*>(channel)->GraphCompileThread());
}

int32_t IsoChannel::IsProgramPrecompiled() const {
  return gen::Bit(gen::ISO_OPTIONS, gen::kIsoNoPrecompile) ? 0 : m_Precompiled;
}

int32_t IsoChannel::GetDisplayPosition(ExecutionPosition* out) {
  EnterCriticalSection(&m_PositionLock);
  *out = m_DisplayPosition;
  int32_t line = m_DisplayLine;
  LeaveCriticalSection(&m_PositionLock);
  return line;
}

// A bare name lives in the folder of the main program.
char* IsoChannel::ResolveProgramPath(char* out, const char* name) {
  if (std::strchr(name, '\\') != nullptr || std::strchr(name, '/') != nullptr) {
    std::snprintf(out, MAX_PATH, "%s", name);
    return out;
  }
  char folder[256];
  if (GetFolderOfPath(folder, m_ProgramNames[SLOT_MAIN]) == nullptr) return nullptr;
  std::snprintf(out, MAX_PATH, "%s\\%s", folder, name);
  return out;
}

// ---- Helpers of both threads -----------------------------------------------------------------------

// Ends a simulation still running on the graphic channel, before its slot 91 is written again.
void IsoChannel::EndSimulationRun() {
  StopGraphCompile();
  while (m_ProgramActive == 1 && m_ThreadHandle != 0) {
    m_AbortRequest = 1;
    Sleep(0);
  }
}

// The position of the faulty source line (counted from 1) for the screens.
void IsoChannel::MarkCompileError(int32_t line) {
  int32_t block = FindBlockOfLine(SLOT_MAIN, line - 1);
  EnterCriticalSection(&m_PositionLock);
  m_ExecPos.block = block < 0 ? 0 : block;
  m_ExecPos.slot = SLOT_MAIN;
  m_ExecPos.inMacro = m_ExecPos.callKind = m_ExecPos.reserved = 0;
  m_DisplayPosition = m_ExecPos;
  // A line that left no block is shown itself.
  m_DisplayLine = block < 0 ? line - 1 : m_Programs[SLOT_MAIN].GetBlock(block).sourceLine;
  LeaveCriticalSection(&m_PositionLock);
  ReportCompileProgress(STAGE_COMPILE_ERROR, 0, m_ProgressWindow);
}

// Reads the whole file into slot 91 (and the graphic channel's slot 91 when it is held in
// memory) and compiles it; 1 when the run may be requested.
int32_t IsoChannel::CompileWholeProgram(FILE* file, int32_t size) {
  bool upper = !gen::Bit(gen::ISO_OPTIONS, gen::kIsoKeepCase);
  bool copy = IsProgramPrecompiled() == 1;
  int64_t count = 0;
  int32_t lastReport = g_CNC.GetTimeMs();
  YieldPacer pacer;
  char line[LINE_CHARS + 2];
  SourceLineBatch lines(m_Sources[SLOT_MAIN]), copies(Graphic().Source(SLOT_MAIN));
  for (;;) {
    if (m_CompileStopRequest) {
      if (lines.Store() && copy) copies.Store();
      std::fclose(file);
      return 0;
    }
    int32_t n = ReadLine(file, line);
    if (n < 0) break;
    if (upper) isolex::UpperCase(line, static_cast<size_t>(n));
    if (!lines.Add(line, static_cast<size_t>(n))) {
      std::fclose(file);
      ReportCompileProgress(STAGE_NO_MEMORY, 0, m_ProgressWindow);
      return 0;
    }
    if (copy) copies.Add(line, static_cast<size_t>(n));
    count += n;
    if (Elapsed(lastReport) > kReportEveryMs) {
      lastReport = g_CNC.GetTimeMs();
      ReportCompileProgress(STAGE_PERCENT, size == 0 ? 0 : static_cast<int32_t>(count * 100 / size),
                            m_ProgressWindow);
    }
    pacer.Step();
  }
  std::fclose(file);
  if (!lines.Store()) {
    ReportCompileProgress(STAGE_NO_MEMORY, 0, m_ProgressWindow);
    return 0;
  }
  if (copy) copies.Store();
  int32_t r = CompileProgram(SLOT_MAIN, 0, 0);
  if (r > 0) {
    MarkCompileError(r);
    return 0;
  }
  if (r == -1) {
    ReportCompileProgress(STAGE_NO_MEMORY, 0, m_ProgressWindow);
    return 0;
  }
  return 1;
}

// ---- "Compile ISO Prog" ---------------------------------------------------------------------------

int32_t IsoChannel::ProgramCompileThread() {
  if (m_Kind == CH_GRAPHIC) return 0;
  m_ProgramCompileRunning = 1;
  // The previous run's "Free Memory" must be done with slot 91 before it is filled again.
  WaitFreeMemory();
  ReportCompileProgress(STAGE_PERCENT, 33, m_ProgressWindow);
  m_Sources[SLOT_MAIN].Clear();
  Graphic().m_PathRecords.m_SimulatedTime = 0.0;
  ReportCompileProgress(STAGE_PERCENT, 66, m_ProgressWindow);
  m_PathRecords.Clear();
  ReportCompileProgress(STAGE_PERCENT, 99, m_ProgressWindow);
  std::snprintf(m_ProgramNames[SLOT_MAIN], sizeof m_ProgramNames[SLOT_MAIN], "%s", m_ProgramPath);

  FILE* file = nullptr;
  int32_t size = 0;
  if (m_DncMode == 1) {
    m_Precompiled = 0;
    OpenDncTransfer();
    if (ReadDncLine(m_CurrentLine, 300) == nullptr) {
      m_ProgramCompileRunning = 0;
      return 0;
    }
  } else {
    struct _stat st;
    int64_t length = (_stat(m_ProgramPath, &st) == 0 && !st.st_isdir) ? st.st_size : 0;
    size = length > INT32_MAX ? INT32_MAX : static_cast<int32_t>(length);
    m_Precompiled = length < kHeldInMemoryBelow ? 1 : 0;
    file = krn::fopen(m_ProgramPath, "r");
    if (file == nullptr) {
      ReportCompileProgress(STAGE_OPEN_ERROR, 0, m_ProgressWindow);
      m_ProgramCompileRunning = 0;
      return 0;
    }
    if (m_StreamedMode == 1) {
      m_Precompiled = 0;
      if (ReadLine(file, m_CurrentLine) < 0) {
        std::fclose(file);
        m_ProgramCompileRunning = 0;
        return 0;
      }
    }
  }
  if (IsProgramPrecompiled() == 1) {
    // The graphic channel may still simulate the previous program from its slot 91.
    Graphic().EndSimulationRun();
    Graphic().Source(SLOT_MAIN).Clear();
  }
  if (IsLineByLineRun()) {
    m_Programs[SLOT_MAIN].ClearStatements();
    m_Programs[SLOT_MAIN].ClearBlocks();
    UpperCase(m_CurrentLine);
    m_Sources[SLOT_MAIN].AddLine(m_CurrentLine);
    int32_t compensation = 0;
    if (CompileLine(SLOT_MAIN, m_CurrentLine, 0, -1, compensation) < 0) {
      if (file) std::fclose(file);
      m_ProgramCompileRunning = 0;
      return 0;
    }
  } else {
    int32_t ok = CompileWholeProgram(file, size);
    file = nullptr;
    if (!ok) {
      m_ProgramCompileRunning = 0;
      return 0;
    }
  }
  if (m_CompileStopRequest) {
    if (file) std::fclose(file);
    m_ProgramCompileRunning = 0;
    return 0;
  }
  StartRun(m_StartLine, m_EndLine, m_BlockSearch, m_CycleResume,
           m_StreamedMode, m_DncMode, size, file);
  m_ProgramCompileRunning = 0;
  ReportCompileProgress(STAGE_DONE, 0, m_ProgressWindow);
  if (IsProgramPrecompiled() == 1 && !IsLineByLineRun())
    Graphic().StartGraphCompile(m_ProgramPath, m_Kind, nullptr, nullptr, 1);
  return 0;
}

// ---- "Compile ISO Graph" --------------------------------------------------------------------------

int32_t IsoChannel::GraphCompileThread() {
  if (m_Kind != CH_GRAPHIC) return 0;
  m_GraphCompileRunning = 1;
  // A simulation still running reads slot 91: it ends before the slot is written.
  while (m_ProgramActive == 1 && m_ThreadHandle != 0) {
    m_AbortRequest = 1;
    Sleep(0);
  }
  ReportCompileProgress(STAGE_PERCENT, 33, m_ProgressWindow);
  if (m_HasSourceList) {
    m_Sources[SLOT_MAIN].Clear();
    // The lines are the program at the path (an editor's text): its faults are named by it.
    std::snprintf(m_ProgramNames[SLOT_MAIN], sizeof m_ProgramNames[SLOT_MAIN], "%s", m_ProgramPath);
  } else if (m_ProgramPath[0] != 0) {
    // The lines are those "Compile ISO Prog" copied of the program at the path: the programs it
    // calls are looked for in its folder, as its run on the machine looks for them.
    std::snprintf(m_ProgramNames[SLOT_MAIN], sizeof m_ProgramNames[SLOT_MAIN], "%s", m_ProgramPath);
  }
  ReportCompileProgress(STAGE_PERCENT, 66, m_ProgressWindow);
  m_PathRecords.Clear();
  m_PathRecords.m_SimulatedTime = 0.0;
  for (int32_t a = 0; a < CHANNEL_AXES; ++a) {
    m_PathRecords.m_Minimum[a] = 1000000.0;
    m_PathRecords.m_Maximum[a] = -1000000.0;
    m_PathRecords.m_LastPosition[a] = 0.0;
    m_SimPrevPosition[a] = 0.0;
  }
  // The hole counts that the simulation view shows are the new program's.
  ClearOperationCounts();
  ReportCompileProgress(STAGE_PERCENT, 99, m_ProgressWindow);
  if (m_HasSourceList) {
    // The lines are the program at the path: an error in them names it, as a loaded file does.
    std::snprintf(m_ProgramNames[SLOT_MAIN], sizeof m_ProgramNames[SLOT_MAIN], "%s", m_ProgramPath);
    if (m_SourceList.GetLineCount() > 0 && m_CompileStopRequest) {
      m_GraphCompileRunning = 0;
      return 0;
    }
    m_Sources[SLOT_MAIN].TakeOver(m_SourceList);
  }
  int32_t r = CompileProgram(SLOT_MAIN, 1, 0);
  if (r > 0) {
    MarkCompileError(r);
    m_GraphCompileRunning = 0;
    return 0;
  }
  if (r == -1) {
    ReportCompileProgress(STAGE_NO_MEMORY, 0, m_ProgressWindow);
    m_GraphCompileRunning = 0;
    return 0;
  }
  if (m_CompileStopRequest) {
    m_GraphCompileRunning = 0;
    return 0;
  }
  Close();
  if (Init(CH_GRAPHIC, m_IsoNumber, m_EstimateFlag) != 1) {
    ReportCompileProgress(STAGE_INIT_FAILED, 0, m_ProgressWindow);
    m_GraphCompileRunning = 0;
    return 0;
  }
  m_PathRecords.m_SimulatedTime = 0.0;
  m_CurrentLine[0] = 0;
  StartRun(0, 0, 0, 0, 0, 0, 0, nullptr);
  CycleStart();
  m_GraphCompileRunning = 0;
  return 0;
}

int32_t IsoChannel::GetGraphPathRecordCount() { return Graphic().m_PathRecords.Count(); }
