// Axis settings by id: the routing ids the module keeps, the preset-offset correction of the
// position ids, and where every other id goes in the chosen engine.
#include <cmath>

#include "core/math/Numbers.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"

namespace {

// Position ids carried in this axis's own programmed coordinates.
bool IsOwnPosition(int32_t id) {
  return id == 54 || id == 55 || (id >= 61 && id <= 64) || (id >= 70 && id <= 73);
}

// Direct-mode setting number of each id, -1 where the controller has none.
int32_t DirectSetting(int32_t id) {
  static const int16_t kMap[][2] = {
      {20, 0},  {29, 1},  {30, 2},  {35, 3},  {38, 4},  {39, 5},  {40, 6},  {41, 7},  {42, 8},
      {18, 9},  {0, 10},  {28, 11}, {43, 12}, {74, 14}, {21, 15}, {81, 16}, {48, 17}, {82, 18},
      {3, 19},  {86, 24}, {88, 25}, {80, 27}, {50, 30}, {51, 31}, {52, 32}, {53, 33}, {54, 34},
      {55, 35}, {75, 36}, {76, 37}, {77, 38}, {78, 39}, {37, 40}, {92, 41}, {93, 42}, {22, 43},
      {23, 44}, {24, 45}, {25, 46}, {26, 47}, {27, 48}, {33, 49}, {5, 50},
  };
  for (const auto& m : kMap)
    if (m[0] == id) return m[1];
  return -1;
}

bool IsPerMinute(int32_t id) { return id == 29 || id == 30 || id == 74; }

bool IsDirectPosition(int32_t id) { return id == 54 || id == 55 || id == 77 || id == 78; }

}  // namespace

void AXES_Module::SetAxisParam(int32_t axis, int32_t id, double value) {
  if (!IsAxis(axis)) return;
  if (!m_ChannelMode) {
    SetDirectParam(axis, id, value);
    return;
  }
  if (!m_RoutingLocked && SetRoutingParam(axis, id, value)) return;
  if (id == 79) {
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
    case 0:
      if (v >= 0 && v < AXES_CHANNELS) m_AxisChannel[axis] = v;
      return true;
    case 1:
      if (v >= 0 && v < 8) m_AxisSlot[axis] = v;
      return true;
    case 3: m_FeedbackAxis[axis] = v; return true;
    case 4: m_RoutingWord4[axis] = v; return true;
    default: return false;
  }
}

// The zone coordinates 57-60 and 66-69 belong to the axis named by id 56 or 65 (1..8).
int32_t AXES_Module::ZoneReferenceAxis(int32_t axis, int32_t id) {
  const int32_t ref = id <= 60 ? 56 : 65;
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
  if ((id >= 57 && id <= 60) || (id >= 66 && id <= 69)) {
    const int32_t n = ZoneReferenceAxis(axis, id);
    if (n >= 0) c.SetParam(s, id, value - m_PresetOffset[n]);
    return;
  }
  c.SetParam(s, id, value);
}

void AXES_Module::SetDirectParam(int32_t axis, int32_t id, double value) {
  if (id == 4) {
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
  if (id == 0 && (TruncToInt32OrZero(value) < 0 || TruncToInt32OrZero(value) > 3)) return;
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
    case 0: return m_AxisChannel[axis];
    case 1: return m_AxisSlot[axis];
    case 3: return m_FeedbackAxis[axis];
    case 4: return m_RoutingWord4[axis];
    default: break;
  }
  MotionChannel& c = ChannelOf(axis);
  const int32_t s = SlotOf(axis);
  if (IsOwnPosition(id)) return c.GetParam(s, id) + m_PresetOffset[axis];
  if ((id >= 57 && id <= 60) || (id >= 66 && id <= 69)) {
    const int32_t n = ZoneReferenceAxis(axis, id);
    return n >= 0 ? c.GetParam(s, id) + m_PresetOffset[n] : 0.0;
  }
  return c.GetParam(s, id);
}

double AXES_Module::GetDirectParam(int32_t axis, int32_t id) {
  if (id == 4) return m_RoutingWord4[axis];
  const int32_t n = DirectSetting(id);
  if (n < 0 || id == 33) return 0.0;
  double v = m_Direct.GetParam(axis, n);
  if (IsPerMinute(id)) v *= 60.0;
  if (IsDirectPosition(id)) v += m_PresetOffset[axis];
  return v;
}
