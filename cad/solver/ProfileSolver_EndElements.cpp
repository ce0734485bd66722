// The finished contour of each profile: every element solved, joined to the one before it,
// continued tangentially where it was given so, and ended where it meets the one after it.
#include <cmath>
#include <memory>

#include "cad/solver/ProfileSolver.h"
#include "core/MATH_Module.h"

namespace cad {

namespace {

constexpr double kJoin = 0.01;

double Rad(double degrees) { return degrees * kCadPi / 180.0; }

// +1 clockwise, -1 counter-clockwise, 0 for anything else.
double DirectionFactor(double g23) { return g23 == 2.0 ? 1.0 : g23 == 3.0 ? -1.0 : 0.0; }

void SetStart(CadElement& e, double x, double y) {
  e.SetXI(x, 1);
  e.SetYI(y, 1);
}

void SetEnd(CadElement& e, double x, double y) {
  e.SetXF(x, 1);
  e.SetYF(y, 1);
}

struct Seg {
  double x1, y1, x2, y2;
};

Seg LineSegment(const CadElement& e) {
  if (e.GetType() == kTangent) return {e.GetXI(), e.GetYI(), e.GetXC(), e.GetYC()};
  return {e.GetXI(), e.GetYI(), e.GetXF(), e.GetYF()};
}

}  // namespace

void ProfileSolver::StoreSolvedValues(CadElement& e, double xi, double yi, double xf, double yf,
                                      double xm, double ym, double xc, double yc, double r,
                                      double g23, double a, double lx, double ly) {
  e.SetXI(xi, 1);
  e.SetYI(yi, 1);
  e.SetXF(xf, 1);
  e.SetYF(yf, 1);
  e.SetXM(xm);
  e.SetYM(ym);
  e.SetXC(xc, 1);
  e.SetYC(yc, 1);
  e.SetR(r);
  e.SetG23(g23);
  e.SetA(a);
  e.SetLX(lx);
  e.SetLY(ly);
}

void ProfileSolver::BuildEndElements(CadPiece& piece) {
  for (const auto& profile : piece.Profiles()) {
    if (Stopped()) return;
    BuildProfileEndElements(*profile);
    for (const auto& island : profile->Islands()) {
      if (Stopped()) return;
      BuildProfileEndElements(*island);
    }
  }
}

void ProfileSolver::BuildProfileEndElements(CadProfile& profile) {
  CadElement* last = nullptr;
  const auto& list = profile.Elements();
  for (size_t i = 0; i < list.size(); ++i) {
    if (Stopped()) return;
    const CadElement& e = *list[i];
    CadElement w;
    e.CopyTo(&w, e.GetId());
    if (!SolveElement(profile, i, w)) continue;
    JoinToPrevious(w, last);
    if (!profile.EndElements().empty() && w.GetType() == kArc) {
      const CadElement& end = *profile.EndElements().back();
      SetStart(w, end.GetXF(), end.GetYF());
    }
    RestoreInputFlags(e, w);
    CompleteWithPrevious(i == 0 ? nullptr : last, w);
    if (i + 1 < list.size()) CompleteWithNext(w, NextElement(profile, i), profile);
    auto end = std::make_unique<CadElement>();
    w.CopyTo(end.get(), w.GetId());
    last = end.get();
    profile.AddEndElement(std::move(end));
  }
  // Closing: a last fillet or chamfer trims the contour's first element.
  if (profile.EndElements().empty() || !last) return;
  CadElement& first = *profile.EndElements().front();
  if (last->GetType() == kConnection || last->GetType() == kChamfer) {
    SetStart(first, last->GetXF(), last->GetYF());
  } else if (last->GetType() == kTangent && first.GetType() == kArc &&
             last->GetIsChangeSolution() && (last->GetSoluzInter() % 2) != 0) {
    SetStart(first, last->GetXF(), last->GetYF());
  }
}

bool ProfileSolver::SolveElement(const CadProfile& profile, size_t position, CadElement& w) {
  const CadElement& e = *profile.Elements()[position];
  double xi = w.GetXI(), yi = w.GetYI(), xf = w.GetXF(), yf = w.GetYF(), xm = w.GetXM(),
         ym = w.GetYM(), xc = w.GetXC(), yc = w.GetYC(), r = w.GetR(), g = w.GetG23(),
         a = w.GetA(), lx = w.GetLX(), ly = w.GetLY();
  // A result that is not finite is no element of the contour.
  auto store = [&] {
    for (double v : {xi, yi, xf, yf, xc, yc, r})
      if (!std::isfinite(v)) return false;
    StoreSolvedValues(w, xi, yi, xf, yf, xm, ym, xc, yc, r, g, a, lx, ly);
    return true;
  };
  switch (w.GetType()) {
    case kLine:
      if (IsLengthOnlyLine(e)) return true;
      if (!SolveLine(profile, position, xi, xf, yi, yf, a, lx)) return false;
      if (e.GetIsSetA() && !e.GetIsSetLX()) {
        const bool end = e.GetIsSetXF() && e.GetIsSetYF();
        xi = end ? e.GetXF() : e.GetXI();
        yi = end ? e.GetYF() : e.GetYI();
      }
      return store();
    case kArc: {
      if (IsChainedArc(e)) return true;
      const int32_t result = SolveArc(e, xi, xf, yi, yf, r, g, xc, yc, xm, ym, nullptr);
      if (result == 2) {
        xi = xf = xc + r;
        yi = yf = yc;
      } else if (result != 1) {
        return false;
      }
      return store();
    }
    case kConnection:
      if (SolveConnection(profile, position, xi, xf, yi, yf, r, g, xc, yc) != 1) return false;
      return store();
    case kChamfer:
      if (!SolveChamfer(profile, position, xi, xf, yi, yf, a, lx, ly)) return false;
      return store();
    case kTangent:
      if (!SolveTangent(profile, position, xi, xf, yi, yf)) return false;
      // A tangent's end is also kept in its centre, where its neighbours read it.
      xc = xf;
      yc = yf;
      return store();
    default:
      return false;
  }
}

const CadElement* ProfileSolver::NextElement(const CadProfile& profile, size_t position) {
  const auto& list = profile.Elements();
  if (list.empty() || position + 1 >= list.size()) return nullptr;
  return list[position + 1].get();
}

void ProfileSolver::JoinToPrevious(CadElement& w, CadElement* last) {
  if (!last) return;
  switch (w.GetType()) {
    case kLine:
      if (last->GetType() == kTangent) {
        SetStart(w, last->GetXC(), last->GetYC());
      } else if (last->GetType() >= kLine && last->GetType() <= kChamfer) {
        SetStart(w, last->GetXF(), last->GetYF());
      }
      break;
    case kArc:
    case kTangent:
      SetStart(w, last->GetXF(), last->GetYF());
      break;
    case kConnection:
    case kChamfer:
      // The element before is trimmed to where the fillet or chamfer begins.
      SetEnd(*last, w.GetXI(), w.GetYI());
      break;
    default:
      break;
  }
}

void ProfileSolver::RestoreInputFlags(const CadElement& e, CadElement& w) {
  if (e.GetType() == kArc) {
    w.SetIsSetXI(e.GetIsSetXI());
    w.SetIsSetYI(e.GetIsSetYI());
    w.SetIsSetXF(e.GetIsSetXF());
    w.SetIsSetYF(e.GetIsSetYF());
    w.SetIsSetXM(e.GetIsSetXM());
    w.SetIsSetYM(e.GetIsSetYM());
    w.SetIsSetXC(e.GetIsSetXC());
    w.SetIsSetYC(e.GetIsSetYC());
    w.SetIsSetR(e.GetIsSetR());
    w.SetIsSetG23(e.GetIsSetG23());
    w.SetIsSetA(e.GetIsSetA());
    w.SetIsSetLX(e.GetIsSetLX());
    w.SetIsSetLY(e.GetIsSetLY());
  } else if (IsLengthOnlyLine(e)) {
    w.SetIsSetXI(e.GetIsSetXI());
    w.SetIsSetXF(e.GetIsSetXF());
    w.SetIsSetYI(e.GetIsSetYI());
    w.SetIsSetYF(e.GetIsSetYF());
    w.SetIsSetA(e.GetIsSetA());
    w.SetIsSetLX(e.GetIsSetLX());
  }
}

bool ProfileSolver::CompleteWithPrevious(const CadElement* q, CadElement& w) const {
  if (!q || q->GetId() == w.GetId()) return false;
  if (q->GetType() == kLine && w.GetType() == kLine) return false;
  auto lineOrArc = [](const CadElement& e) { return e.GetType() == kLine || e.GetType() == kArc; };
  if (!lineOrArc(*q) || !lineOrArc(w)) return false;
  return ContinueTangent(*q, w);
}

bool ProfileSolver::ContinueTangent(const CadElement& q, CadElement& w) const {
  double cx = 0, cy = 0, ex = 0, ey = 0;
  if (q.GetType() == kLine && IsChainedArc(w)) {
    double xi = q.GetXI(), xf = q.GetXF(), yi = q.GetYI(), yf = q.GetYF(), a = q.GetA(),
           lx = q.GetLX();
    CompleteLinePoints(q, xi, xf, yi, yf, a, lx);
    MATH_Module::TangentArc(xi, yi, xf, yf, DirectionFactor(w.GetG23()), w.GetR(),
                            Rad(w.GetA()), cx, cy, ex, ey);
    SetStart(w, xf, yf);
  } else if (q.GetType() == kArc && IsLengthOnlyLine(w)) {
    MATH_Module::PerpendicularPoint(q.GetXC(), q.GetYC(), DirectionFactor(q.GetG23()), q.GetXF(),
                                    q.GetYF(), w.GetLX(), ex, ey);
    SetStart(w, q.GetXF(), q.GetYF());
    SetEnd(w, ex, ey);
    return true;
  } else if (q.GetType() == kArc && IsChainedArc(w)) {
    MATH_Module::TangentArcFromRadial(q.GetXC(), q.GetYC(), DirectionFactor(q.GetG23()),
                                      q.GetXF(), q.GetYF(), DirectionFactor(w.GetG23()),
                                      w.GetR(), Rad(w.GetA()), cx, cy, ex, ey);
    SetStart(w, q.GetXF(), q.GetYF());
  } else {
    return false;
  }
  w.SetXC(cx, 1);
  w.SetYC(cy, 1);
  SetEnd(w, ex, ey);
  return true;
}

bool ProfileSolver::CompleteWithNext(CadElement& w, const CadElement* n,
                                     const CadProfile& profile) {
  if (!n || n->GetId() == w.GetId()) return false;
  return IntersectWithNext(w, *n, profile);
}

void ProfileSolver::OrderSolutions(const CadElement& w, double& x0, double& y0, double& x1,
                                   double& y1) {
  if (!w.GetIsSetXF() || !w.GetIsSetYF()) return;
  const double d0 = std::hypot(x0 - w.GetXF(), y0 - w.GetYF());
  const double d1 = std::hypot(x1 - w.GetXF(), y1 - w.GetYF());
  if (std::fabs(d0 - d1) > kJoin && d0 >= d1) SwapPoints(x0, y0, x1, y1);
}

bool ProfileSolver::IntersectWithNext(CadElement& w, const CadElement& n,
                                      const CadProfile& profile) {
  if (w.GetIsSetXF() && w.GetIsSetYF() && n.GetIsSetXI() && n.GetIsSetYI() &&
      !w.GetIsChangeSolution() && std::fabs(w.GetXF() - n.GetXI()) <= kJoin + 1e-9 &&
      std::fabs(w.GetYF() - n.GetYI()) <= kJoin + 1e-9)
    return false;
  auto solvedOr = [&](const CadElement& e) -> CadElement {
    const int32_t i = profile.IndexOfSolved(e.GetId());
    return i < 0 ? e : profile.Solved()[static_cast<size_t>(i)];
  };
  auto completedLine = [&](const CadElement& e) -> CadElement {
    CadElement c = e;
    double xi = c.GetXI(), xf = c.GetXF(), yi = c.GetYI(), yf = c.GetYF(), a = c.GetA(),
           lx = c.GetLX();
    CompleteLinePoints(e, xi, xf, yi, yf, a, lx);
    c.SetXI(xi, 0);
    c.SetXF(xf, 0);
    c.SetYI(yi, 0);
    c.SetYF(yf, 0);
    return c;
  };
  // The next arc solved on its own; a full circle gets a start and an end on it.
  auto solvedArc = [&](const CadElement& e, bool startRight, CadElement* out) {
    *out = e;
    double xi = e.GetXI(), xf = e.GetXF(), yi = e.GetYI(), yf = e.GetYF(), r = e.GetR(),
           g = e.GetG23(), xc = e.GetXC(), yc = e.GetYC(), xm = e.GetXM(), ym = e.GetYM();
    const int32_t result = SolveArc(e, xi, xf, yi, yf, r, g, xc, yc, xm, ym, nullptr);
    if (result == 2) {
      xi = startRight ? xc + r : xc - r;
      xf = startRight ? xc - r : xc + r;
      yi = yf = yc;
    }
    out->SetXI(xi, 0);
    out->SetYI(yi, 0);
    out->SetXF(xf, 0);
    out->SetYF(yf, 0);
    out->SetXC(xc, 0);
    out->SetYC(yc, 0);
    return result;
  };
  const bool wLine = w.GetType() == kLine || w.GetType() == kTangent;
  const bool nLine = n.GetType() == kLine || n.GetType() == kTangent;
  bool has0 = false, has1 = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // The element ends at the point; a tangent's end is its centre too.
  auto endAt = [&](double x, double y) {
    SetEnd(w, x, y);
    if (w.GetType() == kTangent) {
      w.SetXC(x, 1);
      w.SetYC(y, 1);
    }
  };
  // Both solutions of the segment's line with the arc's circle.
  auto segmentCircle = [&](const Seg& s, const CadElement& c) {
    has0 = m_Geom.IntersectSegmentCircle(1, s.x1, s.y1, s.x2, s.y2, c.GetXI(), c.GetYI(), c.GetXC(),
                                         c.GetYC(), &x0, &y0) == 0;
    has1 = m_Geom.IntersectSegmentCircle(-1, s.x1, s.y1, s.x2, s.y2, c.GetXI(), c.GetYI(),
                                         c.GetXC(), c.GetYC(), &x1, &y1) == 0;
  };
  if (wLine && nLine) {
    if (IsEndPointOnlyLine(n)) return false;
    const Seg ns = LineSegment(n.GetType() == kLine ? completedLine(n) : n);
    const Seg cs = LineSegment(IsLengthOnlyLine(w) ? solvedOr(w) : w);
    double x = 0, y = 0;
    if (m_Geom.IntersectSegments(cs.x1, cs.y1, cs.x2, cs.y2, ns.x1, ns.y1, ns.x2, ns.y2, &x, &y) !=
        0)
      return false;
    endAt(x, y);
    return true;
  }
  if (wLine && n.GetType() == kArc) {
    if (IsChainedArc(n)) return false;
    CadElement c;
    const int32_t result = solvedArc(n, true, &c);
    if (result != 1 && result != 2) return false;
    if (w.GetType() == kTangent && !w.GetIsSetXF()) return false;
    const Seg s = LineSegment(w);
    if (result == 2) {
      double sx = c.GetXI(), sy = c.GetYI(), ex = c.GetXF(), ey = c.GetYF();
      SwapPoints(sx, sy, ex, ey);
      c.SetXI(sx, 0);
      c.SetYI(sy, 0);
    }
    segmentCircle(s, c);
  } else if (w.GetType() == kArc && nLine) {
    CadElement ne = (IsLengthOnlyLine(n) || IsEndPointOnlyLine(n)) ? solvedOr(n)
                    : n.GetType() == kLine                         ? completedLine(n)
                                                                   : n;
    const CadElement c = IsChainedArc(w) ? solvedOr(w) : w;
    const Seg s = LineSegment(ne);
    segmentCircle(s, c);
    if (has0 && has1) OrderSolutions(w, x0, y0, x1, y1);
  } else if (w.GetType() == kArc && n.GetType() == kArc) {
    if (IsChainedArc(n)) return false;
    CadElement b;
    const int32_t result = solvedArc(n, false, &b);
    if (result != 1 && result != 2) return false;
    has0 = m_Geom.IntersectCircles(1, w.GetXI(), w.GetYI(), w.GetXC(), w.GetYC(), b.GetXI(),
                                   b.GetYI(), b.GetXC(), b.GetYC(), &x0, &y0) == 0;
    has1 = m_Geom.IntersectCircles(-1, w.GetXI(), w.GetYI(), w.GetXC(), w.GetYC(), b.GetXI(),
                                   b.GetYI(), b.GetXC(), b.GetYC(), &x1, &y1) == 0;
    if (has0 && has1) OrderSolutions(w, x0, y0, x1, y1);
  } else {
    return false;
  }
  double x = 0, y = 0;
  if (w.GetSoluzInter() == 0 && has0) {
    x = x0, y = y0;
  } else if (w.GetSoluzInter() == 1 && has1) {
    x = x1, y = y1;
  } else {
    return false;
  }
  endAt(x, y);
  return true;
}

}  // namespace cad
