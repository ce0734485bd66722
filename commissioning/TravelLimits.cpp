/*
 * Compares the span an axis is to cover with the limits switched on for it and words the refusal;
 * it only reads the axes and moves nothing.
 */
#include "commissioning/TravelLimits.h"

#include <algorithm>
#include <cwchar>

#include "commissioning/CommissioningMachine.h"
#include "platform/gui/gui.h"

namespace {
// A path that ends on the limit itself is inside it.
constexpr double kOnLimit = 1e-6;
constexpr int32_t kRefusalText = 4000;
}  // namespace

std::optional<TravelRefusal> TravelLimits::CheckTravel(int32_t axis, double low, double high) const {
  CommissioningAxes& m = m_Axes;
  if (m.AreSoftLimitsEnabled() == 0) return std::nullopt;
  // The ends may come in either order, as on a return move. The + side is tested first, so a span
  // past both limits is reported as past +.
  if (low > high) std::swap(low, high);
  if (m.AxisSetting(axis, axs::SW_LIMIT_PLUS_ON) != 0.0) {
    const double limit = m.AxisSetting(axis, axs::SW_LIMIT_PLUS);
    if (high > limit + kOnLimit) return TravelRefusal{axis, true, limit, high};
  }
  if (m.AxisSetting(axis, axs::SW_LIMIT_MINUS_ON) != 0.0) {
    const double limit = m.AxisSetting(axis, axs::SW_LIMIT_MINUS);
    if (low < limit - kOnLimit) return TravelRefusal{axis, false, limit, low};
  }
  return std::nullopt;
}

std::wstring TravelLimits::TravelRefusalText(const TravelRefusal& r) const {
  wchar_t text[256];
  const char letter = m_Axes.GetAxisLetter(r.axis);
  // The text's placeholders must take letter, reach, sign and limit in this order.
  std::swprintf(text, 256, PegTextThing::LookupString(kRefusalText), wint_t(static_cast<unsigned char>(letter)),
                r.reach, r.positive ? L"+" : L"-", r.limit);
  return text;
}
