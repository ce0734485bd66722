#include "ui/params/WizardText.h"

#include <cwchar>

#include "core/ParamValue.h"
#include "ui/widgets/DecimalText.h"
#include "ui/widgets/EditField.h"

namespace wizardtext {

std::wstring Whole(double v) {
  wchar_t text[301];
  std::swprintf(text, 301, L"%ld", long(TruncToInt32(v)));
  return text;
}

std::wstring Fixed(double v) { return Format(L"%0.6f", v); }

std::wstring Format(const wchar_t* format, double v) {
  wchar_t text[301];
  std::swprintf(text, 301, format, v);
  return text;
}

double Number(const std::wstring& text) {
  std::string narrow;
  for (wchar_t c : text) narrow += c < 128 ? char(c) : '?';
  return ReadEnteredNumber(narrow.c_str());
}

bool HasText(const std::optional<std::wstring>& t) { return t && !t->empty(); }

std::wstring FieldText(const EditField* f) { return f && f->DataGet() ? std::wstring(f->DataGet()) : std::wstring(); }

void Show(EditField* f, const std::optional<std::wstring>& text) {
  if (!f || !text) return;
  f->DataSet(text->c_str());
  f->Invalidate();
}

}  // namespace wizardtext
