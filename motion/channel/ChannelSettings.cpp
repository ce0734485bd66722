// Settings by id of the channel's axes: what each id stores, its conversion and what it derives.
#include <cmath>
#include <iterator>

#include "core/math/MathPi.h"
#include "core/math/Numbers.h"
#include "motion/AxisSettings.h"
#include "motion/channel/MotionChannel.h"

namespace {

// How SetParam turns the caller's value into the stored one and GetParam turns it back. Abs and
// the scaled kinds other than Percent drop the sign, so -5 stored under Abs reads back as 5, while
// Signed, Percent and NonZero keep it. PerMinute divides by 60: 1200 is stored as 20 and read as
// 1200.
enum class Conv : uint8_t { Abs, Signed, PerMinute, Milli, Micro, Thousandth, Percent, NonZero };

// Ties an id to one double of the axis record. The member pointer lets SetParam and GetParam serve
// the whole table with the same code, so a further plain setting needs a row and no new case.
struct DoubleSetting {
  int16_t id;
  double MotionAxisRecord::*field;
  Conv conv;
};

// Plain double settings. NonZero marks the conversion denominators: a zero there would make
// every position infinite, so it is refused and the previous value stays.
constexpr DoubleSetting kDoubles[] = {
    {axs::TICK_CONSTANT1, &MotionAxisRecord::TickConstant1, Conv::Abs},
    {axs::TICK_CONSTANT2, &MotionAxisRecord::TickConstant2, Conv::Abs},
    {axs::COUNTS_NUMERATOR, &MotionAxisRecord::CountsToPosNum, Conv::NonZero},
    {axs::COUNTS_DENOMINATOR, &MotionAxisRecord::CountsToPosDen, Conv::NonZero},
    {axs::DRIVE_CONSTANT, &MotionAxisRecord::DriveConstant, Conv::Abs},
    {axs::POSITION_NUMERATOR, &MotionAxisRecord::PosToCountsNum, Conv::Abs},
    {axs::POSITION_DENOMINATOR2, &MotionAxisRecord::PosToCountsDen2, Conv::NonZero},
    {axs::POSITION_NUMERATOR2, &MotionAxisRecord::PosToCountsNum2, Conv::Abs},
    {axs::COUNTS_NUMERATOR2, &MotionAxisRecord::CountsToPosNum2, Conv::Abs},
    {axs::COUNTS_DENOMINATOR2, &MotionAxisRecord::CountsToPosDen2, Conv::NonZero},
    {axs::MIN_SPEED, &MotionAxisRecord::MinSpeed, Conv::PerMinute},
    {axs::REFERENCE_SPEED, &MotionAxisRecord::SecondSpeed, Conv::PerMinute},
    {axs::REFERENCE_DIAMETER, &MotionAxisRecord::ReferenceDiameter, Conv::Abs},
    {axs::FOLLOWING_ALARM, &MotionAxisRecord::MaxFollowingError, Conv::Abs},
    {axs::FOLLOWING_ALLOWANCE, &MotionAxisRecord::FollowingAllowance, Conv::Abs},
    {axs::IN_POSITION, &MotionAxisRecord::InPositionBand, Conv::Abs},
    {axs::DEAD_BAND, &MotionAxisRecord::Deadband, Conv::Abs},
    {axs::PID_GAIN, &MotionAxisRecord::ProportionalGain, Conv::Signed},
    {axs::PID_DERIVATIVE, &MotionAxisRecord::DerivativeGain, Conv::Abs},
    {axs::PID_INTEGRAL, &MotionAxisRecord::IntegralGain, Conv::Abs},
    {axs::PID_INTEGRAL_LIMIT, &MotionAxisRecord::IntegralLimit, Conv::Abs},
    {axs::FEED_FORWARD, &MotionAxisRecord::VelocityFf, Conv::Abs},
    {axs::SPEED_FEED_FORWARD, &MotionAxisRecord::SpeedFfGain, Conv::Milli},
    {axs::ACCEL_FEED_FORWARD, &MotionAxisRecord::AccelFfGain, Conv::Micro},
    {axs::THREAD_FEED_FORWARD, &MotionAxisRecord::ThreadVelocityFf, Conv::Abs},
    {axs::FEED_FORWARD_STEP, &MotionAxisRecord::FfRampStep, Conv::Abs},
    {axs::OUTPUT_OFFSET, &MotionAxisRecord::OutputOffset, Conv::Signed},
    {axs::SW_LIMIT_PLUS, &MotionAxisRecord::PositiveSoftLimit, Conv::Signed},
    {axs::SW_LIMIT_MINUS, &MotionAxisRecord::NegativeSoftLimit, Conv::Signed},
    {axs::BACKLASH, &MotionAxisRecord::BacklashAmount, Conv::Abs},
    {axs::BACKLASH_STEP, &MotionAxisRecord::CompensationStep, Conv::Abs},
    {axs::KICK_AMPLITUDE, &MotionAxisRecord::KickAmplitude, Conv::Thousandth},
    {axs::KICK_TIME, &MotionAxisRecord::KickTime, Conv::Thousandth},
    {axs::KICK_STEP, &MotionAxisRecord::KickStep, Conv::Thousandth},
    {axs::GANTRY_MAX_DIFF, &MotionAxisRecord::GantryErrorDiff, Conv::Abs},
    {axs::SLAVE_OFFSET, &MotionAxisRecord::SlaveOffsetTarget, Conv::Signed},
    {axs::BALANCE_OFFSET, &MotionAxisRecord::BalanceOffset, Conv::Signed},
    {axs::BALANCE_SCALE, &MotionAxisRecord::BalanceScale, Conv::Percent},
    {axs::BALANCE_GAIN, &MotionAxisRecord::BalanceGain, Conv::Abs},
};

// Integers are not scaled: the value is truncated and, where absolute is set, loses its sign.
struct IntSetting {
  int16_t id;
  int32_t MotionAxisRecord::*field;
  bool absolute;
  // SetParam also passes the value to m_Planner under this number, unless it is negative.
  int16_t plannerSetting;  // -1: none
};

// The rows with a planner setting have absolute off. The planner gets the value before std::abs is
// applied, so a row with both would leave the record and the planner with different signs.
constexpr IntSetting kInts[] = {
    {axs::STATION_WORD, &MotionAxisRecord::StationWord, true, -1},
    {axs::FLAGS, &MotionAxisRecord::Flags, false, -1},
    {axs::HW_LIMIT_PLUS_ON, &MotionAxisRecord::HwLimitEnablePos, false, plan::HW_LIMIT_PLUS_ON},
    {axs::HW_LIMIT_MINUS_ON, &MotionAxisRecord::HwLimitEnableNeg, false, plan::HW_LIMIT_MINUS_ON},
    {axs::SW_LIMIT_PLUS_ON, &MotionAxisRecord::SwLimitEnablePos, false, plan::SW_LIMIT_PLUS_ON},
    {axs::SW_LIMIT_MINUS_ON, &MotionAxisRecord::SwLimitEnableNeg, false, plan::SW_LIMIT_MINUS_ON},
    {axs::DRIVE_TYPE, &MotionAxisRecord::DriveType, true, -1},
    {axs::COUNT_SIGN, &MotionAxisRecord::CountDirection, false, -1},
};

// The settings of the two tables by id, as the tables' first entry of the id (the doubles
// before the integers) would find it: the cycle reads settings by id, and a scan of the tables
// costs it a dozen cache lines.
struct SettingIndex {
  // Row numbers into kDoubles and kInts, with -1 where a table has no row for the id.
  int8_t doubles[axs::ID_LIMIT];
  int8_t ints[axs::ID_LIMIT];
};

// Evaluated by the compiler for kSettingIndex, so this nested scan costs nothing at run time. An
// id that appears in neither table keeps -1 in both arrays.
constexpr SettingIndex BuildSettingIndex() {
  SettingIndex x{};
  for (int32_t id = 0; id < axs::ID_LIMIT; ++id) {
    x.doubles[id] = x.ints[id] = -1;
    // The test on x.doubles[id] ends the scan at the first match, so a duplicate id resolves to
    // the same row as the front-to-back loop in SetParam.
    for (int32_t k = 0; k < static_cast<int32_t>(std::size(kDoubles)) && x.doubles[id] < 0; ++k)
      if (kDoubles[k].id == id) x.doubles[id] = static_cast<int8_t>(k);
    for (int32_t k = 0; k < static_cast<int32_t>(std::size(kInts)) && x.ints[id] < 0; ++k)
      if (kInts[k].id == id) x.ints[id] = static_cast<int8_t>(k);
  }
  return x;
}

// What the index relies on. An id outside 0 to ID_LIMIT - 1 would get no index entry, so SetParam
// could store it while GetParam would not find its row. A row number above 127 would not fit the
// int8_t entries.
constexpr bool IdsIndexable() {
  for (const DoubleSetting& s : kDoubles)
    if (s.id < 0 || s.id >= axs::ID_LIMIT) return false;
  for (const IntSetting& s : kInts)
    if (s.id < 0 || s.id >= axs::ID_LIMIT) return false;
  return std::size(kDoubles) < 128 && std::size(kInts) < 128;
}
static_assert(IdsIndexable());

constexpr SettingIndex kSettingIndex = BuildSettingIndex();

// Converts to the stored unit and writes out, or returns false with out untouched.
bool Store(Conv c, double v, double& out) {
  switch (c) {
    case Conv::Abs: out = std::fabs(v); return true;
    case Conv::Signed: out = v; return true;
    case Conv::PerMinute: out = std::fabs(v) / 60.0; return true;
    case Conv::Milli: out = std::fabs(v) * 0.001; return true;
    case Conv::Micro: out = std::fabs(v) * 0.000001; return true;
    case Conv::Thousandth: out = std::fabs(v) / 1000.0; return true;
    case Conv::Percent: out = v / 100.0; return true;
    case Conv::NonZero:
      // Returning before the write is what preserves the old denominator; infinity and NaN are
      // turned away as well as zero.
      if (v == 0.0 || !std::isfinite(v)) return false;
      out = v;
      return true;
  }
  return false;
}

// Inverse of the scaling in Store; the unscaled kinds share the default, and a dropped sign does
// not come back. A new scaled kind needs a case here too, or GetParam would hand out the stored
// unit.
double Load(Conv c, double v) {
  switch (c) {
    case Conv::PerMinute: return v * 60.0;
    case Conv::Milli: return v / 0.001;
    case Conv::Micro: return v / 0.000001;
    case Conv::Thousandth: return v * 1000.0;
    case Conv::Percent: return v * 100.0;
    default: return v;
  }
}

// Zone fields in the order of ids 57-64 (and 66-73).
double LimitZone::*const kZoneFields[] = {
    &LimitZone::RangeALow, &LimitZone::RangeAHigh, &LimitZone::RangeBLow, &LimitZone::RangeBHigh,
    &LimitZone::PositiveA, &LimitZone::NegativeA,  &LimitZone::PositiveB, &LimitZone::NegativeB,
};

}  // namespace

// Returns false for an id that belongs to neither zone, which sends SetParam on to its switch.
// Range values are stored as given, sign included.
bool MotionChannel::SetLimitOrZone(MotionAxisRecord& r, int32_t id, double v) {
  if (id == axs::ZONE0_AXIS || id == axs::ZONE1_AXIS) {
    // The comparison yields 0 or 1 and serves as the zone index.
    r.Zones[id == axs::ZONE1_AXIS].ReferenceAxis = TruncToInt32OrZero(v);
    return true;
  }
  if ((id >= axs::ZONE0_FIRST && id <= axs::ZONE0_LAST) ||
      (id >= axs::ZONE1_FIRST && id <= axs::ZONE1_LAST)) {
    int32_t zone = id >= axs::ZONE1_FIRST ? 1 : 0;
    // The distance from the zone's first id picks the field, so the order of kZoneFields is part
    // of the id layout: counted from 57, id 59 has offset 2 and reaches RangeBLow. Neither id
    // range may span more than the eight entries of the table.
    r.Zones[zone].*kZoneFields[id - (zone ? axs::ZONE1_FIRST : axs::ZONE0_FIRST)] = v;
    return true;
  }
  return false;
}

// Splits the ids exactly as SetLimitOrZone does, so the two must change together. v is written
// only when the result is true.
bool MotionChannel::GetLimitOrZone(const MotionAxisRecord& r, int32_t id, double& v) const {
  if (id == axs::ZONE0_AXIS || id == axs::ZONE1_AXIS) {
    v = r.Zones[id == axs::ZONE1_AXIS].ReferenceAxis;
    return true;
  }
  if ((id >= axs::ZONE0_FIRST && id <= axs::ZONE0_LAST) ||
      (id >= axs::ZONE1_FIRST && id <= axs::ZONE1_LAST)) {
    int32_t zone = id >= axs::ZONE1_FIRST ? 1 : 0;
    v = r.Zones[zone].*kZoneFields[id - (zone ? axs::ZONE1_FIRST : axs::ZONE0_FIRST)];
    return true;
  }
  return false;
}

// Between two ticks: the tick never reads a half-applied set (a ratio whose numerator is new and
// whose denominator is old, a smoother being refilled).
void MotionChannel::SetParam(int32_t axis, int32_t id, double value) {
  if (axis < 0 || axis >= MOTION_AXES) return;
  krn::SchedulerGuard rt;
  MotionAxisRecord& r = m_Axes[axis];
  for (const DoubleSetting& s : kDoubles) {
    if (s.id != id) continue;
    Store(s.conv, value, r.*s.field);
    // The planner holds its own copy of the soft limits, so both have to be updated here;
    // Conv::Signed stores the same number that the planner receives.
    if (id == axs::SW_LIMIT_PLUS || id == axs::SW_LIMIT_MINUS)
      m_Planner.SetAxisSetting(
          axis, id == axs::SW_LIMIT_PLUS ? plan::SW_LIMIT_PLUS : plan::SW_LIMIT_MINUS, value);
    return;
  }
  for (const IntSetting& s : kInts) {
    if (s.id != id) continue;
    int32_t v = TruncToInt32OrZero(value);
    r.*s.field = s.absolute ? std::abs(v) : v;
    if (s.plannerSetting >= 0) m_Planner.SetAxisSetting(axis, s.plannerSetting, v);
    return;
  }
  if (SetLimitOrZone(r, id, value)) return;
  ChannelControlRecord& c = *m_Control;
  switch (id) {
    case axs::MAX_ACCEL:
      r.MaxAccel = std::fabs(value);
      // Each new maximum resets the kinematic acceleration to half of it: 2000 gives 1000.
      r.MaxAccelKin = r.MaxAccel / 2.0;
      m_Planner.SetAxisSetting(axis, plan::MAX_ACCEL, value);
      break;
    case axs::SMOOTHING_MS: SetSmoothingTime(axis, value); break;
    case axs::JERK:
      r.QueueConstant = std::fabs(value);
      // The refresh scans the axis records, so the new constant has to be stored before it.
      RefreshQueueJerk();
      m_Planner.SetAxisSetting(axis, plan::JERK, value);
      break;
    case axs::PATH_CONSTANT: c.PathConstant = std::fabs(value); break;
    case axs::LOOK_AHEAD_COUNT: c.LookAheadCount = std::abs(TruncToInt32OrZero(value)); break;
    case axs::TOLERANCE:
      c.Tolerance = value <= 0.0 ? 0.02 : value;
      m_Planner.SetSetting(plan::TOLERANCE, value);
      break;
    case axs::CORNER_VALUE:
      // The angle is kept as the cosine of its complement: 30 degrees is stored as cos(60) = 0.5.
      // Zero or less stores the small fixed value instead.
      c.CornerValue = value > 0.0 ? std::cos((90.0 - value) * MATH_PI / 180.0) : 0.002;
      break;
    case axs::CONTROL_FACTOR: c.Factor = std::fabs(value); break;
    case axs::ACCEL_SCALE: c.AccelScale = std::fabs(value); break;
    case axs::CONTROL_SETTING:
      c.Setting16 = value <= 0.0 ? 0.0 : value;
      m_Planner.SetSetting(plan::CONTROL_SETTING, value);
      break;
    case axs::CONTROL_SPEED:
      // Zero switches the limit off, because StepSegmentSpeed applies SpeedPerSecond only above 0.
      // A value of 600 per minute is stored as 10 per second.
      c.SpeedPerSecond = value <= 0.0 ? 0.0 : value / 60.0;
      m_Planner.SetSetting(plan::CONTROL_SPEED, value);
      break;
    case axs::OVERRIDE:
    case axs::ALT_OVERRIDE: {
      // Indices into the six override values: anything else is refused.
      int32_t sel = std::abs(TruncToInt32OrZero(value));
      // The sign is gone before this test: -3 selects 3, while 6 leaves the selector as it was.
      if (sel > 5) break;
      (id == axs::OVERRIDE ? m_Timing->OverrideSelector : m_Timing->AltOverrideSelector) = sel;
      break;
    }
    case axs::MAX_SPEED:
      r.MaxSpeed = std::fabs(value) / 60.0;
      m_Planner.SetAxisSetting(axis, plan::MAX_SPEED, value);
      RefreshChannelSpeed();
      break;
    case axs::MAX_SPEED_KINEMATICS:
      // Zero means half of the axis maximum as it stands now, so MAX_SPEED has to be set first:
      // 6000 per minute is held as 100, zero then gives 50, and the planner is told 3000. A later
      // MAX_SPEED does not adjust it.
      r.MaxSpeedKin = value == 0.0 ? r.MaxSpeed / 2.0 : std::fabs(value) / 60.0;
      m_Planner.SetAxisSetting(axis, plan::SECOND_SPEED, r.MaxSpeedKin * 60.0);
      break;
    case axs::MODULO_PERIOD:
      r.ModuloPeriod = std::fabs(value);
      m_Planner.SetAxisSetting(axis, plan::MODULO_PERIOD, value);
      break;
    case axs::COMPENSATIONS: {
      // A bit mask with one switch per bit: 5 turns pitch and deviation on and the other three
      // off.
      int32_t m = TruncToInt32OrZero(value);
      r.PitchEnable = m & 1;
      r.ThermalEnable = (m >> 1) & 1;
      r.DeviationEnable = (m >> 2) & 1;
      r.ToolAxisThermal = (m >> 3) & 1;
      r.MapEnable = (m >> 4) & 1;
      break;
    }
    case axs::GANTRY_LINK: SetGantryLink(axis, value); break;
    default: break;  // 3, 4, 28, 74-78, 80 and unknown ids
  }
}

// Returns settings in the caller's units. A bad axis or an unknown id gives 0.0, which cannot be
// told from a stored zero.
double MotionChannel::GetParam(int32_t axis, int32_t id) const {
  if (axis < 0 || axis >= MOTION_AXES) return 0.0;
  krn::SchedulerGuard rt;
  const MotionAxisRecord& r = m_Axes[axis];
  // Keeps other ids away from the index arrays; they still pass through the zones and the switch.
  if (id >= 0 && id < axs::ID_LIMIT) {
    if (const int32_t k = kSettingIndex.doubles[id]; k >= 0)
      return Load(kDoubles[k].conv, r.*kDoubles[k].field);
    if (const int32_t k = kSettingIndex.ints[id]; k >= 0) return r.*kInts[k].field;
  }
  double v = 0.0;
  if (GetLimitOrZone(r, id, v)) return v;
  const ChannelControlRecord& c = *m_Control;
  switch (id) {
    case axs::MAX_ACCEL: return r.MaxAccel;
    // Undoes the division in SetSmoothingTime: 40 is held as 0.02 and reads as 40 again.
    case axs::SMOOTHING_MS: return r.SmoothingTime * 2000.0;
    case axs::JERK: return r.QueueConstant;
    case axs::PATH_CONSTANT: return c.PathConstant;
    case axs::LOOK_AHEAD_COUNT: return c.LookAheadCount;
    case axs::TOLERANCE: return c.Tolerance;
    // Inverse of the cosine in SetParam: 0.5 gives 90 - 60 = 30. The fallback 0.002 reads as about
    // 0.11 degrees.
    case axs::CORNER_VALUE: return 90.0 - std::acos(c.CornerValue) * 180.0 / MATH_PI;
    case axs::CONTROL_FACTOR: return c.Factor;
    case axs::ACCEL_SCALE: return c.AccelScale;
    case axs::CONTROL_SETTING: return c.Setting16;
    case axs::CONTROL_SPEED: return c.SpeedPerSecond * 60.0;
    case axs::OVERRIDE: return m_Timing->OverrideSelector;
    case axs::ALT_OVERRIDE: return m_Timing->AltOverrideSelector;
    case axs::MAX_SPEED: return r.MaxSpeed * 60.0;
    case axs::MAX_SPEED_KINEMATICS: return r.MaxSpeedKin * 60.0;
    case axs::MODULO_PERIOD: return r.ModuloPeriod;
    case axs::COMPENSATIONS:
      // Rebuilds the mask that SetParam took apart. It relies on each flag being 0 or 1, since a
      // larger number would spill into the next bit.
      return r.PitchEnable * 1 + r.ThermalEnable * 2 + r.DeviationEnable * 4 +
             r.ToolAxisThermal * 8 + r.MapEnable * 16;
    case axs::GANTRY_LINK: return r.GantryLink;
    default: return 0.0;
  }
}

// The largest maximum speed of the channel's axes bounds the path speed.
void MotionChannel::RefreshChannelSpeed() {
  double v = 0.0;
  for (const MotionAxisRecord& a : m_Axes) v = std::max(v, a.MaxSpeed);
  m_Timing->ChannelMaxSpeed = v;
  m_Control->ChannelMaxSpeed = v;
  SegmentQueue_SetSpeedSetting(&m_QueueArea->Queue, v);
}

// The smallest non-zero queue constant of the axes is the queue's jerk.
void MotionChannel::RefreshQueueJerk() {
  double j = 0.0;
  for (const MotionAxisRecord& a : m_Axes)
    if (a.QueueConstant != 0.0 && (j == 0.0 || a.QueueConstant < j)) j = a.QueueConstant;
  SegmentQueue_SetQueueConstant(&m_QueueArea->Queue, j);
}

// A new slave link measures the distance to its master once; a positive link pairs the axis
// with a partner motor, which then has no position loop of its own. A link naming an axis
// outside the channel is refused.
void MotionChannel::SetGantryLink(int32_t axis, double v) {
  MotionAxisRecord& r = m_Axes[axis];
  int32_t link = TruncToInt32OrZero(v);
  int32_t partner = link < 0 ? -link - 1 : link - 1;
  if (link != 0 && (partner < 0 || partner >= MOTION_AXES)) return;
  // Repeating the same negative link keeps the offset already measured; measuring again would turn
  // any drift since then into the new offset. To measure afresh, set the link to 0 first.
  if (link < 0 && link != r.GantryLink) {
    r.GantryLink = 0;
    const SegmentQueue& q = m_QueueArea->Queue;
    r.GantryOffset = q.Current[axis] - q.Current[partner];
  }
  if (link > 0) {
    // Overwrites what FOLLOWING_ALARM and DEAD_BAND stored; a later link of 0 does not bring the
    // old values back.
    r.MaxFollowingError = 0.0;
    r.Deadband = 0.0;
  }
  r.GantryLink = link;
}

// Ignored without notice while the axis moves, because the smoothing is reset for the new time.
// The caller can read the setting back to see whether it was taken.
void MotionChannel::SetSmoothingTime(int32_t axis, double v) {
  if (IsAxisMoving(axis)) return;
  m_Axes[axis].SmoothingTime = std::fabs(v) / 2000.0;
  ResetSmoothing(m_Timing->InterpolationPeriod);
}
