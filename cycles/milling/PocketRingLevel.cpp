// Pocket path engine, one ring at one level: the way to each profile's start (along the floor
// when the straight link stays clear of the walls and islands, else over the top), the entry
// (plunge, helix, zig-zag ramp or lead-in arc) and the profile's spans.
#include <algorithm>
#include <cmath>

#include "cycles/milling/PocketEngine.h"
#include "geometry/pocket/PocketOffset.h"
#include "cycles/common/CycleChannel.h"

namespace {

// The channel's waits as the engine uses them: a failed axis wait aborts the run, a failed
// cycle-start wait has aborted it already. Every call answers true when the machining goes on.
class PocketMoves {
 public:
  // Both arguments are kept by reference, so a change to the parameters during a level, such as
  // PocketRingLevel makes, is seen by the next move. They must outlive this object.
  PocketMoves(cyc::CycleChannel& ch, const PocketParams& p) : m_Ch(ch), m_P(p) {}

  // The rapid moves and WaitAll pass flag 1, the feed moves and arcs flag 0.
  bool Wait(int32_t axis, int32_t flag) {
    if (m_Ch.WaitAxisMotionEnd(axis, flag) == 0) return true;
    m_Ch.Abort();
    return false;
  }
  // The chain stops at the first axis that fails, so the abort is issued once and the remaining
  // axes are not waited for.
  bool WaitAll() {
    return Wait(m_P.firstPlaneAxis, 1) && Wait(m_P.secondPlaneAxis, 1) && Wait(m_P.toolAxis, 1);
  }
  bool Start() { return m_Ch.WaitCycleStart() == 0; }
  bool PlaneWaits(int32_t flag) {
    return Wait(m_P.firstPlaneAxis, flag) && Wait(m_P.secondPlaneAxis, flag);
  }
  // For arcs that may carry the tool axis along. A plain contour arc leaves that axis alone and
  // gets by with PlaneWaits and Start.
  bool ArcWaits() { return PlaneWaits(0) && Wait(m_P.toolAxis, 0) && Start(); }

  // Tool axis at rapid, then waited for and a step boundary.
  bool RapidZ(double z) {
    m_Ch.MoveAxis(m_P.toolAxis, m_Ch.GetRapidFeed(), m_Ch.GetRapidRamp(),
                  m_Ch.GetRapidRamp(), z);
    return Wait(m_P.toolAxis, 1) && Start();
  }
  bool FeedZ(double z) {
    m_Ch.MoveAxis(m_P.toolAxis, m_P.plungeFeed, m_Ch.GetWorkRamp(), m_Ch.GetWorkRamp(),
                  z);
    return Wait(m_P.toolAxis, 0) && Start();
  }
  bool RapidXY(const PocketPoint& p) {
    m_Ch.MoveAxes2(m_P.firstPlaneAxis, m_P.secondPlaneAxis, m_Ch.GetRapidFeed(),
                   m_Ch.GetRapidRamp(), p.x, p.y);
    return PlaneWaits(1) && Start();
  }
  bool FeedXY(const PocketPoint& p) {
    m_Ch.MoveAxes2(m_P.firstPlaneAxis, m_P.secondPlaneAxis, m_P.planeFeed,
                   m_Ch.GetWorkRamp(), p.x, p.y);
    return PlaneWaits(0) && Start();
  }
  // An arc in the plane; with a tool-axis target it is a helix ending there.
  void Arc(double feed, const PocketPoint& end, const PocketPoint& centre, int32_t direction,
           bool helix, double z) {
    // The arc is only commanded here; the caller must wait for it, with ArcWaits for a helix.
    // Without a helix the third axis is given as -1.
    m_Ch.MoveArc(m_P.firstPlaneAxis, m_P.secondPlaneAxis, feed, m_Ch.GetWorkRamp(), end.x,
                 end.y, centre.x, centre.y, direction, helix ? m_P.toolAxis : -1, z);
  }

 private:
  cyc::CycleChannel& m_Ch;
  const PocketParams& m_P;
};

// Vertex kinds: +1 counter-clockwise; the channel's arcs take 1 for clockwise.
int32_t ArcDirection(int32_t kind) { return kind == -1 ? 1 : -1; }

}  // namespace

// A missing or empty profile list counts as crossed. The callers then take the cautious branch:
// the link goes over the top and the helix is refused.
bool PocketPathEngine::PocketCrosses(const PocketProfileSet& area, const PocketParams& params) {
  if (params.profiles == nullptr || params.profiles->empty()) return true;
  for (const PocketProfileSet& subPath : *params.profiles)
    if (PocketUnionFlagsTest(subPath, area)) return true;
  return false;
}

// Outlines what the tool sweeps on a straight way between two points. From (0,0) to (10,0) with a
// tool of diameter 4 it runs (0,-2), (10,-2), a half circle round (10,0) to (10,2), then (0,2) and
// a half circle round (0,0) back to (0,-2).
void PocketPathEngine::PocketLinkSlot(PocketProfileSet& out, const PocketPoint& from,
                                      const PocketPoint& to, const PocketParams& params) {
  double a = PocketDirection(from, to);
  double r = params.toolDiameter / 2.0;
  PocketPoint right = PocketUnit(a - 90.0) * r, left = PocketUnit(a + 90.0) * r;
  PocketContour slot;
  slot.emplace_back(from + right, 0);
  slot.emplace_back(to + right, 0);
  slot.emplace_back(1, to + left, to, 0);
  slot.emplace_back(from + left, 0);
  slot.emplace_back(1, from + right, from, 0);
  out = PocketProfileSet{slot};
}

// The circle is made of two half arcs, top to bottom and back. Its radius is the full
// attackRadius, which is the helix path's radius plus the tool radius, so it covers what the tool
// sweeps over whole turns.
void PocketPathEngine::PocketEntryCircle(PocketProfileSet& out, const PocketPoint& centre,
                                         const PocketParams& params) {
  double r = params.attackRadius;
  int32_t kind = params.option5 == 2 ? 1 : -1;
  PocketPoint top{centre.x, centre.y + r}, bottom{centre.x, centre.y - r};
  out = PocketProfileSet{{PocketVertex(top, 0), PocketVertex(kind, bottom, centre, 0),
                          PocketVertex(kind, top, centre, 0)}};
}

// The half disc on the helix's turning side, closed by its chord, united with the slot between
// the two points.
void PocketPathEngine::PocketHalfTurnArea(PocketProfileSet& out, const PocketPoint& p1,
                                          const PocketPoint& p2, const PocketPoint& centre,
                                          const PocketParams& params) {
  // Both ends of the diameter are pushed outwards by this amount. With attackRadius 8 and tool
  // diameter 10 the helix path has radius 3, r is 4.99 and the half disc reaches 7.99.
  double r = params.toolDiameter / 2.0 - 0.01;
  double a = PocketDirection(p1, p2);
  PocketPoint q1 = p1 + PocketUnit(a + 180.0) * r, q2 = p2 + PocketUnit(a) * r;
  // Must agree with the turn chosen in PocketHelixEntry: option5 1 gives a clockwise half there
  // and here, option5 2 a counter-clockwise one.
  int32_t kind = params.option5 == 1 ? -1 : 1;
  out = PocketProfileSet{
      {PocketVertex(q1, 0), PocketVertex(kind, q2, centre, 0), PocketVertex(q1, 0)}};
  PocketProfileSet slot;
  PocketLinkSlot(slot, p1, p2, params);
  PocketUnionProfiles(out, slot);
}

// Refusal for lack of room comes before the first move, so the caller can still try the ramp from
// the same position. After that the result is either stopped or done, and done leaves the tool at
// the level over the starting point.
int32_t PocketPathEngine::PocketHelixEntry(const PocketPoint& from, double fromZ,
                                           const PocketPoint& to, double toZ,
                                           PocketParams& params) {
  (void)to;
  // Radius of the tool centre's path. The negated comparison below also refuses a value that is
  // not a number.
  const double rho = params.attackRadius - params.toolDiameter / 2.0;
  if (!(rho > 0.000001)) return POCKET_ENTRY_NO_ROOM;
  PocketProfileSet area;
  PocketEntryCircle(area, params.lastPoint != nullptr ? *params.lastPoint : from, params);
  if (PocketCrosses(area, params)) return POCKET_ENTRY_NO_ROOM;
  const double angle = std::fabs(params.attackAngle * kPocketPi / 180.0);
  // Measured from approachZ while the arcs count from fromZ, so the two must be equal for the
  // helix to end at toZ. PocketRingLevel passes approachZ as fromZ.
  const double height = std::fabs(toZ - params.approachZ);
  // Depth gained in one whole turn: rho 3 at 45 degrees gives 3.
  const double perTurn = rho * std::tan(angle);
  // A flat helix would never get down.
  if (!(perTurn > 1e-9)) return POCKET_ENTRY_NO_ROOM;
  const int32_t turn = params.option5 == 2 ? -1 : 1;
  const PocketPoint q1{from.x, from.y + rho}, q2{from.x, from.y - rho}, k = from;
  // Each half turn is tested on its own, first from q1 to q2, then back, with the area overwritten
  // in between.
  PocketHalfTurnArea(area, q1, q2, k, params);
  if (PocketCrosses(area, params)) return POCKET_ENTRY_NO_ROOM;
  PocketHalfTurnArea(area, q2, q1, k, params);
  if (PocketCrosses(area, params)) return POCKET_ENTRY_NO_ROOM;

  PocketMoves mv(m_Ch, params);
  const double dir = params.workingDirection;
  // The way to q1 is a rapid in the plane alone, so the tool must already stand at the approach
  // height.
  if (!mv.WaitAll() || !mv.RapidXY(q1) || !mv.WaitAll()) return POCKET_ENTRY_STOPPED;
  double done = 0.0, previous = 0.0;
  for (;;) {
    // A whole turn is two half arcs, the first ending half of perTurn deeper. For height 7 and
    // perTurn 3 the whole turns end at depths 3 and 6, and the last arc takes the remaining 1.
    done += perTurn;
    if (done < height) {
      mv.Arc(params.plungeFeed, q2, k, turn, true, fromZ + (previous + perTurn / 2.0) * dir);
      if (!mv.ArcWaits()) return POCKET_ENTRY_STOPPED;
      mv.Arc(params.plungeFeed, q1, k, turn, true, fromZ + done * dir);
      if (!mv.ArcWaits()) return POCKET_ENTRY_STOPPED;
      previous = done;
      continue;
    }
    // The part turn starts at q1, which lies at 90 degrees. With 1 of 3 left and turn 1, theta is
    // 90 - 120 = -30. If the height is an exact multiple of perTurn, the end point is q1 again.
    double theta = 90.0 - ((height - previous) / perTurn) * 360.0 * turn;
    mv.Arc(params.plungeFeed, k + PocketUnit(theta) * rho, k, turn, true, fromZ + height * dir);
    if (!mv.ArcWaits()) return POCKET_ENTRY_STOPPED;
    break;
  }
  // Back to the centre at the level, because the first span is then cut from there.
  if (!mv.FeedXY(from)) return POCKET_ENTRY_STOPPED;
  return POCKET_ENTRY_DONE;
}

// Back and forth along the profile's first span until the level; never refused.
int32_t PocketPathEngine::PocketRampEntry(const PocketPoint& from, double fromZ,
                                          const PocketPoint& to, double toZ,
                                          const PocketPoint& centre, int32_t kind,
                                          PocketParams& params) {
  constexpr double kPi = 3.141592653589793;
  double limit = params.linkAngle;
  const double height = std::fabs(toZ - fromZ);
  if (!(height > 0.0)) return POCKET_ENTRY_DONE;
  // The height is above zero here, so alpha is too and can be divided by.
  const double alpha = std::fabs(std::atan2(height, to.x - from.x) * 180.0) / kPi;
  // The descent per leg is the share limit/alpha of half the height. With height 10, alpha 45 and
  // limit 15 it is 1.67; a limit of 45 or more is replaced by 22.5, which gives 2.5.
  if (alpha <= limit) limit = alpha / 2.0;
  const double perLeg = (limit / alpha) * height / 2.0;
  // Without a descent per leg the loops below would never reach the height.
  if (!(perLeg > 0.0)) return POCKET_ENTRY_DONE;
  const double dir = params.workingDirection;
  PocketMoves mv(m_Ch, params);
  double h = 0.0;
  if (kind == 0) {
    double length = from.Distance(to);
    // The turning point lies as far along the span as the leg's share of the height: perLeg 2.5 of
    // height 10 on a span of 40 turns back after 10.
    PocketPoint leg = from + PocketUnit(PocketDirection(from, to)) *
                                 std::min(perLeg / height * length, length);
    // Each round goes out and back, so the ramp ends over its starting point. If the outward leg
    // already reaches the height, the return leg runs level and cuts away the slope.
    while (h < height) {
      h = std::min(h + perLeg, height);
      m_Ch.MoveAxes3(params.firstPlaneAxis, params.secondPlaneAxis, params.toolAxis,
                     params.plungeFeed, m_Ch.GetWorkRamp(), leg.x, leg.y, fromZ + h * dir);
      if (!mv.ArcWaits()) return POCKET_ENTRY_STOPPED;
      h = std::min(h + perLeg, height);
      m_Ch.MoveAxes3(params.firstPlaneAxis, params.secondPlaneAxis, params.toolAxis,
                     params.plungeFeed, m_Ch.GetWorkRamp(), from.x, from.y, fromZ + h * dir);
      if (!mv.ArcWaits()) return POCKET_ENTRY_STOPPED;
    }
    return POCKET_ENTRY_DONE;
  }
  const double rho = to.Distance(centre);
  auto angleOf = [&](const PocketPoint& p) {
    double a = PocketDirection(centre, p);
    return a < 0.0 ? a + 360.0 : a;
  };
  double fs = angleOf(from), fe = angleOf(to);
  // Unwraps the angles so that the sweep follows the arc's own sense. Counter-clockwise from 350
  // to 20 degrees becomes 350 to 380, a sweep of 30; clockwise from 20 to 350 becomes 380 to 350.
  if (kind == 1 && fe < fs) fe += 360.0;
  if (kind == -1 && fs < fe) fs += 360.0;
  const double sweep = std::fabs(fe - fs);
  const double arcLength = sweep / 360.0 * 2.0 * kPi * rho;
  if (!(arcLength > 0.0)) return POCKET_ENTRY_DONE;
  const double d = std::min(perLeg / height * arcLength, arcLength);
  double phi = kind == 1 ? fs + d / arcLength * sweep : fs - d / arcLength * sweep;
  if (phi < 0.0) phi += 360.0;
  const PocketPoint leg = centre + PocketUnit(phi) * rho;
  const int32_t forward = ArcDirection(kind);
  while (h < height) {
    // An arc leg descends half of what a straight leg does, so perLeg is the gain of a whole round
    // trip here.
    h = std::min(h + perLeg / 2.0, height);
    mv.Arc(params.plungeFeed, leg, centre, forward, true, fromZ + h * dir);
    if (!mv.ArcWaits()) return POCKET_ENTRY_STOPPED;
    h = std::min(h + perLeg / 2.0, height);
    mv.Arc(params.plungeFeed, from, centre, -forward, true, fromZ + h * dir);
    if (!mv.ArcWaits()) return POCKET_ENTRY_STOPPED;
  }
  return POCKET_ENTRY_DONE;
}

// Answers false as soon as a wait fails, and the caller must then stop. The last position is kept
// in the run record, so a link can start from where the previous profile ended.
bool PocketPathEngine::PocketRingLevel(const PocketProfileSet& ring, double z,
                                       PocketParams& params) {
  PocketMoves mv(m_Ch, params);
  // A reference on purpose: lastPoint is set to its address and is still used after this function
  // returns, which a local copy would not allow.
  PocketPoint& position = m_PocketRun->position;
  for (const PocketContour& profile : ring) {
    if (profile.empty()) continue;
    // Start-point plunge, once per level.
    if (params.wallFlags[0] && params.option6 == 2 && (params.passKind == 1 || !params.wallsOnly)) {
      // The tool goes up, across, down at rapid to wallZ and then at feed to the level. The flag
      // cleared below keeps the next profile from repeating this.
      PocketPoint start{params.startX, params.startY};
      if (!mv.WaitAll() || !mv.RapidZ(params.safetyZ) || !mv.WaitAll() || !mv.RapidXY(start) ||
          !mv.WaitAll() || !mv.RapidZ(params.wallZ) || !mv.WaitAll() || !mv.FeedZ(z))
        return false;
      position = start;
      // The link test below now starts from the start point, with the tool already at the level.
      params.lastPoint = &position;
      params.wallFlags[0] = 0;
      if (params.option4 == 2) params.wallFlags[1] = 0;
    }

    const PocketPoint v0 = profile.front().end;
    bool overTheTop = true;
    if (params.lastPoint != nullptr) {
      PocketProfileSet link;
      // The first vertex gives just the start of the profile; the spans begin at the second.
      PocketLinkSlot(link, *params.lastPoint, v0, params);
      if (!PocketCrosses(link, params)) {
        overTheTop = false;
        // The tool is still at the level, so it feeds straight across and needs no new entry.
        if (!mv.FeedXY(v0) || !mv.WaitAll()) return false;
        position = v0;
        if (params.option4 == 2) params.wallFlags[1] = 0;
      } else {
        if (!mv.WaitAll() || !mv.RapidZ(params.safetyZ)) return false;
        // The tool has left the level, so the first span must begin with a helix or ramp.
        if (params.option4 == 2) params.wallFlags[1] = 1;
      }
    } else if (!mv.WaitAll() || !mv.RapidZ(params.safetyZ)) {
      return false;
    }
    if (overTheTop) {
      if (!mv.WaitAll() || !mv.RapidXY(v0) || !mv.WaitAll() || !mv.RapidZ(params.approachZ) ||
          !mv.WaitAll())
        return false;
      // Only option4 1 goes down here. For 2 and 3 the tool stays at approachZ and the span loop
      // takes it to the level.
      if (params.option4 == 1 && !mv.FeedZ(z)) return false;
      position = v0;
      params.lastPoint = &position;
    }

    for (size_t j = 1; j < profile.size(); ++j) {
      const PocketVertex& v = profile[j];
      if (params.option4 == 2 && params.wallFlags[1]) {
        int32_t entry = PocketHelixEntry(v0, params.approachZ, v.end, z, params);
        // The helix has not moved anything when it reports no room, so the ramp starts from v0 at
        // approachZ as well. It goes along this span, hence the span's end, centre and kind.
        if (entry == POCKET_ENTRY_NO_ROOM)
          entry = PocketRampEntry(v0, params.approachZ, v.end, z, v.centre, v.kind, params);
        if (entry == POCKET_ENTRY_STOPPED) return false;
        // The entry ended at v0, so the code goes on below and cuts this same span at full depth.
        params.wallFlags[1] = 0;
      } else if (params.option4 == 3 && params.wallFlags[1]) {
        // Straight spans before the lead-in arc are run without going down, and the flag stays
        // set. The first arc descends to z as a helix and clears it.
        if (v.kind == 0) {
          if (!mv.FeedXY(v.end)) return false;
        } else {
          mv.Arc(params.planeFeed, v.end, v.centre, ArcDirection(v.kind), true, z);
          if (!mv.ArcWaits()) return false;
          position = v.end;
          params.wallFlags[1] = 0;
        }
        continue;
      } else if (params.option4 == 3 && j + 1 == profile.size()) {
        // The last span is the lead-out, rising from the level to approachZ while it turns.
        mv.Arc(params.planeFeed, v.end, v.centre, ArcDirection(v.kind), true, params.approachZ);
        if (!mv.ArcWaits()) return false;
        position = v.end;
        continue;
      }
      if (v.kind == 0) {
        m_Ch.MoveAxes2(params.firstPlaneAxis, params.secondPlaneAxis, params.planeFeed,
                       m_Ch.GetWorkRamp(), v.end.x, v.end.y);
      } else {
        mv.Arc(params.planeFeed, v.end, v.centre, ArcDirection(v.kind), false, 0.0);
      }
      if (!mv.PlaneWaits(0) || !mv.Start()) return false;
      // Noted after each finished span, so that the next link is tested from the true end point.
      position = v.end;
    }
  }
  return true;
}
