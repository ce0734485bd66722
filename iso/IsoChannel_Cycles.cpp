// The machining-cycle dispatcher: G codes of the cycles turned into calls of their cycles, with
// the modal copy of the drilling cycles.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/CNC.h"
#include "core/ProductionLog.h"
#include "iso/CycleTable.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "iso/UserMacroForms.h"
#include "platform/kernel/files.h"

namespace {

struct CycleEntry {
  int32_t number;
  bool modal;
};

// The cycles the dispatcher knows; their runs come from the cycle table.
const CycleEntry kCycles[] = {
    {102, false},
    {103, false},
    {150, true},
    {151, false},
    {161, false},
    {162, false},
    {163, false},
    {164, false},
    {168, false},
    {169, false},
    {170, false},
    {171, false},
    {172, false},
    {173, false},
    {174, false},
    {175, false},
    {176, false},
    {177, false},
    {178, false},
    {181, true},
    {182, true},
    {183, true},
    {184, true},
    {185, true},
    {186, true},
    {187, true},
    {188, true},
    {191, true},
    {193, true},
    {194, true},
    {195, true},
    {196, true},
    {260, false},
    {261, false},
    {262, false},
    {264, false},
    {266, false},
    {267, false},
    {268, false},
    {269, false},
    {272, false},
    {277, false},
    {278, false},
    {281, true},
    {282, true},
    {283, true},
    {284, true},
    {285, true},
    {286, true},
    {289, true},
    {291, true},
    {292, true},
    {293, true},
    {294, true},
    {295, true},
    {296, true},
    {299, true},
};

// A cycle that no cycle library filled: "function not available".
int32_t CycleNotAvailable(IsoChannel&) { return 4; }

CycleRun RunOf(int32_t n) {
  CycleRun run = GetCycleRun(n);
  return run ? run : CycleNotAvailable;
}

const CycleEntry* FindCycle(int32_t n) {
  for (const CycleEntry& e : kCycles)
    if (e.number == n) return &e;
  return nullptr;
}

// The standard short codes and the cycle numbers they run as; record 0 becomes `value`.
struct Renumbering {
  int32_t g, cycle;
  double value;
};
const Renumbering kRenumbering[] = {{77, 177, 77.0},  {78, 178, 78.0},  {81, 191, 191.1},
                                    {83, 193, 193.1}, {84, 194, 194.1}, {85, 195, 195.1},
                                    {86, 196, 196.1}};

}  // namespace

// A user macro G500..G1099: the block's words go into the channel variables that the macro's
// description file (C:\PLC\SYS-GUI-G<n>) names, then its program C:\PLC\SYS-EXE-G<n> runs as a
// called program, one slot per call level, and the run goes on after the calling block.
int32_t IsoChannel::CallMacroGCode(int32_t n) {
  char name[32], program[MAX_PATH], description[MAX_PATH];
  std::snprintf(name, sizeof name, "SYS-EXE-G%ld", static_cast<long>(n));
  if (!FindProgramFile(program, "C:\\PLC", name)) return EXEC_INVALID;
  std::snprintf(name, sizeof name, "SYS-GUI-G%ld", static_cast<long>(n));
  if (!FindProgramFile(description, "C:\\PLC", name)) return EXEC_INVALID;
  if (n < 500 || n > 1099) return EXEC_INVALID;
  UserMacroForms* forms = GetUserMacroForms();
  if (forms == nullptr) return EXEC_INVALID;
  // The read and the copy into the variables under the forms' one lock.
  auto apply = [this](const MacroVarMap& map) { SetMacroVariables(map); };
  if (forms->ReadForCall(n, apply) != 0) return EXEC_INVALID;

  if (m_CallDepth >= CALL_STACK) return EXEC_INVALID;
  int32_t slot = SLOT_FIRST_CALL + m_CallDepth;
  if (!LoadProgramFile(slot, program) || CompileProgram(slot, 2, 3) != 0) return EXEC_INVALID;
  ExecutionPosition pos;
  pos.block = 0;
  pos.slot = slot;
  pos.inMacro = m_ExecPos.inMacro;
  pos.callKind = 1;
  if (!PushCallFrame(pos, 1)) return EXEC_INVALID;
  EnterCriticalSection(&m_PositionLock);
  m_MacroSlot = slot;
  m_MacroActive = n;
  LeaveCriticalSection(&m_PositionLock);
  if (m_Kind == CH_ISO1) g_CNC.Production().LogEvent(13, program);
  return EXEC_OK;
}

// The dials' digits of the G word, then the fields from the block's words in order: a word on
// a lathe axis (axis parameter 56 = 1) or on its arc centre is a diameter and counts twice; a
// field without a word gets 0, as an empty entry box of the form does.
void IsoChannel::SetMacroVariables(const MacroVarMap& map) {
  for (int32_t i = 0; i < map.IconCount && i < kMacroVarEntries; ++i)
    SetVariable(map.IconVariable[i], IsoModule::GetFractionDigit(m_BlockWords[0].value, map.IconDigit[i] + 1));
  int32_t words = std::min(GetWordCount(m_BlockWords), BLOCK_WORDS);
  for (int32_t i = 0; i < map.FieldCount && i < kMacroVarEntries; ++i) {
    double v = 0.0;
    if (i + 1 < words) {
      const BlockWord& w = m_BlockWords[i + 1];
      v = w.value;
      for (int32_t j = 0; j < GetAxisCount(); ++j) {
        if (w.letter != GetAxisLetter(j) && w.letter != GetCentreLetter(j)) continue;
        if (g_CNC.GetParam(PAR_AXIS, GetMachineAxis(j), 56) != 1.0) continue;
        v *= 2.0;
        break;
      }
    }
    SetVariable(map.FieldVariable[i], v);
  }
}

int32_t IsoChannel::DispatchCycle() {
  if (WaitChannelMotionEnd()) return EXEC_STOPPED;
  int32_t n = TruncInt(m_BlockWords[0].value);
  if (n >= 500 && n <= 1099) return CallMacroGCode(n);
  for (const Renumbering& r : kRenumbering) {
    if (r.g != n) continue;
    n = r.cycle;
    m_BlockWords[0].value = r.value;
  }
  const CycleEntry* e = FindCycle(n);
  if (e == nullptr) return EXEC_INVALID;
  if (n == 164 || n == 272) return DispatchProfileCycle(RunOf(n));
  if (e->modal) {
    std::memcpy(m_ModalBlockWords, m_BlockWords, sizeof m_ModalBlockWords);
    int32_t r = m_ExecutionActive == 1 ? RunOf(n)(*this) : 0;
    m_MotionCode = 0;
    m_ActiveCycle = n;
    return r;
  }
  // Mirror and rotation only set channel state that a block search must carry.
  if (m_ExecutionActive == 1 || n == 177 || n == 178) return RunOf(n)(*this);
  return EXEC_OK;
}

// Cycles on a profile: the first pass collects the profile program's elements, the second
// runs the cycle on them. Calling the profile program comes with the sub-program calls. Not
// from a called program's level.
int32_t IsoChannel::DispatchProfileCycle(int32_t (*run)(IsoChannel&)) {
  if (m_CallDepth > 0 || RunsLineByLine()) return EXEC_INVALID;
  if (m_ExecutionActive == 0) return EXEC_OK;
  if (m_ProfileCollection == 0) {
    if (GetWordCount(m_BlockWords) < 2 || m_BlockWords[1].letter != 'P') return EXEC_INVALID;
    // The call returns to this block, which then runs again on the collected elements.
    m_Profile.Clear();
    m_ProfileCollection = 1;
    int32_t r = CallSubProgram(TruncInt(m_BlockWords[1].value), 0);
    // A profile program that could not be called collects nothing: later moves must move.
    if (r != 0) m_ProfileCollection = 0;
    return r;
  }
  m_ProfileCollection = 0;
  return run(*this);
}
