#include "motion/planner/BlockPipeline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "motion/planner/MotionMath.h"

using namespace MotionMath;

namespace {

constexpr double kFixedScale = 72057594037927936.0;  // 2^56
constexpr double kFixedUnit = 1.4210854715202004e-14;  // 2^-46
constexpr double kLargestFixedDistance = 64.0;
constexpr int32_t kRoomBurst = 200;

bool HasFlag(const PreparedBlock& b, int bit) { return TestBit(bit, b.BlockFlags); }

// Whether any limit switch of the eight axes is made, both rows read as two words.
bool AnySwitch(const PipelineTickCommand& in) {
  static_assert(sizeof(in.NegativeLimitSwitch) == sizeof(uint64_t) &&
                sizeof(in.PositiveLimitSwitch) == sizeof(uint64_t));
  uint64_t negative, positive;
  std::memcpy(&negative, in.NegativeLimitSwitch, sizeof negative);
  std::memcpy(&positive, in.PositiveLimitSwitch, sizeof positive);
  return (negative | positive) != 0;
}

// One value per axis; a copy of fixed size is made in registers.
void CopyAxes(const double* from, double* to) { std::memcpy(to, from, kMotionAxes * sizeof(double)); }

}  // namespace

void BlockPipeline::Divisor::Set(double d) {
  int exponent = 0;
  Value = d;
  PowerOfTwo = std::frexp(d, &exponent) == 0.5;
  Reciprocal = PowerOfTwo ? 1.0 / d : 0.0;
}

void BlockPipeline::Init(uint8_t mode) {
  m_Mode = mode;
  m_CycleMs = 1000.0 / Config.TickRate;
  m_CycleMs2.Set(m_CycleMs * m_CycleMs);
  m_CycleMs3.Set(m_CycleMs * m_CycleMs * m_CycleMs);
  m_TicksPerMinute = Config.TickRate * 60.0;
  m_TickRate2 = Config.TickRate * Config.TickRate;
  m_TickRate3 = m_TickRate2 * Config.TickRate;
  m_Tolerance = Config.Tolerance == 0.0 ? 0.025 : Config.Tolerance;
  for (int a = 0; a < kMotionAxes; ++a) m_AxisSpeedLimit[a] = Config.Axes[a].MaxSpeed / m_TicksPerMinute;
  m_Ring.ConfigureAxes(Config.AxisConfiguration);
  m_Ring.SetPositionRefs(m_Interp, m_Out);
}

void BlockPipeline::Reset(const double start[kMotionAxes]) {
  const int32_t* fc = m_Ring.GetFilterConfig();
  uint32_t enable = static_cast<uint32_t>(fc[6]);
  m_FilterC = (enable & 0xFFu) != 0;
  m_FilterB = ((enable >> 16) & 0xFFu) != 0;
  int32_t m = fc[1];
  m_SpeedFilter.Build(m + fc[2]);
  m_TailTicks = m / 2;
  m_TailCounter = 0;
  int32_t lengthB = std::clamp((m / 8) & ~3, 4, 20);
  for (int a = 0; a < kMotionAxes; ++a) {
    m_Interp[a] = m_Set[a] = m_Out[a] = m_BlockEnd[a] = m_PrevOut[a] = start[a];
    m_Velocity[a] = m_Accel[a] = m_Jerk[a] = 0.0;
    m_Moving[a] = 0;
    m_PositionFilter[a].Build(lengthB);
    m_PositionFilter[a].Fill(start[a]);
  }
  m_Ring.Reset();
  m_Ring.ResetHeadOffsets();
  m_InMotion = m_RunActive = 0;
  m_HoldRequest = m_ReleaseRequest = m_AckRequest = 0;
  m_Hold = m_Stopped = m_ReleasePending = m_HoldPending = m_HoldAck = 0;
  m_Aborting = m_LimitHit = 0;
  m_LimitDirection = m_LimitAxis = 0;
  m_LimitError = 0;
  m_SyncReachedPending = false;
  m_PathSpeed = m_FilteredSpeed = m_PrevFilteredSpeed = 0.0;
  m_Remaining = m_OutRemaining = m_DistanceCarry = 0.0;
  m_OutCarry = 0;
  m_RoomCounter = 0;
  m_SpeedLatched = 0;
  m_FeedScaleInUse = m_OutFeedScale = 1.0;
  m_OutPlannerValue = 0.0;
  m_TickCount = m_TotalDistance = 0.0;
  m_PathFeed = 0.0;
  m_BoundLength = m_BoundAccel = m_BoundSpeed = 0.0;
  m_State = m_Mode == 0 ? kWaiting : kNotStepped;
}

void BlockPipeline::Step(const PipelineTickCommand& in, PipelineTickOutput& out) {
  m_LimitError = 0;
  m_PrevFilteredSpeed = m_FilteredSpeed;
  if (m_Mode == 0) {
    TakeCommand(in);
    Supervise(in);
    switch (m_State) {
      case kWaiting: StateStart(); break;
      case kRunning: StateRun(in); break;
      case kStopping: StateBlockEnd(); break;
      case kStarved: StateStarved(); break;
      default: break;
    }
    // The tick alone writes the hold bit: written only when it changes, not every tick.
    if ((m_Hold != 0) != m_Ring.TestFlag(kRingHold)) {
      if (m_Hold) m_Ring.SetFlag(kRingHold);
      else m_Ring.ClearFlag(kRingHold);
    }
  }
  WriteOutput(out);
  // Seen by the preparation only once the positions of this tick are complete.
  if (m_SyncReachedPending) m_Ring.SetFlag(kRingSyncReached);
  m_SyncReachedPending = false;
}

void BlockPipeline::TakeCommand(const PipelineTickCommand& in) {
  m_HoldAck = 0;
  if (in.Command == 1) m_HoldRequest = 1;
  if (in.Command == 2) m_ReleaseRequest = 1;
  if (in.Command == 3) m_AckRequest = 1;
  // With nothing queued at the planning cursor its slot is the preparation's to write.
  bool rapid = m_Ring.GetPlanCount() > 0 && HasFlag(m_Ring.PlanBlock(), kBlockRapid);
  m_Override = rapid ? in.RapidOverride : in.FeedOverride;
  if (!m_FilterC) m_FilteredSpeed = m_PathSpeed;
}

void BlockPipeline::Supervise(const PipelineTickCommand& in) {
  if (!m_LimitHit && AnySwitch(in)) {
    for (int32_t a = 0; a < Config.AxisCount && a < kMotionAxes; ++a) {
      int32_t dir = in.NegativeLimitSwitch[a] ? -1 : (in.PositiveLimitSwitch[a] ? 1 : 0);
      if (dir == 0) continue;
      m_LimitHit = 1;
      m_LimitDirection = dir;
      m_LimitAxis = a;
      break;
    }
  }
  bool stopped = IsZero(m_FilteredSpeed);
  if ((in.Command == 4 || m_Aborting) && m_State != kFinished) {
    m_Override = 0.0;
    m_Aborting = 1;
    if (stopped) m_State = kStopping;
  } else if (m_LimitHit && m_State != kFinished) {
    m_Override = 0.0;
    if (stopped) m_State = kStopping;
  } else {
    if (m_AckRequest) m_AckRequest = m_Stopped = 0;
    if (m_ReleasePending) {
      m_ReleasePending = m_Hold = m_ReleaseRequest = 0;
      m_HoldAck = 1;
    }
    if (m_HoldPending) {
      m_HoldPending = m_HoldRequest = 0;
      m_HoldAck = 1;
    }
  }
}

// The output cursor starts on the same block as the planning.
void BlockPipeline::StateStart() {
  if (m_HoldRequest) {
    m_HoldPending = m_Hold = m_Stopped = 1;
    return;
  }
  if (m_ReleaseRequest) {
    m_ReleasePending = 1;
    return;
  }
  if (m_Stopped || !m_Ring.TestFlag(kRingReleased) || m_Ring.GetPlanCount() <= 0) return;
  PreparedBlock& b = m_Ring.PlanBlock();
  BlockSpeedRecord& s = m_Ring.SpeedRecord();
  m_Remaining = b.Length;
  m_OutRemaining = b.Length;
  m_Ring.RemoveQueuedLength(b.Length);
  double length = LoadShared(s.Length);
  s.StartLength = length;
  StoreShared(s.Length, length - b.Length);
  m_PathSpeed = 0.0;
  if (HasFlag(b, kBlockLastBlock) || HasFlag(b, kBlockExactStop) ||
      (m_Hold && !HasFlag(b, kBlockNoHold))) {
    SetBit(kBlockStopPending, b.BlockFlags);
  }
  m_RunActive = m_InMotion = 1;
  m_State = kRunning;
}

double BlockPipeline::TargetSpeed(const PreparedBlock& b, const PipelineTickCommand& in) const {
  bool rapid = HasFlag(b, kBlockRapid);
  double vt = (in.OverrideCapped && !rapid) ? in.Setting11 / m_TicksPerMinute : b.Feed;
  vt *= m_Override;
  return b.SpeedCap <= vt ? b.SpeedCap : vt;
}

// A block that ends at full feed hands on the speed that the override gives the next one.
double BlockPipeline::EndSpeedInUse(const PreparedBlock& b, const PipelineTickCommand& in,
                                    double ve) const {
  if (IsZero(ve) || !(b.Feed * 0.999 <= ve)) return ve;
  if (in.OverrideCapped && !HasFlag(b, kBlockRapid)) ve = in.Setting11 / m_TicksPerMinute;
  if (m_Override >= 1.0) ve *= m_Override;
  return ve;
}

double BlockPipeline::BrakingLimit(const BlockSpeedRecord& s, double ve, double a, double d) {
  if (!m_FilterC) return std::max(ve, ReachableSpeed(ve, a, d) - a / 2.0);
  double dt = d - LoadShared(s.FilterTail);
  if (dt > 0.0) return std::max(ve, ReachableSpeed(ve, a, dt) - a / 2.0);
  if (m_TailCounter < 1 || ve <= m_TailSpeed) {
    m_TailCounter = m_TailTicks;
    m_TailSpeed = ve;
  }
  return ve;
}

void BlockPipeline::StateRun(const PipelineTickCommand& in) {
  PreparedBlock& b = m_Ring.PlanBlock();
  const BlockSpeedRecord& s = m_Ring.SpeedRecord();
  double a = s.PathAccel, ve = LoadShared(s.EndSpeed);
  double d = m_Remaining + LoadShared(s.Length);
  double vt = TargetSpeed(b, in);
  m_InMotion = 1;
  m_TickCount += 1.0;
  if (IsZero(m_Ring.GetQueuedLength()) && m_Ring.TestFlag(kRingRoomWanted))
    m_Ring.SetFlag(kRingRoomFreed);
  if (m_HoldRequest && !HasFlag(b, kBlockNoHold) && !HasFlag(b, kBlockStopPending)) {
    if (m_PathSpeed < kTiny || m_PathSpeed * m_PathSpeed / 2.0 / a <= m_Remaining)
      SetBit(kBlockStopPending, b.BlockFlags);
    else
      vt = 0.0;
  }
  if (HasFlag(b, kBlockStopPending)) return StopAtBlockEnd(vt, a);
  if (IsZero(ve) && a / 2.0 > d) {
    double left = m_Remaining;
    EndNow();
    if (m_Ring.GetPlanCount() > 0 && ChangeBlocks(left, 0.0)) return;
    if (m_FilterC) OutputStage();
    return Positions();
  }
  ve = EndSpeedInUse(b, in, ve);
  m_EndSpeedInUse = ve;
  double vb = BrakingLimit(s, ve, a, d);
  double mra = m_Ring.GetMinRapidAccel(), queued = m_Ring.GetQueuedLength();
  double vs = vb;
  if (!QueueStopAtLeast(vb, mra, queued)) {
    vs = ReachableSpeed(0.0, mra, queued + m_Remaining) - mra / 2.0;
    if (vs <= 0.0) vs = m_Remaining;
  }
  Advance(std::min(vb, vs), vt);
}

// True when the speed from which the path stops within the whole queue is at least v, so that
// it limits nothing. That speed grows with the length, so its value for half the queue, taken
// again only when the queue halves or doubles or the acceleration changes, is a lower bound.
bool BlockPipeline::QueueStopAtLeast(double v, double mra, double queued) {
  if (!(queued >= m_BoundLength) || queued > 4.0 * m_BoundLength || mra != m_BoundAccel) {
    m_BoundLength = queued * 0.5;
    m_BoundAccel = mra;
    m_BoundSpeed = ReachableSpeed(0.0, mra, m_BoundLength) - mra / 2.0;
  }
  return m_BoundSpeed > 0.0 && m_BoundSpeed >= v;
}

// Steps 6 to 10 of a running tick: tail hold, acceleration step, block change and commit.
void BlockPipeline::Advance(double vmax, double vt) {
  if (m_FilterC && m_TailCounter >= 1) {
    --m_TailCounter;
    if (m_TailSpeed <= vmax) vmax = m_TailSpeed;
  }
  double vn;
  if (m_SpeedLatched) {
    vn = m_LatchedSpeed;
    m_SpeedLatched = 0;
  } else {
    double p = m_Ring.PlanBlock().PathAccel, delta = vt - m_PathSpeed;
    if (std::fabs(delta) < 1.0 && std::fabs(delta) <= p) vn = vt;
    else vn = delta > 0.0 ? m_PathSpeed + p : std::max(m_PathSpeed - p, 0.0);
  }
  double v = std::min(vmax, vn);
  if (ChangeBlocks(v, v)) return;
  m_PathSpeed = v;
  m_TotalDistance += v;
  m_Remaining = std::max(m_Remaining - v, 0.0);
  if (m_FilterC) OutputStage();
  Positions();
}

// Brakes so as to stand at the end of the block; when braking cannot move the path any more,
// the rest is handed to the output stage at once instead of stalling short of the end.
void BlockPipeline::StopAtBlockEnd(double vt, double a) {
  if (m_Remaining > m_Tolerance) {
    double vmax = std::max(0.0, ReachableSpeed(0.0, a, m_Remaining) - a / 2.0);
    if (vmax > 0.0) return Advance(vmax, vt);
  }
  EndAtBlockEnd();
}

// True when the tick ended here (stop at the block end or starvation).
bool BlockPipeline::ChangeBlocks(double v, double travel) {
  while (travel >= m_Remaining) {
    const PreparedBlock& b = m_Ring.PlanBlock();
    if (HasFlag(b, kBlockStopPending) || IsZero(b.EndSpeed)) {
      EndAtBlockEnd();
      return true;
    }
    // Nothing queued beyond the current block (the count includes it).
    if (m_Ring.GetQueuedLength() < kTiny || m_Ring.GetPlanCount() <= 1) {
      Starve();
      return true;
    }
    TakeNextBlock(v);
  }
  return false;
}

void BlockPipeline::TakeNextBlock(double v) {
  m_Ring.AdvancePlan();
  PreparedBlock& b = m_Ring.PlanBlock();
  if (HasFlag(b, kBlockExactStop) || (m_Hold && !HasFlag(b, kBlockNoHold)))
    SetBit(kBlockStopPending, b.BlockFlags);
  if (LoadShared(m_Ring.SpeedRecord().Length) <= 0.0) {
    if (m_EndSpeedInUse < v) {
      m_SpeedLatched = 1;
      m_LatchedSpeed = m_EndSpeedInUse;
    }
    m_Ring.AdvanceSpeed();
    BlockSpeedRecord& n = m_Ring.SpeedRecord();
    n.StartLength = LoadShared(n.Length);
  }
  BlockSpeedRecord& s = m_Ring.SpeedRecord();
  m_Remaining += b.Length;
  m_Ring.RemoveQueuedLength(b.Length);
  StoreShared(s.Length, LoadShared(s.Length) - b.Length);
  if (!m_FilterC) m_Ring.AdvanceOut();
}

void BlockPipeline::EndNow() {
  m_DistanceCarry += m_Remaining;
  m_Remaining = 0.0;
  m_PathSpeed = 0.0;
}

// With the speed filter the output runs on until it stands at the end of the planning block.
void BlockPipeline::EndAtBlockEnd() {
  EndNow();
  if (m_FilterC) {
    OutputStage();
    if (m_Ring.GetOutCount() > m_Ring.GetPlanCount() || !IsZero(m_FilteredSpeed)) return Positions();
    m_FilteredSpeed = m_OutRemaining = m_DistanceCarry = 0.0;
    m_OutCarry = 0;
  }
  m_State = kStopping;
  Positions();
}

void BlockPipeline::Starve() {
  EndNow();
  m_Ring.ClearFlag(kRingReleased);
  m_State = kStarved;
  m_StarveBudget = m_Ring.GetOutCount();
  if (m_FilterC) OutputStage();
  Positions();
}

void BlockPipeline::AdvanceAllCursors() {
  if (m_Ring.GetPlanCount() <= 0) return;  // a stop before anything was queued
  m_Ring.AdvancePlan();
  m_Ring.AdvanceOut();
  m_Ring.AdvanceSpeed();
}

// The block end is reached once the axes stand still: the run ends, or the block's command is
// carried out and the next block may start.
void BlockPipeline::StateBlockEnd() {
  if (m_InMotion) return;
  PreparedBlock& b = m_Ring.PlanBlock();
  if (HasFlag(b, kBlockLastBlock) || m_Aborting || m_LimitHit) return FinishRun();
  bool sync = m_Ring.TestFlag(kRingSyncRequested) && m_Ring.GetSyncSequence() == b.Sequence;
  if (HasFlag(b, kBlockExactStop) || sync) {
    m_Ring.CarryOutHeadCommand(b);
    m_SyncReachedPending = true;
  }
  AdvanceAllCursors();
  m_State = kWaiting;
  if (m_Hold) {
    m_Stopped = 1;
  } else if (m_HoldRequest) {
    m_HoldPending = m_Hold = m_Stopped = 1;
  }
}

void BlockPipeline::FinishRun() {
  m_Ring.SetFlag(kRingFinished);
  m_Ring.PlanBlock().BlockFlags = 0;
  m_State = kFinished;
  m_InMotion = m_RunActive = m_Aborting = 0;
  if (m_LimitHit) {
    m_LimitHit = 0;
    m_LimitError = 1;
  }
  AdvanceAllCursors();
  m_Ring.DeactivateWithoutJump();
}

void BlockPipeline::StateStarved() {
  if (!IsTiny(m_FilteredSpeed)) {
    if (m_FilterC) OutputStage();
    Positions();
  }
  if (m_Ring.TestFlag(kRingReleased) && m_Ring.GetPlanCount() > 1) m_State = kRunning;
}

void BlockPipeline::OutputStage() {
  double carry = TruncBits(m_DistanceCarry, 14);
  m_DistanceCarry -= carry;
  double x = TruncBits(m_PathSpeed, 24) + carry;
  m_FilteredSpeed = m_SpeedFilter.Apply(x);
  double w = m_FilteredSpeed;
  if (IsTiny(w) && IsTiny(m_OutRemaining)) w = m_OutRemaining = 0.0;
  TakeOutputBlocks(w);
  ApplyDistance(w);
}

// The output cursor passes block ends as long as the path runs on through them; it stops
// exactly at the end of a block where the motion stops or the planning starved.
void BlockPipeline::TakeOutputBlocks(double& w) {
  while (w >= m_OutRemaining) {
    if (m_State == kStarved) --m_StarveBudget;
    else m_StarveBudget = BlockRing::kCapacity;
    const PreparedBlock& ob = m_Ring.OutBlock();
    bool through = !HasFlag(ob, kBlockStopPending) && !IsZero(ob.EndSpeed);
    if (!through || m_Ring.GetOutCount() <= 1 || m_StarveBudget == 0) {
      w = m_FilteredSpeed = m_OutRemaining = m_DistanceCarry = 0.0;
      m_OutCarry = 0;
      return;
    }
    m_Ring.AdvanceOut();
    if (m_Ring.TestFlag(kRingRoomWanted)) {
      if (++m_RoomCounter >= kRoomBurst) {
        m_Ring.SetFlag(kRingRoomFreed);
        m_RoomCounter = 0;
      }
    } else {
      m_RoomCounter = 0;
    }
    m_OutRemaining += m_Ring.OutBlock().Length;
  }
}

// 64-bit fixed point with the fraction below 2^-46 mm carried to the next tick.
void BlockPipeline::ApplyDistance(double w) {
  double applied = w;
  if (w < kLargestFixedDistance) {
    int64_t x = static_cast<int64_t>(w * kFixedScale) + m_OutCarry;
    applied = static_cast<double>(x >> 10) * kFixedUnit;
    m_OutCarry = x & 1023;
  }
  m_OutRemaining = std::max(m_OutRemaining - applied, 0.0);
}

// Positions are formed from the end of the output block backwards, so no error accumulates.
void BlockPipeline::Positions() {
  const PreparedBlock& b = OutputBlock();
  double rem = m_FilterC ? m_OutRemaining : m_Remaining;
  for (int a = 0; a < kMotionAxes; ++a) {
    m_Interp[a] = b.End[a];
    if (b.Direction[a] != 0.0) m_Interp[a] -= TruncBits(rem * b.Direction[a] * b.AxisScale[a], 14);
  }
  if (b.Kind == 1 && b.Radius != 0.0) {
    double angle = b.EndAngle - rem * b.ArcShare / b.Radius;
    m_Interp[b.ArcAxis1] = b.Centre1 + b.Radius * std::cos(angle);
    m_Interp[b.ArcAxis2] = b.Centre2 + b.Radius * std::sin(angle);
  }
}

// The loops over the axes are kept free of branches, so that they run on vectors.
void BlockPipeline::WriteOutput(PipelineTickOutput& __restrict out) {
  // Before the first block and after an exact stop nothing is queued at the output cursor, and
  // its slot is the preparation's to write: the values of the last output block stand.
  const bool queued = (m_FilterC ? m_Ring.GetOutCount() : m_Ring.GetPlanCount()) > 0;
  if (queued) {
    const PreparedBlock& ob = OutputBlock();
    m_OutFeedScale = ob.FeedScale;
    m_OutPlannerValue = ob.PlannerValue;
    if (m_State == kRunning) CopyAxes(ob.End, m_BlockEnd);
  }
  m_FeedScaleInUse = m_OutFeedScale;
  AxisConfiguration& axes = m_Ring.Axes();
  CopyAxes(m_Interp, m_Set);
  if ((axes.HeadActive | axes.TableActive) & kTransformActive)
    axes.UpdateOffsets(m_Set, m_OutPlannerValue);
  for (int a = 0; a < kMotionAxes; ++a)
    m_Out[a] = m_Set[a] + axes.HeadOffset[a] + axes.TableOffset[a];
  if (m_FilterB) {
    for (int a = 0; a < kMotionAxes; ++a) m_Out[a] = m_PositionFilter[a].Apply(m_Out[a]);
  }
  for (int a = 0; a < kMotionAxes; ++a) {
    double v = m_Out[a] - m_PrevOut[a], acc = v - m_Velocity[a];
    m_Jerk[a] = acc - m_Accel[a];
    m_Accel[a] = acc;
    m_Velocity[a] = v;
    m_PrevOut[a] = m_Out[a];
  }
  bool moving = false;
  for (int a = 0; a < kMotionAxes; ++a) {
    m_Moving[a] = !IsZero(m_Velocity[a]);
    moving = moving || m_Moving[a];
  }
  if (!moving) m_InMotion = 0;
  CopyAxes(m_Out, out.OutPosition);
  CopyAxes(m_BlockEnd, out.BlockEnd);
  CopyAxes(m_Interp, out.InterpPosition);
  CopyAxes(m_Set, out.SetPosition);
  for (int a = 0; a < kMotionAxes; ++a) out.AxisSpeed[a] = m_Velocity[a] * m_TicksPerMinute;
  m_CycleMs2.DivideAll(m_Accel, 1e6, out.AxisAccel);
  m_CycleMs3.DivideAll(m_Jerk, 1e9, out.AxisJerk);
  m_PathFeed = NudgeDecimals(m_FilteredSpeed * m_TicksPerMinute * m_OutFeedScale, 7);
  out.PathFeed = m_PathFeed;
  out.CommandedFeed = NudgeDecimals(m_PathSpeed * m_TicksPerMinute, 7);
  out.FilteredFeed = NudgeDecimals(m_FilteredSpeed * m_TicksPerMinute, 7);
  out.OutRemaining = m_OutRemaining;
  out.Remaining = m_Remaining;
  out.NotHeld = !m_Hold;
  out.HoldAck = m_HoldAck;
  out.HeadActive = (axes.HeadActive & kTransformActive) != 0;
  out.TableActive = (axes.TableActive & kTransformActive) != 0;
  out.LimitError = m_LimitError;
  out.LimitDirection = m_LimitDirection;
  out.LimitAxis = m_LimitAxis;
}

double BlockPipeline::GetPathAcceleration() const {
  return (m_FilteredSpeed - m_PrevFilteredSpeed) * m_TickRate2;
}

double BlockPipeline::GetProgrammedFeed() const {
  const PreparedBlock& ob = OutputBlock();
  return NudgeDecimals(ob.Feed * m_TicksPerMinute * m_FeedScaleInUse, 7);
}

int32_t BlockPipeline::GetMotionKind() const {
  const PreparedBlock& ob = OutputBlock();
  if (ob.Kind == 0) return HasFlag(ob, kBlockRapid) ? 0 : 1;
  return ob.ArcShare <= 0.0 ? 2 : 3;
}
