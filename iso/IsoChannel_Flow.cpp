// Program flow: IF/ELSEIF, ELSE, ENDIF, GOTO, GOSUB, RETURN, FOR, NEXT, BREAK, STOP, WAIT, OUT.
#include <cstring>

#include "core/CNC.h"
#include "core/MATH_Module.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoChannel.h"
#include "motion/AXES_Module.h"

namespace {

// A source line without blanks, tabs and its "(" comment.
void Strip(const char* s, char* out, size_t size) {
  size_t n = 0;
  for (; *s && *s != '(' && n + 1 < size; ++s)
    if (*s != ' ' && *s != '\t') out[n++] = *s;
  out[n] = 0;
}

bool StartsWith(const char* s, const char* p) { return std::strncmp(s, p, std::strlen(p)) == 0; }

bool IsBlockIf(const char* s) {
  size_t n = std::strlen(s);
  return StartsWith(s, "IF") && n >= 4 && std::strcmp(s + n - 4, "THEN") == 0;
}

bool Holds(uint8_t comparison, double a, double b) {
  switch (comparison) {
    case ST_ASSIGN: return a == b;
    case ST_GREATER: return a > b;
    case ST_LESS: return a < b;
    case ST_GREATER_EQUAL: return a >= b;
    case ST_LESS_EQUAL: return a <= b;
    case ST_NOT_EQUAL: return a != b;
    default: return false;
  }
}

}  // namespace

bool IsoChannel::RunsLineByLine() const {
  return m_ExecPos.inMacro == 0 && (m_StreamedMode != 0 || m_DncMode != 0);
}

// The next ELSE, ELSEIF or ENDIF line of the same block IF after line `from` (with endifOnly,
// its ENDIF); block IFs nested in between are skipped whole. -1 when there is none.
int32_t IsoChannel::FindMatchingElseOrEndif(int32_t slot, int32_t from, bool endifOnly) {
  if (slot < 0 || slot >= PROGRAM_SLOTS) return -1;
  const ProgramSource& src = m_Sources[slot];
  char text[LINE_CHARS + 1];
  int32_t depth = 0;
  for (int32_t i = from < 0 ? 0 : from; i < src.GetLineCount(); ++i) {
    Strip(src.GetLine(i), text, sizeof text);
    if (IsBlockIf(text)) {
      ++depth;
    } else if (StartsWith(text, "ENDIF")) {
      if (depth == 0) return i;
      --depth;
    } else if (depth == 0 && !endifOnly && StartsWith(text, "ELSE")) {
      return i;
    }
  }
  return -1;
}

// The block of a source line of the running slot made the next block; 3 when there is none.
int32_t IsoChannel::JumpToLine(int32_t line) {
  int32_t block = line < 0 ? -1 : FindBlockOfLine(m_ExecPos.slot, line);
  if (block < 0) return EXEC_INVALID;
  EnterCriticalSection(&m_PositionLock);  // read by screens and a cycle start
  m_ExecPos.block = block;
  LeaveCriticalSection(&m_PositionLock);
  return 0;
}

int32_t IsoChannel::JumpOverBranch(bool endifOnly) {
  int32_t slot = m_ExecPos.slot;
  if (m_ExecPos.block < 0 || m_ExecPos.block >= m_Programs[slot].GetBlockCount())
    return EXEC_INVALID;
  int32_t line = m_Programs[slot].GetBlock(m_ExecPos.block).sourceLine;
  return JumpToLine(FindMatchingElseOrEndif(slot, line + 1, endifOnly));
}

int32_t IsoChannel::ExecuteIf(uint8_t code) {
  if (GetWordCount(m_BlockWords) < 5) return EXEC_INVALID;
  double a = 0.0, b = 0.0, target = 0.0;
  if (ReadStatementWord(1, &a, 0) || ReadStatementWord(3, &b, 0) ||
      ReadStatementWord(4, &target, 0))
    return EXEC_INVALID;
  if (RunsLineByLine()) return EXEC_INVALID;
  bool holds = Holds(m_BlockWords[2].letter, MATH_Module::RoundDecimals(a, 5),
                     MATH_Module::RoundDecimals(b, 5));
  if (m_BlockWords[4].letter != 'A') {
    if (!holds) return EXEC_OK;
    const BlockWord& resolved = m_BlockWords[5];
    if (GetWordCount(m_BlockWords) >= 6 && resolved.letter == 'N' && resolved.value >= 0.0) {
      EnterCriticalSection(&m_PositionLock);  // read by screens and a cycle start
      m_ExecPos.block = TruncInt(resolved.value);
      LeaveCriticalSection(&m_PositionLock);
      return EXEC_OK;
    }
    return JumpToLine(FindLineByNumber(m_ExecPos.slot, TruncInt(target)));
  }
  // Block form: the target is found by nesting, never from the compiled line number, so that an
  // IF nested in a skipped branch does not capture the jump.
  if (code == ST_IF && !PushCondition(0)) return EXEC_INVALID;
  if (code == ST_ELSEIF && TopCondition() == 1) return JumpOverBranch(false);
  if (!holds) return JumpOverBranch(false);
  SetIfLevelState(1);
  return EXEC_OK;
}

int32_t IsoChannel::ExecuteElse() {
  if (m_ConditionDepth <= 0) return EXEC_INVALID;
  if (TopCondition() != 1) return EXEC_OK;
  return JumpOverBranch(true);
}

int32_t IsoChannel::ExecuteEndif() { return PopCondition() ? 0 : 3; }

// ---- Jumps and loops ------------------------------------------------------------------------------

// The value of a statement's head word: a number or a P variable ("FOR [P5]", "GOTO [P7]").
int32_t IsoChannel::HeadValue(double* out) {
  const BlockWord& w = m_BlockWords[0];
  if (!(w.flags & BW_VARIABLE)) {
    *out = w.value;
    return 0;
  }
  return ReadOperand('P', static_cast<uint8_t>(w.flags & 3), w.value, out, 0) == 0 ? 0 : 3;
}

// The target block of GOTO, GOSUB and BREAK: the resolved 'N' word or the label looked up.
int32_t IsoChannel::JumpTarget(int32_t* block) {
  const BlockWord& w = m_BlockWords[1];
  if (w.letter == 'N' && w.value >= 0.0 && !(w.flags & BW_VARIABLE)) {
    *block = TruncInt(w.value);
    return 0;
  }
  double label = 0.0;
  if (HeadValue(&label)) return EXEC_INVALID;
  int32_t line = FindLineByNumber(m_ExecPos.slot, TruncInt(label));
  int32_t b = line < 0 ? -1 : FindBlockOfLine(m_ExecPos.slot, line);
  if (b < 0) return EXEC_INVALID;
  *block = b;
  return 0;
}

// The simulation jumps only forward, so that its loops end.
void IsoChannel::JumpTo(int32_t block) {
  if (m_Kind == CH_GRAPHIC && block <= m_ExecPos.block) return;
  EnterCriticalSection(&m_PositionLock);  // read by screens and a cycle start
  m_ExecPos.block = block;
  LeaveCriticalSection(&m_PositionLock);
}

int32_t IsoChannel::ExecuteFlow(uint8_t code, int32_t immediate) {
  int32_t count = GetWordCount(m_BlockWords);
  if (immediate && code != ST_ELSE && code != ST_ENDIF && code != 1 && code != 9)
    return EXEC_INVALID;
  int32_t target = 0;
  switch (code) {
    case 1:
      return EXEC_STOPPED;
    case 9:
      return EXEC_OK;
    case ST_ELSE: return ExecuteElse();
    case ST_ENDIF: return ExecuteEndif();
    case ST_GOTO:
      if (RunsLineByLine() || count != 2 || JumpTarget(&target)) return EXEC_INVALID;
      JumpTo(target);
      return EXEC_OK;
    case ST_GOSUB:
      if (RunsLineByLine() || count != 2 || JumpTarget(&target)) return EXEC_INVALID;
      if (!PushValue(m_ExecPos.block + 1)) return EXEC_INVALID;
      JumpTo(target);
      return EXEC_OK;
    case ST_RETURN: {
      if (count != 1) return EXEC_INVALID;
      int32_t back = PopValue();
      if (back < 0) return EXEC_INVALID;
      EnterCriticalSection(&m_PositionLock);  // read by screens and a cycle start
      m_ExecPos.block = back;
      LeaveCriticalSection(&m_PositionLock);
      return EXEC_OK;
    }
    case ST_FOR: return ExecuteFor(count);
    case ST_NEXT: return ExecuteNext(count);
    case ST_BREAK:
      if (count != 2 || m_LoopCount <= 0 || JumpTarget(&target)) return EXEC_INVALID;
      std::memset(m_LoopEntries[--m_LoopCount], 0, sizeof m_LoopEntries[0]);
      JumpTo(target);
      return EXEC_OK;
    case ST_STOP:
      if (m_ExecutionActive != 1 || m_Kind == CH_GRAPHIC) return EXEC_OK;
      if (count != 1) return EXEC_INVALID;
      CycleStop();
      return EXEC_OK;
    case ST_WAIT: return ExecuteWait(count);
    case ST_OUT: return ExecuteOut(count);
    default:
      return EXEC_INVALID;
  }
}

int32_t IsoChannel::ExecuteFor(int32_t count) {
  if (count != 1 || m_LoopCount >= SMALL_STACK - 1 || RunsLineByLine()) return EXEC_INVALID;
  double n = 0.0;
  if (HeadValue(&n)) return EXEC_INVALID;
  int32_t* e = m_LoopEntries[m_LoopCount++];
  e[0] = 1;
  e[1] = m_ExecPos.block + 1;
  e[2] = TruncInt(n);
  e[3] = 1;
  return EXEC_OK;
}

int32_t IsoChannel::ExecuteNext(int32_t count) {
  if (count != 1 || m_LoopCount <= 0) return EXEC_INVALID;
  int32_t* e = m_LoopEntries[m_LoopCount - 1];
  if (e[3] < e[2]) {
    EnterCriticalSection(&m_PositionLock);  // read by screens and a cycle start
    m_ExecPos.block = e[1];
    LeaveCriticalSection(&m_PositionLock);
    ++e[3];
    return EXEC_OK;
  }
  std::memset(e, 0, sizeof m_LoopEntries[0]);
  --m_LoopCount;
  return EXEC_OK;
}

// ---- WAIT and OUT ----------------------------------------------------------------------------------

// One turn of a WAIT: false when the wait must end (emergency, limit, abort, the program's stop).
bool IsoChannel::WaitStatementTurn() {
  ServiceStep();
  if (g_CNC.IsEmergency() || IsAxisLimitReached() || CNC::IsStopRequested()) {
    Abort();
    return false;
  }
  // Unlike the other waits, this one also ends on an abort inside an M macro or a PLC program:
  // a macro waiting for a machine input must never hold its thread for ever.
  if (m_AbortRequest) return false;
  WaitForWork(1);
  return true;
}

int32_t IsoChannel::ExecuteWait(int32_t count) {
  if (m_ExecutionActive != 1 || m_Kind == CH_GRAPHIC) return EXEC_OK;
  double head = 0.0;
  if (HeadValue(&head)) return EXEC_INVALID;
  int32_t sub = TruncInt(head);
  const BlockWord* w = m_BlockWords;
  if (sub == 0) {
    if (count != 2 || w[1].letter != 'V') return EXEC_INVALID;
    double ms = 0.0;
    if (ReadStatementWord(1, &ms, 0)) return EXEC_INVALID;
    Dwell(TruncInt(ms));
    return EXEC_OK;
  }
  if (sub == 1) {
    if (count != 3 || w[1].letter != 'P' || w[2].letter != 'V') return EXEC_INVALID;
    double p = 0.0, v = 0.0;
    if (ReadStatementWord(1, &p, 0) || ReadStatementWord(2, &v, 0)) return EXEC_INVALID;
    int32_t n = TruncInt(p) - 1;
    if (n < 0 || n >= 192) return EXEC_INVALID;
    int32_t want = TruncInt(v);
    while (g_CNC.Plc().GetInputBit(n / 8, n % 8) != want)
      if (!WaitStatementTurn()) return EXEC_OK;
    return EXEC_OK;
  }
  if (sub < 2 || sub > 4 || count != 2) return EXEC_INVALID;
  int32_t axis = ChannelAxisOfLetter(w[1].letter);
  int32_t m = axis < 0 ? -1 : GetMachineAxis(axis);
  if (m < 0) return EXEC_INVALID;
  AXES_Module& ax = g_CNC.Axes();
  auto busy = [&] {
    if (sub == 2) return ax.IsAxisMoving(m) != 0;
    if (sub == 3) return ax.IsAxisMoving(m) != 0 || ax.IsAxisOutOfPosition(m) != 0;
    return ax.GetQueuedSegmentCount(m) != 0;
  };
  while (busy())
    if (!WaitStatementTurn()) return EXEC_OK;
  return EXEC_OK;
}

int32_t IsoChannel::ExecuteOut(int32_t count) {
  if (m_ExecutionActive != 1 || m_Kind == CH_GRAPHIC) return EXEC_OK;
  if (TruncInt(m_BlockWords[0].value) != 1) return EXEC_INVALID;
  if (count != 3 || m_BlockWords[1].letter != 'P' || m_BlockWords[2].letter != 'V')
    return EXEC_INVALID;
  double p = 0.0, v = 0.0;
  if (ReadStatementWord(1, &p, 0) || ReadStatementWord(2, &v, 0)) return EXEC_INVALID;
  int32_t n = TruncInt(p) - 1;
  if (n < 0 || n >= 160) return EXEC_INVALID;
  g_CNC.Plc().SetOutputBit(n / 8, n % 8, TruncInt(v));
  return EXEC_OK;
}
