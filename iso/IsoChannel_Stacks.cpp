// The call stack of a channel and its two small stacks: values of the language and open IFs.
#include "core/CNC.h"
#include "core/ProductionLog.h"
#include "iso/IsoChannel.h"

namespace {

bool ReadsOwnFile(const ExecutionPosition& p) {
  return p.file != nullptr &&
         (p.slot == SLOT_MAIN || (p.slot >= SLOT_FIRST_CALL && p.slot < PROGRAM_SLOTS));
}

}  // namespace

int32_t IsoChannel::IsInMacroCall() const {
  auto* lock = const_cast<CRITICAL_SECTION*>(&m_PositionLock);
  EnterCriticalSection(lock);
  const int32_t inMacro = m_ExecPos.inMacro;
  LeaveCriticalSection(lock);
  return inMacro;
}

int32_t IsoChannel::PushCallFrame(const ExecutionPosition& target, int32_t advance) {
  EnterCriticalSection(&m_PositionLock);
  int32_t pushed = 0;
  if (m_CallDepth < CALL_STACK) {
    if (advance == 1) ++m_ExecPos.block;
    m_CallStack[m_CallDepth++] = m_ExecPos;
    m_ExecPos = target;
    pushed = 1;
  }
  LeaveCriticalSection(&m_PositionLock);
  return pushed;
}

// A level that read its own file closes it on return; the run then reads the caller's next
// line from the caller's file, which stays open in its saved position.
int32_t IsoChannel::PopCallFrame() {
  EnterCriticalSection(&m_PositionLock);
  if (m_CallDepth <= 0) {
    LeaveCriticalSection(&m_PositionLock);
    return 0;
  }
  if (m_MacroActive && m_ExecPos.slot == m_MacroSlot) {
    m_MacroActive = 0;
    if (m_Kind == CH_ISO1) g_CNC.Production().LogEvent(14, nullptr);
  }
  if (!m_ExecPos.inMacro && ReadsOwnFile(m_ExecPos) &&
      m_ExecPos.file != m_CallStack[m_CallDepth - 1].file)
    std::fclose(m_ExecPos.file);
  m_ExecPos = m_CallStack[--m_CallDepth];
  m_CallStack[m_CallDepth] = ExecutionPosition{};
  LeaveCriticalSection(&m_PositionLock);
  return 1;
}

// A program read line by line cannot come back to a pushed block.
int32_t IsoChannel::PushValue(int32_t value) {
  if (m_ValueCount >= SMALL_STACK || RunsLineByLine()) return 0;
  m_ValueStack[m_ValueCount++] = value;
  return 1;
}

int32_t IsoChannel::PopValue() { return m_ValueCount > 0 ? m_ValueStack[--m_ValueCount] : -1; }

int32_t IsoChannel::GetValueCount() const { return m_ValueCount; }

int32_t IsoChannel::GetLoopDepth() const { return m_LoopCount; }

// The condition stack: one entry per open block IF, 1 once one of its branches has run.
int32_t IsoChannel::PushCondition(int32_t v) {
  if (m_ConditionDepth >= SMALL_STACK) return 0;
  m_ConditionStack[m_ConditionDepth++] = v;
  return 1;
}

int32_t IsoChannel::PopCondition() {
  if (m_ConditionDepth <= 0) return 0;
  m_ConditionStack[--m_ConditionDepth] = 0;
  return 1;
}

int32_t IsoChannel::TopCondition() const {
  return m_ConditionDepth > 0 ? m_ConditionStack[m_ConditionDepth - 1] : 0;
}

void IsoChannel::SetIfLevelState(int32_t state) {
  if (m_ConditionDepth > 0) m_ConditionStack[m_ConditionDepth - 1] = state;
}
