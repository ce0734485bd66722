// M functions of the block executor: stops, spindle, coolant, tool, reset, program end, the
// PLC handshake and the channel's M-function macros.
#include "core/CNC.h"
#include "core/GENM_Module.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoChannel.h"

namespace {

// Runs the M word of a block. ExecuteMWord is the gate: it checks the words, passes 97, 98 and 99
// to their own handlers, diverts to the recorder during a block search and waits for the motion
// end before ExecuteMFunction acts. Numbers without a case there go to the macro of the same
// number. The spindle and coolant records kept on the way are what a return to an interruption
// point switches on again.
GENM_Module& Genm() { return g_CNC.Genm(); }

}  // namespace

// The macro of slot n with #105 = value; 0 go on, 1 failed or #100 = -1. #100 = 1 or 3 stops.
int32_t IsoChannel::CallMFunctionMacro(int32_t n, double value, bool* ran) {
  *ran = false;
  // A missing macro counts as success; only ran tells the caller whether #100 holds an answer.
  if (!IsMacroLoaded(n)) return 0;
  *ran = true;
  SetVariable(105, value);
  if (RunMacro(n) > 0) return 1;
  double answer = GetVariable(100);
  if (answer == -1.0) return 1;
  if (answer == 1.0 || answer == 3.0) CycleStop();
  return 0;
}

// The 100 ms pause before a spindle, coolant or tool function of the program.
void IsoChannel::PauseBeforeFunction() {
  if (!m_ExecPos.inMacro) g_CNC.WaitMs(100);
}

// During a block search M functions only note what the search must restore.
int32_t IsoChannel::RecordMFunctionInSearch(int32_t m) {
  // Only M6 with a T word notes a tool; M6 alone leaves m_SearchTool as it was.
  int32_t count = GetWordCount(m_BlockWords);
  if (m == 6 && count == 2 && m_BlockWords[1].letter == 'T') {
    m_SearchTool = TruncInt(m_BlockWords[1].value);
  } else if (m >= 3 && m <= 5) {
    m_SpindleRecord = m == 3 ? 1 : m == 4 ? -1 : 0;
  } else if (m >= 7 && m <= 9) {
    m_CoolantRecord = m == 9 ? 0 : m;
  }
  return 0;
}

int32_t IsoChannel::ExecuteSpindleM(int32_t m) {
  // Noted before the exits below, so the record follows the program even when the spindle is not
  // commanded. Inside a macro it keeps the program's own direction.
  if (!m_ExecPos.inMacro) m_SpindleRecord = m == 3 ? 1 : m == 4 ? -1 : 0;
  if (m_Kind == CH_GRAPHIC || g_CNC.Plc().GetFlagBit(0, 5)) return EXEC_OK;
  PauseBeforeFunction();
  int32_t r = m == 5 ? SpindleStop() : SpindleStart(m == 3 ? 1 : -1);
  if (r) Abort();
  return EXEC_OK;
}

int32_t IsoChannel::ExecuteCoolantM(int32_t m) {
  PauseBeforeFunction();
  int32_t r = m == 9 ? CoolantOff() : CoolantOn(m);
  if (!m_ExecPos.inMacro) m_CoolantRecord = m == 9 ? 0 : m;
  if (r) Abort();
  return EXEC_OK;
}

int32_t IsoChannel::ExecuteM30() {
  if (m_Kind != CH_GRAPHIC) g_CNC.Plc().SetFlagBit(0, 6, 1);
  if (m_RunEndTime < 1) m_RunEndTime = g_CNC.GetTimeSeconds();
  // A line-by-line run ends here: outputs, block position and modal state stay untouched.
  if (RunsLineByLine()) return EXEC_STOPPED;
  if (CoolantOff()) Abort();
  if (SpindleStop()) Abort();
  CycleStop();
  EnterCriticalSection(&m_PositionLock);  // read by screens and a cycle start
  m_ExecPos.block = 0;
  LeaveCriticalSection(&m_PositionLock);
  if (m_Kind != CH_GRAPHIC) m_ProgramEndReached = true;
  m_PathRecords.m_SimulationWords[0] = -1;
  m_PathRecords.m_SimulationWords[1] = m_PathRecords.m_SimulationWords[2] = 0;
  ResetModalStateAtEnd();
  if (m_Kind == CH_GRAPHIC) Abort();
  return EXEC_OK;
}

int32_t IsoChannel::ExecuteMWord(int32_t immediate) {
  int32_t m = TruncInt(m_BlockWords[0].value);
  int32_t count = GetWordCount(m_BlockWords);
  const BlockWord& w1 = m_BlockWords[1];
  if (m == 97 || m == 98 || m == 99) {
    if (immediate) return EXEC_INVALID;
    if (m == 99) return count == 1 ? ExecuteM99() : 3;
    if (count != 2 || w1.letter != 'P') return EXEC_INVALID;
    return m == 98 ? ExecuteM98() : ExecuteM97();
  }
  bool alone = count == 1;
  // M6 T12 or M40 P5 passes, M8 P1 does not. For M17 and M19 to M89 the second word may have any
  // letter.
  bool shapeOk = alone || (m == 1 && count == 2 && w1.letter == 'V') ||
                 (m == 6 && count == 2 && w1.letter == 'T') || (m == 17 && count == 2) ||
                 (m >= 19 && m <= 89 && m != 30 && count == 2);
  if (!shapeOk) return EXEC_INVALID;
  if ((m > 13 && m < 19 && m != 17) || m == 11 || m > 89) return EXEC_INVALID;
  if (m == 30 && m_ExecPos.inMacro) return EXEC_INVALID;
  // Tested after the shape checks, so a malformed M function is refused during a search too.
  if (m_ExecutionActive == 0 && !m_ExecPos.inMacro) return RecordMFunctionInSearch(m);
  // Inside a macro the wait is skipped unless the call is immediate.
  if (m_Kind != CH_GRAPHIC && (!m_ExecPos.inMacro || immediate) && WaitChannelMotionEnd())
    return EXEC_STOPPED;
  return ExecuteMFunction(m, count);
}

int32_t IsoChannel::ExecuteMFunction(int32_t m, int32_t count) {
  const BlockWord& w1 = m_BlockWords[1];
  bool ran = false;
  switch (m) {
    case 0: {
      if (m_Kind == CH_GRAPHIC) return EXEC_OK;
      if (CallMFunctionMacro(0, 0.0, &ran)) return EXEC_INVALID;
      // A macro that leaves #100 at 0 replaces the stop; without a macro M0 stops the cycle.
      if (ran && GetVariable(100) == 0.0) return EXEC_OK;
      CycleStop();
      return EXEC_OK;
    }
    case 1:
      if (count == 2) {
        if (Genm().ExecMFunction(m_Kind, TruncInt(w1.value)) != 0) Abort();
        return EXEC_OK;
      }
      if (m_Kind != CH_GRAPHIC && g_CNC.Plc().GetFlagBit(24, 7)) CycleStop();
      return EXEC_OK;
    case 2:
      return EXEC_STOPPED;
    case 3:
    case 4:
    case 5: return ExecuteSpindleM(m);
    case 6: {
      if (count == 1) return EXEC_OK;
      int32_t t = TruncInt(w1.value);
      if (t > CORRECTORS) return EXEC_INVALID;
      PauseBeforeFunction();
      // The 0 lets ToolChange look up the next tool itself; it also stops or aborts on a bad
      // result, so none is tested here.
      SelectTool(t, 0);
      return EXEC_OK;
    }
    case 7:
    case 8:
    case 9: return ExecuteCoolantM(m);
    case 10:
      Genm().ResetChannel(m_Kind);
      return EXEC_OK;
    case 12:
    case 13:
      if (Genm().ExecM12M13(m_Kind, m == 12 ? 1 : 0) != 0) Abort();
      return EXEC_OK;
    case 30: return ExecuteM30();
    default: break;
  }
  if (m_Kind == CH_GRAPHIC) return EXEC_OK;
  // M40 P5 runs macro 40 with #105 = 5; M40 alone passes 0.
  double value = count == 2 ? w1.value : 0.0;
  return CallMFunctionMacro(m, value, &ran) ? 1 : 0;
}
