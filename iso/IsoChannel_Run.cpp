// The program run: word group by word group through the block executor, with the waits before
// each group, block search, line-by-line runs from a file and the end steps of every run.
#include <cctype>
#include <cstring>

#include "core/CNC.h"
#include "core/GENM_Module.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoLex.h"
#include "iso/IsoChannel.h"
#include "motion/AXES_Module.h"
#include "platform/kernel/files.h"

namespace {


}  // namespace

// While the channel's axes move, the line of the segment they are running: the block reader is
// ahead of them. Motion cut by an emergency or a travel limit leaves the line that was running;
// an ended run, the line it ended on. The graphic channel moves no axis, so it always shows
// the line of the position.
int32_t IsoChannel::GetCurrentSourceLine(ExecutionPosition p) {
  int32_t m0 = GetMachineAxis(0);
  if (m_Kind != CH_GRAPHIC) {
    if (m_RunEnded) return m_RunEndedLine;
    if (m0 >= 0 && g_CNC.Axes().IsAxisMoving(m0)) {
      int32_t block = g_CNC.Axes().GetCurrentBlockNumber(m0);
      if (block != -1 && block != -2) return block;
    }
    if (m0 >= 0) {
      const int32_t cut = g_CNC.Axes().GetCutBlockNumber(m0);
      if (cut >= 0) return cut;
    }
  }
  return GetSourceLineOfBlock(p);
}

// The line a run ended on: a block it refused or could not carry out is named itself, even
// while the axes still run out the moves before it; otherwise the line the axes ran (cut by an
// emergency or a travel limit), else the block's. The emergency outranks a refusal: the move
// the reader was handing over when it came was refused for it.
int32_t IsoChannel::RunEndLine(int32_t result) {
  const bool blockFailed = result == 1 || result == 3 || result == 4 || result == 5 || result == 8;
  const bool stopped = result == 9 || result == 10 || g_CNC.IsEmergency();
  if (m_Kind != CH_GRAPHIC && !stopped && (m_RefusalWarning >= 0 || blockFailed))
    return GetSourceLineOfBlock(m_ExecPos);
  return GetCurrentSourceLine(m_ExecPos);
}

int32_t IsoChannel::GetCurrentSourceLine() {
  ExecutionPosition p;
  GetExecutionPosition(&p);
  return GetCurrentSourceLine(p);
}

// Source line of the position: in a line-by-line run the block index counts the lines read.
int32_t IsoChannel::RunSourceLine() {
  if (m_ExecPos.file != nullptr) return m_ExecPos.block;
  const CompiledProgram& p = m_Programs[m_ExecPos.slot];
  if (m_ExecPos.block < 0 || m_ExecPos.block >= p.GetBlockCount()) return 0;
  return p.OwnBlock(m_ExecPos.block).sourceLine;
}

// 0 to go on, or the run's result (9 emergency, 10 travel limit, -1 abort or the program's
// stop).
int32_t IsoChannel::WaitBeforeGroup(int32_t group) {
  for (;;) {
    ServiceStep();
    if (m_Kind != CH_GRAPHIC && g_CNC.IsEmergency()) {
      Abort();
      return 9;
    }
    if (m_Kind != CH_GRAPHIC && IsAxisLimitReached()) {
      Abort();
      return 10;
    }
    if (CNC::IsStopRequested()) Abort();
    if (m_AbortRequest) return -1;
    const bool goOn = m_CycleStarted && (m_Continuous || group != 0);
    if (goOn || m_StepRequest) {
      if (!goOn) m_StepRequest = 0;
      if (m_ToolChangeWaiting) EndToolChangeMessage();
      return 0;
    }
    WaitForWork(kOperatorWaitTicks);
  }
}

void IsoChannel::SetUpRun() {
  m_RunEnded = false;
  m_ProgramEndReached = false;
  if (m_Kind != CH_GRAPHIC && GetMachineAxis(0) >= 0)
    g_CNC.Axes().ClearCutBlockNumber(GetMachineAxis(0));
  m_RefusalWarning = -1;
  m_RefusalAlarm = -1;
  m_BlockContext->Reset();
  m_MacroSlot = m_MacroActive = 0;
  if (m_Kind != CH_GRAPHIC) {
    g_CNC.SetOverride(1, gen::Get(gen::AXIS_OVERRIDE_MAX));
    g_CNC.SetOverride(2, gen::Get(gen::SPINDLE_OVERRIDE_MAX));
  }
  m_CurrentPathRecord = PathRecord{};
  m_CurrentPathRecord.origin = m_ActiveOrigin;
  m_CurrentPathRecord.tool = m_ToolNumber;
  m_CurrentPathRecord.D = m_Corrector;
  m_CurrentPathRecord.H = m_LengthCorrector;
  m_CurrentPathRecord.S = m_SpindleSpeed;
  m_CurrentPathRecord.motionKind = 1;
  m_CurrentPathRecord.planeAxis1 = m_PlaneAxis1;
  m_CurrentPathRecord.planeAxis2 = m_PlaneAxis2;
  m_CurrentPathRecord.toolAxis = m_ToolAxis;
  m_CurrentPathRecord.planeExtraAxis = m_PlaneExtraAxis;
  m_CurrentPathRecord.toolDiameter = 2.0 * GetCorrectorRadius(m_Corrector + m_CorrectorBase - 1);
  m_CurrentPathRecord.flags = 3;
  m_CurrentPathRecord.flags2 = 1;
  // The estimate of a run for the machine starts where the axes stand: an axis the first moves
  // leave alone is there, not at 0, when a later move takes it along.
  if (m_Kind == CH_GRAPHIC && m_EstimateFlag == 1)
    for (int32_t a = 0; a < m_AxisCount && a < CHANNEL_AXES; ++a)
      m_CurrentPathRecord.end[a] = m_AxisRecords[a].end;
  std::memset(m_PathRecords.m_LastPosition, 0, sizeof m_PathRecords.m_LastPosition);
  m_PathRecords.Clear();
  int32_t m0 = GetMachineAxis(0);
  if (m_Kind != CH_GRAPHIC) {
    if (m0 >= 0) g_CNC.Axes().StopAxis(m0);
    g_CNC.Plc().SetFlagBit(4, 6, 0);
    g_CNC.Plc().SetFlagBit(1, 7, 1);
  }
  {
    ConversionChange change(*this);
    for (double& d : m_RotaryDiameter) d = 0.0;
  }
  m_CssActive = 0;
  m_InterruptionSaved = m_ReturnRequested = 0;
  m_RunWord = 0;
}

// The next line of a line-by-line run compiled as block 0 of its slot; 0 ok, else the result.
int32_t IsoChannel::ReadNextFileLine() {
  ExecutionPosition& pos = m_ExecPos;
  char line[LINE_CHARS + 2];
  int32_t bytesRead = pos.bytesRead;
  const int read = krn::ReadLine(line, sizeof line, pos.file);
  if (read >= 0) {
    isolex::MarkZeroBytes(line, static_cast<size_t>(read));
  } else {
    bool nearEnd = bytesRead >= pos.fileSize - 5;
    bool called = pos.slot >= SLOT_FIRST_CALL && pos.slot < PROGRAM_SLOTS;
    if (!nearEnd || (!called && pos.slot != SLOT_MAIN)) {
      Abort();
      return 8;
    }
    // A file whose end mark got lost still ends as a program should.
    std::strcpy(line, called ? "M99" : "M30");
    bytesRead -= 3;
  }
  size_t n = std::strcspn(line, "\r\n");
  line[n] = 0;
  bytesRead += static_cast<int32_t>(n) + 2;
  // The screens show how far a streamed run has read: the position moves under its lock.
  EnterCriticalSection(&m_PositionLock);
  pos.bytesRead = bytesRead;
  LeaveCriticalSection(&m_PositionLock);
  return CompileStreamedLine(line, !gen::Bit(gen::ISO_OPTIONS, gen::kIsoKeepCase));
}

// A line read for a run line by line, its line end cut, compiled as block 0 of the position's
// slot (in capitals if asked); 0 ok, else the run's result.
int32_t IsoChannel::CompileStreamedLine(char* line, bool capitals) {
  ExecutionPosition& pos = m_ExecPos;
  if (capitals)
    for (char* c = line; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  ClearSlot(pos.slot);
  m_Sources[pos.slot].AddLine(line);
  int32_t comp = m_CompileCompensation;
  if (CompileLine(pos.slot, line, pos.block, -1, comp) != 0) {
    Abort();
    return 4;
  }
  return 0;
}

// The state recorded by a block search, brought onto the machine when the search line is met.
int32_t IsoChannel::RestoreSearchState() {
  if (m_SearchTool) ToolChange(m_SearchTool, 0);
  if (m_SearchD) SetCorrector(m_SearchD);
  if (m_SearchH) SetLengthCorrector(m_SearchH);
  if (m_LastS) SetSpindleSpeed(m_LastS);
  if (!m_CycleStarted && WaitCycleStart()) return 1;
  if (m_CoolantRecord && CoolantOn(m_CoolantRecord)) {
    Abort();
    return 1;
  }
  if (m_SpindleRecord && !g_CNC.Plc().GetFlagBit(0, 5) && SpindleStart(m_SpindleRecord)) {
    Abort();
    return 1;
  }
  return 0;
}

int32_t IsoChannel::MoveToSearchPositions() {
  for (int32_t a = 0; a < m_AxisCount; ++a) {
    if (!m_SearchPending[a]) continue;
    if (!m_CycleStarted && WaitCycleStart()) return 1;
    m_FeedPerRevActive = 0;
    MoveAxis(a, m_RapidFeed, m_RampValue, m_RampValue, m_SearchPosition[a]);
    if (WaitAxisMotionEnd(a, 1)) return 1;
    m_SearchPending[a] = 0;
  }
  return 0;
}

// 0 while the search goes on or when it ended well; 1 when the run must end.
int32_t IsoChannel::CheckSearchLine() {
  int32_t line = RunSourceLine();
  bool reached = (m_ExecPos.slot == SLOT_MAIN && line == m_SearchLine) ||
                 (m_ExecPos.slot == SLOT_FIRST_CALL && line == m_CalledSearchLine &&
                  m_SearchLine <= 0);
  if (!reached) return 0;
  m_SearchLine = -1;
  m_ExecutionActive = 1;
  if (m_ExecPos.slot == SLOT_FIRST_CALL) m_CalledSearchLine = 0;
  if (m_DirectStart == 0 && m_CalledSearchLine == 0 && RestoreSearchState()) return 1;
  if (MoveToSearchPositions()) return 1;
  if (!m_CycleStarted && WaitCycleStart()) return 1;
  return 0;
}

int32_t IsoChannel::StatusToResult(int32_t status) {
  switch (status) {
    case 2: return 1;
    case 3: return 4;
    case 4: return 5;
    default: return 0;
  }
}

// One word group read and executed; 0 to go on, else 1 + the run's result.
int32_t IsoChannel::RunOneGroup(int32_t* group) {
  // A drip-fed main program: each further line comes from the DNC mailbox.
  bool dnc = m_DncMode != 0 && m_ExecPos.file == nullptr && m_ExecPos.slot == SLOT_MAIN &&
             m_ExecPos.inMacro == 0;
  bool lineByLine = m_ExecPos.file != nullptr || dnc;
  if (*group == 0 && dnc) {
    if (m_DncReadNext) {
      int32_t r = ReadNextDncLine();
      if (r) return 1 + r;
    }
    m_DncReadNext = 1;
  } else if (*group == 0 && lineByLine) {
    int32_t r = ReadNextFileLine();
    if (r) return 1 + r;
  }
  int32_t block = lineByLine ? 0 : m_ExecPos.block;
  if (!lineByLine && m_ExecPos.slot == SLOT_MAIN && block == 0 && *group == 0)
    LoadCorrectorTables();
  // A modal canned cycle in force may take the block over: it then runs once and is left.
  int32_t next = *group;
  bool taken = m_BlockContext->ScanCannedCycle(m_ExecPos.slot, block,
                                               lineByLine ? m_ExecPos.bytesRead : 0, &next,
                                               m_Programs, m_BlockWords) == 0;
  if (taken) {
    WaitChannelMotionEnd();
  } else {
    next = ReadBlock(m_ExecPos.slot, block, *group, m_BlockWords);
    if (next < 0) {
      Abort();
      return 1 + 3;
    }
  }
  m_CurrentPathRecord.moveValue = 0.0;
  UpdateSimulation();
  if (m_ExecutionActive == 0 && CheckSearchLine()) return 1 + 0;
  int32_t before = m_ExecPos.block, beforeSlot = m_ExecPos.slot;
  m_CurrentPathRecord.sourceLine = RunSourceLine();
  int32_t status = 1;
  if (!m_AbortRequest) {
    int32_t cycle = m_BlockContext->RunCannedCycle();
    status = cycle == 1 ? ExecuteBlock(0) : (cycle == 0 ? 0 : 3);
  }
  if (status != 0 || m_AbortRequest) {
    m_AbortRequest = 1;
    return 1 + StatusToResult(status);
  }
  bool jumped = m_ExecPos.block != before || m_ExecPos.slot != beforeSlot;
  bool used = next == 0 ||
              (!taken && next >= Program(beforeSlot).OwnBlock(block).statementCount);
  if (jumped) {
    *group = 0;  // a call, a return or a jump sets the position itself
  } else if (used) {
    *group = 0;
    // The wait placeholder of a drip feed keeps the run at its line.
    if (!(dnc && m_DncPlaceholder)) {
      EnterCriticalSection(&m_PositionLock);  // a cycle start reads the position
      ++m_ExecPos.block;
      LeaveCriticalSection(&m_PositionLock);
    }
  } else {
    *group = next;
  }
  return 0;
}

void IsoChannel::EndRun(int32_t result) {
  m_CurrentPathRecord.sourceLine = -1;
  m_AbortRequest = 0;
  m_StepRequest = 0;
  m_CycleStarted = 0;
  m_CompileCompensation = 0;
  m_MacroSlot = m_MacroActive = 0;
  const int32_t line = RunEndLine(result);
  EnterCriticalSection(&m_PositionLock);  // read by the screens
  m_DisplayPosition = m_ExecPos;
  m_DisplayLine = line;
  LeaveCriticalSection(&m_PositionLock);
  if (m_Kind != CH_GRAPHIC) {
    m_RunEndedLine = line;
    m_RunEnded = true;
    if (GetMachineAxis(0) >= 0) g_CNC.Axes().ClearCutBlockNumber(GetMachineAxis(0));
  }
  m_Variables[9] = m_DisplayLine + 1;
  if (m_Kind != CH_GRAPHIC) EndRunOnMachine();
  else WaitChannelMotionEnd();  // times the moves still queued for the graphic estimate
  {
    ConversionChange change(*this);
    for (double& d : m_RotaryDiameter) d = 0.0;
  }
  m_CssActive = 0;
  m_FeedPerRevMode = 0;
  m_LengthCompOn = 1;
  SetLengthCorrector(m_LengthCorrector);
  m_InterruptionSaved = m_ReturnRequested = 0;
  EnterCriticalSection(&m_PositionLock);  // a cycle start reads the position
  if (m_ExecPos.file != nullptr && (m_ExecPos.slot == SLOT_MAIN || m_ExecPos.slot >= SLOT_FIRST_CALL))
    std::fclose(m_ExecPos.file);
  m_ExecPos.file = nullptr;
  LeaveCriticalSection(&m_PositionLock);
  if (m_DncMode) CloseDncTransfer();
  for (int32_t k = 0; k < m_CallDepth; ++k) {
    ExecutionPosition& e = m_CallStack[k];
    if (e.file != nullptr && (e.slot == SLOT_MAIN || e.slot >= SLOT_FIRST_CALL)) std::fclose(e.file);
    e.file = nullptr;
  }
}

void IsoChannel::EndRunOnMachine() {
  if (m_ToolChangeWaiting) EndToolChangeMessage();
  PLC_Module& plc = g_CNC.Plc();
  AXES_Module& axes = g_CNC.Axes();
  plc.SetFlagBit(3, 0, 1);
  krn::SleepOrStop(500);
  if (m_RunEndTime == 0) m_RunEndTime = g_CNC.GetTimeSeconds();
  int32_t m0 = GetMachineAxis(0);
  if (m0 >= 0) axes.StopAxis(m0);
  WaitChannelMotionEnd();
  if (m0 >= 0) {
    axes.DeactivateKinematics(0, m0);
    axes.DeactivateKinematics(1, m0);
    axes.LeaveProgramMode(m0);
  }
  plc.SetFlagBit(0, 3, 0);
  m_WaitMode = 2;
  g_CNC.Genm().ExecM2(m_Kind);
  g_CNC.SetOverride(1, gen::Get(gen::AXIS_OVERRIDE_MAX));
  g_CNC.SetOverride(2, gen::Get(gen::SPINDLE_OVERRIDE_MAX));
  plc.SetFlagBit(3, 0, 0);
  plc.SetTemporary(59, 1000);
  plc.SetFlagBit(1, 7, 0);
  plc.SetFlagBit(0, 6, 0);
  plc.SetFlagBit(4, 6, 0);
}

int32_t IsoChannel::RunPartProgram() {
  SetUpRun();
  m_AutoModeTick = UINT64_MAX;  // the mode may have changed between runs without a tick
  int32_t result = 0;
  EnterCriticalSection(&m_PositionLock);  // read by screens and a cycle start
  m_ExecPos.block = 0;
  LeaveCriticalSection(&m_PositionLock);
  if (m_DirectStart && m_ExecPos.file == nullptr) {
    int32_t b = FindBlockOfLine(m_ExecPos.slot, m_SearchLine);
    if (b < 0) {
      EndRun(3);
      return 3;
    }
    EnterCriticalSection(&m_PositionLock);  // read by screens and a cycle start
    m_ExecPos.block = b;
    LeaveCriticalSection(&m_PositionLock);
  }
  int32_t group = 0;
  m_DncReadNext = m_DncPlaceholder = 0;
  for (;;) {
    int32_t w = WaitBeforeGroup(group);
    if (w != 0) {
      result = w < 0 ? 0 : w;
      break;
    }
    int32_t r = RunOneGroup(&group);
    if (r != 0) {
      result = r - 1;
      break;
    }
  }
  EndRun(result);
  return result;
}
