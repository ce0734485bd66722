// The canned-cycle manager: which blocks belong to the cycle in force, the words they bring,
// the rapid positioning of a repeated hole and the call of the cycle's routine.
#include "cycles/drilling/CannedCycleManager.h"

#include <cmath>

#include "iso/CompiledProgram.h"
#include "cycles/common/CycleChannel.h"

namespace {

// Letters whose words are parameters of the cycle.
bool IsParamLetter(uint8_t c) {
  switch (c) {
    // TakeWords needs a case for each letter listed here. A letter without one would fall through
    // to its axis branch and end the block with 3 if it names no axis.
    case 'E': case 'F': case 'I': case 'J': case 'K': case 'L': case 'P': case 'Q': case 'R':
    case 'S': case 'V':
      return true;
    default:
      return false;
  }
}

// The axes as the scan and the dispatch see them; false when the plane is not complete.
struct ChannelAxes {
  int32_t plane1 = -1, plane2 = -1, tool = -1;
  uint8_t letter1 = 0, letter2 = 0, toolLetter = 0xFF;
};

bool ReadAxes(cyc::CycleChannel& ch, ChannelAxes* a) {
  a->plane1 = ch.GetPlaneAxis1();
  a->plane2 = ch.GetPlaneAxis2();
  a->tool = ch.GetToolAxis();
  if (a->plane1 < 0 || a->plane2 < 0) return false;
  a->letter1 = ch.GetAxisLetter(a->plane1);
  a->letter2 = ch.GetAxisLetter(a->plane2);
  // A channel without a tool axis still counts as complete here. 0xFF equals no ASCII letter, so
  // no word is then taken for a depth, and CheckDrillingBlock refuses the missing axis later.
  a->toolLetter = a->tool >= 0 ? ch.GetAxisLetter(a->tool) : 0xFF;
  return true;
}

// A channel axis index for a letter that names one, -1 otherwise.
int32_t AxisOfLetter(cyc::CycleChannel& ch, uint8_t letter) {
  if (letter == 0 || !ch.IsAxisLetter(letter)) return -1;
  return ch.ChannelAxisOfLetter(letter);
}

}  // namespace

CannedCycleManager::CannedCycleManager(int32_t kind, IsoChannel* channel,
                                       cyc::CycleMachine& machine)
    : m_Iso(channel),
      m_Channel(channel ? cyc::MakeCycleChannel(*channel) : nullptr),
      m_Machine(machine),
      m_Kind(kind) {
  ResetWords();
  ResetParams();
  ResetStatus();
  ResetMotion();
}

void CannedCycleManager::ResetWords() {
  // Spindle, coolant and distance codes outlive the block that set them, so a later hole of the
  // same cycle still sees them; 0 means none was programmed since this reset.
  m_CoolantCode = m_SpindleCode = m_DistanceWord = 0;
  m_WordCount = 0;
  m_CycleInForce = 0;
  m_CancelRequest = m_CancelByMotion = 0;
  // 80 stands for no block of this cycle carried out yet. The dispatch and the routines test it to
  // tell the first hole from a repeat.
  m_ExecutedCode = 80;
  m_ReturnMode = 98;
  for (Word& w : m_Words) w = Word{};
}

void CannedCycleManager::ResetParams() {
  m_Params = CannedCycleParams{};
  m_Params.p[CP_SPINDLE].value = 5.0;
  m_Params.p[CP_COOLANT].value = 9.0;
  // The saved copy is reset as well, because CheckDrillingBlock looks there for the tool-axis and
  // R words; an old copy would let a new cycle run without its own.
  m_Saved = m_Params;
}

void CannedCycleManager::ResetStatus() {
  m_ScanStatus = 0;
  m_DispatchMark = 0;
  // No slot of the table is -1, so the next scan reads its block afresh instead of returning the
  // remembered answer.
  m_LastSlot = m_LastBlock = m_LastStamp = -1;
}

void CannedCycleManager::ResetMotion() { m_Work = CannedWork{}; }

void CannedCycleManager::ClearBlockFlags() {
  // Only the flags drop; the values stay. EndCycle calls this so that the next hole can tell its
  // own words from those of the hole before.
  for (CannedParam& p : m_Params.p) p.present = 0;
  m_Params.move = CannedMoveRecord{};
}

void CannedCycleManager::AddWord(uint8_t letter, double value) {
  // ScanBlock refuses a block of more than CANNED_WORDS statements and empties the list before it
  // adds any, so a scan never reaches this limit; another caller would lose the word without
  // notice.
  if (m_WordCount >= CANNED_WORDS) return;
  m_Words[m_WordCount].letter = letter;
  m_Words[m_WordCount].value = value;
  ++m_WordCount;
}

int32_t IsCannedCycleCode(int32_t g) {
  switch (g) {
    case 73: case 74: case 76: case 81: case 82: case 83: case 84: case 85: case 86: case 87:
    case 88: case 89:
      return g;
    default:
      return 0;
  }
}

int32_t CannedCycleCodeOfBlock(const CompiledProgram& program, int32_t firstStatement,
                               int32_t count) {
  int32_t code = 0;
  for (int32_t i = 0; i < count; ++i) {
    CompiledStatement s;
    if (!program.GetStatement(firstStatement + i, &s) || s.code != 'G') continue;
    int32_t c = IsCannedCycleCode(TruncInt(s.value));
    if (c == 0) continue;
    // 90 is no cycle code, so it can mark a conflict. The same code twice, as in G81 G81, gives 90
    // too, and ReadWords then refuses the block.
    if (code != 0) return 90;
    code = c;
  }
  return code;
}

int32_t CannedCycleManager::ScanBlock(CompiledProgram* programs, int32_t slot, int32_t block,
                                      int32_t mode, BlockWordEntry* entries) {
  // The caller's mode becomes the scan's stamp: the same slot and block under another mode are
  // scanned again.
  return CannedCycleScanBlock(this, programs, slot, block, mode, entries);
}

int32_t CannedCycleManager::Dispatch() { return CannedCycleDispatch(this); }

// ---- The block scan, by phase ----------------------------------------------------------------

// One scan of one block: its words, then each word taken by the manager or left to the channel.
struct CannedCycleManager::BlockScan {
  // Lies outside the answers 0, 1 and 3, so a phase can return either an answer or the order to
  // continue.
  static constexpr int32_t kGoOn = -1;

  BlockScan(CannedCycleManager& manager, int32_t s, int32_t b, int32_t t, BlockWordEntry* e)
      : m(manager), ch(*manager.m_Channel), slot(s), block(b), stamp(t), entries(e) {}

  CannedCycleManager& m;
  cyc::CycleChannel& ch;
  ChannelAxes ax;
  int32_t slot, block, stamp;
  BlockWordEntry* entries;
  CompiledStatement words[CANNED_WORDS];
  int32_t count = 0;
  int32_t newCode = 0;
  bool active = false;
  // relevant: a word the cycle takes. foreign: a word only the channel can execute. Finish refuses
  // a block that has both.
  bool relevant = false, foreign = false;

  // The answer is stored as well as returned, because Dispatch later decides by m_ScanStatus
  // alone.
  int32_t Status(int32_t s) { return m.m_ScanStatus = s; }
  int32_t ReadWords(CompiledProgram* programs);
  int32_t CheckAxisWordCount();
  void StartNewCycle();
  int32_t TakeWord(const CompiledStatement& w);
  int32_t TakeGWord(double v);
  void TakeMWord(double v);
  void TakeAxisWord(uint8_t c, double v);
  void KeepBlockMark();
  int32_t Finish(int32_t before);
};

// The block's words, the sub-program call apart, and whether the block belongs to a cycle.
int32_t CannedCycleManager::BlockScan::ReadWords(CompiledProgram* programs) {
  if (programs == nullptr || slot < 0 || slot >= PROGRAM_SLOTS) return Status(3);
  const CompiledProgram& program = programs[slot];
  if (block < 0 || block >= program.GetBlockCount()) return Status(3);
  // The scan runs on the channel's thread, which runs the table: no clearing runs beside it.
  const BlockEntry entry = program.OwnBlock(block);
  count = entry.statementCount;
  // Checked before the copy because words holds exactly CANNED_WORDS statements.
  if (count < 0 || count > CANNED_WORDS) return Status(3);
  for (int32_t i = 0; i < count; ++i)
    if (!program.GetStatement(entry.firstStatement + i, &words[i])) return Status(3);

  // A call of a sub-program is no cycle block; its words the other way round are wrong.
  if (count == 2) {
    // P is also a parameter letter. Leaving here, before the word loop, keeps the call's P out of
    // the cycle's words and the cycle in force as it was.
    if (words[0].code == 'M' && words[0].value == 98.0 && words[1].code == 'P') return Status(0);
    if (words[0].code == 'P' && words[1].code == 'M' && words[1].value == 98.0) return Status(3);
  }

  newCode = CannedCycleCodeOfBlock(program, entry.firstStatement, count);
  if (newCode == 90) return Status(3);
  // Settled before StartNewCycle clears m_CycleInForce. Without a new code or a cycle in force no
  // word is taken, and the block ends with 0.
  active = newCode != 0 || m.m_CycleInForce != 0;
  return kGoOn;
}

// The move record holds eight axes: a block with more axis words is refused before anything
// of it is kept.
int32_t CannedCycleManager::BlockScan::CheckAxisWordCount() {
  if (!active) return kGoOn;
  int32_t axisWords = 0;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t c = words[i].code;
    // The tool-axis word is a depth and never enters the move record, so it does not count. A
    // letter programmed twice counts twice.
    if (c == 'N' || c == 'G' || c == 'M' || IsParamLetter(c) || c == ax.toolLetter) continue;
    if (c == ax.letter1 || c == ax.letter2 || AxisOfLetter(ch, c) >= 0) ++axisWords;
  }
  return axisWords > 8 ? Status(3) : kGoOn;
}

void CannedCycleManager::BlockScan::StartNewCycle() {
  if (newCode == 0) return;
  // Repeating the code already in force also starts afresh: a second G81 drops the old words and
  // levels, and its hole is treated as a first one.
  m.ResetParams();
  m.ResetWords();
  m.ResetStatus();
  m.ResetMotion();
}

void CannedCycleManager::BlockScan::KeepBlockMark() {
  m.m_LastSlot = slot;
  m.m_LastBlock = block;
  m.m_LastStamp = stamp;
}

// One word of the block, its variable read; kGoOn, or the scan's answer.
int32_t CannedCycleManager::BlockScan::TakeWord(const CompiledStatement& w) {
  double v = w.value;
  // The word holds a variable's number, and an indirect one the number of a variable that holds
  // the number. With value 5, variable 5 holding 12 and variable 12 holding 3.5, the result is 12,
  // or 3.5 when indirect.
  if (w.flags & CS_VARIABLE) {
    v = ch.GetVariable(TruncInt(w.value));
    if (w.flags & CS_INDIRECT) v = ch.GetVariable(TruncInt(v));
  }
  const uint8_t c = w.code;
  if (IsParamLetter(c)) {
    if (active) {
      m.AddWord(c, v);
      relevant = true;
    }
  } else if (c == 'G') {
    return TakeGWord(v);
  } else if (c == 'M') {
    TakeMWord(v);
  } else if (c == 'N') {
    return kGoOn;
  } else {
    TakeAxisWord(c, v);
  }
  return kGoOn;
}

int32_t CannedCycleManager::BlockScan::TakeGWord(double v) {
  if (v == 90.0 || v == 91.0) {
    if (active) {
      m.m_DistanceWord = static_cast<int32_t>(v);
      relevant = true;
    }
  } else if (v == 98.0 || v == 99.0) {
    if (active) {
      m.m_ReturnMode = static_cast<int32_t>(v);
      relevant = true;
    }
  } else if (IsCannedCycleCode(TruncInt(v)) != 0) {
    // ReadWords has already found the code; here it only marks the block as the cycle's.
    if (active) relevant = true;
  } else if (v == 80.0) {
    if (newCode != 0) return Status(3);
    if (m.m_CycleInForce != 0) {
      // The cancel is only requested. If the block also brings a position, Dispatch makes that
      // hole first and cancels afterwards; G80 alone ends with 0 and is cancelled in Begin.
      m.m_CancelRequest = 1;
      relevant = true;
    }
  } else if (v == 0.0 || v == 1.0 || v == 2.0 || v == 3.0 || v == 4.0 || v == 5.0) {
    if (newCode != 0) return Status(3);
    if (m.m_CycleInForce != 0) {
      // A motion code ends the cycle at once: the remaining words are not read, those already
      // taken go with the Cancel in Begin, and the channel executes the whole block. The mark is
      // kept so that the same scan repeated gives 0 again.
      m.m_CancelRequest = m.m_CancelByMotion = 1;
      KeepBlockMark();
      return Status(0);
    }
  } else if (active) {
    foreign = true;
  }
  return kGoOn;
}

void CannedCycleManager::BlockScan::TakeMWord(double v) {
  if (v == 3.0 || v == 4.0 || v == 5.0) {
    if (active) {
      m.m_SpindleCode = static_cast<int32_t>(v);
      relevant = true;
    }
  } else if (v == 7.0 || v == 8.0 || v == 9.0) {
    if (active) {
      m.m_CoolantCode = static_cast<int32_t>(v);
      relevant = true;
    }
  } else if (active) {
    foreign = true;
  }
}

void CannedCycleManager::BlockScan::TakeAxisWord(uint8_t c, double v) {
  if (c == ax.letter1 || c == ax.letter2 || c == ax.toolLetter) {
    if (active) {
      m.AddWord(c, v);
      // entries receives the plane and further axes, never the tool axis; it may be null, and then
      // only the manager's own list is filled.
      if (c != ax.toolLetter && entries != nullptr) {
        entries[c].value = v;
        entries[c].letter = 1;
      }
      relevant = true;
    }
  } else if (active) {
    if (AxisOfLetter(ch, c) >= 0) {
      if (entries != nullptr) {
        entries[c].value = v;
        entries[c].letter = 1;
      }
      m.AddWord(c, v);
      relevant = true;
    } else {
      foreign = true;
    }
  }
}

// A repeat needs a position, an R level or a new feed: a block of codes alone goes to the
// channel, and the codes it set stay for the next hole.
int32_t CannedCycleManager::BlockScan::Finish(int32_t before) {
  // With a cycle in force, F200 alone gives 1, but F200 S1000 gives 0 because F counts only as the
  // single word. M8 alone gives 0 too, yet its coolant code remains for the next hole.
  if (before != 0 && newCode == 0) {
    relevant = false;
    for (int32_t i = 0; i < m.m_WordCount; ++i) {
      const uint8_t c = m.m_Words[i].letter;
      if (c == 'R' || (c == 'F' && m.m_WordCount == 1) || ch.IsAxisLetter(c)) relevant = true;
    }
  }
  if (newCode != 0) m.m_CycleInForce = newCode;
  KeepBlockMark();
  // With a cycle in force, R2 M30 is refused, since neither side could execute all of it, while
  // M30 alone goes to the channel with 0.
  if (foreign && relevant) return Status(3);
  return Status(relevant ? 1 : 0);
}

int32_t CannedCycleScanBlock(CannedCycleManager* m, CompiledProgram* programs, int32_t slot,
                             int32_t block, int32_t stamp, BlockWordEntry* entries) {
  CannedCycleManager::BlockScan scan(*m, slot, block, stamp, entries);
  if (!ReadAxes(scan.ch, &scan.ax)) return m->m_ScanStatus = 3;
  // The same scan repeated returns the stored answer before the dispatch mark is cleared; clearing
  // it would let Dispatch drill the same hole twice.
  if (slot == m->m_LastSlot && block == m->m_LastBlock && stamp == m->m_LastStamp)
    return m->m_ScanStatus;
  m->m_DispatchMark = 0;
  int32_t r = scan.ReadWords(programs);
  if (r == scan.kGoOn) r = scan.CheckAxisWordCount();
  if (r != scan.kGoOn) return r;
  const int32_t before = m->m_CycleInForce;
  scan.StartNewCycle();
  // The list holds the words of one block only; what must last from hole to hole is in the
  // parameters and the work values.
  m->m_WordCount = 0;
  for (int32_t i = 0; i < scan.count; ++i) {
    r = scan.TakeWord(scan.words[i]);
    if (r != scan.kGoOn) return r;
  }
  return scan.Finish(before);
}

// ---- The dispatch, by phase -------------------------------------------------------------------

struct CannedCycleManager::BlockDispatch {
  static constexpr int32_t kGoOn = -1;

  explicit BlockDispatch(CannedCycleManager& manager) : m(manager), ch(*manager.m_Channel) {}

  CannedCycleManager& m;
  cyc::CycleChannel& ch;
  ChannelAxes ax;
  bool runCycle = false;
  CannedMoveRecord move;

  // ResetStatus is left out on purpose of order: the scan status and the dispatch mark must
  // survive, as Dispatch still returns the status after cancelling.
  void Cancel() {
    m.ResetParams();
    m.ResetWords();
    m.ResetMotion();
  }
  int32_t Begin();
  void TakeModalWords();
  int32_t TakeWords();
  int32_t RunCycle();
  int32_t CallRoutine();
};

// Whether the block is the cycle's at all, and only once per block.
int32_t CannedCycleManager::BlockDispatch::Begin() {
  if (!ReadAxes(ch, &ax)) return 3;
  if (m.m_ScanStatus == 3) return 3;
  // Tested before the status, which is also 0 here. The cycle is dropped first, then 0 hands the
  // motion block to the channel.
  if (m.m_CancelByMotion) {
    Cancel();
    return 0;
  }
  if (m.m_ScanStatus == 0) {
    if (m.m_CancelRequest) Cancel();
    return 0;
  }
  // This block was dispatched already: report it done without a second hole. A scan of another
  // block clears the mark.
  if (m.m_DispatchMark == 2) return 1;
  m.m_DispatchMark = 2;
  return kGoOn;
}

// G90/G91 of the block, and the first hole's spindle and coolant codes.
void CannedCycleManager::BlockDispatch::TakeModalWords() {
  // The word is kept until another replaces it or the cycle is reset, so the mode is set again at
  // each later hole.
  if (m.m_DistanceWord == 91) ch.SetIncrementalMode(1);
  else if (m.m_DistanceWord == 90) ch.SetIncrementalMode(0);

  CannedCycleParams& p = m.m_Params;
  if (m.m_ExecutedCode == 80) {
    if (m.m_SpindleCode != 0) p.p[CP_SPINDLE] = {1, static_cast<double>(m.m_SpindleCode)};
    if (m.m_CoolantCode != 0) p.p[CP_COOLANT] = {1, static_cast<double>(m.m_CoolantCode)};
  }
}

// The words into the parameters and the positioning move; kGoOn, or the answer.
int32_t CannedCycleManager::BlockDispatch::TakeWords() {
  CannedCycleParams& p = m.m_Params;
  runCycle = m.m_WordCount > 0;
  for (int32_t i = 0; i < m.m_WordCount && runCycle; ++i) {
    const uint8_t c = m.m_Words[i].letter;
    const double v = m.m_Words[i].value;
    auto set = [&](int32_t k, double value) { p.p[k] = {1, value}; };
    auto append = [&](int32_t axis) {
      if (move.count >= 8) return false;
      move.axis[move.count] = axis;
      move.value[move.count] = v;
      ++move.count;
      return true;
    };
    // In the parameter cases continue moves on to the next word; only a letter without a case
    // breaks out to the axis tests below.
    switch (c) {
      case 'E': set(CP_E, v); continue;
      case 'I': set(CP_I, v); continue;
      case 'J': set(CP_J, v); continue;
      case 'K': set(CP_K, v); continue;
      case 'L': set(CP_L, v); continue;
      case 'P': set(CP_P, v); continue;
      case 'Q': set(CP_Q, v); continue;
      case 'R': set(CP_R, v); continue;
      case 'V': set(CP_V, v); continue;
      case 'S': set(CP_S, std::fabs(v)); continue;
      case 'F':
        set(CP_F, std::fabs(v));
        // A lone F changes the feed without a hole. CP_F stays marked present, so the next drilled
        // hole takes the new feed into its work values.
        if (m.m_WordCount == 1) {
          ch.SetProgrammedFeed(std::fabs(v));
          runCycle = false;
        }
        continue;
      default: break;
    }
    if (c == ax.letter1) {
      if (m.m_ExecutedCode == 80) set(CP_PLANE1, v);
      // Kept as programmed. In G91 it is a distance, to which ReadDrillingWords and
      // NextIncrementalHole add the current position.
      p.planeValue1 = v;
      if (!append(ax.plane1)) return m.m_ScanStatus = 3;
    } else if (c == ax.letter2) {
      set(CP_PLANE2, v);
      p.planeValue2 = v;
      if (!append(ax.plane2)) return m.m_ScanStatus = 3;
    } else if (c == ax.toolLetter) {
      set(CP_TOOL, v);
    } else {
      const int32_t a = AxisOfLetter(ch, c);
      // The stored 3 makes a further Dispatch of this block fail in Begin as well.
      if (a < 0 || a == ax.tool || !append(a)) return m.m_ScanStatus = 3;
    }
  }
  return kGoOn;
}

// A repeated hole is positioned at rapid first; then the cycle's routine. kGoOn, or the answer.
int32_t CannedCycleManager::BlockDispatch::RunCycle() {
  // The record keeps the programmed values while work gets the targets. In G91 at position 10 with
  // distance 5, work goes to 15, and each repeat by L adds the recorded 5 again.
  m.m_Params.move = move;
  CannedMoveRecord work = move;
  if (ch.IsIncrementalMode())
    for (int32_t i = 0; i < work.count; ++i)
      work.value[i] = ch.GetAxisPosition(work.axis[i]) + work.value[i];
  // The first hole is positioned by its routine. On a repeat ReadDrillingWords takes the positions
  // reached here as the target, so a G91 distance is not travelled twice.
  if (m.m_ExecutedCode != 80) {
    int32_t r = m.QueueMove(work, ch.GetRapidFeed(), static_cast<double>(ch.GetRapidRamp()));
    if (r == 2) return 3;
    if (r == 1) {
      // After an abort the cycle is dropped, so the next block cannot run as a repeat from an
      // unknown position.
      Cancel();
      return 1;
    }
  }
  return CallRoutine() != 0 ? 3 : kGoOn;
}

// The routine of the cycle in force: 0 ended, else refused.
int32_t CannedCycleManager::BlockDispatch::CallRoutine() {
  switch (m.m_CycleInForce) {
    case 73: return m.Cycle_G73();
    case 83: return m.Cycle_G83();
    case 81: return m.Cycle_G81();
    case 82: return m.Cycle_G82();
    case 85: return m.Cycle_G85();
    case 86: return m.Cycle_G86();
    case 89: return m.Cycle_G89();
    case 76: return m.Cycle_G76();
    case 88: return m.Cycle_G88();
    case 87: return m.Cycle_G87();
    case 74: return m.Cycle_G74();
    case 84: return m.Cycle_G84();
    default: return 1;
  }
}

int32_t CannedCycleDispatch(CannedCycleManager* m) {
  CannedCycleManager::BlockDispatch d(*m);
  int32_t r = d.Begin();
  if (r != d.kGoOn) return r;
  d.TakeModalWords();
  r = d.TakeWords();
  if (r == d.kGoOn && d.runCycle) r = d.RunCycle();
  if (r != d.kGoOn) return r;
  // Must come before Cancel, which sets the executed code back to 80 and clears the cycle in
  // force.
  m->m_ExecutedCode = m->m_CycleInForce;
  if (m->m_CancelRequest) d.Cancel();
  return m->m_ScanStatus;
}

int32_t CannedCycleManager::QueueMove(const CannedMoveRecord& r, double feed, double ramp) {
  if (r.count <= 0) return 0;
  // The record can hold eight axes, but there is no call for more than five. An axis given twice
  // would have two targets in one move, so both cases return 2 before anything moves.
  if (r.count > 5) return 2;
  for (int32_t i = 0; i < r.count; ++i)
    for (int32_t j = i + 1; j < r.count; ++j)
      if (r.axis[i] == r.axis[j]) return 2;
  cyc::CycleChannel& ch = *m_Channel;
  if (ch.GetMotionMode() == 3 && ch.WaitAxisMotionEnd(r.axis[0], 1) != 0) return 1;
  const int32_t* a = r.axis;
  const double* t = r.value;
  int32_t flag = 1;
  switch (r.count) {
    case 1: ch.MoveAxis(a[0], feed, ramp, ramp, t[0]); break;
    case 2:
      ch.MoveAxes2(a[0], a[1], feed, ramp, t[0], t[1]);
      flag = 0;
      break;
    case 3: ch.MoveAxes3(a[0], a[1], a[2], feed, ramp, t[0], t[1], t[2]); break;
    case 4: ch.MoveAxes4(a[0], a[1], a[2], a[3], feed, ramp, t[0], t[1], t[2], t[3]); break;
    default:
      ch.MoveAxes5(a[0], a[1], a[2], a[3], a[4], feed, ramp, t[0], t[1], t[2], t[3], t[4]);
      break;
  }
  for (int32_t i = 0; i < r.count; ++i) {
    // Axes are already moving here, so a failed wait aborts the channel before returning 1; the
    // wait ahead of the move returns 1 without that.
    if (ch.WaitAxisMotionEnd(a[i], flag) != 0) {
      ch.Abort();
      return 1;
    }
  }
  return 0;
}
