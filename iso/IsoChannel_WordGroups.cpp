// Reading a compiled block as word groups: a function word with the words that belong to it.
#include <bit>
#include <cstring>

#include "core/CNC.h"
#include "core/params/AxisParams.h"
#include "iso/IsoChannel.h"

namespace {

// BlockWord::letter holds either a character or a statement code; the test relies on the statement
// codes lying together between ST_IF and ST_ALARM.
bool IsStatementCode(uint8_t code) { return code >= ST_IF && code <= ST_ALARM; }

bool IsG(const BlockWord& w, double value) { return w.letter == 'G' && w.value == value; }

}  // namespace

// Stores one compiled record as words[n]; returns 0, or 1 for a variable number out of range. Word
// 0 must be stored first, because its code decides how the words after it are treated.
int32_t IsoChannel::EvaluateWord(BlockWord* words, int32_t n, uint8_t flags, uint8_t code,
                                 double value, int32_t mode) {
  BlockWord& w = words[n];
  w.letter = code;
  uint8_t keep = n == 0 ? static_cast<uint8_t>(w.flags & ~3) : 0;
  uint8_t rewritten = (n >= 1 && (flags & CS_REWRITTEN)) ? BW_REWRITTEN : 0;
  // Statement words, and variable words in mode 1, stay references: value is the variable's
  // number, not its content. ExecuteFilter and ExecuteCount depend on this to learn which bit is
  // meant. Diameter halving is skipped as well.
  if (IsStatementCode(words[0].letter) || (mode == 1 && (flags & CS_VARIABLE))) {
    uint8_t bits = ((flags & CS_VARIABLE) ? BW_VARIABLE : 0) |
                   ((flags & CS_INDIRECT) ? BW_INDIRECT : 0);
    w.flags = keep | bits | rewritten;
    w.value = value;
    return 0;
  }
  w.flags = keep | rewritten;
  if (flags & CS_VARIABLE) {
    // A negative number asks for the negated variable: -5 gives minus the value of variable 5. The
    // negated comparison also turns away a NaN, which must not reach the integer cast.
    double index = value < 0.0 ? -value : value;
    if (!(index < CHANNEL_VARIABLES)) return 1;
    double v = GetVariable(static_cast<int32_t>(index));
    w.value = value < 0.0 ? -v : v;
  } else {
    w.value = value;
  }
  // Diameter axes are programmed as diameters: end and centre words are halved. A capital
  // looks only at the axes it names.
  uint32_t named = 0;
  if (code >= 'A' && code <= 'Z') {
    named = AxesOfLetters().axes[code - 'A'];
  } else {
    for (int32_t i = 0; i < CHANNEL_AXES; ++i)
      if (GetAxisLetter(i) == code || GetCentreLetter(i) == code) named |= 1u << i;
  }
  // Takes the named axes from the lowest bit up. The break halves the word once even if its letter
  // names several diameter axes: 40 becomes 20, not 10.
  for (; named != 0; named &= named - 1) {
    int32_t m = GetMachineAxis(std::countr_zero(named));
    if (m >= 0 && axp::Get(m, axp::DIAMETER) == 1.0) {
      w.value /= 2.0;
      break;
    }
  }
  return 0;
}

// The records of one group, stored as words; the number of records taken, or -1.
int32_t IsoChannel::CollectGroup(const CompiledProgram& p, const BlockEntry& e, int32_t first,
                                 BlockWord* words, int32_t mode) {
  // EvaluateWord keeps the upper flag bits of word 0, so whatever the caller's buffer held before
  // has to be cleared here.
  words[0].flags = 0;
  int32_t k = 0;
  for (; first + k < e.statementCount; ++k) {
    CompiledStatement r;
    if (!p.GetStatement(e.firstStatement + first + k, &r)) return -1;
    // A CS_GROUP record opens the next group, except an S among the first words after G15 and an F
    // directly after G10, which belong to that function.
    if (k >= 1 && (r.flags & CS_GROUP)) {
      bool spindleWord = IsG(words[0], 15.0) && r.code == 'S' && k < 5;
      bool feedWord = IsG(words[0], 10.0) && r.code == 'F' && k == 1;
      if (!spindleWord && !feedWord) break;
    }
    if (k == 1 && words[0].letter == 'N') break;
    // The buffer is full and the group goes on: an error, not a silent cut.
    if (k == BLOCK_WORDS) return -1;
    if (EvaluateWord(words, k, r.flags, r.code, r.value, mode)) return -1;
  }
  SetWordCount(words, k);
  return k;
}

// A group that starts with an axis word moves under the modal motion code.
int32_t IsoChannel::InsertModalMotion(BlockWord* words, int32_t modal) {
  // Returns 1 if a word was inserted, 0 if none was needed, -1 if there is no room. Under modal 1,
  // X10 Y20 becomes G1 X10 Y20.
  if (modal < 0 || !IsPlainAxisLetter(static_cast<char>(words[0].letter))) return 0;
  int32_t count = GetWordCount(words);
  if (count + 1 >= BLOCK_WORDS) return -1;
  // Runs from the back so that no word is overwritten before it has moved. The old word 0 then
  // loses the flag bits that only the first word carries.
  for (int32_t k = count; k >= 1; --k) words[k] = words[k - 1];
  words[1].flags &= 3;
  words[0] = BlockWord{0, 'G', static_cast<double>(modal)};
  SetWordCount(words, count + 1);
  return 1;
}

// Under G91 the centre is taken from the start already, with the end point, where the move is
// made: it must not be added here too.
void IsoChannel::AddIncrementalCentres(BlockWord* words, const AxisRecord* records) {
  // Five words are the function, two end words and their two centres; word k + 2 is the centre for
  // the axis of word k. With that axis at 10, a centre of 5 becomes 15.
  if (!m_IncrementalCentres || !m_AbsoluteMode || GetWordCount(words) < 5) return;
  if (!IsG(words[0], 2.0) && !IsG(words[0], 3.0)) return;
  for (int32_t k = 1; k <= 2; ++k) {
    int32_t axis = ChannelAxisOfLetter(words[k].letter);
    if (axis >= 0 && !(words[k + 2].flags & BW_REWRITTEN)) words[k + 2].value += records[axis].end;
  }
}

// The group's word count after the cuts; the words cut off start the next group.
int32_t IsoChannel::CutGroup(BlockWord* words) {
  int32_t count = GetWordCount(words);
  const BlockWord& w0 = words[0];
  int32_t limit = count;
  // The zero test is needed because strchr also finds the terminating null, which would make an
  // empty word look like one of these letters.
  if (count > 1 && w0.letter != 0 && std::strchr("SFHD", w0.letter)) limit = 1;
  else if (count > 1 && IsG(w0, 54.0) && words[1].letter != 'O') limit = 1;
  else if (count > 1 && IsG(w0, 49.0) && words[1].letter != 'N') limit = 1;
  else if (w0.letter == 'G' && w0.value >= 0.0 && w0.value < 100.0)
    limit = m_GWordLimits[static_cast<int32_t>(w0.value)];
  else if (w0.letter == 'M' && w0.value >= 0.0 && w0.value < 100.0)
    limit = m_MWordLimits[static_cast<int32_t>(w0.value)];
  return limit < count ? limit : count;
}

void IsoChannel::OrderPlaneWords(BlockWord* words) {
  int32_t count = GetWordCount(words);
  // Puts the words into the order first plane axis, second plane axis. The centres are swapped
  // only along with the end words, so that the pairs stay matched.
  uint8_t a1 = GetAxisLetter(m_PlaneAxis1), a2 = GetAxisLetter(m_PlaneAxis2);
  uint8_t c1 = GetCentreLetter(m_PlaneAxis1), c2 = GetCentreLetter(m_PlaneAxis2);
  if (count >= 3 && words[1].letter == a2 && words[2].letter == a1) {
    BlockWord t = words[1];
    words[1] = words[2];
    words[2] = t;
    bool centres = IsG(words[0], 2.0) || IsG(words[0], 3.0);
    if (centres && count >= 5 && words[3].letter == c2 && words[4].letter == c1) {
      t = words[3];
      words[3] = words[4];
      words[4] = t;
    }
  }
}

// An axis without a machine axis gives 0, which counts as neither direction, so
// ApplyAxisDirections does not see a reversed plane then.
void IsoChannel::PlaneDirections(int32_t* a, int32_t* b) {
  int32_t m1 = GetMachineAxis(m_PlaneAxis1), m2 = GetMachineAxis(m_PlaneAxis2);
  *a = m1 < 0 ? 0 : axp::Int(m1, axp::DIRECTION);
  *b = m2 < 0 ? 0 : axp::Int(m2, axp::DIRECTION);
}

// With one plane axis reversed the sense of arcs, corners and compensation turns over.
void IsoChannel::ApplyAxisDirections(BlockWord* words) {
  BlockWord& w0 = words[0];
  if (w0.letter != 'G') return;
  static const double kSwapped[][2] = {{2, 3}, {3, 2}, {4, 5}, {5, 4}, {41, 42}, {42, 41}};
  bool listed = IsG(w0, 8.0) || IsG(w0, 39.0);
  for (const auto& s : kSwapped) listed = listed || w0.value == s[0];
  if (!listed) return;
  int32_t a = 0, b = 0;
  PlaneDirections(&a, &b);
  // With both axes reversed the two mirrorings cancel out and the sense stays.
  bool oneReversed = (a == -1 && b == 1) || (a == 1 && b == -1);
  // G39 comes before the oneReversed test: its angle is handed on for adjustment whatever the
  // directions are.
  if (IsG(w0, 39.0)) {
    if (GetWordCount(words) < 2) return;
    int32_t flagA = 0, flagB = 0;
    AdjustAngleToAxisDirections(&flagA, &flagB, &words[1].value);
    return;
  }
  if (!oneReversed) return;
  if (IsG(w0, 8.0)) {
    if (GetWordCount(words) >= 2) words[1].value = -words[1].value;
    return;
  }
  for (const auto& s : kSwapped)
    if (w0.value == s[0]) {
      // Must return after the first match: going on, the pair {3, 2} would turn a G2 just made
      // into G3 back into G2.
      w0.value = s[1];
      return;
    }
}

// Reads the group that starts at record first. Returns the position of the next group's first
// record, 0 when no record is left, or -1 on an error.
int32_t IsoChannel::ReadBlockWords(int32_t slot, int32_t block, int32_t first, BlockWord* words,
                                   int32_t modal, const AxisRecord* records, int32_t mode) {
  if (slot < 0 || slot >= PROGRAM_SLOTS || first < 0) return -1;
  const CompiledProgram& p = m_Programs[slot];
  if (block < 0 || block >= p.GetBlockCount()) return -1;
  BlockEntry e = p.OwnBlock(block);
  // An empty block yields one empty word: the call with first 0 returns 1, and the next one
  // returns 0.
  if (e.statementCount == 0) {
    words[0] = BlockWord{};
    return first == 0 ? 1 : 0;
  }
  if (first >= e.statementCount) return 0;
  int32_t taken = CollectGroup(p, e, first, words, mode);
  if (taken < 0) return -1;
  int32_t inserted = InsertModalMotion(words, modal);
  if (inserted < 0) return -1;
  // Done before radius arcs take the numbers 4 and 5; as 14 this word stays out of the plane
  // ordering and direction swaps below.
  if (IsG(words[0], 4.0) && GetWordCount(words) > 1 && words[1].letter == 'K')
    words[0].value = 14.0;
  if (m_BlockContext->AnalyseArc(words, modal, records) != 0) return -1;
  // An arc given by radius becomes 4 (from G2) or 5 (from G3). AddIncrementalCentres, which looks
  // for 2 and 3, thus does not take the radius for a centre.
  if ((IsG(words[0], 2.0) || IsG(words[0], 3.0)) && GetWordCount(words) >= 4 &&
      words[3].letter == 'R')
    words[0].value += 2.0;
  AddIncrementalCentres(words, records);
  int32_t count = GetWordCount(words);
  int32_t kept = CutGroup(words);
  if (kept < count) {
    SetWordCount(words, kept);
    // The inserted G word has no record of its own. If G1 X Y Z, read from three records, is cut
    // to three words, two records are taken and the next group starts at Z. At least one record is
    // taken, so that the reading moves on.
    int32_t records = kept - inserted;
    taken = records < 1 ? 1 : (records < taken ? records : taken);
  }
  if (m_PlaneAxis1 >= 0 && m_PlaneAxis2 >= 0 && words[0].letter == 'G') {
    // Whole codes 2 to 5 only; a value such as 2.1 keeps its word order.
    if (words[0].value >= 2.0 && words[0].value <= 5.0 && words[0].value == static_cast<int>(words[0].value))
      OrderPlaneWords(words);
    ApplyAxisDirections(words);
  }
  return first + taken;
}
