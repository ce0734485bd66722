// The block reader: the next word group of a block for the executor, with the modal motion
// state of the channel and the G8 corner (fillet or chamfer) found by reading ahead.
#include <cmath>

#include "core/CNC.h"
#include "core/MATH_Module.h"
#include "iso/IsoChannel.h"
#include "motion/AXES_Module.h"

namespace {

// Direction is 1 for the G codes 2 and 4 and -1 for everything else. A straight move also yields
// -1, so the result has a meaning only once the caller knows that the code is an arc.
int32_t ArcDirectionOf(int32_t g) { return (g == 2 || g == 4) ? 1 : -1; }

MathPoint2D Pt(double x, double y) { return MathPoint2D{x, y}; }

// Both bounds belong to the range, and a fraction is no move: with bounds 2 and 5, 5 passes while
// 2.5 does not.
bool IsIntegralMove(double g, double lo, double hi) {
  return g >= lo && g <= hi && g == std::floor(g);
}

}  // namespace

// With one plane axis reversed the angle is mirrored and both flags are set; with both reversed it
// is a half turn and the sense stays. 30 degrees becomes 150 when axis 1 is reversed, -30 when
// axis 2 is, and 210 when both are. The flags are not cleared here, so the caller must initialise
// them.
void IsoChannel::AdjustAngleToAxisDirections(int32_t* flagA, int32_t* flagB, double* angle) {
  int32_t a = 0, b = 0;
  PlaneDirections(&a, &b);
  if (a == -1 && b == 1) {
    *flagA = *flagB = 1;
    *angle = 180.0 - *angle;
  } else if (a == 1 && b == -1) {
    *flagA = *flagB = 1;
    *angle = -*angle;
  } else if (a == -1 && b == -1) {
    *angle += 180.0;
  }
}

int32_t IsoChannel::GetCornerInsertion(double* end1, double* end2, double* centre1,
                                       double* centre2) const {
  *end1 = m_Corner.end1;
  *end2 = m_Corner.end2;
  *centre1 = m_Corner.centre1;
  *centre2 = m_Corner.centre2;
  // After a chamfer the direction is 0 and the centre still holds whatever an earlier fillet left
  // there, so test the direction before using the centre.
  return m_Corner.direction;
}

// The end on the plane axes: the base with the coordinates of the plane words between from and
// to replaced (relative to the base under incremental programming).
void IsoChannel::PlaneEnd(const BlockWord* words, int32_t from, int32_t to, double base1,
                          double base2, double* e1, double* e2, bool* named) const {
  *e1 = base1;
  *e2 = base2;
  *named = false;
  // The bound "to" is inclusive and cut at the word count. Under incremental programming a base of
  // 10 and a word of 5 give 15. If an axis is named twice, the later word wins.
  for (int32_t k = from; k <= to && k < GetWordCount(words); ++k) {
    int32_t axis = ChannelAxisOfLetter(words[k].letter);
    if (axis == m_PlaneAxis1) *e1 = words[k].value + (m_AbsoluteMode ? 0.0 : base1);
    else if (axis == m_PlaneAxis2) *e2 = words[k].value + (m_AbsoluteMode ? 0.0 : base2);
    else continue;
    *named = true;
  }
}

// The inverse of PlaneEnd, needed because a corner may have shortened the move. Incremental with
// start 10 and word 20, the end is 30; if a fillet trims it to 28, the word becomes 18. Words are
// changed but not added.
void IsoChannel::WriteBackEnd(BlockWord* words, int32_t from, int32_t to,
                              const MovePoints& m) const {
  for (int32_t k = from; k <= to && k < GetWordCount(words); ++k) {
    int32_t axis = ChannelAxisOfLetter(words[k].letter);
    if (axis == m_PlaneAxis1) words[k].value = m.e1 - (m_AbsoluteMode ? 0.0 : m.s1);
    else if (axis == m_PlaneAxis2) words[k].value = m.e2 - (m_AbsoluteMode ? 0.0 : m.s2);
  }
}

// Under look-ahead program mode a feed move keeps the queue full; a rapid move outside it waits
// for the channel's motion first.
void IsoChannel::KeepWaitModeForMove(int32_t g) {
  if (m_ProgramModeCode != 25) return;
  if (g != 0) {
    m_WaitMode = 3;
    return;
  }
  // The channel's axis 0 stands for the whole channel here; without a machine axis behind it there
  // is no wait.
  int32_t m0 = GetMachineAxis(0);
  AXES_Module& axes = g_CNC.Axes();
  if (m0 < 0) return;
  if (axes.GetKinematicsState(0, m0) != 2 && axes.GetKinematicsState(1, m0) != 2 &&
      !axes.IsProgramMode(m0)) {
    // Wait mode 2 stays set after the wait, until a later feed move under this program mode sets 3
    // again.
    m_WaitMode = 2;
    WaitChannelMotionEnd();
  }
}

// Returns the position of the next group, or -1 when a G8 corner behind the move cannot be built.
int32_t IsoChannel::ReadStraightMove(int32_t slot, int32_t block, int32_t n, BlockWord* words,
                                     bool filler) {
  int32_t g = TruncInt(words[0].value);
  KeepWaitModeForMove(g);
  // A filler statement leaves the modal motion code as it was.
  if (!filler) m_MotionCode = g;
  MovePoints m{};
  m.s1 = m_AxisRecords[m_PlaneAxis1].end;
  m.s2 = m_AxisRecords[m_PlaneAxis2].end;
  bool named = false;
  PlaneEnd(words, 1, GetWordCount(words) - 1, m.s1, m.s2, &m.e1, &m.e2, &named);
  // This may pull the end back to where the corner begins, so it has to run before the words are
  // written back. The two zeros fill the centre, which a line does not have.
  if (PrepareCornerInsertion(slot, block, n, m_MotionCode, m_AxisRecords, m.s1, m.s2, &m.e1,
                             &m.e2, 0.0, 0.0))
    return -1;
  WriteBackEnd(words, 1, GetWordCount(words) - 1, m);
  return n;
}

int32_t IsoChannel::ReadArcMove(int32_t slot, int32_t block, int32_t n, BlockWord* words,
                                bool filler) {
  int32_t g = TruncInt(words[0].value);
  if (m_ProgramModeCode == 25) m_WaitMode = 3;
  if (!filler) m_MotionCode = g;
  int32_t count = GetWordCount(words);
  // Five words are the G code, two ends and two centres; with codes 4 and 5 the word at index 3 is
  // a radius instead.
  bool centreWords = (g == 2 || g == 3) && count >= 5;
  if (centreWords) {
    int32_t a1 = ChannelAxisOfLetter(words[1].letter), a2 = ChannelAxisOfLetter(words[2].letter);
    if (a1 >= 0) m_AxisRecords[a1].centre = words[3].value;
    if (a2 >= 0) m_AxisRecords[a2].centre = words[4].value;
  }
  int32_t direction = ArcDirectionOf(g);
  MovePoints m{};
  m.s1 = m_AxisRecords[m_PlaneAxis1].end;
  m.s2 = m_AxisRecords[m_PlaneAxis2].end;
  bool named = false;
  // Just words 1 and 2 are searched, so that a centre or radius word is not taken for an end.
  PlaneEnd(words, 1, 2, m.s1, m.s2, &m.e1, &m.e2, &named);
  // The centre kept in the axis records serves when the group brings neither centre words nor a
  // radius.
  m.c1 = m_AxisRecords[m_PlaneAxis1].centre;
  m.c2 = m_AxisRecords[m_PlaneAxis2].centre;
  if (centreWords) {
    // An incremental centre counts from the start of the arc, not from its end.
    m.c1 = words[3].value + (m_AbsoluteMode ? 0.0 : m.s1);
    m.c2 = words[4].value + (m_AbsoluteMode ? 0.0 : m.s2);
  } else if ((g == 4 || g == 5) && count >= 4) {
    MATH_Module::ArcCenterFromRadius(m.s1, m.s2, m.e1, m.e2, words[3].value, direction, m.c1,
                                     m.c2);
  }
  if (PrepareCornerInsertion(slot, block, n, m_MotionCode, m_AxisRecords, m.s1, m.s2, &m.e1,
                             &m.e2, m.c1, m.c2))
    return -1;
  WriteBackEnd(words, 1, 2, m);
  return n;
}

// The stored corner element replaces the G8 group: an arc G2/G3 or a straight G1.
void IsoChannel::ExpandCorner(BlockWord* words) {
  double e1, e2, c1, c2;
  int32_t direction = GetCornerInsertion(&e1, &e2, &c1, &c2);
  uint8_t a1 = GetAxisLetter(m_PlaneAxis1), a2 = GetAxisLetter(m_PlaneAxis2);
  words[1] = BlockWord{0, a1, e1};
  words[2] = BlockWord{0, a2, e2};
  // Direction 0 marks a chamfer: three words make a complete G1, and the centre is left out.
  if (direction == 0) {
    words[0] = BlockWord{0, 'G', 1.0};
    SetWordCount(words, 3);
    return;
  }
  words[0] = BlockWord{0, 'G', direction == 1 ? 2.0 : 3.0};
  words[3] = BlockWord{0, GetCentreLetter(m_PlaneAxis1), c1};
  words[4] = BlockWord{0, GetCentreLetter(m_PlaneAxis2), c2};
  SetWordCount(words, 5);
}

int32_t IsoChannel::ReadBlock(int32_t slot, int32_t block, int32_t first, BlockWord* words) {
  return ReadNextBlock(slot, block, first, words);
}

int32_t IsoChannel::ReadNextBlock(int32_t slot, int32_t block, int32_t first, BlockWord* words) {
  // Cleared before anything is read, so that a fault of an earlier group does not cling to this
  // one. Reading a move can set it again from the feed word that follows.
  m_FeedWordFault.clear();
  if (slot < 0 || slot >= PROGRAM_SLOTS) return -1;
  const CompiledProgram& p = m_Programs[slot];
  if (block < 0 || block >= p.GetBlockCount()) return -1;
  BlockEntry e = p.OwnBlock(block);
  CompiledStatement head;
  bool filler = first >= 0 && first < e.statementCount &&
                p.GetStatement(e.firstStatement + first, &head) && (head.flags & CS_FILLER);
  int32_t n = ReadBlockWords(slot, block, first, words, m_MotionCode, m_AxisRecords, 0);
  if (n >= 1 && words[0].letter == 'F') m_FeedWordFault = FeedWordFault(slot, block, n, words);
  if (n < 1 || words[0].letter != 'G') return n;
  // The plane axes index the axis records in the move readers, so without a valid plane the group
  // is handed back as read.
  if (m_PlaneAxis1 < 0 || m_PlaneAxis2 < 0 || m_PlaneAxis1 >= CHANNEL_AXES ||
      m_PlaneAxis2 >= CHANNEL_AXES)
    return n;
  double g = words[0].value;
  if (IsIntegralMove(g, 0.0, 1.0)) return ReadStraightMove(slot, block, n, words, filler);
  if (IsIntegralMove(g, 2.0, 5.0)) return ReadArcMove(slot, block, n, words, filler);
  // The corner was stored while the preceding move was read, so the groups must be read in program
  // order. Size zero builds no corner, and expanding it would replay an older one.
  if (g == 8.0 && GetWordCount(words) >= 2 && words[1].value != 0.0) ExpandCorner(words);
  return n;
}

// ---- Corner insertion ----------------------------------------------------------------------------

// The next move after a G8 in the program; 0 found, 1 when the program ends or cannot be read.
int32_t IsoChannel::FindNextMove(int32_t slot, int32_t block, int32_t next, int32_t modal,
                                 const AxisRecord* records, double e1, double e2,
                                 NextMove* move) {
  BlockWord w[BLOCK_WORDS];
  const CompiledProgram& p = m_Programs[slot];
  for (int32_t b = block, pos = next; b < p.GetBlockCount();) {
    int32_t r = ReadBlockWords(slot, b, pos, w, modal, records, 0);
    if (r < 0) return 1;
    // The block is used up: go on at the start of the next one, so the following move may stand in
    // a later block than the G8.
    if (r == 0 || GetWordCount(w) == 0) {
      ++b;
      pos = 0;
      continue;
    }
    pos = r;
    if (w[0].letter != 'G' || !IsIntegralMove(w[0].value, 0.0, 5.0)) continue;
    int32_t g = static_cast<int32_t>(w[0].value);
    bool arc = g >= 2;
    bool named = false;
    PlaneEnd(w, 1, arc ? 2 : GetWordCount(w) - 1, e1, e2, &move->e1, &move->e2, &named);
    // A move that names neither plane axis, such as one of the tool axis alone, does not leave the
    // corner point and is passed over.
    if (!named) continue;
    move->g = g;
    move->direction = ArcDirectionOf(g);
    move->c1 = records[m_PlaneAxis1].centre;
    move->c2 = records[m_PlaneAxis2].centre;
    // Each centre word stands two places behind the end word of its axis: word 1 pairs with word
    // 3, word 2 with word 4.
    for (int32_t k = 1; arc && g <= 3 && k <= 2 && k + 2 < GetWordCount(w); ++k) {
      int32_t axis = ChannelAxisOfLetter(w[k].letter);
      // The next move starts at the corner point, the current move's untrimmed end, so its
      // incremental values count from there.
      double base = m_AbsoluteMode ? 0.0 : (axis == m_PlaneAxis1 ? e1 : e2);
      if (axis == m_PlaneAxis1) move->c1 = w[k + 2].value + base;
      else if (axis == m_PlaneAxis2) move->c2 = w[k + 2].value + base;
    }
    if (g >= 4 && GetWordCount(w) >= 4)
      MATH_Module::ArcCenterFromRadius(e1, e2, move->e1, move->e2, w[3].value, move->direction,
                                       move->c1, move->c2);
    return 0;
  }
  return 1;
}

// The fillet or chamfer between the current move and the next; 0 built, 1 failed.
int32_t IsoChannel::ConstructCorner(int32_t modal, const MovePoints& cur, const NextMove& next,
                                    uint8_t kind, double size, double* e1, double* e2) {
  // Point a is where the current move will now stop and b is where the inserted element ends. For
  // lines (0,0) to (10,0) to (10,10) and a fillet of radius 2, a is (8,0), b is (10,2) and the
  // centre is (8,2). The stored corner and the caller's end change only after a successful
  // construction.
  bool lineNow = modal <= 1, lineNext = next.g <= 1;
  MathPoint2D start = Pt(cur.s1, cur.s2), end = Pt(*e1, *e2), nextEnd = Pt(next.e1, next.e2);
  MathPoint2D a, b;
  double cx = 0.0, cy = 0.0;
  int32_t dir = 0;
  if (kind == 'L') {
    if (!lineNow || !lineNext) return 1;
    if (MATH_Module::ChamferLineLine(start, end, end, nextEnd, size, a, b)) return 1;
    m_Corner.end1 = b.x;
    m_Corner.end2 = b.y;
    m_Corner.direction = 0;
  } else if (lineNow && lineNext) {
    if (MATH_Module::FilletLineLine(start, end, end, nextEnd, size, cx, cy, dir, a, b)) return 1;
    m_Corner = CornerElement{b.x, b.y, cx, cy, dir};
  } else if (lineNow) {
    if (MATH_Module::FilletLineArc(0, start, end, end, nextEnd, Pt(next.c1, next.c2),
                                   next.direction, size, cx, cy, dir, a, b))
      return 1;
    m_Corner = CornerElement{b.x, b.y, cx, cy, dir};
  } else if (lineNext) {
    // The routine takes the line first, so the corner is built backwards: the next line from its
    // far end to the corner, then the current arc back to its start. Hence the arc direction is
    // negated, a and b are swapped, and the resulting direction is negated again when stored.
    if (MATH_Module::FilletLineArc(0, nextEnd, end, end, start, Pt(cur.c1, cur.c2),
                                   -ArcDirectionOf(modal), size, cx, cy, dir, b, a))
      return 1;
    m_Corner = CornerElement{b.x, b.y, cx, cy, -dir};
  } else {
    // Between two arcs no corner is built, and the move is refused.
    return 1;
  }
  *e1 = a.x;
  *e2 = a.y;
  return 0;
}

// What the group after a move is, told from its compiled records where the whole reading
// cannot change it: nothing to look at (the block ends, or a word that neither names an axis nor
// is G or F), or a feed word of its own; otherwise the group is read as the run reads it.
IsoChannel::GroupAfterMove IsoChannel::PeekGroupAfterMove(int32_t slot, int32_t block,
                                                          int32_t next, double* feed) const {
  const CompiledProgram& p = m_Programs[slot];
  BlockEntry e = p.OwnBlock(block);
  // The search for a G8 ends with the block, so a corner must stand in the same block as the move
  // before it.
  if (next < 0 || next >= e.statementCount) return GroupAfterMove::kNothing;
  CompiledStatement head;
  if (!p.GetStatement(e.firstStatement + next, &head)) return GroupAfterMove::kRead;
  if (head.code == 'G' || IsPlainAxisLetter(static_cast<char>(head.code)))
    return GroupAfterMove::kRead;
  if (head.code != 'F') return GroupAfterMove::kNothing;
  CompiledStatement after;
  // The feed is complete when nothing follows it or the next statement carries the group flag. If
  // that statement cannot be fetched, the full reading decides.
  bool alone = next + 1 >= e.statementCount ||
               (p.GetStatement(e.firstStatement + next + 1, &after) && (after.flags & CS_GROUP));
  // The value of a variable is not in the compiled record, so such a feed needs the full reading.
  if (!alone || (head.flags & CS_VARIABLE)) return GroupAfterMove::kRead;
  *feed = head.value;
  return GroupAfterMove::kFeed;
}

// Returns 0 when the move can go on, with its end shortened if a corner was built, and 1 when the
// caller must refuse it.
int32_t IsoChannel::PrepareCornerInsertion(int32_t slot, int32_t block, int32_t next,
                                           int32_t modal, const AxisRecord* records,
                                           double start1, double start2, double* end1,
                                           double* end2, double centre1, double centre2) {
  double feed = 0.0;
  switch (PeekGroupAfterMove(slot, block, next, &feed)) {
    case GroupAfterMove::kNothing: return 0;
    case GroupAfterMove::kFeed:
      // The feed is capped at rapid: with a rapid feed of 10000, a programmed 12000 is stored as
      // 10000.
      m_ProgrammedFeed = feed < m_RapidFeed ? feed : m_RapidFeed;
      return 0;
    case GroupAfterMove::kRead: break;
  }
  BlockWord w[BLOCK_WORDS];
  int32_t r = ReadBlockWords(slot, block, next, w, modal, records, 0);
  // A group that cannot be read here does not refuse the current move.
  if (r < 1 || GetWordCount(w) == 0) return 0;
  if (!(w[0].letter == 'G' && w[0].value == 8.0)) {
    // A feed word right after the move in the same block is that move's feed; one that is no
    // feed leaves the feed alone, and the move is refused with it.
    if (w[0].letter == 'F') {
      m_FeedWordFault = FeedWordFault(slot, block, r, w);
      if (m_FeedWordFault.empty())
        m_ProgrammedFeed = w[0].value < m_RapidFeed ? w[0].value : m_RapidFeed;
    }
    return 0;
  }
  // A G8 must carry exactly one further word, R for a fillet or L for a chamfer.
  if (GetWordCount(w) != 2 || (w[1].letter != 'R' && w[1].letter != 'L')) return 1;
  if (w[1].value == 0.0) return 0;
  NextMove move{};
  // The ends are still untrimmed here and are the corner point itself; the search starts behind
  // the G8 group.
  if (FindNextMove(slot, block, r, modal, records, *end1, *end2, &move)) return 1;
  if (w[1].letter == 'L' && move.g >= 2) return 1;
  MovePoints cur{start1, start2, *end1, *end2, centre1, centre2};
  // The sign of the size is dropped, so R-2 gives the same fillet as R2.
  return ConstructCorner(modal, cur, move, w[1].letter, std::fabs(w[1].value), end1, end2);
}
