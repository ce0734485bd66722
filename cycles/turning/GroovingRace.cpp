// G266 grooving: a groove of trapezoidal section, radial (type 1, plunges along X side by side
// along Z) or into a face (type 2, plunges along Z side by side along X). Roughing plunges
// across the groove and leaves the allowance on the walls and the bottom; finishing follows
// each wall and half the bottom. Points are (width, plunge) pairs.
#include <cmath>

#include "cycles/common/CycleSteps.h"
#include "cycles/turning/TurningCycleEntries.h"
#include "cycles/turning/TurningFrame.h"

namespace {

// Xi Zi Xf Zf Xs Zs I1 I2 C t SMAX XSc | T D F S | P | T D F S | A
constexpr const char* kForm = "aaaaaaaaaKSaTDFSaTDFSa";

using P2 = cyc::CycleChannel::PlanePoint;  // x: width, y: plunge

class Grooving : LatheCycle {
 public:
  explicit Grooving(const cyc::CycleSteps& st) : LatheCycle(st) {}
  int32_t Run();

 private:
  int32_t Validate();
  int32_t CheckValues();
  void Profile(bool finishing);
  // A phase: 0 go on, -1 the cycle ends through the end sequence, else a late fault's result.
  int32_t Phase(bool finishing);
  // 0 go on, 2 the cycle ends, 4 no pass step (index 17), 5 the tool is wider than the groove's
  // bottom (index of the phase's tool word).
  int32_t Prepare(bool finishing);
  // 0 done, 2 the cycle ends, 3 a wall line not met.
  int32_t RoughFromTheMiddle();
  int32_t RoughSweep();
  bool Finish();
  int32_t Wall(double& p, double& q, double step, double top, P2 w0, P2 w1);

  // Moves by role.
  int32_t WidthAxis() const { return m_Type == 1 ? m_F.Z() : m_F.X(); }
  int32_t PlungeAxis() const { return m_Type == 1 ? m_F.X() : m_F.Z(); }
  bool RapidWidth(double w) { return m_F.Rapid(WidthAxis(), w); }
  bool RapidPlunge(double v) { return m_F.Rapid(PlungeAxis(), v); }
  bool FeedPlunge(double v, int32_t exact) { return m_F.Work(PlungeAxis(), v, m_Feed, exact); }
  bool FeedWidth(double w, int32_t exact) { return m_F.Work(WidthAxis(), w, m_Feed, exact); }
  bool Feed2(double w, double v, int32_t exact) {
    return m_Type == 1 ? m_F.Work2(w, v, m_Feed, exact) : m_F.Work2(v, w, m_Feed, exact);
  }
  // A plunge to the given level, in chip-breaking steps when chosen.
  bool PlungeTo(double level, int32_t exact);
  bool PlungeToBottom();
  // The walls in the order the sweep and the finishing take them: the second wall first or
  // not, then top, corner and incline of the first wall, then of the last.
  struct Walls {
    bool startSecond;
    double ts, ks, is, te, ke, ie;
  };
  Walls SweepWalls() const {
    const bool second = (m_Type == 1 && m_Order == 2) || (m_Type == 2 && m_Order == 3);
    return second ? Walls{true, m_T2, m_K2, m_I2, m_T1, m_K1, m_I1}
                  : Walls{false, m_T1, m_K1, m_I1, m_T2, m_K2, m_I2};
  }
  // Plunges to the bottom side by side, the width position p stepping toward `limit` in
  // direction dir until it stands there.
  bool PlungesAcross(double& p, double dir, double limit);
  // Where the line of constant width p meets the wall line w0-w1.
  bool OnWall(double p, P2 w0, P2 w1, double& out) const;
  // A step of the width position toward `limit` in direction dir, not past it.
  double Step(double p, double dir, double limit);

  int32_t m_Type = 1, m_SafetyOrder = 1, m_Chip = 1, m_Spindle = 3, m_Coolant = 3, m_Order = 1;
  double m_Xi = 0.0, m_Zi = 0.0, m_Xf = 0.0, m_Zf = 0.0;
  double m_I1 = 0.0, m_I2 = 0.0, m_C = 0.0, m_Pass = 0.0;
  double m_A = 0.0;
  int32_t m_DwellMs = 0;
  double m_SZ = 1.0, m_SX = 1.0, m_V = 1.0, m_U = 1.0;
  // The phase's profile.
  double m_S0 = 0.0, m_B0 = 0.0, m_F1 = 0.0, m_F2 = 0.0, m_Sa = 0.0, m_M = 0.0, m_Bb = 0.0;
  double m_T1 = 0.0, m_K1 = 0.0, m_T2 = 0.0, m_K2 = 0.0, m_W = 0.0, m_Step = 0.0;
  double m_Feed = 0.0, m_Remaining = 0.0;
};

int32_t Grooving::Run() {
  int32_t r = 0;
  if (!Checked(Validate(), r)) return r;
  if (m_Type == 1) {
    m_F.MarkCycleStart({{m_Zi, m_Xi}, {m_Zi + m_SZ * m_I1, m_Xf}, {m_Zf - m_SZ * m_I2, m_Xf},
                        {m_Zf, m_Xi}});
  } else {
    m_F.MarkCycleStart({{m_Zi, m_Xi}, {m_Zf, m_Xi - m_SX * m_I1}, {m_Zf, m_Xf + m_SX * m_I2},
                        {m_Zi, m_Xf}});
  }
  if (!RunUsablePhases([this](bool finishing) { return Phase(finishing); }, r)) return r;
  if (!m_F.Rapid(m_F.X(), m_Xs) || !m_F.Rapid(m_F.Z(), m_Zs)) return m_F.End();
  return m_F.End();
}

int32_t Grooving::Phase(bool finishing) {
  int32_t p = Prepare(finishing);
  if (p == 4 || p == 5) {
    // No pass step, or a tool that cannot reach the bottom between the walls: the cycle ends
    // cleanly before it reports the word.
    m_F.End();
    return m_F.Fail(p == 4 ? 17 : finishing ? 18 : 13, 4);
  }
  if (p != 0) return -1;
  m_F.BeginPass();
  int32_t done = 0;
  if (finishing) done = Finish() ? 0 : 2;
  else done = m_Order == 1 ? RoughFromTheMiddle() : RoughSweep();
  if (done == 3) {
    // A wall the plunge line does not meet: end cleanly, then report the block.
    m_F.End();
    return m_F.Fail(0, 3);
  }
  if (done != 0) return -1;
  m_F.EndPass();
  return 0;
}

int32_t Grooving::Validate() {
  if (m_F.WordCount() != 23) return m_F.Fail(0, 3);
  if (int32_t k = m_F.WrongLetter(kForm)) return m_F.Fail(k, 3);
  m_Type = m_F.Digit(1);
  if (m_Type != 1 && m_Type != 2) return m_F.Fail(0, 3);
  if (m_Type == 1) {
    if (m_F.WrongDigit({"12", "12", "12", "123", "123"})) return m_F.Fail(0, 3);
    m_SafetyOrder = m_F.Digit(2);
    m_Chip = m_F.Digit(3);
    m_Spindle = m_F.Digit(4);
    m_Coolant = m_F.Digit(5);
    m_Order = m_F.Digit(6);
  } else {
    if (m_F.WrongDigit({"12", "12", "123", "123"})) return m_F.Fail(0, 3);
    m_SafetyOrder = 1;
    m_Chip = m_F.Digit(2);
    m_Spindle = m_F.Digit(3);
    m_Coolant = m_F.Digit(4);
    m_Order = m_F.Digit(5);
  }
  if (m_Order < 1 || m_Order > 3) m_Order = 1;
  if (!m_F.HasPlaneAxes() || m_F.HasToolAxis()) return m_F.Fail(0, 3);
  if (!m_F.RequestCycleStart()) return -1;
  m_F.ReadGeneral();
  if (int32_t r = CheckValues()) return r;
  m_F.AddIncremental({&m_Xi, &m_Xf}, {&m_Zi, &m_Zf});
  m_SZ = m_Zf > m_Zi ? 1.0 : -1.0;
  m_SX = m_Xf < m_Xi ? 1.0 : -1.0;
  m_V = m_Type == 1 ? -m_SX : m_SZ;
  m_U = m_Type == 1 ? m_SZ : -m_SX;
  return m_F.CheckGroups(m_Rough, 13, m_Finish, 18);
}

int32_t Grooving::CheckValues() {
  const TurningFrame& f = m_F;
  m_Xi = f.Value(1);
  m_Zi = f.Value(2);
  m_Xf = f.Value(3);
  m_Zf = f.Value(4);
  if (m_Xi == m_Xf) return m_F.Fail(1, 4);
  if (m_Zi == m_Zf) return m_F.Fail(2, 4);
  m_I1 = f.Value(7);
  if (m_I1 < 0.0) return m_F.Fail(7, 4);
  m_I2 = f.Value(8);
  if (m_I2 < 0.0) return m_F.Fail(8, 4);
  m_C = f.Value(9);
  if (m_Chip == 2 && m_C <= 0.0) return m_F.Fail(9, 4);
  m_DwellMs = static_cast<int32_t>(f.Value(10) * 1000.0);
  if (m_DwellMs < 0) return m_F.Fail(10, 4);
  if (int32_t r = m_F.ReadSpeedLimit(11, &m_SMax, &m_Reference)) return r;
  if (int32_t r = m_F.ReadPhases(17, &m_Rough, &m_Pass, &m_Finish, &m_A, true)) return r;
  m_Pass = f.PassDepth(m_Type == 1 ? f.Z() : f.X(), m_Pass);
  m_Xs = f.Value(5);
  m_Zs = f.Value(6);
  return 0;
}

void Grooving::Profile(bool finishing) {
  m_S0 = m_Type == 1 ? m_Xi : m_Zi;
  m_B0 = m_Type == 1 ? m_Xf : m_Zf;
  m_F1 = m_Type == 1 ? m_Zi : m_Xi;
  m_F2 = m_Type == 1 ? m_Zf : m_Xf;
  const double h = std::fabs(m_B0 - m_S0), w = std::fabs(m_F2 - m_F1);
  const double a1 = std::atan2(h, m_I1), a2 = std::atan2(h, m_I2), u = m_U;
  m_Sa = m_S0 - m_V * m_F.Safety();
  m_M = m_F1 + u * ((w - m_I1 - m_I2) / 2.0 + m_I1);
  if (finishing) {
    m_Bb = m_B0;
    m_T1 = m_F1;
    m_K1 = m_F1 + u * m_I1;
    m_T2 = m_F2;
    m_K2 = m_F2 - u * m_I2;
    return;
  }
  m_Bb = m_B0 - m_V * m_A;
  m_T1 = m_K1 = m_F1 + u * m_A;
  if (m_I1 > 0.0) {
    m_T1 = m_F1 + u * m_A / std::sin(a1);
    m_K1 = m_F1 + u * (m_I1 + m_A * std::tan(a1 / 2.0));
  }
  m_T2 = m_K2 = m_F2 - u * m_A;
  if (m_I2 > 0.0) {
    m_T2 = m_F2 - u * m_A / std::sin(a2);
    m_K2 = m_F2 - u * (m_I2 + m_A * std::tan(a2 / 2.0));
  }
}

int32_t Grooving::Prepare(bool finishing) {
  const ToolGroup& g = finishing ? m_Finish : m_Rough;
  Profile(finishing);
  const bool retract = !finishing || m_Finish.T != m_Rough.T;
  if (!m_F.TakePhaseTool(g, m_Finish, retract, m_Xs, m_Zs, m_SafetyOrder)) return 2;
  m_W = m_Ch.GetCurrentToolWidth() / 2.0;
  // The tool centre stands between the two corners shifted by half the width: corners that
  // cross mean a tool wider than the bottom (less the allowance), whose plunges would cut both
  // walls. Refused before the tool approaches.
  if ((m_K2 - m_U * m_W - (m_K1 + m_U * m_W)) * m_U < 0.0) return 5;
  m_Feed = m_F.FeedOf(g);
  if (!m_F.ApproachSafety(m_Xs, m_Zs)) return 2;
  m_Step = m_Pass != 0.0 ? m_Pass : 0.8 * m_Ch.GetRadiusCompensation(m_F.X());
  if (m_Step == 0.0) return 4;
  // A resumed run cuts the groove from its start: the level is read and the flag cleared.
  if (m_Ch.GetResumeRequest().flag == 1) m_Ch.ClearResumeFlag();
  m_T1 += m_U * m_W;
  m_K1 += m_U * m_W;
  m_T2 -= m_U * m_W;
  m_K2 -= m_U * m_W;
  if (!finishing) {
    m_Remaining = std::fabs(m_F2 - m_F1) - 2.0 * m_W - m_A;
    m_F.SetRemaining(m_Remaining);
  }
  if (!m_F.SpindleAndCoolant(m_F.SpeedOf(g), m_SMax, m_Reference, m_Coolant, m_Spindle))
    return 2;
  bool startSecond = (m_Type == 1 && m_Order == 2) || (m_Type == 2 && m_Order == 3);
  double start = finishing || m_Order != 1 ? (startSecond ? m_T2 : m_T1) : m_M;
  if (m_Type == 1) return m_F.Rapid(m_F.Z(), start) && m_F.Rapid(m_F.X(), m_Sa) ? 0 : 2;
  return m_F.Rapid(m_F.Z(), m_Sa) && m_F.Rapid(m_F.X(), start) ? 0 : 2;
}

double Grooving::Step(double p, double dir, double limit) {
  double next = p + dir * m_Step;
  if (Beyond(next, limit, dir)) next = limit;
  m_Remaining -= std::fabs(next - p);
  m_F.SetRemaining(m_Remaining);
  return next;
}

bool Grooving::PlungeTo(double level, int32_t exact) {
  if (m_Chip == 2) return m_Ch.MoveAxisInPasses(m_Feed, m_S0, level, PlungeAxis(), m_C, m_V) != 0;
  return FeedPlunge(level, exact);
}

bool Grooving::PlungeToBottom() {
  if (!PlungeTo(m_Bb, 1)) return false;
  if (!m_F.IsGraphic()) m_Ch.Dwell(m_DwellMs);
  return RapidPlunge(m_Sa);
}

bool Grooving::OnWall(double p, P2 w0, P2 w1, double& out) const {
  double x = 0.0, y = 0.0;
  if (m_Ch.RadiusCompLineCorner(40, 0.0, P2{p, m_S0}, P2{p, m_Bb}, w0, w1, x, y) != 0)
    return false;
  out = y;
  return true;
}

bool Grooving::PlungesAcross(double& p, double dir, double limit) {
  for (;;) {
    if (!PlungeToBottom()) return false;
    if (p == limit) return true;
    p = Step(p, dir, limit);
    if (!RapidWidth(p)) return false;
  }
}

// Up a wall from its corner to its top: each plunge ends on the wall, then the tool slides down
// the wall back to the previous position.
int32_t Grooving::Wall(double& p, double& q, double dir, double top, P2 w0, P2 w1) {
  for (;;) {
    q = p;
    p = Step(p, dir, top);
    if (!RapidWidth(p)) return 2;
    double pp = 0.0, qp = 0.0;
    if (!OnWall(p, w0, w1, pp)) return 3;
    if (!PlungeTo(pp, 0)) return 2;
    if (!OnWall(q, w0, w1, qp)) return 3;
    if (!Feed2(q, qp, 1) || !RapidPlunge(m_Sa)) return 2;
    if (p == top) return 0;
  }
}

int32_t Grooving::RoughFromTheMiddle() {
  const double u = m_U;
  double p = m_M, q = m_M;
  if (!PlungesAcross(p, -u, m_K1)) return 2;
  if (m_I1 > 0.0) {
    if (int32_t r = Wall(p, q, -u, m_T1, P2{m_T1, m_S0}, P2{m_K1, m_Bb})) return r;
  }
  if (!RapidPlunge(m_Sa)) return 2;
  p = Step(m_M, u, m_K2);
  if (!RapidWidth(p)) return 2;
  if (!PlungesAcross(p, u, m_K2)) return 2;
  if (m_I2 > 0.0) {
    if (int32_t r = Wall(p, q, u, m_T2, P2{m_K2, m_Bb}, P2{m_T2, m_S0})) return r;
  }
  return RapidWidth(m_M) ? 0 : 2;
}

int32_t Grooving::RoughSweep() {
  const auto [startSecond, ts, ks, is, te, ke, ie] = SweepWalls();
  const double d = startSecond ? -m_U : m_U;
  double p = ts, pp = 0.0;
  while (is > 0.0) {
    p = Step(p, d, ks);
    if (!RapidWidth(p)) return 2;
    if (p == ks) break;
    if (!OnWall(p, P2{ks, m_Bb}, P2{ts, m_S0}, pp)) return 3;
    if (!PlungeTo(pp, 0) || !RapidPlunge(m_Sa)) return 2;
  }
  if (!PlungesAcross(p, d, ke)) return 2;
  while (ie > 0.0) {
    p = Step(p, d, te);
    if (p == te) break;
    if (!RapidWidth(p)) return 2;
    if (!OnWall(p, P2{te, m_S0}, P2{ke, m_Bb}, pp)) return 3;
    if (!PlungeTo(pp, 0) || !RapidPlunge(m_Sa)) return 2;
  }
  // Wall passes: the allowance is taken along the width here.
  const struct {
    double incline, entry, corner;
  } walls[2] = {{is, startSecond ? m_F2 - m_U * (m_A + m_W) : m_F1 + m_U * (m_A + m_W), ks},
                {ie, startSecond ? m_F1 + m_U * (m_A + m_W) : m_F2 - m_U * (m_A + m_W), ke}};
  for (const auto& w : walls) {
    if (w.incline <= 0.0) continue;
    if (!RapidWidth(w.entry) || !FeedPlunge(m_S0, 0) || !Feed2(w.corner, m_Bb, 0) ||
        !FeedWidth(m_M, 1) || !RapidPlunge(m_Sa))
      return 2;
  }
  return 0;
}

bool Grooving::Finish() {
  const auto [startSecond, ts, ks, is, te, ke, ie] = SweepWalls();
  auto wall = [&](double top, double corner, double incline) {
    if (!RapidWidth(top) || !FeedPlunge(m_S0, 0)) return false;
    if (incline > 0.0 ? !Feed2(corner, m_B0, 0) : !FeedPlunge(m_B0, 0)) return false;
    return FeedWidth(m_M, 1);
  };
  if (!wall(ts, ks, is) || !RapidPlunge(m_Sa) || !wall(te, ke, ie)) return false;
  return m_Type == 1 || RapidPlunge(m_Sa);
}

}  // namespace

int32_t Cycle_G266_GroovingRace(cyc::CycleSteps& st) { return Grooving(st).Run(); }
