// Single-axis moves outside the positioning family: the manual screen's direct move, and the
// stepped and pass-wise feed moves of the drilling cycles.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/CNC.h"
#include "core/params/GeneralParams.h"
#include "iso/IsoChannel.h"
#include "motion/AXES_Module.h"

namespace {

AXES_Module& Axes() { return g_CNC.Axes(); }

bool AllFinite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

// Mode 0 under G95 feeds per revolution; any other mode feeds per minute. An axis still
// moving is left alone and reported as such, never as a started move.
int32_t IsoChannel::ManualMoveAxis(int32_t mode, int32_t axis, double feed, double accTime,
                                   double decTime, double target) {
  int32_t m = GetMachineAxis(axis);
  if (m < 0) return MANUAL_MOVE_REFUSED;
  if (Axes().IsAxisMoving(m)) return MANUAL_MOVE_AXIS_BUSY;
  if (m_FeedPerRevMode == 1) {
    if (mode == 0) {
      m_ProgrammedFeedPerRev = feed;
      feed *= m_SpindleSpeed;
      SetFeedPerRevActive(1);
    } else {
      SetFeedPerRevActive(0);
    }
  }
  if (!Axes().IsChannelMode()) feed = std::min(feed, MaxAxisSpeed(m));
  m_ProgrammedFeed = feed;
  m_ManualCut = LimitCut{};
  m_ManualCutAxis = m;
  m_ManualStarted = Axes().MoveAxis(m, feed, accTime, decTime,
                                    ProgramToMachinePosition(axis, target), -1, 0,
                                    &m_ManualCut) != 0;
  return m_ManualStarted ? MANUAL_MOVE_STARTED : MANUAL_MOVE_REFUSED;
}

// A cut is told; a started move inside the travel takes the warning of an earlier cut away.
void IsoChannel::TellManualLimitCut() {
  const int32_t axes[5] = {m_ManualCutAxis, -1, -1, -1, -1};
  if (m_ManualCut.index >= 0) ShowLimitCut(m_ManualCut, axes);
  else if (m_ManualStarted) ClearLimitWarning();
  m_ManualStarted = false;
}

// Feeds from `from` towards `to` in steps, backing off by `retract` (never behind `from`) and
// coming back to `approach` short of the last depth after each step; the step shrinks by
// `factor` down to `minStep`. Every move is waited for; an interrupted wait ends the move.
int32_t IsoChannel::MoveAxisSteps(int32_t axis, double from, double to, double feed, double step,
                                  double retract, double approach, double factor, double minStep,
                                  double finalDwell, int32_t returnFlag, double returnPosition,
                                  double rapidFeed, double stepDwell) {
  if (!AllFinite({from, to, step})) return 0;
  auto waited = [&] {
    if (WaitAxisMotionEnd(axis, 1)) {
      Abort();
      StopAxis(axis);
      return false;
    }
    if (WaitCycleStart()) {
      StopAxis(axis);
      return false;
    }
    return true;
  };
  double dir = to >= from ? 1.0 : -1.0;
  // A step that would not advance (none, negative, or shrunk to nothing) takes the rest at once.
  step = std::fabs(step);
  double pos = from;
  for (;;) {
    if (!(step > 0.0)) step = std::fabs(to - from);
    pos = dir > 0.0 ? std::min(pos + step, to) : std::max(pos - step, to);
    MoveAxis(axis, feed, m_WorkRampValue, m_WorkRampValue, pos);
    if (!waited()) return 0;
    if (pos == to) break;
    double back = pos - dir * retract;
    back = dir > 0.0 ? std::max(back, from) : std::min(back, from);
    MoveAxis(axis, rapidFeed, m_RampValue, m_RampValue, back);
    if (!waited()) return 0;
    MoveAxis(axis, rapidFeed, m_RampValue, m_RampValue, pos - dir * approach);
    if (!waited()) return 0;
    if (m_Kind != CH_GRAPHIC) g_CNC.WaitMs(TruncInt(stepDwell * 1000.0));
    if (factor > 0.0 && factor < 1.0) step = std::max(step * factor, minStep);
  }
  if (m_Kind != CH_GRAPHIC) g_CNC.WaitMs(TruncInt(finalDwell * 1000.0));
  if (returnFlag) {
    MoveAxis(axis, rapidFeed, m_RampValue, m_RampValue, returnPosition);
    if (!waited()) return 0;
  }
  return 1;
}

// Passes of `step` towards the target, each followed by a move back of GEN 109 at the same
// feed to break the chip; without GEN 109 one move to the target.
int32_t IsoChannel::MoveAxisInPasses(double feed, double from, double target, int32_t axis,
                                     double step, double dir) {
  auto waited = [&] {
    if (WaitAxisMotionEnd(axis, 1)) {
      Abort();
      return false;
    }
    return WaitCycleStart() == 0;
  };
  double k = gen::Get(gen::STEP_APPROACH);
  double advance = step * dir;
  // Passes that never get nearer to the target are not made.
  bool passes = k > 0.0 && AllFinite({from, target, advance}) && advance != 0.0 &&
                (target - from) * advance >= 0.0;
  if (!passes) {
    MoveAxis(axis, feed, m_WorkRampValue, m_WorkRampValue, target);
    return waited() ? 1 : 0;
  }
  bool limited = dir == 1.0 || dir == -1.0;
  for (double pos = from;;) {
    pos += advance;
    if (limited) pos = advance > 0.0 ? std::min(pos, target) : std::max(pos, target);
    MoveAxis(axis, feed, m_WorkRampValue, m_WorkRampValue, pos);
    if (!waited()) return 0;
    if (advance > 0.0 ? pos >= target : pos <= target) return 1;
    MoveAxis(axis, feed, m_WorkRampValue, m_WorkRampValue, pos - k * dir);
    if (!waited()) return 0;
  }
}
