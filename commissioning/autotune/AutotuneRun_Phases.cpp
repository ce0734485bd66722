// The eight phases of an autotuning and the moves they share. Each phase searches one value over
// recorded moves of the tuned axis, reports its progress and stores its result; the sequence
// restores every setting a phase leaves.
#include <algorithm>
#include <cmath>

#include "commissioning/autotune/AutotuneRun.h"
#include "commissioning/CommissioningMachine.h"
#include "core/params/AxisParams.h"
#include "motion/AxisSettings.h"

namespace {

constexpr double kNoMax = -1000000.0;
constexpr double kNoMin = 1000000.0;
constexpr double kKvTarget = 85.0;   // rise-time ratio aimed at, percent
constexpr double kKdMaxStep = 1000.0;

// Half away from zero in the direction of `sign`, as the gains are kept whole.
double Whole(double v, double sign) { return std::trunc(v + 0.5 * sign); }

}  // namespace

// ---- Shared moves and steps --------------------------------------------------------------------

void AutotuneRun::Report(int32_t phase, double value, double scale) {
  Post(static_cast<int16_t>(phase), static_cast<int32_t>(value * scale + 0.5), 0);
}

bool AutotuneRun::Fail() {
  m_Axes.StopAxis(m_Settings->axis);
  EnableOutput(0);
  return false;
}

template <class Watch>
bool AutotuneRun::WaitMove(Watch watch) {
  while (m_Axes.IsAxisMoving(m_Settings->axis)) {
    if (Stopped()) return false;
    watch();
    krn::WaitForTicksOrStop(1);
  }
  watch();
  return true;
}

// The recorder's ring wraps every 10000 samples: the write index is placed in the ring turn
// that the ticks since arming give (one sample per tick), so a move longer than the recorder
// shows as more than 10000 samples instead of wrapping onto its own start.
int32_t AutotuneRun::RecordedSamples(uint32_t armedTick) {
  int32_t index;
  uint32_t now;
  {
    krn::SchedulerGuard rt;
    index = m_Trace.GetTraceWriteIndex();
    now = m_Control.GetTickCount();
  }
  const double ticks = static_cast<double>(now - armedTick);
  const double turns = std::nearbyint((ticks - index) / AutotuneAnalysis::kRecorderSamples);
  return index + static_cast<int32_t>(std::max(0.0, turns)) * AutotuneAnalysis::kRecorderSamples;
}

bool AutotuneRun::RecordMove(int32_t& first, int32_t& turn, int32_t& end) {
  const AutotuneSettings& s = *m_Settings;
  const bool normal = !DriveLoopRun();
  EnableOutput(1);
  uint32_t armedTick;
  {
    krn::SchedulerGuard rt;  // the cycle never samples while the recorder is being armed
    m_Trace.StartTrace(s.axis);
    armedTick = m_Control.GetTickCount();
  }
  m_Control.WaitMs(normal ? 100 : 500);
  first = 0;
  m_PlotStart = 0;
  auto none = [] {};
  m_Axes.MoveAxis(s.axis, s.maxSpeed, s.acceleration, s.acceleration, s.maxLength, -1, 0);
  if (!WaitMove(none)) return Fail();
  turn = RecordedSamples(armedTick);
  if (normal && !WaitStandstill()) return false;
  if (!normal) m_Control.WaitMs(500);
  m_Axes.MoveAxis(s.axis, s.maxSpeed, s.acceleration, s.acceleration, 0.0, -1, 0);
  if (!WaitMove(none)) return Fail();
  if (normal && !WaitStandstill()) return false;
  end = RecordedSamples(armedTick);
  m_Axes.StopAxis(s.axis);
  if (normal) m_Control.WaitMs(500);
  krn::SchedulerGuard rt;  // the last sample is whole before the analysis reads the recorder
  m_Trace.StopTrace();
  return true;
}

void AutotuneRun::PrepareGains(int32_t selector) {
  double* r = m_Settings->results;
  if (Get(axs::PID_GAIN) == 0.0) {
    Set(axs::PID_GAIN, Backup(B_KV));
    r[TUNE_KV] = Get(axs::PID_GAIN);
  }
  if (Get(axs::FOLLOWING_ALARM) == 0.0) {
    Set(axs::FOLLOWING_ALARM, selector == 5 ? Backup(B_ALARM) : m_Settings->maxFollowingError);
    r[TUNE_ALARM] = Get(axs::FOLLOWING_ALARM);
  }
}

// The start of the feed-forward and KD phases: the drive on, the gains a phase needs, the values
// of the earlier phases that were switched off, the axis at 0, the recorder stopped.
void AutotuneRun::PreparePhase(int32_t phase) {
  EnableDriveOutputs();
  PrepareGains(phase == PHASE_FFV ? 3 : phase == PHASE_FFA ? 4 : 5);
  if (phase >= PHASE_FFA) RestoreIfDisabled(PHASE_FFV, axs::FEED_FORWARD, B_FFV, TUNE_FFV);
  if (phase >= PHASE_FFJ) RestoreIfDisabled(PHASE_FFA, axs::SPEED_FEED_FORWARD, B_FFA, TUNE_FFA);
  if (phase == PHASE_KD) RestoreIfDisabled(PHASE_FFJ, axs::ACCEL_FEED_FORWARD, B_FFJ, TUNE_FFJ);
  ZeroAxis(0);
  m_Trace.StopTrace();
}

// One recorded move loaded and checked for a steady following error of the wrong sign (the
// phase then fails with its code); false when the phase ends.
bool AutotuneRun::RecordChecked(int32_t& first, int32_t& turn, int32_t& end) {
  if (!RecordMove(first, turn, end)) return false;
  if (!LoadRecording(first, end)) return Fail();
  bool flag = true;
  AnalyseFollowingError(flag, 0);
  if (flag) return true;
  m_ErrorCode = kLimitError;
  return Fail();
}

void AutotuneRun::RestoreIfDisabled(int32_t phase, int32_t id, int32_t slot, int32_t result) {
  if (m_Settings->PhaseEnable(phase) != 0) return;
  Set(id, Backup(slot));
  m_Settings->results[result] = Backup(slot);
}

// ---- The analysis on the run's settings --------------------------------------------------------

void AutotuneRun::PrepareAnalysis() {
  const AutotuneSettings& s = *m_Settings;
  m_Analysis.axis = s.axis;
  m_Analysis.maxSpeed = s.maxSpeed;
  m_Analysis.maxErrorSteady = s.maxErrorSteady;
  m_Analysis.mlinkAxis = s.mlinkAxis;
  m_Analysis.followingErrorMax = s.followingErrorMax;
  m_Analysis.followingErrorMin = s.followingErrorMin;
  m_Analysis.plateauErrorForward = s.plateauErrorForward;
  m_Analysis.plateauErrorReturn = s.plateauErrorReturn;
  m_Analysis.errorValue = m_ErrorValue;
}

void AutotuneRun::TakeAnalysis() {
  AutotuneSettings& s = *m_Settings;
  s.followingErrorMax = m_Analysis.followingErrorMax;
  s.followingErrorMin = m_Analysis.followingErrorMin;
  s.plateauErrorForward = m_Analysis.plateauErrorForward;
  s.plateauErrorReturn = m_Analysis.plateauErrorReturn;
  m_ErrorValue = m_Analysis.errorValue;
}

bool AutotuneRun::LoadRecording(int32_t first, int32_t end) {
  PrepareAnalysis();
  return m_Analysis.LoadRecording(first, end);
}

bool AutotuneRun::AnalyseFollowingError(bool& flag, int32_t mode) {
  PrepareAnalysis();
  const bool passed = m_Analysis.AnalyseFollowingError(flag, mode);
  TakeAnalysis();
  return passed;
}

double AutotuneRun::RiseTimeRatio(int32_t first, int32_t turn, bool& ok, bool& reached) {
  PrepareAnalysis();
  return m_Analysis.RiseTimeRatio(first, turn, ok, reached);
}

bool AutotuneRun::CheckStability(int32_t start) {
  PrepareAnalysis();
  const bool stable = m_Analysis.CheckStability(start);
  TakeAnalysis();
  return stable;
}

void AutotuneRun::ComputeFollowingAlarm() {
  PrepareAnalysis();
  m_Analysis.ComputeFollowingAlarm();
  TakeAnalysis();
  m_Settings->results[TUNE_ALARM] = m_Analysis.followingAlarm;
}

// ---- Phase 1: the direction of the position feedback -------------------------------------------

// The move out only inverts a feedback that ran against the command; the move back decides
// whether the try was good. A third try ends the phase whatever it shows.
bool AutotuneRun::PhaseAxisInPhase() {
  const AutotuneSettings& s = *m_Settings;
  const int32_t axis = s.axis;
  Set(axs::FOLLOWING_ALARM, s.maxFollowingError);
  Set(axs::PID_GAIN, s.startKv < 0.0 ? -1.0 : 1.0);
  Set(axs::FEED_FORWARD, 100.0);
  ZeroAxis(0);
  EnableDriveOutputs();
  int32_t tries = 0;
  double fmax = kNoMax, fmin = kNoMin;
  bool failed = false;
  for (;;) {
    m_Axes.MoveAxis(axis, s.maxSpeed / 2.0, s.acceleration, s.acceleration, s.maxLength / 2.0, -1, 0);
    if (!WaitMove([&] { fmax = std::max(fmax, m_Axes.GetFollowingError(axis)); })) return Fail();
    EnableOutput(0);
    double p = m_Axes.GetAxisPosition(axis);
    if (p > 0.0 && p - fmax < 0.0) Set(axs::COUNTS_NUMERATOR, -Get(axs::COUNTS_NUMERATOR));
    ZeroAxis(1);
    EnableOutput(1);
    m_Axes.MoveAxis(axis, s.maxSpeed / 2.0, s.acceleration, s.acceleration, -s.maxLength / 2.0, -1, 0);
    if (!WaitMove([&] { fmin = std::min(fmin, m_Axes.GetFollowingError(axis)); })) return Fail();
    p = m_Axes.GetAxisPosition(axis);
    bool good = true;
    if (p < 0.0 && p - fmin > 0.0) {
      EnableOutput(0);
      Set(axs::COUNTS_NUMERATOR, -Get(axs::COUNTS_NUMERATOR));
      EnableOutput(1);
      good = false;
    }
    ++tries;
    ZeroAxis(1);
    fmax = kNoMax;
    fmin = kNoMin;
    if (tries > 2) {
      failed = true;
      break;
    }
    if (good) break;
  }
  m_Control.WaitMs(300);
  if (m_Control.IsEmergency() == 1) failed = true;
  if (failed) return false;
  m_Settings->results[TUNE_FEEDBACK_SCALE] = Get(axs::COUNTS_NUMERATOR);
  return true;
}

// ---- Phase 2: the set-point offset -------------------------------------------------------------

// Steps of 5 against the following error at rest until it is within a fifth of the in-position
// band; the direction turns once when the error grows beyond four times its first value.
bool AutotuneRun::PhaseOffsetAdjustment() {
  const AutotuneSettings& s = *m_Settings;
  const int32_t axis = s.axis;
  Set(axs::FOLLOWING_ALARM, s.maxFollowingError);
  Set(axs::PID_GAIN, s.startKv);
  Set(axs::FEED_FORWARD, 0.0);
  ZeroAxis(0);
  EnableDriveOutputs();
  EnableOutput(1);
  m_Control.WaitMs(1000);
  double offset = m_Axes.AxisParam(axis, axp::ANALOG_OFFSET);
  const double band = Get(axs::IN_POSITION);
  bool failed = false;
  if (band != 0.0) {
    double step = 5.0;
    if (m_Axes.GetFollowingError(axis) < 0.0) step = -step;
    if (m_Axes.AxisParam(axis, axp::PID_GAIN) < 0.0) step = -step;
    double e0 = std::fabs(m_Axes.GetFollowingError(axis));
    Report(PHASE_OFFSET, e0, 1000.0);
    bool done = band / 5.0 >= e0;
    while (!done) {
      if (Stopped()) {
        failed = true;
        break;
      }
      offset += step;
      Set(axs::OUTPUT_OFFSET, offset);
      const int32_t start = m_Control.Services().GetTimeMs();
      while (static_cast<int32_t>(static_cast<uint32_t>(m_Control.Services().GetTimeMs()) - static_cast<uint32_t>(start)) < 500) {
        if (Stopped()) {
          failed = true;
          break;
        }
        krn::WaitForTicksOrStop(1);
      }
      if (failed) break;
      const double e = std::fabs(m_Axes.GetFollowingError(axis));
      Report(PHASE_OFFSET, e, 1000.0);
      if (band / 5.0 >= e) break;
      if (e0 != 0.0 && 4.0 * e0 < e) {
        step = -step;
        e0 = 0.0;
      }
      Sleep(0);
    }
  }
  if (!WaitStandstill() || failed) return false;
  m_Settings->results[TUNE_OFFSET] = Get(axs::OUTPUT_OFFSET);
  return true;
}

// ---- Phase 3: KV from the rise time ------------------------------------------------------------

// Aims at a rise-time ratio of 85 % and accepts 80-90 %; an unstable recording takes a fifth off
// KV, and two stable recordings after a reduction end the search whatever their ratio.
bool AutotuneRun::PhaseKv() {
  const AutotuneSettings& s = *m_Settings;
  double kv = s.startKv;
  const double sign = kv < 0.0 ? -1.0 : 1.0;
  const double start = std::fabs(s.startKv);
  double step = start, previousStep = start, previousR = 0.0;
  bool first = true, reached = true, reduced = false, confirmed = false;
  EnableDriveOutputs();
  Set(axs::FOLLOWING_ALARM, s.maxFollowingError);
  Set(axs::PID_GAIN, kv);
  Set(axs::FEED_FORWARD, 0.0);
  ZeroAxis(0);
  m_Trace.StopTrace();
  for (;;) {
    int32_t b = 0, turn = 0, end = 0;
    if (!RecordChecked(b, turn, end)) return false;
    bool ok = true;
    const double r = RiseTimeRatio(b, turn, ok, reached);
    if (!ok) {
      m_ErrorCode = kMaxSpeedError;
      return Fail();
    }
    Report(PHASE_KV, r);
    if (!CheckStability(turn - b)) {
      kv = Whole(kv - std::fabs(0.2 * kv) * sign, sign);
      if (kv == 0.0) return false;
      Set(axs::PID_GAIN, kv);
      reduced = true;
      confirmed = false;
      continue;
    }
    if ((r >= 80.0 && r <= 90.0) || reduced) {
      if (reduced && !confirmed) {
        confirmed = true;
        continue;
      }
      break;
    }
    if (first) {
      if (!reached) step = 2.0 * start;
    } else {
      if (r == 0.0) continue;
      const double d = std::fabs(r - previousR);
      step = d != 0.0 ? std::min(std::fabs(kKvTarget - r) / d * previousStep, start) : start;
    }
    if (r < kKvTarget) {
      kv += step * sign;
    } else if (std::fabs(kv) > step) {
      kv -= step * sign;
    } else {
      step = std::fabs(kv);
      kv -= step / 2.0 * sign;
    }
    previousR = r;
    previousStep = step;
    if (first) first = !reached;
    kv = Whole(kv, sign);
    Set(axs::PID_GAIN, kv);
    reached = true;
  }
  m_Settings->results[TUNE_KV] = kv;
  m_Settings->results[TUNE_ALARM] = s.maxFollowingError;
  return true;
}

// ---- Phase 4: velocity feed-forward ------------------------------------------------------------

// Climbs in steps of 20 % until the plateau errors fall within the steady-state tolerance, steps
// down by 10 while an error of the wrong sign shows, then climbs by 1 until the check passes.
bool AutotuneRun::PhaseFfv() {
  double ffv = 0.0;
  int32_t mode = -1;
  bool coarse = true, down = false, fine = false, reduced = false, passed = false;
  PreparePhase(PHASE_FFV);
  for (;;) {
    int32_t b = 0, turn = 0, end = 0;
    if (!RecordMove(b, turn, end)) return false;
    if (!LoadRecording(b, end)) return Fail();
    bool flag = true;
    passed = AnalyseFollowingError(flag, mode);
    if (!CheckStability(turn - b)) {
      reduced = true;
      ffv -= 5.0;
      if (ffv < 0.0) return false;
      Set(axs::FEED_FORWARD, ffv);
      Report(PHASE_FFV, ffv);
      continue;
    }
    if (reduced || ffv == 100.0 || (fine && passed)) break;
    if (down && ffv == 0.0) return false;
    if (mode == -1 && !flag) {
      coarse = false, down = true, fine = false;
      mode = 1;
    }
    if (mode == 1 && flag) {
      coarse = false, down = false, fine = true;
      mode = 0;
    }
    if (coarse) ffv += 20.0;
    if (down) ffv -= 10.0;
    if (fine) ffv += 1.0;
    ffv = std::clamp(ffv, 0.0, 100.0);
    Set(axs::FEED_FORWARD, ffv);
    Report(PHASE_FFV, ffv);
  }
  if (passed) {
    m_FfvSettled = 1;
    ComputeFollowingAlarm();
  }
  m_Settings->results[TUNE_FFV] = ffv;
  if (!passed) m_Settings->results[TUNE_ALARM] = m_Settings->maxFollowingError;
  return true;
}

// ---- Phase 5: acceleration feed-forward --------------------------------------------------------

// Steps of 1.5 up while the plateau error stays beyond the tolerance, 0.5 down when it falls
// within, then 0.1 up until the check passes. The climb has no limit of its own.
bool AutotuneRun::PhaseFfa() {
  double ffa = 0.0;
  int32_t mode = -1;
  bool firstRound = true, fine = false, fineAgain = false;
  int32_t b = 0, turn = 0, end = 0;
  PreparePhase(PHASE_FFA);
  for (;;) {
    if (!RecordMove(b, turn, end)) return false;
    if (!LoadRecording(b, end)) return Fail();
    bool flag = true;
    const bool passed = AnalyseFollowingError(flag, mode);
    if (ffa == 0.0 && !firstRound) break;
    bool lowered = false;
    if (!flag) {
      if (ffa == 0.0) break;
      ffa = std::max(0.0, ffa - 0.5);
      if (fine) fineAgain = true;
      fine = true;
      mode = 1;
      lowered = true;
    }
    if (passed && (mode == 0 || fineAgain)) break;
    if (!lowered) {
      if (!fine) {
        ffa += 1.5;
      } else {
        ffa += 0.1;
        mode = 0;
      }
    }
    Report(PHASE_FFA, ffa);
    Set(axs::SPEED_FEED_FORWARD, ffa);
    firstRound = false;
  }
  if (!CheckStability(turn - b)) m_FfjAllowed = 1;
  m_Settings->results[TUNE_FFA] = ffa;
  ComputeFollowingAlarm();
  return true;
}

// ---- Phase 6: jerk feed-forward ----------------------------------------------------------------

bool AutotuneRun::PhaseFfj() {
  double ffj = 0.0;
  PreparePhase(PHASE_FFJ);
  for (;;) {
    int32_t b = 0, turn = 0, end = 0;
    if (!RecordChecked(b, turn, end)) return false;
    if (CheckStability(turn - b)) break;
    ffj += 10.0;
    Report(PHASE_FFJ, ffj);
    Set(axs::ACCEL_FEED_FORWARD, ffj);
  }
  m_Settings->results[TUNE_FFJ] = ffj;
  m_KdAllowed = 1;
  return true;
}

// ---- Phase 7: KD from the transient following error --------------------------------------------

// Aims at a mean following error equal to the transient target, accepting 0.9 to 1.1 of it.
bool AutotuneRun::PhaseKd() {
  const AutotuneSettings& s = *m_Settings;
  double kd = 0.0, step = 200.0, previousStep = 200.0, previousRatio = 0.0;
  bool first = true;
  PreparePhase(PHASE_KD);
  for (;;) {
    int32_t b = 0, turn = 0, end = 0;
    if (!RecordChecked(b, turn, end)) return false;
    const double e = (std::fabs(s.followingErrorMax) + std::fabs(s.followingErrorMin)) / 2.0;
    if (s.maxErrorTransient == 0.0) return false;
    const double ratio = e / s.maxErrorTransient;
    if (ratio >= 0.9 && ratio <= 1.1) {
      if (!CheckStability(turn - b)) {
        m_ErrorCode = kOvershoot;
        return Fail();
      }
      break;
    }
    if (!first) {
      if (ratio == 0.0) continue;
      const double d = std::fabs(ratio - previousRatio);
      step = d != 0.0 ? std::min(std::fabs(1.0 - ratio) / d * previousStep, kKdMaxStep) : kKdMaxStep;
    }
    if (ratio > 1.0) {
      kd += step;
    } else {
      if (kd == 0.0) break;
      if (std::fabs(kd) > step) {
        kd -= step;
      } else {
        step = kd;
        kd -= step / 2.0;
      }
    }
    previousRatio = ratio;
    previousStep = step;
    first = false;
    Report(PHASE_KD, kd);
    Set(axs::PID_DERIVATIVE, kd);
    Sleep(0);
  }
  m_Settings->results[TUNE_KD] = kd;
  return true;
}

// ---- Phase 8: the drive loop, exercised until stopped ------------------------------------------

bool AutotuneRun::PhaseDriveLoop() {
  const AutotuneSettings& s = *m_Settings;
  Set(axs::FOLLOWING_ALARM, s.maxFollowingError);
  Set(axs::PID_GAIN, 0.0);
  Set(axs::FEED_FORWARD, 100.0);
  ZeroAxis(0);
  EnableDriveOutputs();
  for (;;) {
    int32_t b = 0, turn = 0, end = 0;
    if (!RecordMove(b, turn, end) || Stopped()) break;
    Sleep(0);
  }
  m_Axes.StopAxis(s.axis);
  EnableOutput(0);
  return false;
}
