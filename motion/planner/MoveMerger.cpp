#include "motion/planner/MoveMerger.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kShortestChord2 = 9e-6;

void Sub3(const double a[], const double b[], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}

double Dot3(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

void MoveMerger::Configure(int32_t mergeCount, double tolerance2, double maxRotary) {
  m_MergeCount = std::min(mergeCount, kBufferSize);
  m_Tolerance2 = tolerance2;
  m_MaxRotary = maxRotary;
  m_Active = mergeCount >= 4 && tolerance2 >= 1e-6;
  Reset();
}

void MoveMerger::Reset() {
  m_Count = 0;
  m_QueuedCount = m_QueuedOut = 0;
  m_Retest = false;
  m_HaveLast = false;
}

bool MoveMerger::Joinable(const MoveEntry& m, bool inputEnded) const {
  if (!m_HaveLast || m_LastRapid || m.Feed - m_LastFeed != 0.0) return false;
  if (m.Motion != 0 || m.AxisMask == 0 || m.HeadCommand != kHeadNone || m.RapidFlag) return false;
  if (inputEnded || m_Count == 0) return false;
  const MoveEntry& last = m_Buffer[m_Count - 1];
  double rotary = 0.0;
  for (int a = 3; a < kMotionAxes; ++a) rotary += std::fabs(m.Target[a] - last.Target[a]);
  return rotary < m_MaxRotary;
}

MoveMerger::Result MoveMerger::Merge(const MoveEntry* move, bool inputEnded, MoveEntry& out) {
  if (!m_Active) return kPrepareAsIs;
  if (!move) {
    if (m_QueuedCount > 0) return PopQueued(out);
    m_Retest = false;
    return m_Count < 3 ? kAbsorbed : TestRun(out);
  }
  bool join = Joinable(*move, inputEnded);
  m_LastFeed = move->Feed;
  m_LastRapid = static_cast<uint8_t>(move->RapidFlag != 0);
  m_HaveLast = true;
  if (!join) return CloseRun(*move, out);
  m_Buffer[m_Count++] = *move;
  return m_Count < 3 ? kAbsorbed : TestRun(out);
}

// Index of the first point that lies farther than the tolerance from a chord of the run, or
// 0 when the whole run passes.
int32_t MoveMerger::FirstFailingPoint() const {
  const double* b = m_Buffer[m_Count - 1].Target;
  for (int32_t i = 0; i + 2 < m_Count; ++i) {
    const double* a = m_Buffer[i].Target;
    double ab[3], ap[3], cross[3];
    Sub3(b, a, ab);
    double chord2 = Dot3(ab, ab);
    if (chord2 < kShortestChord2) return i + 1;
    for (int32_t p = i + 1; p < m_Count - 1; ++p) {
      Sub3(m_Buffer[p].Target, a, ap);
      cross[0] = ap[1] * ab[2] - ap[2] * ab[1];
      cross[1] = ap[2] * ab[0] - ap[0] * ab[2];
      cross[2] = ap[0] * ab[1] - ap[1] * ab[0];
      if (Dot3(cross, cross) / chord2 > m_Tolerance2) return p;
    }
  }
  return 0;
}

MoveMerger::Result MoveMerger::TestRun(MoveEntry& out) {
  int32_t c = FirstFailingPoint();
  if (c == 0 && m_Count < m_MergeCount) return kAbsorbed;
  CutAt(c == 0 ? m_Count - 1 : c, out);
  return kHandedOn;
}

// Point c with the targets and mask bits of the axes programmed only by points 1..c-1.
MoveEntry MoveMerger::TakeOver(int32_t c) const {
  MoveEntry e = m_Buffer[c];
  for (int a = 0; a < kMotionAxes; ++a) {
    uint32_t bit = 1u << a;
    if (e.AxisMask & bit) continue;
    for (int32_t p = c - 1; p >= 1; --p) {
      if (m_Buffer[p].AxisMask & bit) {
        e.Target[a] = m_Buffer[p].Target[a];
        e.AxisMask |= bit;
        break;
      }
    }
  }
  return e;
}

// Point c is handed on and opens the next run with the points after it, tested again next turn.
void MoveMerger::CutAt(int32_t c, MoveEntry& out) {
  out = TakeOver(c);
  std::copy(m_Buffer + c, m_Buffer + m_Count, m_Buffer);
  m_Count -= c;
  m_Retest = true;
}

// A move that cannot join ends the run: its last two points are handed on, then the move,
// which opens the next run.
MoveMerger::Result MoveMerger::CloseRun(const MoveEntry& m, MoveEntry& out) {
  int32_t n = m_Count;
  m_QueuedCount = m_QueuedOut = 0;
  if (n >= 3) m_Queued[m_QueuedCount++] = TakeOver(n - 2);
  if (n >= 2) m_Queued[m_QueuedCount++] = m_Buffer[n - 1];
  m_Buffer[0] = m;
  m_Count = 1;
  m_Retest = false;
  if (m_QueuedCount == 0) return kPrepareAsIs;
  m_Queued[m_QueuedCount++] = m;
  return PopQueued(out);
}

MoveMerger::Result MoveMerger::PopQueued(MoveEntry& out) {
  out = m_Queued[m_QueuedOut++];
  if (m_QueuedOut == m_QueuedCount) m_QueuedCount = m_QueuedOut = 0;
  return kHandedOn;
}
