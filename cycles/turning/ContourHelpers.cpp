// Helpers of the profile cycle's contour.
#include "cycles/turning/ContourHelpers.h"

#include <cmath>
#include <vector>

#include "core/params/GeneralParams.h"

namespace {

// Answers geometric questions about a contour's elements, turns a contour round in place and
// drives the axes along it. An element stores its end but not its start, which is the end of the
// element before; element 0 gives the starting point. Reversal and the feed pass both rest on this
// layout.
double Distance(ContourPoint u, ContourPoint v) {
  return std::fabs(std::sqrt((u.z - v.z) * (u.z - v.z) + (u.x - v.x) * (u.x - v.x)));
}

// Any kind other than the two arcs comes back as a straight line.
int32_t Reversed(int32_t kind) {
  if (kind == 2) return 3;
  if (kind == 3) return 2;
  return 1;
}

}  // namespace

// Compares distances only, so p must already lie on the line through a and b. On a segment of
// length 10, a point 10.005 from a passes and one at 10.02 fails.
bool PointOnSegment(ContourPoint a, ContourPoint b, ContourPoint p) {
  double ab = Distance(a, b);
  if (Distance(a, p) - ab > 0.01) return false;
  return Distance(b, p) - ab <= 0.01;
}

bool CoordinateInSpan(ContourPoint p, ContourPoint q, ContourPoint r, int32_t selector) {
  if (selector != 1 && selector != 2) return false;
  double pv = selector == 1 ? p.x : p.z;
  double qv = selector == 1 ? q.x : q.z;
  double rv = selector == 1 ? r.x : r.z;
  // With q = 10 and r = 4, 10 is inside and 4 is not, so spans chained end to end count a shared
  // point once. Equal q and r hold nothing.
  return (qv <= pv && pv < rv) || (rv < pv && pv <= qv);
}

int32_t ChooseArcIntersection(ContourPoint p1, ContourPoint p2, int32_t passDirection,
                              int32_t zDigit, int32_t kind, int32_t xDigit) {
  auto inSet = [](int32_t d) { return d == 1 || d == 2; };
  if (!inSet(passDirection) || !inSet(zDigit) || !inSet(xDigit) || (kind != 2 && kind != 3))
    return 0;
  if (passDirection == 1) {
    // Along Z: the smaller Z for kind 2 with X digit 1 (and kind 3 with digit 2).
    bool smaller = (kind == 2) == (xDigit == 1);
    // Kind 3 with X digit 1 wants the larger Z: 5 and 8 give 2. On equal Z the answer is 1 when
    // the smaller is wanted, else 2.
    return (p1.z <= p2.z) == smaller ? 1 : 2;
  }
  // Along X: the larger X for kind 2 with Z digit 1 (and kind 3 with digit 2).
  bool larger = (kind == 2) == (zDigit == 1);
  return (p1.x >= p2.x) == larger ? 1 : 2;
}

void ReverseContour(ProfileElementList& contour) {
  int32_t n = contour.Count();
  if (n <= 1) return;
  std::vector<ContourElement> old(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) contour.Get(k, &old[static_cast<size_t>(k)]);
  ContourElement first = old[0];
  first.kind = 1;
  std::copy(std::begin(old[static_cast<size_t>(n - 1)].end),
            std::end(old[static_cast<size_t>(n - 1)].end), std::begin(first.end));
  contour.Set(0, first);
  // End and arc data come from neighbouring old elements: with n = 4, new element 1 ends where old
  // 2 ended but takes kind and centre from old 3.
  for (int32_t k = 1; k < n; ++k) {
    const ContourElement& endOf = old[static_cast<size_t>(n - 1 - k)];
    const ContourElement& arcOf = old[static_cast<size_t>(n - k)];
    ContourElement e;
    e.kind = Reversed(arcOf.kind);
    std::copy(std::begin(endOf.end), std::end(endOf.end), std::begin(e.end));
    std::copy(std::begin(arcOf.centre), std::end(arcOf.centre), std::begin(e.centre));
    contour.Set(k, e);
  }
}

namespace {

// A motion wait and the cycle-start wait; false ends the pass (-1).
bool Waited(cyc::CycleChannel& ch, int32_t axis, int32_t exact) {
  // A failed motion wait also aborts the channel; a failed cycle-start wait just ends the pass.
  if (ch.WaitAxisMotionEnd(axis, exact) != 0) {
    ch.Abort();
    return false;
  }
  return ch.WaitCycleStart() == 0;
}

void GiveBackMotionMode(cyc::CycleChannel& ch, ContourPassSettings& s) {
  if (s.savedMotionMode >= 0) ch.SetMotionMode(s.savedMotionMode);
  s.savedMotionMode = -1;
}

}  // namespace

int32_t FollowContour(cyc::CycleChannel& ch, ContourPassSettings& s) {
  ProfileElementList& contour = ch.GetContourList();
  ContourElement e0;
  if (!contour.Get(0, &e0)) {
    ch.SetCycleErrorParameter(1);
    return 3;
  }
  double rapid = ch.GetRapidFeed(), rr = ch.GetRapidRamp(), wr = ch.GetWorkRamp();
  double z0 = e0.end[s.zAxis], x0 = e0.end[s.xAxis];
  ch.MoveAxis(s.xAxis, rapid, rr, rr, x0 - s.cX * s.sX);
  if (!Waited(ch, s.xAxis, 1)) return -1;
  ch.MoveAxis(s.zAxis, rapid, rr, rr, z0 - s.cZ * s.sZ);
  if (!Waited(ch, s.zAxis, 1)) return -1;
  s.savedMotionMode = -1;
  // From here on, a return of -1 leaves the previous mode in s.savedMotionMode; the other returns
  // give it back.
  if ((gen::Int(gen::AXIS_CLAMP_TYPE) & 15) == 0) {
    s.savedMotionMode = ch.GetMotionMode();
    ch.SetMotionMode(3);
  }
  bool zFirst = s.passDirectionDigit == 2 && s.typeDigit == 1;
  int32_t a1 = zFirst ? s.zAxis : s.xAxis, a2 = zFirst ? s.xAxis : s.zAxis;
  ch.MoveAxis(a1, s.feed, wr, wr, zFirst ? z0 : x0);
  if (!Waited(ch, a1, 0)) return -1;
  ch.MoveAxis(a2, s.feed, wr, wr, zFirst ? x0 : z0);
  if (!Waited(ch, a2, 0)) return -1;
  for (int32_t k = 1; k < contour.Count(); ++k) {
    ContourElement e;
    if (!contour.Get(k, &e)) {
      GiveBackMotionMode(ch, s);
      ch.SetCycleErrorParameter(1);
      return 3;
    }
    if (e.kind == 1) {
      ch.MoveAxes2(s.zAxis, s.xAxis, s.feed, wr, e.end[s.zAxis], e.end[s.xAxis]);
    } else if (e.kind == 2 || e.kind == 3) {
      ch.MoveArc(s.zAxis, s.xAxis, s.feed, wr, e.end[s.zAxis], e.end[s.xAxis], e.centre[s.zAxis],
                 e.centre[s.xAxis], e.kind == 2 ? 1 : -1, -1, 0.0);
    } else {
      // Other kinds cause no motion, so the next element starts from where the tool stands.
      continue;
    }
    if (!Waited(ch, s.zAxis, 0) || !Waited(ch, s.xAxis, 0)) return -1;
  }
  GiveBackMotionMode(ch, s);
  return 0;
}
