// Texts of the wizard's value fields: how a page writes a parameter into a field and reads a
// typed number back. Shared by every page, so that all of them format and read alike.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/widgets/NumberEntry.h"

class EditField;

namespace wizardtext {

// "%ld" of the value truncated toward zero.
std::wstring Whole(double v);
// "%0.6f".
std::wstring Fixed(double v);
// The key of help text `number`: "IDS_%03d".
std::wstring HelpKey(int32_t number);
// Any one-number wide format ("%0.0f", "%0.3f", ...).
std::wstring Format(const wchar_t* format, double v);

// The fields a store refused, in the order it met them: the page turns their labels red and is
// not valid, and the wizard's save names the first of them.
struct Refusals {
  std::vector<const NumberField*> fields;
  bool Has(const NumberField& field) const;
  bool Empty() const { return fields.empty(); }
  const NumberField* First() const { return fields.empty() ? nullptr : fields.front(); }
};
// The number of a field's text when the field takes it (ui/widgets/NumberEntry.h); none
// otherwise, and the field is noted in `refused`. Nothing is stored from a refused text.
std::optional<double> Number(const NumberField& field, const std::wstring& text, Refusals& refused);

// A decimal field of a caption whose values lie within -limit to limit (a page that stores the
// absolute value takes a negative entry as its size).
constexpr NumberField DecimalField(int32_t caption, double limit) {
  return NumberField{.caption = caption, .min = -limit, .max = limit};
}
// A field of a size the axis moves at or divides by (a speed, an acceleration, the travel per
// revolution): 0 and below are refused, since the axis could then neither move nor home.
inline constexpr double kSmallestPositive = 0.001;
constexpr NumberField PositiveField(int32_t caption, double limit) {
  return NumberField{.caption = caption, .min = kSmallestPositive, .max = limit};
}
// A decimal field whose 0 leaves the axis without control (a gain, a pulse count, a gear ratio):
// refused, with the range text saying so; the sign is the page's to take.
constexpr NumberField NonZeroField(int32_t caption, double limit) {
  return NumberField{.caption = caption, .min = -limit, .max = limit, .nonZero = true};
}
constexpr NumberField WholeField(int32_t caption, double min, double max) {
  return NumberField{.caption = caption, .min = min, .max = max, .kind = NumberField::Kind::Whole};
}
// The sizes the wizard's fields hold: speeds (mm/min, rpm, and deg/min, where a spindle of
// 3000 rpm is 1080000), lengths and positions (mm), times (ms, s) and gains, factors and pulse
// counts.
constexpr double kSpeeds = 99999999.0;
constexpr double kLengths = 999999.0;
constexpr double kTimes = 99999999.0;
constexpr double kFactors = 99999999.0;

bool HasText(const std::optional<std::wstring>& t);
std::wstring FieldText(const EditField* f);
// Writes the text into the field and marks it for redrawing; nothing when unset.
void Show(EditField* f, const std::optional<std::wstring>& text);

}  // namespace wizardtext
