// Special moves of a channel: starts, stops and tests of the couplings, the turning thread, the
// thread milling, the levelling and the timed two-axis move. A start fills its block and sets the
// active flag last; the tick evaluates the block (SpecialMovesTick.cpp). Values for which a law
// has no result (a zero denominator, pitch or turn length, a logarithm of zero or less) are
// refused here, so that the tick never computes an undefined coordinate.
#include <cmath>

#include "core/math/Numbers.h"
#include "motion/channel/MotionChannel.h"

// Returns 1 if any active slot drives the axis. SlaveAxis of an inactive slot is left over from an
// earlier start, so Active has to be tested with it.
int32_t MotionChannel::IsAxisCoupled(int32_t axis) const {
  krn::SchedulerGuard rt;
  for (const CouplingSlot& s : m_Couplings)
    if (s.Active && static_cast<int32_t>(s.SlaveAxis) == axis) return 1;
  return 0;
}

// The slaves of the active couplings, one bit per slot: one pass for the whole tick.
uint32_t MotionChannel::CoupledAxes() const {
  krn::SchedulerGuard rt;
  uint32_t axes = 0;
  // The slot test comes before the shift, since shifting by the width of the type or more is
  // undefined.
  for (const CouplingSlot& s : m_Couplings)
    if (s.Active && IsMotionSlot(static_cast<int32_t>(s.SlaveAxis))) axes |= 1u << s.SlaveAxis;
  return axes;
}

// The sign of source picks the kind of master: 1 to 4 are the handwheels, -1 to -MOTION_AXES the
// axis feedbacks, so -3 reads feedback[2]. Other numbers, or no input image yet, read as 0.
double MotionChannel::GetMasterValue(int32_t source) const {
  krn::SchedulerGuard rt;
  if (m_Input == nullptr) return 0.0;
  if (source >= 1 && source <= 4) return m_Input->handwheelCounts[source - 1];
  if (source <= -1 && source >= -MOTION_AXES) return m_Input->feedback[-source - 1];
  return 0.0;
}

// Returns 1 when the coupling runs and 0 when it is refused; a refused call leaves the slot as it
// was. Starting an occupied slot replaces its coupling. GetMasterValue takes a second guard inside
// this one, so the guard has to nest.
int32_t MotionChannel::StartAxisCoupling(int32_t slot, int32_t slave, int32_t source, double num,
                                         double den) {
  krn::SchedulerGuard rt;
  if (IsPlannerMode() || slot < 0 || slot > 3 || !IsMotionSlot(slave)) return 0;
  if (den == 0.0 || !AllFinite({num, den})) return 0;
  CouplingSlot& c = m_Couplings[slot];
  c.Active = 0;
  c.SlaveAxis = static_cast<uint32_t>(slave);
  c.MasterSource = source;
  c.Numerator = num;
  c.Denominator = den;
  // The slave's position and the master's value are taken under one guard, so they belong to the
  // same moment.
  c.SlaveBase = GetAxisCommandPosition(slave);
  // All three start equal, so the master's travel since the start and since the last value both
  // begin at 0.
  c.MasterAtStart = c.Master = c.PrevMaster = GetMasterValue(source);
  c.Active = 1;
  return 1;
}

void MotionChannel::StopAxisCoupling(int32_t slot, int32_t) {
  krn::SchedulerGuard rt;
  if (slot >= 0 && slot < 4) m_Couplings[slot].Active = 0;
}

// Starting over a running move replaces it. The checks come before the block is touched, so a
// refusal leaves the running move alone.
int32_t MotionChannel::StartThreadMillingMove(int32_t a1, int32_t a2, int32_t axial, double c1,
                                              double c2, double startRadius, double radiusNum,
                                              double radiusDen, double pitch) {
  krn::SchedulerGuard rt;
  if (IsPlannerMode() || !IsMotionSlot(a1) || !IsMotionSlot(a2) || !IsMotionSlot(axial)) return 0;
  if (pitch == 0.0 || radiusDen == 0.0 ||
      !AllFinite({c1, c2, startRadius, radiusNum, radiusDen, pitch}))
    return 0;
  ThreadMillingBlock& b = m_ThreadMilling;
  b.Active = 0;
  b.FirstAxis = static_cast<uint32_t>(a1);
  b.SecondAxis = static_cast<uint32_t>(a2);
  b.AxialAxis = static_cast<uint32_t>(axial);
  // The axial position goes first, ahead of the two plane axes, unlike the parameter order of this
  // method; swapping them would compile without complaint.
  b.Arm(GetAxisCommandPosition(axial), GetAxisCommandPosition(a1), GetAxisCommandPosition(a2), c1,
        c2, startRadius, radiusNum, radiusDen, pitch);
  b.Active = 1;
  return 1;
}

void MotionChannel::StopThreadMillingMove() {
  krn::SchedulerGuard rt;
  m_ThreadMilling.Active = 0;
}

// Answers for the first and second axis only; the axial axis alone gives 0.
int32_t MotionChannel::IsThreadMillingMoveActive(int32_t axis) const {
  krn::SchedulerGuard rt;
  const ThreadMillingBlock& b = m_ThreadMilling;
  return (b.Active && (static_cast<int32_t>(b.FirstAxis) == axis ||
                       static_cast<int32_t>(b.SecondAxis) == axis)) ? 1 : 0;
}

// u runs from q0 to q1 and its logarithm is taken: both must be above 0.
int32_t MotionChannel::StartTimedTwoAxisMove(int32_t leading, int32_t following, double travel,
                                             double q0, double q1, double f1, double f2) {
  krn::SchedulerGuard rt;
  if (IsPlannerMode() || m_TimedMove.Active || !IsMotionSlot(leading) || !IsMotionSlot(following)) return 0;
  if (q0 == 0.0 || q1 == 0.0 || f1 == 0.0 || f2 == 0.0 || travel == 0.0) return 0;
  if (q0 < 0.0 || q1 < 0.0 || !AllFinite({travel, q0, q1, f1, f2})) return 0;
  TimedTwoAxisBlock& b = m_TimedMove;
  b.LeadingAxis = static_cast<uint32_t>(leading);
  b.FollowingAxis = static_cast<uint32_t>(following);
  b.LeadingStart = GetAxisCommandPosition(leading);
  // travel is relative and may be negative: from 10, a travel of 50 ends at 60.
  b.LeadingEnd = b.LeadingStart + travel;
  b.FollowingStart = GetAxisCommandPosition(following);
  b.Q0 = q0;
  b.Q1 = q1;
  b.F1 = f1;
  b.F2 = f2;
  // Change of u per unit of leading travel: q0 = 100, q1 = 300 and travel = 50 give 4. The refusal
  // of zero travel above protects this division.
  b.Slope = (q1 - q0) / travel;
  b.LogQ0 = std::log(q0);
  b.Active = 1;
  return 1;
}

void MotionChannel::StopTimedTwoAxisMove() {
  krn::SchedulerGuard rt;
  m_TimedMove.Active = 0;
}

int32_t MotionChannel::IsTimedTwoAxisMoveActive(int32_t axis) const {
  krn::SchedulerGuard rt;
  const TimedTwoAxisBlock& b = m_TimedMove;
  return (b.Active && (static_cast<int32_t>(b.LeadingAxis) == axis ||
                       static_cast<int32_t>(b.FollowingAxis) == axis)) ? 1 : 0;
}

// ratios and runOut as TurningThread::Arm takes them.
int32_t MotionChannel::StartTurningThreadMove(int32_t master, int32_t first, int32_t infeed,
                                              double turn, int32_t direction,
                                              double masterStart, double threadValue,
                                              double firstFinal, double firstEnd,
                                              double infeedTarget, const double ratios[4],
                                              const double runOut[4]) {
  krn::SchedulerGuard rt;
  if (IsPlannerMode() || !IsMotionSlot(master) || !IsMotionSlot(first) || !IsMotionSlot(infeed)) return 0;
  if (!AllFinite({masterStart, threadValue}) ||
      !TurningThread::Defines(turn, direction, firstFinal, firstEnd, infeedTarget, ratios, runOut))
    return 0;
  TurningThreadBlock& b = m_TurningThread;
  // Phase takes the place of an Active flag here, with 0 as idle, so it is cleared before the
  // other fields change.
  b.Phase = 0;
  b.MasterStart = masterStart;
  b.ThreadValue = threadValue;
  b.Arm(master, first, infeed, turn, direction, GetAxisCommandPosition(first), firstFinal,
        firstEnd, GetAxisCommandPosition(infeed), infeedTarget, ratios, runOut);
  return 1;
}

void MotionChannel::StopTurningThreadMove() {
  krn::SchedulerGuard rt;
  m_TurningThread.Phase = 0;
}

int32_t MotionChannel::IsTurningThreadMoveActive(int32_t axis) const {
  krn::SchedulerGuard rt;
  return m_TurningThread.Drives(axis) ? 1 : 0;
}

// Zero is accepted for all four values; they only have to be finite. The start value comes from
// the caller, not from the command position of the levelled axis.
int32_t MotionChannel::StartLevellingMove(int32_t rotary, int32_t levelled, double first,
                                          double angle, double start, double lever) {
  krn::SchedulerGuard rt;
  if (IsPlannerMode() || !IsMotionSlot(rotary) || !IsMotionSlot(levelled)) return 0;
  if (!AllFinite({first, angle, start, lever})) return 0;
  LevellingBlock& b = m_Levelling;
  b.Active = 0;
  b.RotaryAxis = static_cast<uint32_t>(rotary);
  b.LevelledAxis = static_cast<uint32_t>(levelled);
  b.Arm(first, angle, start, lever);
  b.Active = 1;
  return 1;
}

void MotionChannel::StopLevellingMove() {
  krn::SchedulerGuard rt;
  m_Levelling.Active = 0;
}

// Reports the levelled axis; the rotary axis alone gives 0.
int32_t MotionChannel::IsLevellingMoveActive(int32_t axis) const {
  krn::SchedulerGuard rt;
  return (m_Levelling.Active && static_cast<int32_t>(m_Levelling.LevelledAxis) == axis) ? 1 : 0;
}

// One guard spans all the flags, so the tick finds either the old set of moves or none. The other
// fields keep their contents, and gantry links are not affected.
void MotionChannel::ClearSpecialMoves() {
  krn::SchedulerGuard rt;
  for (CouplingSlot& s : m_Couplings) s.Active = 0;
  m_TurningThread.Phase = 0;
  m_ThreadMilling.Active = 0;
  m_Levelling.Active = 0;
  m_TimedMove.Active = 0;
}

// A linked axis keeps exactly the offset to its master measured when the link was set.
void MotionChannel::FollowGantryMasters(double) {
  SegmentQueue& q = m_QueueArea->Queue;
  for (int32_t a = 0; a < MOTION_AXES; ++a) {
    MotionAxisRecord& r = m_Axes[a];
    const int32_t n = r.GantryLink;
    if (n == 0) continue;
    const int32_t master = n < 0 ? -n - 1 : n - 1;
    // Same decoding as SetGantryLink. An axis that names itself is skipped, as it would otherwise
    // move by its own offset on each call.
    if (master < 0 || master >= MOTION_AXES || master == a) continue;
    SegmentQueue_SetAxisPosition(&q, a, q.Current[master] + r.GantryOffset, 1);
    r.KinCorrection = m_Axes[master].KinCorrection;
    r.FrameCorrection = m_Axes[master].FrameCorrection;
  }
  // Copied after the loop, so that the status shows the linked axes where they were just placed.
  m_Status->Current = q.Current;
}
