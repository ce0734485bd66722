// What the axes object and the ISO side read of a channel: motion state, positions, speeds,
// queue state, status bits and faults. In planner mode most come from the motion planner. The
// values the tick writes are read under the scheduler lock: one tick's values, never a mix.
#include <cmath>

#include "motion/channel/MotionChannel.h"

// Answers from one of two sources: m_Planner in planner mode, otherwise the segment queue, the
// axis records and the channel status word. Readers that need both hold the scheduler guard across
// the mode test and the read, so the source cannot change in between. Axis numbers are checked
// with IsMotionSlot before they index m_Axes, and a number that fails reads as 0. The fault
// accessors work on atomic status bits without the guard; setting a fault also stops the channel,
// while resetting it clears the axis bits alone.
int32_t MotionChannel::IsAxisMoving(int32_t) const {
  krn::SchedulerGuard rt;
  if (IsPlannerMode()) return m_Planner.IsBusy();
  return m_QueueArea->Queue.Held.load() > 0 ? 1 : 0;
}

// An arc segment moves an axis when its start or end point differs in that coordinate, or
// when the axis is one of the arc's plane axes (the circle passes through other values).
int32_t MotionChannel::IsAxisMovingInQueue(int32_t axis) {
  krn::SchedulerGuard rt;
  if (IsPlannerMode()) return m_Planner.IsAxisInMotion(axis);
  if (!IsMotionSlot(axis)) return 0;
  // Index 0 is the front of the queue; a null result means there is no segment to judge by, so the
  // axis counts as still.
  const Segment* s = SegmentQueue_At(&m_QueueArea->Queue, 0, m_CycleTime);
  if (s == nullptr) return 0;
  // Slots are grouped in threes: axis 4 gives g = 1 and k = 1, the y coordinate of Lines[1]. The
  // arc data applies to group 0 only, so the other groups are compared as lines even in an arc
  // segment.
  const int32_t g = axis / 3, k = axis % 3;
  if (s->Kind == 2 && g == 0) {
    const double n[3] = {s->Arc.normal.x, s->Arc.normal.y, s->Arc.normal.z};
    // With the normal (0, 0, 1), x and y have component 0 and return 1 here. z has component 1 and
    // goes on to the helix test, as it moves only if the arc climbs along its normal.
    if (std::fabs(n[k]) < 0.999999) return 1;
    return std::fabs(s->Arc.rHelix.x * (k == 0) + s->Arc.rHelix.y * (k == 1) +
                     s->Arc.rHelix.z * (k == 2)) > 0.0;
  }
  const PoseSegment& line = s->Lines[g];
  const double a[3] = {line.start.position.x, line.start.position.y, line.start.position.z};
  const double b[3] = {line.end.position.x, line.end.position.y, line.end.position.z};
  // The comparison is exact, so the smallest difference between start and end counts as movement.
  return a[k] != b[k] ? 1 : 0;
}

int32_t MotionChannel::GetAxisMoveDirection(int32_t axis) const {
  krn::SchedulerGuard rt;
  if (IsPlannerMode() || !IsMotionSlot(axis)) return 0;
  return m_Axes[axis].MoveDirection;
}

double MotionChannel::GetAxisFeed(int32_t axis) const {
  krn::SchedulerGuard rt;
  if (!IsMotionSlot(axis)) return 0.0;
  if (IsPlannerMode()) return m_Planner.GetAxisSpeed(axis);
  // The record's speed is scaled by 60 while the planner's value is passed on as it is: a
  // SetPointSpeed of 50 reads as 3000.
  return m_Axes[axis].SetPointSpeed * 60.0;
}

double MotionChannel::GetPathSpeed() const {
  krn::SchedulerGuard rt;
  if (IsPlannerMode()) return m_Planner.GetPathFeed();
  return m_QueueArea->Queue.PathSpeed * 60.0;
}

double MotionChannel::GetSegmentFeed() const {
  krn::SchedulerGuard rt;
  if (IsPlannerMode()) return m_Planner.GetProgrammedFeed();
  return m_QueueArea->Queue.SegmentSpeed * 60.0;
}

double MotionChannel::GetPathSegmentValue() const {
  krn::SchedulerGuard rt;
  if (IsPlannerMode()) return m_Planner.GetPathAcceleration();
  return m_QueueArea->Queue.PathAccel;
}

int32_t MotionChannel::GetSegmentInterpolationType() const {
  krn::SchedulerGuard rt;
  if (IsPlannerMode()) return m_Planner.GetMotionKind();
  return m_QueueArea->Queue.SegmentInterpolationType;
}

int32_t MotionChannel::GetCurrentBlockNumber() const {
  krn::SchedulerGuard rt;
  if (IsPlannerMode()) return m_Planner.GetCurrentBlockId();
  return static_cast<int32_t>(m_QueueArea->Queue.SegmentId);
}

int32_t MotionChannel::IsQueueNearlyFull() {
  krn::SchedulerGuard rt;
  if (IsPlannerMode()) return m_Planner.IsNearlyFull();
  // The answer is also stored in the shared status record, which is why this method is not const.
  // In planner mode that stored value is left as it was.
  m_Status->NearlyFull = static_cast<uint32_t>(SegmentQueue_IsNearlyFull(&m_QueueArea->Queue));
  return m_Status->NearlyFull == 1 ? 1 : 0;
}

int32_t MotionChannel::GetQueuedSegmentCount() const {
  krn::SchedulerGuard rt;
  if (IsPlannerMode()) return m_Planner.GetPendingBlockCount();
  // One held segment is left out of the count: 3 held gives 2. An empty queue would give -1 and is
  // raised to 0.
  int32_t n = m_QueueArea->Queue.Held.load() - 1;
  return n < 0 ? 0 : n;
}

double MotionChannel::GetAxisCommandPosition(int32_t axis) const {
  krn::SchedulerGuard rt;
  if (!IsMotionSlot(axis)) return 0.0;
  if (IsPlannerMode()) return m_Planner.GetLastTarget(axis);
  return m_QueueArea->Queue.End[axis];
}

double MotionChannel::GetAxisEndPosition(int32_t axis) {
  krn::SchedulerGuard rt;
  if (!IsMotionSlot(axis)) return 0.0;
  if (IsPlannerMode()) return m_Planner.GetAxisBlockEnd(axis);
  const Segment* s = SegmentQueue_At(&m_QueueArea->Queue, 0, m_CycleTime);
  // Without a front segment the axis ends where the queue ends. The call takes the scheduler guard
  // a second time, so the guard has to allow nesting.
  return s == nullptr ? GetAxisCommandPosition(axis) : s->End[axis];
}

double MotionChannel::GetAxisTargetPosition(int32_t axis) const {
  krn::SchedulerGuard rt;
  if (!IsMotionSlot(axis)) return 0.0;
  if (IsPlannerMode()) return m_Planner.GetAxisSetPosition(axis);
  return m_Axes[axis].Commanded;
}

double MotionChannel::GetAxisSetPoint(int32_t axis) const {
  krn::SchedulerGuard rt;
  // Unlike GetAxisTargetPosition, this reads the axis record in planner mode too.
  return IsMotionSlot(axis) ? m_Axes[axis].SetPoint : 0.0;
}

double MotionChannel::GetAxisActualMachinePosition(int32_t axis) const {
  krn::SchedulerGuard rt;
  return IsMotionSlot(axis) ? m_Axes[axis].MeasuredMachine : 0.0;
}

double MotionChannel::GetFollowingError(int32_t axis) const {
  krn::SchedulerGuard rt;
  return IsMotionSlot(axis) ? m_Axes[axis].PrevFollowingError : 0.0;
}

double MotionChannel::GetAxisCompensationSum(int32_t axis) const {
  krn::SchedulerGuard rt;
  return IsMotionSlot(axis) ? CompensationSum(m_Axes[axis]) : 0.0;
}

double MotionChannel::GetToolAxisThermalCompensation() const {
  krn::SchedulerGuard rt;
  // The first axis marked ToolAxisThermal decides. CompensationSum leaves its thermal term out,
  // and SetKinematicsTool takes it from here. The sign is turned: a ThermalTerm of -0.02 reads as
  // 0.02.
  for (const MotionAxisRecord& r : m_Axes)
    if (r.ToolAxisThermal) return -r.ThermalTerm;
  return 0.0;
}

int32_t MotionChannel::IsEmergency() const {
  return (m_Status->Status.load() & CHANNEL_STOPPED) ? 1 : 0;
}

int32_t MotionChannel::IsAnyAxisOnLimit() const {
  krn::SchedulerGuard rt;
  return (m_Status->Status.load() & CHANNEL_ON_LIMIT) ? 1 : 0;
}

int32_t MotionChannel::IsAnyAxisOnHardLimit() const {
  krn::SchedulerGuard rt;
  for (int32_t a = 0; a < MOTION_AXES; ++a)
    if (IsOnHardLimit(a)) return 1;
  return 0;
}

int32_t MotionChannel::AreSoftLimitsEnabled() const {
  return (m_Status->Status.load() & CHANNEL_SOFT_LIMITS) ? 1 : 0;
}

// The bit does more than switch the limits: UpdateCompensations also takes it as its condition for
// the pitch, map, thermal and deviation targets. Clearing it therefore makes those terms ramp to
// 0, and Cycle hands the new state to the planner.
void MotionChannel::EnableSoftLimits(int32_t flag) {
  krn::SchedulerGuard rt;
  if (flag)
    m_Status->Status.fetch_or(CHANNEL_SOFT_LIMITS);
  else
    m_Status->Status.fetch_and(static_cast<uint16_t>(~CHANNEL_SOFT_LIMITS));
}

int32_t MotionChannel::IsAxisFault(int32_t axis) const {
  return (IsMotionSlot(axis) && (m_Axes[axis].Status.load() & AXIS_FAULT_LATCHED)) ? 1 : 0;
}

void MotionChannel::SetAxisFault(int32_t axis) {
  if (!IsMotionSlot(axis)) return;
  m_Axes[axis].Status.fetch_or(AXIS_FAULT | AXIS_FAULT_LATCHED);
  // Cycle turns this bit into the planner's blocked word at the start of its next run.
  m_Status->Status.fetch_or(CHANNEL_STOPPED);
}

// CHANNEL_STOPPED stays set, so IsEmergency still answers 1 after the axis fault is gone.
void MotionChannel::ResetAxisFault(int32_t axis) {
  if (IsMotionSlot(axis))
    m_Axes[axis].Status.fetch_and(
        static_cast<uint16_t>(~(AXIS_FAULT | AXIS_FAULT_LATCHED | AXIS_STEP_FAULT)));
}

int32_t MotionChannel::IsAxisStepFault(int32_t axis) const {
  return (IsMotionSlot(axis) && (m_Axes[axis].Status.load() & AXIS_STEP_FAULT)) ? 1 : 0;
}
