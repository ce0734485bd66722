// Queue-mode positioning moves: checks and limits of a move start, the request it writes into
// the control record, stops, axis resets and the save and restore of the channel state.
#include <algorithm>
#include <cmath>

#include "motion/AxesPlcFlags.h"
#include "motion/channel/MotionChannel.h"

namespace {

constexpr double kSamePosition = 0.00001;

int32_t GroupOf(int32_t axis) { return axis < 3 ? 0 : (axis < 6 ? 1 : 2); }

bool ValidAxes(int32_t n, const int32_t axes[]) {
  for (int32_t i = 0; i < n; ++i)
    if (axes[i] < 0 || axes[i] >= MOTION_AXES) return false;
  return true;
}

// Holds the channel lock, then the scheduler lock, for a move start: the callers take turns,
// and the tick never sees the queue's end or the control record half written.
class ChannelLock {
 public:
  explicit ChannelLock(CRITICAL_SECTION* cs) : m_Cs(cs) {
    EnterCriticalSection(m_Cs);
    krn::LockScheduler();
  }
  ~ChannelLock() {
    krn::UnlockScheduler();
    LeaveCriticalSection(m_Cs);
  }
  ChannelLock(const ChannelLock&) = delete;
  ChannelLock& operator=(const ChannelLock&) = delete;

 private:
  CRITICAL_SECTION* m_Cs;
};

}  // namespace

int32_t MotionChannel::RefuseMove() const {
  return (m_Status->Status.load() & CHANNEL_STOPPED) || m_QueueArea->Queue.StopPending.load();
}

int32_t MotionChannel::MoveAxis(int32_t axis, double speed, double accel, double, double target,
                                int32_t block, int32_t interp) {
  return StartLine(LineMove::Of({axis}, {target}, speed, accel, block, interp), true);
}

int32_t MotionChannel::MoveAxis(const LineMove& m) { return m.n == 1 ? StartLine(m, true) : 0; }

int32_t MotionChannel::MoveLine(const LineMove& m) { return StartLine(m, false); }

int32_t MotionChannel::StartLine(const LineMove& m, bool single) {
  if (m.n < 1 || m.n > LineMove::kMaxAxes || !ValidAxes(m.n, m.axes) || RefuseMove()) return 0;
  if (IsPlannerMode()) return PlannerLine(m);
  return QueueLine(m, single);
}

int32_t MotionChannel::PlannerLine(const LineMove& m) {
  return m_Planner.AddLine(IsFrameActive() ? &m_Frames : nullptr, m);
}

void MotionChannel::BeginLimits(double speed, int32_t block, int32_t interp) {
  ChannelControlRecord& c = *m_Control;
  for (int32_t g = 0; g < 3; ++g) c.GroupMinSpeed[g] = c.GroupMinMaxSpeed[g] = 0.0;
  c.BlockNumber = static_cast<uint32_t>(block);
  c.InterpolationWord = static_cast<uint32_t>(interp);
  for (double& a : c.GroupMinAccel) a = 0.0;
}

// The straight-line body: limits, target clamping, then one request for the processor.
int32_t MotionChannel::QueueLine(const LineMove& move, bool single) {
  const int32_t n = move.n;
  const int32_t* axes = move.axes;
  const double* targets = move.targets;
  ChannelLock lock(&m_Lock);
  ChannelControlRecord& c = *m_Control;
  const PositionVector p = m_QueueArea->Queue.End;
  PositionVector t = p;
  double v = move.feed / 60.0;
  BeginLimits(move.feed, move.block, move.interp);
  for (int32_t i = 0; i < n; ++i) LimitAxisSpeed(axes[i], v);
  const double requested = move.accel * c.AccelScale;
  double m = requested;
  for (int32_t i = 0; i < n; ++i) {
    double r = requested;
    LimitAxisAcceleration(axes[i], r, m);
  }
  c.MoveSpeed = v;
  c.MoveAccel = m;
  bool clamped = false;
  int32_t directions[MOTION_AXES];
  for (int32_t k = 0; k < MOTION_AXES; ++k) directions[k] = m_Axes[k].MoveDirection;
  for (int32_t i = 0; i < n; ++i) {
    t[axes[i]] = targets[i];
    SetMoveDirection(axes[i], targets[i]);
  }
  LimitCut cut;
  for (int32_t i = 0; i < n; ++i) {
    const bool met = ClampTargetToLimits(axes[i], t[axes[i]], t, &cut);
    if (met && move.cut && move.cut->index < 0) {
      *move.cut = cut;
      move.cut->index = i;
    }
    clamped |= met;
  }
  int32_t result = 1;
  if (clamped && (!single || IsClampRefused())) result = 0;
  // A refused move leaves the axes as they were: on a limit they reached, they stay on it.
  if (!result)
    for (int32_t k = 0; k < MOTION_AXES; ++k) m_Axes[k].MoveDirection = directions[k];
  if (result) {
    StoreMovingAxes(n, axes, t, p);
    bool moves = false;
    for (int32_t k = 0; k < MOTION_AXES; ++k) moves |= std::fabs(t[k] - p[k]) > kSamePosition;
    if (moves) result = SubmitRequest(2, 220, t);
    if (result) RefreshLimitFlag();
  }
  return result;
}

// A single-axis move beyond a limit runs to the limit, unless the machine's PLC program is in
// charge (flag 1.7) outside manual mode (flag 1.6) at the start.
bool MotionChannel::IsClampRefused() const { return GetAxesPlcFlags().IsPlcInCharge(); }

void MotionChannel::SetMoveDirection(int32_t axis, double target) {
  double c = m_Axes[axis].Commanded;
  m_Axes[axis].MoveDirection = target > c ? 1 : (target < c ? -1 : 0);
}

void MotionChannel::LimitAxisSpeed(int32_t axis, double& s) {
  const MotionAxisRecord& r = m_Axes[axis];
  const bool kin = IsKinematicsActive();
  const double max = kin ? r.MaxSpeedKin : r.MaxSpeed;
  if (s < r.MinSpeed)
    s = r.MinSpeed;
  else if (s > max && (axis >= 3 || kin))
    s = max;
  int32_t g = GroupOf(axis);
  ChannelControlRecord& c = *m_Control;
  if (c.GroupMinSpeed[g] == 0.0 || s < c.GroupMinSpeed[g]) c.GroupMinSpeed[g] = s;
  if (c.GroupMinMaxSpeed[g] == 0.0 || c.GroupMinMaxSpeed[g] > max) c.GroupMinMaxSpeed[g] = max;
}

void MotionChannel::LimitAxisAcceleration(int32_t axis, double& r, double& m) {
  const MotionAxisRecord& a = m_Axes[axis];
  const double limit = IsKinematicsActive() ? a.MaxAccelKin : a.MaxAccel;
  if (r == 0.0 || r > limit) r = limit;
  if (m == 0.0 || m > limit) m = limit;
  double& g = m_Control->GroupMinAccel[GroupOf(axis)];
  if (g == 0.0 || r < g) g = r;
}

// True when the target passed an enabled software limit (`cut` says which); a target on the
// limit, within the same-position band, goes to the limit and is no cut (two axes moved exactly
// to a limit inside the travel were refused). An axis whose queued motion already ends beyond
// the limit keeps a target between the limit and that end.
bool MotionChannel::ClampTargetToLimits(int32_t axis, double& x, PositionVector& t,
                                        LimitCut* cut) {
  bool clamped = false;
  const MotionAxisRecord& r = m_Axes[axis];
  const bool check = (m_Status->Status.load() & CHANNEL_SOFT_LIMITS) && !IsKinematicsActive() &&
                     !IsFrameActive();
  if (check) {
    const double c = m_QueueArea->Queue.End[axis];
    const double P = GetPositiveLimit(t, axis);
    if (r.SwLimitEnablePos && x >= P) {
      const bool past = x > P + kSamePosition;
      clamped = past;
      if (past && cut) *cut = LimitCut{-1, 1, P};
      if (!past || x > c || c < P) x = P;
    }
    const double N = GetNegativeLimit(t, axis);
    if (r.SwLimitEnableNeg && x <= N) {
      const bool past = x < N - kSamePosition;
      clamped = clamped || past;
      if (past && cut) *cut = LimitCut{-1, -1, N};
      if (!past || x < c || c > N) x = N;
    }
  }
  t[axis] = x;
  SetMoveDirection(axis, x);
  return clamped;
}

void MotionChannel::StoreMovingAxes(int32_t n, const int32_t axes[], const PositionVector& t,
                                    const PositionVector& p) {
  ChannelControlRecord& c = *m_Control;
  uint32_t list[8] = {};
  uint32_t count = 0;
  for (int32_t i = 0; i < n; ++i)
    if (std::fabs(t[axes[i]] - p[axes[i]]) > kSamePosition) list[count++] = axes[i];
  bool same = count == c.MovingCount;
  for (uint32_t i = 0; same && i < count; ++i) same = list[i] == c.MovingAxes[i];
  c.SameAxes = same ? 1 : 0;
  c.MovingCount = count;
  for (uint32_t i = 0; i < 8; ++i) c.MovingAxes[i] = list[i];
}

int32_t MotionChannel::SubmitRequest(uint32_t command, uint32_t typeCode,
                                     const PositionVector& t) {
  ChannelControlRecord& c = *m_Control;
  m_Status->LastRequestId = 0;
  c.RequestId = c.RequestId % 10000 + 1;
  c.Target = t;
  c.Command = command;
  c.InterpolationKind = m_SmoothingKind ? 2 : 1;
  c.TypeCode = typeCode;
  m_Status->State = 3;
  if (!ProcessRequest()) return 0;
  SegmentQueue_ClearHold(&m_QueueArea->Queue);
  return 1;
}

// ---- Arc --------------------------------------------------------------------------------------

namespace {

struct ArcPlane {
  int32_t a1, a2;
  int32_t end1At, end2At;  // target entries of end1 and end2
  int32_t c1At, c2At;      // centre entries of c1 and c2; the third is the current position
  double normal[3];
};

constexpr ArcPlane kPlanes[] = {
    {0, 1, 0, 1, 0, 1, {0, 0, 1}},  {1, 0, 1, 0, 1, 0, {0, 0, -1}},
    {2, 0, 2, 0, 2, 0, {0, 1, 0}},  {0, 2, 0, 2, 0, 2, {0, -1, 0}},
    {1, 2, 1, 2, 1, 2, {1, 0, 0}},  {2, 1, 2, 1, 2, 1, {-1, 0, 0}},
};

}  // namespace

int32_t MotionChannel::MoveArc(const ArcMove& m) {
  if (RefuseMove()) return 0;
  if (IsPlannerMode()) return m_Planner.AddArc(IsFrameActive() ? &m_Frames : nullptr, m);
  return QueueArc(m);
}

int32_t MotionChannel::QueueArc(const ArcMove& move) {
  const int32_t a1 = move.axis1, a2 = move.axis2, third = move.thirdAxis;
  const ArcPlane* plane = nullptr;
  for (const ArcPlane& pl : kPlanes)
    if (pl.a1 == a1 && pl.a2 == a2) plane = &pl;
  if (plane == nullptr || third >= MOTION_AXES) return 0;
  ChannelLock lock(&m_Lock);
  ChannelControlRecord& c = *m_Control;
  double v = move.feed / 60.0;
  BeginLimits(move.feed, move.block, move.interp);
  LimitAxisSpeed(a1, v);
  LimitAxisSpeed(a2, v);
  const double requested = move.accel * c.AccelScale;
  double m = requested, r = requested;
  LimitAxisAcceleration(a1, r, m);
  r = requested;
  LimitAxisAcceleration(a2, r, m);
  c.MoveSpeed = v;
  c.MoveAccel = m;
  const PositionVector p = m_QueueArea->Queue.End;
  PositionVector t = p;
  t[plane->end1At] = move.end1;
  t[plane->end2At] = move.end2;
  for (int32_t k = 0; k < 3; ++k) c.Centre[k] = p[k];
  c.Centre[plane->c1At] = move.centre1;
  c.Centre[plane->c2At] = move.centre2;
  if (third >= 0) t[third] = move.thirdTarget;
  const double s = move.direction == 1 ? -1.0 : 1.0;
  for (int32_t k = 0; k < 3; ++k) c.Normal[k] = s * plane->normal[k];
  c.Turns = 0;
  c.ArcDirection = move.direction == 1 ? 2 : 3;
  int32_t axes[3] = {a1, a2, third};
  if (third >= 0) {
    double rt = requested, mt = m;
    LimitAxisAcceleration(third, rt, mt);
  }
  StoreMovingAxes(third >= 0 ? 3 : 2, axes, t, p);
  bool moves = false;
  for (int32_t k = 0; k < MOTION_AXES; ++k) moves |= std::fabs(t[k] - p[k]) > kSamePosition;
  return moves ? SubmitRequest(3, 221, t) : 1;
}

// ---- Stops, reset, presets --------------------------------------------------------------------

void MotionChannel::RequestStop(int32_t) {
  if (IsPlannerMode()) {
    m_Planner.RequestStop();
    return;
  }
  {
    ChannelLock lock(&m_Lock);
    m_Status->LastRequestId = 0;
    m_Control->RequestId = m_Control->RequestId % 10000 + 1;
    m_Control->Command = 1;
    ProcessRequest();
  }
  m_QueueArea->Queue.Overflow = 0;
}

// Waits for the axis to stand; a held channel or a real-time cycle that does not run ends the
// wait, so the caller is never hung.
void MotionChannel::StopAxis(int32_t axis) {
  auto held = [this] { return (m_Status->Status.load() & CHANNEL_STOPPED) != 0; };
  if (IsPlannerMode()) {
    m_Planner.StopAndWait();
    WaitForTick([&] { return !m_Planner.IsBusy() || held(); });
  } else {
    RequestStop(axis);
    WaitForTick([&] { return m_QueueArea->Queue.Held.load() == 0 || held(); });
  }
  m_QueueArea->Queue.StopPending = 0;
  SettleAfterStop(axis);
}

// The smoother still runs out 4 x steps samples after the queue has stopped.
void MotionChannel::SettleAfterStop(int32_t axis) {
  int32_t steps = (axis >= 0 && axis < MOTION_AXES) ? m_Axes[axis].SmoothingSteps : 1;
  const uint32_t start = m_TickCount.load();
  const uint32_t ticks = static_cast<uint32_t>(4 * steps);
  WaitForTick([&] { return m_TickCount.load() - start >= ticks; });
}

int32_t MotionChannel::ResetAxis(int32_t axis) {
  if (IsPlannerMode() || axis < 0 || axis >= MOTION_AXES) return 0;
  m_AxisResetRequest = axis;
  if (WaitForTick([&] { return m_AxisResetRequest.load() < 0; })) return 1;
  return WithdrawRequest(m_AxisResetRequest, axis) ? 0 : 1;
}

// A caller that stops waiting takes its request back, unless the tick answered it meanwhile.
bool MotionChannel::WithdrawRequest(SharedWord<int32_t>& word, int32_t pending) {
  int32_t expected = pending;
  return word.compare_exchange(expected, -1);
}

// Also called by the real-time cycle (a field-bus start): it takes the scheduler lock alone,
// never the channel lock, which a move start holds while it waits for the scheduler lock.
void MotionChannel::SetAxisActualPosition(int32_t axis, double x) {
  if (IsPlannerMode() || axis < 0 || axis >= MOTION_AXES) return;
  krn::SchedulerGuard rt;
  SegmentQueue_SetAxisPosition(&m_QueueArea->Queue, axis, x, 1);
  MotionAxisRecord& r = m_Axes[axis];
  r.Commanded = r.PrevCommanded = r.SetPoint = r.PrevSetPoint = x;
  r.MachineSetPoint = r.PrevMachineSetPoint = x;
  r.CommandedSpeed = r.SetPointSpeed = r.MachineSetPointSpeed = 0.0;
  m_Kinematics[0].Off();
  m_Kinematics[1].Off();
  r.KinCorrection = r.KinCorrection0 = r.KinCorrection1 = 0.0;
  m_Frames.Disable();
  r.FrameCorrection = 0.0;
  RefillSmoother(r, r.SetPoint);
  SyncDriveCounts(axis);
  if (r.GantryLink < 0) {
    const double link = r.GantryLink;
    SetParam(axis, 86, 0.0);
    SetParam(axis, 86, link);
  }
}

void MotionChannel::SaveChannelState() {
  if (IsPlannerMode()) return;
  krn::SchedulerGuard rt;
  *m_ControlBackup = *m_Control;
  *m_StatusBackup = *m_Status;
  *m_TimingBackup = *m_Timing;
  *m_QueueAreaBackup = *m_QueueArea;
}

void MotionChannel::RestoreChannelState() {
  if (IsPlannerMode() || (m_Status->Status.load() & CHANNEL_STOPPED)) return;
  krn::SchedulerGuard rt;
  *m_Control = *m_ControlBackup;
  *m_Status = *m_StatusBackup;
  *m_Timing = *m_TimingBackup;
  *m_QueueArea = *m_QueueAreaBackup;
  m_QueueArea->Queue.Buffer = m_QueueArea->Slots;
  for (MotionAxisRecord& r : m_Axes) r.Status.fetch_and(static_cast<uint16_t>(~AXIS_LIMIT_BITS));
}
