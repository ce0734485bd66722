// Queue mode and planner mode of a channel, and the requests that the real-time tick answers.
#include "motion/channel/MotionChannel.h"

namespace {

// The settling pause of a mode change; the program's stop ends it.
constexpr DWORD kModeSettleMs = 150;

}  // namespace

int32_t MotionChannel::EnterPlannerMode(int32_t axisCount, double workAccel, double rapidAccel,
                                        int32_t mergeCount) {
  bool active[2] = {false, false};
  if (!IsPlannerMode()) {
    for (int32_t t = 0; t < 2; ++t) active[t] = GetKinematicsState(t) == 2;
    if (active[0] || active[1]) DeactivateAllKinematics();
    krn::SleepOrStop(kModeSettleMs);
    // The planner is not stepped before planner mode is on: only the queue's position and the
    // planner's inputs need the tick kept out.
    krn::SchedulerGuard rt;
    for (int32_t i = 0; i < MOTION_AXES; ++i) {
      m_Planner.LoadAxisPosition(i, m_QueueArea->Queue.Current[i], m_PresetOffsets[i]);
      // The corner speeds keep each axis within its acceleration after its smoother.
      m_Planner.SetAxisSmoothingTime(i, m_Axes[i].SmoothingSteps * m_CycleTime);
    }
    if (!m_Planner.Start(m_CycleTime, &m_PlannerInput, axisCount,
                         workAccel * m_Control->AccelScale, rapidAccel, mergeCount,
                         &m_Kinematics[0], &m_Kinematics[1], IsFrameActive() ? &m_Frames : nullptr))
      return 0;
  }
  {
    krn::SchedulerGuard rt;
    m_PlannerMode = 1;
    m_Suspended = 0;
  }
  krn::SleepOrStop(kModeSettleMs);
  for (int32_t t = 0; t < 2; ++t)
    if (active[t]) m_Planner.ActivateKinematics(t);
  return 1;
}

int32_t MotionChannel::LeavePlannerMode() {
  if (!IsPlannerMode()) {
    m_PlannerMode = 0;
    m_Suspended = 0;
    return 1;
  }
  bool active[2];
  for (int32_t t = 0; t < 2; ++t) active[t] = GetKinematicsState(t) == 2;
  StopAxis(0);
  if (active[0] || active[1]) DeactivateAllKinematics();
  krn::SleepOrStop(kModeSettleMs);
  {
    krn::SchedulerGuard rt;
    RestartQueueFromPlanner();
    m_PlannerMode = 0;
    m_Suspended = 0;
  }
  for (int32_t t = 0; t < 2; ++t)
    if (active[t]) ActivateKinematics(t);
  return 1;
}

void MotionChannel::SuspendPlanner() {
  if (!IsPlannerMode()) return;
  krn::SleepOrStop(kModeSettleMs);
  krn::SchedulerGuard rt;
  RestartQueueFromPlanner();
  m_PlannerMode = 0;
  m_Suspended = 1;
}

void MotionChannel::ResumePlanner() {
  if (!IsPlannerSuspended() || (m_Status->Status.load() & CHANNEL_STOPPED)) return;
  krn::SchedulerGuard rt;
  m_Suspended = 0;
  m_PlannerMode = 1;
  for (MotionAxisRecord& r : m_Axes) r.Status.fetch_and(static_cast<uint16_t>(~AXIS_LIMIT_BITS));
}

int32_t MotionChannel::PollPlanner() {
  if (!IsPlannerMode()) return 1;
  if (m_Status->Status.load() & CHANNEL_STOPPED) return 0;
  return m_Planner.Service();
}

int32_t MotionChannel::FlushPlanner() {
  if (!IsPlannerMode()) return 1;
  if (m_Status->Status.load() & CHANNEL_STOPPED) return 0;
  return m_Planner.Flush();
}

void MotionChannel::HoldPlanner() {
  if (IsPlannerMode()) m_Planner.RequestHold();
}

void MotionChannel::ReleasePlanner() {
  if (IsPlannerMode()) m_Planner.RequestRelease();
}

// The queued motion is dropped where the axes stand; the tick's emergency hold then keeps the
// channel at the measured positions until the emergency is cleared.
void MotionChannel::SetEmergency(int32_t flag) {
  if (!flag) {
    m_Status->Status.fetch_and(static_cast<uint16_t>(~CHANNEL_STOPPED));
    return;
  }
  krn::SchedulerGuard rt;
  NoteCutBlock();
  m_PlannerMode = 0;
  m_Suspended = 0;
  SegmentQueue_Reset(&m_QueueArea->Queue, m_Status.get());
  m_Status->Status.fetch_or(CHANNEL_STOPPED);
}

// A program's line whose motion is cut stays known: the run's end names it, not the line its
// reader had got to.
void MotionChannel::NoteCutBlock() {
  if (!IsAxisMoving(0)) return;
  const int32_t block = GetCurrentBlockNumber();
  if (block >= 0) m_CutBlockNumber = block;
}

void MotionChannel::SetSmoothingKind(uint32_t flag) {
  krn::SchedulerGuard rt;
  m_SmoothingKind = flag;
  m_Control->InterpolationKind = flag ? 2 : 1;
}

void MotionChannel::RestartQueueFromPlanner() {
  for (int32_t a = 0; a < 3; ++a) m_Axes[a].KinCorrection = 0.0;
  SegmentQueue& q = m_QueueArea->Queue;
  for (int32_t a = 0; a < MOTION_AXES; ++a)
    q.Current[a] = q.End[a] = m_PlannerOutput.Position[a];
}

void MotionChannel::RestartQueueFromPlannerSetPoints() {
  SegmentQueue& q = m_QueueArea->Queue;
  for (int32_t a = 0; a < MOTION_AXES; ++a) q.Current[a] = q.End[a] = m_PlannerOutput.SetPoint[a];
  for (int32_t a = 0; a < 3; ++a)
    m_Axes[a].KinCorrection = m_PlannerOutput.Position[a] - m_PlannerOutput.SetPoint[a];
  if (IsFrameActive()) ApplyFrameCorrections(q.Current);
}

// ---- Requests answered by the tick ------------------------------------------------------------

// The request word is set for the tick, which clears it once it has answered. A caller that
// stops waiting takes the request back: false when it did, true when the tick answered.
bool MotionChannel::AskTick(SharedWord<uint32_t>& request) {
  request = 1;
  if (WaitForTick([&] { return request.load() != 1; })) return true;
  uint32_t pending = 1;
  return !request.compare_exchange(pending, 0);
}

int32_t MotionChannel::ApplyFrame() {
  if (IsPlannerMode() || IsKinematicsActive() || IsFrameActive()) return 0;
  if (!AskTick(m_FrameSetUpRequest)) return 0;
  return static_cast<int32_t>(m_FrameSetUpResult);
}

int32_t MotionChannel::ResetFrame() {
  if (IsPlannerMode()) SuspendPlanner();
  return AskTick(m_FrameResetRequest) ? 1 : 0;
}

int32_t MotionChannel::ActivateKinematics(int32_t table) {
  if (IsFrameActive() || table < 0 || table > 1) return 0;
  if (m_Kinematics[table].GetState() == 1 || m_Kinematics[1 - table].GetState() == 1) return 0;
  if (IsPlannerMode()) return m_Planner.ActivateKinematics(table);
  m_KinTable = static_cast<uint32_t>(table);
  if (!AskTick(m_KinActivateRequest)) return 0;
  return static_cast<int32_t>(m_KinResult);
}

int32_t MotionChannel::DeactivateKinematics(int32_t table) {
  if (table < 0 || table > 1) return 0;
  if (IsPlannerMode()) return m_Planner.DeactivateKinematics(table);
  if (m_Kinematics[table].GetState() == 1) return 0;
  m_KinTable = static_cast<uint32_t>(table);
  if (!AskTick(m_KinDeactivateRequest)) return 0;
  return static_cast<int32_t>(m_KinResult);
}
