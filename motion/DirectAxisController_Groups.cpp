// Group moves of the direct controller: positioning (mode 1), linear interpolation (mode 2) and
// circular interpolation (mode 3) of up to 4 axis groups, the path feed ramp that interpolated
// moves share, the take-over of pending definitions, the stops and the radius offsets.
#include <algorithm>
#include <cmath>

#include "core/math/MathPi.h"
#include "core/math/Numbers.h"
#include "motion/DirectAxisController.h"

namespace {

// Shape of the speed ramps below: it rises from 0 to 1 while x goes from 0 to a quarter turn, with
// zero slope at both ends and a mean of one half. That mean is why ramp distances are computed as
// time * speed / 2000, with the time in milliseconds.
double Sin2(double x) {
  const double s = std::sin(x);
  return s * s;
}

// Zero counts as positive, so multiplying by the result never wipes out a value.
double SignOf(double v) { return v < 0.0 ? -1.0 : 1.0; }

}  // namespace

// ---- Requests ------------------------------------------------------------------------------------

// Serialises the requesters of one group, then waits until the cycle has taken over the previous
// pending definition. Without a running cycle nobody would take it: the new request replaces it.
void DirectAxisController::BeginRequest(int32_t g) {
  // Callers check their arguments before this point, because from here on each return has to go
  // through EndRequest.
  EnterCriticalSection(&m_GroupLock[g]);
  // The wait comes before the scheduler is locked, since the cycle has to run in order to clear
  // the pending mode.
  krn::WaitUntil([&] { return m_PendingMode[g].load() == 0 || !AxesCycleRunning(); });
  krn::LockScheduler();  // released by EndRequest
}

// The definition is complete: its axes are busy from now on, and the cycle takes it over by its
// start flag and the group's pending mode.
void DirectAxisController::PostRequest(int32_t g, int32_t mode, int32_t& start) {
  // The pending mode is stored last: RunGroups goes by it, so the definition, the start flag and
  // the busy marks must be complete before it turns non-zero.
  MarkBusy(g, mode, true);
  start = 1;
  m_PendingMode[g] = mode;
  EndRequest(g);
}

// GroupBusy is set on every axis of the group, AxisMoving just on those the definition moves.
// PostRequest marks from the pending definition, RunGroups from the copy that has just been taken
// over.
void DirectAxisController::MarkBusy(int32_t g, int32_t mode, bool pending) {
  for (DirectAxisRecord& r : m_Axes)
    if (GroupOfRecord(r) == g) r.GroupBusy = 1;
  if (mode == 1) {
    const PositioningGroup& p = pending ? m_PendingPositioning[g] : m_Positioning[g];
    for (int32_t i = 0; i < p.Count; ++i) m_Axes[p.Items[i].Axis].AxisMoving = 1;
  } else if (mode == 2) {
    const InterpolationGroup& l = pending ? m_PendingLinear[g] : m_Linear[g];
    // The lead needs no test: it has the longest distance, and MoveLinear defines nothing when all
    // distances are 0. A Ratio of 0 marks an axis that stands still.
    m_Axes[l.Lead].AxisMoving = 1;
    for (int32_t i = 0; i < l.Count; ++i)
      if (l.Items[i].Ratio != 0.0) m_Axes[l.Items[i].Axis].AxisMoving = 1;
  } else if (mode == 3) {
    const ArcGroup& c = pending ? m_PendingArc[g] : m_Arc[g];
    m_Axes[c.First].AxisMoving = 1;
    m_Axes[c.Second].AxisMoving = 1;
  }
}

void DirectAxisController::MoveAxis(int32_t axis, double feed, int32_t accTime, int32_t decTime,
                                    double target) {
  if (!IsAxis(axis) || !std::isfinite(target) || !std::isfinite(feed)) return;
  const int32_t g = GroupOf(axis);
  BeginRequest(g);
  DirectAxisRecord& r = m_Axes[axis];
  // LastTarget is the end of the last requested move, not the present position, so queued moves
  // join end to end. A repeated target is dropped without a new definition.
  if (target == r.LastTarget) {
    EndRequest(g);
    return;
  }
  r.RequestedTarget = target;
  r.RequestedFeed = feed;
  r.DecelTime = decTime;
  PositioningGroup& p = m_PendingPositioning[g];
  p = PositioningGroup{};
  p.Count = 1;
  PositioningItem& it = p.Items[0];
  it.Axis = axis;
  it.OverrideSelector = std::clamp(static_cast<int32_t>(r.Setting[9]), 0, 5);
  it.BaseSpeed = r.Setting[1];
  it.MaxSpeed = r.Setting[2];
  it.Direction = target <= r.LastTarget ? -1 : 1;
  r.MoveDirection = it.Direction;
  r.MoveTarget = target;
  it.Target = target;
  it.AccTime = accTime;
  it.DecTime = decTime;
  it.Start = r.LastTarget;
  it.Feed = feed;
  const double distance = std::fabs(target - it.Start);
  // Both ramps together need accTime * feed / 1000 units. If the distance is shorter, the feed is
  // lowered until they just fit, but not below a tenth of the request: 200 ms at feed 100 need 20
  // units, so a distance of 5 gives feed 25, and a distance of 1 gives 10 instead of 5.
  if (accTime != 0 && distance < accTime * feed / 1000.0) {
    it.Feed = std::max(distance * 1000.0 / accTime, feed / 10.0);
    if (it.Feed == 0.0) it.Feed = 1.0;
  }
  // With equal ramp times an unfinished acceleration turns into braking halfway, for example at 20
  // on the way from 10 to 30. With unequal times the switch point is the target itself.
  it.SwitchPoint = accTime != decTime ? target : it.Start + (target - it.Start) / 2.0;
  // Moved on only now, because Direction and Start above need the end of the previous move.
  r.LastTarget = target;
  it.StopRequest = 0;
  PostRequest(g, 1, p.Start);
}

void DirectAxisController::MoveAxes2(int32_t a1, int32_t a2, double feed, int32_t rampTime,
                                     double t1, double t2) {
  const int32_t axes[] = {a1, a2};
  const double targets[] = {t1, t2};
  MoveLinear(2, axes, feed, rampTime, targets);
}

void DirectAxisController::MoveAxes3(int32_t a1, int32_t a2, int32_t a3, double feed,
                                     int32_t rampTime, double t1, double t2, double t3) {
  const int32_t axes[] = {a1, a2, a3};
  const double targets[] = {t1, t2, t3};
  MoveLinear(3, axes, feed, rampTime, targets);
}

void DirectAxisController::MoveAxes4(int32_t a1, int32_t a2, int32_t a3, int32_t a4, double feed,
                                     int32_t rampTime, double t1, double t2, double t3,
                                     double t4) {
  const int32_t axes[] = {a1, a2, a3, a4};
  const double targets[] = {t1, t2, t3, t4};
  MoveLinear(4, axes, feed, rampTime, targets);
}

// An axis with a negative reference diameter is interpolated along its circumference.
void DirectAxisController::MoveLinear(int32_t n, const int32_t axes[], double feed,
                                      int32_t rampTime, const double targets[]) {
  // Checked before BeginRequest, so a refused call holds no lock and leaves any pending definition
  // alone.
  for (int32_t i = 0; i < n; ++i)
    if (!IsAxis(axes[i]) || !std::isfinite(targets[i])) return;
  if (!std::isfinite(feed)) return;
  // The first axis alone picks the group. The caller must pass axes of one group, since busy marks
  // and EndGroup work on the records of that group.
  const int32_t g = GroupOf(axes[0]);
  BeginRequest(g);
  double from[4], to[4], d[4];
  bool moves = false;
  for (int32_t i = 0; i < n; ++i) {
    const DirectAxisRecord& r = m_Axes[axes[i]];
    const bool circ = r.Setting[49] < 0.0;
    // Distances are compared and squared across axes below, so circumference axes are converted
    // first. LastTarget itself stays in the units of the request.
    from[i] = circ ? AngularToLinear(axes[i], r.LastTarget) : r.LastTarget;
    to[i] = circ ? AngularToLinear(axes[i], targets[i]) : targets[i];
    d[i] = std::fabs(to[i] - from[i]);
    if (d[i] != 0.0) moves = true;
  }
  if (!moves) {
    EndRequest(g);
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    DirectAxisRecord& r = m_Axes[axes[i]];
    r.RequestedTarget = targets[i];
    r.RequestedFeed = feed;
    r.DecelTime = rampTime;
  }
  // Keeps the division below defined. RequestedFeed has already stored the 0 that was asked for.
  if (feed == 0.0) feed = 1.0;
  double sum = 0.0;
  for (int32_t i = 0; i < n; ++i) sum += d[i] * d[i];
  // The feed applies to the path, not to a single axis. Distances of 30 and 40 at feed 10 give a
  // path of 50 and 5 seconds, hence axis speeds of 6 and 8.
  const double duration = std::sqrt(sum) / feed;
  int32_t lead = 0;
  if (n == 2) {
    // The axis with the longest distance leads. On a tie the second axis wins here, while the loop
    // for three or four axes keeps the lowest index.
    lead = d[0] <= d[1] ? 1 : 0;
  } else {
    for (int32_t i = 1; i < n; ++i)
      if (d[i] > d[lead]) lead = i;
  }
  InterpolationGroup& l = m_PendingLinear[g];
  l = InterpolationGroup{};
  l.Lead = axes[lead];
  l.Direction = targets[lead] <= m_Axes[axes[lead]].LastTarget ? -1 : 1;
  m_Axes[l.Lead].MoveDirection = l.Direction;
  m_Axes[l.Lead].MoveTarget = targets[lead];
  l.LeadStart = from[lead];
  l.Progress = 0.0;
  l.LeadDistance = d[lead];
  l.Midpoint = from[lead] + (to[lead] - from[lead]) / 2.0;
  double v = d[lead] / duration;
  int32_t T = rampTime;
  if (T != 0)
    while (T * v / 1000.0 > d[lead]) {
      v /= 2.0;
      T /= 2;
    }
  if (v == 0.0) v = 1.0;
  l.LeadSpeed = v;
  int32_t k = 0;
  // Items holds the axes other than the lead, packed without a gap. They have no speed control of
  // their own: RunLinear derives their progress from the lead's.
  for (int32_t i = 0; i < n; ++i) {
    if (i == lead) continue;
    InterpolationItem& it = l.Items[k++];
    DirectAxisRecord& r = m_Axes[axes[i]];
    it.Axis = axes[i];
    it.Direction = targets[i] <= r.LastTarget ? -1 : 1;
    r.MoveDirection = it.Direction;
    r.MoveTarget = targets[i];
    it.Start = from[i];
    it.Distance = d[i];
    it.Progress = 0.0;
    // Lead distance per unit of this axis, 40 / 30 = 1.33 in the example above. 0 stands for an
    // axis without distance and keeps RunLinear from dividing by it.
    it.Ratio = d[i] != 0.0 ? d[lead] / d[i] : 0.0;
    it.Speed = d[i] / duration;
  }
  // Done after the loop, since the directions above compare with the old LastTarget.
  for (int32_t i = 0; i < n; ++i) m_Axes[axes[i]].LastTarget = targets[i];
  // The selector comes from the first axis passed in, which need not be the lead. The clamp keeps
  // it a valid index for the six override entries used here.
  l.OverrideSelector = std::clamp(static_cast<int32_t>(m_Axes[axes[0]].Setting[9]), 0, 5);
  l.Count = n - 1;
  // Must follow the complete group definition, because Blends reads its speeds, and precede
  // PostRequest, because DefineRamp looks at the pending mode of the ramp group.
  DefineRamp(g, 2, feed, T);
  l.StopRequest = 0;
  PostRequest(g, 2, l.Start);
}

// An axis with a positive reference diameter takes its request in degrees and is interpolated in
// linear units. A radius of 0 (end point on the centre) has no arc: nothing is defined.
void DirectAxisController::MoveArc(int32_t a1, int32_t a2, double feed, int32_t rampTime,
                                   double end1, double end2, double c1, double c2,
                                   int32_t direction, int32_t helical, double helicalEnd) {
  if (!IsAxis(a1) || !IsAxis(a2) || (helical >= 8) || !std::isfinite(feed)) return;
  if (!std::isfinite(end1) || !std::isfinite(end2) || !std::isfinite(c1) || !std::isfinite(c2) ||
      !std::isfinite(helicalEnd))
    return;
  // Any negative number means no helical axis; later code tests for helical >= 0.
  if (helical < 0) helical = -1;
  const int32_t g = GroupOf(a1);
  BeginRequest(g);
  DirectAxisRecord& r1 = m_Axes[a1];
  DirectAxisRecord& r2 = m_Axes[a2];
  // An end point equal to the last targets counts as no move, so a full circle cannot be requested
  // with a single call.
  if (std::fabs(end1 - r1.LastTarget) == 0.0 && std::fabs(end2 - r2.LastTarget) == 0.0) {
    EndRequest(g);
    return;
  }
  auto toLinear = [&](int32_t axis, double v) {
    return m_Axes[axis].Setting[49] > 0.0 ? AngularToLinear(axis, v) : v;
  };
  const double s1 = toLinear(a1, r1.LastTarget), s2 = toLinear(a2, r2.LastTarget);
  const double e1 = toLinear(a1, end1), e2 = toLinear(a2, end2);
  const double k1 = toLinear(a1, c1), k2 = toLinear(a2, c2);
  // Measured from the end point to the centre. The start point contributes nothing but its angle,
  // so it has to lie on the same circle for the path to begin where the axes stand.
  const double radius = std::sqrt((e1 - k1) * (e1 - k1) + (e2 - k2) * (e2 - k2));
  if (!(radius > 0.0) || feed == 0.0) {
    EndRequest(g);
    return;
  }
  r1.RequestedTarget = end1;
  r2.RequestedTarget = end2;
  r1.RequestedFeed = r2.RequestedFeed = feed;
  r1.DecelTime = r2.DecelTime = rampTime;
  ArcGroup& c = m_PendingArc[g];
  c = ArcGroup{};
  c.First = a1;
  c.Second = a2;
  c.Helical = helical;
  c.Radius = radius;
  // Radians per second: feed 100 on radius 50 gives 2.
  c.Omega = feed / radius;
  c.Angle0 = std::atan2(s2 - k2, s1 - k1);
  c.Angle1 = std::atan2(e2 - k2, e1 - k1);
  // atan2 yields angles between minus and plus half a turn, so the end is shifted by a full turn
  // where needed to lie ahead in the direction of travel. From 170 to -170 degrees, direction 1
  // sweeps 340 degrees downwards; any other direction raises the end to 190 and sweeps 20.
  if (direction == 1) {
    c.Omega = -c.Omega;
    if (c.Angle0 < c.Angle1) c.Angle1 -= MATH_2PI;
  } else if (c.Angle0 > c.Angle1) {
    c.Angle1 += MATH_2PI;
  }
  c.Angle = c.Angle0;
  // On arcs of more than a quarter turn the feed is limited so that both ramps together fit into
  // an eighth of a turn. Radius 10, 200 ms and feed 100 need 20 units against 7.85 of arc, so k is
  // 0.39 and the feed becomes 39.3.
  if (std::fabs(c.Angle1 - c.Angle0) > MATH_PI_2 && rampTime * feed / 2000.0 != 0.0) {
    const double k = (radius * MATH_PI_2 / 2.0) / (2.0 * rampTime * feed / 2000.0);
    if (k < 1.0) {
      c.Omega *= k;
      feed *= k;
    }
  }
  c.EffectiveOmega = c.Omega;
  // LastTarget keeps the units of the request, while the end and centre below are stored in the
  // converted units the arc is computed in.
  r1.LastTarget = end1;
  r2.LastTarget = end2;
  c.End1 = e1;
  c.End2 = e2;
  c.Centre1 = k1;
  c.Centre2 = k2;
  if (helical >= 0) {
    // The helical axis starts at the end of its own last request, which is therefore read before
    // it is overwritten.
    c.HelicalStart = m_Axes[helical].LastTarget;
    c.HelicalEnd = helicalEnd;
    m_Axes[helical].LastTarget = helicalEnd;
  }
  // Speed components at both ends of the arc, taken after the feed limit above. They carry no
  // direction of travel; ArcVelocity adds the sign when two moves are compared.
  c.StartSin = feed * std::sin(c.Angle0);
  c.StartCos = feed * std::cos(c.Angle0);
  c.EndSin = feed * std::sin(c.Angle1);
  c.EndCos = feed * std::cos(c.Angle1);
  // Here RunRamp turns an unfinished ramp up into a ramp down.
  c.MidAngle = c.Angle0 + (c.Angle1 - c.Angle0) / 2.0;
  c.OverrideSelector = std::clamp(static_cast<int32_t>(r1.Setting[9]), 0, 5);
  DefineRamp(g, 3, feed, rampTime);
  c.StopRequest = 0;
  PostRequest(g, 3, c.Start);
}

// The ramp of an interpolated request. Two moves of the ramp group whose axes' speeds change by
// no more than each axis's maximum speed step at the joint are blended: the running move ends at
// full speed and the new one starts at full speed.
void DirectAxisController::DefineRamp(int32_t g, int32_t mode, double feed, int32_t rampTime) {
  PathFeedRamp& p = m_PendingRampDef;
  p.RampGroup = m_RampGroup;
  p.StopRequest = p.StopPending = 0;
  const int32_t pending = m_PendingMode[m_RampGroup].load();
  // An interpolated move already pending in the ramp group owns the definition, so the rest of it
  // stays as that move set it.
  if (pending == 2 || pending == 3) return;
  p.Group = g;
  p.MinFactor = m_MinRampFactor;
  p.RampTime = rampTime;
  p.RampUpEnabled = p.RampDownEnabled = 1;
  if (feed <= 0.01) p.RampTime = 0;
  if (p.RampTime == 0) {
    // Without a ramp for the new move the running one does not brake for the joint either: its
    // ramp down is switched off along with both ramps of the new move.
    m_Ramp.RampDownEnabled = 0;
    p.RampUpEnabled = p.RampDownEnabled = 0;
    return;
  }
  // Blending is reserved for the ramp group; moves of other groups keep both ramps enabled.
  if (g != m_RampGroup) return;
  // Both sides are changed together, because RunLinear and RunArc carry a move over the joint only
  // if the running ramp down and the pending ramp up are both off.
  if (Blends(g, mode)) {
    m_Ramp.RampDownEnabled = 0;
    p.RampUpEnabled = 0;
  }
}

namespace {

// Signed speed of each axis at a joint. It has room for four axes, the lead and three items, and
// Add does not check the limit.
struct AxisVelocity {
  int32_t n = 0;
  int32_t axis[4] = {};
  double v[4] = {};
  void Add(int32_t a, double x) {
    axis[n] = a;
    v[n++] = x;
  }
};

// The direction of a line does not change, so one result serves for its start and its end.
AxisVelocity LinearVelocity(const InterpolationGroup& l) {
  AxisVelocity r;
  r.Add(l.Lead, l.Direction * l.LeadSpeed);
  for (int32_t i = 0; i < l.Count; ++i) r.Add(l.Items[i].Axis, l.Items[i].Direction * l.Items[i].Speed);
  return r;
}

// Derivative of the circle position: the first axis follows the cosine and so moves with the
// negative sine. At angle 0 with rising angle the first axis stands still and the second moves at
// plus the feed.
AxisVelocity ArcVelocity(const ArcGroup& c, bool atEnd) {
  AxisVelocity r;
  const double s = SignOf(c.Omega);
  r.Add(c.First, -(atEnd ? c.EndSin : c.StartSin) * s);
  r.Add(c.Second, (atEnd ? c.EndCos : c.StartCos) * s);
  return r;
}

}  // namespace

// Compares the end speed of the running move with the start speed of the pending one, axis by
// axis. It needs a running interpolated move that owns the current ramp; without one there is no
// joint to blend.
bool DirectAxisController::Blends(int32_t g, int32_t mode) const {
  const int32_t running = m_Mode[g].load();
  if (m_Ramp.Group != g || (running != 2 && running != 3)) return false;
  const AxisVelocity end = running == 2 ? LinearVelocity(m_Linear[g]) : ArcVelocity(m_Arc[g], true);
  const AxisVelocity start =
      mode == 2 ? LinearVelocity(m_PendingLinear[g]) : ArcVelocity(m_PendingArc[g], false);
  // Both moves must use the same axes, though their order may differ, as the search below shows. A
  // line of three axes therefore never blends with an arc.
  if (end.n != start.n) return false;
  for (int32_t i = 0; i < start.n; ++i) {
    int32_t j = 0;
    while (j < end.n && end.axis[j] != start.axis[i]) ++j;
    if (j == end.n) return false;
    // With a limit of 25, an axis going from 100 to 80 passes, while a reversal from 100 to -100
    // is a step of 200 and forces the ramps.
    if (std::fabs(start.v[i] - end.v[j]) > m_Axes[start.axis[i]].Setting[14]) return false;
  }
  return true;
}

// ---- Stops and state -----------------------------------------------------------------------------

// A group that is idle once its pending definition is dropped shows no busy axis any more.
void DirectAxisController::RequestGroupStop(int32_t axis) {
  if (!IsAxis(axis)) return;
  krn::SchedulerGuard rt;
  const int32_t g = GroupOf(axis);
  const int32_t mode = m_Mode[g].load();
  if (mode == 0 && m_PendingMode[g].load() == 0) return;
  // Dropped first, so the queued move does not start once the running one has stopped.
  m_PendingMode[g] = 0;
  if (mode == 0) {
    for (DirectAxisRecord& r : m_Axes)
      if (GroupOfRecord(r) == g) r.GroupBusy = r.AxisMoving = 0;
    return;
  }
  // This just sets flags and returns; the cycle carries out the stop. Positioning items brake by
  // themselves, interpolated moves pass through TakeStopRequest.
  if (mode == 1)
    for (PositioningItem& it : m_Positioning[g].Items) it.StopRequest = 1;
  else if (mode == 2)
    m_Linear[g].StopRequest = 1;
  else
    m_Arc[g].StopRequest = 1;
}

void DirectAxisController::StopAxis(int32_t axis) {
  if (!IsAxis(axis)) return;
  const int32_t g = GroupOf(axis);
  RequestGroupStop(axis);
  // Waits without the scheduler guard, so that the cycle can brake the group. If the cycle does
  // not run, the wait ends and the state is reset all the same.
  krn::WaitUntil([&] { return m_Mode[g].load() == 0 || !AxesCycleRunning(); });
  krn::SchedulerGuard rt;
  for (DirectAxisRecord& r : m_Axes) {
    if (GroupOfRecord(r) != g) continue;
    r.GroupBusy = r.AxisMoving = 0;
    // The stopped or dropped move never reached its target. Without this reset the next request
    // would start from that target instead of the present position.
    r.LastTarget = r.CurrentTarget = r.CommandPosition;
  }
}

int32_t DirectAxisController::IsGroupBusy(int32_t axis) const {
  return IsAxis(axis) ? m_Axes[axis].GroupBusy.load() : 0;
}

int32_t DirectAxisController::IsAxisMoving(int32_t axis) const {
  return IsAxis(axis) ? m_Axes[axis].AxisMoving.load() : 0;
}

int32_t DirectAxisController::HasPendingMove(int32_t axis) const {
  return (IsAxis(axis) && m_PendingMode[GroupOf(axis)].load() != 0) ? 1 : 0;
}

int32_t DirectAxisController::GetGroupMode(int32_t axis) const {
  return IsAxis(axis) ? m_Mode[GroupOf(axis)].load() : 0;
}

int32_t DirectAxisController::GetMoveDirection(int32_t axis) const {
  krn::SchedulerGuard rt;
  return IsAxis(axis) ? m_Axes[axis].MoveDirection : 0;
}

// The reference diameter turns a length into degrees: with diameter 100 the circumference is
// 314.16, so 157.08 becomes 180. The sign of the diameter is ignored here, and a diameter of 0
// returns the value unchanged.
double DirectAxisController::LinearToAngular(int32_t axis, double value) const {
  const double d = IsAxis(axis) ? m_Axes[axis].Setting[49] : 0.0;
  return d != 0.0 ? value * 360.0 / (std::fabs(d) * MATH_PI) : value;
}

// Inverse of LinearToAngular: 180 degrees on diameter 100 give 157.08.
double DirectAxisController::AngularToLinear(int32_t axis, double value) const {
  const double d = IsAxis(axis) ? m_Axes[axis].Setting[49] : 0.0;
  return d != 0.0 ? std::fabs(d) * value * MATH_PI / 360.0 : value;
}

double DirectAxisController::SignedModulo(double value, double period) {
  return SignedRemainder(value, period);
}

// ---- Radius offsets ------------------------------------------------------------------------------

void DirectAxisController::SetRadiusCompensation(int32_t a1, int32_t a2, int32_t kind,
                                                 double radius, double& offset1,
                                                 double& offset2) {
  // Stores the new settings and returns the offsets as they stand. A new kind or radius shows up
  // in them after the next take-over of a line or the next cycle of an arc.
  krn::SchedulerGuard rt;
  offset1 = offset2 = 0.0;
  if (!IsAxis(a1) || !IsAxis(a2)) return;
  const int32_t g1 = GroupOf(a1), g2 = GroupOf(a2);
  // The offsets are cleared when compensation is off or the two axes cannot form a plane within
  // one group.
  if (kind == 40 || a1 == a2 || g1 != g2) {
    m_RadiusComp[g1].Offset1 = 0.0;
    m_RadiusComp[g2].Offset2 = 0.0;
  }
  // Each axis is filed under its own group. For two axes of one group both halves land in the same
  // record, which is what the offset calculation needs.
  m_RadiusComp[g1].First = a1;
  m_RadiusComp[g1].Kind = kind;
  m_RadiusComp[g1].Radius = radius;
  m_RadiusComp[g2].Second = a2;
  offset1 = m_RadiusComp[g1].Offset1;
  offset2 = m_RadiusComp[g2].Offset2;
}

void DirectAxisController::RecomputeRadiusOffsets(int32_t g) {
  RadiusCompensationRecord& rc = m_RadiusComp[g];
  if (rc.Kind != 41 && rc.Kind != 42) {
    rc.Offset1 = rc.Offset2 = 0.0;
    return;
  }
  // Lines need one calculation per move, because their direction is constant. Arcs update the
  // offsets in RunArc in each cycle.
  if (m_Mode[g].load() != 2) return;
  const InterpolationGroup& l = m_Linear[g];
  auto endOf = [&](int32_t axis) {
    if (l.Lead == axis) return l.LeadStart + l.Direction * l.LeadDistance;
    for (int32_t i = 0; i < l.Count; ++i)
      if (l.Items[i].Axis == axis)
        return l.Items[i].Start + l.Items[i].Direction * l.Items[i].Distance;
    // An axis outside the move ends where it stands and adds nothing to the direction.
    return m_Axes[axis].CommandPosition;
  };
  if (!IsAxis(rc.First) || !IsAxis(rc.Second)) return;
  const double d1 = endOf(rc.First) - m_Axes[rc.First].CommandPosition;
  const double d2 = endOf(rc.Second) - m_Axes[rc.Second].CommandPosition;
  // Without movement in the plane there is no direction, so the previous offsets are kept.
  if (d1 == 0.0 && d2 == 0.0) return;
  const double th = std::atan2(d2, d1);
  // Shifts at right angles to the travel, kind 41 to the left and 42 to the right. Moving along
  // plus the first axis with radius 5, kind 41 gives offsets 0 and 5, kind 42 gives 0 and -5.
  const double s = rc.Kind == 41 ? -1.0 : 1.0;
  rc.Offset1 = s * rc.Radius * std::sin(th);
  rc.Offset2 = -s * rc.Radius * std::cos(th);
}

// ---- Cycle ---------------------------------------------------------------------------------------

void DirectAxisController::ComputeMembers() {
  m_MemberGroupActive = 0;
  for (RadiusCompensationRecord& rc : m_RadiusComp) rc.HasMembers = 0;
  for (const DirectAxisRecord& r : m_Axes) {
    if (r.Setting[11] != 1) continue;
    const int32_t g = GroupOfRecord(r);
    m_RadiusComp[g].HasMembers = 1;
    if (m_Mode[g].load() != 0) m_MemberGroupActive = 1;
  }
}

// A group with member axes waits for the end of every running group with member axes.
bool DirectAxisController::TakeOver(int32_t g) {
  // On false the definition stays pending and is tried again in a later pass. TakeOver does not
  // update m_MemberGroupActive, so several waiting member groups can start in the same pass.
  if (m_RadiusComp[g].HasMembers && (m_MemberGroupActive || !m_TakeOverEnable)) return false;
  const int32_t mode = m_PendingMode[g].load();
  if (mode == 1)
    m_Positioning[g] = m_PendingPositioning[g];
  else if (mode == 2)
    m_Linear[g] = m_PendingLinear[g];
  else if (mode == 3)
    m_Arc[g] = m_PendingArc[g];
  m_Ramp = m_PendingRampDef;
  // Set before the pending mode is cleared, so a move in hand never shows as neither running nor
  // pending. Clearing the pending mode lets the next requester overwrite the pending definition,
  // so the copies above must be finished.
  m_Mode[g] = mode;
  m_PendingMode[g] = 0;
  // Needs the new mode and the new line in place, as it reads both.
  RecomputeRadiusOffsets(g);
  return true;
}

void DirectAxisController::EndGroup(int32_t g) {
  for (DirectAxisRecord& r : m_Axes)
    if (GroupOfRecord(r) == g) r.GroupBusy = r.AxisMoving = 0;
  m_Linear[g].Running = m_Arc[g].Running = 0;
  // Comes last: mode 0 releases StopAxis and lets RunGroups take over the next definition.
  m_Mode[g] = 0;
}

void DirectAxisController::RunGroups() {
  ComputeMembers();
  for (int32_t g = 0; g < DIRECT_GROUPS; ++g)
    if (m_Mode[g].load() == 0 && m_PendingMode[g].load() != 0) TakeOver(g);
  // Runs before the groups, as they apply its factor in this cycle, and it detects a new move by
  // the start flag that RunLinear and RunArc then clear.
  RunRamp();
  for (int32_t g = 0; g < DIRECT_GROUPS; ++g) {
    switch (m_Mode[g].load()) {
      case 1: RunPositioning(g); break;
      case 2: RunLinear(g); break;
      case 3: RunArc(g); break;
      default: break;
    }
  }
  // Groups may have ended just now, so the membership state is renewed before the second pass.
  ComputeMembers();
  for (int32_t g = 0; g < DIRECT_GROUPS; ++g) {
    const int32_t pending = m_PendingMode[g].load();
    // The successor of a move that ended in this cycle is taken over at once and moves from the
    // next cycle on. EndGroup has cleared the busy marks of the whole group, so they are set
    // again.
    if (m_Mode[g].load() == 0 && pending != 0 && TakeOver(g)) MarkBusy(g, pending, false);
  }
}

void DirectAxisController::RunPositioning(int32_t g) {
  PositioningGroup& P = m_Positioning[g];
  const double T = m_CycleMs;
  // The ramp clock counts whole milliseconds, while the position step below uses the exact cycle
  // time.
  const int32_t Ti = static_cast<int32_t>(T);
  if (P.Start) {
    P.Start = 0;
    for (int32_t i = 0; i < P.Count; ++i) {
      PositioningItem& it = P.Items[i];
      it.Elapsed = 0;
      it.Accelerating = 1;
      it.Decelerating = it.Constant = 0;
      it.Active = 1;
      m_Axes[it.Axis].CurrentTarget = it.Target;
    }
  }
  auto anyActive = [&] {
    for (int32_t i = 0; i < P.Count; ++i)
      if (P.Items[i].Active) return true;
    return false;
  };
  for (int32_t i = 0; i < P.Count && m_Mode[g].load() == 1; ++i) {
    PositioningItem& it = P.Items[i];
    if (!it.Active) continue;
    double& p = m_Axes[it.Axis].CommandPosition;
    const double dir = it.Direction;
    bool again = true;
    // The second pass is used when a stop interrupts the acceleration, so that braking begins in
    // the same cycle.
    for (int32_t pass = 0; again && pass < 2; ++pass) {
      again = false;
      // The override is frozen while braking; a change would alter the braking distance already
      // planned.
      if (it.Accelerating || it.Constant) it.Override = m_Overrides[it.OverrideSelector].Percent;
      double vt = it.Feed * it.Override / 100.0;
      if (it.Accelerating) {
        if (it.Elapsed >= it.AccTime) {
          it.AccDistance = p - it.Start;
          it.Elapsed = it.AccTime;
          it.Accelerating = 0;
          it.Constant = 1;
        } else if ((dir > 0 && p >= it.SwitchPoint) || (dir < 0 && p <= it.SwitchPoint)) {
          it.AccDistance = p - it.Start;
          // Mirrors the ramp so braking starts at the speed reached. With 200 ms, 120 elapsed and
          // a 10 ms cycle this gives 90, and the braking formula then works with 110, the time of
          // the last speed computed.
          it.Elapsed = it.AccTime - it.Elapsed + Ti;
          it.Accelerating = 0;
          it.Decelerating = 1;
        } else {
          it.Speed = (vt - it.BaseSpeed) * Sin2(it.Elapsed * MATH_PI_2 / it.AccTime) + it.BaseSpeed;
          it.Elapsed += Ti;
          if (it.StopRequest) {
            // The braking time shrinks with the speed reached: at 50 of feed 100, 200 ms become
            // 100, and the new target lies 100 * 50 / 2000 = 2.5 units ahead.
            it.DecTime = it.Feed != 0.0 ? static_cast<int32_t>(it.DecTime * it.Speed / it.Feed) : 0;
            it.Target = p + dir * it.DecTime * it.Speed / 2000.0;
            if (it.Override != 0.0)
              it.Feed = it.Speed * 100.0 / it.Override;
            else
              it.DecTime = 0;
            it.Elapsed = 0;
            it.Accelerating = 0;
            it.Decelerating = 1;
            again = true;
            continue;
          }
        }
      }
      if (it.Constant) {
        it.Speed = vt;
        // Signed braking distance: 200 ms at speed 100 give 10 units.
        const double b = it.DecTime != 0 ? dir * it.DecTime * it.Speed / 2000.0 : 0.0;
        if ((dir > 0 && it.Target - b <= p) || (dir < 0 && it.Target - b >= p) || it.StopRequest) {
          if (it.StopRequest) it.Target = p + b;
          if (it.AccTime != it.DecTime && it.Speed != 0.0)
            it.DecTime = static_cast<int32_t>(std::fabs(it.Target - p) * 2000.0 / it.Speed);
          it.Elapsed = 0;
          it.Constant = 0;
          it.Decelerating = 1;
        }
      }
      if (it.Decelerating) {
        // With an override of 0 the axis would have no speed to finish the move with.
        if (it.Override <= 0.0) it.Override = 1.0;
        vt = it.Feed * it.Override / 100.0;
        if (it.Elapsed > it.DecTime || it.DecTime == 0) {
          // With no phase left, the item keeps its last speed in later cycles until it reaches the
          // target below. After a stop it ends where it is.
          it.Accelerating = it.Decelerating = it.Constant = 0;
          if (it.StopRequest) {
            it.Active = 0;
            if (!anyActive()) EndGroup(g);
          }
        } else {
          it.Speed = (vt - it.BaseSpeed) *
                         Sin2((it.DecTime - it.Elapsed) * MATH_PI_2 / it.DecTime) + it.BaseSpeed;
          // A floor on the speed, so that the rest of the way is still covered as the ramp nears
          // zero.
          it.Speed = std::max(it.Speed, 0.1);
          it.Elapsed += Ti;
        }
      }
    }
    if (!it.Active) continue;
    p += dir * it.Speed * T / 1000.0;
    if ((dir > 0 && p >= it.Target) || (dir < 0 && p <= it.Target)) {
      // The last step is cut off at the target, so positioning never overshoots.
      p = it.Target;
      it.Active = 0;
      if (!anyActive()) EndGroup(g);
    }
  }
}

void DirectAxisController::RunRamp() {
  PathFeedRamp& R = m_Ramp;
  const int32_t g = R.Group;
  const int32_t mode = (g >= 0 && g < DIRECT_GROUPS) ? m_Mode[g].load() : 0;
  if (mode != 2 && mode != 3) {
    // No interpolated move uses the ramp, so the factor is neutral.
    R.Factor = 1.0;
    return;
  }
  const int32_t Tc = static_cast<int32_t>(m_CycleMs);
  const int32_t T = R.RampTime;
  // Without a ramp time there is nothing to brake with, so the stop ends the group at once.
  if (R.StopRequest && T == 0) {
    R.StopRequest = R.StopPending = 0;
    EndGroup(g);
    return;
  }
  if (T == 0) return;
  InterpolationGroup& l = m_Linear[g];
  ArcGroup& c = m_Arc[g];
  if (mode == 2 ? l.Start : c.Start) {
    R.Elapsed = 0;
    R.RampUp = 1;
    R.RampDown = R.Done = 0;
  }
  // A pending stop is exempt: it has to ramp down even if the move was defined without a ramp
  // down.
  if (!R.StopPending) {
    if (R.RampUp && !R.RampUpEnabled) {
      R.RampUp = 0;
      R.Done = 1;
    }
    if (R.RampDown && !R.RampDownEnabled) {
      R.RampDown = 0;
      R.Done = 1;
    }
  }
  // The lead axis's position along the path, in linear units.
  const double leadPos = l.LeadStart + l.Direction * l.Progress;
  if (R.RampUp) {
    if (R.Elapsed < T) {
      const bool middle = mode == 2 ? (l.Direction > 0 ? leadPos >= l.Midpoint : leadPos <= l.Midpoint)
                                    : (c.Omega > 0 ? c.Angle >= c.MidAngle : c.Angle <= c.MidAngle);
      // The middle came before full speed. As in positioning the clock is mirrored: 400 ms, 150
      // elapsed and a 10 ms cycle give 260, so braking starts from the factor last applied.
      if (R.RampDownEnabled && middle && !(mode == 2 ? l.Start : c.Start)) {
        R.RampUp = 0;
        R.RampDown = 1;
        R.Elapsed = T - R.Elapsed + Tc;
      } else {
        R.Factor = Sin2(R.Elapsed * MATH_PI_2 / T);
        R.Elapsed += Tc;
      }
    }
    if (R.RampUp && R.Elapsed >= T) {
      R.Elapsed = T;
      R.RampUp = 0;
      R.Done = 1;
    }
  }
  if (R.Done) {
    R.Factor = 1.0;
    // A stop is picked up at full speed; one that arrives during the ramp up waits until that is
    // done.
    if (R.StopRequest) {
      R.StopRequest = 0;
      R.StopPending = 1;
      R.Elapsed = 0;
      R.Done = 0;
      R.RampDown = 1;
    } else if (R.RampDownEnabled) {
      bool brake;
      if (mode == 2) {
        // Braking distance at the actual speed of the last cycle, override included: 400 ms at 50
        // give 10 units.
        const double b = T * l.PathSpeed / 2000.0;
        brake = l.Direction > 0 ? l.LeadStart + l.LeadDistance - b <= leadPos
                                : l.LeadStart - l.LeadDistance + b >= leadPos;
      } else {
        // Carries the sign of the rotation, so subtracting it from Angle1 gives the braking point
        // for both directions.
        const double b = T * c.EffectiveOmega / 2000.0;
        brake = c.Omega > 0 ? c.Angle1 - b <= c.Angle : c.Angle1 - b >= c.Angle;
      }
      if (brake) {
        R.Elapsed = Tc;
        R.Done = 0;
        R.RampDown = 1;
      }
    }
  }
  if (R.RampDown) {
    if (R.Elapsed <= T) {
      R.Factor = Sin2((T - R.Elapsed) * MATH_PI_2 / T);
      R.Elapsed += Tc;
    } else {
      // After a normal ramp down the factor keeps its last value and the move covers the rest at
      // that speed. After a stop the group ends here, short of its target.
      R.RampUp = R.RampDown = R.Done = 0;
      if (R.StopPending) {
        R.StopPending = 0;
        EndGroup(g);
        R.Factor = R.MinFactor;
      }
    }
  }
  // Keeps a braking move going until its end point. The ramp up is exempt and starts from 0.
  if (!R.RampUp && R.Factor < R.MinFactor) R.Factor = R.MinFactor;
}

// A stop asked of an interpolated move: the move of the ramp group ramps down, any other ends at
// once. True when the group has ended.
bool DirectAxisController::TakeStopRequest(int32_t g, int32_t& stopRequest) {
  if (!stopRequest) return false;
  stopRequest = 0;
  if (m_Ramp.Group == g) {
    // RunRamp has already run in this cycle, so it sees the request in the next one.
    m_Ramp.StopRequest = 1;
    return false;
  }
  EndGroup(g);
  return true;
}

void DirectAxisController::RunLinear(int32_t g) {
  InterpolationGroup& l = m_Linear[g];
  auto command = [&](int32_t axis, double linear) {
    // Progress is kept in linear units; circumference axes are commanded in degrees.
    return m_Axes[axis].Setting[49] < 0.0 ? LinearToAngular(axis, linear) : linear;
  };
  if (l.Start) {
    l.Start = 0;
    l.Running = 1;
    m_Axes[l.Lead].CurrentTarget = command(l.Lead, l.LeadStart + l.Direction * l.LeadDistance);
    for (int32_t i = 0; i < l.Count; ++i) {
      const InterpolationItem& it = l.Items[i];
      m_Axes[it.Axis].CurrentTarget = command(it.Axis, it.Start + it.Direction * it.Distance);
    }
  }
  // The ramp belongs to one group at a time; lines of other groups run at their full speed.
  const double factor = m_Ramp.Group == g ? m_Ramp.Factor : 1.0;
  l.PathSpeed = l.LeadSpeed * m_Overrides[l.OverrideSelector].Fraction * factor;
  l.Progress += m_CycleMs / 1000.0 * l.PathSpeed;
  for (int32_t i = 0; i < l.Count; ++i)
    l.Items[i].Progress = l.Items[i].Ratio != 0.0 ? l.Progress / l.Items[i].Ratio : 0.0;
  // Returns before the positions are written, so the axes stay at the command of the last cycle.
  if (TakeStopRequest(g, l.StopRequest)) return;
  bool ended = false, blend = false;
  if (l.Progress >= l.LeadDistance) {
    ended = true;
    const int32_t pending = m_PendingMode[g].load();
    // Both flags off is the mark DefineRamp leaves for a joint to be passed at full speed.
    const bool noRamps = !m_Ramp.RampDownEnabled && !m_PendingRampDef.RampUpEnabled;
    if (pending == 3 && noRamps) {
      // the positions of this cycle stay
    } else if (pending == 2 && noRamps) {
      blend = true;
      const InterpolationGroup& next = m_PendingLinear[g];
      auto inNext = [&](int32_t axis) {
        if (next.Lead == axis) return true;
        for (int32_t i = 0; i < next.Count; ++i)
          if (next.Items[i].Axis == axis) return true;
        return false;
      };
      // Axes that go on in the next move keep their overshoot, which avoids a dip in speed at the
      // joint. Those without a part in it are set exactly to their end.
      if (!inNext(l.Lead)) l.Progress = l.LeadDistance;
      for (int32_t i = 0; i < l.Count; ++i)
        if (!inNext(l.Items[i].Axis)) l.Items[i].Progress = l.Items[i].Distance;
    } else {
      l.Progress = l.LeadDistance;
      for (int32_t i = 0; i < l.Count; ++i) l.Items[i].Progress = l.Items[i].Distance;
    }
    EndGroup(g);
  }
  m_Axes[l.Lead].CommandPosition = command(l.Lead, l.LeadStart + l.Direction * l.Progress);
  for (int32_t i = 0; i < l.Count; ++i) {
    const InterpolationItem& it = l.Items[i];
    m_Axes[it.Axis].CommandPosition = command(it.Axis, it.Start + it.Direction * it.Progress);
  }
  if (ended && blend) {
    InterpolationGroup& next = m_PendingLinear[g];
    double pos = m_Axes[next.Lead].CommandPosition;
    if (m_Axes[next.Lead].Setting[49] < 0.0) pos = AngularToLinear(next.Lead, pos);
    // Hands the overshoot to the next line: if its lead starts at 100 and stands at 100.4, it
    // begins with 0.4 done. This must happen before RunGroups copies the pending definition in its
    // second pass.
    next.Progress = std::fabs(pos - next.LeadStart);
  }
}

void DirectAxisController::RunArc(int32_t g) {
  ArcGroup& c = m_Arc[g];
  if (c.Start) {
    c.Start = 0;
    c.Running = 1;
    if (c.Helical >= 0) m_Axes[c.Helical].CurrentTarget = c.HelicalEnd;
    m_Axes[c.First].CurrentTarget = LinearToAngular(c.First, c.End1);
    m_Axes[c.Second].CurrentTarget = LinearToAngular(c.Second, c.End2);
  }
  const double factor = m_Ramp.Group == g ? m_Ramp.Factor : 1.0;
  c.EffectiveOmega = c.Omega * m_Overrides[c.OverrideSelector].Fraction * factor;
  c.Angle += m_CycleMs / 1000.0 * c.EffectiveOmega;
  // The helical axis moves in proportion to the angle covered; equal angles would divide by zero.
  if (c.Helical >= 0 && c.Angle0 != c.Angle1)
    m_Axes[c.Helical].CommandPosition =
        c.HelicalStart + (c.HelicalEnd - c.HelicalStart) * (c.Angle - c.Angle0) / (c.Angle1 - c.Angle0);
  const double cs = c.Radius * std::cos(c.Angle), sn = c.Radius * std::sin(c.Angle);
  double p1 = cs / c.Scale1 + c.Centre1, p2 = sn / c.Scale2 + c.Centre2;
  RadiusCompensationRecord& rc = m_RadiusComp[g];
  // The offset points outwards along the radius with the length of the compensation radius. It is
  // turned inwards for kind 41 with rising angle and kind 42 with falling angle, which matches the
  // left and right sides used for lines.
  if (rc.Kind != 40 && rc.First == c.First && rc.Second == c.Second) {
    rc.Offset1 = (c.Radius + rc.Radius) * std::cos(c.Angle) - cs;
    rc.Offset2 = (c.Radius + rc.Radius) * std::sin(c.Angle) - sn;
    if ((c.Omega > 0 && rc.Kind == 41) || (c.Omega < 0 && rc.Kind == 42)) {
      rc.Offset1 = -rc.Offset1;
      rc.Offset2 = -rc.Offset2;
    }
  }
  if (TakeStopRequest(g, c.StopRequest)) return;
  if (c.Omega > 0 ? c.Angle >= c.Angle1 : c.Angle <= c.Angle1) {
    if (c.Helical >= 0) m_Axes[c.Helical].CommandPosition = c.HelicalEnd;
    const int32_t pending = m_PendingMode[g].load();
    const bool noRamps = !m_Ramp.RampDownEnabled && !m_PendingRampDef.RampUpEnabled;
    if (pending == 2 && noRamps) {
      InterpolationGroup& next = m_PendingLinear[g];
      // If an arc axis leads the next line, the overshoot is kept and counted as progress already
      // made. Otherwise, and without blending, the arc finishes exactly on its end point.
      if (next.Lead == c.First || next.Lead == c.Second) {
        const double pos = LinearToAngular(next.Lead, next.Lead == c.First ? p1 : p2);
        next.Progress = std::fabs(pos - next.LeadStart);
      } else {
        p1 = c.End1;
        p2 = c.End2;
      }
    } else {
      p1 = c.End1;
      p2 = c.End2;
    }
    // The group is ended before the final positions are written below; both belong to the same
    // cycle.
    EndGroup(g);
  }
  m_Axes[c.First].CommandPosition = LinearToAngular(c.First, p1);
  m_Axes[c.Second].CommandPosition = LinearToAngular(c.Second, p2);
}
