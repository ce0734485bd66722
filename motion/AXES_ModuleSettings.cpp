// Axis settings by id: the routing ids the module keeps, the preset-offset correction of the
// position ids, and where every other id goes in the chosen engine.
#include <cmath>

#include "core/math/Numbers.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"

namespace {

// Position ids carried in this axis's own programmed coordinates.
bool IsOwnPosition(int32_t id) {
  return id == axs::SW_LIMIT_PLUS || id == axs::SW_LIMIT_MINUS ||
         (id >= axs::ZONE0_LIMIT_FIRST && id <= axs::ZONE0_LAST) ||
         (id >= axs::ZONE1_LIMIT_FIRST && id <= axs::ZONE1_LAST);
}

// Direct-mode setting number of each id, -1 where the controller has none.
int32_t DirectSetting(int32_t id) {
  static const int16_t kMap[][2] = {
      {axs::COUNTS_NUMERATOR, 0}, {axs::MIN_SPEED, 1}, {axs::REFERENCE_SPEED, 2},
      {axs::FOLLOWING_ALARM, 3}, {axs::DEAD_BAND, 4}, {axs::PID_GAIN, 5}, {axs::PID_DERIVATIVE, 6},
      {axs::PID_INTEGRAL, 7}, {axs::PID_INTEGRAL_LIMIT, 8}, {axs::OVERRIDE, 9}, {axs::CHANNEL, 10},
      {axs::GROUP_MEMBER, 11}, {axs::FEED_FORWARD, 12}, {axs::MAX_SPEED_STEP, 14},
      {axs::COUNTS_DENOMINATOR, 15}, {axs::BACKLASH, 16}, {axs::OUTPUT_OFFSET, 17},
      {axs::BACKLASH_STEP, 18}, {axs::FEEDBACK_AXIS, 19}, {axs::GANTRY_LINK, 24},
      {axs::SLAVE_OFFSET, 25}, {axs::MEASURING_AXIS, 27}, {axs::HW_LIMIT_PLUS_ON, 30},
      {axs::HW_LIMIT_MINUS_ON, 31}, {axs::SW_LIMIT_PLUS_ON, 32}, {axs::SW_LIMIT_MINUS_ON, 33},
      {axs::SW_LIMIT_PLUS, 34}, {axs::SW_LIMIT_MINUS, 35}, {axs::CLAMP_PLUS_ON, 36},
      {axs::CLAMP_MINUS_ON, 37}, {axs::CLAMP_PLUS, 38}, {axs::CLAMP_MINUS, 39},
      {axs::IN_POSITION, 40}, {axs::DRIVE_TYPE, 41}, {axs::COUNT_SIGN, 42},
      {axs::DRIVE_CONSTANT, 43}, {axs::POSITION_NUMERATOR, 44}, {axs::POSITION_DENOMINATOR2, 45},
      {axs::POSITION_NUMERATOR2, 46}, {axs::COUNTS_NUMERATOR2, 47}, {axs::COUNTS_DENOMINATOR2, 48},
      {axs::REFERENCE_DIAMETER, 49}, {axs::MAX_ACCEL, 50},
  };
  for (const auto& m : kMap)
    if (m[0] == id) return m[1];
  return -1;
}

bool IsPerMinute(int32_t id) {
  return id == axs::MIN_SPEED || id == axs::REFERENCE_SPEED || id == axs::MAX_SPEED_STEP;
}

bool IsDirectPosition(int32_t id) {
  return id == axs::SW_LIMIT_PLUS || id == axs::SW_LIMIT_MINUS || id == axs::CLAMP_PLUS ||
         id == axs::CLAMP_MINUS;
}

}  // namespace

void AXES_Module::SetAxisParam(int32_t axis, int32_t id, double value) {
  if (!IsAxis(axis)) return;
  if (!m_ChannelMode) {
    SetDirectParam(axis, id, value);
    return;
  }
  if (!m_RoutingLocked && SetRoutingParam(axis, id, value)) return;
  if (id == axs::COMPENSATIONS) {
    // The compensation tables are read again before the new enables take effect.
    LoadAxePerr(axis);
    LoadAxeMap(axis);
    LoadAxeTcmp(axis);
  }
  SetChannelParam(axis, id, value);
}

// Channel and slot index the engines' arrays: a value outside them is refused. The feedback
// axis and routing word 4 are only stored for the real-time cycle, which checks them itself.
bool AXES_Module::SetRoutingParam(int32_t axis, int32_t id, double value) {
  const int32_t v = TruncToInt32OrZero(value);
  switch (id) {
    case axs::CHANNEL:
      if (v >= 0 && v < AXES_CHANNELS) m_AxisChannel[axis] = v;
      return true;
    case axs::SLOT:
      if (v >= 0 && v < 8) m_AxisSlot[axis] = v;
      return true;
    case axs::FEEDBACK_AXIS: m_FeedbackAxis[axis] = v; return true;
    case axs::ANALOG_OUTPUT: m_RoutingWord4[axis] = v; return true;
    default: return false;
  }
}

// The zone coordinates 57-60 and 66-69 belong to the axis named by id 56 or 65 (1..8).
int32_t AXES_Module::ZoneReferenceAxis(int32_t axis, int32_t id) {
  const int32_t ref = id <= axs::ZONE0_RANGE_LAST ? axs::ZONE0_AXIS : axs::ZONE1_AXIS;
  const int32_t n = TruncToInt32OrZero(GetAxisParam(axis, ref));
  return (n >= 1 && n <= 8) ? n - 1 : -1;
}

void AXES_Module::SetChannelParam(int32_t axis, int32_t id, double value) {
  MotionChannel& c = ChannelOf(axis);
  const int32_t s = SlotOf(axis);
  if (IsOwnPosition(id)) {
    c.SetParam(s, id, value - m_PresetOffset[axis]);
    return;
  }
  if ((id >= axs::ZONE0_FIRST && id <= axs::ZONE0_RANGE_LAST) ||
      (id >= axs::ZONE1_FIRST && id <= axs::ZONE1_RANGE_LAST)) {
    const int32_t n = ZoneReferenceAxis(axis, id);
    if (n >= 0) c.SetParam(s, id, value - m_PresetOffset[n]);
    return;
  }
  c.SetParam(s, id, value);
}

void AXES_Module::SetDirectParam(int32_t axis, int32_t id, double value) {
  if (id == axs::ANALOG_OUTPUT) {
    if (!m_RoutingLocked) m_RoutingWord4[axis] = TruncToInt32OrZero(value);
    return;
  }
  if (id == axs::STATION_WORD) {
    m_Direct.SetStationWord(axis, static_cast<uint32_t>(TruncToInt32OrZero(value)));
    return;
  }
  const int32_t n = DirectSetting(id);
  if (n < 0) return;
  // The group indexes the controller's four groups: a value outside them is refused.
  if (id == axs::CHANNEL && (TruncToInt32OrZero(value) < 0 || TruncToInt32OrZero(value) > 3))
    return;
  if (IsPerMinute(id)) value /= 60.0;
  if (IsDirectPosition(id)) value -= m_PresetOffset[axis];
  m_Direct.SetParam(axis, n, value);
}

double AXES_Module::GetAxisParam(int32_t axis, int32_t id) {
  if (!IsAxis(axis)) return 0.0;
  return m_ChannelMode ? GetChannelParam(axis, id) : GetDirectParam(axis, id);
}

double AXES_Module::GetChannelParam(int32_t axis, int32_t id) {
  switch (id) {
    case axs::CHANNEL: return m_AxisChannel[axis];
    case axs::SLOT: return m_AxisSlot[axis];
    case axs::FEEDBACK_AXIS: return m_FeedbackAxis[axis];
    case axs::ANALOG_OUTPUT: return m_RoutingWord4[axis];
    default: break;
  }
  MotionChannel& c = ChannelOf(axis);
  const int32_t s = SlotOf(axis);
  if (IsOwnPosition(id)) return c.GetParam(s, id) + m_PresetOffset[axis];
  if ((id >= axs::ZONE0_FIRST && id <= axs::ZONE0_RANGE_LAST) ||
      (id >= axs::ZONE1_FIRST && id <= axs::ZONE1_RANGE_LAST)) {
    const int32_t n = ZoneReferenceAxis(axis, id);
    return n >= 0 ? c.GetParam(s, id) + m_PresetOffset[n] : 0.0;
  }
  return c.GetParam(s, id);
}

double AXES_Module::GetDirectParam(int32_t axis, int32_t id) {
  if (id == axs::ANALOG_OUTPUT) return m_RoutingWord4[axis];
  const int32_t n = DirectSetting(id);
  if (n < 0 || id == axs::REFERENCE_DIAMETER) return 0.0;
  double v = m_Direct.GetParam(axis, n);
  if (IsPerMinute(id)) v *= 60.0;
  if (IsDirectPosition(id)) v += m_PresetOffset[axis];
  return v;
}
