// The channel motion object: construction, records, initialisation and the travel limits.
#include "motion/channel/MotionChannel.h"

#include <algorithm>

#include "motion/AxesPlcFlags.h"

MotionChannel::MotionChannel() {
  m_Status = std::make_unique<ChannelStatusRecord>();
  m_QueueArea = std::make_unique<SegmentQueueArea>();
  m_Control = std::make_unique<ChannelControlRecord>();
  m_Timing = std::make_unique<ChannelTimingRecord>();
  m_StatusBackup = std::make_unique<ChannelStatusRecord>();
  m_QueueAreaBackup = std::make_unique<SegmentQueueArea>();
  m_ControlBackup = std::make_unique<ChannelControlRecord>();
  m_TimingBackup = std::make_unique<ChannelTimingRecord>();
  AllocateRecords();
  ApplyTiming();
  SetSmoothingKind(1);
  for (int32_t i = 0; i < MOTION_AXES; ++i) {
    m_AxisEnabled[i] = -1;
    m_KinematicAxes[i] = i;
    m_PresetOffsets[i] = 0.0;
  }
  m_TurningThread.MasterOffset = 0.0;
  m_TurningThread.InfeedOffset = 0.0;
  InitializeCriticalSection(&m_Lock);
}

MotionChannel::~MotionChannel() { DeleteCriticalSection(&m_Lock); }

// Records and their defaults; the queue starts where the status record says the axes stand.
int32_t MotionChannel::AllocateRecords() {
  *m_Status = ChannelStatusRecord{};
  *m_Control = ChannelControlRecord{};
  *m_Timing = ChannelTimingRecord{};
  m_Status->Status = CHANNEL_READY;
  m_Status->LookAheadWorking = m_Status->LookAhead;
  for (MotionAxisRecord& r : m_Axes) r = MotionAxisRecord{};
  ClearSpecialMoves();
  SegmentQueue& q = m_QueueArea->Queue;
  if (SegmentQueue_Init(&q, SEGMENT_SLOTS, m_QueueArea->Slots, m_Status.get()) != 0) return -1;
  SegmentQueue_SetVectors(&q, m_Status->Current);
  RefreshChannelSpeed();
  RefreshQueueJerk();
  return 0;
}

void MotionChannel::Init(double cycleMs) {
  m_InitState = -1;
  m_CycleTime = cycleMs * 0.001;
  m_AxisResetRequest = -1;
  m_FrameResetRequest = 0;
  m_FrameSetUpRequest = 0;
  m_FrameSetUpResult = 0;
  m_KinDeactivateRequest = 0;
  m_KinActivateRequest = 0;
  m_KinResult = 0;
  m_KinTable = 0;
  EnableAllAxes();
  ApplyTiming();
  SetSmoothingKind(1);
  m_Status->Status.fetch_or(CHANNEL_INITIALISED | CHANNEL_READY);
  for (MotionAxisRecord& r : m_Axes) r.Status.fetch_or(AXIS_READY);
  m_Status->State = 3;
  m_InitState = 1;
}

double MotionChannel::GetPositiveLimit(const PositionVector& p, int32_t axis) const {
  return PositiveLimit(p, axis, GetAxesPlcFlags().AreLimitZonesOff(axis));
}

double MotionChannel::GetNegativeLimit(const PositionVector& p, int32_t axis) const {
  return NegativeLimit(p, axis, GetAxesPlcFlags().AreLimitZonesOff(axis));
}

// The software limit in force for the positions p, the upper one or the lower: zones narrow it
// while their reference axis stands in range, unless the PLC switches the zones of this axis off.
double MotionChannel::SoftLimit(const PositionVector& p, int32_t axis, bool zonesOff,
                                bool upper) const {
  const MotionAxisRecord& r = m_Axes[axis];
  double limit = upper ? r.PositiveSoftLimit : r.NegativeSoftLimit;
  if (zonesOff) return limit;
  auto narrow = [&](double zone) {
    limit = upper ? std::min(limit, zone) : std::max(limit, zone);
  };
  for (const LimitZone& z : r.Zones) {
    if (z.ReferenceAxis < 1 || z.ReferenceAxis > 8) continue;
    double x = p[z.ReferenceAxis - 1];
    if (z.RangeALow != z.RangeAHigh && z.RangeALow <= x && x <= z.RangeAHigh)
      narrow(upper ? z.PositiveA : z.NegativeA);
    if (z.RangeBLow != z.RangeBHigh && z.RangeBLow <= x && x <= z.RangeBHigh)
      narrow(upper ? z.PositiveB : z.NegativeB);
  }
  return limit;
}

// Set-point positions, the first six in kinematic-role order while a kinematics table is active.
PositionVector MotionChannel::SetPointVector() const {
  PositionVector p;
  for (int32_t i = 0; i < MOTION_AXES; ++i) p[i] = m_Axes[i].SetPoint;
  if (!IsKinematicsActive()) return p;
  for (int32_t k = 0; k < 6; ++k) {
    int32_t a = m_KinematicAxes[k];
    p[k] = (a >= 0 && a < MOTION_AXES) ? m_Axes[a].SetPoint : 0.0;
  }
  return p;
}

// Asked by the channel thread before a move and by the cycle: the set-points are the cycle's,
// read under the scheduler lock (one cycle's values).
int32_t MotionChannel::IsAxisAtPositiveLimit(int32_t axis) const {
  krn::SchedulerGuard rt;
  const MotionAxisRecord& r = m_Axes[axis];
  if (r.Status.load() & (AXIS_SOFT_LIMIT_POS | AXIS_HARD_LIMIT_POS)) return 1;
  if (!r.SwLimitEnablePos || !(m_Status->Status.load() & CHANNEL_SOFT_LIMITS)) return 0;
  return GetPositiveLimit(SetPointVector(), axis) <= r.SetPoint + 0.009 ? 1 : 0;
}

int32_t MotionChannel::IsAxisAtNegativeLimit(int32_t axis) const {
  krn::SchedulerGuard rt;
  const MotionAxisRecord& r = m_Axes[axis];
  if (r.Status.load() & (AXIS_SOFT_LIMIT_NEG | AXIS_HARD_LIMIT_NEG)) return 1;
  if (!r.SwLimitEnableNeg || !(m_Status->Status.load() & CHANNEL_SOFT_LIMITS)) return 0;
  return GetNegativeLimit(SetPointVector(), axis) >= r.SetPoint - 0.009 ? 1 : 0;
}

void MotionChannel::DisableAxis(int32_t axis) {
  if (axis >= 0 && axis < MOTION_AXES) m_AxisEnabled[axis] = -1;
}

void MotionChannel::EnableAllAxes() {
  for (int32_t& e : m_AxisEnabled) e = 1;
}

int32_t MotionChannel::IsAxisEnabled(int32_t axis) const {
  return (axis >= 0 && axis < MOTION_AXES && m_AxisEnabled[axis] > 0) ? 1 : 0;
}


