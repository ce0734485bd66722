/*
 * Computes the missing points of a profile's lines, arcs, connections, chamfers and tangents from
 * the values given for an element and from its neighbours. The solving methods take the caller's
 * coordinates by reference, already holding the element's values, and overwrite them; the profile
 * itself is read-only here, and helpers that alter an element work on copies. Elements joined to
 * others first find their neighbours around the closed list, turn them into segments or solved arc
 * copies, and hand these to the geometry helper. Neighbours that cannot stand alone are read from
 * the profile's solved list, so results depend on what was solved before.
 */
#include "cad/solver/ProfileSolver.h"

#include <cmath>
#include <utility>

namespace cad {

namespace {

// Reached on both sides of the given point: an angle of 0 through (5, 3) runs from x = -9995 to x
// = 10005.
constexpr double kHalfLength = 10000.0;    // lines given by a point and an angle only
constexpr double kArcTolerance = 0.01;     // start and end distances from a given centre
constexpr double kSubstituteRadius = 50.0;  // arc through three collinear points
constexpr double kTangentEnd = 1000000.0;   // tangent that cannot be solved
// A computed coordinate beyond this is no point of a drawing (a division by a near-zero sine).
constexpr double kLargestCoordinate = 1.0e7;

double Rad(double degrees) { return degrees * kCadPi / 180.0; }

bool AllPoints(const CadElement& e) {
  return e.GetIsSetXI() && e.GetIsSetYI() && e.GetIsSetXF() && e.GetIsSetYF();
}

// The geometry helper takes the direction in two encodings, 0 or 1 for the centre by radius and 1
// or -1 for fillets and blends, while elements hold 2 or 3. Whatever is not 3 counts as 2.
int32_t SweepCode(double g23) { return g23 == 3.0 ? 1 : 0; }
int32_t OrientationCode(double g23) { return g23 == 3.0 ? -1 : 1; }
double G23Of(int32_t orientation) { return orientation == -1 ? 3.0 : 2.0; }

bool IsLineLike(const CadElement& e) { return e.GetType() == kLine || e.GetType() == kTangent; }

}  // namespace

// Such a line has a size but no place or direction of its own. Neighbours therefore need its
// solved copy, and SolveConnection will not take a point from it.
bool IsLengthOnlyLine(const CadElement& e) {
  return e.GetType() == kLine && e.GetIsSetLX() && !e.GetIsSetA() && !e.GetIsSetXI() &&
         !e.GetIsSetYI() && !e.GetIsSetXF() && !e.GetIsSetYF();
}

// Its start has to come from an earlier element, which LineStartFromPrevious looks up.
bool IsEndPointOnlyLine(const CadElement& e) {
  return e.GetType() == kLine && e.GetIsSetXF() && e.GetIsSetYF() && !e.GetIsSetXI() &&
         !e.GetIsSetYI() && !e.GetIsSetLX() && !e.GetIsSetA();
}

// With no point and no centre given, SolveArc answers -1 for such an arc, so the fillet methods
// test for it first and return 2 with the caller's centre and ends untouched.
bool IsChainedArc(const CadElement& e) {
  return e.GetType() == kArc && e.GetIsSetA() && e.GetIsSetR() && e.GetIsSetG23() &&
         !e.GetIsSetXI() && !e.GetIsSetYI() && !e.GetIsSetXF() && !e.GetIsSetYF() &&
         !e.GetIsSetXC() && !e.GetIsSetYC() && !e.GetIsSetXM() && !e.GetIsSetYM();
}

// The list is treated as a ring: the first element's previous is the last one. In a list of two
// both neighbours can be the same element, and skipping can even lead back to the element itself,
// so callers compare the results. The list must not be empty.
void ProfileSolver::FindNeighbours(const CadElement** previous, const CadElement* element,
                                   const CadElement** next, size_t position,
                                   const CadProfile& profile) const {
  const auto& list = profile.Elements();
  const size_t n = list.size();
  (void)element;
  size_t p = position == 0 ? n - 1 : position - 1;
  size_t q = position + 1 >= n ? 0 : position + 1;
  // At most two skipped elements are stepped over on each side; a third in a row is returned
  // although it is marked as skipped.
  for (int i = 0; i < 2 && list[p]->GetIsSkip(); ++i) p = p == 0 ? n - 1 : p - 1;
  for (int i = 0; i < 2 && list[q]->GetIsSkip(); ++i) q = q + 1 >= n ? 0 : q + 1;
  *previous = list[p].get();
  *next = list[q].get();
}

// Replaces the line by a long construction line through its given point. The start's coordinates
// are preferred, and each axis falls back to the end's on its own.
void ProfileSolver::LineFromAngle(const CadElement& e, double& xi, double& yi, double& xf,
                                  double& yf, double a) const {
  const double bx = e.GetIsSetXI() ? xi : xf;
  const double by = e.GetIsSetYI() ? yi : yf;
  // Vertical lines are set directly because the cosine of 90 degrees is not exactly zero in
  // floating point, which would leave the two x values slightly apart. Here y spans the fixed
  // range around zero, whatever the given point's y.
  if (a == 90.0 || a == -270.0) {
    xi = xf = bx;
    yi = -kHalfLength;
    yf = kHalfLength;
  } else if (a == 270.0 || a == -90.0) {
    xi = xf = bx;
    yi = kHalfLength;
    yf = -kHalfLength;
  } else {
    xi = bx + kHalfLength * std::cos(Rad(a + 180.0));
    yi = by + kHalfLength * std::sin(Rad(a + 180.0));
    xf = bx + kHalfLength * std::cos(Rad(a));
    yf = by + kHalfLength * std::sin(Rad(a));
  }
}

void ProfileSolver::LineFromLength(const CadElement& e, double& xi, double& yi, double& xf,
                                   double& yf, double a, double l) const {
  // Only a complete start counts as the anchor; otherwise the end is kept and the start is
  // computed backwards from it.
  const bool fromStart = e.GetIsSetXI() && e.GetIsSetYI();
  // Without an angle the line is taken as horizontal, towards positive x for a positive length.
  if (!e.GetIsSetA()) {
    if (fromStart) {
      xf = xi + l;
      yf = yi;
    } else {
      xi = xf - l;
      yi = yf;
    }
  } else if (fromStart) {
    // From (0, 0) with length 10 and angle 30 the end is about (8.66, 5).
    xf = xi + l * std::cos(Rad(a));
    yf = yi + l * std::sin(Rad(a));
  } else {
    xi = xf + l * std::cos(Rad(a + 180.0));
    yi = yf + l * std::sin(Rad(a + 180.0));
  }
}

void ProfileSolver::ExtendAngleLines(const CadElement& a, const CadElement& b, double& axi,
                                     double& ayi, double& axf, double& ayf, double& bxi,
                                     double& byi, double& bxf, double& byf) const {
  // Applies only to an element with an angle, no length and a complete start; for others the
  // coordinates passed in stay as they are. The element's own values are used, not the references,
  // so an end already present is replaced by the far one.
  auto extend = [](const CadElement& e, double& xi, double& yi, double& xf, double& yf) {
    if (!(e.GetIsSetA() && !e.GetIsSetLX() && e.GetIsSetXI() && e.GetIsSetYI())) return;
    const double x = e.GetXI(), y = e.GetYI(), r = Rad(e.GetA()), back = Rad(e.GetA() + 180.0);
    xi = x + kHalfLength * std::cos(back);
    yi = y + kHalfLength * std::sin(back);
    xf = x + kHalfLength * std::cos(r);
    yf = y + kHalfLength * std::sin(r);
  };
  extend(a, axi, ayi, axf, ayf);
  extend(b, bxi, byi, bxf, byf);
}

// Looks the element up by its id, so a copy of an element finds the same entry. Null means that it
// has no solved entry yet. The pointer refers into the profile's own list and is only good while
// that list is unchanged.
const CadElement* ProfileSolver::SolvedCopy(const CadProfile& profile,
                                            const CadElement& e) const {
  const int32_t i = profile.IndexOfSolved(e.GetId());
  return i < 0 ? nullptr : &profile.Solved()[static_cast<size_t>(i)];
}

bool ProfileSolver::LineStartFromPrevious(size_t position, const CadProfile& profile,
                                          const CadElement& e, double& xi, double& yi,
                                          double xf, double yf) const {
  const auto& list = profile.Elements();
  auto startAt = [&](double x, double y) {
    xi = x;
    yi = y;
    return true;
  };
  // Puts the start on the end, giving a line of zero length, and yields false because startAt
  // itself returns true.
  auto collapse = [&] { return !startAt(xf, yf); };
  if (list.size() <= 1 || (!list.empty() && list[0].get() == &e)) return collapse();
  size_t pos = position < list.size() ? position : list.size() - 1;
  // The nearest line or arc before it whose end is known: its solved copy's when the pass solved
  // it from its neighbours, else its given end; a line given by angle and length, its computed
  // end; one given by angle alone is passed over.
  while (true) {
    if (pos == 0) return collapse();
    // The step back comes before the first look, so the element at the starting position is itself
    // not examined. For a connection at 1 and an end-only line at 2, starting from 1 examines
    // element 0.
    --pos;
    const CadElement& p = *list[pos];
    const bool line = p.GetType() == kLine;
    if (!line && p.GetType() != kArc) continue;
    const CadElement* solved = SolvedCopy(profile, p);
    if ((line ? IsLengthOnlyLine(p) : IsChainedArc(p)) && solved) return startAt(solved->GetXF(), solved->GetYF());
    // This test must precede the one for a given end: a line with an angle and no length is passed
    // over even when its end is set.
    if (line && p.GetIsSetA() && !p.GetIsSetLX()) continue;
    if (p.GetIsSetXF() && p.GetIsSetYF()) return startAt(p.GetXF(), p.GetYF());
    if (!line) continue;
    double pxi = p.GetXI(), pyi = p.GetYI(), pxf = p.GetXF(), pyf = p.GetYF();
    LineFromLength(p, pxi, pyi, pxf, pyf, p.GetA(), p.GetLX());
    return startAt(pxf, pyf);
  }
}

// Chooses the rule by how many of the four coordinates are missing: none needs no work, one is
// computed from angle or length, and with more the line is built from its angle, its length or the
// previous element's end. False means that the given values do not determine the line.
bool ProfileSolver::SolveLine(const CadProfile& profile, size_t position, double& xi,
                              double& xf, double& yi, double& yf, double& a, double& lx) const {
  const CadElement& e = *profile.Elements()[position];
  // The order XI, YI, XF, YF is shared with the index passed to CompleteLineCoordinate and with
  // its target table; change them together.
  const bool given[4] = {e.GetIsSetXI() != 0, e.GetIsSetYI() != 0, e.GetIsSetXF() != 0,
                         e.GetIsSetYF() != 0};
  const int missing = !given[0] + !given[1] + !given[2] + !given[3];
  if (missing == 0) return true;
  if (missing == 1) {
    int32_t index = 0;
    while (given[index]) ++index;
    return CompleteLineCoordinate(e, a, lx, xi, yi, xf, yf, index);
  }
  if (e.GetIsSetA() && !e.GetIsSetLX()) {
    LineFromAngle(e, xi, yi, xf, yf, a);
    return true;
  }
  if (!e.GetIsSetLX()) {
    if (IsEndPointOnlyLine(e)) return LineStartFromPrevious(position, profile, e, xi, yi, xf, yf);
    return false;
  }
  LineFromLength(e, xi, yi, xf, yf, a, lx);
  return true;
}

// Completes a line from its own values only, with no look at neighbours and no failure result. An
// end-only line becomes a point at its end, and a line without angle or length keeps its
// coordinates otherwise.
void ProfileSolver::CompleteLinePoints(const CadElement& e, double& xi, double& xf, double& yi,
                                       double& yf, double& a, double& lx) const {
  if (AllPoints(e)) return;
  if (e.GetIsSetA() && !e.GetIsSetLX()) {
    LineFromAngle(e, xi, yi, xf, yf, a);
  } else if (!e.GetIsSetLX()) {
    if (IsEndPointOnlyLine(e)) {
      xi = xf;
      yi = yf;
    }
  } else {
    LineFromLength(e, xi, yi, xf, yf, a, lx);
  }
}

// The angle is preferred when a length is given as well. The coordinates are written only after
// the value has passed the range check, so a false result leaves them as they were.
bool ProfileSolver::CompleteLineCoordinate(const CadElement& e, double a, double l, double& xi,
                                           double& yi, double& xf, double& yf,
                                           int32_t missing) const {
  const double dx = std::fabs(xf - xi);
  const double dy = std::fabs(yf - yi);
  // The coordinate is defined only where the line is not parallel to its axis (and, from a
  // length, only where the length reaches the other axis's distance).
  auto finite = [](double v) { return std::isfinite(v) && std::fabs(v) <= kLargestCoordinate; };
  // As a sine or cosine this is an angle of roughly 0.00006 degrees off the axis.
  constexpr double kFlat = 1e-6;
  double value = 0.0;
  if (e.GetIsSetA()) {
    double r = Rad(a);
    switch (missing) {
      case 2:
        if (std::fabs(std::sin(r)) < kFlat) return false;
        value = xi + std::cos(r) * dy / std::sin(r);
        break;
      case 3:
        if (std::fabs(std::cos(r)) < kFlat) return false;
        value = yi + std::sin(r) * dx / std::cos(r);
        break;
      case 0:
        r = Rad(a + 180.0);
        if (std::fabs(std::sin(r)) < kFlat) return false;
        value = xf - std::cos(r) * dy / std::sin(r);
        break;
      case 1:
        if (std::fabs(std::cos(r)) < kFlat) return false;
        value = yf - std::sin(r) * dx / std::cos(r);
        break;
      default:
        return false;
    }
  } else if (e.GetIsSetLX()) {
    if (l == 0.0) return false;
    if (missing == 2 || missing == 0) {
      // Keeps the arc sine within its domain: a length of 5 cannot span a distance of 6. With
      // length 5 and distance 3 a missing end x becomes the start's x plus 4.
      if (dy / std::fabs(l) > 1.0) return false;
      const double r = std::asin(dy / l);
      if (std::fabs(std::sin(r)) < kFlat) return false;
      value = missing == 2 ? xi + std::cos(r) * dy / std::sin(r)
                           : xf - std::cos(r + kCadPi) * dy / std::sin(r + kCadPi);
    } else if (missing == 3 || missing == 1) {
      if (dx / std::fabs(l) > 1.0) return false;
      const double r = std::acos(dx / l);
      value = missing == 3 ? yi + std::sin(r) * l : yf - std::sin(r + kCadPi) * l;
    } else {
      return false;
    }
  } else {
    return false;
  }
  if (!finite(value)) return false;
  double* target[4] = {&xi, &yi, &xf, &yf};
  *target[missing] = value;
  return true;
}

void ProfileSolver::SwapElementEnds(CadElement& e) { e.SwapEnds(1); }

void ProfileSolver::SwapPoints(double& ax, double& ay, double& bx, double& by) {
  std::swap(ax, bx);
  std::swap(ay, by);
}

// Returns 1 when centre and ends are known, 2 when only a circle can be given and -1 when the
// values are not enough. The cases are tested in order of priority, so a given centre wins over a
// radius, and a radius over the three-point form.
int32_t ProfileSolver::SolveArc(const CadElement& e, double& xi, double& xf, double& yi,
                                double& yf, double& r, double& g23, double& xc, double& yc,
                                double& xm, double& ym, const CadElement* previous) {
  const bool sXI = e.GetIsSetXI(), sYI = e.GetIsSetYI(), sXF = e.GetIsSetXF(),
             sYF = e.GetIsSetYF(), sXM = e.GetIsSetXM(), sYM = e.GetIsSetYM(),
             sXC = e.GetIsSetXC(), sYC = e.GetIsSetYC(), sR = e.GetIsSetR(),
             sG = e.GetIsSetG23(), sA = e.GetIsSetA();
  // An arc without a start begins at the previous element's end. SolveArcCopy passes no previous
  // element, so this case does not arise when an arc is solved as a neighbour.
  if (previous && !sXI && !sYI && sXF && sYF && sG && !sXM && !sYM && !sA && !sXC && !sYC) {
    xi = previous->GetXF();
    yi = previous->GetYF();
    if (!sR) {
      // With no radius the arc is a half circle and its centre the middle of the chord: from (0,
      // 0) to (10, 0) it is (5, 0). The radius variable is not updated, so callers measure it from
      // the centre.
      xc = xi + (xf - xi) / 2.0;
      yc = yi + (yf - yi) / 2.0;
    } else {
      m_Geom.ArcCentreByRadius(xi, yi, xf, yf, r, SweepCode(g23), &xc, &yc);
    }
    return 1;
  }
  // Nothing is computed here, only checked: distances of 10 and 10.005 from the centre are
  // accepted, 10 and 10.02 give -1.
  if (sXI && sYI && sXC && sYC && sXF && sYF && sG) {
    const double r1 = std::hypot(xc - xi, yc - yi);
    const double r2 = std::hypot(xc - xf, yc - yf);
    // Compared to the tolerance with a margin for the decimals the values were typed with.
    return std::fabs(r1 - r2) <= kArcTolerance + 1e-9 ? 1 : -1;
  }
  if (sXC && sYC && sR) return 2;
  if (sXI && sYI && sXF && sYF && sR && sG) {
    m_Geom.ArcCentreByRadius(xi, yi, xf, yf, r, SweepCode(g23), &xc, &yc);
    return 1;
  }
  if (sXI && sYI && sXF && sYF && sG && !sXM && !sYM) {
    xc = xi + (xf - xi) / 2.0;
    yc = yi + (yf - yi) / 2.0;
    return 1;
  }
  if (!(sXI && sYI && sXF && sYF && sXM && sYM)) return -1;
  // When no circle passes through the points, a circle around the start stands in for the arc. The
  // code 2 keeps it out of fillets and tangents, which accept only 1.
  if (m_Geom.CircleFromThreePoints(xi, yi, xm, ym, xf, yf, &r, &xc, &yc) != 0) {
    xc = xi;
    yc = yi;
    r = kSubstituteRadius;
    return 2;
  }
  return 1;
}

// Overwrites the element with its solved values, so it must be given a copy. The copy then carries
// the centre and ends that the geometry helper needs.
int32_t ProfileSolver::SolveArcCopy(CadElement& c) {
  double xi = c.GetXI(), xf = c.GetXF(), yi = c.GetYI(), yf = c.GetYF(), r = c.GetR(),
         g = c.GetG23(), xc = c.GetXC(), yc = c.GetYC(), xm = c.GetXM(), ym = c.GetYM();
  const int32_t result = SolveArc(c, xi, xf, yi, yf, r, g, xc, yc, xm, ym, nullptr);
  // Written without touching the flags, which stay those of the given element.
  const CadElement flags = c;
  c.SetXI(xi, 0);
  c.SetYI(yi, 0);
  c.SetXF(xf, 0);
  c.SetYF(yf, 0);
  c.SetXC(xc, 0);
  c.SetYC(yc, 0);
  c.SetR(r);
  // SetR takes no flag argument as the other setters do, so the radius flag is put back from the
  // copy made before the writes.
  c.SetIsSetR(flags.GetIsSetR());
  return result;
}

// Leaves the radius and ends alone and places the centre at the view's translation; the 2 tells
// the caller that no fillet was found.
int32_t ProfileSolver::ConnectionFallback(double& xc, double& yc) const {
  xc = m_ViewTranslateX;
  yc = m_ViewTranslateY;
  return 2;
}

int32_t ProfileSolver::SolveConnection(const CadProfile& profile, size_t position, double& xi,
                                       double& xf, double& yi, double& yf, double& r,
                                       double& g23, double& xc, double& yc) {
  // Only the fillet between two arcs receives the sign of the radius; the other cases, and the
  // caller afterwards, get the absolute value.
  const double signedR = r;
  r = std::fabs(r);
  const auto& list = profile.Elements();
  if (list.size() <= 1) return ConnectionFallback(xc, yc);
  const CadElement* e = list[position].get();
  const CadElement *p = nullptr, *n = nullptr;
  FindNeighbours(&p, e, &n, position, profile);
  if (p == e && n == e) return ConnectionFallback(xc, yc);
  // With a single other element there is no corner to round, so the connection is centred on that
  // element's end or, failing that, on an arc's centre or a line's start.
  if (p == n) {
    if (p->GetType() == kArc) {
      const bool end = p->GetIsSetXF() && p->GetIsSetYF();
      xc = end ? p->GetXF() : p->GetXC();
      yc = end ? p->GetYF() : p->GetYC();
      return 2;
    }
    if (p->GetType() == kLine && !IsLengthOnlyLine(*p)) {
      const bool end = p->GetIsSetXF() && p->GetIsSetYF();
      xc = end ? p->GetXF() : p->GetXI();
      yc = end ? p->GetYF() : p->GetYI();
      return 2;
    }
  }
  // The choice between the two possible fillets is kept on the previous neighbour, not on the
  // connection. A counter of 3 selects solution 1, which ArcArc passes on as 2.
  const int32_t solution = p->GetIsChangeSolution() ? p->GetSoluzInter() % 2 : 0;
  if (p->GetType() == kArc && n->GetType() == kArc)
    return ArcArc(*p, *n, solution, signedR, xi, xf, yi, yf, g23, xc, yc);
  if ((IsLineLike(*p) && n->GetType() == kArc) || (p->GetType() == kArc && IsLineLike(*n)))
    return LineArc(profile, position, *p, *n, r, xi, xf, yi, yf, g23, xc, yc);
  if (IsLineLike(*p) && IsLineLike(*n))
    return LineLine(profile, position, *p, *n, r, xi, xf, yi, yf, g23, xc, yc);
  return ConnectionFallback(xc, yc);
}

int32_t ProfileSolver::ArcArc(const CadElement& p, const CadElement& n, int32_t solution,
                              double r, double& xi, double& xf, double& yi, double& yf,
                              double& g23, double& xc, double& yc) {
  if (IsChainedArc(p) || IsChainedArc(n)) return 2;
  CadElement a = p, b = n;
  if (SolveArcCopy(a) != 1 || SolveArcCopy(b) != 1) return ConnectionFallback(xc, yc);
  int32_t orientation = 1;
  // Results go to temporaries first, so that a failing helper cannot leave half-written ends with
  // the caller.
  double cx = xc, cy = yc, sx = xi, sy = yi, ex = xf, ey = yf;
  if (m_Geom.FilletCircles(solution + 1, a.GetXI(), a.GetYI(), a.GetXC(), a.GetYC(),
                           OrientationCode(a.GetG23()), b.GetXI(), b.GetYI(), b.GetXC(),
                           b.GetYC(), OrientationCode(b.GetG23()), r, &cx, &cy, &orientation,
                           &sx, &sy, &ex, &ey) != 0)
    return ConnectionFallback(xc, yc);
  xc = cx, yc = cy, xi = sx, yi = sy, xf = ex, yf = ey;
  g23 = G23Of(orientation);
  return 1;
}

ProfileSolver::Segment ProfileSolver::NeighbourSegment(const CadProfile& profile,
                                                       const CadElement& e, size_t startFrom,
                                                       bool useSolvedLengthOnly,
                                                       const CadElement& other) const {
  Segment s;
  // A tangent keeps its second point in XC and YC, not in XF and YF; the other methods here read
  // it the same way.
  if (e.GetType() == kTangent) {
    s = {e.GetXI(), e.GetYI(), e.GetXC(), e.GetYC()};
    return s;
  }
  const CadElement* solved = SolvedCopy(profile, e);
  if (useSolvedLengthOnly && solved) {
    return {solved->GetXI(), solved->GetYI(), solved->GetXF(), solved->GetYF()};
  }
  s = {e.GetXI(), e.GetYI(), e.GetXF(), e.GetYF()};
  // Only this element's extension is wanted; the other's result lands in these throwaway
  // variables.
  double ox1 = 0, oy1 = 0, ox2 = 0, oy2 = 0;
  ExtendAngleLines(e, other, s.x1, s.y1, s.x2, s.y2, ox1, oy1, ox2, oy2);
  // At most one of the three steps takes effect: the extension needs an angle without a length,
  // this one a length, and the last neither of them.
  if (e.GetIsSetLX()) LineFromLength(e, s.x1, s.y1, s.x2, s.y2, e.GetA(), e.GetLX());
  // The result is ignored: if no earlier end is found, the segment has zero length at the line's
  // end.
  if (IsEndPointOnlyLine(e)) LineStartFromPrevious(startFrom, profile, e, s.x1, s.y1, s.x2, s.y2);
  return s;
}

// The helper is given the line first and the arc second. When the arc comes first, the path is
// solved in reverse: the ends of both elements are swapped and the direction negated, and the
// result is turned back afterwards.
int32_t ProfileSolver::LineArc(const CadProfile& profile, size_t position, const CadElement& p,
                               const CadElement& n, double r, double& xi, double& xf,
                               double& yi, double& yf, double& g23, double& xc, double& yc) {
  const bool arcFirst = p.GetType() == kArc;
  const CadElement& lineSide = arcFirst ? n : p;
  const CadElement& arcSide = arcFirst ? p : n;
  const CadElement* solved = lineSide.GetType() == kLine ? SolvedCopy(profile, lineSide) : nullptr;
  CadElement l = solved ? *solved : lineSide;
  if (IsChainedArc(arcSide)) return 2;
  CadElement c = arcSide;
  const int32_t arc = SolveArcCopy(c);
  if (arc != 1) return ConnectionFallback(xc, yc);
  double csx = c.GetXI(), csy = c.GetYI(), cex = c.GetXF(), cey = c.GetYF();
  int32_t code = OrientationCode(c.GetG23());
  Segment s;
  if (solved || AllPoints(l)) {
    if (arcFirst) SwapElementEnds(l);
    s = {l.GetXI(), l.GetYI(), l.GetXF(), l.GetYF()};
    if (l.GetType() == kTangent) s = {l.GetXI(), l.GetYI(), l.GetXC(), l.GetYC()};
  } else {
    // The position is unsigned, so it is held at 0 instead of wrapping below it.
    const size_t back = position == 0 ? 0 : position - 1;
    s = NeighbourSegment(profile, l, back, false, c);
    if (arcFirst) SwapPoints(s.x1, s.y1, s.x2, s.y2);
  }
  if (arcFirst) {
    SwapPoints(csx, csy, cex, cey);
    code = -code;
  }
  const int32_t side = (p.GetIsChangeSolution() && (p.GetSoluzInter() % 2) != 0) ? 0 : 1;
  int32_t orientation = 1;
  double cx = xc, cy = yc, sx = xi, sy = yi, ex = xf, ey = yf;
  if (m_Geom.FilletSegmentCircle(side, s.x1, s.y1, s.x2, s.y2, csx, csy, c.GetXC(), c.GetYC(),
                                 code, r, &cx, &cy, &orientation, &sx, &sy, &ex, &ey) != 0)
    return ConnectionFallback(xc, yc);
  // Both undo steps belong together: a reversed path swaps the fillet's ends and also its
  // direction, so an orientation of 1 becomes -1, that is 3 for the element.
  if (arcFirst) {
    SwapPoints(sx, sy, ex, ey);
    orientation = -orientation;
  }
  xc = cx, yc = cy, xi = sx, yi = sy, xf = ex, yf = ey;
  g23 = G23Of(orientation);
  return 1;
}

int32_t ProfileSolver::LineLine(const CadProfile& profile, size_t position, const CadElement& p,
                                const CadElement& n, double r, double& xi, double& xf,
                                double& yi, double& yf, double& g23, double& xc, double& yc) {
  Segment a, b;
  // Two complete neighbours are used exactly as given. If either is incomplete, both go through
  // NeighbourSegment, where a complete line with an angle and no length is also extended.
  if (AllPoints(p) && AllPoints(n)) {
    auto given = [](const CadElement& e) -> Segment {
      if (e.GetType() == kTangent) return {e.GetXI(), e.GetYI(), e.GetXC(), e.GetYC()};
      return {e.GetXI(), e.GetYI(), e.GetXF(), e.GetYF()};
    };
    a = given(p);
    b = given(n);
  } else {
    auto segment = [&](const CadElement& e, size_t from, const CadElement& other) {
      return NeighbourSegment(profile, e, from, IsLengthOnlyLine(e), other);
    };
    a = segment(p, position == 0 ? 0 : position - 1, n);
    b = segment(n, position, p);
  }
  double cx = xc, cy = yc, g = g23, sx = xi, sy = yi, ex = xf, ey = yf;
  if (m_Geom.FilletSegments(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2, r, &cx, &cy, &g, &sx,
                            &sy, &ex, &ey) != 0)
    return ConnectionFallback(xc, yc);
  xc = cx, yc = cy, g23 = g, xi = sx, yi = sy, xf = ex, yf = ey;
  return 1;
}

bool ProfileSolver::SolveChamfer(const CadProfile& profile, size_t position, double& xi,
                                 double& xf, double& yi, double& yf, double& a, double& lx,
                                 double& ly) {
  const CadElement& e = *profile.Elements()[position];
  double l1 = 0.0, l2 = 0.0;
  const double r = Rad(a);
  if (e.GetIsSetLX() && e.GetIsSetLY()) {
    l1 = lx;
    l2 = ly;
  } else if (e.GetIsSetLX() && e.GetIsSetA()) {
    // The second length follows from the angle's tangent: 10 at 30 degrees gives about 5.77.
    l1 = lx;
    l2 = std::sin(r) * (lx / std::cos(r));
  } else if (e.GetIsSetLY() && e.GetIsSetA()) {
    l2 = ly;
    l1 = std::sin(r) * (ly / std::cos(r));
  }
  // After a failure the end variables hold the two chamfer lengths and not a point, so the caller
  // must check the result before using them as coordinates.
  auto fail = [&] {
    xi = m_ViewTranslateX;
    yi = m_ViewTranslateY;
    xf = l1;
    yf = l2;
    return false;
  };
  if (profile.Elements().size() <= 1) return fail();
  const CadElement *p = nullptr, *n = nullptr;
  FindNeighbours(&p, &e, &n, position, profile);
  if (p == n || !IsLineLike(*p) || !IsLineLike(*n)) return fail();
  // Given elements as they stand; a line's construction line, length and start as it solves.
  auto segment = [&](const CadElement& s, size_t from, const CadElement& other) {
    return NeighbourSegment(profile, s, from, false, other);
  };
  const Segment sp = segment(*p, position == 0 ? 0 : position - 1, *n);
  const Segment sn = segment(*n, position, *p);
  double vx = 0.0, vy = 0.0;
  if (m_Geom.IntersectSegments(sp.x1, sp.y1, sp.x2, sp.y2, sn.x1, sn.y1, sn.x2, sn.y2, &vx, &vy) !=
      0)
    return fail();
  // Both directions follow the profile, so the chamfer starts the first length before the corner
  // and ends the second length after it. For lines (0, 0) to (10, 0) and (10, 0) to (10, 10) with
  // lengths 2 and 3 it runs from (8, 0) to (10, 3).
  const double a1 = std::atan2(sp.y2 - sp.y1, sp.x2 - sp.x1);
  const double a2 = std::atan2(sn.y2 - sn.y1, sn.x2 - sn.x1);
  xi = vx - l1 * std::cos(a1);
  yi = vy - l1 * std::sin(a1);
  xf = vx + l2 * std::cos(a2);
  yf = vy + l2 * std::sin(a2);
  return true;
}

// Tries three cases in order: from the previous arc to the tangent's own given end, between a
// line-like neighbour and an arc, and between two round neighbours. Failure yields a long vertical
// line from the origin.
bool ProfileSolver::SolveTangent(const CadProfile& profile, size_t position, double& xi,
                                 double& xf, double& yi, double& yf) {
  auto fail = [&] {
    xi = yi = xf = 0.0;
    yf = kTangentEnd;
    return false;
  };
  if (profile.Elements().size() <= 1) return fail();
  const CadElement& e = *profile.Elements()[position];
  const CadElement *p = nullptr, *n = nullptr;
  FindNeighbours(&p, &e, &n, position, profile);
  auto looseLine = [](const CadElement& s) {
    return s.GetType() == kLine && !s.GetIsSetXI() && !s.GetIsSetYI();
  };
  if (looseLine(*p) || looseLine(*n)) return fail();
  // Measured from centre to start because SolveArc does not fill in the radius for half circles or
  // arcs given by their centre. It therefore needs an arc solved with code 1.
  auto radius = [](const CadElement& c) { return std::hypot(c.GetXC() - c.GetXI(), c.GetYC() - c.GetYI()); };
  if (p->GetType() == kArc && e.GetIsSetXF() && e.GetIsSetYF()) {
    CadElement c = *p;
    if (SolveArcCopy(c) != 1) return fail();
    double tx = 0, ty = 0, sx = e.GetXF(), sy = e.GetYF();
    if (m_Geom.TangentFromPoint(e.GetXF(), e.GetYF(), c.GetXC(), c.GetYC(), radius(c),
                                c.GetG23(), &tx, &ty, &sx, &sy, 0) != 0)
      return fail();
    xi = tx, yi = ty, xf = sx, yf = sy;
    return true;
  }
  auto lineSide = [](const CadElement& s) {
    return s.GetType() == kLine || s.GetType() == kTangent || s.GetType() == kChamfer;
  };
  if ((lineSide(*p) && n->GetType() == kArc) || (p->GetType() == kArc && lineSide(*n))) {
    const bool lineFirst = lineSide(*p);
    const CadElement& l = lineFirst ? *p : *n;
    CadElement c = lineFirst ? *n : *p;
    // The tangent leaves from the line's end that faces it: the start of a following line, the end
    // of a preceding one.
    double qx = l.GetXI(), qy = l.GetYI();
    if (lineFirst) {
      qx = l.GetType() == kTangent ? l.GetXC() : l.GetXF();
      qy = l.GetType() == kTangent ? l.GetYC() : l.GetYF();
    }
    if (SolveArcCopy(c) != 1) return fail();
    double tx = 0, ty = 0, sx = 0, sy = 0;
    // The last argument tells the order along the profile: 1 when the point comes before the arc,
    // 0 when the arc comes first.
    if (m_Geom.TangentFromPoint(qx, qy, c.GetXC(), c.GetYC(), radius(c), c.GetG23(), &tx, &ty,
                                &sx, &sy, lineFirst ? 1 : 0) != 0)
      return fail();
    if (lineFirst) {
      xi = qx, yi = qy, xf = tx, yf = ty;
    } else {
      xi = tx, yi = ty, xf = qx, yf = qy;
    }
    return true;
  }
  // At least one side must be an arc. A connection is taken with the centre, start and direction
  // it already holds, as only arcs are solved below.
  const bool arcish = (p->GetType() == kArc || p->GetType() == kConnection) &&
                      (n->GetType() == kArc || n->GetType() == kConnection) &&
                      (p->GetType() == kArc || n->GetType() == kArc);
  if (!arcish || p == n) return fail();
  CadElement a = *p, b = *n;
  if (a.GetType() == kArc && SolveArcCopy(a) != 1) return fail();
  if (b.GetType() == kArc && SolveArcCopy(b) != 1) return fail();
  double sx = 0, sy = 0, ex = 0, ey = 0;
  if (m_Geom.TangentBetweenCircles(a.GetXC(), a.GetYC(), radius(a), a.GetG23(), b.GetXC(),
                                   b.GetYC(), radius(b), b.GetG23(), &sx, &sy, &ex, &ey) != 0)
    return fail();
  xi = sx, yi = sy, xf = ex, yf = ey;
  return true;
}

}  // namespace cad
