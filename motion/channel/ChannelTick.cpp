// The interpolation tick: trajectory, travel limits, real-time requests, compensations, outputs,
// emergency hold and status, in this order, once per real-time cycle.
#include <algorithm>
#include <cmath>

#include "motion/AxesPlcFlags.h"
#include "motion/channel/MotionChannel.h"

namespace {

// A set-point this close to a software limit stands on it.
constexpr double kOnLimit = 1e-6;

}  // namespace

void MotionChannel::InterpolationTick(double T) {
  if (!m_Status || T == 0.0) return;
  ChannelStatusRecord& s = *m_Status;
  ++s.Ack;
  TrajectoryStep(T);
  CheckTravelLimits(T);
  ServiceRealTimeRequests();
  UpdateCompensations();
  OutputSetPoints(T);
  HoldOnEmergency();
  PublishStatus();
  s.AckMirror = s.Ack;
}

void MotionChannel::TrajectoryStep(double T) {
  if (IsPlannerMode())
    PlannerTrajectory(T);
  else
    QueueTrajectory(T);
  FollowGantryMasters(T);
  m_Status->Current = m_QueueArea->Queue.Current;
  bool overspeed = false;
  AdvanceAxes(T, overspeed);
  RampKinematicsFactor(T, overspeed);
}

void MotionChannel::HandToolLength() {
  for (HeadTableKinematics& k : m_Kinematics)
    if (k.GetState() == 2) k.SetToolLength(GetToolAxisThermalCompensation());
}

void MotionChannel::QueueTrajectory(double T) {
  HandToolLength();
  SegmentQueue& q = m_QueueArea->Queue;
  const PositionVector p = q.Current;
  ProfileStep(&q, T);
  // Couplings alone move a coupled axis.
  const uint32_t coupled = CoupledAxes();
  for (int32_t a = 0; a < MOTION_AXES; ++a)
    if ((coupled >> a) & 1u) SegmentQueue_SetAxisPosition(&q, a, p[a], 1);
  RunSpecialMoves(T);
  UpdateKinematicCorrection(q.Current, 1.0, 1.0, 1.0);
  if (IsFrameActive()) ApplyFrameCorrections(q.Current);
}

void MotionChannel::PlannerTrajectory(double T) {
  HandToolLength();
  const int32_t result = m_Planner.Step(&m_PlannerInput, &m_PlannerOutput);
  RestartQueueFromPlannerSetPoints();
  if (result != 0) return;
  // The run ended on a limit: stop, and go back to queue mode once the motion has ended.
  m_Planner.RequestStop();
  m_QueueArea->Queue.StopPending = 1;
  if (m_Planner.IsBusy()) return;
  RestartQueueFromPlanner();
  m_PlannerMode = 0;
  m_Suspended = 0;
}

void MotionChannel::AdvanceAxes(double T, bool& overspeed) {
  const SegmentQueue& q = m_QueueArea->Queue;
  const bool kin = !IsPlannerMode() && IsKinematicsActive();
  for (int32_t a = 0; a < MOTION_AXES; ++a) {
    if (!IsAxisEnabled(a)) continue;
    MotionAxisRecord& r = m_Axes[a];
    r.PrevCommanded = r.Commanded;
    r.Commanded = q.Current[a];
    r.CommandedSpeed = (r.Commanded - r.PrevCommanded) / T;
    r.PrevMachineSetPoint = r.MachineSetPoint;
    r.MachineSetPoint = r.Commanded + r.KinCorrection + r.FrameCorrection;
    r.MachineSetPointSpeed = (r.MachineSetPoint - r.PrevMachineSetPoint) / T;
    if (kin && std::fabs(r.MachineSetPointSpeed) > 1.05 * r.MaxSpeedKin) overspeed = true;
    SplineInterp_PushSample(&r.Smoother, r.MachineSetPoint);
    if (SplineInterp_NeedsSample(&r.Smoother)) continue;
    r.PrevSetPoint = r.SetPoint;
    r.SetPoint = SplineInterp_Evaluate(&r.Smoother);
    r.SetPointSpeed = (r.SetPoint - r.PrevSetPoint) / T;
    r.ProgramSetPoint = r.SetPoint - r.KinCorrection - r.FrameCorrection;
  }
}

// 12.5 per second: a full swing of the kinematics speed factor in 80 ms.
void MotionChannel::RampKinematicsFactor(double T, bool overspeed) {
  double& f = m_QueueArea->Queue.KinFactor;
  const double step = T * 0.0125 * 1000.0;
  f = std::clamp(overspeed ? f - step : f + step, 0.0, 1.0);
}

// Only an active table displaces the tool: a table switched off keeps its last displacement,
// which must not reach the axes.
void MotionChannel::UpdateKinematicCorrection(const PositionVector& p, double wA, double wB,
                                              double wC) {
  double off[2][3] = {};
  if (IsKinematicsActive()) {
    for (int32_t t = 0; t < 2; ++t) SetKinematicsPosition(t, p, wA, wB, wC);
    for (int32_t t = 0; t < 2; ++t) RefreshKinematics(t);
    for (int32_t t = 0; t < 2; ++t)
      if (m_Kinematics[t].GetState() == 2) GetKinematicsOffsets(t, off[t]);
  }
  for (int32_t k = 0; k < 3; ++k) {
    int32_t a = m_KinematicAxes[k];
    if (a < 0 || a >= MOTION_AXES) continue;
    MotionAxisRecord& r = m_Axes[a];
    r.KinCorrection0 = off[0][k];
    r.KinCorrection1 = off[1][k];
    r.KinCorrection = off[0][k] + off[1][k];
  }
}

// ---- Travel limits -----------------------------------------------------------------------------

void MotionChannel::CheckTravelLimits(double) {
  bool onLimit = false;
  const PositionVector p = SetPointVector();
  for (int32_t a = 0; a < MOTION_AXES; ++a) {
    bool stop = CheckHardLimits(a);
    onLimit |= IsOnHardLimit(a);
    stop |= CheckSoftLimits(a, p, onLimit);
    if (!stop) continue;
    NoteCutBlock();
    if (IsPlannerMode())
      m_Planner.RequestStop();
    else
      SegmentQueue_Stop(&m_QueueArea->Queue);
    m_Output->plcAxisStops |= 1u << a;
  }
  SetOnLimitFlag(onLimit);
}

// Written only here, under the scheduler lock: a flag that stands as it should is left alone.
void MotionChannel::SetOnLimitFlag(bool onLimit) {
  const bool set = (m_Status->Status.load() & CHANNEL_ON_LIMIT) != 0;
  if (onLimit && !set)
    m_Status->Status.fetch_or(CHANNEL_ON_LIMIT);
  else if (!onLimit && set)
    m_Status->Status.fetch_and(static_cast<uint16_t>(~CHANNEL_ON_LIMIT));
}

bool MotionChannel::IsOnHardLimit(int32_t a) const {
  const MotionAxisRecord& r = m_Axes[a];
  const uint16_t s = r.Status.load();
  return (r.HwLimitEnablePos && (s & AXIS_HARD_LIMIT_POS)) ||
         (r.HwLimitEnableNeg && (s & AXIS_HARD_LIMIT_NEG));
}

// The enabled software limits the set-point has reached (1 the positive one, 2 the negative
// one): beyond a limit, or on it while its last move went into it. An axis that leaves its
// limit, or that only rests on it, has reached none: the channel sees no limit reached.
// `beyond` gets the limits the set-point has passed, not merely reached.
int32_t MotionChannel::SoftLimitSides(int32_t a, const PositionVector& p, bool zonesOff,
                                      int32_t* beyond) const {
  if (beyond) *beyond = 0;
  if (!(m_Status->Status.load() & CHANNEL_SOFT_LIMITS)) return 0;
  const MotionAxisRecord& r = m_Axes[a];
  int32_t sides = 0, passed = 0;
  const double P = PositiveLimit(p, a, zonesOff), N = NegativeLimit(p, a, zonesOff);
  const double x = r.SetPoint;
  if (r.SwLimitEnablePos && x > P + kOnLimit) passed |= 1;
  if (r.SwLimitEnableNeg && x < N - kOnLimit) passed |= 2;
  if (r.SwLimitEnablePos && x >= P - kOnLimit && ((passed & 1) || r.MoveDirection > 0))
    sides |= 1;
  if (r.SwLimitEnableNeg && x <= N + kOnLimit && ((passed & 2) || r.MoveDirection < 0))
    sides |= 2;
  if (beyond) *beyond = passed;
  return sides;
}

// The channel's on-limit flag for the set-points as they stand: refreshed by a move start, so
// that a move leaving a limit is not taken for a limit reached before the next tick. The zone
// switch is the PLC's at the start, as the start's own limit check takes it.
void MotionChannel::RefreshLimitFlag() {
  const PositionVector p = SetPointVector();
  bool onLimit = false;
  for (int32_t a = 0; a < MOTION_AXES && !onLimit; ++a)
    onLimit = IsOnHardLimit(a) ||
              SoftLimitSides(a, p, GetAxesPlcFlags().AreLimitZonesOff(a)) != 0;
  SetOnLimitFlag(onLimit);
}

// A stop only on the tick on which an enabled hardware limit input becomes active.
bool MotionChannel::CheckHardLimits(int32_t a) {
  const MotionAxisRecord& r = m_Axes[a];
  const uint16_t s = r.Status.load();
  bool stop = false;
  if (r.HwLimitEnablePos && (s & AXIS_HARD_LIMIT_POS) && !r.PrevPositiveHwInput) stop = true;
  if (r.HwLimitEnableNeg && (s & AXIS_HARD_LIMIT_NEG) && !r.PrevNegativeHwInput) stop = true;
  return stop;
}

// The software-limit bits latch only while the machine's PLC program is in charge outside
// manual mode; otherwise they hold only while the set-point stands beyond the limit.
// The queue stops when the set-point passes a limit, not when a move ends exactly on it (its
// target was clamped there and accepted): that stop would halt the next queued move.
bool MotionChannel::CheckSoftLimits(int32_t a, const PositionVector& p, bool& onLimit) {
  MotionAxisRecord& r = m_Axes[a];
  constexpr uint16_t kSoftBits = AXIS_SOFT_LIMIT_POS | AXIS_SOFT_LIMIT_NEG;
  if (!m_Input->plcInCharge && (r.Status.load() & kSoftBits))
    r.Status.fetch_and(static_cast<uint16_t>(~kSoftBits));
  int32_t beyond = 0;
  const int32_t sides = SoftLimitSides(a, p, TickZonesOff(a), &beyond);
  if (sides & 1) r.Status.fetch_or(AXIS_SOFT_LIMIT_POS);
  if (sides & 2) r.Status.fetch_or(AXIS_SOFT_LIMIT_NEG);
  onLimit |= sides != 0;
  const bool stop = (beyond & ~r.SoftLimitsBeyond) != 0;
  r.SoftLimitsBeyond = beyond;
  return stop;
}

// ---- Emergency hold and status ----------------------------------------------------------------

// The channel stands at the measured positions with an empty queue while it is held. The
// smoothers are refilled there too, so that the set-point does not jump back when the hold ends.
void MotionChannel::HoldOnEmergency() {
  if (!(m_Status->Status.load() & CHANNEL_STOPPED)) return;
  m_PlannerMode = 0;
  m_Suspended = 0;
  ChannelStatusRecord& s = *m_Status;
  for (int32_t a = 0; a < MOTION_AXES; ++a) s.Copy[a] = m_Axes[a].MeasuredMachine;
  s.Copy[8] = 0.0;
  s.Current = s.Copy;
  SegmentQueue& q = m_QueueArea->Queue;
  SegmentQueue_Reset(&q, &s);
  SegmentQueue_SetVectors(&q, s.Current);
  m_Kinematics[0].Off();
  m_Kinematics[1].Off();
  m_Frames.Disable();
  for (MotionAxisRecord& r : m_Axes) {
    const double m = r.MeasuredMachine;
    r.Commanded = r.PrevCommanded = r.SetPoint = r.PrevSetPoint = m;
    r.MachineSetPoint = r.PrevMachineSetPoint = r.ProgramSetPoint = m;
    r.CommandedSpeed = r.SetPointSpeed = r.MachineSetPointSpeed = 0.0;
    r.OutputValue = 0.0;
    r.KinCorrection = r.KinCorrection0 = r.KinCorrection1 = 0.0;
    r.FrameCorrection = 0.0;
    double c = m * r.PosToCountsNum / r.CountsToPosNum * r.PosToCountsNum2 / r.PosToCountsDen2;
    r.LastDriveCounts = (c > -2147483648.0 && c < 2147483648.0) ? static_cast<int32_t>(c) : 0;
    RefillSmoother(r, m);
  }
  ClearSpecialMoves();
}

void MotionChannel::PublishStatus() {
  ChannelStatusRecord& s = *m_Status;
  for (int32_t a = 0; a < MOTION_AXES; ++a) {
    if (!IsAxisEnabled(a)) continue;
    const MotionAxisRecord& r = m_Axes[a];
    ChannelAxisStatus& e = s.Axes[a];
    e.Status = r.Status.load();
    e.SetPoint = r.SetPoint;
    e.MeasuredMachine = r.MeasuredMachine;
    e.Backlash = r.BacklashAmount;
    e.PositiveSoftLimit = r.PositiveSoftLimit;
    e.NegativeSoftLimit = r.NegativeSoftLimit;
  }
  const SegmentQueue& q = m_QueueArea->Queue;
  s.SegmentId = q.SegmentId;
  s.StateWord2 = q.StateWords[1];
  s.StateWord3 = q.StateWords[2];
  s.TypeCode = q.TypeCode;
  s.NearlyFull = static_cast<uint32_t>(SegmentQueue_IsNearlyFull(&q));
}
