// The machining-cycle dispatcher: G codes of the cycles turned into calls of their cycles, with
// the modal copy of the drilling cycles.
#include <cstring>

#include "iso/CycleTable.h"
#include "iso/IsoChannel.h"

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

// G500 to G1099 are the machine builder's macros, run by the macro screens' runner.
int32_t IsoChannel::CallMacroGCode(int32_t /*n*/) { return EXEC_NOT_AVAILABLE; }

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
// runs the cycle on them. Calling the profile program comes with the sub-program calls.
int32_t IsoChannel::DispatchProfileCycle(int32_t (*run)(IsoChannel&)) {
  if (RunsLineByLine()) return EXEC_INVALID;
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
