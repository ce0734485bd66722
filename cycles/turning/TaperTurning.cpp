// G262 taper turning: roughing in longitudinal or facing passes that end on the cone offset by
// the nose radius and the allowance, then one finishing cut along the compensated cone.
#include "cycles/turning/TaperTurning.h"

#include <cmath>

#include "core/math/MathPi.h"
#include "core/params/AxisParams.h"
#include "cycles/common/CycleSteps.h"
#include "cycles/turning/TurningCycleEntries.h"
#include "cycles/turning/TurningFrame.h"

// The X difference is the side opposite the angle, so dividing by the sine gives the cone's length
// and the cosine its share in Z. With xi 20, xEnd 10 and 30 degrees the length is 20 and dz 17.32.
// The angle is in radians and must not be 0.
void Cycle_G262_EndZFromAngle(double xi, double zi, double xEnd, double angle, int32_t digit9,
                              double* zEnd) {
  double d = std::fabs(xEnd - xi);
  double h = d / std::sin(angle);
  double dz = std::fabs(std::cos(angle) * h);
  if (digit9 == 1) *zEnd = zi - dz;
  if (digit9 == 2) *zEnd = zi + dz;
}

// Here the Z difference is the adjacent side, so the cosine divides and 90 degrees is excluded. A
// difference of 20 at 30 degrees gives dx 11.55.
void Cycle_G262_EndXFromAngle(double xi, double zi, double zEnd, double angle, int32_t digit9,
                              double* xEnd) {
  double d = std::fabs(zEnd - zi);
  double h = d / std::cos(angle);
  double dx = std::fabs(std::sin(angle) * h);
  if (digit9 == 3) *xEnd = xi + dx;
  if (digit9 == 4) *xEnd = xi - dx;
}

namespace {

// The layouts differ only in words 3 and 4: the end X and Z here, the one given end coordinate and
// the angle in type 2. Word numbers from 5 on therefore serve both.
constexpr const char* kFormType1 = "aaaaaaaSaTDFSaTDFSa";
constexpr const char* kFormType2 = "aaLAaaaSaTDFSaTDFSa";

// SetUp leaves the phase's tool, corners and X limits in members that the pass methods read, so no
// pass method may run before SetUp has answered 0 for its phase.
class TaperTurning : LatheCycle {
 public:
  explicit TaperTurning(const cyc::CycleSteps& st) : LatheCycle(st) {}
  int32_t Run();

 private:
  int32_t Validate();
  int32_t CheckValues();
  int32_t Complete();
  // Set-up of a phase; 0 go on, 1 restart as finishing, 2 the cycle ends, 3 no corner.
  int32_t SetUp(bool finishing);
  bool Longitudinal();
  bool Facing();
  bool Finishing();

  int32_t m_Type = 1;
  double m_Xi = 0.0, m_Zi = 0.0, m_Xf = 0.0, m_Zf = 0.0;
  double m_Chip = 0.0, m_Depth = 0.0, m_Allowance = 0.0;
  double m_Angle = 0.0;  // of the taper, radians
  // m_Sx is the direction of the roughing infeed in X, from the end corner towards the start
  // corner; m_Sz points along Z from start to end. X 10 to 20 with Z 0 to -10 makes both -1.
  double m_Sx = 1.0, m_Sz = 1.0;
  int32_t m_Code = 41;
  // The phase: its tool, its compensated corners S' (z0, x0) and E' (z1, x1), start and final X.
  const ToolGroup* m_Tool = nullptr;
  double m_Z0 = 0.0, m_X0 = 0.0, m_Z1 = 0.0, m_X1 = 0.0, m_StartX = 0.0, m_FinalX = 0.0;
};

int32_t TaperTurning::Run() {
  int32_t r = 0;
  if (!Checked(Validate(), r)) return r;
  m_F.MarkCycleStart({{m_Zi, m_Xi}, {m_Zf, m_Xf}});
  auto setUp = [this](bool finishing) { return SetUp(finishing); };
  auto pass = [this](bool finishing) {
    return (finishing ? Finishing() : (m_F.Digit(4) == 2 ? Facing() : Longitudinal())) ? 0 : 2;
  };
  // Resumed beyond the roughing with nothing to finish: only the retract is left.
  if (!RunPhases(setUp, pass, true, r)) return r;
  // Roughing has its final X at the deepest level. Without a finishing tool the retract is
  // reckoned from the start X, at the end corner, which is the side finishing also leaves from.
  if (!m_Finish.Usable()) m_FinalX = m_StartX;
  double c = m_F.Safety();
  m_F.LeaveTo(m_FinalX - c * m_Sx, m_Z0 - c * m_Sz, m_Xs, m_Zs);
  return m_F.End();
}

int32_t TaperTurning::Validate() {
  m_Type = m_F.Digit(1);
  if (m_Type != 1 && m_Type != 2) return m_F.Fail(0, 3);
  if (m_F.WordCount() != 20) return m_F.Fail(0, 3);
  // Type 2 has a ninth digit: which end coordinate the angle completes.
  const int32_t r =
      m_Type == 1
          ? m_F.CheckForm(kFormType1, {"12", "12", "12", "12", "12", "12", "123", "123"})
          : m_F.CheckForm(kFormType2, {"12", "12", "12", "12", "12", "12", "123", "123", "1234"});
  if (r != 0) return r;
  if (int32_t r = CheckValues()) return r;
  if (int32_t r = Complete()) return r;
  // The checks have ruled out equal coordinates, so the later tangent and cotangent have no zero
  // divisor. atan2 keeps the signs: X 10 to 20 over Z 0 to -10 gives 135 degrees and a cotangent
  // of -1.
  m_Angle = std::atan2(m_Xf - m_Xi, m_Zf - m_Zi);
  m_F.AddIncremental({&m_Xi, &m_Xf}, {&m_Zi, &m_Zf});
  m_Sx = m_Xf < m_Xi ? 1.0 : -1.0;
  m_Sz = m_Zf < m_Zi ? -1.0 : 1.0;
  m_Code = m_Sx == m_Sz ? 42 : 41;
  return m_F.CheckGroups(m_Rough, 10, m_Finish, 15);
}

int32_t TaperTurning::CheckValues() {
  const TurningFrame& f = m_F;
  m_Xi = f.Value(1);
  m_Zi = f.Value(2);
  if (m_Type == 1) {
    m_Xf = f.Value(3);
    m_Zf = f.Value(4);
    if (m_Xf == m_Xi) return m_F.Fail(1, 4);
    if (m_Zf == m_Zi) return m_F.Fail(2, 4);
  } else if (!(f.Value(4) > 0.0 && f.Value(4) < 90.0)) {
    return m_F.Fail(3, 4);
  }
  m_Chip = f.Value(7);
  // The chip length is required only when digit 6 selects cutting in steps; the plain passes do
  // not use it.
  if (f.Digit(6) == 2 && m_Chip <= 0.0) return m_F.Fail(7, 4);
  return ReadSpeedAndPhases(8, 14, &m_Depth, &m_Allowance);
}

// Type 2: the missing end coordinate from the given one and the angle.
int32_t TaperTurning::Complete() {
  if (m_Type != 2) return 0;
  double angle = m_F.Value(4) * MATH_PI / 180.0;
  int32_t d9 = m_F.Digit(9);
  double v = m_F.Value(3);
  auto diameter = [&](int32_t axis) {
    int32_t m = m_Ch.GetMachineAxis(axis);
    return m >= 0 && m < 8 && axp::Int(m, axp::DIAMETER) != 0;
  };
  if (d9 == 1 || d9 == 2) {
    if (diameter(m_F.X())) v /= 2.0;
    m_Xf = v;
    Cycle_G262_EndZFromAngle(m_Xi, m_Zi, m_Xf, angle, d9, &m_Zf);
  } else {
    if (diameter(m_F.Z())) v /= 2.0;
    m_Zf = v;
    Cycle_G262_EndXFromAngle(m_Xi, m_Zi, m_Zf, angle, d9, &m_Xf);
  }
  // If the given end equals the start, the computed difference is 0 as well, so both coordinates
  // coincide and this first check answers.
  if (m_Xf == m_Xi) return m_F.Fail(1, 4);
  if (m_Zf == m_Zi) return m_F.Fail(2, 4);
  return 0;
}

int32_t TaperTurning::SetUp(bool finishing) {
  m_Tool = finishing ? &m_Finish : &m_Rough;
  const bool retract = TurningFrame::PhaseRetracts(finishing, m_Rough, m_Finish);
  if (!m_F.TakePhaseTool(*m_Tool, m_Finish, retract, m_Xs, m_Zs, m_F.Digit(5))) return 2;
  if (!m_F.ApproachSafety(m_Xs, m_Zs)) return 2;
  // Read after the phase's tool has been taken. The allowance simply widens the offset: radius 0.8
  // with allowance 0.5 keeps roughing 1.3 off the cone and finishing 0.8.
  double r = m_Ch.GetRadiusCompensation(m_F.X()) + (finishing ? 0.0 : m_Allowance);
  using P = cyc::CycleChannel::PlanePoint;
  P s{m_Zi, m_Xi}, e{m_Zf, m_Xf};
  P after = m_F.Digit(3) == 1 ? P{m_Zf + 1000.0 * m_Sz, m_Xf} : P{m_Zf, m_Xf - 1000.0 * m_Sx};
  P before = m_F.Digit(2) == 1 ? P{m_Zi - 1000.0 * m_Sz, m_Xi} : P{m_Zi, m_Xi + 1000.0 * m_Sx};
  if (m_Ch.RadiusCompLineCorner(m_Code, r, s, e, e, after, m_Z1, m_X1) != 0) return 3;
  if (m_Ch.RadiusCompLineCorner(m_Code, r, before, s, s, e, m_Z0, m_X0) != 0) return 3;
  m_StartX = finishing ? m_X0 : m_X1;
  m_FinalX = finishing ? m_X1 : m_X0;
  // Both X limits must be set before this call, which receives the final X and may change the
  // start X.
  if (m_F.ResumedPastRoughing(finishing, m_FinalX, m_Sx, &m_StartX)) return 1;
  return m_F.ToPhaseStart(*m_Tool, m_SMax, m_Reference, m_F.Digit(8), m_F.Digit(7), m_Z0,
                          m_StartX, m_Sz, m_Sx)
             ? 0
             : 2;
}

// Passes along Z, the X level stepping from the start X to the final X; each ends on the cone.
bool TaperTurning::Longitudinal() {
  double c = m_F.Safety(), feed = m_F.FeedOf(*m_Tool);
  double cot = std::cos(m_Angle) / std::sin(m_Angle);
  double level = m_StartX;
  for (;;) {
    m_F.BeginPass();
    double p = level - c * m_Sx;
    // The tool stands one depth behind the last level, so a rapid gains ground only when the
    // safety distance is smaller than the depth. With level 18, depth 2 and safety 0.5 on an
    // outside taper, it goes from 20 to 18.5 before the feed to 16.
    if (c < m_Depth && !Beyond(p, m_FinalX, m_Sx) && !m_F.Rapid(m_F.X(), p)) return false;
    level += m_Depth * m_Sx;
    // Clamping to the exact final value lets the equality test at the end of the loop stop it.
    if (Beyond(level, m_FinalX, m_Sx)) level = m_FinalX;
    m_F.SetRemaining(std::fabs(level - m_FinalX));
    if (!m_F.Work(m_F.X(), level, feed, 0)) return false;
    // The cut shortens with the distance left to the final X: at level 18 with final X 10 and
    // cotangent -1, dz is -8.
    double dz = cot * (level - m_FinalX);
    if (m_F.Digit(6) == 2) {
      if (!m_Ch.MoveAxisInPasses(feed, m_Z0, m_Z0 + dz, m_F.Z(), m_Chip, m_Sz)) return false;
    } else if (!m_F.Work(m_F.Z(), m_Z0 + dz, feed, 0)) {
      return false;
    }
    // The tool climbs the cone by one depth, which takes off the step left by the previous pass.
    // The start X caps the climb.
    double q = level - m_Depth * m_Sx;
    if (Beyond(m_StartX, q, m_Sx)) q = m_StartX;
    if (!m_F.Work2(m_Z0 + cot * (q - m_FinalX), q, feed)) return false;
    if (!m_F.Wait(m_F.Z(), 1) || !m_F.Rapid(m_F.Z(), m_Z0 - c * m_Sz)) return false;
    m_F.EndPass();
    if (level == m_FinalX) return true;
  }
}

// Passes along X, the Z level stepping from Z0 to Z1; each ends on the cone.
bool TaperTurning::Facing() {
  double c = m_F.Safety(), feed = m_F.FeedOf(*m_Tool);
  double tan = std::sin(m_Angle) / std::cos(m_Angle);
  double level = m_Z0;
  for (;;) {
    m_F.BeginPass();
    double p = level - c * m_Sz;
    if (c < m_Depth && !Beyond(p, m_Z1, m_Sz)) {
      if (!m_F.Wait(m_F.Z(), 1) || !m_F.Rapid(m_F.Z(), p)) return false;
    }
    level += m_Depth * m_Sz;
    if (Beyond(level, m_Z1, m_Sz)) level = m_Z1;
    m_F.SetRemaining(std::fabs(m_Z1 - level));
    if (!m_F.Work(m_F.Z(), level, feed, 0)) return false;
    // The first level cuts deepest and the last one, at Z1, has a dx of 0. With tangent -1, Z1 at
    // -10 and level -2, the cut is 8 deep.
    double dx = std::fabs(tan * (m_Z1 - level));
    if (m_F.Digit(6) == 2) {
      if (!m_Ch.MoveAxisInPasses(feed, m_StartX, m_StartX + dx * m_Sx, m_F.X(), m_Chip, m_Sx))
        return false;
    } else if (!m_F.Work(m_F.X(), m_StartX + dx * m_Sx, feed, 0)) {
      return false;
    }
    double q = level - m_Depth * m_Sz;
    if (Beyond(m_Z0, q, m_Sz)) q = m_Z0;
    double dq = std::fabs(tan * (m_Z1 - q));
    if (!m_F.Work2(q, m_StartX + dq * m_Sx, feed)) return false;
    if (!m_F.Wait(m_F.X(), 1) || !m_F.Rapid(m_F.X(), m_StartX - c * m_Sx)) return false;
    m_F.EndPass();
    if (level == m_Z1) {
      // X is already clear, so Z can return in front of the taper. Longitudinal needs no such step
      // because each of its passes ends there.
      return m_F.Wait(m_F.Z(), 1) && m_F.Rapid(m_F.Z(), m_Z0 - c * m_Sz);
    }
  }
}

// One cut: onto the start corner, along the compensated cone to the end corner.
bool TaperTurning::Finishing() {
  double feed = m_F.FeedOf(*m_Tool);
  m_F.BeginPass();
  // In finishing the start X is the start corner's, so X and Z reach that corner one after the
  // other before both axes follow the cone.
  if (!m_F.Work(m_F.X(), m_StartX, feed, 0) || !m_F.Work(m_F.Z(), m_Z0, feed, 0) ||
      !m_F.Work2(m_Z1, m_X1, feed))
    return false;
  m_F.EndPass();
  return true;
}

}  // namespace

int32_t Cycle_G262_TaperCylinder(cyc::CycleSteps& st) { return TaperTurning(st).Run(); }
