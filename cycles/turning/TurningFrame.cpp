// The shared frame of the turning cycles: block checks, tool groups, auxiliary functions, moves
// with their waits, path-record flags and the end sequence.
#include "cycles/turning/TurningFrame.h"

#include <cmath>
#include <cstring>

#include "core/params/AxisParams.h"
#include "cycles/common/CycleChannel.h"

// Carries out the steps that turning cycles share on one channel, from checking the block to the
// end sequence. CheckForm has to succeed first: it fills the plane axes, the GEN 88 bits and the
// safety distance, which the later methods use without testing them. Integer checks answer 0 to go
// on, 3 for a wrong form and 4 for a bad value. The bool methods answer false when the cycle must
// stop, and their && chains keep the next move from being issued after a failed wait. End then
// restores the motion mode, stops the axes and resets the path flags.
TurningFrame::TurningFrame(const cyc::CycleSteps& st)
    : m_Ch(st.Channel()), m_Machine(st.Machine()), m_Words(st.Channel().GetBlockWords()) {}

// ---- The block
// ------------------------------------------------------------------------------------

int32_t TurningFrame::Digit(int32_t k) const {
  return m_Ch.GetFractionDigit(m_Words[0].value, k);
}

// Word 0 carries the cycle code and its digits, so form[0] belongs to word 1. The loop stops at
// the shorter of block and form: parameters left out are not reported here and read as 0.0 through
// Value, and words beyond the form are not checked.
int32_t TurningFrame::WrongLetter(const char* form) const {
  int32_t n = static_cast<int32_t>(std::strlen(form));
  for (int32_t k = 1; k < WordCount() && k <= n; ++k) {
    char expected = form[k - 1];
    uint8_t letter = m_Words[k].letter;
    bool ok = expected == 'a' ? m_Ch.IsAxisLetter(letter) != 0 : letter == expected;
    if (!ok) return k;
  }
  return 0;
}

// With allowed {"012", "12"} and digits 2 and 0, the first passes, '0' is not in "12", and the
// answer is 2.
int32_t TurningFrame::WrongDigit(std::initializer_list<const char*> allowed) const {
  int32_t k = 1;
  for (const char* set : allowed) {
    char d = static_cast<char>('0' + Digit(k));
    if (std::strchr(set, d) == nullptr) return k;
    ++k;
  }
  return 0;
}

int32_t TurningFrame::Fail(int32_t index, int32_t result) {
  m_Ch.SetCycleErrorParameter(index);
  return result;
}

int32_t TurningFrame::CheckForm(const char* form, std::initializer_list<const char*> allowed) {
  // All form checks come before RequestCycleStart, so a block refused with 3 has sent no M
  // function.
  if (int32_t k = WrongLetter(form)) return Fail(k, 3);
  // A wrong digit is recorded as parameter 0 because the digits are part of word 0.
  if (WrongDigit(allowed)) return Fail(0, 3);
  if (!HasPlaneAxes() || HasToolAxis()) return Fail(0, 3);
  if (!RequestCycleStart()) return -1;
  ReadGeneral();
  return 0;
}

// ---- Plane and general values -------------------------------------------------------------------

int32_t TurningFrame::ReadSpeedLimit(int32_t k, double* sMax, double* reference) {
  *sMax = Value(k);
  if (*sMax < 0.0) return Fail(k, 4);
  *reference = Value(k + 1);
  // The reference matters only with a limit above 0, since SpindleAndCoolant switches constant
  // surface speed off for 0. A limit of 2000 with reference 0 fails at word k + 1 unless
  // kIsoFromTarget is set.
  if (*sMax > 0.0 && (m_Gen88 & gen::kIsoFromTarget) == 0 && *reference <= 0.0)
    return Fail(k + 1, 4);
  return 0;
}

bool TurningFrame::HasPlaneAxes() {
  m_Z = m_Ch.GetPlaneAxis1();
  m_X = m_Ch.GetPlaneAxis2();
  return m_Z >= 0 && m_X >= 0;
}

void TurningFrame::ReadGeneral() {
  m_Gen88 = gen::Int(gen::ISO_OPTIONS);
  // The sign is dropped because ToPhaseStart takes the side from its direction arguments.
  m_Safety = std::fabs(gen::Get(gen::RETURN_APPROACH));
}

bool TurningFrame::IsDiameterAxis(int32_t axis) const {
  int32_t m = m_Ch.GetMachineAxis(axis);
  return m >= 0 && m < 8 && axp::Get(m, axp::DIAMETER) != 0.0;
}

// With the option set, a depth of 1.5 becomes 3.0 on a diameter axis, since the coordinate changes
// by twice the radial cut.
double TurningFrame::PassDepth(int32_t axis, double depth) const {
  if ((m_Gen88 & gen::kIsoRadialPassDepth) != 0 && IsDiameterAxis(axis)) return depth * 2.0;
  return depth;
}

// ---- Tool groups
// ----------------------------------------------------------------------------------

ToolGroup TurningFrame::ReadGroup(int32_t k) const {
  ToolGroup g;
  g.T = Int(k);
  g.D = Int(k + 1);
  // T 5 with D 0 uses corrector 5; T 0 with D 0 stays 0, which leaves the group unusable.
  if (g.D == 0) g.D = g.T;
  g.F = Value(k + 2);
  g.S = Value(k + 3);
  return g;
}

// For k = 11 the roughing group is words 7 to 10, the depth word 11, the finishing group words 12
// to 15 and the allowance word 16. The groups are written only after both values pass.
int32_t TurningFrame::ReadPhases(int32_t k, ToolGroup* rough, double* depth, ToolGroup* finish,
                                 double* allowance, bool zeroDepth) {
  *depth = Value(k);
  if (zeroDepth ? *depth < 0.0 : *depth <= 0.0) return Fail(k, 4);
  *allowance = Value(k + 5);
  if (*allowance < 0.0) return Fail(k + 5, 4);
  *rough = ReadGroup(k - 4);
  *finish = ReadGroup(k + 1);
  return 0;
}

int32_t TurningFrame::SpeedOf(const ToolGroup& g) const {
  return g.S <= 0.0 ? m_Ch.GetProgrammedSpindleSpeed() : static_cast<int32_t>(g.S);
}

int32_t TurningFrame::CheckGroups(const ToolGroup& rough, int32_t roughWord,
                                  const ToolGroup& finish, int32_t finishWord) {
  // One usable group is enough, so a block may ask for roughing alone or finishing alone.
  if (rough.Usable() || finish.Usable()) return 0;
  if (rough.T < 1) m_Ch.SetCycleErrorParameter(roughWord);
  if (rough.D < 1) m_Ch.SetCycleErrorParameter(roughWord + 1);
  if (finish.T < 1) m_Ch.SetCycleErrorParameter(finishWord);
  if (finish.D < 1) m_Ch.SetCycleErrorParameter(finishWord + 1);
  return 4;
}

// ---- Auxiliary functions
// --------------------------------------------------------------------------

bool TurningFrame::RequestCycleStart() {
  if (m_Machine.MFunction(m_Ch.GetKind(), 3) == 0) return true;
  m_Ch.Abort();
  return false;
}

bool TurningFrame::ChangeTool(const ToolGroup& g, int32_t next, double xs, double zs) {
  // With the tool already active there is no retract, coolant stop or change, but the corrector is
  // still selected: the phases may share T and differ in D.
  if (g.T != m_Ch.GetActiveTool()) {
    if (SafetyMoves() && !(Rapid(m_X, xs) && Rapid(m_Z, zs))) return false;
    if (m_Ch.CoolantOff() != 0) {
      m_Ch.Abort();
      return false;
    }
    if (!WaitStart()) return false;
    m_Ch.SelectTool(g.T, next);
    if (!WaitStart()) return false;
  }
  m_Ch.SelectCorrector(g.D);
  return true;
}

bool TurningFrame::SpindleAndCoolant(int32_t speed, double sMax, double reference,
                                     int32_t coolantDigit, int32_t spindleDigit) {
  if (sMax == 0.0) {
    m_Ch.SetConstantSurfaceSpeed(0.0, 0, 0.0, 0.0, 0);
    m_Ch.SetSpindleSpeed(speed);
  } else {
    // Here the speed value is handed over as the surface speed and sMax as the spindle limit.
    m_Ch.SetConstantSurfaceSpeed(speed, m_X, reference, 0.0, static_cast<int32_t>(sMax));
  }
  return WaitStart() && CoolantAndSpindle(coolantDigit, spindleDigit);
}

void TurningFrame::AddIncremental(std::initializer_list<double*> xs,
                                  std::initializer_list<double*> zs) {
  if (!m_Ch.IsIncrementalMode()) return;
  // The position is read once, so all values of an axis shift alike: X 10 at position 40 becomes
  // 50. A second call on the same values would add it again.
  const double px = m_Ch.GetAxisPosition(m_X), pz = m_Ch.GetAxisPosition(m_Z);
  for (double* x : xs) *x += px;
  for (double* z : zs) *z += pz;
}

bool TurningFrame::TakePhaseTool(const ToolGroup& tool, const ToolGroup& finish, bool retract,
                                 double xs, double zs, int32_t order) {
  if (SafetyMoves() && retract && !RetractToSafety(xs, zs, order)) return false;
  // With roughing T1 and finishing T2, taking T1 names 2 as next and taking T2 names 0.
  const int32_t next = finish.T != 0 && finish.T != tool.T ? finish.T : 0;
  return ChangeTool(tool, next, xs, zs);
}

bool TurningFrame::ResumedPastRoughing(bool finishing, double final, double dir, double* start,
                                       bool diameter) {
  if (m_Ch.GetResumeRequest().flag != 1) return false;
  double level = m_Ch.GetResumeRequest().depth;
  if (diameter) level /= 2.0;
  // With final 20 and dir -1, a level of 18 is past the end, as (18 - 20) * -1 > 0. The flag stays
  // set so that the finishing call sees the same request and clamps its start to 20. A level equal
  // to final is not past it.
  if (!finishing && Beyond(level, final, dir)) return true;
  if (finishing && Beyond(level, final, dir)) level = final;
  *start = level;
  m_Ch.ClearResumeFlag();
  return false;
}

bool TurningFrame::ToPhaseStart(const ToolGroup& tool, double sMax, double reference,
                                int32_t coolantDigit, int32_t spindleDigit, double z, double x,
                                double dz, double dx) {
  if (!SpindleAndCoolant(SpeedOf(tool), sMax, reference, coolantDigit, spindleDigit)) return false;
  // Subtracting the direction puts the tool ahead of the start: z 0, safety 2 and dz -1 give Z 2.
  // A direction of 0 adds no clearance on that axis.
  return Rapid(m_Z, z - m_Safety * dz) && Rapid(m_X, x - m_Safety * dx);
}

bool TurningFrame::LeaveTo(double x, double z, double xs, double zs) {
  return Rapid(m_X, x) && Rapid(m_Z, z) && Rapid(m_X, xs) && Rapid(m_Z, zs);
}

bool TurningFrame::CoolantAndSpindle(int32_t coolantDigit, int32_t spindleDigit) {
  cyc::CycleSteps steps(m_Ch, m_Machine);
  return steps.SentCoolantAndSpindle(coolantDigit, spindleDigit) == cyc::STEP_OK;
}

// ---- Moves
// ----------------------------------------------------------------------------------------

bool TurningFrame::Wait(int32_t axis, int32_t exact) {
  // A failed axis wait aborts the channel here, whereas a failed WaitStart only answers false.
  if (m_Ch.WaitAxisMotionEnd(axis, exact) == 0) return true;
  m_Ch.Abort();
  return false;
}

bool TurningFrame::Rapid(int32_t axis, double target) {
  double ramp = m_Ch.GetRapidRamp();
  m_Ch.MoveAxis(axis, m_Ch.GetRapidFeed(), ramp, ramp, target);
  return Wait(axis, 1) && WaitStart();
}

bool TurningFrame::Work(int32_t axis, double target, double feed, int32_t exact) {
  double ramp = m_Ch.GetWorkRamp();
  m_Ch.MoveAxis(axis, feed, ramp, ramp, target);
  return Wait(axis, exact) && WaitStart();
}

bool TurningFrame::Work2(double z, double x, double feed, int32_t exact) {
  m_Ch.MoveAxes2(m_Z, m_X, feed, m_Ch.GetWorkRamp(), z, x);
  return Wait(m_Z, exact) && Wait(m_X, exact) && WaitStart();
}

bool TurningFrame::RetractToSafety(double xs, double zs, int32_t order) {
  if (order == 2) return Rapid(m_Z, zs) && Rapid(m_X, xs);
  return Rapid(m_X, xs) && Rapid(m_Z, zs);
}

bool TurningFrame::ApproachSafety(double xs, double zs) {
  // With a target X of 30 and Xs 50, X goes out to 50 before Z moves. From X 60, Z moves first and
  // X comes in last.
  if (m_Ch.GetTargetPosition(m_X) < xs && !Rapid(m_X, xs)) return false;
  return Rapid(m_Z, zs) && Rapid(m_X, xs);
}

void TurningFrame::BeginPass() {
  // -1 means no mode is saved, so EndPass then changes nothing. Passes must not nest: a second
  // BeginPass would save mode 3 as the mode to restore.
  m_SavedMotionMode = -1;
  if ((gen::Int(gen::AXIS_CLAMP_TYPE) & 15) != 0) return;
  m_SavedMotionMode = m_Ch.GetMotionMode();
  m_Ch.SetMotionMode(3);
}

void TurningFrame::EndPass() {
  if (m_SavedMotionMode >= 0) m_Ch.SetMotionMode(m_SavedMotionMode);
  m_SavedMotionMode = -1;
}

// ---- Path records
// ---------------------------------------------------------------------------------

void TurningFrame::MarkCycleStart(std::initializer_list<OutlinePoint> outline,
                                  double drawnDiameter) {
  PathRecord* rec = m_Ch.GetPathRecord();
  // Set before the outline is queued, so that the record QueueOutline saves and queues last
  // carries it too.
  rec->flags |= kPathInCycle;
  if (IsGraphic()) QueueOutline(outline, drawnDiameter);
  SetCycleFlags();
}

void TurningFrame::SetCycleFlags() {
  PathRecord* rec = m_Ch.GetPathRecord();
  rec->flags = static_cast<uint8_t>(
      (rec->flags & ~(kPathCycleEnded | kPathBit04 | kPathOutline | kPathBit40)) | kPathInCycle);
}

// The finished shape, drawn before the moves; the drawing then goes back to the tool.
void TurningFrame::QueueOutline(std::initializer_list<OutlinePoint> outline,
                                double drawnDiameter) {
  PathRecord* rec = m_Ch.GetPathRecord();
  // The channel's current record serves as scratch for the outline, so its whole content is kept
  // for the way back.
  const PathRecord saved = *rec;
  rec->flags = static_cast<uint8_t>(
      (rec->flags & ~(kPathCycleEnded | kPathBit04 | kPathBit40)) | kPathInCycle | kPathOutline);
  rec->toolDiameter = 0.0;
  bool first = true;
  for (const OutlinePoint& p : outline) {
    // Scaling works in place, so it is given copies; the outline itself stays unscaled.
    double z = p.z, x = p.x;
    m_Ch.ApplyAxisScale(m_Z, &z);
    m_Ch.ApplyAxisScale(m_X, &x);
    rec->end[m_Z] = z;
    rec->end[m_X] = x;
    if (first) {
      rec->flags2 |= 1;
    } else {
      rec->toolDiameter = drawnDiameter;
      if (p.penUp)
        rec->flags2 |= 1;
      else
        rec->flags2 &= static_cast<uint8_t>(~1);
      rec->motionKind = p.kind;
      rec->moveValue = m_Ch.GetProgrammedFeed();
      // Only arcs write a centre; after an arc, a line's record still holds the old one.
      if (p.kind == 2 || p.kind == 3) {
        double cz = p.cz, cx = p.cx;
        m_Ch.ApplyAxisScale(m_Z, &cz);
        m_Ch.ApplyAxisScale(m_X, &cx);
        rec->centre[m_Z] = cz;
        rec->centre[m_X] = cx;
      }
    }
    first = false;
    m_Ch.AddPathRecord(*rec);
  }
  *rec = saved;
  // Queuing the restored record with the pen up returns the drawing to the tool's position without
  // a line. Only flags2 then needs putting back.
  rec->flags2 |= 1;
  m_Ch.AddPathRecord(*rec);
  rec->flags2 = saved.flags2;
}

int32_t TurningFrame::End() {
  // Covers a cycle that stopped in the middle of a pass; after a normal EndPass it does nothing.
  EndPass();
  if (m_Z >= 0) m_Ch.StopAxis(m_Z);
  if (m_X >= 0) m_Ch.StopAxis(m_X);
  if (m_T >= 0) m_Ch.StopAxis(m_T);
  PathRecord* rec = m_Ch.GetPathRecord();
  rec->flags = static_cast<uint8_t>(
      (rec->flags | kPathCycleEnded) & ~(kPathBit04 | kPathInCycle | kPathOutline | kPathBit40));
  m_Ch.SetCycleScratchValue(0.0);
  return 0;
}
