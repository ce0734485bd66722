/*
 * Reverses the elements of a profile, moves its start and finds where two construction elements
 * meet. Reversal works on the entered values: the element types have their own exchange of ends,
 * angle or direction, and the order of the profile is turned round afterwards. The intersection
 * changes no element: the solver completes local copies, the geometry helper computes up to two
 * points from them, and AcceptPoints later settles which points stay shown.
 */
#include "cad/edit/ProfileOperations.h"

#include <utility>

namespace cad {

namespace {
// The result may pass 360: 270 gives 450, the same direction as 90.
double TurnedAngle(double a) { return a <= 360.0 ? a + 180.0 : a - 180.0; }
double OtherDirection(double g23) { return g23 == 2.0 ? 3.0 : 2.0; }
bool AllPointsSet(const CadElement& e) {
  return e.GetIsSetXI() && e.GetIsSetYI() && e.GetIsSetXF() && e.GetIsSetYF();
}


struct Solved {
  double xi, xf, yi, yf, r, g23, xc, yc;
  int32_t result;
};

// The solver works on the copies in s, so the element keeps its entered values. Result 2 makes the
// caller replace the ends by those of the circle's horizontal diameter.
Solved SolveArcAlone(ProfileSolver& solver, const CadElement& e) {
  Solved s{e.GetXI(), e.GetXF(), e.GetYI(), e.GetYF(), e.GetR(), e.GetG23(), e.GetXC(), e.GetYC(), 0};
  double xm = e.GetXM(), ym = e.GetYM();
  s.result = solver.SolveArc(e, s.xi, s.xf, s.yi, s.yf, s.r, s.g23, s.xc, s.yc, xm, ym, nullptr);
  return s;
}

void Found(CadPoint& p, double x, double y) {
  p.x = x;
  p.y = y;
  p.found = true;
  p.shown = true;
}
}  // namespace

void ReverseLine(CadElement& e) {
  if (AllPointsSet(e)) e.SwapEnds(1);
  if (e.GetIsSetA()) e.SetA(TurnedAngle(e.GetA()));
  // With an angle set, the half turn above already reverses the line; changing the sign of LX as
  // well would undo it.
  if (e.GetIsSetLX() && !e.GetIsSetA()) e.SetLX(-e.GetLX());
}

void ReverseArc(CadElement& e) {
  if (AllPointsSet(e)) e.SwapEnds(1);
  e.SetG23(OtherDirection(e.GetG23()));
  if (e.GetIsSetA()) e.SetA(TurnedAngle(e.GetA()));
}

// The two lengths change places: 2 and 5 become 5 and 2. A length entered alone moves to the other
// field, and its old field goes back to not entered. The flags are read first because the steps
// below change them.
void ReverseChamfer(CadElement& e) {
  const bool lx = e.GetIsSetLX(), ly = e.GetIsSetLY();
  if (lx && ly) {
    const double v = e.GetLX();
    e.SetLX(e.GetLY());
    e.SetLY(v);
  } else if (lx) {
    e.SetLY(e.GetLX());
    e.SetLX(kNotEntered);
    e.SetIsSetLX(0);
  } else if (ly) {
    e.SetLX(e.GetLY());
    e.SetLY(kNotEntered);
    e.SetIsSetLY(0);
  }
  e.SwapEnds(0);
}

void ReverseTangent(CadElement& e) {
  const double xi = e.GetXI(), yi = e.GetYI();
  e.SetXI(e.GetXC(), 0);
  e.SetYI(e.GetYC(), 0);
  e.SetXC(xi, 0);
  e.SetYC(yi, 0);
  // With YF set, the XF flag flips, and a second reversal flips it back just as it restores the
  // exchanged points.
  if (e.GetIsSetYF()) e.SetIsSetXF(e.GetIsSetXF() ? 0 : 1);
}

void ReverseConnection(CadElement& e) {
  e.SetG23(OtherDirection(e.GetG23()));
  // The turned direction is kept as a value but marked as not entered.
  e.SetIsSetG23(0);
}

size_t ToggleStartElement(CadProfile& profile, size_t position) {
  const auto& elements = profile.Elements();
  if (elements.empty() || position >= elements.size()) return position;
  CadElement& e = *elements[position];
  if (e.GetIsStartProfile()) {
    e.SetIsStartProfile(0);
    return position;
  }
  // Clearing the flag everywhere first leaves one start element at most. The chosen one then moves
  // to the front, hence the returned 0.
  for (const auto& other : elements) other->SetIsStartProfile(0);
  e.SetIsStartProfile(1);
  profile.RotateElements(position);
  return 0;
}

size_t ReverseProfile(CadProfile& profile) {
  for (const auto& e : profile.Elements()) {
    switch (e->GetType()) {
      case kLine: ReverseLine(*e); break;
      case kArc: ReverseArc(*e); break;
      case kConnection: ReverseConnection(*e); break;
      case kChamfer: ReverseChamfer(*e); break;
      case kTangent: ReverseTangent(*e); break;
      default: break;
    }
  }
  // The solved list goes with the elements: same ids in the same order, which the start
  // element's rotation relies on.
  profile.ReverseElementOrder();
  // Searched after the order is turned, so that the position returned is the new one.
  const auto& elements = profile.Elements();
  for (size_t i = 0; i < elements.size(); ++i)
    if (elements[i]->GetIsSelect()) return i;
  return 0;
}

bool IntersectConstructionElements(const CadProfile& profile, ProfileSolver& solver,
                                   ConstructionPoints& points) {
  // Hidden before any test, so that a false result leaves no point of an earlier call on show.
  points.p1.shown = points.p1.found = false;
  points.p2.shown = points.p2.found = false;
  const CadElement* a = nullptr;
  const CadElement* b = nullptr;
  for (const auto& e : profile.Elements()) {
    if (!e->GetIsSkip()) continue;
    if (!a)
      a = e.get();
    else if (!b)
      b = e.get();
  }
  if (!a || !b) return false;
  GeomHelper& geom = solver.Geom();
  auto linePoints = [&](const CadElement& e, double& xi, double& yi, double& xf, double& yf) {
    xi = e.GetXI(), yi = e.GetYI(), xf = e.GetXF(), yf = e.GetYF();
    double angle = e.GetA(), length = e.GetLX();
    solver.CompleteLinePoints(e, xi, xf, yi, yf, angle, length);
  };
  double x = 0, y = 0;
  if (a->GetType() == kLine && b->GetType() == kLine) {
    double ax1, ay1, ax2, ay2, bx1, by1, bx2, by2;
    linePoints(*a, ax1, ay1, ax2, ay2);
    linePoints(*b, bx1, by1, bx2, by2);
    if (geom.IntersectSegments(ax1, ay1, ax2, ay2, bx1, by1, bx2, by2, &x, &y) == 0) {
      Found(points.p1, x, y);
      points.singlePoint = true;
    }
  } else if ((a->GetType() == kLine && b->GetType() == kArc) || (a->GetType() == kArc && b->GetType() == kLine)) {
    const CadElement& line = a->GetType() == kLine ? *a : *b;
    const CadElement& arc = a->GetType() == kArc ? *a : *b;
    Solved s = SolveArcAlone(solver, arc);
    double lx1, ly1, lx2, ly2;
    linePoints(line, lx1, ly1, lx2, ly2);
    if (s.result == 2) {
      // The helper gets the start and the centre, so a start on the circle must be made up. With
      // centre (10, 0) and radius 5 the first search uses (15, 0) and the second, after the swap
      // below, (5, 0).
      s.xi = s.xc + s.r, s.yi = s.yc;
      s.xf = s.xc - s.r, s.yf = s.yc;
    }
    if (geom.IntersectSegmentCircle(1, lx1, ly1, lx2, ly2, s.xi, s.yi, s.xc, s.yc, &x, &y) == 0)
      Found(points.p1, x, y);
    if (s.result == 2) {
      std::swap(s.xi, s.xf);
      std::swap(s.yi, s.yf);
    }
    if (geom.IntersectSegmentCircle(-1, lx1, ly1, lx2, ly2, s.xi, s.yi, s.xc, s.yc, &x, &y) == 0)
      Found(points.p2, x, y);
  } else if (a->GetType() == kArc && b->GetType() == kArc) {
    Solved s1 = SolveArcAlone(solver, *a), s2 = SolveArcAlone(solver, *b);
    for (Solved* s : {&s1, &s2})
      if (s->result == 2) {
        s->xi = s->xc - s->r, s->yi = s->yc;
        s->xf = s->xc + s->r, s->yf = s->yc;
      }
    // The sign selects the intersection, 1 for P1 and -1 for P2. The two calls are judged
    // separately, so one point may be found without the other.
    if (geom.IntersectCircles(1, s1.xi, s1.yi, s1.xc, s1.yc, s2.xi, s2.yi, s2.xc, s2.yc, &x, &y) == 0)
      Found(points.p1, x, y);
    if (geom.IntersectCircles(-1, s1.xi, s1.yi, s1.xc, s1.yc, s2.xi, s2.yi, s2.xc, s2.yc, &x, &y) == 0)
      Found(points.p2, x, y);
  }
  // True says that two construction elements were there, not that they meet: the found flags tell
  // that. Pairs of other types also end here, with nothing found.
  return true;
}

void AcceptPoints(ConstructionPoints& points) {
  if (points.p1.found)
    points.p1.shown = true;
  else
    points.p1 = points.p1Backup;
  // After two lines P2 is hidden instead of being put back from its backup, and the flag is reset
  // for the next intersection.
  if (!points.singlePoint) {
    if (points.p2.found)
      points.p2.shown = true;
    else
      points.p2 = points.p2Backup;
  } else {
    points.singlePoint = false;
    points.p2.shown = false;
  }
}

}  // namespace cad
