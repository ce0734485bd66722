// Direct-mode halves of the axis moves: what the module does after its own refusals (axis,
// emergency, limits, open guard) when the direct controller drives the axes. Feeds go to the
// controller per second, ramp times as whole milliseconds, positions in machine coordinates.
#include <cmath>

#include "core/math/Numbers.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"

// Near an enabled software limit the feed is lowered so that a linear ramp of the acceleration
// time stops the axis within half the distance left to the limit.
// The direct controller stops an axis at an enabled software limit as it runs; the request is
// told of a target past one.
void AXES_Module::NoteDirectLimitCut(const AxesMoveRequest& r) {
  if (!r.cut || !AreSoftLimitsEnabled()) return;
  constexpr double kOnLimit = 0.00001;
  for (int32_t i = 0; i < r.n && i < 5 && r.cut->index < 0; ++i) {
    const int32_t a = r.axes[i];
    const double plus = GetAxisParam(a, axs::SW_LIMIT_PLUS);
    const double minus = GetAxisParam(a, axs::SW_LIMIT_MINUS);
    if (GetAxisParam(a, axs::SW_LIMIT_PLUS_ON) != 0.0 && r.targets[i] > plus + kOnLimit)
      *r.cut = LimitCut{i, 1, plus};
    else if (GetAxisParam(a, axs::SW_LIMIT_MINUS_ON) != 0.0 && r.targets[i] < minus - kOnLimit)
      *r.cut = LimitCut{i, -1, minus};
  }
}

int32_t AXES_Module::StartDirectAxisMove(const AxesMoveRequest& r, double feed) {
  NoteDirectLimitCut(r);
  const int32_t axis = r.axes[0];
  const double target = r.targets[0], accRamp = r.accRamp, decRamp = r.decRamp;
  const double c = GetAxisCommandPosition(axis);
  const double d = target - c;
  if (AreSoftLimitsEnabled() && accRamp != 0.0) {
    const double b = feed * accRamp / 120000.0;
    bool lowered = false;
    if (d > 0.0 && GetAxisParam(axis, axs::SW_LIMIT_PLUS_ON) != 0.0 &&
        GetAxisParam(axis, axs::SW_LIMIT_PLUS) < c + 2.0 * b) {
      feed = std::fabs(GetAxisParam(axis, axs::SW_LIMIT_PLUS) - c) / 2.0 * 120000.0 / accRamp;
      lowered = true;
    } else if (d < 0.0 && GetAxisParam(axis, axs::SW_LIMIT_MINUS_ON) != 0.0 &&
               GetAxisParam(axis, axs::SW_LIMIT_MINUS) > c - 2.0 * b) {
      feed = std::fabs(GetAxisParam(axis, axs::SW_LIMIT_MINUS) - c) / 2.0 * 120000.0 / accRamp;
      lowered = true;
    }
    if (lowered && feed < 1.0) feed = 1.0;
  }
  int32_t partner = axis;
  for (int32_t a = 0; a < 8; ++a)
    if (a != axis && GetAxisParam(a, axs::CHANNEL) == GetAxisParam(axis, axs::CHANNEL)) {
      partner = a;
      break;
    }
  if (d == 0.0) return 1;
  if (RunPreMoveMacro(r.gate, {axis}, feed) != 0) return 0;
  const int32_t acc = TruncToInt32OrZero(accRamp), dec = TruncToInt32OrZero(decRamp);
  if (partner == axis || acc == dec)
    m_Direct.MoveAxis(axis, feed / 60.0, acc, dec, target - m_PresetOffset[axis]);
  else
    m_Direct.MoveAxes2(axis, partner, feed / 60.0, acc, target - m_PresetOffset[axis],
                       GetAxisCommandPosition(partner) - m_PresetOffset[partner]);
  return 1;
}

// Five axes have no direct-mode move.
int32_t AXES_Module::MoveDirectLine(const AxesMoveRequest& r, double feed) {
  NoteDirectLimitCut(r);
  const int32_t* axes = r.axes;
  double t[4];
  for (int32_t i = 0; i < r.n && i < 4; ++i) t[i] = r.targets[i] - m_PresetOffset[axes[i]];
  const double f = feed / 60.0;
  const int32_t ramp = TruncToInt32OrZero(r.accRamp);
  switch (r.n) {
    case 2: m_Direct.MoveAxes2(axes[0], axes[1], f, ramp, t[0], t[1]); return 1;
    case 3: m_Direct.MoveAxes3(axes[0], axes[1], axes[2], f, ramp, t[0], t[1], t[2]); return 1;
    case 4:
      m_Direct.MoveAxes4(axes[0], axes[1], axes[2], axes[3], f, ramp, t[0], t[1], t[2], t[3]);
      return 1;
    default: return 0;
  }
}

int32_t AXES_Module::MoveDirectArc(const AxesMoveRequest& r, double feed) {
  const int32_t a1 = r.axes[0], a2 = r.axes[1], third = r.third;
  const double o1 = m_PresetOffset[a1], o2 = m_PresetOffset[a2];
  const double t3 = IsAxis(third) ? r.thirdTarget - m_PresetOffset[third] : 0.0;
  m_Direct.MoveArc(a1, a2, feed / 60.0, TruncToInt32OrZero(r.accRamp), r.targets[0] - o1,
                   r.targets[1] - o2, r.centre[0] - o1, r.centre[1] - o2,
                   r.clockwise == 1 ? 1 : -1, IsAxis(third) ? third : -1, t3);
  return 1;
}

// Tool-radius offsets of the group of two plane axes; channel mode has none.
void AXES_Module::SetupAxisPairMove(int32_t a1, int32_t a2, int32_t kind, double radius,
                                    double& a, double& b) {
  a = b = 0.0;
  if (m_ChannelMode || !IsAxis(a1) || !IsAxis(a2)) return;
  m_Direct.SetRadiusCompensation(a1, a2, kind, radius, a, b);
}
