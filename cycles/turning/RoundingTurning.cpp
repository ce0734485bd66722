// G264 rounding: roughing passes that each end on the rounding offset by the nose radius and the
// allowance, then the compensated arc once with the finishing tool.
#include "cycles/turning/RoundingTurning.h"

#include <cmath>

#include "cycles/common/CycleSteps.h"
#include "cycles/turning/TurningCycleEntries.h"
#include "cycles/turning/TurningFrame.h"
#include "geometry/constructions/GeomHelper.h"

// Cuts a rounding between two points in longitudinal or facing passes, then follows its arc with
// the finishing tool. Validation derives direction signs, the arc centre and compensation codes
// from the end points; each phase then computes compensated start and end points, which the pass
// methods use both as limits and as points on the offset circle. Phase set-up must therefore come
// before the passes. The free function decides which of two crossings is taken, for the end points
// and for the pass levels alike, so a change to it moves both.
int32_t SelectArcIntersection(int32_t arcSide, int32_t axisSelector, double sX, double sZ,
                              double x1, double z1, double x2, double z2) {
  double k = arcSide == 2 ? -1.0 : 1.0;
  double s = axisSelector == 1 ? sZ : sX;
  if (std::fabs(s) != 1.0) return 1;
  double c1 = axisSelector == 1 ? z1 : x1, c2 = axisSelector == 1 ? z2 : x2;
  // With selector 1, sZ -1 and arcSide 2 the product is 1 and the smaller Z wins: of -12 and -28
  // the second is taken. Equal coordinates yield 1 here and 2 on the other branch.
  if (s * k > 0.0) return c1 <= c2 ? 1 : 2;
  return c1 > c2 ? 1 : 2;
}

namespace {

// Xi Zi Xf Zf Xs Zs dZ R SMAX XSc | T D F S | dX | T D F S | Xe
constexpr const char* kForm = "aaaaaaaRSaTDFSaTDFSa";

using P = cyc::CycleChannel::PlanePoint;  // x: Z, y: X

class Rounding : LatheCycle {
 public:
  explicit Rounding(const cyc::CycleSteps& st) : LatheCycle(st) {}
  int32_t Run();

 private:
  int32_t Validate();
  int32_t CheckValues();
  // 0 go on, 1 restart as finishing, 2 the cycle ends, 3 no compensated corner.
  int32_t SetUp(bool finishing);
  // The compensated point of one end; false when there is none.
  bool Corner(int32_t code, double r, P l0, P l1, P arcPoint, P other, double direction,
              int32_t selector, P& out) const;
  // Where the line l0-l1 meets the offset circle.
  bool OnCircle(P l0, P l1, int32_t selector, P& out) const;
  // 0 done, 2 the cycle ends, 3 no intersection.
  int32_t Longitudinal();
  int32_t Facing();
  bool Finishing();
  bool Arc(P to, double direction);

  double m_Xi = 0.0, m_Zi = 0.0, m_Xf = 0.0, m_Zf = 0.0;
  double m_Chip = 0.0, m_R = 0.0, m_Depth = 0.0, m_Xe = 0.0;
  // m_SZ and m_SX are the directions in which the passes advance, m_K carries the arc side of
  // digit 5, and m_A is the arc's direction from start to end.
  double m_SZ = 1.0, m_SX = 1.0, m_K = 1.0, m_A = 1.0;
  P m_C;
  int32_t m_StartCode = 41, m_EndCode = 42;
  // The phase.
  const ToolGroup* m_Tool = nullptr;
  double m_Feed = 0.0;
  P m_Start, m_End;  // compensated start and end points
  // X where the phase begins and X where it ends. Roughing steps from the end point to the start
  // point and finishing goes the other way, so SetUp swaps them.
  double m_Xa = 0.0, m_Xb = 0.0;
};

int32_t Rounding::Run() {
  int32_t r = 0;
  if (!Checked(Validate(), r)) return r;
  m_F.MarkCycleStart({{m_Zi, m_Xi}, {m_Zf, m_Xf, m_A > 0.0 ? 2 : 3, m_C.x, m_C.y}});
  auto setUp = [this](bool finishing) { return SetUp(finishing); };
  auto pass = [this](bool finishing) {
    return finishing ? (Finishing() ? 0 : 2) : (m_F.Digit(4) == 2 ? Facing() : Longitudinal());
  };
  if (!RunPhases(setUp, pass, false, r)) return r;
  double q = m_F.Safety();
  // Because of that swap either choice below leaves from the X of the compensated end point,
  // unless a resume has changed m_Xa.
  bool roughOnly = !m_Finish.Usable();
  if (m_F.Wait(m_F.X(), 1))
    m_F.LeaveTo((roughOnly ? m_Xa : m_Xb) - q * m_SX, m_Start.x - q * m_SZ, m_Xs, m_Zs);
  return m_F.End();
}

int32_t Rounding::Validate() {
  if (m_F.WordCount() != 21) return m_F.Fail(0, 3);
  if (int32_t r = m_F.CheckForm(kForm, {"1", "12", "12", "12", "12", "12", "12", "123", "123"}))
    return r;
  if (int32_t r = CheckValues()) return r;
  m_F.AddIncremental({&m_Xi, &m_Xf}, {&m_Zi, &m_Zf});
  // From X 60, Z 0 to X 40, Z -20 with digit 5 at 1, m_SZ is -1 and m_SX, m_K and m_A are 1; the
  // start code is 41 and the end code 42.
  m_SZ = m_Zf > m_Zi ? 1.0 : -1.0;
  m_SX = m_Xf < m_Xi ? 1.0 : -1.0;
  m_K = m_F.Digit(5) == 2 ? -1.0 : 1.0;
  m_A = -m_SZ * m_SX * m_K;
  // A chord longer than the diameter has no arc of radius R: refused before anything moves.
  double chord = std::hypot(m_Zf - m_Zi, m_Xf - m_Xi);
  if (chord > 2.0 * m_R) return m_F.Fail(8, 4);
  GeomHelper geom;
  geom.ArcCentreFromChord(m_Zi, m_Xi, m_Zf, m_Xf, m_SZ * m_K * m_R, &m_C.x, &m_C.y);
  m_StartCode = m_SZ * m_SX > 0.0 ? 42 : 41;
  m_EndCode = m_StartCode == 42 ? 41 : 42;
  return m_F.CheckGroups(m_Rough, 11, m_Finish, 16);
}

int32_t Rounding::CheckValues() {
  const TurningFrame& f = m_F;
  m_Xi = f.Value(1);
  m_Zi = f.Value(2);
  m_Xf = f.Value(3);
  m_Zf = f.Value(4);
  if (m_Xf == m_Xi) return m_F.Fail(1, 4);
  if (m_Zf == m_Zi) return m_F.Fail(2, 4);
  m_Chip = f.Value(7);
  if (f.Digit(7) == 2 && m_Chip <= 0.0) return m_F.Fail(7, 4);
  m_R = f.Value(8);
  if (m_R <= 0.0) return m_F.Fail(8, 4);
  return ReadSpeedAndPhases(9, 15, &m_Depth, &m_Xe);
}

bool Rounding::Corner(int32_t code, double r, P l0, P l1, P arcPoint, P other, double direction,
                      int32_t selector, P& out) const {
  P s1, s2;
  if (m_Ch.RadiusCompArcCorner(1, code, r, l0, l1, arcPoint, other, m_C, direction, s1.x,
                                      s1.y) != 0 ||
      m_Ch.RadiusCompArcCorner(2, code, r, l0, l1, arcPoint, other, m_C, direction, s2.x,
                                      s2.y) != 0)
    return false;
  int32_t pick = SelectArcIntersection(m_F.Digit(5), selector, m_SX, m_SZ, s1.y, s1.x, s2.y, s2.x);
  out = pick == 1 ? s1 : s2;
  return true;
}

bool Rounding::OnCircle(P l0, P l1, int32_t selector, P& out) const {
  // Code 40 with radius 0, because m_Start and m_End already lie on the offset circle; SetUp must
  // have filled them for the current phase.
  return Corner(40, 0.0, l0, l1, m_Start, m_End, m_SZ * m_K, selector, out);
}

int32_t Rounding::SetUp(bool finishing) {
  m_Tool = finishing ? &m_Finish : &m_Rough;
  const bool retract = TurningFrame::PhaseRetracts(finishing, m_Rough, m_Finish);
  if (!m_F.TakePhaseTool(*m_Tool, m_Finish, retract, m_Xs, m_Zs, m_F.Digit(6))) return 2;
  m_Feed = m_F.FeedOf(*m_Tool);
  if (!m_F.ApproachSafety(m_Xs, m_Zs)) return 2;
  double r = m_Ch.GetRadiusCompensation(m_F.X()) + (finishing ? 0.0 : m_Xe);
  P si{m_Zi, m_Xi}, sf{m_Zf, m_Xf};
  // The helper points 1000 away give the neighbouring lines their direction: along Z when the
  // digit is 1, along X otherwise. With m_Zf -20 and m_SZ -1 the end line comes from Z -1020.
  P endLine = m_F.Digit(3) == 1 ? P{m_Zf + 1000.0 * m_SZ, m_Xf} : P{m_Zf, m_Xf - 1000.0 * m_SX};
  P startLine = m_F.Digit(2) == 1 ? P{m_Zi - 1000.0 * m_SZ, m_Xi} : P{m_Zi, m_Xi + 1000.0 * m_SX};
  // The end corner is solved backwards, from the neighbouring line into the arc, so it takes the
  // opposite direction and code to the start corner.
  if (!Corner(m_EndCode, r, endLine, sf, sf, si, -m_A, m_F.Digit(3), m_End)) return 3;
  if (!Corner(m_StartCode, r, startLine, si, si, sf, m_A, m_F.Digit(2), m_Start)) return 3;
  m_Xa = finishing ? m_Start.y : m_End.y;
  m_Xb = finishing ? m_End.y : m_Start.y;
  if (m_F.ResumedPastRoughing(finishing, m_Xb, m_SX, &m_Xa)) return 1;
  return m_F.ToPhaseStart(*m_Tool, m_SMax, m_Reference, m_F.Digit(9), m_F.Digit(8), m_Start.x,
                          m_Xa, m_SZ, m_SX)
             ? 0
             : 2;
}

bool Rounding::Arc(P to, double direction) {
  m_Ch.MoveArc(m_F.Z(), m_F.X(), m_Feed, m_Ch.GetWorkRamp(), to.x, to.y, m_C.x, m_C.y,
               static_cast<int32_t>(direction), -1, 0.0);
  return m_F.Wait(m_F.Z(), 0) && m_F.Wait(m_F.X(), 0) && m_F.WaitStart();
}

// Passes along Z at X levels from Xa to Xb, each ending on the offset circle and climbing it
// back to the previous level.
int32_t Rounding::Longitudinal() {
  const double q = m_F.Safety(), dx = m_Depth;
  const int32_t z = m_F.Z(), x = m_F.X();
  auto onLevel = [&](double level, P& out) {
    return OnCircle(P{m_Start.x - 1000.0 * m_SZ * m_K, level}, P{m_End.x, level}, 1, out);
  };
  double level = m_Xa;
  for (;;) {
    m_F.BeginPass();
    // Rapid to the safety distance short of the last level, done when that distance is less than
    // the depth. With depth 3, safety 1, m_SX 1 and last level 43, the tool stands at 40, rapids
    // to 42 and then feeds to 46.
    if (q < dx && !Beyond(level - q * m_SX, m_Xb, m_SX) &&
        (!m_F.Wait(x, 1) || !m_F.Rapid(x, level - q * m_SX)))
      return 2;
    level += dx * m_SX;
    if (Beyond(level, m_Xb, m_SX)) level = m_Xb;
    m_F.SetRemaining(std::fabs(level - m_Xb));
    if (!m_F.Work(x, level, m_Feed, 0)) return 2;
    P p, back;
    if (!onLevel(level, p)) return 3;
    if (m_F.Digit(7) == 2) {
      if (!m_Ch.MoveAxisInPasses(m_Feed, m_Start.x, p.x, z, m_Chip, m_SZ)) return 2;
    } else if (!m_F.Work(z, p.x, m_Feed, 0)) {
      return 2;
    }
    // After a shortened last step this lies behind the level before it: levels 44, 48, 50 with
    // depth 4 give 46, so the arc overlaps the previous pass. It is held at m_Xa, where the phase
    // begins.
    double previous = level - dx * m_SX;
    if (Beyond(m_Xa, previous, m_SX)) previous = m_Xa;
    if (!onLevel(previous, back)) return 3;
    if (!Arc(back, m_A)) return 2;
    if (!m_F.Wait(z, 1) || !m_F.Rapid(z, m_Start.x - q * m_SZ)) return 2;
    m_F.EndPass();
    if (level == m_Xb) return 0;
  }
}

// Passes along X at Z levels from the start to the end point's Z.
int32_t Rounding::Facing() {
  const double q = m_F.Safety(), dz = m_Depth;
  const int32_t z = m_F.Z(), x = m_F.X();
  auto onLevel = [&](double level, P& out) {
    return OnCircle(P{level, m_Xa + 1000.0 * m_SX * m_K}, P{level, m_Xb}, 2, out);
  };
  double level = m_Start.x;
  for (;;) {
    m_F.BeginPass();
    if (q < dz && !Beyond(level - q * m_SZ, m_End.x, m_SZ) &&
        (!m_F.Wait(z, 1) || !m_F.Rapid(z, level - q * m_SZ)))
      return 2;
    level += dz * m_SZ;
    if (Beyond(level, m_End.x, m_SZ)) level = m_End.x;
    m_F.SetRemaining(std::fabs(m_End.x - level));
    if (!m_F.Work(z, level, m_Feed, 0)) return 2;
    P p, back;
    if (!onLevel(level, p)) return 3;
    if (m_F.Digit(7) == 2) {
      if (!m_Ch.MoveAxisInPasses(m_Feed, m_Xa, p.y, x, m_Chip, m_SX)) return 2;
    } else if (!m_F.Work(x, p.y, m_Feed, 0)) {
      return 2;
    }
    double previous = level - dz * m_SZ;
    if (Beyond(m_Start.x, previous, m_SZ)) previous = m_Start.x;
    if (!onLevel(previous, back)) return 3;
    // Levels run from the start point towards the end point here, so climbing back goes against
    // m_A, unlike in Longitudinal.
    if (!Arc(back, -m_A)) return 2;
    if (!m_F.Rapid(x, m_Xa - q * m_SX)) return 2;
    m_F.EndPass();
    if (level == m_End.x) {
      return m_F.Wait(z, 1) && m_F.Rapid(z, m_Start.x - q * m_SZ) ? 0 : 2;
    }
  }
}

bool Rounding::Finishing() {
  m_F.BeginPass();
  // SetUp put m_Start.y in m_Xa for finishing, so these moves reach the compensated start before
  // the arc runs to m_End.
  if (!m_F.Work(m_F.X(), m_Xa, m_Feed, 0) || !m_F.Work(m_F.Z(), m_Start.x, m_Feed, 0) ||
      !Arc(m_End, m_A))
    return false;
  m_F.EndPass();
  return true;
}

}  // namespace

int32_t Cycle_G264_RoundingCylindrical(cyc::CycleSteps& st) { return Rounding(st).Run(); }
