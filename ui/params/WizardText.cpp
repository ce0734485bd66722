/*
 * Converts parameter values to field text and typed text back to numbers. Refused fields collect
 * in the caller's Refusals, so a page can read all its fields before it judges the result.
 */
#include "ui/params/WizardText.h"

#include <cwchar>

#include "core/ParamValue.h"
#include "ui/widgets/EditField.h"

namespace wizardtext {

std::wstring Whole(double v) {
  wchar_t text[301];
  // 2.9 gives "2" and -2.9 gives "-2": the fraction is cut, not rounded.
  std::swprintf(text, 301, L"%ld", long(TruncToInt32(v)));
  return text;
}

std::wstring HelpKey(int32_t number) {
  wchar_t key[16];
  std::swprintf(key, 16, L"IDS_%03d", int(number));
  return key;
}

std::wstring Fixed(double v) { return Format(L"%0.6f", v); }

std::wstring Format(const wchar_t* format, double v) {
  wchar_t text[301];
  std::swprintf(text, 301, format, v);
  return text;
}

bool Refusals::Has(const NumberField& field) const {
  for (const NumberField* f : fields)
    if (f == &field) return true;
  return false;
}

std::optional<double> Number(const NumberField& field, const std::wstring& text, Refusals& refused) {
  const NumberCheck c = CheckNumber(field, std::wstring_view(text));
  if (c.Accepted()) return c.value;
  // A text that is neither accepted nor refused gives no number and no entry; a field refused
  // twice is listed once.
  if (c.verdict == NumberCheck::Verdict::Refused && !refused.Has(field)) refused.fields.push_back(&field);
  return std::nullopt;
}

bool HasText(const std::optional<std::wstring>& t) { return t && !t->empty(); }

std::wstring FieldText(const EditField* f) { return f && f->DataGet() ? std::wstring(f->DataGet()) : std::wstring(); }

void Show(EditField* f, const std::optional<std::wstring>& text) {
  // An empty text is still written and clears the field.
  if (!f || !text) return;
  f->DataSet(text->c_str());
  f->Invalidate();
}

}  // namespace wizardtext
