// Axis parameter sets for rigid tapping: the spindle and the feed axis get their tapping set
// (AXIS 141..148) before the cycle and their normal set back afterwards.
#include "core/CNC.h"
#include "core/GENM_Module.h"
#include "core/params/AxisParams.h"
#include "iso/IsoChannel.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"

namespace {

// Axis settings the tapping set replaces, and the parameters they normally come from.
constexpr axs::Id kSettings[8] = {
    axs::FOLLOWING_ALARM,    axs::PID_GAIN,     axs::PID_DERIVATIVE,     axs::PID_INTEGRAL,
    axs::PID_INTEGRAL_LIMIT, axs::FEED_FORWARD, axs::SPEED_FEED_FORWARD, axs::ACCEL_FEED_FORWARD};
constexpr axp::Number kNormalSet[8] = {
    axp::FOLLOWING_ALARM,    axp::PID_GAIN,     axp::PID_DERIVATIVE,     axp::PID_INTEGRAL,
    axp::PID_INTEGRAL_LIMIT, axp::FEED_FORWARD, axp::ACCEL_FEED_FORWARD, axp::JERK_FEED_FORWARD};

}  // namespace

int32_t IsoChannel::ApplyTappingAxisParams(int32_t channel, int32_t firstAxis,
                                           int32_t secondAxis) {
  if (firstAxis < 0 || secondAxis < 0 || firstAxis >= CHANNEL_AXES ||
      secondAxis >= CHANNEL_AXES)
    return 0;
  for (int32_t m : {firstAxis, secondAxis})
    for (int32_t k = 0; k < 8; ++k) {
      double v = axp::Get(m, axp::At(axp::TAPPING_SET_FIRST, k));
      if (v != 0.0) g_CNC.Axes().SetAxisParam(m, kSettings[k], v);  // 0.0 keeps the setting
    }
  m_TappingAxes[0] = firstAxis;
  m_TappingAxes[1] = secondAxis;
  g_CNC.Genm().ResetSpindle(channel, 0);
  return 1;
}

void IsoChannel::RestoreSpindleAxisParams(int32_t channel) {
  g_CNC.Genm().ResetSpindle(channel, 1);
  for (int32_t m : m_TappingAxes) {
    if (m < 0 || m >= CHANNEL_AXES) continue;
    for (int32_t k = 0; k < 8; ++k)
      g_CNC.Axes().SetAxisParam(m, kSettings[k], axp::Get(m, kNormalSet[k]));
  }
}
