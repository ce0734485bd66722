// G74 (left-hand) and G84 (right-hand) tapping: the tool axis follows the spindle through an
// axis coupling (master-slave), moves with the spindle as a positioned axis in one two-axis
// move (interpolated), or feeds at S x pitch beside a free-running spindle (open loop).
// Whatever the way out, the end puts back the feed mode, stops the spindle, releases the
// coupling, resets the axis settings and clears PLC flag 0.2.
#include <cmath>

#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "cycles/common/CycleSteps.h"
#include "cycles/drilling/CannedCycleManager.h"
#include "io/plc/PlcBits.h"
#include "cycles/common/CycleChannel.h"
#include "motion/AxisSettings.h"

namespace {

double GenParam(gen::Number n) { return gen::Get(n); }
double AxisParam(int32_t machine, axp::Number n) { return axp::Get(machine, n); }

}  // namespace

// Both codes share one body; the number sets the spindle's sense (74 turns it -1 going in, 84
// turns it 1) and tells RunTapping whether the same cycle ran last.
int32_t CannedCycleManager::Cycle_G74() { return RunTapping(74); }
int32_t CannedCycleManager::Cycle_G84() { return RunTapping(84); }

// Tool axis (and spindle) back to where their settings belong, the coupling released.
void CannedCycleManager::TappingEnd(const TapState& s) {
  cyc::CycleChannel& ch = *m_Channel;
  ch.SetFeedPerRevolution(s.feedMode);
  // A graphic channel has no spindle or axis settings to restore, so only the feed mode and
  // EndCycle apply to it.
  if (!IsGraphic()) {
    // The spindle stops before the coupling is released, because a coupled tool axis would
    // otherwise lose its master while still turning in the thread.
    m_Machine.SpindleStop(m_Kind);
    ReleaseTappingAxes(s);
    if (s.sm >= 0) m_Machine.SetAxisSetting(s.sm, axs::CHANNEL, static_cast<double>(s.smSetting0));
    m_Machine.SetFlag(plcbit::kThreadCutting, false);
  }
  EndCycle();
}

// Runs after each hole and again from TappingEnd, so it must bear repeating. The overrides come
// back from the axis parameters, not from values saved in TapState; the spindle's CHANNEL setting
// stays lent until TappingEnd.
void CannedCycleManager::ReleaseTappingAxes(const TapState& s) {
  if (s.tm >= 0) {
    m_Machine.StopAxisCoupling(TruncInt(GenParam(gen::HANDWHEEL_SLOT)), s.tm);
    m_Machine.SetAxisSetting(s.tm, axs::OVERRIDE, AxisParam(s.tm, axp::POTENTIOMETER));
  }
  if (s.sm >= 0)
    m_Machine.SetAxisSetting(s.sm, axs::OVERRIDE, AxisParam(s.sm, axp::POTENTIOMETER));
}

// A way out that taps nothing: the run stops (an operator must see that the hole was not
// tapped), the axes stop and the end restores the settings.
int32_t CannedCycleManager::TappingAbort(const TapState& s) {
  cyc::CycleChannel& ch = *m_Channel;
  ch.Abort();
  ch.StopAxis(s.p1);
  ch.StopAxis(s.p2);
  ch.StopAxis(s.tool);
  TappingEnd(s);
  // The result is 0 although nothing was tapped: the stop is carried by the channel's abort, and 1
  // is kept for blocks that RunTapping refuses before it touches an axis.
  return 0;
}

// Watches the coupled tool axis until it is within E of `level` or past it (`pastSign` is the
// direction the tool travels: -1 going down); an emergency or an axis on a limit aborts the
// run, which the next start check reports.
void CannedCycleManager::WatchCoupled(const TapState& s, double level, double pastSign) {
  cyc::CycleChannel& ch = *m_Channel;
  for (;;) {
    const double e = ch.GetTargetPosition(s.tool);
    if (std::fabs(level - e) <= m_Work.stopDistance) return;
    // Catches a tool that crossed the window between two polls, and ends the watch when E is zero.
    // With level -18, E 0.5 and sign -1, -17.6 ends it by the distance test, and -18.7 ends it
    // here as -1 x -0.7 > 0.
    if (pastSign * (e - level) > 0.0) return;
    ch.ServiceStep();
    if (m_Machine.EmergencyOrLimit()) {
      ch.Abort();
      return;
    }
    if (ch.IsAbortRequested()) return;
  }
}

// Reads the block, positions over the hole, then taps it once per peck and per L repeat through
// one of three methods. Each of these starts at the R level and reports failure as nonzero, which
// leads to TappingAbort. After the start checks, every exit must pass through TappingEnd or
// TappingAbort, or borrowed axis settings would stay in force.
int32_t CannedCycleManager::RunTapping(int32_t code) {
  cyc::CycleChannel& ch = *m_Channel;
  CannedParam* p = m_Params.p;
  TapState s;
  s.p1 = ch.GetPlaneAxis1();
  s.p2 = ch.GetPlaneAxis2();
  s.tool = ch.GetToolAxis();
  if (s.p1 < 0 || s.p2 < 0 || s.tool < 0) return 1;
  s.feedMode = ch.GetFeedPerRevolution();
  s.tm = ch.GetMachineAxis(s.tool);
  s.sp = ch.GetSpindleAxis();
  s.sm = s.sp >= 0 ? ch.GetMachineAxis(s.sp) : -1;
  // These are read before any tapping method changes them: the spindle is lent the tool axis's
  // CHANNEL value, the tool axis the spindle's OVERRIDE value, and smSetting0 is what TappingEnd
  // writes back.
  s.tmSetting0 = s.tm >= 0 ? TruncInt(m_Machine.AxisSetting(s.tm, axs::CHANNEL)) : 0;
  s.smSetting0 = s.sm >= 0 ? TruncInt(m_Machine.AxisSetting(s.sm, axs::CHANNEL)) : 0;
  s.smSetting18 = s.sm >= 0 ? TruncInt(m_Machine.AxisSetting(s.sm, axs::OVERRIDE)) : 0;
  const double shortMode = GenParam(gen::TAP_PECK_MODE);
  const double shortLength = std::fabs(GenParam(gen::TAP_PECK_RETRACT));

  // The initial level is taken once per series of holes, since later blocks start from wherever
  // the last hole left the tool. The snapshot in m_Saved lets those blocks omit the tool level and
  // R.
  if (!m_Params.initialTaken) {
    m_Params.initialLevel = ch.GetAxisPosition(s.tool);
    m_Work.initialLevel = m_Params.initialLevel;
    m_Params.initialTaken = 1;
    m_Saved = m_Params;
  }
  if (!m_Saved.p[CP_TOOL].present || !m_Saved.p[CP_R].present) return 1;
  if (p[CP_I].present || p[CP_J].present || p[CP_K].present) return 1;

  const bool first = m_ExecutedCode == 80;
  const bool again = m_ExecutedCode == code;
  // The work values persist between blocks: a word in this block replaces its value, and an absent
  // one leaves the previous hole's in force.
  if (first) m_Work.dwellMs = m_Saved.p[CP_P].present ? std::fabs(m_Saved.p[CP_P].value) : 0.0;
  if (p[CP_P].present) m_Work.dwellMs = std::fabs(p[CP_P].value);
  if (p[CP_E].present) m_Work.stopDistance = std::fabs(p[CP_E].value);
  if (p[CP_V].present) m_Work.dwellV = std::fabs(p[CP_V].value);

  CannedMoveRecord move = m_Params.move;
  double x = p[CP_PLANE1].present ? p[CP_PLANE1].value : ch.GetAxisPosition(s.p1);
  double y = p[CP_PLANE2].present ? p[CP_PLANE2].value : ch.GetAxisPosition(s.p2);
  if (first && !p[CP_PLANE1].present) m_Params.planeValue1 = 0.0;
  if (first && !p[CP_PLANE2].present) m_Params.planeValue2 = 0.0;
  if (first || m_Work.feed <= 0.0) m_Work.feed = ch.GetProgrammedFeed();
  if (p[CP_F].present) {
    m_Work.feed = p[CP_F].value;
    ch.SetProgrammedFeed(p[CP_F].value);
  }
  const bool incremental = ch.IsIncrementalMode() != 0;
  ReadLevels(incremental, again);
  if (incremental) {
    x = ch.GetAxisPosition(s.p1) + m_Params.planeValue1;
    y = ch.GetAxisPosition(s.p2) + m_Params.planeValue2;
    for (int32_t i = 0; i < move.count; ++i)
      move.value[i] = ch.GetAxisPosition(move.axis[i]) + move.value[i];
  }
  // When this same code ran last, the hole is where the axes already stand, so the current
  // positions replace the targets worked out above, incremental ones included.
  if (again) {
    x = ch.GetAxisPosition(s.p1);
    y = ch.GetAxisPosition(s.p2);
    for (int32_t i = 0; i < move.count; ++i) move.value[i] = ch.GetAxisPosition(move.axis[i]);
  }
  // Direction of tapping along the tool axis: 1 when the bottom lies above R, otherwise -1. Depths
  // are kept positive and multiplied by this.
  const double d = m_Work.bottomLevel > m_Work.rLevel ? 1.0 : -1.0;
  if (p[CP_Q].present) m_Work.peckDepth = std::fabs(p[CP_Q].value);
  // With no peck depth held, the whole distance from R to the bottom becomes one peck.
  if (m_Work.peckDepth == 0.0) m_Work.peckDepth = std::fabs(m_Work.bottomLevel - m_Work.rLevel);

  QueueBlock(x, y, s.p1, s.p2, s.tool, d, 1);
  if (QueueMove(move, ch.GetRapidFeed(), static_cast<double>(ch.GetRapidRamp())) != 0)
    return TappingAbort(s);
  if (ch.WaitCycleStart() != 0) return TappingAbort(s);
  cyc::CycleSteps st(ch, m_Machine);
  if (st.CoolantByCode(m_CoolantCode) != cyc::STEP_OK) return TappingAbort(s);
  if (p[CP_S].present && st.SpindleSpeed(TruncInt(p[CP_S].value)) != cyc::STEP_OK)
    return TappingAbort(s);
  if (m_Machine.GearRangeFor(m_Kind, ch.GetProgrammedSpindleSpeed()) != 0) return TappingAbort(s);
  if (Rapid(s.tool, m_Work.rLevel) != 0) return TappingAbort(s);

  const double feed = ch.GetProgrammedFeed();
  const double speed = static_cast<double>(ch.GetProgrammedSpindleSpeed());
  double retractSpeed = GenParam(gen::TAP_RETRACT_FACTOR) * speed;
  if (retractSpeed <= 0.0) retractSpeed = speed;
  // A zero speed has to leave here, before the division. The pitch is feed over speed: F750 at
  // S500 gives 1.5 per revolution.
  if (speed == 0.0) return TappingAbort(s);
  const double pitch = std::fabs(feed / speed);
  if (pitch == 0.0) return TappingAbort(s);
  // L0 positions the axes and brings the tool to R but taps nothing; this is a normal end, not an
  // abort.
  if (p[CP_L].present && p[CP_L].value == 0.0) {
    TappingEnd(s);
    return 0;
  }
  s.code = code;
  s.d = d;
  s.speed = speed;
  s.retractSpeed = retractSpeed;
  s.pitch = pitch;
  s.shortMode = shortMode;
  s.shortLength = shortLength;

  const int32_t options = ch.GetSpindleOptions();
  const bool closedLoop = (options & 4) != 0;
  const double q = m_Work.peckDepth;
  const bool hasL = p[CP_L].present != 0;
  const double absL = std::fabs(p[CP_L].value);
  // One pass per repeat, with the passes still to go in the scratch value: L3 shows 3, 2, 1 and
  // leaves at k = 2. Without L there is one pass and the value is 0.
  for (int32_t k = 0;; ++k) {
    ch.SetCycleScratchValue(hasL ? absL - k : 0.0);
    double t = m_Work.bottomLevel;
    for (int32_t n = 1;; ++n) {
      // Peck targets are measured from R, so rounding doesn't build up. With R 2, bottom -18, Q8
      // and d -1 they are -6, -14, then -22, which is clamped to -18. The clamp assigns the bottom
      // level itself, which is what the equality tests in the tapping methods look for.
      if (q != 0.0 && closedLoop) {
        t = m_Work.rLevel + n * q * d;
        if ((d < 0.0 && t <= m_Work.bottomLevel) || (d > 0.0 && t >= m_Work.bottomLevel))
          t = m_Work.bottomLevel;
      }
      if (!IsGraphic()) {
        m_Machine.SetFlag(plcbit::kThreadCutting, true);
        m_Machine.SetFlag(plcbit::kSpindleMHeld, false);
      }
      int32_t r;
      // The bit of value 8 is tested first, so the coupling wins when both bits are set.
      if (options & 8)
        r = TapCoupled(s, t);
      else if (closedLoop)
        r = TapInterpolated(s, n, t);
      else
        r = TapOpenLoop(s);
      if (r != 0) return TappingAbort(s);
      if (!(q != 0.0 && closedLoop && std::fabs(t - m_Work.bottomLevel) > 1e-6)) break;
    }
    // The tool axis gets its own override back before the rapids that follow; the tapping method
    // sets it up again for the next repeat.
    if (!IsGraphic()) ReleaseTappingAxes(s);
    if (!IsGraphic() && m_Work.dwellMs > 0.0) ch.Dwell(TruncInt(m_Work.dwellMs));
    if (!hasL || k >= TruncInt(absL - 1.0)) break;
    if (m_ReturnMode == 98 && Rapid(s.tool, m_Work.initialLevel) != 0) return TappingAbort(s);
    // In incremental mode each repeat steps on from the hole just made, so targets are rebuilt
    // from the current position and the block's original increments. In absolute mode the repeats
    // tap the same hole.
    if (incremental) {
      x = ch.GetAxisPosition(s.p1) + m_Params.planeValue1;
      y = ch.GetAxisPosition(s.p2) + m_Params.planeValue2;
      QueueBlock(x, y, s.p1, s.p2, s.tool, d, 1);
      if (m_Params.move.count > 0) {
        CannedMoveRecord next = m_Params.move;
        for (int32_t i = 0; i < next.count; ++i)
          next.value[i] = ch.GetAxisPosition(next.axis[i]) + next.value[i];
        if (QueueMove(next, ch.GetRapidFeed(), static_cast<double>(ch.GetRapidRamp())) != 0)
          return TappingAbort(s);
      }
      if (ch.WaitCycleStart() != 0) return TappingAbort(s);
    }
    if (m_ReturnMode == 98 && Rapid(s.tool, m_Work.rLevel) != 0) return TappingAbort(s);
    Sleep(0);
  }
  if (m_ReturnMode == 98 && Rapid(s.tool, m_Work.initialLevel) != 0) return TappingAbort(s);
  TappingEnd(s);
  return 0;
}

// Master-slave: the tool axis is the spindle's slave; the cycle starts, stops and reverses the
// spindle and watches the tool axis arrive. 1 when the cycle is to end by the abort end.
int32_t CannedCycleManager::TapCoupled(const TapState& s, double t) {
  cyc::CycleChannel& ch = *m_Channel;
  // A spindle on channel axis 0 is a spindle too.
  if (s.sp < 0 || s.sm < 0) return 1;
  // A zero here would make the coupling's denominator zero.
  const double a16 = AxisParam(s.sm, axp::DEGREES_PER_REV);
  if (a16 == 0.0) return 1;
  if (IsGraphic()) return 0;
  if (ch.SpindleStop() != 0) return 1;
  if (ch.WaitCycleStart() != 0) return 1;
  cyc::CycleMachine& m = m_Machine;
  double num = s.pitch * m.AxisSetting(s.sm, axs::COUNTS_NUMERATOR) *
               m.AxisSetting(s.sm, axs::COUNTS_NUMERATOR2);
  const double den = m.AxisSetting(s.sm, axs::COUNTS_DENOMINATOR) * a16 *
                     m.AxisSetting(s.sm, axs::COUNTS_DENOMINATOR2) * 4.0;
  // The ratio's sign decides which way the tool follows the spindle: negative for G84 downward,
  // positive for G74 downward, and each flips when tapping upward.
  if (s.code == 84) num = -num;
  if (s.d > 0.0) num = -num;
  const int32_t slot = TruncInt(GenParam(gen::HANDWHEEL_SLOT));
  // The master is passed as a negative number counted from one, so machine axis 3 becomes -4. Zero
  // means failure here, unlike the neighbouring calls, where nonzero does.
  if (m.StartAxisCoupling(slot, s.tm, -(s.sm + 1), num, den) == 0) return 1;
  if (m.SpindleStart(m_Kind, s.code == 74 ? -1 : 1) != 0) return 1;
  WatchCoupled(s, m_Work.bottomLevel, s.d);
  if (m.SpindleStop(m_Kind) != 0) return 1;
  if (t == m_Work.bottomLevel && m_Work.dwellMs > 0.0) ch.Dwell(TruncInt(m_Work.dwellMs));
  // The retract speed is set while the spindle stands still; S is put back after the return so the
  // next hole starts with it.
  ch.SetSpindleSpeed(TruncInt(s.retractSpeed));
  if (ch.WaitCycleStart() != 0) return 1;
  if (m.SpindleStart(m_Kind, s.code == 74 ? 1 : -1) != 0) return 1;
  WatchCoupled(s, m_Work.rLevel, -s.d);
  if (m.SpindleStop(m_Kind) != 0) return 1;
  ch.SetSpindleSpeed(TruncInt(s.speed));
  return 0;
}

// Interpolated: the spindle as a positioned axis in one linear move with the tool axis.
int32_t CannedCycleManager::TapInterpolated(const TapState& s, int32_t n, double t) {
  cyc::CycleChannel& ch = *m_Channel;
  if (s.sp < 0 || s.sm < 0) return 1;
  const double a16 = AxisParam(s.sm, axp::DEGREES_PER_REV);
  if (a16 == 0.0) return 1;
  cyc::CycleMachine& m = m_Machine;
  if (!IsGraphic()) {
    if (ch.SpindleStop() != 0) return 1;
    if (ch.WaitCycleStart() != 0) return 1;
    // The spindle must have come to rest before it is handed over as a positioned axis.
    while (m.AxisRpm(s.sm) != 0) {
      if (ch.WaitCycleStart() != 0) return 1;
      Sleep(0);
    }
    m.SetAxisSetting(s.sm, axs::CHANNEL, static_cast<double>(s.tmSetting0));
    m.SetAxisSetting(s.tm, axs::OVERRIDE, static_cast<double>(s.smSetting18));
    if (!m.Flag(plcbit::kSpindlePositionMode) && ch.ApplyTappingAxisParams(m_Kind, s.tm, s.sm) == 0)
      return 1;
    m.SetFlag(plcbit::kFeedPerRevActive, false);
  }
  const double a29 = AxisParam(s.sm, axp::RAPID_JOG_SPEED);
  const double a30 = AxisParam(s.sm, axp::SLOW_JOG_RAMP);
  const double a31 = AxisParam(s.sm, axp::RAPID_JOG_RAMP);
  // The first peck turns the spindle to 0, the angle that belongs to the R level. Later pecks skip
  // this because each retract already leaves the angle matching the tool's height.
  if (n == 1 && a29 > 0.0) {
    ch.MoveAxis(s.sp, a29, a31, a31 + 1.0, 0.0);
    if (WaitStep(s.sp) != 0) return 1;
  }
  const bool pecks = m_Work.peckDepth != 0.0;
  const double end = pecks ? t : m_Work.bottomLevel;
  const double depth = std::fabs(m_Work.rLevel - end);
  // Spindle target as an absolute angle from R, not from the last peck, so every peck re-enters
  // the same thread. Depth 20, 360 per revolution and pitch 1.5 give 4800; G74 makes it negative.
  double w = depth * a16 / s.pitch;
  if (w == 0.0) return 1;
  if (s.code == 74) w = -w;
  const double fs = std::fabs(s.speed * a16), fsr = std::fabs(s.retractSpeed * a16);
  // The tool axis's share of the speed: at S500, fs is 180000 and 20 x 180000 / 4800 = 750, which
  // is S x pitch. Outside channel mode the move is given the combined path speed of both axes
  // instead.
  const double ft = std::fabs(depth * fs / w), ftr = std::fabs(depth * fsr / w);
  const bool channelMode = m.IsChannelMode();
  const double f = channelMode ? ft : std::sqrt(fs * fs + ft * ft);
  const double fr = channelMode ? ftr : std::sqrt(fsr * fsr + ftr * ftr);
  if (!IsGraphic()) m.SetFlag(plcbit::kFeedPerRevActive, false);
  m.StartToolTimer(m_Kind);
  ch.MoveAxes2(s.tool, s.sp, f, a30, end, w);
  ch.SetLastMoveFeed(ft);
  if (WaitStep(s.tool) != 0) return 1;
  if (!IsGraphic() && t == m_Work.bottomLevel && m_Work.dwellMs > 0.0)
    ch.Dwell(TruncInt(m_Work.dwellMs));

  double toolTarget = m_Work.rLevel, spindleTarget = 0.0;
  if (ch.WaitCycleStart() != 0) return 1;
  if (!IsGraphic()) m.SetFlag(plcbit::kFeedPerRevActive, false);
  // Between pecks, a nonzero mode backs off only by shortLength, or not at all when that is zero.
  // From -14 with length 1 the tool goes to -13 and the spindle from 3840 to 3600, still in step
  // at 240 per unit. The last peck returns to R and angle 0 regardless.
  if (pecks && s.shortMode != 0.0) {
    if (s.shortLength != 0.0) {
      toolTarget = end - s.shortLength * s.d;
      const double b = std::fabs(end - toolTarget) * a16 / s.pitch;
      spindleTarget = s.code == 74 ? -(std::fabs(w) - b) : std::fabs(w) - b;
    } else {
      toolTarget = end;
      spindleTarget = w;
    }
    if (t == m_Work.bottomLevel) {
      toolTarget = m_Work.rLevel;
      spindleTarget = 0.0;
    }
  }
  ch.MoveAxes2(s.tool, s.sp, fr, a30, toolTarget, spindleTarget);
  ch.SetLastMoveFeed(ftr);
  if (ch.WaitAxisMotionEnd(s.tool, 1) != 0) return 1;
  m.StopToolTimer(m_Kind);
  return 0;
}

// Open loop: the spindle runs at S, the tool axis feeds at S x pitch; no pecks.
int32_t CannedCycleManager::TapOpenLoop(const TapState& s) {
  cyc::CycleChannel& ch = *m_Channel;
  cyc::CycleMachine& m = m_Machine;
  const double ft = std::fabs(s.speed * s.pitch);
  const double ramp = static_cast<double>(ch.GetWorkRamp());
  const int32_t v = TruncInt(m_Work.dwellV);
  if (!IsGraphic()) {
    if (ch.SpindleStop() != 0) return 1;
    if (ch.WaitCycleStart() != 0) return 1;
    // A machine axis for the spindle is optional in this method, hence the index tests.
    if (s.sm >= 0) m.SetAxisSetting(s.sm, axs::CHANNEL, static_cast<double>(s.tmSetting0));
    if (s.tm >= 0) m.SetAxisSetting(s.tm, axs::OVERRIDE, static_cast<double>(s.smSetting18));
    if (m.SpindleStart(m_Kind, s.code == 74 ? -1 : 1) != 0) return 1;
    // Gives the spindle dwellV to run up before the tool feeds, as nothing ties the two together.
    ch.Dwell(v);
    m.SetFlag(plcbit::kFeedPerRevActive, false);
  }
  ch.MoveAxis(s.tool, ft, ramp, ramp, m_Work.bottomLevel);
  if (!IsGraphic()) {
    m.SetFlag(plcbit::kFeedPerRevActive, false);
    // With no stop distance the spindle stops after the tool arrives. Otherwise it is told to stop
    // while the tool is still within E of the bottom, and the tool's arrival is awaited
    // afterwards.
    if (m_Work.stopDistance == 0.0) {
      if (ch.WaitAxisMotionEnd(s.tool, 1) != 0) return 1;
      if (m.SpindleStop(m_Kind) != 0) return 1;
    } else {
      while (m.IsAxisMoving(s.tm)) {
        if (std::fabs(m_Work.bottomLevel - ch.GetTargetPosition(s.tool)) <= m_Work.stopDistance)
          break;
        ch.ServiceStep();
        if (m.EmergencyOrLimit()) {
          ch.Abort();
          break;
        }
        if (ch.IsAbortRequested()) break;
      }
      if (m.SpindleStop(m_Kind) != 0) return 1;
      if (ch.WaitAxisMotionEnd(s.tool, 1) != 0) return 1;
    }
  } else if (ch.WaitAxisMotionEnd(s.tool, 1) != 0) {
    return 1;
  }
  if (!IsGraphic() && m_Work.dwellMs > 0.0) ch.Dwell(TruncInt(m_Work.dwellMs));

  if (ch.WaitCycleStart() != 0) return 1;
  const double ftr = std::fabs(s.retractSpeed * s.pitch);
  ch.SetSpindleSpeed(TruncInt(s.retractSpeed));
  if (ch.WaitCycleStart() != 0) return 1;
  if (!IsGraphic()) {
    // The spindle turns the opposite way to back the tap out, and the feed is recomputed from the
    // retract speed so that the pitch stays the same.
    if (m.SpindleStart(m_Kind, s.code == 74 ? 1 : -1) != 0) return 1;
    ch.Dwell(v);
    m.SetFlag(plcbit::kFeedPerRevActive, false);
  }
  ch.MoveAxis(s.tool, ftr, ramp, ramp, m_Work.rLevel);
  if (!IsGraphic()) {
    m.SetFlag(plcbit::kFeedPerRevActive, false);
    if (ch.WaitAxisMotionEnd(s.tool, 1) != 0) return 1;
    if (m.SpindleStop(m_Kind) != 0) return 1;
  } else if (ch.WaitAxisMotionEnd(s.tool, 1) != 0) {
    return 1;
  }
  ch.SetSpindleSpeed(TruncInt(s.speed));
  return 0;
}
