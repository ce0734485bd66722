#include "motion/planner/BlockEstimator.h"

#include <algorithm>
#include <cmath>

#include "motion/planner/MotionMath.h"

using namespace MotionMath;

void BlockEstimator::Init(BlockRing* ring, const FeedLimits* limits) {
  m_Ring = ring;
  m_Limits = limits;
}

void BlockEstimator::Reset(const double start[kMotionAxes]) {
  m_Phase = 0;
  m_R = m_Speed = m_ElapsedTicks = 0.0;
  m_TailCounter = 0;
  m_TailSpeed = 0.0;
  m_ReportWrite = m_ReportRead = m_ReportCount = 0;
  for (int a = 0; a < kMotionAxes; ++a) m_Interp[a] = m_Out[a] = start[a];
}

// Phases: 0 waiting for a released block, 1 playing blocks, 2 at a stop block, 3 finished.
void BlockEstimator::Step() {
  int32_t budget = kBlocksPerStep;
  while (budget > 0) {
    if (m_Phase == 0 && !TakeFirstBlock()) return;
    if (m_Phase == 1) SimulateBlocks(budget);
    if (m_Phase == 2) StopBlock();
    if (m_Phase == 3 || m_Phase == 1) return;
  }
}

// The block at the planning cursor begins. One with a stop goes straight to phase 2, so that
// its head or table command is carried out.
bool BlockEstimator::TakeFirstBlock() {
  if (!m_Ring->TestFlag(kRingReleased) || m_Ring->GetPlanCount() <= 0) return false;
  PreparedBlock& b = m_Ring->PlanBlock();
  BeginBlock(b);
  if (TestBit(kBlockLastBlock, b.BlockFlags) || TestBit(kBlockExactStop, b.BlockFlags)) {
    m_Phase = 2;
  } else {
    m_Phase = 1;
  }
  return true;
}

void BlockEstimator::BeginBlock(PreparedBlock& b) {
  m_R += b.Length;
  m_Ring->RemoveQueuedLength(b.Length);
  WriteReport(b);
  if (TestBit(kBlockLastBlock, b.BlockFlags) || TestBit(kBlockExactStop, b.BlockFlags))
    SetBit(kBlockStopPending, b.BlockFlags);
}

void BlockEstimator::SimulateBlocks(int32_t& budget) {
  while (m_Phase == 1 && budget > 0) {
    const PreparedBlock& b = m_Ring->PlanBlock();
    // A block passed within the tick that ended its predecessor costs no tick of its own.
    if (!IsZero(b.Length) && m_R > 0.0) {
      while (!SimulateTick(b)) {
      }
    }
    --budget;
    if (!EndBlock()) return;
  }
}

double BlockEstimator::LimitSpeed(const BlockSpeedRecord& s, double ve) {
  double a = s.PathAccel, w;
  double d = m_R - LoadShared(s.FilterTail);
  if (d > 0.0) {
    w = std::max(ReachableSpeed(ve, a, d) - a / 2.0, ve);
  } else {
    w = ve;
    if (m_TailCounter < 1 || ve <= m_TailSpeed) {
      m_TailCounter = m_Limits->FilterLength / 2;
      m_TailSpeed = ve;
    }
  }
  if (m_TailCounter >= 1) {
    --m_TailCounter;
    if (m_TailSpeed <= w) w = m_TailSpeed;
  }
  return w;
}

// One tick on the executing block; true when the block has ended.
bool BlockEstimator::SimulateTick(const PreparedBlock& b) {
  const BlockSpeedRecord& s = m_Ring->SpeedRecord();
  double ve = LoadShared(s.EndSpeed);
  if (IsZero(ve) && m_R < s.PathAccel / 2.0) {
    m_Speed = ve;
    m_R = 0.0;
    return true;
  }
  double w = LimitSpeed(s, ve);
  double delta = b.Feed - m_Speed;
  double next = std::fabs(delta) <= b.PathAccel
                    ? b.Feed
                    : (delta > 0.0 ? m_Speed + b.PathAccel : std::max(m_Speed - b.PathAccel, 0.0));
  w = std::min(w, next);
  m_ElapsedTicks += 1.0;
  // No speed can be reached (no feed or no acceleration): the block counts as passed.
  if (!(w > 0.0)) {
    m_Speed = 0.0;
    m_R = 0.0;
    return true;
  }
  m_Speed = w;
  if (w < m_R) {
    m_R -= w;
    return false;
  }
  m_R -= w;  // the overshoot (negative) is travelled in the next block already
  return true;
}

void BlockEstimator::AdvanceCursors() {
  m_Ring->AdvancePlan();
  m_Ring->AdvanceOut();
  m_Ring->AdvanceSpeed();
}

// Ends the executing block; false when no further block is to be played in phase 1.
bool BlockEstimator::EndBlock() {
  SetPositions(m_Ring->PlanBlock());
  AdvanceCursors();
  if (m_Ring->GetPlanCount() <= 0) {
    m_Ring->ClearFlag(kRingReleased);
    m_Phase = 0;
    return false;
  }
  PreparedBlock& next = m_Ring->PlanBlock();
  BeginBlock(next);
  if (TestBit(kBlockStopPending, next.BlockFlags)) {
    m_Phase = 2;
    return false;
  }
  return true;
}

// A block that stops the motion: the end of the program, or a head or table command.
void BlockEstimator::StopBlock() {
  PreparedBlock& b = m_Ring->PlanBlock();
  if (TestBit(kBlockLastBlock, b.BlockFlags)) {
    m_Ring->SetFlag(kRingFinished);
    m_Phase = 3;
    return;
  }
  bool sync = m_Ring->TestFlag(kRingSyncRequested) && m_Ring->GetSyncSequence() == b.Sequence;
  SetPositions(b);
  if (TestBit(kBlockExactStop, b.BlockFlags) || sync) {
    m_Ring->CarryOutHeadCommand(b);
    m_Ring->SetFlag(kRingSyncReached);
  }
  AdvanceCursors();
  m_R = 0.0;
  m_Speed = 0.0;
  if (m_Ring->GetPlanCount() <= 0) m_Ring->ClearFlag(kRingReleased);
  m_Phase = 0;
}

void BlockEstimator::SetPositions(const PreparedBlock& b) {
  double offsets[kMotionAxes];
  for (int a = 0; a < kMotionAxes; ++a) m_Interp[a] = b.End[a];
  m_Ring->Axes().OffsetsAt(m_Interp, b.PlannerValue, 3u, offsets);
  for (int a = 0; a < kMotionAxes; ++a) m_Out[a] = m_Interp[a] + offsets[a];
}

// The oldest report is dropped when the owner has not taken the reports in time.
void BlockEstimator::WriteReport(const PreparedBlock& b) {
  ExecutionReport& r = m_Reports[m_ReportWrite];
  r.Time = m_ElapsedTicks / (m_Limits->TicksPerMinute / 60.0);
  r.SourceRef = b.SourceRef;
  r.Sequence = b.Sequence;
  m_ReportWrite = (m_ReportWrite + 1) % kReports;
  if (m_ReportCount == kReports) m_ReportRead = (m_ReportRead + 1) % kReports;
  else ++m_ReportCount;
}

int32_t BlockEstimator::PopReports(ExecutionReport* out) {
  int32_t n = m_ReportCount;
  for (int32_t i = 0; i < n; ++i) {
    out[i] = m_Reports[m_ReportRead];
    m_ReportRead = (m_ReportRead + 1) % kReports;
  }
  m_ReportCount = 0;
  return n;
}
