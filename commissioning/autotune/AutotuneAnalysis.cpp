/*
 * Judges a tuning move from its trace. LoadRecording copies commanded and real positions into maps
 * numbered from 0, derives the speeds and smooths the real positions; the checks read these shared
 * maps, so it has to succeed first. The checks then measure the lag at constant speed, compare the
 * ramps and look for overshoot, and ComputeFollowingAlarm turns the stored lag into an alarm
 * threshold. The axis, its mlinkAxis mark, maxSpeed and maxErrorSteady must be set beforehand.
 */
#include "commissioning/autotune/AutotuneAnalysis.h"

#include <cmath>

#include "commissioning/CommissioningMachine.h"
#include "core/CncTypes.h"
#include "core/params/AxisParams.h"
#include "platform/kernel/kernel.h"

namespace {

constexpr double kSpeedTolerance = 1.0;  // units per minute
constexpr int32_t kMlinkDelay = 3;       // samples the drive network's feedback lags
constexpr double kShortestExcursionMs = 20.0;

// Looks up without inserting: operator[] on a missing index would add an entry and so change Size,
// which bounds the loops.
double At(const std::map<int32_t, double>& series, int32_t i) {
  auto it = series.find(i);
  return it == series.end() ? 0.0 : it->second;
}
int32_t Size(const std::map<int32_t, double>& series) { return static_cast<int32_t>(series.size()); }

}  // namespace

bool AutotuneAnalysis::LoadRecording(int32_t first, int32_t end) {
  const double period = m_Control.GetTickPeriod();
  idealPositions.clear();
  realPositions.clear();
  idealSpeeds.clear();
  realSpeeds.clear();
  smoothedRealPositions.clear();
  // The recorder is a ring, so a longer range would read some slots twice. The maps are already
  // cleared, and a refusal leaves them empty.
  if (end - first > kRecorderSamples) return false;
  int32_t n = 0;
  for (int32_t i = first; i < end; ++i) {
    const TraceSample* s = m_Trace.GetTraceSample(i % kRecorderSamples);
    if (!s) continue;
    idealPositions[n] = s->idealPos;
    realPositions[n] = s->realPos;
    ++n;
  }
  if (mlinkAxis == 1) {
    // Pairs each command with the real position three samples later: of 100 samples 97 are kept,
    // and ideal 0 goes with real 3. Fewer than three leave both maps empty.
    const int32_t kept = n - kMlinkDelay;
    std::map<int32_t, double> ideal, real;
    for (int32_t k = 0; k < kept; ++k) {
      ideal[k] = idealPositions[k];
      real[k] = realPositions[k + kMlinkDelay];
    }
    idealPositions.swap(ideal);
    realPositions.swap(real);
  }
  for (int32_t i = 1; i < Size(idealPositions); ++i) {
    // Per millisecond to per minute: a step of 0.1 in a 2 ms period is 3000. There is one speed
    // fewer than positions.
    idealSpeeds[i - 1] = (idealPositions[i] - idealPositions[i - 1]) / period * 60000.0;
    realSpeeds[i - 1] = (realPositions[i] - realPositions[i - 1]) / period * 60000.0;
  }
  SmoothRealPositions();
  return true;
}

void AutotuneAnalysis::SmoothRealPositions() {
  smoothedRealPositions.clear();
  if (realPositions.empty()) return;
  const int32_t last = Size(realPositions) - 1;
  for (int32_t i = 0; i < Size(realSpeeds); ++i) {
    double sum = 0.0;
    // A mean over five samples; at the ends the outermost one is repeated, so index 0 averages
    // samples 0, 0, 0, 1 and 2.
    for (int32_t j = i - 2; j <= i + 2; ++j) sum += realPositions[j < 0 ? 0 : (j > last ? last : j)];
    smoothedRealPositions[i] = sum / 5.0;
    m_Yield.Step();
  }
}

bool AutotuneAnalysis::AnalyseFollowingError(bool& flag, int32_t mode) {
  const double v0 = maxSpeed;
  const double tol = maxErrorSteady;
  int32_t a = -1, b = -1, c = -1, d = -1;
  for (int32_t i = 0; i < Size(idealSpeeds); ++i) {
    const double v = idealSpeeds[i];
    if (v > kSpeedTolerance) {
      if (a < 0 && std::fabs(v - v0) < kSpeedTolerance) a = i;
      else if (a >= 0 && b < 0 && std::fabs(v - v0) > kSpeedTolerance) b = i;
    } else if (v < -kSpeedTolerance) {
      if (c < 0 && std::fabs(std::fabs(v) - v0) < kSpeedTolerance) c = i;
      else if (c >= 0 && d < 0 && std::fabs(std::fabs(v) - v0) > kSpeedTolerance) d = i;
    }
    m_Yield.Step();
  }
  // Only the second half of each constant-speed stretch is judged, once the lag has settled: a
  // stretch from 100 to 300 is measured from 200 to 300.
  const int32_t midF = a + (b - a) / 2;
  const int32_t midR = c + (d - c) / 2;
  double maxRaw = -1000000.0, minRaw = 1000000.0;
  double eF = -1000000.0, eR = 1000000.0;
  const double lastSmoothed = smoothedRealPositions.empty() ? 0.0 : smoothedRealPositions.rbegin()->second;
  auto smoothed = [&](int32_t i) {
    auto it = smoothedRealPositions.find(i);
    return it == smoothedRealPositions.end() ? lastSmoothed : it->second;
  };
  for (int32_t i = 1; i < Size(idealPositions); ++i) {
    const double command = idealPositions[i - 1];
    const double raw = command - realPositions[i];
    if (raw > maxRaw) maxRaw = raw;
    if (raw < minRaw) minRaw = raw;
    if (midF <= i && i <= b) {
      const double e = command - smoothed(i);
      if (e > eF) eF = e;
      // On the forward stretch the axis must trail the command; a smoothed position ahead of it
      // ends the analysis. The return stretch mirrors the sign.
      if (e < 0.0) {
        errorValue = i;
        flag = false;
        return false;
      }
    }
    if (midR <= i && i <= d) {
      const double e = command - smoothed(i);
      if (e < eR) eR = e;
      if (e > 0.0) {
        errorValue = i;
        flag = false;
        return false;
      }
    }
    m_Yield.Step();
  }
  // Mode 0 alone stores results and can return true; modes -1 and 1 answer through flag, which
  // they leave untouched when their condition is not met.
  switch (mode) {
    case -1:
      if (std::fabs(eF) < tol || std::fabs(eR) < tol) flag = false;
      return false;
    case 0:
      if (eF < tol || std::fabs(eR) < tol) {
        followingErrorMax = maxRaw;
        followingErrorMin = minRaw;
        plateauErrorForward = eF;
        plateauErrorReturn = eR;
        return true;
      }
      return false;
    case 1:
      if (std::fabs(eF) > tol || std::fabs(eR) > tol) flag = true;
      return false;
    default:
      return false;
  }
}

// The bounds only give the number of samples to scan, as the maps start at 0. ok and reached are
// only ever cleared here, so the caller sets both to true first.
double AutotuneAnalysis::RiseTimeRatio(int32_t first, int32_t turn, bool& ok, bool& reached) {
  const double period = m_Control.GetTickPeriod();
  const double v0 = maxSpeed;
  const int32_t n = turn - first;
  bool started = false, settled = false, idealSet = false, realSet = false;
  int32_t s = 0;
  double tIdeal = 0.0, tReal = 0.0;
  for (int32_t i = 0; i < n && i + 5 < Size(idealSpeeds); ++i) {
    const double v = idealSpeeds[i];
    if (!started && v > kSpeedTolerance && idealSpeeds[i + 1] > v) {
      s = i;
      started = true;
    }
    if (started && !idealSet && std::fabs(v - v0) * 0.95 < kSpeedTolerance) {
      tIdeal = (i - s) * period;
      idealSet = true;
    }
    if (started && std::fabs(v - v0) < kSpeedTolerance) settled = true;
    if (started && !realSet && realSpeeds[i] >= std::fabs(0.95 * v0)) {
      tReal = (i - s) * period;
      realSet = true;
    }
    if (idealSet && realSet && settled) break;
  }
  if (started && !settled) {
    ok = false;
    return 0.0;
  }
  if (tReal == 0.0) {
    reached = false;
    return 0.0;
  }
  if (tIdeal == 0.0) return 0.0;
  // A percentage: 100 ms commanded against 125 ms real gives 80, and a slower axis gives less.
  return std::fabs(tIdeal / tReal * 100.0);
}

bool AutotuneAnalysis::CheckStability(int32_t start) {
  const double v0 = maxSpeed;
  const double lim = std::fabs(1.1 * v0);
  const double period = m_Control.GetTickPeriod();
  const int32_t size = Size(idealSpeeds);
  bool rising = true, begun = false;
  for (int32_t k = start; k < size - 5; ++k) {
    int32_t count = 0, s = 0, e = 0;
    const double v = At(idealSpeeds, k);
    if (k == start && v > kSpeedTolerance) begun = true;
    const double r = At(realSpeeds, k);
    if (rising && r > v) {
      s = k;
      for (int32_t j = k; j < size - 5; ++j) {
        const double rj = At(realSpeeds, j);
        // The command at k picks the rule for the whole excursion. With maxSpeed 1000, a command
        // of 500 counts samples above 1100; a command near standstill fails at the third real
        // sample above 1.
        if (v <= -v0 || v >= kSpeedTolerance) {
          if (rj > lim) ++count;
        } else if (rj > kSpeedTolerance && ++count == 3) {
          errorValue = k;
          return false;
        }
        if (rj <= At(idealSpeeds, j)) {
          e = j;
          break;
        }
      }
      if (count == 4) {
        errorValue = k;
        return false;
      }
    } else if (!rising && r < v) {
      s = k;
      for (int32_t j = k; j < size - 5; ++j) {
        const double rj = At(realSpeeds, j);
        if (v >= v0 || v <= -kSpeedTolerance) {
          if (rj < -lim) ++count;
        } else if (rj < -kSpeedTolerance && ++count == 3) {
          errorValue = k;
          return false;
        }
        if (rj >= At(idealSpeeds, j)) {
          e = j;
          break;
        }
      }
      if (count == 4) {
        errorValue = k;
        return false;
      }
    }
    // Three counted samples also fail when the excursion lasts 20 ms, ten samples at a 2 ms
    // period, provided the command was already moving forward at the start index.
    if (begun && e - s > 0 && (e - s) * period >= kShortestExcursionMs && count >= 3) {
      errorValue = k;
      return false;
    }
    const double next = At(idealSpeeds, k + 1);
    // Changes within the tolerance keep the last direction, so a constant-speed stretch is judged
    // like the ramp before it.
    if (next > v + kSpeedTolerance) rising = true;
    if (next < v - kSpeedTolerance) rising = false;
    m_Yield.Step();
  }
  return true;
}

void AutotuneAnalysis::ComputeFollowingAlarm() {
  const double s58 = m_Axes.AxisParam(axis, axp::ISO_MAX_SPEED);
  // Other axes use the errors already stored, so a mode 0 analysis must have returned true for
  // them before.
  if (mlinkAxis == 1) {
    bool unused = false;
    AnalyseFollowingError(unused, 0);
  }
  const double e = std::fabs(plateauErrorReturn) < std::fabs(plateauErrorForward) ? std::fabs(followingErrorMax)
                                                                                   : std::fabs(followingErrorMin);
  // Scales the lag from test speed to the axis's top speed and adds 20 percent: 0.5 at 5000 with a
  // top speed of 10000 gives 1.2. A zero test speed gives 0.
  followingAlarm = maxSpeed != 0.0 ? s58 / maxSpeed * e * 1.2 : 0.0;
}
