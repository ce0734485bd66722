// Settings by id of the channel's axes: what each id stores, its conversion and what it derives.
#include <cmath>
#include <iterator>

#include "core/math/MathPi.h"
#include "core/math/Numbers.h"
#include "motion/channel/MotionChannel.h"

namespace {

enum class Conv : uint8_t { Abs, Signed, PerMinute, Milli, Micro, Thousandth, Percent, NonZero };

struct DoubleSetting {
  int16_t id;
  double MotionAxisRecord::*field;
  Conv conv;
};

// Plain double settings. NonZero marks the conversion denominators: a zero there would make
// every position infinite, so it is refused and the previous value stays.
constexpr DoubleSetting kDoubles[] = {
    {6, &MotionAxisRecord::TickConstant1, Conv::Abs},
    {7, &MotionAxisRecord::TickConstant2, Conv::Abs},
    {20, &MotionAxisRecord::CountsToPosNum, Conv::NonZero},
    {21, &MotionAxisRecord::CountsToPosDen, Conv::NonZero},
    {22, &MotionAxisRecord::DriveConstant, Conv::Abs},
    {23, &MotionAxisRecord::PosToCountsNum, Conv::Abs},
    {24, &MotionAxisRecord::PosToCountsDen2, Conv::NonZero},
    {25, &MotionAxisRecord::PosToCountsNum2, Conv::Abs},
    {26, &MotionAxisRecord::CountsToPosNum2, Conv::Abs},
    {27, &MotionAxisRecord::CountsToPosDen2, Conv::NonZero},
    {29, &MotionAxisRecord::MinSpeed, Conv::PerMinute},
    {30, &MotionAxisRecord::SecondSpeed, Conv::PerMinute},
    {33, &MotionAxisRecord::ReferenceDiameter, Conv::Abs},
    {35, &MotionAxisRecord::MaxFollowingError, Conv::Abs},
    {36, &MotionAxisRecord::FollowingAllowance, Conv::Abs},
    {37, &MotionAxisRecord::InPositionBand, Conv::Abs},
    {38, &MotionAxisRecord::Deadband, Conv::Abs},
    {39, &MotionAxisRecord::ProportionalGain, Conv::Signed},
    {40, &MotionAxisRecord::DerivativeGain, Conv::Abs},
    {41, &MotionAxisRecord::IntegralGain, Conv::Abs},
    {42, &MotionAxisRecord::IntegralLimit, Conv::Abs},
    {43, &MotionAxisRecord::VelocityFf, Conv::Abs},
    {44, &MotionAxisRecord::SpeedFfGain, Conv::Milli},
    {45, &MotionAxisRecord::AccelFfGain, Conv::Micro},
    {46, &MotionAxisRecord::ThreadVelocityFf, Conv::Abs},
    {47, &MotionAxisRecord::FfRampStep, Conv::Abs},
    {48, &MotionAxisRecord::OutputOffset, Conv::Signed},
    {54, &MotionAxisRecord::PositiveSoftLimit, Conv::Signed},
    {55, &MotionAxisRecord::NegativeSoftLimit, Conv::Signed},
    {81, &MotionAxisRecord::BacklashAmount, Conv::Abs},
    {82, &MotionAxisRecord::CompensationStep, Conv::Abs},
    {83, &MotionAxisRecord::KickAmplitude, Conv::Thousandth},
    {84, &MotionAxisRecord::KickTime, Conv::Thousandth},
    {85, &MotionAxisRecord::KickStep, Conv::Thousandth},
    {87, &MotionAxisRecord::GantryErrorDiff, Conv::Abs},
    {88, &MotionAxisRecord::SlaveOffsetTarget, Conv::Signed},
    {89, &MotionAxisRecord::BalanceOffset, Conv::Signed},
    {90, &MotionAxisRecord::BalanceScale, Conv::Percent},
    {91, &MotionAxisRecord::BalanceGain, Conv::Abs},
};

struct IntSetting {
  int16_t id;
  int32_t MotionAxisRecord::*field;
  bool absolute;
  int16_t plannerSetting;  // -1: none
};

constexpr IntSetting kInts[] = {
    {2, &MotionAxisRecord::StationWord, true, -1},      {49, &MotionAxisRecord::Flags, false, -1},
    {50, &MotionAxisRecord::HwLimitEnablePos, false, 4}, {51, &MotionAxisRecord::HwLimitEnableNeg, false, 5},
    {52, &MotionAxisRecord::SwLimitEnablePos, false, 6}, {53, &MotionAxisRecord::SwLimitEnableNeg, false, 7},
    {92, &MotionAxisRecord::DriveType, true, -1},       {93, &MotionAxisRecord::CountDirection, false, -1},
};

// The settings of the two tables by id, as the tables' first entry of the id (the doubles
// before the integers) would find it: the cycle reads settings by id, and a scan of the tables
// costs it a dozen cache lines.
struct SettingIndex {
  int8_t doubles[128];
  int8_t ints[128];
};

constexpr SettingIndex BuildSettingIndex() {
  SettingIndex x{};
  for (int32_t id = 0; id < 128; ++id) {
    x.doubles[id] = x.ints[id] = -1;
    for (int32_t k = 0; k < static_cast<int32_t>(std::size(kDoubles)) && x.doubles[id] < 0; ++k)
      if (kDoubles[k].id == id) x.doubles[id] = static_cast<int8_t>(k);
    for (int32_t k = 0; k < static_cast<int32_t>(std::size(kInts)) && x.ints[id] < 0; ++k)
      if (kInts[k].id == id) x.ints[id] = static_cast<int8_t>(k);
  }
  return x;
}

constexpr bool IdsIndexable() {
  for (const DoubleSetting& s : kDoubles)
    if (s.id < 0 || s.id >= 128) return false;
  for (const IntSetting& s : kInts)
    if (s.id < 0 || s.id >= 128) return false;
  return std::size(kDoubles) < 128 && std::size(kInts) < 128;
}
static_assert(IdsIndexable());

constexpr SettingIndex kSettingIndex = BuildSettingIndex();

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
      if (v == 0.0 || !std::isfinite(v)) return false;
      out = v;
      return true;
  }
  return false;
}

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

bool MotionChannel::SetLimitOrZone(MotionAxisRecord& r, int32_t id, double v) {
  if (id == 56 || id == 65) {
    r.Zones[id == 65].ReferenceAxis = TruncToInt32OrZero(v);
    return true;
  }
  if ((id >= 57 && id <= 64) || (id >= 66 && id <= 73)) {
    int32_t zone = id >= 66 ? 1 : 0;
    r.Zones[zone].*kZoneFields[id - (zone ? 66 : 57)] = v;
    return true;
  }
  return false;
}

bool MotionChannel::GetLimitOrZone(const MotionAxisRecord& r, int32_t id, double& v) const {
  if (id == 56 || id == 65) {
    v = r.Zones[id == 65].ReferenceAxis;
    return true;
  }
  if ((id >= 57 && id <= 64) || (id >= 66 && id <= 73)) {
    int32_t zone = id >= 66 ? 1 : 0;
    v = r.Zones[zone].*kZoneFields[id - (zone ? 66 : 57)];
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
    if (id == 54 || id == 55) m_Planner.SetAxisSetting(axis, id == 54 ? 8 : 9, value);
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
    case 5:
      r.MaxAccel = std::fabs(value);
      r.MaxAccelKin = r.MaxAccel / 2.0;
      m_Planner.SetAxisSetting(axis, 1, value);
      break;
    case 8: SetSmoothingTime(axis, value); break;
    case 9:
      r.QueueConstant = std::fabs(value);
      RefreshQueueJerk();
      m_Planner.SetAxisSetting(axis, 2, value);
      break;
    case 10: c.PathConstant = std::fabs(value); break;
    case 11: c.LookAheadCount = std::abs(TruncToInt32OrZero(value)); break;
    case 12:
      c.Tolerance = value <= 0.0 ? 0.02 : value;
      m_Planner.SetSetting(0, value);
      break;
    case 13: c.CornerValue = value > 0.0 ? std::cos((90.0 - value) * MATH_PI / 180.0) : 0.002; break;
    case 14: c.Factor = std::fabs(value); break;
    case 15: c.AccelScale = std::fabs(value); break;
    case 16:
      c.Setting16 = value <= 0.0 ? 0.0 : value;
      m_Planner.SetSetting(10, value);
      break;
    case 17:
      c.SpeedPerSecond = value <= 0.0 ? 0.0 : value / 60.0;
      m_Planner.SetSetting(11, value);
      break;
    case 18:
    case 19: {
      // Indices into the six override values: anything else is refused.
      int32_t sel = std::abs(TruncToInt32OrZero(value));
      if (sel > 5) break;
      (id == 18 ? m_Timing->OverrideSelector : m_Timing->AltOverrideSelector) = sel;
      break;
    }
    case 31:
      r.MaxSpeed = std::fabs(value) / 60.0;
      m_Planner.SetAxisSetting(axis, 0, value);
      RefreshChannelSpeed();
      break;
    case 32:
      r.MaxSpeedKin = value == 0.0 ? r.MaxSpeed / 2.0 : std::fabs(value) / 60.0;
      m_Planner.SetAxisSetting(axis, 12, r.MaxSpeedKin * 60.0);
      break;
    case 34:
      r.ModuloPeriod = std::fabs(value);
      m_Planner.SetAxisSetting(axis, 3, value);
      break;
    case 79: {
      int32_t m = TruncToInt32OrZero(value);
      r.PitchEnable = m & 1;
      r.ThermalEnable = (m >> 1) & 1;
      r.DeviationEnable = (m >> 2) & 1;
      r.ToolAxisThermal = (m >> 3) & 1;
      r.MapEnable = (m >> 4) & 1;
      break;
    }
    case 86: SetGantryLink(axis, value); break;
    default: break;  // 3, 4, 28, 74-78, 80 and unknown ids
  }
}

double MotionChannel::GetParam(int32_t axis, int32_t id) const {
  if (axis < 0 || axis >= MOTION_AXES) return 0.0;
  krn::SchedulerGuard rt;
  const MotionAxisRecord& r = m_Axes[axis];
  if (id >= 0 && id < 128) {
    if (const int32_t k = kSettingIndex.doubles[id]; k >= 0)
      return Load(kDoubles[k].conv, r.*kDoubles[k].field);
    if (const int32_t k = kSettingIndex.ints[id]; k >= 0) return r.*kInts[k].field;
  }
  double v = 0.0;
  if (GetLimitOrZone(r, id, v)) return v;
  const ChannelControlRecord& c = *m_Control;
  switch (id) {
    case 5: return r.MaxAccel;
    case 8: return r.SmoothingTime * 2000.0;
    case 9: return r.QueueConstant;
    case 10: return c.PathConstant;
    case 11: return c.LookAheadCount;
    case 12: return c.Tolerance;
    case 13: return 90.0 - std::acos(c.CornerValue) * 180.0 / MATH_PI;
    case 14: return c.Factor;
    case 15: return c.AccelScale;
    case 16: return c.Setting16;
    case 17: return c.SpeedPerSecond * 60.0;
    case 18: return m_Timing->OverrideSelector;
    case 19: return m_Timing->AltOverrideSelector;
    case 31: return r.MaxSpeed * 60.0;
    case 32: return r.MaxSpeedKin * 60.0;
    case 34: return r.ModuloPeriod;
    case 79:
      return r.PitchEnable * 1 + r.ThermalEnable * 2 + r.DeviationEnable * 4 +
             r.ToolAxisThermal * 8 + r.MapEnable * 16;
    case 86: return r.GantryLink;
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
  if (link < 0 && link != r.GantryLink) {
    r.GantryLink = 0;
    const SegmentQueue& q = m_QueueArea->Queue;
    r.GantryOffset = q.Current[axis] - q.Current[partner];
  }
  if (link > 0) {
    r.MaxFollowingError = 0.0;
    r.Deadband = 0.0;
  }
  r.GantryLink = link;
}

void MotionChannel::SetSmoothingTime(int32_t axis, double v) {
  if (IsAxisMoving(axis)) return;
  m_Axes[axis].SmoothingTime = std::fabs(v) / 2000.0;
  ResetSmoothing(m_Timing->InterpolationPeriod);
}
