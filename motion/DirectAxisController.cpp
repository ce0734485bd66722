// The direct controller's frame: settings by number, drive-count conversions, and the cycle with
// its feedback, limits, slave axes, backlash and output stage. The group moves are in
// DirectAxisController_Groups.cpp, the couplings and special moves in
// DirectAxisController_Special.cpp.
#include "motion/DirectAxisController.h"

#include <algorithm>
#include <cmath>

#include "core/params/AxisParams.h"

namespace {

// Settings stored as integers (truncated toward zero).
bool IsIntegerSetting(int32_t n) {
  // The numbers that later serve as indexes, links or switches, so that a cast in the cycle sees a
  // whole number. Setting 41 given as 1.9 is stored as 1 and still selects the analogue output.
  switch (n) {
    case 9: case 10: case 11: case 17: case 19: case 24: case 27:
    case 30: case 31: case 32: case 33: case 36: case 37: case 41: case 42:
      return true;
    default:
      return false;
  }
}

// For these numbers SetParam drops the write without a report and GetParam answers 0.
bool IsIgnored(int32_t n) { return n < 0 || n >= DIRECT_SETTINGS || n == 13 || (n >= 20 && n <= 23); }

// Conversion denominators: a zero would make every position infinite.
bool IsDenominator(int32_t n) { return n == 0 || n == 15 || n == 45 || n == 48; }

// Integer settings are read back as 32-bit integers: kept within that range, so that a huge
// parameter can never make the conversion undefined.
double Trunc(double v) {
  // NaN and both infinities become 0 rather than the nearest bound; a finite value loses its
  // fraction, so -2.7 becomes -2.
  if (!std::isfinite(v)) return 0.0;
  return std::clamp(std::trunc(v), -2147483648.0, 2147483647.0);
}

}  // namespace

// Settings not listed here start at 0, which leaves limits, links, integral and derivative parts
// off until SetParam turns them on.
DirectAxisController::DirectAxisController() {
  for (DirectAxisRecord& r : m_Axes) {
    double* s = r.Setting;
    s[41] = 1;      // drive type: analogue
    s[42] = 1;      // count sign
    s[2] = 10000;   // maximum speed
    s[50] = 1000;   // coupling acceleration
    s[14] = 2.0;    // maximum speed step
    s[0] = 4.0;     // counts-to-position numerator
    s[15] = 1000;   // counts-to-position denominator
    s[3] = 5.0;     // maximum following error
    s[40] = 0.05;   // in-position band
    s[43] = 3000;   // spare value
    s[45] = s[46] = s[47] = s[48] = 1.0;
    s[5] = 1000;    // proportional gain
  }
  // Pending and active definitions start out equal, and each group gets its own lock to serialise
  // the callers that post moves to it.
  for (int32_t g = 0; g < DIRECT_GROUPS; ++g) {
    m_PendingPositioning[g] = m_Positioning[g];
    m_PendingLinear[g] = m_Linear[g];
    m_PendingArc[g] = m_Arc[g];
    InitializeCriticalSection(&m_GroupLock[g]);
  }
  m_PendingRampDef = m_Ramp;
}

DirectAxisController::~DirectAxisController() {
  // The locks go with the object, so no thread may still be inside a move request when it is
  // destroyed.
  for (CRITICAL_SECTION& cs : m_GroupLock) DeleteCriticalSection(&cs);
}

// The cycle time divides every speed computed in Cycle, so it must be above zero. The result is 1
// in each case.
int32_t DirectAxisController::Init(double cycleMs) {
  m_CycleMs = cycleMs;
  return 1;
}

void DirectAxisController::SetParam(int32_t axis, int32_t n, double value) {
  krn::SchedulerGuard rt;
  if (!IsAxis(axis) || IsIgnored(n)) return;
  // A refused denominator leaves the previous value in force.
  if (IsDenominator(n) && (value == 0.0 || !std::isfinite(value))) return;
  DirectAxisRecord& r = m_Axes[axis];
  double v = IsIntegerSetting(n) ? Trunc(value) : value;
  if (n == 24) {
    // A new slave link keeps the slave's present distance to its master; a master outside the
    // machine is refused.
    int32_t link = static_cast<int32_t>(v), master = -link - 1;
    // A link of -(n+1) names master n: -3 is axis 2, while -9 would be axis 8 and ends the call
    // with the old link still active.
    if (link < 0 && !IsAxis(master)) return;
    // Setting 25 is the distance that FollowSlaves adds: a slave at 30 with its master at 10
    // stores 20. Writing the same link again skips this, so a distance already in use is kept.
    if (link < 0 && v != r.Setting[24]) {
      r.Setting[24] = 0;
      r.Setting[25] = r.CommandPosition - m_Axes[master].CommandPosition;
    }
  }
  r.Setting[n] = v;
}

double DirectAxisController::GetParam(int32_t axis, int32_t n) const {
  krn::SchedulerGuard rt;
  // Settings 26, 28 and 29 can be written but read back as 0, the same answer as for a bad axis or
  // number.
  if (!IsAxis(axis) || IsIgnored(n) || n == 26 || n == 28 || n == 29) return 0.0;
  return m_Axes[axis].Setting[n];
}

void DirectAxisController::SetStationWord(int32_t axis, uint32_t word) {
  krn::SchedulerGuard rt;
  if (IsAxis(axis)) m_Axes[axis].StationWord = word;
}

// Scales raw counts by settings 0/15 and 47/48. With the constructor's values and no station word,
// 1000 counts give 1000 x 4 / 1000 = 4, then a quarter of that, 1.0.
double DirectAxisController::DriveCountsToPosition(int32_t axis, double counts) const {
  if (!IsAxis(axis)) return 0.0;
  const double* s = m_Axes[axis].Setting;
  double p = counts * s[0] / s[15] * s[47] / s[48];
  // Drive type 0 applies the count sign and skips the division by four below.
  if (s[41] == 0) return s[42] * p;
  const uint32_t kind = m_Axes[axis].StationWord;
  // The full value is kept only for a station word that is set and lacks the other-feedback bit;
  // otherwise four counts make one unit.
  return (kind != 0 && (kind & axp::kStationOtherFeedback) == 0) ? p : p / 4.0;
}

int32_t DirectAxisController::PositionToDriveCounts(int32_t axis, double position) const {
  if (!IsAxis(axis)) return 0;
  const double* s = m_Axes[axis].Setting;
  const int32_t source = static_cast<int32_t>(s[19]);
  // The backlash share must come from the axis whose counter is used, because TakeFeedback added
  // that axis's share to the position.
  const int32_t from = (source < 0 && IsAxis(-source - 1)) ? -source - 1 : axis;
  double x = (position - m_Axes[from].BacklashComp) * s[44] / s[0] * s[46] / s[45];
  // Rounds half away from zero before the cast truncates: 2.5 gives 3 and -2.5 gives -3. NaN fails
  // both comparisons below and ends as 0, like a value out of range.
  x = x >= 0.0 ? x + 0.5 : x - 0.5;
  return (x > -2147483648.0 && x < 2147483648.0) ? static_cast<int32_t>(x) : 0;
}

// The order of the steps matters: feedback first, then the moves, then limits on what the moves
// commanded, then slaves and backlash on the limited positions, and the set-points last.
void DirectAxisController::Cycle(const AxesCycleInput* input, AxesOutputRecord* output) {
  // Cleared before the null test, so a tick without input reports no stops; it leaves the
  // set-points in the output record untouched.
  output->plcAxisStops = 0;
  if (input == nullptr) return;
  const AxesCycleInput& in = *input;
  for (int32_t a = 0; a < 8; ++a) {
    m_Axes[a].PositiveLimitInput = in.positiveLimitInput[a];
    m_Axes[a].NegativeLimitInput = in.negativeLimitInput[a];
  }
  // The overrides stand still while the path ramps down.
  if (!m_Ramp.RampDown) {
    for (int32_t i = 0; i < 6; ++i) {
      // A selector at 80 with a feed scale of 50 gives 40 percent and a fraction of 0.4.
      m_Overrides[i].Percent = in.selectorOverride[i] * in.feedScale / 100.0;
      m_Overrides[i].Fraction = m_Overrides[i].Percent / 100.0;
    }
  }
  for (int32_t i = 0; i < 4; ++i) m_Couplings[i].Handwheel = in.handwheelCounts[i];
  TakeFeedback(in);
  RunGroups();
  RunSpecialMoves();
  // Position units per second: a step of 0.01 in a 4 ms tick is 2.5. It must follow the moves and
  // precede CheckLimits, which needs its sign and size.
  for (DirectAxisRecord& r : m_Axes)
    r.Speed = (r.CommandPosition - r.PrevCommandPosition) * 1000.0 / m_CycleMs;
  CheckLimits(in, *output);
  // Repeated on each tick of an emergency, so the commands keep tracking the measured positions
  // and the axes do not jump when it ends.
  if (m_Emergency.load()) ResetAll();
  // Slaves are placed after the limit check, so they follow a master already held at its limit.
  FollowSlaves();
  for (int32_t a = 0; a < 8; ++a) RunBacklash(a);
  // A fault found inside this loop does not cut the loop short; ResetAll acts on it in the next
  // tick. During an emergency the set-points stay at the 0 that ResetAll wrote.
  if (!m_Emergency.load())
    for (int32_t a = 0; a < 8; ++a) OutputStage(a, in.plc);
  for (int32_t a = 0; a < 8; ++a) output->setPoints[a] = m_Axes[a].SetPoint;
}

void DirectAxisController::TakeFeedback(const AxesCycleInput& in) {
  // All raw counts are stored first, because an axis may read the counter of a higher-numbered
  // axis and needs this tick's value.
  for (int32_t a = 0; a < 8; ++a) m_Axes[a].RawFeedback = in.feedback[a];
  for (int32_t a = 0; a < 8; ++a) {
    DirectAxisRecord& r = m_Axes[a];
    r.PrevUncompPosition = r.UncompPosition;
    const int32_t source = static_cast<int32_t>(r.Setting[19]);
    const int32_t from = (source < 0 && IsAxis(-source - 1)) ? -source - 1 : a;
    // The counts may be another axis's, but the scaling is this axis's own. The compensation is
    // still the one from the previous tick, as RunBacklash runs later.
    const double p = DriveCountsToPosition(a, m_Axes[from].RawFeedback) + m_Axes[from].BacklashComp;
    r.UncompPosition = p - r.BacklashComp;
    r.MeasuredPosition = p;
    // Saved before any move runs: the speed and the backlash direction are both taken from the
    // difference to this value.
    r.PrevCommandPosition = r.CommandPosition;
  }
}

// A slave whose master is a slave of a higher number follows that master's previous position.
void DirectAxisController::FollowSlaves() {
  for (int32_t a = 0; a < 8; ++a) {
    DirectAxisRecord& r = m_Axes[a];
    const int32_t link = static_cast<int32_t>(r.Setting[24]);
    if (link >= 0 || !IsAxis(-link - 1)) continue;
    const DirectAxisRecord& m = m_Axes[-link - 1];
    r.CommandPosition = m.CommandPosition + r.Setting[25];
    // The slave's own speed was computed before it was placed here, so the master's is copied for
    // the feed-forward in OutputStage.
    r.Speed = m.Speed;
  }
}

// Holds each axis at its enabled limits and requests a stop once, on the tick a limit is first
// met. Movement away from a limit stays possible, because positions are pulled back only while the
// speed points outward.
void DirectAxisController::CheckLimits(const AxesCycleInput& in, AxesOutputRecord& out) {
  const bool latch = in.plc.automatic != 0;
  int32_t onLimit = 0;
  for (int32_t a = 0; a < 8; ++a) {
    DirectAxisRecord& r = m_Axes[a];
    const double* s = r.Setting;
    const double v = r.Speed;
    bool edge = false;
    if (s[30] != 0 && r.PositiveLimitInput) {
      onLimit = 1;
      if (!r.PrevPositiveLimitInput) {
        // The command position at the moment the switch closes becomes the limit. If that is
        // 100.2, a further command of 100.3 is set back to 100.2, while 100.1 on the way back
        // passes.
        r.HardLimitPositionPos = r.CommandPosition;
        edge = true;
      }
      if (r.CommandPosition >= r.HardLimitPositionPos && v > 0.0) SetPosition(a, r.HardLimitPositionPos);
    }
    if (s[31] != 0 && r.NegativeLimitInput) {
      onLimit = 1;
      if (!r.PrevNegativeLimitInput) {
        r.HardLimitPositionNeg = r.CommandPosition;
        edge = true;
      }
      if (r.CommandPosition <= r.HardLimitPositionNeg && v < 0.0) SetPosition(a, r.HardLimitPositionNeg);
    }
    // A disabled switch counts as open, so enabling it while it is closed gives a fresh edge and a
    // fresh limit position.
    r.PrevPositiveLimitInput = s[30] != 0 ? r.PositiveLimitInput : 0;
    r.PrevNegativeLimitInput = s[31] != 0 ? r.NegativeLimitInput : 0;
    // In automatic the soft-limit flags hold once set; otherwise they are worked out anew on each
    // tick.
    if (!latch) r.SoftLimitReachedPos = r.SoftLimitReachedNeg = 0;
    if (m_SoftLimits) {
      const int32_t mode = m_Mode[GroupOf(a)].load();
      // The signed distance needed to brake, speed x time / 2: at 50 units per second and 200 ms
      // it is 200 x 50 / 2000 = 5.
      const double b = (mode == 1 || mode == 2) ? r.DecelTime * v / 2000.0 : 0.0;
      const double p = r.CommandPosition;
      if (s[32] != 0) {
        // A move whose target lies inside the limit stops by itself, so its braking distance is
        // left out. Otherwise a move to 99 with the limit at 100 and a braking distance of 5 would
        // be stopped at 95.
        const double bp = (v > 0.0 && r.CurrentTarget < s[34]) ? 0.0 : b;
        if (p + bp >= s[34]) r.SoftLimitReachedPos = 1;
        if (r.SoftLimitReachedPos && !r.PrevSoftLimitReachedPos) edge = true;
        if (p >= s[34] && v > 0.0) SetPosition(a, s[34]);
        if (r.SoftLimitReachedPos) onLimit = 1;
      }
      if (s[33] != 0) {
        const double bn = (v < 0.0 && r.CurrentTarget > s[35]) ? 0.0 : b;
        if (p + bn <= s[35]) r.SoftLimitReachedNeg = 1;
        if (r.SoftLimitReachedNeg && !r.PrevSoftLimitReachedNeg) edge = true;
        if (p <= s[35] && v < 0.0) SetPosition(a, s[35]);
        if (r.SoftLimitReachedNeg) onLimit = 1;
      }
    }
    r.PrevSoftLimitReachedPos = r.SoftLimitReachedPos;
    r.PrevSoftLimitReachedNeg = r.SoftLimitReachedNeg;
    // These clamps only cut the command position: they raise no flag, request no stop and leave
    // the targets as they are.
    if (s[36] != 0 && r.CommandPosition > s[38]) r.CommandPosition = s[38];
    if (s[37] != 0 && r.CommandPosition < s[39]) r.CommandPosition = s[39];
    // The stop reaches the axis's whole group and the PLC gets the axis's bit, 0x8 for axis 3. The
    // three special moves end whichever axis met the limit.
    if (edge) {
      RequestGroupStop(a);
      out.plcAxisStops |= 1u << a;
      m_Thread.Phase = 0;
      m_Milling.Active = 0;
      m_Levelling.Active = 0;
    }
  }
  // Published once from a local value, so readers on other threads don't see a flag that is half
  // worked out.
  m_LimitFlag = onLimit;
}

// Works in one of three ways: from the feedback alone for an open-loop axis, by a ramp in steps of
// setting 18, or guided by the measured position of the axis named in setting 27.
void DirectAxisController::RunBacklash(int32_t a) {
  DirectAxisRecord& r = m_Axes[a];
  const double* s = r.Setting;
  const double backlash = s[16], step = s[18];
  if (s[3] == 0.0) {
    // Open loop: the reported position stands still while the backlash is taken up.
    const double u = r.UncompPosition;
    int32_t dir = r.MotionDirection;
    if (u > r.PrevUncompPosition) dir = 1;
    else if (u < r.PrevUncompPosition) dir = -1;
    if (dir != r.MotionDirection) {
      r.MotionDirection = dir;
      // The band is laid from the turning point. With a backlash of 0.05 and a reversal at 10.00
      // it spans 9.95 to 10.00; at 9.97 the compensation is 0.03, so the reported position is
      // still 10.00. A reversal inside the band keeps the band.
      if (u > r.BandUpper) {
        r.BacklashRamp = 1.0;
        r.BandUpper = u;
        r.BandLower = u - backlash;
      } else if (u < r.BandLower) {
        r.BacklashRamp = -1.0;
        r.BandLower = u;
        r.BandUpper = u + backlash;
      }
    }
    if (u > r.BandUpper || u < r.BandLower)
      r.BacklashComp = r.MotionDirection > 0 ? 0.0 : backlash;
    else
      r.BacklashComp = r.BacklashRamp > 0.0 ? r.BandUpper - u : r.BandLower - u + backlash;
    return;
  }
  const int32_t old = r.MotionDirection;
  // In an emergency the command follows the measured position, so its changes are no commanded
  // moves and must not turn the direction.
  if (!m_Emergency.load()) {
    if (r.CommandPosition > r.PrevCommandPosition) r.MotionDirection = 1;
    else if (r.CommandPosition < r.PrevCommandPosition) r.MotionDirection = -1;
  }
  const int32_t link = static_cast<int32_t>(s[27]);
  if (link >= 0 || !IsAxis(-link - 1)) {
    // Positive motion ramps the compensation to 0, negative motion to the full backlash. A
    // backlash of 0.05 with a step of 0.01 takes five ticks.
    if (r.MotionDirection > 0)
      r.BacklashComp = std::max(r.BacklashComp - step, 0.0);
    else
      r.BacklashComp = std::min(r.BacklashComp + step, backlash);
    return;
  }
  const double pm = m_Axes[-link - 1].MeasuredPosition;
  const double before = r.BacklashComp;
  // A reversal starts a new take-up: both reference positions are noted and compensation and ramp
  // restart at 0. Without backlash it never becomes active.
  if (r.MotionDirection != old) {
    r.ReversalActive = backlash != 0.0 ? 1 : 0;
    r.ReversalRef = r.MeasuredPosition - before;
    r.MeasuringRef = pm;
    r.BacklashComp = 0.0;
    r.BacklashRamp = 0.0;
  }
  if (m_Emergency.load()) r.ReversalActive = 0;
  if (!r.ReversalActive) {
    r.BacklashComp = 0.0;
    return;
  }
  const double comp = r.BacklashComp;
  if (r.MotionDirection > 0) {
    r.BacklashRamp = std::max(r.BacklashRamp - step, -backlash);
    // The ramp pushes the axis on, and what the measuring axis has already moved is taken off: a
    // ramp of -0.03 and 0.01 of movement give -0.02.
    r.BacklashComp = std::max(pm - r.MeasuringRef + r.BacklashRamp, -backlash);
    // The take-up ends when this axis has passed its turning point or the measuring axis has moved
    // the whole backlash.
    if (r.MeasuredPosition - comp > r.ReversalRef || pm - r.MeasuringRef >= backlash) {
      r.BacklashComp = 0.0;
      r.ReversalActive = 0;
    }
  } else {
    // The same take-up with the signs reversed.
    r.BacklashRamp = std::min(r.BacklashRamp + step, backlash);
    r.BacklashComp = std::min(r.BacklashRamp - (r.MeasuringRef - pm), backlash);
    if (r.MeasuredPosition - comp < r.ReversalRef || pm - r.MeasuringRef <= -backlash) {
      r.BacklashComp = 0.0;
      r.ReversalActive = 0;
    }
  }
}

void DirectAxisController::OutputStage(int32_t a, const AxesPlcOutputs& plc) {
  DirectAxisRecord& r = m_Axes[a];
  const double* s = r.Setting;
  const double e = r.CommandPosition - r.MeasuredPosition;
  if (s[41] != 1) {
    r.FollowingError = e;
    // Inside the dead band no counts go out, and PrevCounts stays, so the small difference is not
    // lost but is part of a later step.
    if (std::fabs(e) < s[4]) {
      r.CountIncrement = 0;
    } else if (std::fabs(e) >= s[3]) {
      r.CountIncrement = 0;
      r.Status.fetch_or(1);
      // One axis's following error puts the whole controller into emergency.
      m_Emergency = 1;
    } else {
      const int32_t c = PositionToDriveCounts(a, r.CommandPosition);
      // The subtraction is done in 64 bits, since two 32-bit counts can differ by more than 32
      // bits hold.
      const int64_t d = (static_cast<int64_t>(c) - r.PrevCounts) * static_cast<int64_t>(s[42]);
      if (d < INT16_MIN || d > INT16_MAX) {
        // Never wrapped into the drive's signed 16-bit count word: the axis's step fault.
        r.CountIncrement = 0;
        r.Status.fetch_or(1 | DIRECT_STEP_FAULT);
        m_Emergency = 1;
      } else {
        // A negative step travels as its 16-bit pattern, so -5 becomes the set-point 65531.
        // PrevCounts moves on only when a step is really issued.
        r.CountIncrement = static_cast<uint16_t>(static_cast<int16_t>(d));
        r.PrevCounts = c;
      }
    }
    r.SetPoint = r.CountIncrement;
    return;
  }
  const uint32_t bit = 1u << a;
  // The PLC's own output comes before open loop, and open loop before the position loop. Both
  // early returns leave the integral and the previous following error as they were.
  if (plc.plcOutputAxes & bit) {
    r.SetPoint = std::clamp(plc.analogueWord[a], -32767, 32767);
    return;
  }
  if ((plc.openLoopAxes & bit) != 0 || s[3] == 0.0) {
    r.SetPoint = std::clamp(plc.openLoopOutput[a], -32767, 32767);
    return;
  }
  r.FollowingError = e;
  // The sign of the proportional gain sets the output's polarity, so the other parts take it over;
  // the offset in setting 17 is added as it stands.
  const double sign = s[5] < 0.0 ? -1.0 : 1.0;
  if (std::fabs(e) < s[4]) {
    r.SetPoint = 0;
  } else {
    if (std::fabs(e) >= s[3]) {
      r.Status.fetch_or(1);
      m_Emergency = 1;
    }
    double u = e * s[5];
    if (s[6] != 0.0) u += (e - r.PrevFollowingError) * s[6] * sign;
    if (s[7] != 0.0) {
      // The sum itself is limited, before its gain, so it cannot wind up while the error persists.
      r.Integral = std::clamp(r.Integral + e, -std::fabs(s[8]), std::fabs(s[8]));
      u += s[7] * r.Integral * sign;
    }
    // Feed-forward is a share of full output: with setting 12 at 1 and a maximum of 10000, a speed
    // of 2500 adds about 8192.
    if (s[2] != 0.0) u += sign * 32767.0 * s[12] * r.Speed / s[2];
    u += s[17];
    u = std::isfinite(u) ? std::clamp(u, -32767.0, 32767.0) : 0.0;
    r.SetPoint = static_cast<int32_t>(u);
  }
  // Also updated inside the dead band, so the derivative part does not jump when the axis leaves
  // it.
  r.PrevFollowingError = e;
}

// Drops running and pending moves alike, so a request posted before the emergency does not start
// after it, and sets each command to where the axis stands.
void DirectAxisController::ResetAll() {
  for (int32_t g = 0; g < DIRECT_GROUPS; ++g) {
    m_PendingMode[g] = 0;
    m_Mode[g] = 0;
    m_Linear[g].Running = m_Arc[g].Running = 0;
  }
  m_Ramp.StopRequest = m_Ramp.StopPending = 0;
  m_Ramp.RampUp = m_Ramp.RampDown = m_Ramp.Done = 0;
  for (DirectAxisRecord& r : m_Axes) {
    const double* s = r.Setting;
    r.SetPoint = 0;
    r.CommandPosition = r.MeasuredPosition;
    const double c = r.CommandPosition * s[44] / s[0] * s[46] / s[45];
    r.PrevCounts = (c > -2147483648.0 && c < 2147483648.0) ? static_cast<int32_t>(c) : 0;
    r.LastTarget = r.CurrentTarget = r.CommandPosition;
    r.GroupBusy = 0;
    r.AxisMoving = 0;
  }
  // Needs its own loop: a master may have a higher number than its slave, and the distance is
  // right only once both have their new positions.
  for (DirectAxisRecord& r : m_Axes) {
    const int32_t link = static_cast<int32_t>(r.Setting[24]);
    if (link < 0 && IsAxis(-link - 1))
      r.Setting[25] = r.CommandPosition - m_Axes[-link - 1].CommandPosition;
  }
  for (DirectCouplingSlot& c : m_Couplings) c.Active = 0;
  m_Thread.Phase = 0;
  m_Milling.Active = 0;
  m_Levelling.Active = 0;
}

// The axis must be valid, as it is not checked here; a group number out of range falls back to
// group 0.
int32_t DirectAxisController::GroupOf(int32_t axis) const {
  const int32_t g = static_cast<int32_t>(m_Axes[axis].Setting[10]);
  return (g >= 0 && g < DIRECT_GROUPS) ? g : 0;
}

// Callers check the axis and hold the scheduler lock. Setting all three together leaves no
// distance still to go.
void DirectAxisController::SetTargets(int32_t axis, double value) {
  DirectAxisRecord& r = m_Axes[axis];
  r.CommandPosition = r.LastTarget = r.CurrentTarget = value;
}

// On a side's limit: its switch enabled (setting 30/31) and made, or its soft limit enabled
// (32/33) and reached.
int32_t DirectAxisController::IsAxisAtLimit(int32_t axis, bool positive) const {
  krn::SchedulerGuard rt;
  if (!IsAxis(axis)) return 0;
  const DirectAxisRecord& r = m_Axes[axis];
  const int32_t side = positive ? 0 : 1;
  const int32_t input = positive ? r.PositiveLimitInput : r.NegativeLimitInput;
  const int32_t soft = positive ? r.SoftLimitReachedPos : r.SoftLimitReachedNeg;
  return ((r.Setting[30 + side] != 0 && input) || (r.Setting[32 + side] != 0 && soft)) ? 1 : 0;
}

int32_t DirectAxisController::IsAxisAtPositiveLimit(int32_t axis) const {
  return IsAxisAtLimit(axis, true);
}

int32_t DirectAxisController::IsAxisAtNegativeLimit(int32_t axis) const {
  return IsAxisAtLimit(axis, false);
}

// The drive stands at the new position already: its count steps go on from there.
void DirectAxisController::SetPosition(int32_t axis, double value) {
  // CheckLimits calls this within the cycle, where the scheduler is already locked, so the guard
  // has to nest.
  krn::SchedulerGuard rt;
  if (!IsAxis(axis)) return;
  SetTargets(axis, value);
  m_Axes[axis].PrevCounts = PositionToDriveCounts(axis, value);
}

// Unlike SetPosition it leaves targets and PrevCounts alone, so a count drive receives the
// difference as real movement.
void DirectAxisController::SetCommandPosition(int32_t axis, double value) {
  krn::SchedulerGuard rt;
  if (IsAxis(axis)) m_Axes[axis].CommandPosition = value;
}

// One position of an axis record read under the scheduler lock; 0 for a number that is no axis.
double DirectAxisController::ReadAxis(int32_t axis, double DirectAxisRecord::*field) const {
  krn::SchedulerGuard rt;
  return IsAxis(axis) ? m_Axes[axis].*field : 0.0;
}

double DirectAxisController::GetCommandPosition(int32_t axis) const {
  return ReadAxis(axis, &DirectAxisRecord::CommandPosition);
}

double DirectAxisController::GetLastTarget(int32_t axis) const {
  return ReadAxis(axis, &DirectAxisRecord::LastTarget);
}

double DirectAxisController::GetCurrentTarget(int32_t axis) const {
  return ReadAxis(axis, &DirectAxisRecord::CurrentTarget);
}

double DirectAxisController::GetMeasuredPosition(int32_t axis) const {
  return ReadAxis(axis, &DirectAxisRecord::MeasuredPosition);
}

// Returns the speed in position units per second; for a slave this is its master's.
double DirectAxisController::GetAxisRecordDouble4(int32_t axis) const {
  return IsAxis(axis) ? m_Axes[axis].Speed : 0.0;
}

// Brings the loop to rest at the measured position and clears the two fault bits, keeping other
// status bits. The controller's emergency stays on until SetEmergency clears it.
void DirectAxisController::ResetAxis(int32_t axis) {
  krn::SchedulerGuard rt;
  if (!IsAxis(axis)) return;
  DirectAxisRecord& r = m_Axes[axis];
  SetTargets(axis, r.MeasuredPosition);
  r.PrevFollowingError = 0.0;
  r.Integral = 0.0;
  r.Status.fetch_and(~(1 | DIRECT_STEP_FAULT));
}

double DirectAxisController::GetFollowingError(int32_t axis) const {
  krn::SchedulerGuard rt;
  // Computed afresh, because the stored FollowingError is not updated while the PLC or open loop
  // drives the output.
  return IsAxis(axis) ? m_Axes[axis].CommandPosition - m_Axes[axis].MeasuredPosition : 0.0;
}

int32_t DirectAxisController::GetAxisStatus(int32_t axis) const {
  krn::SchedulerGuard rt;
  return IsAxis(axis) ? m_Axes[axis].Status.load() : 0;
}

void DirectAxisController::SetAxisStatus(int32_t axis, int32_t status) {
  krn::SchedulerGuard rt;
  // Replaces the whole word, fault bits included.
  if (IsAxis(axis)) m_Axes[axis].Status = status;
}
