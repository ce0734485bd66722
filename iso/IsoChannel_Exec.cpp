// The block executor: one word group of a program, dispatched on its first word.
#include <cmath>
#include <cstdio>
#include <string>

#include "core/CNC.h"
#include "core/GENM_Module.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "iso/IsoChannel.h"

namespace {

bool IsStatement(uint8_t letter) { return letter >= 1 && letter <= 62; }

}  // namespace

int32_t IsoChannel::ExecuteBlock(int32_t immediate) {
  const BlockWord& w0 = m_BlockWords[0];
  uint8_t letter = w0.letter;
  if (letter == 0) return EXEC_OK;
  switch (letter) {
    case 'G': return ExecuteGWord(immediate);
    case 'N':
      return EXEC_OK;
    case 'F': return ExecuteFWord();
    case 'S': return ExecuteSWord();
    case 'T':
    case 'D':
    case 'H': return ExecuteToolWord(letter);
    case 'M': return ExecuteMWord(immediate);
    default: break;
  }
  if (letter == ST_WAIT && immediate) return EXEC_INVALID;
  if (letter >= 1 && letter <= ST_ENDIF) return ExecuteFlow(letter, immediate);
  if (IsStatement(letter) && letter >= ST_IF && !immediate) return ExecuteStatement();
  return EXEC_INVALID;
}

// Why the F group at word `next` - 1 of the block is no feed, empty for a feed. The words of a
// block are letters with plain numbers: F1E308 is F1 and a word E308 of its own, which would
// leave the move at F1.
std::string IsoChannel::FeedWordFault(int32_t slot, int32_t block, int32_t next,
                                      const BlockWord* w) const {
  if (std::isnan(w[0].value)) return "F not a number";
  const CompiledProgram& p = m_Programs[slot];
  const BlockEntry e = p.OwnBlock(block);
  CompiledStatement after;
  if (next < 1 || next >= e.statementCount || !p.GetStatement(e.firstStatement + next, &after) ||
      after.code != 'E' || (after.flags & CS_GROUP))
    return {};
  char text[64];
  std::snprintf(text, sizeof text, "F %.3f E%g not a feed", w[0].value, after.value);
  return text;
}

// F: the programmed feed, never above the rapid feed; the screen shows it per minute or per
// revolution. One that is no feed fails, with its reason on show outside the system programs.
int32_t IsoChannel::ExecuteFWord() {
  if (GetWordCount(m_BlockWords) != 1) return EXEC_INVALID;
  if (!m_FeedWordFault.empty()) {
    if (m_Kind != CH_GRAPHIC && !m_ExecPos.inMacro) RefuseBlock(34, m_FeedWordFault.c_str());
    return EXEC_INVALID;
  }
  double f = m_BlockWords[0].value;
  if (f > m_RapidFeed) f = m_RapidFeed;
  m_ProgrammedFeed = f;
  if (m_FeedPerRevMode && m_FeedPerRevActive) m_ProgrammedFeedPerRev = f;
  else m_DisplayedFeedPerMinute = f;
  return EXEC_OK;
}

// S: the spindle speed, limited to the spindle axis's maximum; constant surface speed off.
int32_t IsoChannel::ExecuteSWord() {
  if (GetWordCount(m_BlockWords) != 1) return EXEC_INVALID;
  if (WaitChannelMotionEnd()) return EXEC_STOPPED;
  int32_t axis = m_SpindleSelect >= 0 ? m_SpindleSelect : m_SpindleAxis;
  int32_t m = GetMachineAxis(axis);
  int32_t s = TruncInt(m_BlockWords[0].value);
  if (m >= 0) {
    int32_t max = axp::Int(m, axp::SPINDLE_RPM_HIGH);
    if (s > max) s = max;
  }
  SetSpindleSpeed(s);
  m_LastS = s;
  SetConstantSurfaceSpeed(0.0, 0, 0.0, 0.0, 0);
  return EXEC_OK;
}

int32_t IsoChannel::ExecuteToolWord(uint8_t letter) {
  if (GetWordCount(m_BlockWords) != 1) return EXEC_INVALID;
  int32_t n = TruncInt(m_BlockWords[0].value);
  if (n > CORRECTORS) return EXEC_INVALID;
  if (WaitChannelMotionEnd()) return EXEC_STOPPED;
  if (letter == 'T') {
    SelectTool(n, 0);
    return EXEC_OK;
  }
  if (letter == 'D') {
    SetCorrector(n);
    m_SearchD = n;
    return EXEC_OK;
  }
  if (n != m_Corrector && !gen::Bit(gen::ISO_OPTIONS, gen::kIsoRadiusOnlyD)) return EXEC_INVALID;
  SetLengthCorrector(n);
  m_SearchH = n;
  return EXEC_OK;
}

// G words. Codes that no family takes go to the machining-cycle dispatcher when they are
// cycle numbers.
int32_t IsoChannel::ExecuteGWord(int32_t immediate) {
  double g = m_BlockWords[0].value;
  int32_t n = TruncInt(g);
  // Each family answers -1 for a code that is not its own.
  int32_t r = ExecuteMotionCode(g, immediate);
  if (r >= 0) return r;
  r = ExecuteCompensationCode(g, immediate);
  if (r >= 0) return r;
  r = ExecuteFrameCode(g, immediate);
  if (r >= 0) return r;
  r = ExecuteModeCode(g);
  if (r >= 0) return r;
  if ((n >= 70 && n <= 79) || (n >= 81 && n <= 89) || (n >= 100 && n <= 1099))
    return immediate ? 3 : DispatchCycle();
  return EXEC_INVALID;
}
