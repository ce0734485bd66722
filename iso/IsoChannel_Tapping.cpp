// Axis parameter sets for rigid tapping: the spindle and the feed axis get their tapping set
// (AXIS 141..148) before the cycle and their normal set back afterwards.
#include "core/CNC.h"
#include "core/GENM_Module.h"
#include "iso/IsoChannel.h"

namespace {

constexpr int32_t kSettings[8] = {35, 39, 40, 41, 42, 43, 44, 45};
constexpr int32_t kTappingSet[8] = {141, 142, 143, 144, 145, 146, 147, 148};
constexpr int32_t kNormalSet[8] = {17, 20, 21, 22, 23, 24, 65, 66};

}  // namespace

int32_t IsoChannel::ApplyTappingAxisParams(int32_t channel, int32_t firstAxis,
                                           int32_t secondAxis) {
  if (firstAxis < 0 || secondAxis < 0 || firstAxis >= CHANNEL_AXES ||
      secondAxis >= CHANNEL_AXES)
    return 0;
  for (int32_t m : {firstAxis, secondAxis})
    for (int32_t k = 0; k < 8; ++k) {
      double v = g_CNC.GetParam(PAR_AXIS, m, kTappingSet[k]);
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
      g_CNC.Axes().SetAxisParam(m, kSettings[k], g_CNC.GetParam(PAR_AXIS, m, kNormalSet[k]));
  }
}
