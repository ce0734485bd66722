// G277 arc swell: an arc between two cylindrical stretches, carried whole towards its place in
// roughing passes, then finishing and spark-out passes; the nose radius and flat width are
// compensated here with the channel's corner and circle geometry.
#include <cmath>

#include "core/MATH_Module.h"
#include "cycles/common/CycleSteps.h"
#include "cycles/turning/TurningCycleEntries.h"
#include "cycles/turning/TurningFrame.h"
#include "geometry/constructions/GeomHelper.h"

namespace {

// Checks the block, then runs roughing and finishing through one pass loop, with their own tool,
// step and depth. Validate sets the lengths and signs for the whole block; Phase takes the tool
// and has Profile work out the tool centre's path for that tool's nose and flat. Every pass shifts
// this path in X by the depth d, so Profile has to run after the tool is taken and before the
// first cut. Tool and geometry faults found by then end the cycle first and are reported
// afterwards.
constexpr const char* kForm = "aaaaaaaaFSaTDFSaTDFSa";

struct Pt {
  double z = 0.0;
  double x = 0.0;
};

class ArcSwell : LatheCycle {
 public:
  explicit ArcSwell(const cyc::CycleSteps& st) : LatheCycle(st) {}
  int32_t Run();

 private:
  int32_t Validate();
  // 0 go on, -1 through the end sequence, else a late fault's result.
  int32_t Phase(bool finishing);
  int32_t Profile(double x0, double r, double h, double L);
  bool Circle(Pt p, Pt q, Pt s, Pt* c, double* radius = nullptr) {
    double rr = 0.0;
    if (m_Geom.CircleFromThreePoints(p.z, p.x, q.z, q.x, s.z, s.x, &rr, &c->z, &c->x) != 0)
      return false;
    if (radius) *radius = rr;
    return true;
  }
  bool Corner(int32_t side, double r, Pt p, Pt q, Pt s, Pt c, double d, Pt* out) {
    using P = cyc::CycleChannel::PlanePoint;
    return m_Ch.RadiusCompArcCorner(0, side, r, P{p.z, p.x}, P{q.z, q.x}, P{s.z, s.x},
                                           P{s.z, s.x}, P{c.z, c.x}, d, out->z, out->x) == 0;
  }
  bool Arc(Pt end, Pt centre, double dir, double shift, double feed);
  bool Pass(bool forward, double d, double feed);

  GeomHelper m_Geom;
  double m_Xi = 0.0, m_Xp = 0.0, m_Zc = 0.0, m_W = 0.0;
  double m_Z1 = 0.0, m_Z2 = 0.0, m_Fz = 0.0;
  double m_RoughStep = 0.0, m_FinishStep = 0.0, m_Xe = 0.0;
  int32_t m_Spf = 0;
  // The first four are signs, 1 or -1, so one set of formulas serves both material sides, dip and
  // bulge, and both travel directions. m_Le and m_Lx are the straight lengths in travel order,
  // entry first.
  double m_S = 1.0, m_K = 1.0, m_E = 1.0, m_A = 1.0, m_Le = 0.0, m_Lx = 0.0;
  int32_t m_G = 42, m_G2 = 41;
  // The phase's profile.
  Pt m_PA, m_PB, m_C, m_M1, m_M2, m_C1, m_C2;
  double m_Zent = 0.0, m_Zex = 0.0, m_StartX = 0.0;
};

int32_t ArcSwell::Run() {
  int32_t r = 0;
  if (!Checked(Validate(), r)) return r;
  double half = m_W / 2.0;
  Pt c;
  // Xp and W are positive after Validate, so the three points cannot lie on one line. W = 20 and
  // Xp = 5 give the radius (10 * 10 + 5 * 5) / (2 * 5) = 12.5.
  if (!Circle({m_Zc - half, m_Xi}, {m_Zc, m_Xi - m_K * m_S * m_Xp}, {m_Zc + half, m_Xi}, &c))
    return m_F.Fail(0, 4);
  m_F.MarkCycleStart({{m_Zc + half + m_Z1, m_Xi},
                      {m_Zc + half, m_Xi},
                      {m_Zc - half, m_Xi, m_K * m_S == 1.0 ? 2 : 3, c.z, c.x},
                      {m_Zc - half - m_Z2, m_Xi}},
                     2.0 * m_Ch.GetRadiusCompensation(m_F.X()));
  if (!RunUsablePhases([this](bool finishing) { return Phase(finishing); }, r)) return r;
  if (!m_F.Rapid(m_F.X(), m_Xs) || !m_F.Rapid(m_F.Z(), m_Zs)) return m_F.End();
  return m_F.End();
}

int32_t ArcSwell::Validate() {
  int32_t n = m_F.WordCount();
  // Word 0 counts too: 22 words end at index 21, and 24 add the spark-out count at 22 and the
  // finishing step at 23. One of the two alone is refused.
  if (n != 22 && n != 24) return m_F.Fail(0, 3);
  if (int32_t r = m_F.CheckForm(kForm, {"1", "12", "12", "12", "123", "123"})) return r;
  const TurningFrame& f = m_F;
  m_Xi = f.Value(1);
  m_Xp = f.Value(2);
  m_Zc = f.Value(3);
  m_W = f.Value(4);
  m_Xs = f.Value(5);
  m_Zs = f.Value(6);
  m_Z1 = f.Value(7);
  m_Z2 = f.Value(8);
  m_Fz = f.Value(9);
  m_SMax = f.Value(10);
  m_Reference = f.Value(11);
  if (m_Xp <= 0.0) return m_F.Fail(2, 4);
  if (m_W <= 0.0) return m_F.Fail(4, 4);
  if (m_Z1 < 0.0) return m_F.Fail(7, 4);
  if (m_Z2 < 0.0) return m_F.Fail(8, 4);
  if (m_SMax < 0.0) return m_F.Fail(10, 4);
  if (m_SMax > 0.0 && (f.Gen88() & gen::kIsoFromTarget) == 0 && m_Reference <= 0.0)
    return m_F.Fail(11, 4);
  m_Rough = f.ReadGroup(12);
  m_RoughStep = f.Value(16);
  if (m_RoughStep <= 0.0) return m_F.Fail(16, 4);
  m_Finish = f.ReadGroup(17);
  m_Xe = f.Value(21);
  // Xe, SPF and the finishing step report their places on the form's last row.
  if (m_Xe < 0.0) return m_F.Fail(23, 4);
  m_FinishStep = m_RoughStep;
  if (n == 24) {
    m_Spf = f.Int(22);
    if (m_Spf < 0) return m_F.Fail(21, 4);
    m_FinishStep = f.Value(23);
    if (m_FinishStep < 0.0) return m_F.Fail(22, 4);
    // A zero step passes only with finishing T and D both 0; otherwise the pass loop could not
    // advance to a positive Xe.
    if (m_FinishStep == 0.0 && (f.Int(17) != 0 || f.Int(18) != 0)) return m_F.Fail(22, 4);
  }
  // Doubled by the X axis's own machine axis, as every other axis parameter is read.
  m_RoughStep = f.PassDepth(f.X(), m_RoughStep);
  m_F.AddIncremental({&m_Xi}, {&m_Zc});
  m_S = f.Digit(2) == 1 ? 1.0 : -1.0;
  m_K = f.Digit(4) == 1 ? 1.0 : -1.0;
  // Digit 7 is not among the six digits checked above: anything but 2 means travel from high Z to
  // low Z.
  m_E = f.Digit(7) == 2 ? -1.0 : 1.0;
  m_A = m_E * m_K * m_S;
  m_Le = m_E > 0.0 ? m_Z1 : m_Z2;
  m_Lx = m_E > 0.0 ? m_Z2 : m_Z1;
  m_G = m_S * m_E > 0.0 ? 42 : 41;
  m_G2 = m_G == 42 ? 41 : 42;
  return m_F.CheckGroups(m_Rough, 12, m_Finish, 17);
}

// Works at depth 0: x0 is the X of the cylinders, r the nose radius, h half the flat between the
// noses, L an extension of the corner lines.
int32_t ArcSwell::Profile(double x0, double r, double h, double L) {
  const double e = m_E, s = m_S, half = m_W / 2.0;
  m_Zent = m_Zc + e * (half + m_Le);
  m_Zex = m_Zc - e * (half + m_Lx);
  double zent = m_Zent, zex = m_Zex;
  if (m_K > 0.0) {
    if (r == 0.0) {
      m_PA = {m_Zc + e * (half - h), x0};
      m_PB = {m_Zc - e * (half - h), x0};
      if (!Circle(m_PA, {m_Zc, x0 - s * m_Xp}, m_PB, &m_C)) return m_F.Fail(0, 4);
      m_StartX = x0;
    } else {
      Pt cp, a1, b1;
      if (!Circle({m_Zc + e * half, x0}, {m_Zc, x0 - s * m_Xp}, {m_Zc - e * half, x0}, &cp))
        return m_F.Fail(0, 4);
      // The exit corner is taken as if the tool came from the far end, so side and arc sense are
      // both turned round. L keeps the line from shrinking to a point when the straight length is
      // 0.
      if (!Corner(m_G, r, {zent + e * L, x0}, {m_Zc + e * half, x0}, {m_Zc + e * half, x0}, cp,
                  m_A, &a1) ||
          !Corner(m_G2, r, {zex - e * L, x0}, {m_Zc - e * half, x0}, {m_Zc - e * half, x0}, cp,
                  -m_A, &b1))
        return m_F.Fail(0, 3);
      m_PA = {a1.z - e * h, a1.x};
      m_PB = {b1.z + e * h, b1.x};
      // At mid-arc the nose centre stays r off the floor: x0 = 55.5, Xp = 5, r = 0.8 and m_S = 1
      // give 51.3, not 50.5.
      if (!Circle(m_PA, {m_Zc, x0 - s * (m_Xp - r)}, m_PB, &m_C)) return m_F.Fail(0, 4);
      m_StartX = m_PA.x;
    }
  } else {
    // A flat crosses the bulge with two arcs and a straight piece between: at q1 its leading end
    // reaches the middle Zc, at q2, 2h further on, its trailing end does. Each arc therefore has
    // its own circle.
    Pt p1{m_Zc + e * (half + h), x0}, p2{m_Zc - e * (half + h), x0};
    Pt q1{m_Zc + e * h, x0 + s * m_Xp}, q2{m_Zc - e * h, x0 + s * m_Xp};
    if (r == 0.0) {
      m_PA = p1;
      m_PB = p2;
      m_M1 = q1;
      m_M2 = q2;
      if (!Circle(p1, q1, p2, &m_C1) || !Circle(p1, q2, p2, &m_C2)) return m_F.Fail(0, 4);
      m_StartX = x0;
    } else {
      Pt cp1, cp2;
      double r1 = 0.0, r2 = 0.0;
      if (!Circle(p1, q1, p2, &cp1, &r1)) return m_F.Fail(0, 4);
      if (!Corner(m_G, r, {zent + e * L, x0}, {m_Zc + e * half, x0}, p1, cp1, m_A, &m_PA) ||
          !Corner(m_G2, r, {zex - e * L, x0 + s * m_Xp}, {m_Zc - e * half, x0 + s * m_Xp}, q1,
                  cp1, -m_A, &m_M1))
        return m_F.Fail(0, 3);
      MATH_Module::ArcCenterFromRadius(m_PA.z, m_PA.x, m_M1.z, m_M1.x, r1, m_A, m_C1.z, m_C1.x);
      if (!Circle(p1, q2, p2, &cp2, &r2)) return m_F.Fail(0, 4);
      if (!Corner(m_G2, r, {zex - e * L, x0}, {m_Zc - e * (half - h), x0}, p2, cp2, -m_A, &m_PB) ||
          !Corner(m_G2, r, {zex - e * L, x0 + s * m_Xp}, {m_Zc - e * half, x0 + s * m_Xp}, q2,
                  cp2, -m_A, &m_M2))
        return m_F.Fail(0, 3);
      MATH_Module::ArcCenterFromRadius(m_M2.z, m_M2.x, m_PB.z, m_PB.x, r2, m_A, m_C2.z, m_C2.x);
      m_StartX = m_PA.x;
    }
  }
  if (r == 0.0) {
    if (m_Le == 0.0) m_Zent = m_PA.z;
    if (m_Lx == 0.0) m_Zex = m_PB.z;
  } else {
    // The stretch is cut by h so that the outer nose centre stands at its end: Zc = 100, W = 20,
    // m_Le = 5, h = 1.2 and m_E = 1 give 113.8, not 115.
    m_Zent = m_Le != 0.0 ? m_Zent - e * h : m_PA.z;
    m_Zex = m_Lx != 0.0 ? m_Zex + e * h : m_PB.z;
  }
  return 0;
}

// The shift goes to end and centre alike, so the radius stays the same at every depth. Both axes
// are waited for before the next move.
bool ArcSwell::Arc(Pt end, Pt centre, double dir, double shift, double feed) {
  m_Ch.MoveArc(m_F.Z(), m_F.X(), feed, m_Ch.GetWorkRamp(), end.z, end.x + shift, centre.z,
               centre.x + shift, dir > 0.0 ? 1 : -1, -1, 0.0);
  return m_F.Wait(m_F.Z(), 0) && m_F.Wait(m_F.X(), 0) && m_F.WaitStart();
}

// One run along the profile at depth d; a return run mirrors the forward one, so the move onto
// the arc is guarded by the exit length and the move off it by the entry length.
bool ArcSwell::Pass(bool forward, double d, double feed) {
  double shift = -m_S * d;
  int32_t z = m_F.Z();
  if (forward) {
    if (m_Le != 0.0 && !m_F.Work(z, m_PA.z, feed, 0)) return false;
    if (m_K > 0.0) {
      if (!Arc(m_PB, m_C, m_A, shift, feed)) return false;
    } else if (!Arc(m_M1, m_C1, m_A, shift, feed) || !m_F.Work(z, m_M2.z, feed, 0) ||
               !Arc(m_PB, m_C2, m_A, shift, feed)) {
      return false;
    }
    return m_Lx == 0.0 || m_F.Work(z, m_Zex, feed, 1);
  }
  if (m_Lx != 0.0 && !m_F.Work(z, m_PB.z, feed, 0)) return false;
  if (m_K > 0.0) {
    if (!Arc({m_PA.z, m_PB.x}, m_C, -m_A, shift, feed)) return false;
  } else if (!Arc(m_M2, m_C2, -m_A, shift, feed) || !m_F.Work(z, m_M1.z, feed, 0) ||
             !Arc(m_PA, m_C1, -m_A, shift, feed)) {
    return false;
  }
  return m_Le == 0.0 || m_F.Work(z, m_Zent, feed, 1);
}

int32_t ArcSwell::Phase(bool finishing) {
  const ToolGroup& tool = finishing ? m_Finish : m_Rough;
  double step = finishing ? m_FinishStep : m_RoughStep;
  double total = finishing ? m_Xe : m_Xp;
  // Roughing ends Xe off the final size, where finishing begins: Xi = 50, Xp = 5, Xe = 0.5 and m_S
  // = 1 take roughing from 55.5 to 50.5 and finishing on to 50.
  double x0 = finishing ? m_Xi + m_S * m_Xe : m_Xi + m_S * (m_Xe + m_Xp);
  double lift = finishing ? m_Xp : 0.0;
  if (!m_F.TakePhaseTool(tool, m_Finish, true, m_Xs, m_Zs, m_F.Digit(2)) ||
      !m_F.ApproachSafety(m_Xs, m_Zs))
    return -1;
  double r = m_Ch.GetRadiusCompensation(m_F.X()), w = m_Ch.GetCurrentToolWidth();
  if (!m_F.SpindleAndCoolant(m_F.SpeedOf(tool), m_SMax, m_Reference, m_F.Digit(6),
                             m_F.Digit(5)))
    return -1;
  if (!m_F.Rapid(m_F.X(), m_Xs) || !m_F.Rapid(m_F.Z(), m_Zs)) return -1;
  // Tool, circle and corner faults: the cycle ends cleanly, then reports.
  if (r < 0.0 || w < 0.0) {
    m_F.End();
    return m_F.Fail(12, 4);
  }
  // A width of 4 with r = 0.8 leaves a half flat of 1.2; a width of 0 or below 2r counts as no
  // flat.
  double h = w > 0.0 && w - 2.0 * r >= 0.0 ? (w - 2.0 * r) / 2.0 : 0.0;
  double L = 10.0 + std::trunc(10.0 * w);
  if (int32_t p = Profile(x0, r, h, L)) {
    m_F.End();
    return p;
  }
  double feed = m_F.FeedOf(tool);
  double infeed = m_Fz <= 0.0 ? m_Ch.GetProgrammedFeed() : m_Fz;
  double c = m_F.Safety();
  if (!m_F.Rapid(m_F.Z(), m_Zent) || !m_F.Rapid(m_F.X(), x0 + m_S * (c + r)) ||
      !m_F.Work(m_F.Z(), m_Zent, feed, 1))
    return -1;
  double d = 0.0;
  bool forward = true, alternate = m_F.Digit(3) == 2;
  int32_t sparks = 0;
  for (;;) {
    d += step;
    // The clamp makes d equal total exactly, which the last-pass test below relies on: step 2 and
    // total 5 give 2, 4, 5. A total of 0 still gives one pass.
    if (d > total) d = total;
    m_F.BeginPass();
    if (!m_F.Work(m_F.X(), m_StartX - m_S * d, infeed, 0) || !Pass(forward, d, feed)) return -1;
    m_F.EndPass();
    // Alternate passes feed in where they stand and cut back. One-way passes lift, return to the
    // entry and stop c short of the depth just cut, so the next infeed covers c plus the step.
    if (alternate) {
      forward = !forward;
    } else if (!m_F.Rapid(m_F.X(), m_StartX + m_S * (c + lift)) ||
               !m_F.Rapid(m_F.Z(), m_Zent) || !m_F.Rapid(m_F.X(), m_StartX - m_S * (d - c))) {
      return -1;
    }
    if (d != total) continue;
    // The clamp undoes the step added for a repeat, so m_Spf = 2 means two more passes at full
    // depth.
    if (finishing && sparks < m_Spf) {
      ++sparks;
      continue;
    }
    if (alternate && !m_F.Rapid(m_F.X(), m_Xs)) return -1;
    return 0;
  }
}

}  // namespace

int32_t Cycle_G277_ArcSwell(cyc::CycleSteps& st) { return ArcSwell(st).Run(); }
