// The cyclic step of a channel: overrides, measured positions and limit inputs from the cycle
// input, the interpolation tick, and one set-point word per axis; the drive-count conversions.
#include <cmath>
#include <cstddef>

#include "core/params/AxisParams.h"
#include "motion/channel/MotionChannel.h"

void MotionChannel::Cycle(const AxesCycleInput* input, AxesOutputRecord* output) {
  output->plcAxisStops = 0;
  if (m_InitState.load() == -1 || input == nullptr) return;
  m_Input = input;
  m_Output = output;
  PrefetchAxisWords();
  const uint16_t status = m_Status->Status.load();
  BlockedWord(m_PlannerInput).store((status & CHANNEL_STOPPED) ? 1 : 0);
  m_PlannerInput.SoftLimitsActive = (status & CHANNEL_SOFT_LIMITS) ? 1 : 0;
  ComputeOverrides();
  for (int32_t a = 0; a < MOTION_AXES; ++a) MeasureAxis(a);
  InterpolationTick(m_CycleTime);
  for (int32_t a = 0; a < MOTION_AXES; ++a) {
    double v = m_Axes[a].OutputValue;
    output->setPoints[a] = (v > -2147483648.0 && v < 2147483648.0) ? static_cast<int32_t>(v) : 0;
  }
  m_TickCount = m_TickCount.load() + 1;  // the cycle is its only writer
}

// The cycle starts with cold caches: asking for every axis's per-tick words at once lets their
// misses overlap instead of coming one after the other as the stages reach each axis.
void MotionChannel::PrefetchAxisWords() const {
  constexpr size_t kTickWords = offsetof(MotionAxisRecord, Zones);
  for (const MotionAxisRecord& r : m_Axes) {
    const char* p = reinterpret_cast<const char*>(&r);
    for (size_t b = 0; b < kTickWords; b += 64) __builtin_prefetch(p + b, 1);
  }
}

void MotionChannel::ComputeOverrides() {
  const AxesCycleInput& in = *m_Input;
  const int32_t sel = m_Timing->OverrideSelector, alt = m_Timing->AltOverrideSelector;
  const double scale = in.feedScale / 100.0;
  const bool useAlt = alt > 0 && in.alternateOverride == 1;
  PlannerTickInput& p = m_PlannerInput;
  p.FeedOverride = in.selectorOverride[sel] / 100.0 * in.programOverride[sel] / 100.0;
  p.RapidOverride = useAlt ? in.selectorOverride[alt] / 100.0 : p.FeedOverride;
  p.CapOverrides = static_cast<uint32_t>(in.overrideSubstitute[sel]);
  p.FeedOverride *= scale;
  p.RapidOverride *= scale;
  ChannelStatusRecord& s = *m_Status;
  s.FeedFactor = in.selectorOverride[sel] / 100.0;
  s.RapidFactor = useAlt ? in.selectorOverride[alt] / 100.0 : s.FeedFactor;
  const double setting16 = m_Control->Setting16;
  s.ProgrammedFactor = (in.overrideSubstitute[sel] == 1 && setting16 > 0.0)
                           ? setting16 / 100.0
                           : in.programOverride[sel] / 100.0;
  s.FeedFactor *= scale;
  s.RapidFactor *= scale;
}

void MotionChannel::MeasureAxis(int32_t a) {
  const AxesCycleInput& in = *m_Input;
  MotionAxisRecord& r = m_Axes[a];
  r.PrevMeasured = r.Measured;
  r.Measured = DriveCountsToPosition(a, in.feedback[a]);
  if (r.Flags & 0x100) {
    // Two-sample averaging: the previous position plus the mean of the last two increments.
    r.MeasuredDelta = r.Measured - r.PrevMeasured;
    r.Measured -= (r.MeasuredDelta - r.PrevMeasuredDelta) / 2.0;
    r.PrevMeasuredDelta = r.MeasuredDelta;
  }
  r.MeasuredMachine = r.Measured + CompensationSum(r);
  r.ThermalInput = in.thermalInput[a] * 0.1;
  r.DeviationInput = -in.deviationInput[a] * 0.000001;
  r.BalanceInput = in.balanceInput[a];
  const uint16_t status = r.Status.load();
  r.PrevPositiveHwInput = (status & AXIS_HARD_LIMIT_POS) ? 1 : 0;
  r.PrevNegativeHwInput = (status & AXIS_HARD_LIMIT_NEG) ? 1 : 0;
  const uint16_t hw = static_cast<uint16_t>((in.positiveLimitInput[a] ? AXIS_HARD_LIMIT_POS : 0) |
                                            (in.negativeLimitInput[a] ? AXIS_HARD_LIMIT_NEG : 0));
  // Only the cycle and sections under the scheduler lock it holds write these bits: unchanged
  // inputs leave the word alone (a locked write per axis and cycle costs more than the test).
  if ((status & (AXIS_HARD_LIMIT_POS | AXIS_HARD_LIMIT_NEG)) != hw) {
    r.Status.fetch_and(static_cast<uint16_t>(~(AXIS_HARD_LIMIT_POS | AXIS_HARD_LIMIT_NEG)));
    r.Status.fetch_or(hw);
  }
  m_PlannerInput.PositiveLimitInput[a] = in.positiveLimitInput[a];
  m_PlannerInput.NegativeLimitInput[a] = in.negativeLimitInput[a];
  m_PlannerInput.ActualPosition[a] = r.MeasuredMachine;
}

// The correction terms that make the measured position follow the real machine.
double MotionChannel::CompensationSum(const MotionAxisRecord& r) const {
  double sum = r.BacklashTerm + r.PitchTerm + r.DeviationTerm + r.SlaveOffsetTerm;
  if (!r.ToolAxisThermal) sum += r.ThermalTerm;
  for (double m : r.MapTerm) sum += m;
  return sum;
}

double MotionChannel::DriveCountsToPosition(int32_t axis, double counts) const {
  if (axis < 0 || axis >= MOTION_AXES) return 0.0;
  const MotionAxisRecord& r = m_Axes[axis];
  double p = counts * r.CountsToPosNum / r.CountsToPosDen * r.CountsToPosNum2 / r.CountsToPosDen2;
  if (r.DriveType == 0) return r.CountDirection * p;
  // Without a drive of its own the axis counts the four edges of an incremental encoder.
  return (r.StationWord != 0 && (r.StationWord & axp::kStationOtherFeedback) == 0) ? p : p / 4.0;
}

int64_t MotionChannel::PositionToDriveCounts(int32_t axis, double position) const {
  if (axis < 0 || axis >= MOTION_AXES) return 0;
  const MotionAxisRecord& r = m_Axes[axis];
  double y = position - CompensationSum(r);
  double c = y * r.PosToCountsNum / r.CountsToPosNum * r.PosToCountsNum2 / r.PosToCountsDen2;
  c = c >= 0.0 ? c + 0.5 : c - 0.5;
  if (!(c > -9.0e18 && c < 9.0e18)) return 0;
  return static_cast<int64_t>(c);
}
