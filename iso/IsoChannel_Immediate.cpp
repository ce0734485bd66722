// Immediate commands of a channel: one ISO line posted by a screen, run on the channel's own
// thread by its service step, and the M-function requests that such lines and the machine
// functions post.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/CNC.h"
#include "core/GENM_Module.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoChannel.h"
#include "motion/AXES_Module.h"
#include "core/OperatorDisplay.h"

namespace {

int32_t Count(const BlockWord* b) { return GetWordCount(b); }

// The program's G handlers take the block words they may rewrite.
struct BlockCopy {
  explicit BlockCopy(const BlockWord* block) { std::memcpy(w, block, sizeof w); }
  BlockWord w[BLOCK_WORDS];
};

}  // namespace

// A screen's line is taken only when no line is posted or running.
int32_t IsoChannel::PostImmediateLine(const char* text) {
  int32_t number = 0;
  EnterCriticalSection(&m_EventLock);
  if (m_ImmediateLineState <= 0) {
    std::snprintf(m_ImmediateLineText, sizeof m_ImmediateLineText, "%s", text);
    // Wraps before the end word (number times 2) would overflow.
    m_ImmediateLineNumber = m_ImmediateLineNumber % 0x3FFFFFFF + 1;
    number = m_ImmediateLineNumber;
    m_ImmediateLineState = 1;
  }
  LeaveCriticalSection(&m_EventLock);
  SignalWork();
  return number;
}

// A line is posted or running.
int32_t IsoChannel::HasImmediateLine() const { return m_ImmediateLineState >= 1 ? 1 : 0; }

int32_t IsoChannel::RequestM95() {
  EnterCriticalSection(&m_EventLock);
  int32_t posted = 0;
  if (m_MRequestCode == 0) {
    // The code goes last: the channel reads the value and the state once it sees the code.
    m_MRequestValue = 0.0;
    m_MRequestState = 1;
    m_MRequestCode = 95;
    posted = 1;
  }
  LeaveCriticalSection(&m_EventLock);
  if (posted) SignalWork();
  return posted;
}

void IsoChannel::ExecuteImmediateLine() {
  char line[sizeof m_ImmediateLineText];
  int32_t number = 0;
  EnterCriticalSection(&m_EventLock);
  const bool posted = m_ImmediateLineState == 1;
  if (posted) {
    m_ImmediateLineState = 2;
    std::memcpy(line, m_ImmediateLineText, sizeof line);
    number = m_ImmediateLineNumber;
  }
  LeaveCriticalSection(&m_EventLock);
  if (!posted) return;
  line[sizeof line - 1] = 0;
  const int32_t state = RunImmediateLine(line);
  m_ImmediateLineEnd = number * 2 + (state < 0 ? 1 : 0);
  m_ImmediateLineState = state;
}

// 0 when every block of the line ran, -1 when it did not compile or a block failed or was
// refused (the refusal abandons the run: its warning is on show).
int32_t IsoChannel::RunImmediateLine(const char* line) {
  ClearSlot(SLOT_IMMEDIATE);
  m_Sources[SLOT_IMMEDIATE].AddLine(line);
  int32_t comp = 0;
  if (CompileLine(SLOT_IMMEDIATE, line, 0, -1, comp) != 0) return -1;
  if (!IsProgramActive()) ResetState(-1, 0, 1, 1);
  m_ProgramModeCode = 24;
  m_WaitMode = 2;
  // A program waiting meanwhile gets its word group back.
  BlockWord saved[BLOCK_WORDS];
  std::memcpy(saved, m_BlockWords, sizeof saved);
  int32_t state = 0;
  m_ImmediateStopped = false;
  {
    std::lock_guard<std::mutex> lock(m_LimitWarningLock);
    m_ImmediateRefusal.clear();
  }
  m_ImmediateRunning = true;
  const bool emergencyBefore = g_CNC.IsEmergency() != 0;
  const CompiledProgram& p = m_Programs[SLOT_IMMEDIATE];
  BlockWord words[BLOCK_WORDS];
  for (int32_t block = 0, group = 0; block < p.GetBlockCount();) {
    int32_t next = ReadNextBlock(SLOT_IMMEDIATE, block, group, words);
    if (next < 0) {
      state = -1;
      break;
    }
    if (ExecuteImmediateWord(words) == 1) {
      std::memcpy(m_BlockWords, words, sizeof words);
      if (ExecuteBlock(1) != 0 || m_AbortRequest) {
        state = -1;
        break;
      }
    }
    if (next == 0 || next >= p.OwnBlock(block).statementCount) {
      ++block;
      group = 0;
    } else {
      group = next;
    }
  }
  m_ImmediateRunning = false;
  std::memcpy(m_BlockWords, saved, sizeof saved);
  // Stopped by the operator: the line is over, not failed (the next line resets the state).
  if (m_ImmediateStopped.exchange(false)) return 0;
  // A line that an emergency ended failed for it, whether its wait saw the emergency or only
  // the axes standing: the manual screen's box says so (also when the screen is opened again
  // after the emergency closed it), and the history does not keep the line as run.
  if (!emergencyBefore && g_CNC.IsEmergency()) {
    std::lock_guard<std::mutex> lock(m_LimitWarningLock);
    if (m_ImmediateRefusal.empty()) m_ImmediateRefusal = "emergency";
    state = -1;
  }
  return state;
}

std::string IsoChannel::GetImmediateRefusal() {
  std::lock_guard<std::mutex> lock(m_LimitWarningLock);
  return m_ImmediateRefusal;
}

bool IsoChannel::StopImmediateLine() {
  if (m_ImmediateLineState.load() < 1) return false;
  for (int32_t a = 0; a < GetAxisCount() && a < CHANNEL_AXES; ++a) {
    const int32_t m = GetMachineAxis(a);
    if (m >= 0) g_CNC.Axes().StopAxis(m);
  }
  m_ImmediateStopped = true;
  Abort();
  return true;
}


// 0 when the first word was carried out here, 1 when the block executor must take the block.
uint32_t IsoChannel::ExecuteImmediateWord(const BlockWord* block) {
  const BlockWord& w = block[0];
  int32_t r = 1;
  if (w.letter == 'M') {
    r = ExecuteImmediateM(block);
  } else if (w.letter == 'G') {
    // The G words that the executor's own handlers carry out, on a copy of the block.
    static constexpr struct {
      double g;
      int32_t (IsoChannel::*run)(const BlockWord*);
    } kExecutorG[] = {
        {15.0, &IsoChannel::ExecuteImmediateG15}, {16.0, &IsoChannel::ExecuteImmediateG16},
        {17.0, &IsoChannel::ExecuteImmediateG17}, {18.0, &IsoChannel::ExecuteImmediateG18},
        {19.0, &IsoChannel::ExecuteImmediateG19}, {94.0, &IsoChannel::ExecuteImmediateG94},
        {95.0, &IsoChannel::ExecuteImmediateG95}};
    double g = w.value;
    if (g == 95.0) m_SpindleSpeed = g_CNC.Plc().GetTemporary(4);  // the speed the M11 sequence sent
    if (g == 28.0 || g == 29.0) r = ExecuteG28G29(BlockCopy(block).w, TruncInt(g), 0);
    else if (g == 45.0) r = ExecuteImmediateG45(block);
    else if (g == 46.0) r = ExecuteImmediateG46(block);
    for (const auto& h : kExecutorG)
      if (g == h.g) r = (this->*h.run)(block);
  }
  return r == 0 ? 0 : 1;
}

// ---- G words ------------------------------------------------------------------------------------

int32_t IsoChannel::ExecuteImmediateG15(const BlockWord* block) {
  return ExecuteG15(BlockCopy(block).w);
}
int32_t IsoChannel::ExecuteImmediateG16(const BlockWord* block) {
  return ExecuteG16(BlockCopy(block).w);
}
int32_t IsoChannel::ExecuteImmediateG17(const BlockWord* block) {
  return ExecuteG17(BlockCopy(block).w);
}
int32_t IsoChannel::ExecuteImmediateG18(const BlockWord* block) {
  return ExecuteG18(BlockCopy(block).w);
}
int32_t IsoChannel::ExecuteImmediateG19(const BlockWord* block) {
  return ExecuteG19(BlockCopy(block).w);
}
int32_t IsoChannel::ExecuteImmediateG94(const BlockWord* block) {
  return ExecuteG94(BlockCopy(block).w);
}
int32_t IsoChannel::ExecuteImmediateG95(const BlockWord* block) {
  return ExecuteG95(BlockCopy(block).w);
}

int32_t IsoChannel::ExecuteImmediateG45(const BlockWord* block) {
  if (Count(block) != 1) return EXEC_INVALID;
  m_LengthCompOn = 0;
  SetLengthCorrector(m_LengthCorrector);
  return EXEC_OK;
}

int32_t IsoChannel::ExecuteImmediateG46(const BlockWord* block) {
  if (Count(block) != 1) return EXEC_INVALID;
  m_LengthCompOn = 1;
  SetLengthCorrector(m_LengthCorrector);
  return EXEC_OK;
}

// ---- M-function requests ---------------------------------------------------------------------------

// Posts the request of an M word; 0 posted, 3 refused (the block executor takes the word).
int32_t IsoChannel::ExecuteImmediateM(const BlockWord* block) {
  int32_t m = TruncInt(block[0].value);
  int32_t n = Count(block);
  int32_t code = 0, state = 1;
  double value = 0.0;
  if (block[0].value != m) return EXEC_INVALID;
  if (m >= 19 && m < 89 && m != 30) {
    if (n != 1 && n != 2) return EXEC_INVALID;
    code = m;
    if (n == 2) {
      state = 2;
      value = block[1].value;
    }
  } else if (m == 96 || m == 11) {
    if (n != 2 || block[1].letter != 'V') return EXEC_INVALID;
    code = m == 96 ? 6 : 11;
    state = 2;
    value = block[1].value;
  } else if (m == 3 || m == 4 || m == 5 || m == 7 || m == 8 || m == 9) {
    code = m;
  } else {
    return EXEC_INVALID;
  }
  EnterCriticalSection(&m_EventLock);
  bool free = m_MRequestCode == 0;
  if (free) {
    m_MRequestValue = value;
    m_MRequestState = state;
    m_MRequestCode = code;
  }
  LeaveCriticalSection(&m_EventLock);
  if (free) SignalWork();
  return free ? 0 : 3;
}

void IsoChannel::ServiceMRequest() {
  int32_t code = m_MRequestCode;
  if (code == 0 || m_MRequestBusy) return;
  m_MRequestBusy = 1;
  bool withValue = m_MRequestState == 2;
  double value = m_MRequestValue;
  GENM_Module& genm = g_CNC.Genm();
  switch (code) {
    case 6:
      if (withValue) ExecuteImmediateToolChange(TruncInt(value));
      break;
    case 11:
      if (withValue) ExecuteImmediateSpindleSpeed(TruncInt(value));
      break;
    case 3: genm.SpindleStart(m_Kind, 1); break;
    case 4: genm.SpindleStart(m_Kind, -1); break;
    case 5: genm.SpindleStop(m_Kind); break;
    case 7:
    case 8: genm.CoolantOn(m_Kind, code); break;
    case 9: genm.CoolantOff(m_Kind); break;
    default:
      SetVariable(105, withValue ? value : 0.0);
      if (code == 95) {
        genm.ExecM15(m_Kind);
        GetOperatorDisplay().PostMainMenuMessage402D();
      } else if (IsMacroLoaded(code))
        RunMacro(code);
      break;
  }
  EnterCriticalSection(&m_EventLock);
  m_MRequestCode = 0;
  m_MRequestState = 0;
  m_MRequestBusy = 0;
  LeaveCriticalSection(&m_EventLock);
}

void IsoChannel::ExecuteImmediateToolChange(int32_t tool) {
  if (tool < 0 || tool > CORRECTORS) return;
  m_RequestedTool = tool;
  GENM_Module& genm = g_CNC.Genm();
  const uint32_t shown = g_CNC.GetPendingMessageSerial();
  int32_t r = genm.ToolChange(m_Kind, tool, 0);
  if (r == 0 && g_CNC.GetPendingMessageSerial() != shown) EndToolChangeMessage();
  TakeChangedTool(r);
}

void IsoChannel::ExecuteImmediateSpindleSpeed(int32_t s) { ApplySpindleSpeed(s); }
