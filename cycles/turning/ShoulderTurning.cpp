// The shoulder cycles G260 and G261: checks, phases and passes.
#include "cycles/turning/ShoulderTurning.h"

#include <cmath>

namespace {

// Parameter letters of both cycles: axis words, S MAX, the two tool groups, the allowances.
constexpr const char* kForm = "aaaaaaaSaTDFSaTDFSaa";

}  // namespace

int32_t ShoulderTurning::Run() {
  // -1: the cycle-start M function was refused.
  int32_t r = 0;
  if (!Checked(Validate(), r)) return r;
  return Machine();
}

// The block's checks, the cycle-start M function where each cycle has it, the incremental
// conversion and the tool groups. 0: ready to machine; -1: ended by a refused M function.
int32_t ShoulderTurning::Validate() {
  int32_t n = m_F.WordCount();
  if (n != 20 && n != 21) return m_F.Fail(0, 3);
  if (int32_t k = m_F.WrongLetter(kForm)) return m_F.Fail(k, 3);
  if (m_F.WrongDigit({"1", "12", "12", "123", "123"})) return m_F.Fail(0, 3);
  if (!m_F.HasPlaneAxes()) return m_F.Fail(0, 3);
  if (!m_PassOnX) {
    // Facing asks for the cycle start before it looks at the tool axis and the values.
    if (!m_F.RequestCycleStart()) return -1;
    if (m_F.HasToolAxis()) return m_F.Fail(0, 3);
  } else if (m_F.HasToolAxis()) {
    return m_F.Fail(0, 3);
  }
  m_F.ReadGeneral();
  if (int32_t r = CheckValues()) return r;
  if (m_PassOnX && !m_F.RequestCycleStart()) return -1;
  int32_t x = m_F.X(), z = m_F.Z();
  double xi = m_F.Value(1), zi = m_F.Value(2), xf = m_F.Value(3), zf = m_F.Value(4);
  m_F.AddIncremental({&xi, &xf}, {&zi, &zf});
  m_P = m_PassOnX ? x : z;
  m_C = m_PassOnX ? z : x;
  m_Pi = m_PassOnX ? xi : zi;
  m_Pf = m_PassOnX ? xf : zf;
  m_Ci = m_PassOnX ? zi : xi;
  m_Cf = m_PassOnX ? zf : xf;
  m_DirP = m_Pf < m_Pi ? -1.0 : 1.0;
  m_DirC = m_Cf < m_Ci ? -1.0 : 1.0;
  if (m_F.CheckGroups(m_Rough, 10, m_Finish, 15)) return 4;
  return 0;
}

// Values in the order of their words (fault index = word); reads them for the machining.
int32_t ShoulderTurning::CheckValues() {
  const TurningFrame& f = m_F;
  if (f.Value(3) == f.Value(1)) return m_F.Fail(1, 4);
  if (f.Value(4) == f.Value(2)) return m_F.Fail(2, 4);
  m_Chip = f.Value(7);
  if (f.Digit(3) == 2 && m_Chip <= 0.0) return m_F.Fail(7, 4);
  if (int32_t r = m_F.ReadSpeedLimit(8, &m_SMax, &m_Reference)) return r;
  if (int32_t r = m_F.ReadPhases(14, &m_Rough, &m_Depth, &m_Finish, &m_AllowP)) return r;
  m_AllowC = f.WordCount() == 21 ? f.Value(20) : 0.0;
  if (m_AllowC < 0.0) return m_F.Fail(20, 4);
  // The pass axis's own diameter setting decides the doubling (X for G260, Z for G261).
  int32_t passAxis = m_PassOnX ? f.X() : f.Z();
  m_Depth = f.PassDepth(passAxis, m_Depth);
  m_Xs = f.Value(5);
  m_Zs = f.Value(6);
  return 0;
}

int32_t ShoulderTurning::Machine() {
  if (m_PassOnX) {
    // The finished diameter along the length, then the shoulder face.
    m_F.MarkCycleStart({{m_Ci, m_Pf}, {m_Cf, m_Pf}, {m_Cf, m_Pi}});
  } else {
    // The finished face, then the shoulder's diameter back to the stock's face.
    m_F.MarkCycleStart({{m_Pf, m_Ci}, {m_Pf, m_Cf}, {m_Pi, m_Cf}});
  }
  bool finishing = !m_Rough.Usable();
  for (;;) {
    bool again = false;
    if (!RunPhase(finishing, again)) return m_F.End();
    if (again && !m_Finish.Usable()) {
      // Resumed beyond the roughing with nothing to finish: only the retract is left.
      m_Ch.ClearResumeFlag();
      break;
    }
    if (again) continue;
    if (finishing || !m_Finish.Usable()) break;
    finishing = true;
  }
  if (!m_F.Rapid(m_F.X(), m_Xs) || !m_F.Rapid(m_F.Z(), m_Zs)) return m_F.End();
  return m_F.End();
}

bool ShoulderTurning::RunPhase(bool& finishing, bool& again) {
  const ToolGroup& g = finishing ? m_Finish : m_Rough;
  double startP = finishing ? m_Pf - m_AllowP * m_DirP : m_Pi;
  double endP = finishing ? m_Pf : m_Pf - m_AllowP * m_DirP;
  double startC = m_Ci;
  double endC = finishing ? m_Cf : m_Cf - m_AllowC * m_DirC;
  const bool retract = TurningFrame::PhaseRetracts(finishing, m_Rough, m_Finish);
  if (!m_F.TakePhaseTool(g, m_Finish, retract, m_Xs, m_Zs, m_F.Digit(2))) return false;
  double feed = m_F.FeedOf(g);
  if (!m_F.ApproachSafety(m_Xs, m_Zs)) return false;
  if (m_F.ResumedPastRoughing(finishing, endP, m_DirP, &startP,
                              m_PassOnX && m_F.IsDiameterAxis(m_F.X()))) {
    // Roughing is already done: finishing starts from the level, the flag still set.
    finishing = true;
    again = true;
    return true;
  }
  double rp = m_Ch.GetRadiusCompensation(m_P), rc = m_Ch.GetRadiusCompensation(m_C);
  startP -= rp * m_DirP;
  endP -= rp * m_DirP;
  startC -= rc * m_DirC;
  endC -= rc * m_DirC;
  double faceOut = m_Pi - rp * m_DirP;
  double startZ = m_PassOnX ? startC : startP, startX = m_PassOnX ? startP : startC;
  double dirZ = m_PassOnX ? m_DirC : m_DirP, dirX = m_PassOnX ? m_DirP : m_DirC;
  if (!m_F.ToPhaseStart(g, m_SMax, m_Reference, m_F.Digit(5), m_F.Digit(4), startZ, startX, dirZ,
                        dirX))
    return false;
  return Passes(finishing, startP, endP, startC, endC, faceOut, feed);
}

bool ShoulderTurning::Passes(bool finishing, double startP, double endP, double startC,
                             double endC, double faceOut, double feed) {
  double s = m_F.Safety();
  double p = startP;
  bool chipBreaking = !finishing && m_F.Digit(3) == 2;
  for (;;) {
    m_F.BeginPass();
    double clear = p - s * m_DirP;
    if (s < m_Depth && (clear - m_Pi) * m_DirP >= 0.0 && !m_F.Rapid(m_P, clear)) return false;
    p += m_Depth * m_DirP;
    if (Beyond(p, endP, m_DirP)) p = endP;
    m_F.SetRemaining(std::fabs(p - endP));
    if (!m_F.Work(m_P, p, feed, 0)) return false;
    if (chipBreaking) {
      if (!m_Ch.MoveAxisInPasses(feed, startC, endC, m_C, m_Chip, m_DirC)) return false;
    } else if (!m_F.Work(m_C, endC, feed, 0)) {
      return false;
    }
    if (p == endP && finishing) {
      if (!m_F.Work(m_P, faceOut, feed, 0)) return false;
    } else {
      // Back by one pass, never behind the start (G260) or, facing, back to the stock's face.
      double back = p - m_Depth * m_DirP;
      if ((back - startP) * m_DirP < 0.0) back = m_PassOnX ? startP : m_Pi;
      if (!m_F.Work(m_P, back, feed, 0)) return false;
    }
    if (!m_F.Wait(m_C, 1)) return false;
    if (!m_F.Rapid(m_C, startC - s * m_DirC)) return false;
    m_F.EndPass();
    if (p == endP) return true;
  }
}
