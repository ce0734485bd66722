/*
 * Collects programmed lines and arcs in a buffer of move entries, passes them to the block
 * preparation, and steps the block pipeline once per tick to obtain the axis positions. Start has
 * to run first: it configures the pipeline, gives its ring to the preparation and sets both to the
 * same start position. A full buffer is handed over by the call that filled it, a partly filled
 * one by Flush, and polling drives the preparation on in between. Targets, positions and limits
 * are held with the axis offset added, and Step takes it off again for its output.
 */
#include "motion/planner/MotionPlanner.h"

#include <algorithm>
#include <cmath>

#include "core/math/Vec3.h"
#include "core/math/FrameSet.h"
#include "motion/AxesCycleInput.h"
#include "motion/kinematics/HeadTableKinematics.h"
#include "platform/kernel/kernel.h"

MotionPlanner::MotionPlanner() {
  ResetHeadRecords();
  ResetTableRecords();
}

void MotionPlanner::LoadAxisPosition(int32_t axis, double position, double offset) {
  if (!IsAxis(axis)) return;
  m_AxisOffset[axis] = offset;
  PlannerAxis& a = m_Axes[axis];
  // Target, set point and position start out equal, so the next move is measured from where the
  // axis stands.
  a.LastTarget = a.SetPoint = a.Position = position + offset;
}

// ---- Start --------------------------------------------------------------------------------------

void MotionPlanner::FillDynamics(double workAccel, double rapidAccel, MotionConfig& c) const {
  for (int32_t i = 0; i < 8; ++i) {
    const PlannerAxis& a = m_Axes[i];
    AxisDynamics& d = c.Axes[i];
    d.Kind = a.ModuloPeriod == 0.0 ? 1 : 2;
    // A requested acceleration counts only when it is nonzero and within the axis's own maximum.
    // With a maximum of 3000, a request of 1000 is used, while 0 and 5000 both give 3000.
    d.RapidAcceleration = (rapidAccel != 0.0 && rapidAccel <= a.MaxAccel) ? rapidAccel : a.MaxAccel;
    d.WorkAcceleration = (workAccel != 0.0 && workAccel <= a.MaxAccel) ? workAccel : a.MaxAccel;
    d.MaxSpeed = a.MaxSpeed;
    // The configuration takes jerk in thousandths, so 20000 becomes 20; a zero stays zero and
    // leaves the value to be derived from the acceleration.
    d.Jerk = a.Jerk / 1000.0;
    d.SecondSpeed = a.SecondSpeed;
    d.SmoothingTime = a.SmoothingTime;
  }
}

// Software limits go to the preparation only while the channel checks them and no frame is on.
void MotionPlanner::FillStartRecord(FrameSet* frames, PreparationStart& s) const {
  bool limits = m_TickInput && m_TickInput->SoftLimitsActive && frames == nullptr;
  for (int32_t i = 0; i < 8; ++i) {
    const PlannerAxis& a = m_Axes[i];
    s.Start[i] = a.Position;
    s.NegEnabled[i] = limits && a.SwLimitNegEnable == 1;
    s.PosEnabled[i] = limits && a.SwLimitPosEnable == 1;
    s.Neg[i] = a.SwLimitNeg;
    s.Pos[i] = a.SwLimitPos;
  }
  s.RelativeCentres = 0;
}

int32_t MotionPlanner::Start(double cycleTime, const PlannerTickInput* input, int32_t axisCount,
                             double workAccel, double rapidAccel, int32_t mergeCount,
                             HeadTableKinematics* head, HeadTableKinematics* table,
                             FrameSet* frames) {
  // Bad arguments are refused before anything is changed, so a failed call leaves the earlier
  // state as it was.
  if (axisCount > 8 || axisCount < 1 || cycleTime <= 0.0) return 0;
  m_Kinematics[0] = head;
  m_Kinematics[1] = table;
  m_CycleTime = cycleTime;
  m_TickInput = input;
  m_NextMoveId = 1;
  m_BufferedCount = 0;
  m_Running = 1;
  m_HandedOver = 0;
  m_HeadToolLength = 0.0;
  m_StopRequest = m_HoldRequest = m_ReleaseRequest = 0;
  m_AckPending = m_HoldAcked = 0;
  m_HeadState = m_TableState = 0;
  // This is a reference to the pipeline's own configuration, so every field below, the axis
  // description included, must be filled before Init reads it.
  MotionConfig& c = m_Pipeline.Config;
  FillDynamics(workAccel, rapidAccel, c);
  // The cycle time is in seconds: 0.001 gives 1000 ticks per second.
  c.TickRate = 1.0 / cycleTime;
  c.Tolerance = m_Tolerance;
  c.MergeTolerance = c.MergeMaxRotary = m_Tolerance;
  c.MergeCount = mergeCount;
  c.AxisCount = axisCount;
  // The records go back to their defaults first, because the two readers leave them untouched when
  // a kinematics is absent or its type is out of range.
  ResetHeadRecords();
  ResetTableRecords();
  ReadHeadKinematics();
  ReadTableKinematics();
  c.AxisConfiguration = m_Description;
  m_Pipeline.Init(0);
  // The ring is fetched only after the pipeline's Init, and the preparation needs it before its
  // own dynamics and start position are set.
  m_Ring = &m_Pipeline.GetRing();
  m_Preparation.SetRing(m_Ring);
  m_Preparation.Config = c;
  m_Preparation.HandOverCount = 0;
  m_Preparation.InitDynamics(0);
  PreparationStart s;
  FillStartRecord(frames, s);
  m_Pipeline.Reset(s.Start);
  m_Preparation.Reset(s);
  return 1;
}

// ---- Head and table description -----------------------------------------------------------------

void MotionPlanner::ResetHeadRecords() {
  for (HeadRecord& h : m_Description.Heads) h = HeadRecord{};
}

void MotionPlanner::ResetTableRecords() {
  for (TableRecord& t : m_Description.Tables) t = TableRecord{};
}

// Head record 0 from the head kinematics; the driven element's ordinate distances and the
// driving element's abscissa distances are stored negated.
int32_t MotionPlanner::ReadHeadKinematics() {
  HeadTableKinematics* k = m_Kinematics[0];
  if (!k) return 0;
  const KinematicHeadData& d = k->FileData().Head;
  // The configuration number counts from 1 and the table row from 0, so 12 selects row 11 and 0 is
  // refused. The check comes before the first write, so refused data never leaves a half-filled
  // record.
  if (d.Type < 0 || d.Type > 4 || d.Configuration - 1 < 0) return 0;
  HeadRecord& h = m_Description.Heads[0];
  h.Type = d.Type;
  h.Angle = d.Angle;
  h.Configuration = d.Configuration - 1;
  for (int i = 0; i < 3; ++i) h.LinearAxes[i] = d.Axes[i];
  h.DrivenIndex = d.Driven.Index;
  h.DrivenCoherent = d.Driven.Coherence == 1;
  h.DrivenArm0 = d.Driven.Arm0, h.DrivenArm1 = d.Driven.Arm1;
  h.DrivenDistX0 = d.Driven.Dist0X, h.DrivenDistX1 = d.Driven.Dist1X;
  h.DrivenDistY0 = -d.Driven.Dist0Y, h.DrivenDistY1 = -d.Driven.Dist1Y;
  h.DriverIndex = d.Driver.Index;
  h.DriverCoherent = d.Driver.Coherence == 1;
  h.DriverArm0 = d.Driver.Arm0, h.DriverArm1 = d.Driver.Arm1;
  h.DriverDistX0 = -d.Driver.Dist0X, h.DriverDistX1 = -d.Driver.Dist1X;
  h.DriverDistY0 = d.Driver.Dist0Y, h.DriverDistY1 = d.Driver.Dist1Y;
  m_Description.ToolAxis = k->GetToolAxisIndex();
  // Remembered as the base length: a later hand-over reports only the difference between the tool
  // length at that time and this one.
  m_HeadToolLength = k->GetToolLength();
  m_Description.ToolOffset = k->GetFixedLength() + m_HeadToolLength;
  return 1;
}

// Table record 0 from the table kinematics; its coherence keys become flags set for any value
// other than 1.
int32_t MotionPlanner::ReadTableKinematics() {
  HeadTableKinematics* k = m_Kinematics[1];
  if (!k) return 0;
  const KinematicTableData& d = k->FileData().Table;
  if (d.Type < 0 || d.Type > 5) return 0;
  TableRecord& t = m_Description.Tables[0];
  t.Type = d.Type;
  for (int i = 0; i < 3; ++i) t.LinearAxes[i] = d.Axes[i];
  m_Description.ToolAxis = k->GetToolAxisIndex();
  m_Description.ToolOffset = k->GetFixedLength();
  double a[3], b[3];
  k->GetVectorA(a[0], a[1], a[2]);
  k->GetVectorB(b[0], b[1], b[2]);
  // The tool vector is the sum of both kinematics vectors, with the fixed length added along the
  // tool axis. For (0, 0, 100) and (0, 0, 20), tool axis 2 and a fixed length of 50, it becomes
  // (0, 0, 170).
  for (int i = 0; i < 3; ++i) t.ToolVector[i] = a[i] + b[i];
  int32_t axis = m_Description.ToolAxis;
  if (axis >= 0 && axis <= 2) t.ToolVector[axis] += m_Description.ToolOffset;
  t.DrivenIndex = d.Driven.Index;
  t.DrivenFlag = d.Driven.Coherence != 1;
  t.DrivenArm = d.Driven.Arm, t.DrivenDist = d.Driven.Dist;
  t.DriverIndex = d.Driver.Index;
  t.DriverFlag = d.Driver.Coherence != 1;
  t.DriverArm = d.Driver.Arm, t.DriverDist = d.Driver.Dist;
  return 1;
}

// ---- Adding moves -------------------------------------------------------------------------------

// The free entry with every axis at its last target; the caller sets the programmed axes.
MoveEntry& MotionPlanner::BeginEntry(uint32_t tag, double feed) {
  // The caller must have checked that the buffer has room. The entry is not counted yet, so a
  // caller that gives up can simply return and the next move overwrites it.
  MoveEntry& e = m_Preparation.Entries()[m_BufferedCount];
  for (int32_t i = 0; i < 8; ++i) e.Target[i] = m_Axes[i].LastTarget;
  e.AxisMask = 0;
  e.Motion = 0;
  e.Centre1 = e.Centre2 = 0.0;
  e.Feed = feed;
  e.RapidFlag = 0;
  e.MoveId = m_NextMoveId;
  e.SourceRef = tag;
  return e;
}

// Counts the entry in and hands a full buffer over in the same call.
int32_t MotionPlanner::CommitEntry(FrameSet* f, MoveEntry& e) {
  // Must come before the targets are taken over, since the feed limit measures the move from
  // LastTarget; afterwards the distance would be zero and the limit would be skipped.
  LimitFeedThroughFrames(f, e);
  for (int32_t i = 0; i < 8; ++i)
    if (e.AxisMask & (1u << i)) m_Axes[i].LastTarget = e.Target[i];
  ++m_BufferedCount;
  ++m_NextMoveId;
  // A 0 from here means that the hand-over failed, not that the move was turned away: it has
  // already been counted and its targets taken over.
  if (m_BufferedCount >= kBufferSize) return HandOverFullBuffer() == 0 ? 1 : 0;
  return 1;
}

int32_t MotionPlanner::AddMove(FrameSet* f, int32_t n, const int32_t axes[], double feed,
                               const double targets[], uint32_t tag, uint32_t interpolated) {
  if (Blocked() || m_BufferedCount >= kBufferSize) return 0;
  // All axes are checked before the entry is touched. If an axis is listed twice, its last target
  // wins.
  for (int32_t k = 0; k < n; ++k)
    if (!IsAxis(axes[k])) return 0;
  MoveEntry& e = BeginEntry(tag, feed);
  for (int32_t k = 0; k < n; ++k) {
    e.Target[axes[k]] = targets[k] + m_AxisOffset[axes[k]];
    e.AxisMask |= 1u << axes[k];
  }
  // A zero interpolation word marks a rapid move. Arcs keep the 0 that BeginEntry wrote and so are
  // never rapid.
  e.RapidFlag = interpolated == 0 ? 1 : 0;
  return CommitEntry(f, e);
}

int32_t MotionPlanner::AddLine(FrameSet* f, const LineMove& m) {
  if (m.n < 1 || m.n > LineMove::kMaxAxes) return 0;
  return AddMove(f, m.n, m.axes, m.feed, m.targets, static_cast<uint32_t>(m.block),
                 static_cast<uint32_t>(m.interp));
}

// The arc's pair must be two of the three linear roles; it is stored in the plane's normal
// order (L0, L1), (L2, L0) or (L1, L2), the centres following their axes.
bool MotionPlanner::ArcPlane(int32_t a1, int32_t a2, MoveEntry& e, double c1, double c2) const {
  const int32_t* l = m_AxisAssignment;
  const int32_t planes[3][2] = {{l[0], l[1]}, {l[2], l[0]}, {l[1], l[2]}};
  for (const auto& p : planes) {
    // Two roles holding the same axis span no plane, for instance when both are unassigned.
    if (p[0] == p[1]) continue;
    if (a1 == p[0] && a2 == p[1]) {
      e.ArcAxis1 = a1, e.ArcAxis2 = a2;
      e.Centre1 = c1 + m_AxisOffset[a1], e.Centre2 = c2 + m_AxisOffset[a2];
      return true;
    }
    // The pair came in the opposite order, so axes and centres are swapped together. With roles 0,
    // 1, 2 the pair (0, 2) matches the plane (2, 0): ArcAxis1 becomes 2 and Centre1 takes c2 plus
    // the offset of axis 2.
    if (a1 == p[1] && a2 == p[0]) {
      e.ArcAxis1 = a2, e.ArcAxis2 = a1;
      e.Centre1 = c2 + m_AxisOffset[a2], e.Centre2 = c1 + m_AxisOffset[a1];
      return true;
    }
  }
  return false;
}

int32_t MotionPlanner::AddArc(FrameSet* f, const ArcMove& m) {
  const int32_t a1 = m.axis1, a2 = m.axis2, helixAxis = m.thirdAxis;
  if (Blocked() || m_BufferedCount >= kBufferSize) return 0;
  // A negative third axis means a flat arc, so only its upper bound is checked here.
  if (!IsAxis(a1) || !IsAxis(a2) || helixAxis >= 8) return 0;
  MoveEntry& e = BeginEntry(static_cast<uint32_t>(m.block), m.feed);
  e.Target[a1] = m.end1 + m_AxisOffset[a1];
  e.Target[a2] = m.end2 + m_AxisOffset[a2];
  e.AxisMask = (1u << a1) | (1u << a2);
  if (helixAxis >= 0) {
    e.Target[helixAxis] = m.thirdTarget + m_AxisOffset[helixAxis];
    e.AxisMask |= 1u << helixAxis;
  }
  // Direction 1 is stored as motion 2 and -1 as motion 1; 0 stays reserved for straight moves.
  // Another direction is refused, which costs nothing because the entry has not been counted.
  if (m.direction == 1) e.Motion = 2;
  else if (m.direction == -1) e.Motion = 1;
  else return 0;
  if (!ArcPlane(a1, a2, e, m.centre1, m.centre2)) return 0;
  return CommitEntry(f, e);
}

// Under a frame the programmed direction turns, so the feed is held to what each of the first
// three machine axes can do along the turned direction.
void MotionPlanner::LimitFeedThroughFrames(FrameSet* f, MoveEntry& e) const {
  if (f == nullptr) return;
  // Without a displacement of the first three axes there is no direction to turn, so a move of the
  // other axes alone keeps its feed.
  if (e.Target[0] == m_Axes[0].LastTarget && e.Target[1] == m_Axes[1].LastTarget &&
      e.Target[2] == m_Axes[2].LastTarget)
    return;
  if (e.Motion != 0) {
    // An arc's direction changes all along its path, so the slowest of the three axes bounds the
    // feed whatever the direction is.
    e.Feed = std::min({e.Feed, m_Axes[0].MaxSpeed, m_Axes[1].MaxSpeed, m_Axes[2].MaxSpeed});
    return;
  }
  Vec3 d, n;
  Vec3Sub(Vec3{e.Target[0], e.Target[1], e.Target[2]},
          Vec3{m_Axes[0].LastTarget, m_Axes[1].LastTarget, m_Axes[2].LastTarget}, &d);
  if (Vec3Normalize(d, &n) != MATH_OK) return;
  const FramePoint t = f->TransformPointOrVector(n.x, n.y, n.z, 1);
  const double c[3] = {std::fabs(t.x), std::fabs(t.y), std::fabs(t.z)};
  for (int32_t k = 0; k < 3; ++k) {
    const double vmax = m_Axes[k].MaxSpeed;
    // Skipping a zero component also avoids dividing by it. At a feed of 5000 and a component of
    // 0.8 the axis would run at 4000, which needs no change if its maximum is at least that.
    if (c[k] == 0.0 || e.Feed * c[k] <= vmax) continue;
    e.Feed = vmax / c[k];
    if (e.Feed > vmax) e.Feed = vmax;
  }
}

// ---- Hand-over and polling ----------------------------------------------------------------------

// A tool change under an active head or table reaches the preparation as a length difference.
void MotionPlanner::HandOverToolLength() {
  if (GetKinematicsState(0) == 2 && m_Kinematics[0])
    m_Preparation.SetPlannerValue(m_Kinematics[0]->GetToolLength() - m_HeadToolLength);
  if (GetKinematicsState(1) == 2 && m_Kinematics[1])
    m_Preparation.SetPlannerValue(m_Kinematics[1]->GetToolLength() - m_HeadToolLength);
}

int32_t MotionPlanner::HandOverFullBuffer() {
  if (m_Ring == nullptr) return 1;
  HandOverToolLength();
  // Process reads this count, so it is set before each call: a positive number of entries to take,
  // 0 for a mere poll, -1 when everything is to be handed over but the buffer is empty.
  m_Preparation.HandOverCount = kBufferSize;
  const PreparationStatus& s = m_Preparation.Process();
  m_HandedOver = 1;
  // The buffer is emptied even when the preparation reports an error. The result is 0 for success,
  // 2 for error kind 1 and 1 for other failures.
  m_BufferedCount = 0;
  if (s.State != 4) return 0;
  return s.ErrorKind == 1 ? 2 : 1;
}

int32_t MotionPlanner::HandOverAllMoves() {
  // The id is still 1 only when no move has been added since Start, so there is nothing to hand
  // over.
  if (m_NextMoveId == 1) return 1;
  // With no room in the ring or the preparation still at work, the entries stay in the buffer for
  // a later call, and the result is 1 all the same.
  if (IsNearlyFull()) return 1;
  if (m_BufferedCount != 0) {
    m_Preparation.HandOverCount = m_BufferedCount;
    m_HandedOver = 1;
  } else {
    m_Preparation.HandOverCount = -1;
  }
  HandOverToolLength();
  const PreparationStatus& s = m_Preparation.Process();
  m_BufferedCount = 0;
  return s.State != 4 ? 1 : 0;
}

const PreparationStatus& MotionPlanner::Poll() {
  if (m_Ring == nullptr) return m_Preparation.Status();  // not started: no ring to fill
  m_Preparation.HandOverCount = 0;
  return m_Preparation.Process();
}

int32_t MotionPlanner::Service() {
  const int32_t state = Poll().State;
  if (state == 0 && m_BufferedCount >= kBufferSize) return HandOverFullBuffer() == 0 ? 1 : 0;
  return state != 4 ? 1 : 0;
}

int32_t MotionPlanner::Flush() {
  const int32_t state = Poll().State;
  // Entries may be handed over only in state 0. In a state other than 0 and 4 the result is 1
  // although the moves are still buffered.
  if (state != 0) return state != 4 ? 1 : 0;
  return HandOverAllMoves();
}

// ---- Tick ---------------------------------------------------------------------------------------

// Requests become the pipeline's command; hold and release are taken (and cleared) atomically so
// that one set while this tick runs is not lost.
void MotionPlanner::BuildCommand(const PlannerTickInput& in) {
  PipelineTickCommand& c = m_TickCommand;
  c.FeedOverride = in.FeedOverride;
  // The rapid override is held to 1.0 at all times, the feed override only when the input asks for
  // it: 1.2 on both gives 1.0 for rapids and 1.2 for feeds without the cap.
  c.RapidOverride = std::min(in.RapidOverride, 1.0);
  c.Setting11 = m_Setting11;
  c.OverrideCapped = in.CapOverrides ? 1 : 0;
  if (in.CapOverrides) c.FeedOverride = std::min(c.FeedOverride, 1.0);
  const uint32_t hold = m_HoldRequest.exchange(0);
  const uint32_t release = m_ReleaseRequest.exchange(0);
  if (m_StopRequest) {
    // Stop outranks hold and release, which were already taken above and are dropped with it. The
    // request is not cleared here, so the command repeats on every tick while it stands.
    c.Command = 4;
    m_BufferedCount = 0;
  } else if (m_HandedOver == 1 && hold && (m_Running == 1 || m_HoldAcked)) {
    m_HoldAcked = 0;
    c.Command = 1;
    // A first hold from running sends only command 1. A second hold, accepted once the pipeline
    // has acknowledged the first, also makes the next free tick send command 3, as a release does
    // after its command 2.
    if (m_Running == 0) m_AckPending = 1;
    m_Running = 0;
  } else if (m_HandedOver == 1 && release) {
    m_HoldAcked = 0;
    c.Command = 2;
    m_Running = 1;
    m_AckPending = 1;
  } else if (m_AckPending) {
    m_HoldAcked = 0;
    c.Command = 3;
    m_AckPending = 0;
  } else {
    c.Command = 0;
  }
  for (int32_t i = 0; i < 8; ++i) {
    c.PositiveLimitSwitch[i] = m_Axes[i].HwLimitPosEnable == 1 && in.PositiveLimitInput[i] == 1;
    c.NegativeLimitSwitch[i] = m_Axes[i].HwLimitNegEnable == 1 && in.NegativeLimitInput[i] == 1;
  }
}

// In an emergency the planner follows the axes wherever they are.
void MotionPlanner::FollowActualPositions(const PlannerTickInput& in) {
  if (BlockedWord(in).load() == 0) return;
  for (int32_t i = 0; i < 8; ++i) {
    PlannerAxis& a = m_Axes[i];
    // LastTarget follows as well, so that the next move starts from the axis's real place and not
    // from a target it never reached.
    a.LastTarget = a.SetPoint = a.Position = in.ActualPosition[i] + m_AxisOffset[i];
  }
}

int32_t MotionPlanner::Step(const PlannerTickInput* input, PlannerTickOutput* output) {
  // The channel's threads read the input reference: it is written only when it changes.
  if (m_TickInput != input) m_TickInput = input;
  if (m_TickOutput != output) m_TickOutput = output;
  BuildCommand(*input);
  m_Pipeline.Step(m_TickCommand, m_PipelineOutput);
  // Kept for the next tick, where BuildCommand uses it to accept a repeated hold.
  if (m_PipelineOutput.HoldAck) m_HoldAcked = 1;
  const int32_t result = m_PipelineOutput.LimitError ? 0 : 1;
  for (int32_t i = 0; i < 8; ++i) {
    m_Axes[i].SetPoint = m_PipelineOutput.SetPosition[i];
    m_Axes[i].Position = m_PipelineOutput.OutPosition[i];
  }
  // Must stand between the pipeline's results and the output: earlier, the pipeline's positions
  // would overwrite the actual ones, and later, the output would miss them.
  FollowActualPositions(*input);
  for (int32_t i = 0; i < 8; ++i) {
    output->Position[i] = m_Axes[i].Position - m_AxisOffset[i];
    output->SetPoint[i] = m_Axes[i].SetPoint - m_AxisOffset[i];
  }
  return result;
}

// ---- Waits and queries --------------------------------------------------------------------------

void MotionPlanner::StopAndWait() {
  RequestStop();
  // The stop reaches the pipeline only through Step, so ticks have to go on elsewhere while this
  // waits.
  krn::WaitUntil([&] { return !IsBusy() || Blocked(); });
}

int32_t MotionPlanner::IsBusy() const {
  if (m_Pipeline.IsRunActive()) return 1;
  // After a stop request the moves still waiting no longer count; only a run in progress keeps the
  // planner busy.
  if (m_StopRequest) return 0;
  return (GetPendingBlockCount() != 0 || m_BufferedCount != 0) ? 1 : 0;
}

int32_t MotionPlanner::IsNearlyFull() {
  if (m_Ring == nullptr) return 0;
  if (m_Pipeline.RingHasNoRoom() || m_BufferedCount >= kBufferSize) return 1;
  // This query also drives the preparation one step, and a state other than 0 counts as full.
  return Poll().State != 0 ? 1 : 0;
}

int32_t MotionPlanner::IsAxisInMotion(int32_t axis) const {
  return IsAxis(axis) && m_Pipeline.IsAxisMoving(axis) ? 1 : 0;
}

double MotionPlanner::GetAxisSpeed(int32_t axis) const {
  return IsAxis(axis) ? m_Pipeline.GetAxisSpeed(axis) : 0.0;
}

int32_t MotionPlanner::GetCurrentBlockId() const {
  const int32_t ref = static_cast<int32_t>(m_Pipeline.GetSourceRef());
  // Tag 0, and tags that turn negative as signed numbers, are reported as -1, meaning no block.
  return ref > 0 ? ref : -1;
}

double MotionPlanner::GetLastTarget(int32_t axis) const {
  return IsAxis(axis) ? m_Axes[axis].LastTarget : 0.0;
}

double MotionPlanner::GetAxisBlockEnd(int32_t axis) const {
  return IsAxis(axis) ? m_Pipeline.GetBlockEnd(axis) - m_AxisOffset[axis] : 0.0;
}

double MotionPlanner::GetAxisSetPosition(int32_t axis) const {
  return IsAxis(axis) ? m_Pipeline.GetSetPosition(axis) - m_AxisOffset[axis] : 0.0;
}

// ---- Kinematics ---------------------------------------------------------------------------------

// Polls the preparation until it has carried out a kinematics command; false on an error, an
// emergency or the program's stop.
template <typename Done>
bool MotionPlanner::WaitFor(Done done) {
  int32_t state = m_Preparation.Status().State;
  while (!done(state)) {
    if (state == 4) return false;
    // One tick passes between polls. There is no time limit: the loop ends when the state is
    // reached, on state 4, on a program stop or when the planner is blocked.
    if (krn::WaitForTicksOrStop(1) == krn::WAIT_STOPPED) return false;
    if (Blocked()) return false;
    state = Poll().State;
  }
  return true;
}

int32_t MotionPlanner::ActivateKinematics(int32_t table) {
  if (table != 0 && table != 1) return 1;
  HeadTableKinematics* k = m_Kinematics[table];
  if (k == nullptr || k->GetType() < 0) return 0;
  if (table == 0) {
    if (!ReadHeadKinematics()) return 0;
    m_Preparation.RequestHead(0);
  } else {
    if (!ReadTableKinematics()) return 0;
    m_Preparation.RequestTable(0);
  }
  if (!WaitFor([](int32_t s) { return s == 0; })) return 0;
  (table == 0 ? m_HeadState : m_TableState) = 2;
  return 1;
}

int32_t MotionPlanner::DeactivateKinematics(int32_t table) {
  if (table != 0 && table != 1) return 0;
  HeadTableKinematics* k = m_Kinematics[table];
  if (k != nullptr && k->GetState() == 1) return 0;
  if (GetKinematicsState(table) == 2) {
    m_Preparation.RequestDeactivate();
    if (!WaitFor([](int32_t s) { return s == 0 || s == 3; })) return 0;
  }
  // The deactivation request names neither head nor table, so both states are cleared whichever
  // one was asked for.
  m_HeadState = 0;
  m_TableState = 0;
  return 1;
}

int32_t MotionPlanner::GetKinematicsState(int32_t table) const {
  if (table != 0 && table != 1) return 0;
  // The planner's own state counts beside the pipeline's, so a kinematics is reported active as
  // soon as its activation has been carried out, even if the pipeline does not show it yet.
  const bool active = table == 0 ? (m_Pipeline.IsHeadActive() || m_HeadState == 2)
                                 : (m_Pipeline.IsTableActive() || m_TableState == 2);
  if (active) return 2;
  const HeadTableKinematics* k = m_Kinematics[table];
  return k != nullptr && k->GetState() == 1 ? 1 : 0;
}

// ---- Settings -----------------------------------------------------------------------------------

void MotionPlanner::SetAxisSetting(int32_t axis, int32_t code, double value) {
  if (!IsAxis(axis)) return;
  PlannerAxis& a = m_Axes[axis];
  // Speeds, accelerations, jerk and software limits reach the pipeline through Start, so a change
  // during a run waits for the next one. The hardware switch enables are read on every tick.
  switch (code) {
    case plan::MAX_SPEED: a.MaxSpeed = value; break;
    case plan::MAX_ACCEL: a.MaxAccel = value; break;
    case plan::JERK: a.Jerk = value; break;
    case plan::MODULO_PERIOD: a.ModuloPeriod = value; break;
    case plan::HW_LIMIT_PLUS_ON: a.HwLimitPosEnable = static_cast<int32_t>(value); break;
    case plan::HW_LIMIT_MINUS_ON: a.HwLimitNegEnable = static_cast<int32_t>(value); break;
    case plan::SW_LIMIT_PLUS_ON: a.SwLimitPosEnable = static_cast<int32_t>(value); break;
    case plan::SW_LIMIT_MINUS_ON: a.SwLimitNegEnable = static_cast<int32_t>(value); break;
    // The offset is added when the limit is set, so it must be known by then: a limit of 500 with
    // an offset of 12.5 is stored as 512.5 and does not follow a later change of the offset.
    case plan::SW_LIMIT_PLUS: a.SwLimitPos = value + m_AxisOffset[axis]; break;
    case plan::SW_LIMIT_MINUS: a.SwLimitNeg = value + m_AxisOffset[axis]; break;
    case plan::SECOND_SPEED: a.SecondSpeed = value; break;
    default: break;
  }
}

void MotionPlanner::SetSetting(int32_t code, double value) {
  // The tolerance is read at Start, while the other value goes out with each tick's command.
  if (code == plan::TOLERANCE) m_Tolerance = value;
  else if (code == plan::CONTROL_SPEED) m_Setting11 = value;
}

void MotionPlanner::SetAxisAssignment(const int32_t roles[6]) {
  for (int32_t i = 0; i < 6; ++i) m_AxisAssignment[i] = roles[i];
}

void MotionPlanner::SetAxisOffsets(const double offsets[6]) {
  // Covers the first six axes only; axes 6 and 7 keep their offsets and are set one at a time.
  for (int32_t i = 0; i < 6; ++i) m_AxisOffset[i] = offsets[i];
}

void MotionPlanner::SetAxisOffset(int32_t axis, double offset) {
  if (IsAxis(axis)) m_AxisOffset[axis] = offset;
}

void MotionPlanner::SetAxisSmoothingTime(int32_t axis, double seconds) {
  // Negative times and NaN fail the comparison and become 0, which stands for an unknown smoothing
  // time.
  if (IsAxis(axis)) m_Axes[axis].SmoothingTime = seconds > 0.0 ? seconds : 0.0;
}
